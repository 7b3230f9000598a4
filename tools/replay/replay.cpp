// Playing recordings back frame by frame on the headless binding.
#include "tools/replay/replay.h"

#include "common/media.h"
#include "common/state.h"
#include "platform/binding_common.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "race/level.h"
#include "race/physics.h"
#include "race/render.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// Consumed frames of the key queue so far, given how many were queued.
long consumed(long queued) {
    return queued - headlessQueuedFrames();
}

// Sets the level running with the recording's fuel and queues its keys; returns the frames
// queued for the recording itself.
long startRun(const Recording& recording) {
    game_levelrunning = 1;
    gameMapSetup();
    player.fuel = recording.fuel;

    headlessClearKeys();
    long length = 0;
    for (const ReplayStep& s : recording.steps) {
        headlessQueueKeys(s.keys, s.frames);
        length += s.frames;
    }
    // Should the recording end inside the pause screen, these two frames leave it the way a
    // player who walks away would be taken out: no keys, then X.
    headlessQueueKeys(0, 1);
    headlessQueueKeys(KEY_X, 1);
    return length;
}

} // namespace

void replayOpenPlatform(int w, int h) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    replayOpenWindow(w, h);
}

ReplayResult replayRun(const Recording& recording, ReplayOptions& options) {
    const long length = startRun(recording);
    const long queued = length + 2;

    options.shotTaken = false;
    while (game_levelrunning && consumed(queued) < length) {
        cntrlUpdate();
        gameCalculate();
        if (options.draw) {
            gameDraw();
            if (long(game_levelframe) == options.shotFrame && !options.shotPath.empty())
                options.shotTaken = SDL_SaveBMP(gfx_screen, options.shotPath.c_str()) == 0;
            gfxShowScreen();
        } else {
            bindFrameWait();
        }
        game_levelframe += 1;
    }
    const bool ranOut = game_levelrunning != 0 || consumed(queued) > length;
    headlessClearKeys();

    return replayResultOf(lvl, player, int(game_levelframe), lvl.time, ranOut);
}

void replayOpenWindow(int w, int h) {
    headlessSetScreen(w, h);
    headlessRequireDisplay(1);
    std::fflush(stdout);
    int saved = dup(1);
    dup2(2, 1);
    gfxInit(w, h, 16, 0, 60);
    SDL_WM_SetCaption("Quorix! replay", "Quorix! replay");
    sfxInit();
    cntrlInit();
    std::fflush(stdout);
    if (saved >= 0) {
        dup2(saved, 1);
        close(saved);
    }
}

namespace {

// The watcher's own keys, as the last update's pump left the keyboard.
struct Watcher {
    int held[CNTRL_KEYS] = {};
    int pressed[CNTRL_KEYS] = {};
    bool escape = false;
};

unsigned keyboardMask(const Uint8* keys) {
    int raw[CNTRL_KEYS];
    bindKeysFromKeyboard(keys, raw);
    unsigned mask = 0;
    for (int i = 0; i < CNTRL_KEYS; i++)
        if (raw[i]) mask |= 1u << i;
    return mask;
}

void watcherUpdate(Watcher& w) {
    const Uint8* keys = SDL_GetKeyState(nullptr);
    const unsigned mask = keyboardMask(keys);
    for (int i = 0; i < CNTRL_KEYS; i++) {
        const int down = (mask >> i) & 1u;
        w.pressed[i] = down && !w.held[i];
        w.held[i] = down;
    }
    w.escape = keys && keys[SDLK_ESCAPE];
}

int keyIndex(const KeyState& k) {
    return int(&k - cntrlKeyAt(0));
}

// The game's pause screen on the watcher's keys. The run does not see it: the recording's keys
// wait in the queue, the clock stands still, and the run's key states and its last clock reading
// come back as they were, so that no press is lost or made up and no time is gained or lost.
void watcherPause() {
    const ControlState keys = cntrl_key;
    const int lastTicks = lvl.lastTicks;
    // Escape leaves from the pause as X does.
    headlessSetKeyReader([](const Uint8* now) {
        return keyboardMask(now) | (now && now[SDLK_ESCAPE] ? unsigned(KEY_X) : 0u);
    });
    headlessHoldClock(1);
    gamePauseScreen();
    headlessHoldClock(0);
    headlessSetKeyReader(nullptr);
    cntrl_key = keys;
    lvl.lastTicks = lastTicks;
}

} // namespace

ReplayResult replayWatch(const Recording& recording) {
    const long length = startRun(recording);
    const long queued = length + 2;
    // The virtual clock keeps the race time that of the replay; the frame-rate manager paces it.
    headlessSetFrameHook([](long) { SDL_framerateDelay(gfx_fpsmanager); });
    Watcher watcher;
    watcherUpdate(watcher);
    bool left = false;
    while (game_levelrunning && consumed(queued) < length) {
        cntrlUpdate();
        gameCalculate();
        gameDraw();
        gfxShowScreen();
        game_levelframe += 1;

        watcherUpdate(watcher);
        if (watcher.escape || watcher.pressed[keyIndex(cntrl_key.x)]) {
            left = true;
            break;
        }
        if (watcher.pressed[keyIndex(cntrl_key.start)] && game_levelrunning) {
            sfxPlaySFX(media.sfx_button);
            watcherPause();
            watcherUpdate(watcher);
            if (!game_levelrunning) left = true;
        }
    }
    const bool ranOut = left || game_levelrunning != 0 || consumed(queued) > length;
    headlessSetFrameHook(nullptr);
    headlessClearKeys();
    return replayResultOf(lvl, player, int(game_levelframe), lvl.time, ranOut);
}
