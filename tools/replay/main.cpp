// quorix-replay: plays a recorded run of a level and prints its result line; watches it in a
// window, races it against a ghost, checks a shared run against its own "# result: " line, packs
// a run with its map, and stamps recordings with the lines that say what they were made for.
#include "tools/replay/pack.h"
#include "tools/replay/replay.h"

#include "common/media.h"
#include "common/stars.h"
#include "platform/binding.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/video.h"
#include "race/level.h"
#include "race/sha256.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

int usage(const std::string& problem) {
    std::fprintf(stderr,
                 "quorix-replay: %s\n"
                 "usage: quorix-replay LEVEL RECORDING [--ghost RECORDING] [--screen WxH] "
                 "[--text-mode] [--shot FRAME FILE.bmp]\n"
                 "       quorix-replay LEVEL RECORDING --watch [--ghost RECORDING] "
                 "[--screen WxH] [--text-mode]\n"
                 "       quorix-replay --verify LEVEL RECORDING [--screen WxH] [--text-mode]\n"
                 "       quorix-replay --verify PACK\n"
                 "       quorix-replay --pack LEVEL RECORDING PACK\n"
                 "       quorix-replay --stamp LEVEL RECORDING...\n",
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

// The hash a level file gets when loaded: of its bytes as read, CR LF as LF. Empty when it
// cannot be read.
bool levelBytes(const std::string& path, std::string& bytes) {
    if (!fileRead(path, bytes)) return false;
    if (!bindTextMode()) bytes = fileTextIn(bytes);
    return true;
}

// A recording made for another level than the one of that hash; empty when it names none or
// this one.
std::string otherMap(const std::string& path, const Recording& recording, const std::string& level,
                     const std::string& hash) {
    if (recording.levelSha256.empty() || recording.levelSha256 == hash) return "";
    return "'" + path + "' was made for another version of this map: its level's sha256 is " +
           replayClip(recording.levelSha256) + ", that of '" + level + "' is " + hash;
}

// A shared run is accepted only when it finishes the map and replays to exactly the result it
// names, so that neither its keys nor its claim can have been edited.
int verdict(const std::string& path, const Recording& recording, const ReplayResult& result) {
    const std::string line = replayFormatLine(result);
    const std::vector<std::string>& claims = recording.results;
    const std::string physics = std::to_string(REPLAY_PHYSICS);
    // Another version of the rules may well play the run otherwise.
    const std::string rules = recording.physics.empty() || recording.physics == physics
                                  ? ""
                                  : "  It was recorded under physics version " +
                                        replayClip(recording.physics) +
                                        "; this quorix-replay plays version " + physics + ".\n";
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
                     "  recorded: %s\n  replayed: %s\n%s",
                     path.c_str(), replayClip(claims[0]).c_str(), line.c_str(), rules.c_str());
        return 1;
    }
    if (result.state != STATE_FINISHED) {
        std::fprintf(stderr, "quorix-replay: the run of '%s' does not finish the map.\n%s",
                     path.c_str(), rules.c_str());
        return 1;
    }
    if (!rules.empty())
        std::fprintf(stderr, "quorix-replay: '%s':\n%s", path.c_str(), rules.c_str());
    return 0;
}

int fail(const std::string& message, int status) {
    std::fprintf(stderr, "quorix-replay: %s\n", message.c_str());
    return status;
}

// --stamp: every recording gets the lines of the level's hash, the format and the rules.
int stamp(const std::string& level, const std::vector<std::string>& recordings) {
    std::string bytes;
    if (!levelBytes(level, bytes)) return fail("can't read '" + level + "'", 2);
    const std::string hash = sha256Hex(bytes);
    for (const std::string& path : recordings) {
        std::string text, error;
        Recording recording;
        if (!replayReadFile(path, recording, error) ||
            !packReadFile(path, REPLAY_MAX_BYTES, text, error))
            return fail(error, 2);
        const std::string stamped = replayStamp(text, hash);
        if (stamped == text) continue;
        // Written as it was read: the line ends are the file's own.
        headlessSetTextMode(0);
        if (!fileWriteAtomic(path, stamped, &error))
            return fail("'" + path + "' couldn't be written: " + error, 1);
        std::printf("stamped %s\n", path.c_str());
    }
    return 0;
}

// --pack: the level and the run in one file; a run made for another map is not packed.
int pack(const std::string& level, const std::string& recordingPath, const std::string& out) {
    std::string bytes, text, error;
    Recording recording;
    if (!levelBytes(level, bytes)) return fail("can't read '" + level + "'", 2);
    if (!replayReadFile(recordingPath, recording, error) ||
        !packReadFile(recordingPath, REPLAY_MAX_BYTES, text, error))
        return fail(error, 2);
    const std::string hash = sha256Hex(bytes);
    if (!recording.levelSha256.empty() && recording.levelSha256 != hash)
        return fail("'" + recordingPath +
                        "' was made for another version of this map: its "
                        "level's sha256 is " +
                        replayClip(recording.levelSha256) + ", that of '" + level + "' is " + hash,
                    1);
    headlessSetTextMode(0);
    if (!fileWriteAtomic(out, packMake(packLevelName(level), bytes, replayStamp(text, hash)),
                         &error))
        return fail("'" + out + "' couldn't be written: " + error, 1);
    return 0;
}

