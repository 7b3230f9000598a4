// Recordings of a run (the fuel, then the held keys frame by frame) and playing them back
// through the race frame on the headless binding, where a run is a pure function of its inputs.
#pragma once

#include <string>
#include <vector>

// A stretch of frames during which exactly the keys of the mask (KEY_* of platform/headless.h)
// are held.
struct ReplayStep {
    int frames;
    unsigned keys;
};

struct Recording {
    double fuel;
    std::vector<ReplayStep> steps;
};

// Longest recording played back: ten hours of frames.
constexpr long REPLAY_MAX_FRAMES = 10L * 60 * 60 * 60;

// Parses a recording: "fuel F", then lines "N KEYS" (KEYS like "left+b" or "-"); lines starting
// with '#' and blank lines are skipped. False with a message naming the line on error.
bool replayParse(const std::string& text, Recording& out, std::string& error);
bool replayReadFile(const std::string& path, Recording& out, std::string& error);

// Key names are those of cntrl_key: up right down left y b x a l r start select voldown volup.
bool replayKeysFromText(const std::string& text, unsigned& mask);
std::string replayKeysToText(unsigned mask);
// The recording as text that replayParse reads back.
std::string replayToText(const Recording& recording);

struct ReplayResult {
    int state;  // end state; 0 also when the recording ran out first
    int frames; // frames of the run (game_levelframe at its end)
    int time;   // race time in ms
    int coins, coinCount;
    int whits;
    double fuel;
    double x, y;    // the ship's final position
    int unfinished; // 1 when the recording ran out before the run ended
    // Scored as the finish screen scores a map with no earlier result: only a finished run
    // (state 4) earns points and medals.
    int points;
    int medals[4]; // time, coins, wall hits, total
    int completed; // all four reach the map's required medal
};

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

// The result line, without a line break.
std::string replayFormatLine(const ReplayResult& result);
