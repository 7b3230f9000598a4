// The story and information screens: credits, the new-game introduction and the goodbye screen.
// Each waits for B on a black, framed screen.
#include "frontend/story.h"
#include "common/media.h"
#include "common/state.h"
#include "common/textscreen.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/video.h"

#include <string>

namespace {

const char* const CREDIT_LINES[8] = {
    "Programming: Tamberlo",
    "Graphics: Tamberlo",
    "",
    "Platforms:",
    "GP2X FX00: Oskit (Thanks!)",
    "Dingoo A320: Pellwyn (Thanks!)",
    "WiZ: Tamberlo",
    "Caanoo: Tamberlo",
};

void storyDrawCredits() {
    const int h = gfxScreenH();
    storyFrame();
    gfxDrawString(gfx_screen, gfxScreenW() / 2 - 28, 25, "Credits", GFX_WHITE);
    // Evenly spread between the rule and the bottom of the outline.
    const int step = (h - 58) / 8;
    for (int i = 0; i < 8; i++)
        gfxDrawCentred(gfx_screen, gfxScreenW() / 2, int(step * (i + 0.5) + 43), CREDIT_LINES[i],
                       GFX_WHITE);
}

const char* const WELCOME_TEXT =
    "Quorix! is a racing game: in a giant net of maps you have to make your way to the champions "
    "location, you have to reach highscores, earn yourself medals and train your reaction, "
    "planing and strategic skills. Read the tips in the mainmenu carefully! Quorix! saves "
    "automaticly!!! ";

const char* const KEY_LINES[5] = {
    "Left/Right: Rotate", "B: Accelerate / Accept",   "X: Back / Return",
    "L: SlowMotion",      "Menu: Upper Menu / Pause",
};

const char* const FURTHER_TEXT =
    "You will be teleportated to the galactic map now. Since you are a bloody beginner there will "
    "be only one map available for you. If you complete this there will be new ones unlocked. To "
    "complete a map you must reach a certain medal in all 4 categories: time , coins, wall-hits "
    "and totalpoints. On the bottom left side you can see your total amount of points. Maybe "
    "something will happen if you reach the million... Ah, I nearly forgot it: Quorix! is "
    "difficult. Too difficult for you??? ";

void storyDrawNewGamePage(int page) {
    const int w = gfxScreenW();
    storyFrame();
    if (page == 0) {
        gfxDrawString(gfx_screen, w / 2 - 32, 25, "Welcome!", GFX_WHITE);
        const int y = storyParagraph(50, WELCOME_TEXT, w - 45);
        for (int i = 0; i < 5; i++)
            gfxDrawCentred(gfx_screen, gfxScreenW() / 2, y + 20 + 10 * i, KEY_LINES[i], GFX_WHITE);
    } else if (page == 1) {
        gfxDrawString(gfx_screen, w / 2 - 52, 25, "Further Infos", GFX_WHITE);
        storyParagraph(50, FURTHER_TEXT, w - 45);
    }
}

const char* const GOODBYE_SOURCE_TEXT =
    "The whole source code of Quorix! can be had from the project's repository, where you can "
    "also reach its makers with questions, ideas and bug reports. ";
const char* const GOODBYE_MEDIA_TEXT =
    "All pictures and sounds of this game are the project's own work, made by its own tools when "
    "the game is built. ";

} // namespace

void gameCredits() {
    for (;;) {
        cntrlUpdate();
        if (storyAccepted()) return;
        storyDrawCredits();
        gfxShowScreen();
    }
}

void gameNewGameSetup() {
    game_mm_lastmap = 0;
    game_gm_cselection = 0;
}

void gameNewGameScreen() {
    int page = 0;
    while (page < 2) {
        cntrlUpdate();
        if (storyAccepted()) page++;
        storyDrawNewGamePage(page);
        gfxShowScreen();
    }
    gameNewGameSetup();
}

void gameGoodbyeScreen() {
    for (;;) {
        cntrlUpdate();
        // The program is ending: no click that would be cut off anyway.
        if (cntrl_key.b.pressed) return;
        const int w = gfxScreenW(), h = gfxScreenH();
        storyOutline();
        gfxDrawString(gfx_screen, w / 2 - 76, 25, "Thanks for playing!", GFX_WHITE);
        const int y = storyParagraph(50, GOODBYE_SOURCE_TEXT, w - 50);
        storyParagraph(y + 15, GOODBYE_MEDIA_TEXT, w - 50);
        gfxDrawString(gfx_screen, w - 87, h - 35, "Goodbye!", GFX_WHITE);
        gfxShowScreen();
    }
}
