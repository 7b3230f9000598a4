// The main menu: the demonstration map under a gliding camera, the title, the tip ticker and the
// five choices, each confirmed by a Yes/No question.
#include "frontend/mainmenu.h"
#include "campaign/savefile.h"
#include "common/media.h"
#include "common/notice.h"
#include "common/stars.h"
#include "common/state.h"
#include "editor/editor.h"
#include "frontend/story.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "base/geometry.h"
#include "race/level.h"
#include "base/mathfn.h"
#include "race/render.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const Uint32 BLACK = 0x000000FF;

enum { NEW_GAME, CONTINUE, CREDITS, MAP_EDITOR, EXIT };

struct MenuVisit {
    int selection;
    int asking;
    int answer; // 0 Yes, 1 No; kept from one question to the next
    double targetX, targetY;
    bool hasGrid;
};

MenuVisit menu;

struct Choice {
    const char* label;
    int x, y;                  // label
    int lineX1, lineX2, lineY; // underline
    const char* question;
};

Choice menuChoice(int i) {
    const int w = gfxScreenW(), h = gfxScreenH();
    switch (i) {
    case NEW_GAME:
        return {"New Game", 15, h - 30, 10, 84, h - 20, "Start a new game - delete old one?"};
    case CONTINUE:
        return {"Continue",
                w / 3 - 32,
                h - 45,
                w / 3 - 37,
                w / 3 + 37,
                h - 35,
                "Continue the saved game?"};
    case CREDITS:
        return {"Credits", w / 2 - 28, h - 30, w / 2 - 33, w / 2 + 33, h - 20, "View the credits?"};
    case MAP_EDITOR:
        return {"Map - Editor", 2 * w / 3 - 48,           h - 45, 2 * w / 3 - 53, 2 * w / 3 + 53,
                h - 35,         "Start the Map - Editor?"};
    default:
        return {"Exit", w - 47, h - 30, w - 52, w - 10, h - 20, "Exit this game?"};
    }
}

void menuEnter() {
    menu = MenuVisit{CONTINUE, 0, 1, 0.0, 0.0, false};
    menu.hasGrid = gameLoadMap("game/lvl/ex.dat") != 0;
    gameMapSetup();
    menu.targetX = camera.x;
    menu.targetY = camera.y;
    if (tips.count > 0)
        tips.current = std::rand() % tips.count;
    else
        tips.current = 0;
    tips.shown_since = int(game_levelframe);
}

// Returns true when a question was answered Yes.
bool menuInput() {
    KeyState& b = cntrl_key.b;
    if (b.pressed) sfxPlaySFX(media.sfx_button);
    if (cntrl_key.x.pressed && menu.asking) sfxPlaySFX(media.sfx_button);

    int& value = menu.asking ? menu.answer : menu.selection;
    const int last = menu.asking ? 1 : EXIT;
    if (cntrl_key.left.pressed && value > 0) value--;
    if (cntrl_key.right.pressed && value < last) value++;

    // The B that answers a question must not also open the next one.
    if (b.pressed && menu.asking && menu.answer == 0) {
        b.pressed = 0;
        return true;
    }
    if (b.pressed && menu.asking && menu.answer == 1) {
        b.pressed = 0;
        menu.asking = 0;
    }
    if (b.pressed) menu.asking = 1;
    if (cntrl_key.x.pressed) menu.asking = 0;
    return false;
}

// One pixel a frame towards a random block of the demonstration map, then the next one.
void menuGlide() {
    const double ddx = menu.targetX - camera.x, ddy = menu.targetY - camera.y;
    if (std::sqrt(ddx * ddx + ddy * ddy) <= 4.0) {
        const int w = lvl.w > 0 ? lvl.w : 1, h = lvl.h > 0 ? lvl.h : 1;
        menu.targetX = (std::rand() % w) * 24;
        menu.targetY = (std::rand() % h) * 24;
    }
    const double a =
        geoStandartAngle(geoAtan2(-(menu.targetY - camera.y), menu.targetX - camera.x));
    const double dx = geoCos(a), dy = -geoSin(a);
    camera.x += dx;
    camera.y += dy;
    gameScrollStars(dx, dy);
}

