// Sprite-sheet animations: the frames of an INI file over one sheet picture.
#include "common/animation.h"
#include "data/ini.h"

GfxAnimation gfxLoadAnimation(const std::string& path) {
    auto data = std::make_shared<GfxAnimationData>();
    IniFile* ini = iniLoad(path);
    data->count = iniNSections(ini, "frame");
    for (int i = 0; i < data->count; i++) {
        std::string section = "frame" + std::to_string(i);
        GfxAnimationFrame f;
        f.rect.x = Sint16(iniGetInt(ini, section, "x", 0));
        f.rect.y = Sint16(iniGetInt(ini, section, "y", 0));
        f.rect.w = Uint16(iniGetInt(ini, section, "w", 0));
        f.rect.h = Uint16(iniGetInt(ini, section, "h", 0));
        f.time = iniGetInt(ini, section, "time", 1);
        data->frames.push_back(f);
    }
    data->sheet.reset(gfxLoadBMP(iniGetStr(ini, "ani", "path", "ERROR!")));
    iniClose(ini);
    return GfxAnimation{0.0, data};
}

void gfxAnimate(GfxAnimation* a) {
    if (!a || !a->data || a->data->count <= 0) return;
    int time = a->data->frames[size_t(a->position)].time;
    // A frame time of 0 or less would never end (or run backwards); it lasts one call.
    a->position += 1.0 / (time > 0 ? time : 1);
    if (a->position >= a->data->count) a->position = 0;
}

void gfxDrawAnimation(SDL_Surface* s, const GfxAnimation* a, int x, int y) {
    if (!a || !a->data || a->data->count <= 0) return;
    gfxDrawSprite(s, a->data->sheet.get(), &a->data->frames[size_t(a->position)].rect, x, y);
}
