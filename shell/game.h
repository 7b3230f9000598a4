// Start-up, the top-level run loop and shutdown.
#pragma once

// Brings up video, sound and input, shows the splash and runs the game. Returns the exit status.
int gameProgramMain();
// The top-level run loop; returns after the goodbye screen.
void game();
// The frames of one run of the set-up level while the campaign and the level run, noted as a
// recording (race/recorder.h).
void gameLevelLoop();
// Process exit handler: closes the streams, SDL_Quit, hands over to the handheld's menu program.
void terminate();
