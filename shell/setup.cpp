// One-time set-up: the random seed, the star field and the run flags.
#include "shell/setup.h"
#include "campaign/sidequests.h"
#include "common/stars.h"
#include "common/state.h"
#include "platform/binding.h"
#include "platform/video.h"

#include <cstdlib>

void gameMainSetup() {
    std::srand(bindRandomSeed());
    gameMakeStars(gfx_screen->w, gfx_screen->h);
    game_mm_lastmap = 0;
    game_sq_lastmap = 0;
    game_gm_cselection = 0;
    game_mainrunning = 1;
    sqlist.count = 0;
    sqlist.items.clear();
}
