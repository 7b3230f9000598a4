// The map browser: lists the editable level files of the sidequest folder in listing order and
// lets the player pick one, scrolling a window of rows over a long list.
#include "editor/browser.h"
#include "common/media.h"
#include "data/ini.h"
#include "editor/state.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/video.h"

namespace {

const char* const BROWSER_DIR = "game/lvl/sq";

struct Browser {
    std::vector<std::string> names;
    int selection;
    int row;  // screen row of the selection
    int rows; // rows that fit on the screen
};

// Moves act on the press and then every 7 frames once held past 30.
int browserKeyActs(const KeyState& key) {
    return key.pressed || (key.frames > 30 && key.frames % 7 == 6) ? 1 : 0;
}

// Returns 1 or 0 when the browser ends with that result, -1 while it goes on.
int browserLogic(Browser& b) {
    if (cntrl_key.b.pressed) sfxPlaySFX(media.sfx_button);
    if (cntrl_key.x.pressed) sfxPlaySFX(media.sfx_button);
    if (cntrl_key.start.pressed) sfxPlaySFX(media.sfx_button);
    const int count = int(b.names.size());
    if (browserKeyActs(cntrl_key.up) && b.selection > 0) {
        b.selection--;
        if (b.row > 0) b.row--;
    }
    if (browserKeyActs(cntrl_key.down) && b.selection < count - 1) {
        b.selection++;
        if (b.row < b.rows - 1) b.row++;
    }
    if (cntrl_key.b.pressed) {
        editor_mappath = editorMapPath(b.names[size_t(b.selection)]);
        return 1;
    }
    if (cntrl_key.x.pressed || cntrl_key.start.pressed) return 0;
    return -1;
}

void browserDraw(const Browser& b) {
    SDL_Surface* s = gfx_screen;
    const int W = s->w, H = s->h;
    gfxDrawRectangle(s, 15, 15, W - 30, H - 30, GFX_WHITE);
    gfxDrawLine(s, 15, 43, W - 16, 43, GFX_WHITE);
    gfxDrawString(s, W / 2 - 80, 25, "Select a map to load", GFX_WHITE);
    const int first = b.selection - b.row;
    for (int j = 0; j < b.rows && first + j < int(b.names.size()); j++) {
        const std::string& name = b.names[size_t(first + j)];
        gfxDrawString(s, W / 2 - 4 * int(name.size()), 50 + 18 * j, name, GFX_WHITE);
    }
    const int n = int(b.names[size_t(b.selection)].size());
    const int y = 60 + 18 * b.row;
    gfxDrawLine(s, W / 2 - 4 * n - 5, y, W / 2 + 4 * n + 5, y, GFX_WHITE);
}

} // namespace

std::string editorMapPath(const std::string& name) {
    // Names come from the folder listing or from the name picker, whose characters are letters,
    // digits and the space: none of them can lead out of the folder.
    return std::string(BROWSER_DIR) + "/" + name + ".dat";
}

int editorMapEditable(const std::string& path) {
    IniFile* ini = iniLoad(path);
    if (!ini) return 1;
    const int editable = iniGetInt(ini, "Editor", "editable", 1);
    iniClose(ini);
    return editable;
}

std::vector<std::string> editorListMaps() {
    std::vector<std::string> names;
    for (const std::string& name : fileListFolder(BROWSER_DIR, ".dat", "editorListMaps"))
        if (editorMapEditable(std::string(BROWSER_DIR) + "/" + name + ".dat") != 0)
            names.push_back(name);
    return names;
}

int editorFilemenu() {
    Browser b{};
    b.names = editorListMaps();
    if (b.names.empty()) return 0;
    b.rows = (gfx_screen->h - 65) / 18;
    if (b.rows < 1) b.rows = 1;
    for (;;) {
        cntrlUpdate();
        const int result = browserLogic(b);
        if (result >= 0) return result;
        browserDraw(b);
        gfxShowScreen();
    }
}
