// quorix-replay LEVEL RECORDING [--screen WxH] [--text-mode] [--shot FRAME FILE.bmp]: plays a
// recorded run of a level and prints its result line. --watch plays it in a window in real time;
// --verify checks it against its own "# result: " line.
#include "tools/replay/replay.h"

#include "common/media.h"
#include "common/stars.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/video.h"
#include "race/level.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int usage(const std::string& problem) {
    std::fprintf(stderr,
                 "quorix-replay: %s\n"
                 "usage: quorix-replay LEVEL RECORDING [--screen WxH] [--text-mode] "
                 "[--shot FRAME FILE.bmp]\n"
                 "       quorix-replay LEVEL RECORDING --watch [--screen WxH] [--text-mode]\n"
                 "       quorix-replay --verify LEVEL RECORDING [--screen WxH] [--text-mode]\n",
                 problem.c_str());
    return 2;
}

bool parseSize(const std::string& text, int& w, int& h) {
    char* end = nullptr;
    long a = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != 'x') return false;
    const char* rest = end + 1;
    long b = std::strtol(rest, &end, 10);
    if (end == rest || *end != '\0') return false;
    if (a < 1 || a > 4096 || b < 1 || b > 4096) return false;
    w = int(a);
    h = int(b);
    return true;
}

// A shared run is accepted only when it finishes the map and replays to exactly the result it
// names, so that neither its keys nor its claim can have been edited.
int verdict(const std::string& path, const std::string& text, const ReplayResult& result) {
    const std::string line = replayFormatLine(result);
    const std::vector<std::string> claims = replayResultComments(text);
    if (claims.empty()) {
        std::fprintf(stderr, "quorix-replay: '%s' has no '%s' line to check.\n", path.c_str(),
                     REPLAY_RESULT_COMMENT);
        return 1;
    }
    if (claims.size() > 1) {
        std::fprintf(stderr, "quorix-replay: '%s' has more than one '%s' line.\n", path.c_str(),
                     REPLAY_RESULT_COMMENT);
        return 1;
    }
    if (claims[0] != line) {
        std::fprintf(stderr,
                     "quorix-replay: '%s' does not replay to its result line.\n"
                     "  recorded: %s\n  replayed: %s\n",
                     path.c_str(), claims[0].c_str(), line.c_str());
        return 1;
    }
    if (result.state != STATE_FINISHED) {
        std::fprintf(stderr, "quorix-replay: the run of '%s' does not finish the map.\n",
                     path.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string levelPath, recordingPath;
    int w = 320, h = 240, textMode = 0;
    bool sized = false, watch = false, verify = false;
    ReplayOptions options;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        if (arg == "--screen") {
            if (i + 1 >= argc || !parseSize(argv[i + 1], w, h))
                return usage("--screen needs a size like 320x240");
            sized = true;
            i++;
        } else if (arg == "--text-mode") {
            textMode = 1;
        } else if (arg == "--watch") {
            watch = true;
        } else if (arg == "--verify") {
            verify = true;
        } else if (arg == "--shot") {
            char* end = nullptr;
            if (i + 2 >= argc) return usage("--shot needs a frame and a file");
            options.shotFrame = std::strtol(argv[i + 1], &end, 10);
            if (*end != '\0' || end == argv[i + 1] || options.shotFrame < 0)
                return usage("--shot needs a frame number");
            options.shotPath = argv[i + 2];
            i += 2;
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            return usage("unknown option " + arg);
        } else if (levelPath.empty()) {
            levelPath = arg;
        } else if (recordingPath.empty()) {
            recordingPath = arg;
        } else {
            return usage("too many arguments");
        }
    }
    if (recordingPath.empty()) return usage("a level and a recording are needed");
    if (watch && (verify || options.shotFrame >= 0))
        return usage("--watch plays in a window; --verify and --shot are for headless runs");
    if (watch && !sized) w = 1024, h = 768;

    // The text-mode rule applies to the recording as well as the level; both read the same.
    headlessSetTextMode(textMode);
    std::string text;
    Recording recording;
    std::string error;
    if (!fileRead(recordingPath, text)) error = "can't read '" + recordingPath + "'";
    if (error.empty() && !replayParse(text, recording, error)) error = recordingPath + ": " + error;
    if (!error.empty()) {
        std::fprintf(stderr, "quorix-replay: %s\n", error.c_str());
        return 2;
    }

    if (watch) {
        replayOpenWindow(w, h);
        if (!gfx_screen) {
            std::fprintf(stderr, "quorix-replay: no window could be opened.\n");
            SDL_Quit();
            return 1;
        }
    } else {
        replayOpenPlatform(w, h);
    }
    // A fixed seed keeps the star field, and so every shot, the same from run to run.
    std::srand(1);
    gameMakeStars(w, h);
    gameLoadMedia();

    if (!gameLoadMap(levelPath)) {
        std::fprintf(stderr, "quorix-replay: '%s' is not run.\n", levelPath.c_str());
        return 1;
    }
    const ReplayResult result = watch ? replayWatch(recording) : replayRun(recording, options);
    std::printf("%s\n", replayFormatLine(result).c_str());
    if (options.shotFrame >= 0 && !options.shotTaken)
        std::fprintf(stderr, "quorix-replay: no shot: frame %ld was not drawn.\n",
                     options.shotFrame);
    return verify ? verdict(recordingPath, text, result) : 0;
}
