// Searching a loaded level for a winning run: distance fields over the block grid, a beam search
// of held keys through the real race frame, and the recording of the best run it finds.
#pragma once

#include "tools/replay/replay.h"

#include <string>
#include <vector>

// A player model: keys are chosen only every decisionFrames, and each choice takes effect
// delayFrames after it is made, give or take up to jitterFrames (a fixed pseudo-random sequence
// per model). The plan must hold under several such timings at once, so it keeps off lines that
// only frame-exact play makes.
struct HumanModel {
    int decisionFrames = 0; // 0: the solver itself, exact to the frame
    int delayFrames = 0;
    int jitterFrames = 0;
    int timings = 3; // timings the plan is tried under; the first is the one recorded
    unsigned seed = 1;
    bool exactFirst = false; // the recorded timing is delayFrames late without jitter
    bool slowMotion = true;  // L is among the keys the model presses
    int countdownTurn = 1;   // the shortest turn in the countdown; 0 also allows none
};

// The two players the thresholds are set for.
HumanModel solveNovice();
HumanModel solveSkilled();
// A player in the first hour: at the fuel menu's default fuel, keys held at least 0.4 s, only
// rotating and thrusting, and a plan that holds whenever a key change comes up to 6 frames
// early or late.
HumanModel solveNewcomer();
// The fuel the fuel menu offers before it is touched.
constexpr double SOLVE_DEFAULT_FUEL = 50.0;

// A plan played again and again with every key change moved by up to shift frames either way,
// uniformly at random (a sequence fixed by the seed); its last keys stay held until the run ends.
struct TrialResult {
    int trials = 0;
    int finished = 0;  // runs that reached the finish
    int completed = 0; // runs that completed the map: every medal it asks for
};
// The recording with its key changes moved as trial number trial of the seed moves them.
Recording solveShifted(const Recording& plan, int shift, unsigned seed, int trial);
// False when the level cannot be loaded.
// With verbose, each trial's result line goes to standard error; runs, when given, gets every
// trial's result.
bool solveTrials(const std::string& levelPath, const Recording& plan, int trials, int shift,
                 unsigned seed, TrialResult& out, bool verbose = false,
                 std::vector<ReplayResult>* runs = nullptr);

struct SolveOptions {
    int coins = -1;      // coins the run must collect: -1 every coin of the map
    int whitsLimit = -1; // most wall hits allowed; -1 tries a clean run first, then loosens
    int beam = 600;      // states kept per step
    int step = 4;        // frames one choice of keys is held
    double fuel = -1;    // tank at the start; -1 lets the search choose a fuel-menu value
    long maxFrames = 60L * 60 * 4; // a run longer than four minutes is not looked for
    bool verbose = false;          // progress on standard error
    HumanModel human;              // decisionFrames 0: frame-exact search
};

struct SolveResult {
    bool found = false;
    Recording recording;
    int frames = 0; // frames of the run as the search saw it
    int whits = 0;
    int coins = 0;
    int thrustFrames = 0; // frames with B held after the countdown
    int brakeFrames = 0;  // frames with L held after the countdown
};

// Fuel values the fuel menu can produce: 50 changed by 0.4 per frame, in the menu's own
// arithmetic, clamped to 1 ... 100. Returns the reachable value closest to wanted.
double solveMenuFuel(double wanted);

// Searches the level that is loaded in lvl (its grid must be fresh: no coin taken yet).
// Leaves the level loaded, with its coins put back.
bool solveLevel(const SolveOptions& options, SolveResult& result);

// Plays the recording on the level file as quorix-replay does (fresh clock, fresh grid) and
// returns its result; false when the level cannot be loaded.
bool solveReplay(const std::string& levelPath, const Recording& recording, ReplayResult& out);
