// The story and information screens: credits, the new-game introduction, the not-built notice, the
// million-points story and the goodbye screen. Each waits for B on a black, framed screen.
#include "frontend/story.h"
#include "common/media.h"
#include "common/state.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/video.h"

#include <string>

namespace {

const Uint32 WHITE = 0xFFFFFFFF;

int screenW() {
    return gfx_screen->w;
}
int screenH() {
    return gfx_screen->h;
}

void storyOutline() {
    gfxDrawRectangle(gfx_screen, 15, 15, screenW() - 30, screenH() - 30, WHITE);
}

// The outline and the rule under the title line.
void storyFrame() {
    storyOutline();
    gfxDrawLine(gfx_screen, 15, 43, screenW() - 16, 43, WHITE);
}

int storyParagraph(int y, const std::string& text, int boxWidth) {
    return gfxPrintStringBox(gfx_screen, 30, y, boxWidth, 0, text, WHITE);
}

// True on a fresh B press (a B held over from the screen before does not count); clicks.
bool storyAccepted() {
    if (!cntrl_key.b.pressed) return false;
    sfxPlaySFX(media.sfx_button);
    return true;
}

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
    const int h = screenH();
    storyFrame();
    gfxDrawString(gfx_screen, screenW() / 2 - 28, 25, "Credits", WHITE);
    // Evenly spread between the rule and the bottom of the outline.
    const int step = (h - 58) / 8;
    for (int i = 0; i < 8; i++)
        gfxDrawCentred(gfx_screen, screenW() / 2, int(step * (i + 0.5) + 43), CREDIT_LINES[i],
                       WHITE);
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
    const int w = screenW();
    storyFrame();
    if (page == 0) {
        gfxDrawString(gfx_screen, w / 2 - 32, 25, "Welcome!", WHITE);
        const int y = storyParagraph(50, WELCOME_TEXT, w - 45);
        for (int i = 0; i < 5; i++)
            gfxDrawCentred(gfx_screen, screenW() / 2, y + 20 + 10 * i, KEY_LINES[i], WHITE);
    } else if (page == 1) {
        gfxDrawString(gfx_screen, w / 2 - 52, 25, "Further Infos", WHITE);
        storyParagraph(50, FURTHER_TEXT, w - 45);
    }
}

struct MillionPage {
    const char* first;
    const char* second;
    int secondY; // 0: the page's second text is the closing line
};

const MillionPage MILLION_PAGES[4] = {
    {"Congratulations! Remember that I promissed you something, when you started this game? ",
     "That something would happen? Yeah, indeed, something will happen. I will tell you the truth "
     "about this game. The REAL truth. You will learn, why this game is called Quorix!. Are you "
     "sure you want to go on? ",
     85},
    {"So, you really wish to know? Sure, that you are ready to take this? Really? So if you wish "
     "so, here is the truth about Quorix! ",
     "You really must be mad... ", 95},
    {"Shivering in fear? ",
     "As you may have thought, the truth is simple: There is simply no truth. Quorix! was a name I "
     "just hacked into my keyboard. There is no story, no legend. I know, that this must be "
     "shocking for you... ",
     75},
    {"But feel free to go on playing. Maybe I have hidden one or another thing out there for you "
     ";P ",
     "Much fun!", 0},
};

void storyDrawMillionPage(int page) {
    const int w = screenW(), h = screenH();
    storyFrame();
    gfxDrawString(gfx_screen, w / 2 - 116, 25, "You reached 1 million points!", WHITE);
    if (page < 0 || page >= 4) return;
    const MillionPage& p = MILLION_PAGES[page];
    // The second text stands at a fixed height, not below the first: on a narrow screen the
    // first paragraph's lines run down to just above it.
    storyParagraph(50, p.first, w - 45);
    if (p.secondY > 0)
        storyParagraph(p.secondY, p.second, w - 45);
    else
        gfxDrawString(gfx_screen, w - 97, h - 30, p.second, WHITE);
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

void gameNotBuildScreen() {
    bool leave = false;
    while (!leave) {
        cntrlUpdate();
        leave = storyAccepted();
        const int w = screenW(), h = screenH();
        storyFrame();
        gfxDrawString(gfx_screen, w / 2 - 56, h / 2 - 12, "Not build yet!", WHITE);
        gfxDrawString(gfx_screen, w / 2 - 96, h / 2 + 4, " Please wait for updates!", WHITE);
        gfxShowScreen();
    }
}

void gameMillionScreen() {
    int page = 0;
    while (page < 4) {
        cntrlUpdate();
        if (storyAccepted()) page++;
        storyDrawMillionPage(page);
        gfxShowScreen();
    }
}

void gameGoodbyeScreen() {
    for (;;) {
        cntrlUpdate();
        // The program is ending: no click that would be cut off anyway.
        if (cntrl_key.b.pressed) return;
        const int w = screenW(), h = screenH();
        storyOutline();
        gfxDrawString(gfx_screen, w / 2 - 76, 25, "Thanks for playing!", WHITE);
        const int y = storyParagraph(50, GOODBYE_SOURCE_TEXT, w - 50);
        storyParagraph(y + 15, GOODBYE_MEDIA_TEXT, w - 50);
        gfxDrawString(gfx_screen, w - 87, h - 35, "Goodbye!", WHITE);
        gfxShowScreen();
    }
}
