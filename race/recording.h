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
    // What its comment lines say of it, each without its line end; empty where a recording has
    // no such line (one written before they were).
    std::string levelSha256; // "# level-sha256: " of the level file it was made on
    std::string format;      // "# format: "
    std::string physics;     // "# physics: "
    std::string map;         // "# map: ", the map's name and its level file (the first such line)
    std::vector<std::string> results; // every "# result: " line, in file order
};

// Longest recording played back: ten hours of frames.
constexpr long REPLAY_MAX_FRAMES = 10L * 60 * 60 * 60;

// The comment lines that make a recording say what it was made for.
constexpr const char* REPLAY_LEVEL_HASH_COMMENT = "# level-sha256: ";
constexpr const char* REPLAY_FORMAT_COMMENT = "# format: ";
constexpr const char* REPLAY_PHYSICS_COMMENT = "# physics: ";
// The line of a best run that names its map: "# map: NAME (LEVEL FILE)".
constexpr const char* REPLAY_MAP_COMMENT = "# map: ";
// The recording format written: the lines described in the README. A reader refuses a format it
// does not know.
constexpr int REPLAY_FORMAT = 1;
// The version of the race's rules; a recording without a "# physics: " line was made under
// version 1, before the line was written. Bump it with every change that alters how any recording plays
// (any proof line), and re-stamp the proofs (scripts/stamp-proofs.sh): a recording of another
// version is then named as such when it no longer verifies.
constexpr int REPLAY_PHYSICS = 2;

// The longest line read: far above any line a recording writes, so that a damaged file is named
// at once rather than held.
constexpr size_t REPLAY_MAX_LINE = 4096;
// The largest recording read: ten hours of frames with the keys changing on every frame, each
// line as long as any written (all fourteen keys and CR LF: 62 bytes), and 1 MiB of comments.
constexpr long long REPLAY_MAX_BYTES = 62LL * REPLAY_MAX_FRAMES + (1LL << 20);

// Parses a recording: "fuel F", then lines "N KEYS" (KEYS like "left+b" or "-"); lines starting
// with '#' and blank lines are skipped, but for the comment lines above. False with a message
// naming the line on error; quoted text is clipped to a readable length.
bool replayParse(const std::string& text, Recording& out, std::string& error);
// The same from a file, read line by line and refused past REPLAY_MAX_BYTES or a line longer
// than REPLAY_MAX_LINE. The message starts with the path.
bool replayReadFile(const std::string& path, Recording& out, std::string& error);
// Text quoted in a message: at most 60 characters, the rest shown as "...".
std::string replayClip(const std::string& text);

// Key names are those of cntrl_key: up right down left y b x a l r start select voldown volup.
bool replayKeysFromText(const std::string& text, unsigned& mask);
std::string replayKeysToText(unsigned mask);
// The three lines that say what a recording was made for: its level's hash (the sha256 of
// Level; no such line when it is empty), this format and this version of the rules; each ends in
// a line break.
std::string replayHeaderLines(const std::string& levelSha256);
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
