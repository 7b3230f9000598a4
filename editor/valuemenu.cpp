// The value menu: six pages of the map's values changed in place, the character picker for the
// name, the thresholds kept in order, and on leaving the rename of the file and the new grid size.
#include "editor/valuemenu.h"
#include "base/geometry.h"
#include "campaign/sidequests.h"
#include "common/media.h"
#include "editor/browser.h"
#include "editor/state.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "race/blocks.h"
#include "race/level.h"
#include "race/recorder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

const Uint32 VALUE_RED = 0xFF0000FF;
const Uint32 VALUE_GREY = 0xCCCCCCFF;

const char PICKER[] = " abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890";
const int PICKER_LAST = int(sizeof PICKER) - 2; // 62
const size_t LEVEL_NAME_MAX = 18;

enum { PAGE_NAME, PAGE_GENERAL, PAGE_TOTAL, PAGE_TIME, PAGE_WHITS, PAGE_COINS, PAGES };
enum { ORDER_NONE, ORDER_ASCENDING, ORDER_DESCENDING };

struct ValueItem {
    const char* label;
    int Level::*field;
    int min, max, step;
    const char* unit;
};

struct ValuePage {
    const char* tab;
    int tabShift; // the tabs stand at k (W - 22) / 7 less this
    const char* title;
    SDL_Surface* MediaSet::*icon;
    int order;
    int count;
    ValueItem items[4];
};

const ValuePage PAGES_TABLE[PAGES] = {
    {"Name", 1, "Name of the map", nullptr, ORDER_NONE, 0, {}},
    {"Gen.",
     1,
     "General Settings",
     nullptr,
     ORDER_NONE,
     4,
     {{"Width", &Level::w, 2, 256, 1, "blocks"},
      {"Height", &Level::h, 2, 256, 1, "blocks"},
      {"Start direction", &Level::direction, 0, 360, 45, "degree"},
      {"Medal for completion", &Level::completeMedal, 0, 3, 1, "medal"}}},
    {"Total",
     5,
     "Min. total points for medal",
     nullptr,
     ORDER_ASCENDING,
     3,
     {{"Bronze", &Level::totalBronze, 0, 256000, 250, "points"},
      {"Silver", &Level::totalSilver, 0, 256000, 250, "points"},
      {"Gold", &Level::totalGold, 0, 256000, 250, "points"}}},
    {"Time",
     1,
     "Min. time for medal",
     &MediaSet::small_clock,
     ORDER_DESCENDING,
     4,
     {{"Maximal", &Level::timeMax, 0, 256000, 100, "seconds"},
      {"Bronze", &Level::timeBronze, 0, 256000, 100, "seconds"},
      {"Silver", &Level::timeSilver, 0, 256000, 100, "seconds"},
      {"Gold", &Level::timeGold, 0, 256000, 100, "seconds"}}},
    {"WHits",
     5,
     "Max. wall hits for medal",
     &MediaSet::small_whit,
     ORDER_DESCENDING,
     4,
     {{"Maximal", &Level::whitsMax, 0, 256, 1, "whits"},
      {"Bronze", &Level::whitsBronze, 0, 256, 1, "whits"},
      {"Silver", &Level::whitsSilver, 0, 256, 1, "whits"},
      {"Gold", &Level::whitsGold, 0, 256, 1, "whits"}}},
    {"Coins",
     5,
     "Min. coins for medal",
     &MediaSet::small_coin,
     ORDER_ASCENDING,
     3,
     {{"Bronze", &Level::coinsBronze, 0, 512, 1, "coins"},
      {"Silver", &Level::coinsSilver, 0, 512, 1, "coins"},
      {"Gold", &Level::coinsGold, 0, 512, 1, "coins"}}},
};

// Lives for one call; the name on entry tells a rename when it ends.
struct ValueMenu {
    int page, item, pick;
    std::string oldName;
};

int nameKeyActs(const KeyState& k) {
    return k.pressed || (k.frames > 8 && k.frames % 5 == 4);
}
int valueKeyActs(const KeyState& k) {
    return k.pressed || (k.frames > 10 && k.frames % 2 == 1);
}
int eraseKeyActs(const KeyState& k) {
    return k.pressed || (k.frames > 10 && k.frames % 3 == 2);
}

// Picker positions in one row: x = 25, 39, ... below W - 25.
int pickerRowLength() {
    int n = 0;
    for (int x = 25; x < gfx_screen->w - 25; x += 14)
        n++;
    return n > 0 ? n : 1;
}

void valueClick() {
    sfxPlaySFX(media.sfx_button);
}

