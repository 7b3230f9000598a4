// What differs between the builds: screen size, raw keys, the way out, the clock, file text mode.
// Each executable links exactly one binding_*.cpp; game code asks here and never tests the build.
#pragma once

#include <SDL.h>

// Number of logical keys, in the order of ControlState.
enum { CNTRL_KEYS = 14 };

// Screen size the build opens.
int bindScreenWidth();
int bindScreenHeight();

// 1 when the video driver SDL chose (SDL_VideoDriverName) will do for this build. The desktop
// build wants a real display unless the player named a driver in SDL_VIDEODRIVER.
int bindAcceptsVideoDriver(const char* driver);

// Raw state (0/1) of the fourteen logical keys, in ControlState order, as of SDL's last event pump.
// keys is SDL's keyboard state array.
void bindSampleKeys(const Uint8* keys, int raw[CNTRL_KEYS]);

// A quit request arrived; never returns.
void bindQuit();

// Called after the event queue was drained; the desktop build ends the program on Escape.
void bindAfterEvents(const Uint8* keys);

// The process is ending (exit handler); the handheld build starts its menu program here.
void bindShutdown();

// Milliseconds since start-up, the clock of the race and the frame pacing.
Uint32 bindTicks();

// Waits for the next frame boundary (frame-rate manager or virtual clock).
void bindFrameWait();

// Seed of the game's random numbers (stars, the menu's camera and tips): the time of day, except
// where a test asks for a fixed one.
unsigned bindRandomSeed();

// Waits a fixed time (the splash).
void bindDelay(Uint32 ms);

// 1 when data files are text streams (CR LF read as LF, LF written as CR LF), else 0.
int bindTextMode();
