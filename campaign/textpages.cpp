// The galactic map's text screens: the million-points story page by page, the not-built notice.
#include "campaign/textpages.h"
#include "common/textscreen.h"
#include "platform/input.h"
#include "platform/video.h"

namespace {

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
    const int w = gfxScreenW(), h = gfxScreenH();
    storyFrame();
    gfxDrawString(gfx_screen, w / 2 - 116, 25, "You reached 1 million points!", GFX_WHITE);
    if (page < 0 || page >= 4) return;
    const MillionPage& p = MILLION_PAGES[page];
    // The second text stands at a fixed height, not below the first: on a narrow screen the
    // first paragraph's lines run down to just above it.
    storyParagraph(50, p.first, w - 45);
    if (p.secondY > 0)
        storyParagraph(p.secondY, p.second, w - 45);
    else
        gfxDrawString(gfx_screen, w - 97, h - 30, p.second, GFX_WHITE);
}

} // namespace

void gameMillionScreen() {
    int page = 0;
    while (page < 4) {
        cntrlUpdate();
        if (storyAccepted()) page++;
        storyDrawMillionPage(page);
        gfxShowScreen();
    }
}

void gameNotBuildScreen() {
    bool leave = false;
    while (!leave) {
        cntrlUpdate();
        leave = storyAccepted();
        const int w = gfxScreenW(), h = gfxScreenH();
        storyFrame();
        gfxDrawString(gfx_screen, w / 2 - 56, h / 2 - 12, "Not build yet!", GFX_WHITE);
        gfxDrawString(gfx_screen, w / 2 - 96, h / 2 + 4, " Please wait for updates!", GFX_WHITE);
        gfxShowScreen();
    }
}