// The pack's level as a file of its own for the loader, in the folder for temporary files.
std::string packLevelFile(const std::string& bytes) {
    const char* folder = std::getenv("TMPDIR");
    if (!folder || !*folder) folder = std::getenv("TEMP");
    if (!folder || !*folder) folder = "/tmp";
    const std::string path =
        std::string(folder) + "/quorix-pack-" + std::to_string(long(getpid())) + ".dat";
    // With CR LF line ends, as the game writes its maps, it reads the same under either rule.
    headlessSetTextMode(0);
    return fileWriteAtomic(path, fileTextOut(bytes)) ? path : "";
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files;
    std::string ghostPath;
    int w = 320, h = 240, textMode = 0;
    bool sized = false, watch = false, verify = false, packing = false, stamping = false;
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
        } else if (arg == "--pack") {
            packing = true;
        } else if (arg == "--stamp") {
            stamping = true;
        } else if (arg == "--ghost") {
            if (i + 1 >= argc) return usage("--ghost needs a recording");
            ghostPath = argv[++i];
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
        } else {
            files.push_back(arg);
        }
    }
    const int modes = int(watch) + int(verify) + int(packing) + int(stamping);
    if (modes > 1) return usage("--watch, --verify, --pack and --stamp go one at a time");
    if (!ghostPath.empty() && (verify || packing || stamping))
        return usage("--ghost is for watching and playing a run");
    if (watch && options.shotFrame >= 0)
        return usage("--watch plays in a window; --shot is for headless runs");
    if ((verify || packing || stamping) && options.shotFrame >= 0)
        return usage("--shot is for playing a run");
    // The text-mode rule applies to the recording as well as the level; both read the same.
    headlessSetTextMode(textMode);
    if (stamping) {
        if (files.size() < 2) return usage("--stamp needs a level and recordings");
        return stamp(files[0], std::vector<std::string>(files.begin() + 1, files.end()));
    }
    if (packing) {
        if (files.size() != 3) return usage("--pack needs a level, a recording and the pack");
        return pack(files[0], files[1], files[2]);
    }
    const bool packAlone = verify && files.size() == 1;
    if (files.size() > 2) return usage("too many arguments");
    if (files.size() < 2 && !packAlone) return usage("a level and a recording are needed");
    if (watch && !sized) w = 1024, h = 768;

    std::string levelPath = files[0], recordingPath = files.back(), error;
    std::string temporaryLevel, installed;
    Recording recording;
    if (packAlone) {
        std::string text;
        Pack packed;
        if (!packReadFile(recordingPath, PACK_MAX_BYTES, text, error)) return fail(error, 2);
        if (!packRead(text, packed, error)) return fail("'" + recordingPath + "': " + error, 2);
        if (!replayParse(packed.recording, recording, error))
            return fail("'" + recordingPath + "': its run: " + error, 2);
        if (recording.levelSha256 != sha256Hex(packed.level))
            return fail("'" + recordingPath + "' is damaged: its map is not the one its run names",
                        2);
        temporaryLevel = packLevelFile(packed.level);
        if (temporaryLevel.empty())
            return fail("no temporary file for the pack's map could be written", 1);
        levelPath = temporaryLevel;
        // The map of that name in this game, when it has one.
        const std::string mine = "game/lvl/" + packed.name;
        std::string bytes;
        if (packed.name.find('/') != std::string::npos && levelBytes(mine, bytes) &&
            sha256Hex(bytes) != recording.levelSha256)
            installed = mine;
        recordingPath += " (its run)";
    } else if (!replayReadFile(recordingPath, recording, error)) {
        return fail(error, 2);
    }
    Recording ghost;
    if (!ghostPath.empty() && !replayReadFile(ghostPath, ghost, error)) return fail(error, 2);
    // Which map each run was made for is known before a window opens.
    std::string bytes;
    const std::string hash = levelBytes(levelPath, bytes) ? sha256Hex(bytes) : "";
    bytes.clear();
    const std::string elsewhere =
        hash.empty() ? "" : otherMap(recordingPath, recording, levelPath, hash);
    if (!elsewhere.empty()) {
        // Watching an old run on an edited map is harmless; checking it proves nothing.
        if (verify) return fail(elsewhere + ".", 1);
        std::fprintf(stderr, "quorix-replay: note: %s.\n", elsewhere.c_str());
    }
    if (!hash.empty() && !otherMap(ghostPath, ghost, levelPath, hash).empty())
        return fail("the ghost '" + ghostPath + "' was made for another map: its level's sha256 is " +
                        replayClip(ghost.levelSha256) + ", that of '" + levelPath + "' is " +
                        hash + ". It does not race on it.",
                    2);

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

    const bool loaded = gameLoadMap(levelPath) != 0;
    if (!temporaryLevel.empty()) std::remove(temporaryLevel.c_str());
    if (!loaded) {
        std::fprintf(stderr, "quorix-replay: '%s' is not run.\n", levelPath.c_str());
        return 1;
    }
    ReplayTrace ghostTrace, runTrace;
    if (!ghostPath.empty()) {
        ghostTrace = replayTraceOf(ghost);
        options.ghost = &ghostTrace;
        options.trace = &runTrace;
    }
    ReplayResult result;
    if (watch) {
        WatchOptions watching;
        watching.ghost = options.ghost;
        result = replayWatch(recording, watching);
        // The coins are compared on the run played through once more, unseen.
        if (!ghostPath.empty()) runTrace = replayTraceOf(recording);
    } else {
        result = replayRun(recording, options);
    }
    std::printf("%s\n", replayFormatLine(result).c_str());
    for (const std::string& line : replayCoinDifferences(runTrace, ghostTrace))
        std::printf("%s\n", line.c_str());
    if (options.shotFrame >= 0 && !options.shotTaken)
        std::fprintf(stderr, "quorix-replay: no shot: frame %ld was not drawn.\n",
                     options.shotFrame);
    if (!verify) return 0;
    const int status = verdict(recordingPath, recording, result);
    if (status == 0 && !installed.empty())
        return fail("the pack's map differs from the installed '" + installed +
                        "': its run is for another version of that map.",
                    1);
    return status;
}
