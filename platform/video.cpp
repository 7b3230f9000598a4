// The screen and everything drawn on it: pictures, sprites, primitives, text, frame pacing.
#include "platform/video.h"
#include "data/ini.h"
#include "platform/binding.h"
#include "platform/mediacheck.h"
#include "race/geometry.h"

#include <SDL_gfxPrimitives.h>
#include <algorithm>
#include <cstdio>

SDL_Surface* gfx_screen = nullptr;
FPSmanager* gfx_fpsmanager = nullptr;

namespace {
int plainDrawing = 0;
} // namespace

void gfxSetPlainDrawing(int on) {
    plainDrawing = on ? 1 : 0;
}
int gfxPlainDrawing() {
    return plainDrawing;
}

// A BMP as loaded, in its own format, once its header passed the check; the loader's message and
// null when it can't be used.
static SDL_Surface* gfxReadBMP(const std::string& path) {
    std::string bytes, reason;
    bool missing = false;
    SDL_Surface* loaded = nullptr;
    if (mediaReadFile(path, bytes, reason, &missing) && gfxCheckBMP(bytes, reason))
        loaded = SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
    else if (!missing)
        std::fprintf(stderr, "\t'gfxLoadBMP()': the picture '%s' can't be used: %s!\n",
                     path.c_str(), reason.c_str());
    if (!loaded) std::fprintf(stderr, "ERROR! 'gLoadBMP()' failed loading '%s' !\n", path.c_str());
    return loaded;
}

// False, with the reason, when the video driver SDL chose will not do for this build.
static bool gfxDriverAccepted() {
    char driver[64] = "";
    SDL_VideoDriverName(driver, sizeof driver);
    if (bindAcceptsVideoDriver(driver)) return true;
    std::fprintf(stderr,
                 "No display was found (SDL offers only its '%s' video driver; name a driver in "
                 "SDL_VIDEODRIVER to use it anyway).\n",
                 driver);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
}

void gfxInit(int width, int height, int bpp, int fullscreen, int rate) {
    gfx_screen = nullptr;
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0)
        std::fprintf(stderr, "Could not initialize SDL: %s.\n", SDL_GetError());
    // One manager for the whole run, never freed. It counts from SDL's clock, started above.
    static FPSmanager manager;
    gfx_fpsmanager = &manager;
    SDL_initFramerate(gfx_fpsmanager);
    SDL_setFramerate(gfx_fpsmanager, rate);

    // The icon must be set before the mode; without a video driver SDL has nothing to set it on
    // and crashes. Setting the mode tries the driver once more.
    const bool videoUp = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (videoUp) {
        if (!gfxDriverAccepted()) return;
        SDL_Surface* icon = gfxReadBMP("icon32.bmp");
        if (icon) {
            SDL_WM_SetIcon(icon, nullptr);
            SDL_FreeSurface(icon);
        }
    }

    Uint32 flags = fullscreen ? (SDL_FULLSCREEN | SDL_DOUBLEBUF) : SDL_DOUBLEBUF;
    gfx_screen = SDL_SetVideoMode(width, height, bpp, flags);
    if (!gfx_screen) {
        std::fprintf(stderr, "Could not initialize SDL_Video: %s.\n", SDL_GetError());
        return;
    }
    if (!videoUp && !gfxDriverAccepted()) {
        gfx_screen = nullptr;
        return;
    }
    std::printf("'gfxInit()' done!\n");
}

SDL_Surface* gfxLoadBMP(const std::string& path) {
    SDL_Surface* loaded = gfxReadBMP(path);
    if (!loaded) return nullptr;
    SDL_Surface* converted = SDL_DisplayFormat(loaded);
    SDL_FreeSurface(loaded);
    if (!converted) {
        std::fprintf(stderr, "ERROR! 'gLoadBMP()' failed loading '%s' !\n", path.c_str());
        return nullptr;
    }
    SDL_SetColorKey(converted, SDL_SRCCOLORKEY, SDL_MapRGB(converted->format, 255, 0, 128));
    return converted;
}

