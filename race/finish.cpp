// The finish screen of campaign and sidequest runs: the verdict, the scores and their records.
#include "race/finish.h"
#include "common/media.h"
#include "common/state.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "race/level.h"
#include "race/scoring.h"

template <typename... Args> static std::string finishFormat(const char* format, Args... args) {
    const int n = std::snprintf(nullptr, 0, format, args...);
    if (n <= 0) return std::string();
    std::string s(size_t(n), '\0');
    std::snprintf(&s[0], s.size() + 1, format, args...);
    return s;
}

static SDL_Surface* finishMedalPicture(int medal) {
    switch (medal) {
    case MEDAL_BRONZE:
        return media.medal_bronze;
    case MEDAL_SILVER:
        return media.medal_silver;
    case MEDAL_GOLD:
        return media.medal_gold;
    case MEDAL_PERFECT:
        return media.medal_perfect;
    default:
        return nullptr;
    }
}

// Medals sit half transparent over the labels and the frame. Asking for the run-length encoding
// again keeps it: without the flag SDL drops it from the picture for good.
static void finishDrawMedal(int medal, int cx, int cy) {
    SDL_Surface* pic = finishMedalPicture(medal);
    if (!pic) return;
    SDL_SetAlpha(pic, SDL_SRCALPHA | (pic->flags & SDL_RLEACCELOK ? SDL_RLEACCEL : 0), 192);
    gfxDrawSprite(gfx_screen, pic, nullptr, cx - pic->w / 2, cy - pic->h / 2);
}

// Icons on both sides of a centred text.
static void finishFlank(SDL_Surface* icon, int centre, int y, const std::string& text) {
    const int half = 4 * int(text.size());
    gfxDrawSprite(gfx_screen, icon, nullptr, centre - half - 12, y);
    gfxDrawSprite(gfx_screen, icon, nullptr, centre + half + 4, y);
}

struct FinishColumn {
    const char* label;
    SDL_Surface* icon;
    int medal;
    std::string value;
    bool record; // the value equals the saved best
    int points;
};

static void finishDrawColumn(const FinishColumn& c, int m, int r1, int r2, int r3) {
    gfxDrawCentred(gfx_screen, m, 58, c.label, GFX_WHITE);
    finishFlank(c.icon, m, 58, c.label);
    finishDrawMedal(c.medal, m, 62);
    gfxDrawCentred(gfx_screen, m, r1, c.value, GFX_WHITE);
    if (c.record) {
        gfxDrawSprite(gfx_screen, media.small_top, nullptr, m - 20, r2);
        gfxDrawSprite(gfx_screen, media.small_top, nullptr, m + 12, r2);
    }
    gfxDrawString(gfx_screen, m - 4, r2, "=", GFX_WHITE);
    gfxDrawCentred(gfx_screen, m, r3, std::to_string(c.points), GFX_WHITE);
}

static const char* finishVerdict(const FinishView& v) {
    if (scoreCompletes(*v.score, v.completeMedal)) return "...completed!";
    if (!v.record || v.record->completed == 1) return "...Failed! You got worse!";
    return "...remains uncompleten!";
}

