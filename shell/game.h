// Start-up, the top-level run loop and shutdown.
#pragma once

// Brings up video, sound and input, shows the splash and runs the game. Returns the exit status.
int gameProgramMain();
// The top-level run loop; returns after the goodbye screen.
void game();
// Process exit handler: closes the streams, SDL_Quit, hands over to the handheld's menu program.
void terminate();