void gfxDrawSprite(SDL_Surface* dst, SDL_Surface* src, const SDL_Rect* rect, int x, int y) {
    if (!dst || !src) return;
    SDL_Rect source = rect ? *rect : SDL_Rect{0, 0, Uint16(src->w), Uint16(src->h)};
    double w = geoLimit(source.w, 0, double(dst->w) - x);
    double h = geoLimit(source.h, 0, double(dst->h) - y);
    int cw = int(w), ch = int(h);
    if (!geoRectcoll(x, y, cw, ch, 0, 0, dst->w, dst->h)) return;
    if (double(dst->w) - x < 0 || double(dst->h) - y < 0) return;
    SDL_Rect from{source.x, source.y, Uint16(cw), Uint16(ch)};
    SDL_Rect to{Sint16(x), Sint16(y), Uint16(cw), Uint16(ch)};
    SDL_UpperBlit(src, &from, dst, &to);
}

void gfxShowScreen() {
    bindFrameWait();
    SDL_Flip(gfx_screen);
    SDL_FillRect(gfx_screen, nullptr, 0);
}

void gfxDrawRectangle(SDL_Surface* s, int x, int y, int w, int h, Uint32 colour) {
    rectangleColor(s, Sint16(x), Sint16(y), Sint16(x + w - 1), Sint16(y + h - 1), colour);
}

namespace {

// True when the corners of a w x h box at (x, y) survive SDL_gfx's 16-bit coordinates unchanged.
bool fitsSint16(int x, int y, int w, int h) {
    return x >= -32768 && y >= -32768 && w > 0 && h > 0 && x + w - 1 <= 32767 && y + h - 1 <= 32767;
}

} // namespace

void gfxDrawFilledRectangle(SDL_Surface* s, int x, int y, int w, int h, Uint32 colour) {
    // An opaque box is a fill: SDL_gfx writes the mapped colour itself, clipped alike.
    if (!plainDrawing && s && (colour & 0xFF) == 0xFF && fitsSint16(x, y, w, h)) {
        const SDL_Rect& clip = s->clip_rect;
        const int x0 = std::max(x, int(clip.x)), y0 = std::max(y, int(clip.y));
        const int x1 = std::min(x + w, clip.x + int(clip.w)),
                  y1 = std::min(y + h, clip.y + int(clip.h));
        if (x0 >= x1 || y0 >= y1) return;
        SDL_Rect r{Sint16(x0), Sint16(y0), Uint16(x1 - x0), Uint16(y1 - y0)};
        SDL_FillRect(s, &r,
                     SDL_MapRGBA(s->format, Uint8(colour >> 24), Uint8(colour >> 16),
                                 Uint8(colour >> 8), 0xFF));
        return;
    }
    boxColor(s, Sint16(x), Sint16(y), Sint16(x + w - 1), Sint16(y + h - 1), colour);
}

void gfxDrawCircle(SDL_Surface* s, int x, int y, int radius, Uint32 colour) {
    circleColor(s, Sint16(x), Sint16(y), Sint16(radius), colour);
}

void gfxDrawFilledCircle(SDL_Surface* s, int x, int y, int radius, Uint32 colour) {
    filledCircleColor(s, Sint16(x), Sint16(y), Sint16(radius), colour);
}

void gfxDrawLine(SDL_Surface* s, int x1, int y1, int x2, int y2, Uint32 colour) {
    lineColor(s, Sint16(x1), Sint16(y1), Sint16(x2), Sint16(y2), colour);
}

void gfxDrawPixel(SDL_Surface* s, int x, int y, Uint32 colour) {
    pixelColor(s, Sint16(x), Sint16(y), colour);
}