static void finishDrawFinished(const FinishView& v) {
    SDL_Surface* s = gfx_screen;
    const int W = s->w, H = s->h;
    const ScoreResult& r = *v.score;
    const MapResult* rec = v.record;

    gfxDrawRectangle(s, 15, 15, W - 30, H - 30, GFX_WHITE);
    gfxDrawLine(s, (W - 30) / 3 + 15, 43, (W - 30) / 3 + 15, H - 69, GFX_WHITE);
    gfxDrawLine(s, (2 * W - 60) / 3 + 15, 43, (2 * W - 60) / 3 + 15, H - 69, GFX_WHITE);
    gfxDrawLine(s, 15, H - 69, W - 16, H - 69, GFX_WHITE);
    gfxDrawLine(s, 15, 43, W - 16, 43, GFX_WHITE);
    gfxDrawLine(s, 15, H - 33, W - 16, H - 33, GFX_WHITE);

    gfxDrawCentred(gfx_screen, W / 2, 25, "You finished '" + v.name + "'", GFX_WHITE);

    const int m1 = (W - 30) / 6 + 15, m2 = (3 * W - 90) / 6 + 15, m3 = (5 * W - 150) / 6 + 15;
    const int r1 = (H - 137) / 4 + 68, r2 = (H - 137) / 2 + 68, r3 = ((H - 137) / 2) * 3 / 2 + 68;
    finishDrawColumn({"Time", media.small_clock, r.timeMedal,
                      finishFormat("%.2f sec", r.timeResult / 1000.0),
                      rec && r.timeResult == rec->bestTime, r.timePoints},
                     m1, r1, r2, r3);
    finishDrawColumn({"Coins", media.small_coin, r.coinsMedal,
                      finishFormat("%i/%i", r.coinsResult, v.coinCount),
                      rec && r.coinsResult == rec->bestCoins, r.coinPoints},
                     m2, r1, r2, r3);
    finishDrawColumn({"Crashs", media.small_whit, r.whitsMedal, std::to_string(r.whitsResult),
                      rec && r.whitsResult == rec->bestCrashes, r.crashPoints},
                     m3, r1, r2, r3);

    const std::string total = "Total points: " + std::to_string(r.totalResult);
    gfxDrawCentred(gfx_screen, W / 2, H - 57, total, GFX_WHITE);
    if (rec && r.totalResult == rec->bestPoints) finishFlank(media.small_top, W / 2, H - 57, total);
    finishDrawMedal(r.totalMedal, W / 2, H - 51);

    // Right-aligned to end at W - 20.
    const char* verdict = finishVerdict(v);
    gfxDrawString(s, W - 20 - 8 * int(std::string(verdict).size()), H - 28, verdict, GFX_WHITE);
}

static const char* finishCause(int state) {
    switch (state) {
    case STATE_RUNNING:
        return "You left the map!";
    case STATE_KILLED:
        return "You hitted the death!";
    case STATE_NOFUEL:
        return "You ran out of fuel!";
    default:
        return "Unknown failure!";
    }
}

static void finishDrawFailed(const FinishView& v) {
    SDL_Surface* s = gfx_screen;
    const int W = s->w, H = s->h;
    gfxDrawRectangle(s, 15, 15, W - 30, H - 30, GFX_WHITE);
    gfxDrawLine(s, 15, 43, W - 16, 43, GFX_WHITE);
    gfxDrawCentred(gfx_screen, W / 2, 25, "You failed on " + v.name + "!", GFX_WHITE);
    gfxDrawCentred(gfx_screen, W / 2, H / 2 + 10, finishCause(v.state), GFX_WHITE);
}

void gameDrawFinishScreen(const FinishView& view) {
    if (view.state == STATE_FINISHED && view.score)
        finishDrawFinished(view);
    else
        finishDrawFailed(view);
}

void gameRunFinishScreen(const FinishView& view) {
    for (;;) {
        cntrlUpdate();
        bool leave = false;
        if (cntrl_key.b.pressed) {
            sfxPlaySFX(media.sfx_button);
            leave = true;
        }
        if (cntrl_key.x.pressed) {
            sfxPlaySFX(media.sfx_button);
            leave = true;
        }
        if (leave) return;
        gameDrawFinishScreen(view);
        gfxShowScreen();
    }
}

int gameFinishRun(ScoreResult& score) {
    const int state = lvl.state;
    if (state == STATE_FINISHED)
        sfxPlaySFX(media.sfx_success);
    else if (state != STATE_CANCELLED)
        sfxPlaySFX(media.sfx_failure);
    if (state == STATE_CANCELLED) return 0;
    score = ScoreResult{};
    if (state == STATE_FINISHED) {
        score = scoreRun(scoreInputOf(lvl, player));
        scoreStore(score, lvl);
    }
    return 1;
}
