// The program-wide run flags that decide which screen runs next.
#pragma once

extern int game_mainrunning;   // the campaign loop runs while 1
extern int game_levelrunning;  // the level loop runs while 1
extern int game_gm_cselection; // current map screen: 0 galactic map, 1 sidequest map
extern int game_mm_lastmap;    // galactic-map node selected last
extern int game_sq_lastmap;    // sidequest selected last
extern double game_levelframe; // frame counter of the current run (and of the main menu)
