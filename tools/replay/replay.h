// Playing recordings back through the race frame on the headless binding, where a run is a pure
// function of its inputs.
#pragma once

#include "race/recording.h"

#include <functional>
#include <string>
#include <vector>

// Where a run's ship was in every frame (index game_levelframe) and the coins it took.
struct ReplayShipAt {
    double x, y, angle;
};
struct ReplayCoin {
    int i, j; // its block
    int frame;
    int time; // race time in ms when it was taken
};
struct ReplayTrace {
    std::vector<ReplayShipAt> ships;
    std::vector<ReplayCoin> coins;
    bool finished = false; // the run reached the finish ...
    int time = 0;          // ... at this race time in ms (replayTraceOf sets both)
};

struct ReplayOptions {
    bool draw = true;       // false: physics only (no drawing, no flip; the clock still runs)
    long shotFrame = -1;    // save the screen of this frame ...
    std::string shotPath;   // ... to this BMP
    bool shotTaken = false; // set by replayRun
    // Drawn as a pale, translucent second ship labelled "ghost" over every frame, where it was in
    // the same frame (at its last place once its run has ended); the camera follows the run
    // played.
    const ReplayTrace* ghost = nullptr;
    ReplayTrace* trace = nullptr; // filled with the run played
};

// Brings up SDL with the headless screen of that size, sound and input; the start-up progress
// lines go to standard error so that standard output holds only results.
void replayOpenPlatform(int w, int h);

// Plays the recording on the loaded level (which must have its grid): sets the level running,
// runs gameMapSetup, fills the tank, then frame by frame feeds the keys and runs cntrlUpdate,
// gameCalculate, gameDraw and gfxShowScreen until the run ends or the recording does. The
// virtual clock starts from 0 with every run; the level's coins are back in place afterwards.
ReplayResult replayRun(const Recording& recording, ReplayOptions& options);

// The trace of a run of the recording on the loaded level, played without drawing.
ReplayTrace replayTraceOf(const Recording& recording);

// A line for every coin that both runs took, in the order the run took them: its block, both
// race times and their difference, as "coin at 12,5: 3.217 s, ghost 3.100 s, +0.117 s".
std::vector<std::string> replayCoinDifferences(const ReplayTrace& run, const ReplayTrace& ghost);

// The finish of both runs: both race times, their difference and who finished first, as
// "finish: 4.433 s, ghost 4.600 s, -0.167 s: the run finished first"; a run that did not reach
// the finish is "not finished".
std::string replayFinishComparison(const ReplayTrace& run, const ReplayTrace& ghost);

// Opens a window of that size (not the dummy driver) with sound and input, for watching.
void replayOpenWindow(int w, int h);

// The watcher's own keys in a window: logical keys (a mask of the headless binding's KEY_ bits)
// of the keyboard as the desktop binds it, and Escape.
struct WatchKeys {
    unsigned mask = 0; // held now
    unsigned taps = 0; // pressed since the last look, held now or not
    bool escape = false;
    bool any = false; // some key, bound to a logical one or not, was pressed since the last look
};

struct WatchOptions {
    const ReplayTrace* ghost = nullptr;
    // A run watched to its end stays on its last frame, with its finish (and beside it the
    // ghost's) written over it, until the watcher presses a key or closes the window.
    bool holdAtEnd = true;
    // The watcher's keys at every tick (a 60th of a second); by default the keyboard's.
    std::function<WatchKeys()> keys;
    // Given the window's title whenever it changes; by default it is set on the window.
    std::function<void(const std::string&)> title;
};

// The speeds of watching: a quarter to eight times the race's own, as the title shows them.
constexpr int WATCH_SPEEDS = 6;
constexpr int WATCH_NORMAL_SPEED = 2;
extern const char* const WATCH_SPEED_NAMES[WATCH_SPEEDS];

// Plays the recording on the loaded level in the window, drawn and heard as the race is, under
// the watcher's keys: Start pauses and goes on, R steps one frame (pausing first), L and Y make
// it slower and faster, Select starts the run again, X or Escape leaves. The title names the
// speed, the race time and the frame; on the last frame it says how the run ended and that a key
// leaves. A run watched to its end gives the line replayRun gives,
// however it was paused, stepped, sped up or started again; one left early is unfinished.
ReplayResult replayWatch(const Recording& recording, const WatchOptions& options);

// The recording's text with its level hash, format and rules lines made those of this program
// for a level of that hash: old such lines go, new ones stand before the result line (or the
// first line that is no comment). Line ends (LF or CR LF) stay as the text has them.
std::string replayStamp(const std::string& text, const std::string& levelSha256);
