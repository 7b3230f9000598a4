// The fuel menu before every run.
#pragma once

#include <SDL.h>
#include <string>

// Sets player.fuel (50 on entry, 1 to 100 on accept); on cancel sets lvl.state to the cancelled
// state and clears game_levelrunning.
void gameFuelmenu(const std::string& name);

// Side of one block in the plan for a level of columns x rows on a screen of the given size;
// 0 when the level does not fit (no plan).
int gameFuelCellSize(int screenW, int screenH, int columns, int rows);
// The plan of lvl's grid with that cell size (walls white, start and finish red); null when
// there is nothing to show or the surface cannot be made. The caller frees it.
SDL_Surface* gameFuelPlan(int cell);
// One frame of the menu into gfx_screen, without presenting it.
void gameDrawFuelmenu(const std::string& name, SDL_Surface* plan, double fuel);
