// The editor's finish screen: a test run scored exactly like a race, judged by its own medals,
// with no record read, changed or saved.
#include "race/finish.h"
#include "common/media.h"
#include "editor/testrun.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "race/level.h"
#include "race/scoring.h"

// Without a record the verdict is "...completed!" or "...Failed! You got worse!", and no record
// markers are drawn.
static FinishView finishView(const ScoreResult* score) {
    FinishView view{};
    view.name = lvl.name;
    view.state = lvl.state;
    view.score = score;
    view.coinCount = lvl.coinCount;
    view.completeMedal = lvl.completeMedal;
    view.record = nullptr;
    return view;
}

static void finishDraw(const FinishView& view) {
    SDL_Surface* s = gfx_screen;
    const int W = s->w;
    if (view.state == STATE_FINISHED && view.score) {
        // This screen starts with its title and rule; the shared drawing then lays the frame and
        // the title again on the same pixels.
        const std::string title = "You finished '" + view.name + "'";
        gfxDrawString(s, W / 2 - 4 * int(title.size()), 25, title, GFX_WHITE);
        gfxDrawLine(s, 15, 43, W - 16, 43, GFX_WHITE);
    }
    gameDrawFinishScreen(view);
}

void editorDrawMapFinish(const ScoreResult* score) {
    finishDraw(finishView(score));
}

void editorMapFinishScreen() {
    ScoreResult score{};
    if (!gameFinishRun(score)) return;
    const FinishView view = finishView(lvl.state == STATE_FINISHED ? &score : nullptr);
    for (;;) {
        cntrlUpdate();
        const int b = cntrl_key.b.pressed, x = cntrl_key.x.pressed;
        if (b) sfxPlaySFX(media.sfx_button);
        if (x) sfxPlaySFX(media.sfx_button);
        if (b || x) return;
        finishDraw(view);
        gfxShowScreen();
    }
}