void menuDrawFrame() {
    const int w = gfxScreenW(), h = gfxScreenH();
    gfxDrawFilledRectangle(gfx_screen, 0, 0, w, 75, BLACK);
    gfxDrawFilledRectangle(gfx_screen, 0, 75, 16, h - 130, BLACK);
    gfxDrawFilledRectangle(gfx_screen, w - 16, 75, 16, h - 130, BLACK);
    gfxDrawFilledRectangle(gfx_screen, 0, h - 55, w, 55, BLACK);
    if (media.title)
        gfxDrawSprite(gfx_screen, media.title, nullptr, w / 2 - media.title->w / 2, 10);
}

void menuDrawChoices() {
    const int w = gfxScreenW(), h = gfxScreenH();
    if (menu.asking) {
        const std::string question = menuChoice(menu.selection).question;
        gfxDrawString(gfx_screen, w / 2 - 4 * int(question.size()), h - 45, question, GFX_WHITE);
        gfxDrawString(gfx_screen, 15, h - 30, "Yes", GFX_WHITE);
        gfxDrawString(gfx_screen, w - 36, h - 30, "No", GFX_WHITE);
        if (menu.answer == 0)
            gfxDrawLine(gfx_screen, 10, h - 20, 44, h - 20, GFX_WHITE);
        else
            gfxDrawLine(gfx_screen, w - 41, h - 20, w - 15, h - 20, GFX_WHITE);
        return;
    }
    for (int i = NEW_GAME; i <= EXIT; i++) {
        const Choice c = menuChoice(i);
        gfxDrawString(gfx_screen, c.x, c.y, c.label, GFX_WHITE);
        if (i == menu.selection)
            gfxDrawLine(gfx_screen, c.lineX1, c.lineY, c.lineX2, c.lineY, GFX_WHITE);
    }
}

// The tip enters at the right edge, runs left and hands over once its last character is gone.
void menuDrawTicker() {
    if (tips.count <= 0 || tips.current < 0 || tips.current >= int(tips.text.size())) return;
    const std::string text = "*Tip: " + tips.text[size_t(tips.current)] + "*";
    const double x = gfxScreenW() + (game_levelframe - tips.shown_since) * (-1.5);
    gfxDrawString(gfx_screen, int(x), 60, text, GFX_WHITE);
    if (x + 8 * double(text.size()) < 0) {
        tips.current = (tips.current + 1) % tips.count;
        tips.shown_since = int(game_levelframe);
    }
}

void menuDraw() {
    // The frame's opaque boxes cover all but the window inside it: the map is drawn there alone.
    const int w = gfxScreenW(), h = gfxScreenH();
    const bool window = !gfxPlainDrawing() && w > 32 && h > 130;
    SDL_Rect outer; // the caller's clip, given back after the window
    SDL_GetClipRect(gfx_screen, &outer);
    if (window) {
        SDL_Rect inside{16, 75, Uint16(w - 32), Uint16(h - 130)};
        SDL_SetClipRect(gfx_screen, &inside);
    }
    // Without a usable demonstration map only the stars move behind the frame.
    if (menu.hasGrid)
        gameDraw();
    else
        gameDrawStars();
    if (window) SDL_SetClipRect(gfx_screen, &outer);
    menuDrawFrame();
    menuDrawChoices();
    menuDrawTicker();
}

bool saveFileExists() {
    std::FILE* f = std::fopen("game/.sav", "r");
    if (!f) return false;
    std::fclose(f);
    return true;
}

void menuStartNewGame() {
    gameResetSav();
    std::string problem;
    if (!gameSaveSav(&problem))
        gameShowNotice("Not saved!", "The new game couldn't be saved. " + problem);
    gameNewGameScreen();
}

int menuCarryOut() {
    gameUnloadMap();
    game_mainrunning = 1;
    switch (menu.selection) {
    case NEW_GAME:
        menuStartNewGame();
        return 1;
    case CONTINUE:
        if (saveFileExists())
            gameLoadSav();
        else
            menuStartNewGame();
        return 1;
    case CREDITS:
        gameCredits();
        game_mainrunning = 0;
        return 1;
    case MAP_EDITOR:
        editor();
        game_mainrunning = 0;
        return 1;
    default:
        game_mainrunning = 0;
        return 0;
    }
}

} // namespace

int gameMainmenu() {
    menuEnter();
    for (;;) {
        cntrlUpdate();
        if (menuInput()) break;
        menuGlide();
        game_levelframe += 1.0;
        menuDraw();
        gfxShowScreen();
    }
    return menuCarryOut();
}
