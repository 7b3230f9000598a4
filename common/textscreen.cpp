// The black, framed text screens of the story and the campaign.
#include "common/textscreen.h"
#include "common/media.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/video.h"

void storyOutline() {
    gfxDrawRectangle(gfx_screen, 15, 15, gfx_screen->w - 30, gfx_screen->h - 30, GFX_WHITE);
}

void storyFrame() {
    storyOutline();
    gfxDrawLine(gfx_screen, 15, 43, gfx_screen->w - 16, 43, GFX_WHITE);
}

int storyParagraph(int y, const std::string& text, int boxWidth) {
    return gfxPrintStringBox(gfx_screen, 30, y, boxWidth, 0, text, GFX_WHITE);
}

bool storyAccepted() {
    if (!cntrl_key.b.pressed) return false;
    sfxPlaySFX(media.sfx_button);
    return true;
}