// Every click is decided on the state before anything changes.
void valueClicks(const ValueMenu& m) {
    const ControlState& k = cntrl_key;
    if (k.x.pressed) valueClick();
    if (m.page == PAGE_NAME) {
        if (k.left.pressed || (nameKeyActs(k.left) && m.pick > 0)) valueClick();
        if (k.right.pressed || (nameKeyActs(k.right) && m.pick < PICKER_LAST)) valueClick();
        if (nameKeyActs(k.up)) valueClick();
        if (nameKeyActs(k.down)) valueClick();
        if (k.b.pressed && lvl.name.size() <= LEVEL_NAME_MAX - 1) valueClick();
    } else {
        const ValuePage& p = PAGES_TABLE[m.page];
        const ValueItem& it = p.items[m.item];
        const int v = lvl.*it.field;
        if (k.up.pressed && m.item > 0) valueClick();
        if (k.down.pressed && m.item < p.count - 1) valueClick();
        if (valueKeyActs(k.left) && v > it.min) valueClick();
        if (valueKeyActs(k.right) && v < it.max) valueClick();
    }
    if (k.start.pressed) valueClick();
    if (k.select.pressed) valueClick();
    if (k.l.pressed && m.page > 0) valueClick();
    if (k.r.pressed && m.page < PAGES - 1) valueClick();
}

void valueNamePage(ValueMenu& m) {
    const ControlState& k = cntrl_key;
    const int row = pickerRowLength();
    if (nameKeyActs(k.left) && m.pick > 0) m.pick--;
    if (nameKeyActs(k.right) && m.pick < PICKER_LAST) m.pick++;
    if (nameKeyActs(k.down)) m.pick = int(geoLimit(m.pick + row, 0, PICKER_LAST));
    if (nameKeyActs(k.up)) m.pick = int(geoLimit(m.pick - row, 0, PICKER_LAST));
    if (k.b.pressed && lvl.name.size() <= LEVEL_NAME_MAX - 1) lvl.name += PICKER[m.pick];
    if (eraseKeyActs(k.x) && !lvl.name.empty()) lvl.name.pop_back();
}

void valueItemPage(ValueMenu& m) {
    const ControlState& k = cntrl_key;
    const ValuePage& p = PAGES_TABLE[m.page];
    if (k.up.pressed && m.item > 0) m.item--;
    if (k.down.pressed && m.item < p.count - 1) m.item++;
    const ValueItem& it = p.items[m.item];
    int& v = lvl.*it.field;
    // Tested before the step, so a value off the step's grid can end beyond a limit.
    if (valueKeyActs(k.left) && v > it.min) v -= it.step;
    if (valueKeyActs(k.right) && v < it.max) v += it.step;
}

void valueKeepMinimumSize() {
    lvl.w = int(geoLimit(lvl.w, 2, GEO_HUGE));
    lvl.h = int(geoLimit(lvl.h, 2, GEO_HUGE));
}

// One pass over the shown page: ascending pages carry a raise through all later items at once,
// descending pages move it one item per frame.
void valueKeepOrder(int page) {
    const ValuePage& p = PAGES_TABLE[page];
    if (p.order == ORDER_ASCENDING) {
        for (int i = 1; i < p.count; i++) {
            int& v = lvl.*p.items[i].field;
            const int before = lvl.*p.items[i - 1].field;
            if (v < before) v = before;
        }
    } else if (p.order == ORDER_DESCENDING) {
        for (int i = 0; i + 1 < p.count; i++) {
            int& v = lvl.*p.items[i].field;
            const int after = lvl.*p.items[i + 1].field;
            if (v < after) v = after;
        }
    }
}

// Returns 1 when the menu is left.
int valueLogic(ValueMenu& m) {
    valueClicks(m);
    const ControlState& k = cntrl_key;
    if (k.l.pressed && m.page > 0) {
        m.page--;
        m.item = 0;
    }
    if (k.r.pressed && m.page <= PAGES - 2) {
        m.page++;
        m.item = 0;
    }
    if (k.select.pressed || k.start.pressed) {
        // Also on a menu left in its first frame: a new map's start and finish need 2 x 2.
        valueKeepMinimumSize();
        return 1;
    }
    if (m.page == PAGE_NAME)
        valueNamePage(m);
    else
        valueItemPage(m);
    valueKeepMinimumSize();
    valueKeepOrder(m.page);
    return 0;
}

const char* valueMedalWord(int medal) {
    switch (medal) {
    case 1:
        return "BRONZE";
    case 2:
        return "SILVER";
    case 3:
        return "GOLD";
    case 4:
        return "PERFECT";
    default:
        return "No";
    }
}

void valueDrawFrame(int page) {
    SDL_Surface* s = gfx_screen;
    const int W = s->w, H = s->h;
    gfxDrawRectangle(s, 15, 15, W - 30, H - 30, GFX_WHITE);
    for (int y : {30, 65, H - 30})
        gfxDrawLine(s, 15, y, W - 16, y, GFX_WHITE);
    for (int i = 0; i < PAGES; i++) {
        const ValuePage& p = PAGES_TABLE[i];
        const int x = ((i + 1) * (W - 22)) / 7 - p.tabShift;
        gfxDrawString(s, x, 19, p.tab, i == page ? VALUE_RED : GFX_WHITE);
    }
}