namespace {

// The 8 x 8 font in one opaque colour: all 256 characters side by side in a picture of the
// target's pixel format, keyed on a value the colour does not map to. SDL_gfx itself draws each
// glyph once, so a blit puts exactly the pixels characterColor puts, at a fraction of its cost.
struct GlyphStrip {
    Uint32 colour;
    Uint8 bpp;
    Uint32 rmask, gmask, bmask;
    SurfacePtr strip;
};
std::vector<GlyphStrip> glyphStrips;
// A handful of colours are in use; beyond this many the oldest strip is dropped.
constexpr size_t MAX_GLYPH_STRIPS = 16;

bool sameFormat(const GlyphStrip& g, const SDL_PixelFormat* f) {
    return g.bpp == f->BitsPerPixel && g.rmask == f->Rmask && g.gmask == f->Gmask &&
           g.bmask == f->Bmask;
}

SDL_Surface* glyphStrip(SDL_Surface* target, Uint32 colour) {
    const SDL_PixelFormat* f = target->format;
    for (GlyphStrip& g : glyphStrips)
        if (g.colour == colour && sameFormat(g, f)) return g.strip.get();
    SurfacePtr strip(SDL_CreateRGBSurface(SDL_SWSURFACE, 256 * 8, 8, f->BitsPerPixel, f->Rmask,
                                          f->Gmask, f->Bmask, f->Amask));
    if (!strip) return nullptr;
    const Uint32 ink =
        SDL_MapRGB(strip->format, Uint8(colour >> 24), Uint8(colour >> 16), Uint8(colour >> 8));
    const Uint32 key = ink == 0 ? 1 : 0;
    SDL_FillRect(strip.get(), nullptr, key);
    for (int c = 1; c < 256; c++)
        characterColor(strip.get(), Sint16(8 * c), 0, char(c), colour);
    SDL_SetColorKey(strip.get(), SDL_SRCCOLORKEY, key);
    if (glyphStrips.size() >= MAX_GLYPH_STRIPS) glyphStrips.erase(glyphStrips.begin());
    glyphStrips.push_back(
        GlyphStrip{colour, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, std::move(strip)});
    return glyphStrips.back().strip.get();
}

} // namespace

void gfxDrawString(SDL_Surface* s, int x, int y, const std::string& text, Uint32 colour) {
    // Half-transparent text blends with what lies below: only SDL_gfx draws that.
    SDL_Surface* strip =
        !plainDrawing && s && (colour & 0xFF) == 0xFF && s->format->BitsPerPixel > 8
            ? glyphStrip(s, colour)
            : nullptr;
    if (!strip) {
        stringColor(s, Sint16(x), Sint16(y), text.c_str(), colour);
        return;
    }
    // SDL_gfx steps its 16-bit x by 8 per character and stops at the first NUL.
    Sint16 cx = Sint16(x);
    const Sint16 cy = Sint16(y);
    for (unsigned char c : text) {
        if (c == 0) break;
        SDL_Rect from{Sint16(8 * c), 0, 8, 8};
        SDL_Rect to{cx, cy, 8, 8};
        SDL_BlitSurface(strip, &from, s, &to);
        cx = Sint16(cx + 8);
    }
}

int gfxPrintStringBox(SDL_Surface* s, int x, int y, int w, int, const std::string& text,
                      Uint32 colour) {
    int cx = x, cy = y;
    size_t p = 0;
    while (p < text.size()) {
        size_t space = text.find(' ', p);
        if (space == std::string::npos) break;
        int len = int(space - p);
        if (cx + 8 * len + 8 >= x + w) {
            cx = x;
            cy += 10;
        }
        gfxDrawString(s, cx, cy, text.substr(p, space - p), colour);
        cx += 8 * len + 8;
        p = space + 1;
    }
    return cy + 10;
}

Uint32 gfxRGB(int r, int g, int b) {
    return SDL_MapRGB(gfx_screen->format, Uint8(geoLimit(r, 0, 255)), Uint8(geoLimit(g, 0, 255)),
                      Uint8(geoLimit(b, 0, 255)));
}

Uint32 gfxGetPixel(SDL_Surface* s, int x, int y) {
    const Uint8* p =
        static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    switch (s->format->BytesPerPixel) {
    case 1:
        return *p;
    case 2:
        return *reinterpret_cast<const Uint16*>(p);
    case 3:
        return Uint32(p[0]) | Uint32(p[1]) << 8 | Uint32(p[2]) << 16;
    case 4:
        return *reinterpret_cast<const Uint32*>(p);
    default:
        return 0;
    }
}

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
    data->sheet = gfxLoadBMP(iniGetStr(ini, "ani", "path", "ERROR!"));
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
    gfxDrawSprite(s, a->data->sheet, &a->data->frames[size_t(a->position)].rect, x, y);
}
