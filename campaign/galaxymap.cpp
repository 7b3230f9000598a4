// Galactic map screen. (Placeholder until the screens land.)
#include "campaign/galaxymap.h"
#include "shell/state.h"

const char* gameMainMap(int) {
    game_mainrunning = 0;
    return nullptr;
}