void valueDrawPicker(const ValueMenu& m) {
    SDL_Surface* s = gfx_screen;
    const int W = s->w, H = s->h;
    const int perRow = (W - 30) / 14;
    const int r = perRow > 0 ? 90 / perRow : 0;
    gfxDrawCentred(gfx_screen, gfx_screen->w / 2, ((H - 80) / 2 - 7 * r) / 2 + 61, lvl.name,
                   GFX_WHITE);
    int i = 0;
    for (int y = (H - 80) / 2 - 7 * r + 65; y < H - 25 && i <= PICKER_LAST; y += 14) {
        for (int x = 25; x < W - 25 && i <= PICKER_LAST; x += 14, i++) {
            gfxDrawString(s, x, y, std::string(1, PICKER[i]), GFX_WHITE);
            if (i == m.pick) gfxDrawLine(s, x - 2, y + 9, x + 10, y + 9, GFX_WHITE);
        }
    }
}

// Times are kept in milliseconds and stepped by 100, so one decimal shows every value the keys
// reach; a value a file brings off that grid is rounded to the nearest tenth.
std::string valueSeconds(int ms) {
    const long long tenths = (std::llabs(ms) + 50) / 100;
    return std::string(ms < 0 && tenths ? "-" : "") + std::to_string(tenths / 10) + "." +
           std::to_string(tenths % 10);
}

void valueDrawItems(const ValueMenu& m) {
    SDL_Surface* s = gfx_screen;
    const int W = s->w, H = s->h;
    const ValuePage& p = PAGES_TABLE[m.page];
    for (int i = 0; i < p.count; i++) {
        const ValueItem& it = p.items[i];
        const int v = lvl.*it.field;
        const std::string value = it.field == &Level::completeMedal  ? valueMedalWord(v)
                                  : p.icon == &MediaSet::small_clock ? valueSeconds(v)
                                                                     : std::to_string(v);
        const std::string text = std::string(it.label) + ": " + value + " " + it.unit;
        const int n = int(text.size());
        const int y = 80 + i * ((H - 110) / p.count);
        gfxDrawCentred(gfx_screen, gfx_screen->w / 2, y, text, GFX_WHITE);
        if (i == m.item)
            gfxDrawLine(s, W / 2 - 4 * n - 5, y + 10, W / 2 + 4 * n + 5, y + 10, GFX_WHITE);
    }
}

void valueDraw(const ValueMenu& m) {
    SDL_Surface* s = gfx_screen;
    const int W = s->w, H = s->h;
    const ValuePage& p = PAGES_TABLE[m.page];
    valueDrawFrame(m.page);
    if (m.page == PAGE_NAME) valueDrawPicker(m);
    const int n = int(std::string(p.title).size());
    gfxDrawCentred(gfx_screen, gfx_screen->w / 2, 45, p.title, VALUE_GREY);
    if (p.icon) {
        gfxDrawSprite(s, media.*p.icon, nullptr, W / 2 - 4 * n - 15, 45);
        gfxDrawSprite(s, media.*p.icon, nullptr, W / 2 + 4 * n + 7, 45);
    }
    valueDrawItems(m);
    gfxDrawString(s, W - 284, H - 26, "SELECT/MENU to confirm everything", GFX_WHITE);
}

// A new name moves the map's file, replacing a file already under that name.
void valueRename(const ValueMenu& m) {
    if (lvl.name == m.oldName) return;
    const std::string oldPath = editorMapPath(m.oldName);
    editor_mappath = editorMapPath(lvl.name);
    // On a file system that ignores case, a new spelling of the same name is the map's own file.
    // The paths are UTF-8, on Windows too.
    std::error_code ec;
    if (!std::filesystem::equivalent(std::filesystem::u8path(oldPath),
                                     std::filesystem::u8path(editor_mappath), ec))
        std::remove(editor_mappath.c_str());
    // Only the map's own file moves; a new map that found void.dat taken has none yet. Its best
    // run's recording goes with it.
    editor_ownfile = editor_ownfile && fileRename(oldPath, editor_mappath);
    if (editor_ownfile) {
        const std::string oldRec = recSidequestPath(m.oldName), newRec = recSidequestPath(lvl.name);
        if (!fileRename(oldRec, newRec) && errno != ENOENT)
            std::fprintf(stderr,
                         "'editorValuemenu()': the recording '%s' couldn't be moved to "
                         "'%s' (%s)!\n",
                         oldRec.c_str(), newRec.c_str(), std::strerror(errno));
    }
    gameFreeSidequestList();
    gameLoadSidequestList();
}

// Blocks that stay inside the new size keep their codes; new cells are empty.
void valueResize() {
    lvl.grid.resize(size_t(lvl.w));
    for (std::vector<char>& column : lvl.grid)
        column.resize(size_t(lvl.h), BLOCK_EMPTY);
    if (editor_cursor.x > lvl.w - 1) editor_cursor.x = lvl.w - 1;
    if (editor_cursor.y > lvl.h - 1) editor_cursor.y = lvl.h - 1;
}

} // namespace

void editorValuemenu() {
    ValueMenu m{};
    m.oldName = lvl.name;
    for (;;) {
        cntrlUpdate();
        if (valueLogic(m)) break;
        valueDraw(m);
        gfxShowScreen();
    }
    valueRename(m);
    valueResize();
}
