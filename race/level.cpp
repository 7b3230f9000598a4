// Level files in and out of memory. (The loader proper arrives with the race.)
#include "race/level.h"

Level lvl;
Player player;
Camera camera;

int gameLoadMap(const std::string&) { return 0; }
void gameMapSetup() {}
void gameUnloadMap() {}
int gameLevelHasGrid() { return lvl.grid.empty() ? 0 : 1; }
