// The editor's main menu: seven items, a yes/no question before the destructive ones, and the
// dispatch to the browser, the value menu, saving and the test run; and the new-map start.
#include "editor/menus.h"
#include "common/media.h"
#include "common/notice.h"
#include "editor/browser.h"
#include "editor/canvas.h"
#include "editor/save.h"
#include "editor/state.h"
#include "editor/testrun.h"
#include "editor/valuemenu.h"
#include "platform/binding.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "race/blocks.h"
#include "race/level.h"

#include <cstdio>

namespace {

const Uint32 MENU_GREY = 0xAAAAAAFF;

enum { ITEM_RETURN, ITEM_NEW, ITEM_LOAD, ITEM_SAVE, ITEM_VALUES, ITEM_TEST, ITEM_EXIT, ITEMS };

struct MenuItem {
    const char* text;
    const char* question; // empty: the item acts at once
    int needsMap;
};

const MenuItem MENU_ITEMS[ITEMS] = {
    {"Return to map", "", 1},
    {"New Map", "New map? Unsaved data gets lost!", 0},
    {"Load Map", "Load a map? Unsaved data gets lost!", 0},
    {"Save Map", "Save? Perhaps overwrites!", 1},
    {"Edit Values", "", 1},
    {"Test Map", "", 1},
    {"Exit Editor", "Quit? Unsaved data gets lost!", 0},
};

// Lives for one call of the menu; the answer carries over from one question to the next.
struct MainMenu {
    int selection;
    int dialog; // 1 while the question of the selected item is shown
    int answer; // 0 Yes, 1 No
};

void menuFrame(const char* title) {
    SDL_Surface* s = gfx_screen;
    const int W = s->w, H = s->h;
    gfxDrawRectangle(s, 15, 15, W - 30, H - 30, GFX_WHITE);
    gfxDrawLine(s, 15, 38, W - 16, 38, GFX_WHITE);
    gfxDrawString(s, W / 2 - 80, 25, title, GFX_WHITE);
}

void menuDraw(const MainMenu& m);

// The "Saving..." frame is shown on its own before the file is written. A failed save is told
// over the item list that the menu goes back to.
void menuSave(const MainMenu& m) {
    SDL_Surface* s = gfx_screen;
    const int W = s->w, H = s->h;
    gfxShowScreen();
    gfxDrawRectangle(s, 15, 15, W - 30, H - 30, GFX_WHITE);
    gfxDrawString(s, W / 2 - 36, H / 2 - 4, "Saving...", GFX_WHITE);
    gfxShowScreen();
    bindDelay(200);
    std::string problem;
    if (!editorSaveMap(&problem)) {
        MainMenu list = m;
        list.dialog = 0;
        gameShowNotice("Not saved!", "The map couldn't be saved. " + problem,
                       [&list] { menuDraw(list); });
    }
}

// Loads the chosen map; a file the loader refuses leaves the map under edit as it was, and the
// player is told why over the question that stays on screen.
bool menuLoadChosen(const MainMenu& m, const std::string& previousPath) {
    const Level keep = lvl;
    const int startX = player.startX, startY = player.startY;
    std::string problem;
    if (!gameLoadMap(editor_mappath, &problem)) {
        std::fprintf(stderr, "'editorMainmenu()': '%s' can't be edited, the map stays as it was.\n",
                     editor_mappath.c_str());
        lvl = keep;
        player.startX = startX;
        player.startY = startY;
        editor_mappath = previousPath;
        gameShowNotice("Can't edit this map!", "This map can't be loaded. " + problem,
                       [&m] { menuDraw(m); });
        return false;
    }
    gameMapSetup();
    editorSetupEditing();
    const size_t slash = editor_mappath.rfind('/');
    std::string file =
        slash == std::string::npos ? editor_mappath : editor_mappath.substr(slash + 1);
    lvl.name = file.size() >= 4 ? file.substr(0, file.size() - 4) : std::string();
    editor_maploaded = 1;
    editor_ownfile = 1;
    return true;
}

// Returns 1 when the menu is to return.
int menuPerform(MainMenu& m) {
    switch (m.selection) {
    case ITEM_RETURN:
        return 1;
    case ITEM_NEW:
        editorLoadVoidMap();
        return 1;
    case ITEM_LOAD: {
        const std::string previous = editor_mappath;
        // Backing out of the browser leaves the question on screen.
        if (editorFilemenu() && menuLoadChosen(m, previous)) return 1;
        return 0;
    }
    case ITEM_SAVE:
        menuSave(m);
        break;
    case ITEM_VALUES:
        editorValuemenu();
        break;
    case ITEM_TEST:
        editorTestrun();
        break;
    case ITEM_EXIT:
        editor_running = 0;
        return 1;
    }
    m.dialog = 0;
    return 0;
}

// Returns 1 when the menu is to return.
int menuLogic(MainMenu& m) {
    const KeyState &b = cntrl_key.b, &x = cntrl_key.x, &start = cntrl_key.start;
    if (b.pressed && editorItemAvailable(m.selection)) sfxPlaySFX(media.sfx_button);
    if (x.pressed && m.dialog) sfxPlaySFX(media.sfx_button);
    if (start.pressed && m.dialog) sfxPlaySFX(media.sfx_button);

    int bFree = b.pressed;
    if (!m.dialog) {
        if (cntrl_key.up.pressed && m.selection > 0) m.selection--;
        if (cntrl_key.down.pressed && m.selection <= ITEMS - 2) m.selection++;
        if (x.pressed && editor_maploaded) return 1;
        if (start.pressed) {
            m.selection = ITEM_EXIT;
            m.dialog = 1;
        }
        if (bFree && editorItemAvailable(m.selection)) {
            m.dialog = 1;
            // The press that opened the question does not answer it.
            bFree = 0;
        }
    }
    if (!m.dialog) return 0;

    if (cntrl_key.left.pressed && m.answer > 0) m.answer--;
    if (cntrl_key.right.pressed && m.answer < 1) m.answer++;
    if (x.pressed) m.dialog = 0;
    if (MENU_ITEMS[m.selection].question[0] == '\0') return menuPerform(m);
    if (bFree) {
        if (m.answer == 1) {
            m.dialog = 0;
            return 0;
        }
        return menuPerform(m);
    }
    return 0;
}

void menuDraw(const MainMenu& m) {
    SDL_Surface* s = gfx_screen;
    const int W = s->w, H = s->h;
    menuFrame("MapEditor - Mainmenu");
    if (m.dialog) {
        gfxDrawCentred(gfx_screen, gfx_screen->w / 2, H / 2 - 20, MENU_ITEMS[m.selection].question,
                       GFX_WHITE);
        gfxDrawString(s, W / 4 - 12, H / 2 + 20, "Yes", GFX_WHITE);
        gfxDrawString(s, 3 * W / 4 - 8, H / 2 + 20, "No", GFX_WHITE);
        if (m.answer == 0)
            gfxDrawLine(s, W / 4 - 17, H / 2 + 30, W / 4 + 17, H / 2 + 30, GFX_WHITE);
        else
            gfxDrawLine(s, 3 * W / 4 - 13, H / 2 + 30, 3 * W / 4 + 13, H / 2 + 30, GFX_WHITE);
        return;
    }
    for (int i = 0; i < ITEMS; i++) {
        const std::string text = MENU_ITEMS[i].text;
        const int n = int(text.size());
        const int y = (i - 3) * ((H - 58) / 7) + H / 2 + 9;
        const Uint32 colour = editorItemAvailable(i) ? GFX_WHITE : MENU_GREY;
        gfxDrawCentred(gfx_screen, gfx_screen->w / 2, y, text, colour);
        if (i == m.selection)
            gfxDrawLine(s, W / 2 - 4 * n - 5, y + 10, W / 2 + 4 * n + 5, y + 10, colour);
    }
}

// A non-empty void.dat holds a map saved under that name.
bool menuFileHasBytes(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    const bool bytes = std::fgetc(f) != EOF;
    std::fclose(f);
    return bytes;
}

// What a level file without any content gives: 1 x 1, every value 0.
void menuBlankLevel() {
    lvl = Level{};
    lvl.w = 1;
    lvl.h = 1;
    lvl.grid.assign(1, std::vector<char>(1, BLOCK_EMPTY));
}

} // namespace

