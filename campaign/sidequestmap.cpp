// Sidequest map screen. (Placeholder until the screens land.)
#include "campaign/sidequestmap.h"
#include "shell/state.h"

const char* gameSidequestMap(int) {
    game_mainrunning = 0;
    return nullptr;
}
