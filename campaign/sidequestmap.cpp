// The sidequest map screen: the sidequests in a row, the selected one's best results and
// difficulty.
#include "campaign/sidequestmap.h"
#include "campaign/galaxymap.h"
#include "campaign/playedmap.h"
#include "campaign/savefile.h"
#include "campaign/sidequests.h"
#include "common/media.h"
#include "common/stars.h"
#include "common/state.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "race/level.h"

#include <algorithm>
#include <string>

namespace {

const Uint32 PATH_GREY = 0xCCCCCCFF;
const int SPACING = 150; // plane pixels between two sidequests of the row

struct SidequestScreen {
    int cursor;
    double slide;
    int labelFor; // the cursor the label was read for; -1 before the first read
    std::string label;
};

SidequestScreen sq;

enum SidequestAction { STAY, LEAVE, START_LEVEL };

std::string levelPath(int i) {
    return gameSidequestLevelPath(sqlist.items[size_t(i)].name);
}

const MapResult& questResult(int i) {
    static const MapResult none = gameResetResult();
    if (i >= 0 && i < int(sav2.size())) return sav2[size_t(i)];
    return none;
}

const char* difficultyLabel(int medal) {
    switch (medal) {
    case 1:
        return "Easy!";
    case 2:
        return "Medium!";
    case 3:
        return "Hard!!!";
    default:
        return "Too easy!";
    }
}

// The label reads the level file, so it is read again only when the cursor has moved.
void sidequestReadLabel() {
    if (sq.labelFor == sq.cursor) return;
    sq.label = difficultyLabel(gameMapDifficulty(levelPath(sq.cursor)));
    sq.labelFor = sq.cursor;
}

int questCount() {
    return int(sqlist.items.size()) < sqlist.count ? int(sqlist.items.size()) : sqlist.count;
}

void sidequestEnter(int reentry) {
    game_gm_cselection = 1;
    // A list rebuilt shorter (by the editor) may leave the last choice past its end.
    if (game_sq_lastmap >= questCount()) game_sq_lastmap = questCount() - 1;
    if (game_sq_lastmap < 0) game_sq_lastmap = 0;
    sq = SidequestScreen{game_sq_lastmap, 0.0, -1, std::string()};
    camera.x = SPACING * sq.cursor;
    camera.y = 0.0;
    if (reentry) {
        camera.x = -5000.0;
        camera.y = 0.0;
        sq.slide = 5000.0;
    }
}

void sidequestSounds() {
    if (cntrl_key.start.pressed) sfxPlaySFX(media.sfx_button);
    if (cntrl_key.b.pressed) sfxPlaySFX(media.sfx_button);
    if (cntrl_key.left.pressed && sq.cursor > 0) sfxPlaySFX(media.sfx_fly);
    if (cntrl_key.right.pressed && sq.cursor < questCount() - 1) sfxPlaySFX(media.sfx_fly);
}

void sidequestGlide() {
    gameMapGlide(SPACING * sq.cursor, 0, sq.slide);
}

SidequestAction sidequestInput() {
    sidequestSounds();
    if (cntrl_key.start.pressed) {
        game_levelrunning = 0;
        game_mainrunning = 0;
        return LEAVE;
    }
    if (cntrl_key.l.pressed) {
        game_gm_cselection = 0;
        return LEAVE;
    }
    if (cntrl_key.left.pressed && sq.cursor > 0) sq.cursor--;
    if (cntrl_key.right.pressed && sq.cursor < questCount() - 1) sq.cursor++;
    if (cntrl_key.b.pressed) {
        game_sq_lastmap = sq.cursor;
        return START_LEVEL;
    }
    sidequestGlide();
    return STAY;
}

double toScreenX(double px) {
    return px - camera.x + gfxScreenW() / 2;
}
double toScreenY(double py) {
    return py - camera.y + gfxScreenH() / 2;
}

// The sidequests whose node or line can reach the screen: a long row (hundreds of maps) is far
// wider than the coordinates the drawing takes, and most of it is out of sight anyway.
void visibleQuests(int count, int& first, int& last) {
    const double left = camera.x - gfxScreenW() / 2 - SPACING, right = camera.x + gfxScreenW() / 2;
    first = left <= 0 ? 0 : int(std::min(left / SPACING, double(count)));
    last = right < 0 ? -1 : int(std::min(right / SPACING + 1, double(count - 1)));
}

void sidequestDraw() {
    const int count = questCount();
    int first = 0, last = -1;
    visibleQuests(count, first, last);
    gameDrawStars();
    for (int i = first; i <= last; i++) {
        gameMapDrawCentred(media.map_node, SPACING * i, 0);
        if (i < count - 1)
            gfxDrawLine(gfx_screen, int(toScreenX(SPACING * i + 24)), int(toScreenY(0)),
                        int(toScreenX(SPACING * i + 126)), int(toScreenY(0)), PATH_GREY);
    }
    for (int i = first; i <= last; i++)
        if (questResult(i).completed == 0)
            gameMapDrawCentred(media.map_uncompleted, SPACING * i, 0);
    gameMapDrawCentred(media.map_marked, SPACING * sq.cursor, 0);
    gameMapDrawFrame(sq.slide);
    // The texts wait until the sliding display has arrived.
    if (int(sq.slide) <= 1) {
        gameMapDrawRecord(questResult(sq.cursor), sqlist.items[size_t(sq.cursor)].name, sq.slide);
        sidequestReadLabel();
        gfxDrawString(gfx_screen, 15, gfxScreenH() - 20, sq.label, GFX_WHITE);
    }
}

} // namespace

std::optional<ChosenMap> gameSidequestMap(int reentry) {
    // Nothing to show: straight back to the galactic map, which waits for the player.
    if (questCount() <= 0) {
        game_gm_cselection = 0;
        return std::nullopt;
    }
    sidequestEnter(reentry);
    for (;;) {
        cntrlUpdate();
        const SidequestAction action = sidequestInput();
        if (action == LEAVE) return std::nullopt;
        if (action == START_LEVEL) break;
        sidequestDraw();
        gfxShowScreen();
    }
    return ChosenMap{levelPath(sq.cursor), sqlist.items[size_t(sq.cursor)].name};
}
