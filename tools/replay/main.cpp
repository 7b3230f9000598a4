// quorix-replay LEVEL RECORDING [--screen WxH] [--text-mode] [--shot FRAME FILE.bmp]:
// plays a recorded run of a level and prints its result line.
#include "tools/replay/replay.h"

#include "platform/headless.h"
#include "race/level.h"
#include "shell/media.h"
#include "shell/stars.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int usage(const std::string& problem) {
    std::fprintf(stderr,
                 "quorix-replay: %s\n"
                 "usage: quorix-replay LEVEL RECORDING [--screen WxH] [--text-mode] "
                 "[--shot FRAME FILE.bmp]\n",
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

} // namespace

int main(int argc, char** argv) {
    std::string levelPath, recordingPath;
    int w = 320, h = 240, textMode = 0;
    ReplayOptions options;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        if (arg == "--screen") {
            if (i + 1 >= argc || !parseSize(argv[i + 1], w, h))
                return usage("--screen needs a size like 320x240");
            i++;
        } else if (arg == "--text-mode") {
            textMode = 1;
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

    // The text-mode rule applies to the recording as well as the level; both read the same.
    headlessSetTextMode(textMode);
    Recording recording;
    std::string error;
    if (!replayReadFile(recordingPath, recording, error)) {
        std::fprintf(stderr, "quorix-replay: %s\n", error.c_str());
        return 2;
    }

    replayOpenPlatform(w, h);
    // A fixed seed keeps the star field, and so every shot, the same from run to run.
    std::srand(1);
    gameMakeStars(w, h);
    gameLoadMedia();

    if (!gameLoadMap(levelPath)) {
        std::fprintf(stderr, "quorix-replay: '%s' is not run.\n", levelPath.c_str());
        return 1;
    }
    ReplayResult result = replayRun(recording, options);
    std::printf("%s\n", replayFormatLine(result).c_str());
    if (options.shotFrame >= 0 && !options.shotTaken)
        std::fprintf(stderr, "quorix-replay: no shot: frame %ld was not drawn.\n",
                     options.shotFrame);
    return 0;
}