int editorItemAvailable(int index) {
    if (index < 0 || index >= ITEMS) return 0;
    return !MENU_ITEMS[index].needsMap || editor_maploaded ? 1 : 0;
}

void editorLoadVoidMap() {
    const std::string path = editorMapPath("void");
    // The empty file is the new map's own until it is renamed or saved; a map already saved
    // under the name void is left alone.
    const bool taken = menuFileHasBytes(path);
    if (!taken && !fileWriteAtomic(path, std::string()))
        std::perror(("'editorLoadVoidMap()': '" + path + "'").c_str());
    menuBlankLevel();
    gameMapSetup();
    editorSetupEditing();
    lvl.name = "void";
    editor_maploaded = 1;
    editor_mappath = path;
    editor_ownfile = taken ? 0 : 1;
    editorValuemenu();
    if (lvl.w >= 2 && lvl.h >= 2 && int(lvl.grid.size()) >= 2 && lvl.grid[1].size() >= 2) {
        lvl.grid[0][0] = BLOCK_START;
        lvl.grid[1][1] = BLOCK_FINISH;
    }
}

void editorMainmenu() {
    MainMenu m{};
    for (;;) {
        cntrlUpdate();
        if (menuLogic(m)) return;
        menuDraw(m);
        gfxShowScreen();
    }
}
