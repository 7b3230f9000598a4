// Playing recordings back through the race frame on the headless binding, where a run is a pure
// function of its inputs.
#pragma once

#include "race/recording.h"

#include <string>

struct ReplayOptions {
    bool draw = true;       // false: physics only (no drawing, no flip; the clock still runs)
    long shotFrame = -1;    // save the screen of this frame ...
    std::string shotPath;   // ... to this BMP
    bool shotTaken = false; // set by replayRun
};

// Brings up SDL with the headless screen of that size, sound and input; the start-up progress
// lines go to standard error so that standard output holds only results.
void replayOpenPlatform(int w, int h);

// Plays the recording on the loaded level (which must have its grid): sets the level running,
// runs gameMapSetup, fills the tank, then frame by frame feeds the keys and runs cntrlUpdate,
// gameCalculate, gameDraw and gfxShowScreen until the run ends or the recording does.
ReplayResult replayRun(const Recording& recording, ReplayOptions& options);

// Opens a window of that size (not the dummy driver) with sound and input, for watching.
void replayOpenWindow(int w, int h);

// Plays the recording on the loaded level in real time in the window, drawn and heard as the
// race is: the watcher's Start opens the pause screen (B goes on, X leaves), X or Escape leaves
// at once. A run watched to its end gives the line replayRun gives; one left early is unfinished.
ReplayResult replayWatch(const Recording& recording);
