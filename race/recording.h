// Recordings of a run: the fuel, then the held keys frame by frame, as text; and the one-line
// result that replaying a recording gives. The game writes them for its records, the tools read
// them.
#pragma once

#include <string>
#include <vector>

struct Level;
struct Player;

// A stretch of frames during which exactly the keys of the mask (bit i is key i of cntrl_key)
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

// The comment line that carries the result a recording should replay to.
constexpr const char* REPLAY_RESULT_COMMENT = "# result: ";
// The results named by such lines, in file order, each without its line end.
std::vector<std::string> replayResultComments(const std::string& text);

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

// The result of a run that ended (or was cut off, unfinished) with level and ship as they are,
// after frames frames and with the race time given.
ReplayResult replayResultOf(const Level& level, const Player& ship, int frames, int time,
                            bool unfinished);

// The result line, without a line break.
std::string replayFormatLine(const ReplayResult& result);
