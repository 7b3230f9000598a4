// Any level file through the loader, then a few hundred frames of the race on it with keys drawn
// from the file, drawn on the headless screen.
#include "common/state.h"
#include "fuzz/fuzzsupport.h"
#include "platform/binding.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/video.h"
#include "race/level.h"
#include "race/physics.h"
#include "race/render.h"

namespace {
const int FRAMES = 200;
// Drawing costs more than a frame of physics; every third frame still covers every drawing path.
const int DRAW_EVERY = 3;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzSetUp();
    fuzzResetRun();
    const uint64_t seed = fuzzHash(data, size);
    headlessSetTextMode(int(seed & 1));
    fuzzWriteFile("game/lvl/sq/fuzz.dat", data, size);
    if (gameLoadMap("game/lvl/sq/fuzz.dat")) {
        gameMapSetup();
        player.fuel = double(1 + (seed >> 8) % 100);
        game_levelrunning = 1;
        fuzzQueueKeys(seed >> 16, FRAMES,
                      KEY_UP | KEY_RIGHT | KEY_LEFT | KEY_B | KEY_B | KEY_L | KEY_A | KEY_Y, 12);
        for (int f = 0; f < FRAMES && game_levelrunning == 1; f++) {
            cntrlUpdate();
            gameCalculate();
            if (f % DRAW_EVERY == 0) {
                gameDraw();
                gfxShowScreen();
            } else {
                bindFrameWait();
            }
            game_levelframe += 1.0;
        }
    }
    gameUnloadMap();
    return 0;
}
