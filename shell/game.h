// Start-up, the top-level run loop and shutdown.
#pragma once

// Brings up video, sound and input, shows the splash and runs the game. Returns the exit status.
int gameProgramMain();
// The top-level run loop; returns after the goodbye screen. The same as gameStartUp, then gameRun.
void game();
// Everything loaded before the main menu: set-up, media, the campaign graph, the sidequest list.
void gameStartUp();
// The main menu and what it leads to, until the goodbye screen has been left.
void gameRun();
// The frames of one run of the set-up level while the campaign and the level run, noted as a
// recording (race/recorder.h).
void gameLevelLoop();
// Process exit handler: closes the streams, SDL_Quit, hands over to the handheld's menu program.
void terminate();
