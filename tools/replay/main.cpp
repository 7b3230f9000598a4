// quorix-replay: plays a recorded run of a level (or a pack's run on its own map) and prints its
// result line; watches it in a window, races it against a ghost, checks a shared run against its
// own "# result: " line, packs a run with its map, and stamps recordings with the lines that say
// what they were made for.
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
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

int usage(const std::string& problem) {
    std::fprintf(stderr,
                 "quorix-replay: %s\n"
                 "usage: quorix-replay LEVEL RECORDING [--ghost RUN] [--screen WxH] "
                 "[--text-mode] [--shot FRAME FILE.bmp]\n"
                 "       quorix-replay LEVEL RECORDING --watch [--ghost RUN] "
                 "[--screen WxH] [--text-mode]\n"
                 "       quorix-replay PACK [--watch] [--ghost RUN] [--screen WxH] ...\n"
                 "       quorix-replay --verify LEVEL RECORDING [--screen WxH] [--text-mode]\n"
                 "       quorix-replay --verify PACK\n"
                 "       quorix-replay --pack LEVEL RECORDING PACK\n"
                 "       quorix-replay --unpack PACK\n"
                 "       quorix-replay --stamp LEVEL RECORDING...\n"
                 "A RUN is a recording or a pack; a RECORDING may be a pack's run.\n",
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

// The largest level file read: far above what the loader takes, so that a wrong file is refused
// before it is read.
constexpr long long LEVEL_MAX_BYTES = 8LL << 20;

// The size of the file, -1 when it cannot be told.
long long fileSize(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return -1;
    long long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    std::fclose(f);
    return size;
}

// The hash a level file gets when loaded: of its bytes as read, CR LF as LF. Empty when it
// cannot be read.
bool levelBytes(const std::string& path, std::string& bytes) {
    if (fileSize(path) > LEVEL_MAX_BYTES || !fileRead(path, bytes)) return false;
    if (!bindTextMode()) bytes = fileTextIn(bytes);
    return true;
}

// A run to play: a recording, or the run of a pack with the map it carries.
struct Run {
    std::string path;  // as given
    std::string label; // as messages name it
    Recording recording;
    bool packed = false;
    Pack pack;
};

bool startsAsPack(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    const size_t n = std::strlen(PACK_FIRST_LINE);
    char head[64] = {};
    const bool pack = std::fread(head, 1, n, f) == n && std::memcmp(head, PACK_FIRST_LINE, n) == 0;
    std::fclose(f);
    return pack;
}

// Reads a recording, or a pack (always when mustBePack); false with the message.
bool readRun(const std::string& path, bool mustBePack, Run& run, std::string& error) {
    run = Run{};
    run.path = run.label = path;
    if (!mustBePack && !startsAsPack(path)) return replayReadFile(path, run.recording, error);
    std::string text;
    if (!packReadFile(path, PACK_MAX_BYTES, text, error)) return false;
    if (!packRead(text, run.pack, error)) {
        error = "'" + path + "': " + error;
        return false;
    }
    text.clear();
    if (!replayParse(run.pack.recording, run.recording, error)) {
        error = "'" + path + "': its run: " + error;
        return false;
    }
    if (run.recording.levelSha256 != sha256Hex(run.pack.level)) {
        error = "'" + path + "' is damaged: its map is not the one its run names";
        return false;
    }
    run.packed = true;
    run.label = path + " (its run)";
    return true;
}

// The map a run names: that of its pack, or the level file of its "# map: NAME (FILE)" line, as
// a pack names it ("sq/moon.dat"); empty when it names none.
std::string mapNameOf(const Run& run) {
    if (run.packed) return run.pack.name;
    const std::string& m = run.recording.map;
    const size_t open = m.rfind(" (");
    if (open == std::string::npos || m.empty() || m.back() != ')') return "";
    return packLevelName(m.substr(open + 2, m.size() - open - 3));
}

// Why a run made for another level than the one of that hash does not belong to it; empty when
// it names none or this one. "Another version of this map" only when the run names this map.
std::string otherMap(const std::string& who, const Run& run, const std::string& levelName,
                     const std::string& level, const std::string& hash) {
    const Recording& r = run.recording;
    if (r.levelSha256.empty() || r.levelSha256 == hash) return "";
    const std::string named = mapNameOf(run);
    const std::string what = named.empty()        ? "another map, or another version of this one"
                             : named == levelName ? "another version of this map"
                                                  : "another map ('" + replayClip(named) + "')";
    return who + " was made for " + what + ": its level's sha256 is " +
           replayClip(r.levelSha256) + ", that of '" + level + "' is " + hash;
}

// A proof run keeps its result line in a file of its own beside it: "mm/3.rec", "mm/3.line".
bool resultLineBeside(const Run& run, std::string& line, std::string& where) {
    const std::string& p = run.path;
    if (run.packed || p.size() < 4 || p.compare(p.size() - 4, 4, ".rec") != 0) return false;
    where = p.substr(0, p.size() - 4) + ".line";
    std::string text;
    if (fileSize(where) > 4096 || !fileRead(where, text)) return false;
    line = text.substr(0, text.find('\n'));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return !line.empty();
}

// A shared run is accepted only when it finishes the map and replays to exactly the result it
// names, so that neither its keys nor its claim can have been edited. A run that names no result
// has nothing to be edited but its keys: it is accepted when it finishes, the line it replays to
// being its result.
int verdict(const Run& run, const ReplayResult& result) {
    const std::string path = run.label;
    const Recording& recording = run.recording;
    const std::string line = replayFormatLine(result);
    std::vector<std::string> claims = recording.results;
    std::string claimed = "its result line", beside, where;
    if (claims.empty() && resultLineBeside(run, beside, where)) {
        claims.push_back(beside);
        claimed = "the result line of '" + where + "'";
    }
    const std::string physics = std::to_string(REPLAY_PHYSICS);
    // Another version of the rules may well play the run otherwise. One without the line was
    // made before versions were written down, under the first.
    const std::string version = recording.physics.empty() ? "1" : recording.physics;
    const std::string rules =
        version == physics
            ? ""
            : "  It was recorded under physics version " + replayClip(version) +
                  (recording.physics.empty() ? std::string(" (it has no '") +
                                                   REPLAY_PHYSICS_COMMENT + "' line)"
                                             : "") +
                  "; this quorix-replay plays version " + physics + ".\n";
    if (claims.size() > 1) {
        std::fprintf(stderr, "quorix-replay: '%s' has more than one '%s' line.\n", path.c_str(),
                     REPLAY_RESULT_COMMENT);
        return 1;
    }
    if (!claims.empty() && claims[0] != line) {
        std::fprintf(stderr,
                     "quorix-replay: '%s' does not replay to %s.\n"
                     "  recorded: %s\n  replayed: %s\n%s",
                     path.c_str(), claimed.c_str(), replayClip(claims[0]).c_str(), line.c_str(),
                     rules.c_str());
        return 1;
    }
    if (result.state != STATE_FINISHED) {
        std::fprintf(stderr, "quorix-replay: the run of '%s' does not finish the map.\n%s",
                     path.c_str(), rules.c_str());
        return 1;
    }
    if (claims.empty())
        std::fprintf(stderr,
                     "quorix-replay: '%s' has no '%s' line: it finishes the map, with the result "
                     "line printed.\n",
                     path.c_str(), REPLAY_RESULT_COMMENT);
    if (!rules.empty() && !recording.physics.empty())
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
    Run run;
    run.path = recordingPath;
    run.recording = recording;
    const std::string elsewhere =
        otherMap("'" + recordingPath + "'", run, packLevelName(level), level, hash);
    if (!elsewhere.empty()) return fail(elsewhere, 1);
    headlessSetTextMode(0);
    if (!fileWriteAtomic(out, packMake(packLevelName(level), bytes, replayStamp(text, hash)),
                         &error))
        return fail("'" + out + "' couldn't be written: " + error, 1);
    return 0;
}

// --unpack: the pack's map into this game's maps, to be played; a map of that name is never
// replaced.
int unpack(const std::string& path) {
    Run run;
    std::string error;
    if (!readRun(path, true, run, error)) return fail(error, 2);
    const std::string& name = run.pack.name;
    const std::string target =
        "game/lvl/" + (name.find('/') == std::string::npos ? "sq/" + name : name);
    std::string bytes;
    if (levelBytes(target, bytes)) {
        if (sha256Hex(bytes) == run.recording.levelSha256) {
            std::printf("'%s' is this map already\n", target.c_str());
            return 0;
        }
        return fail("'" + target + "' is another version of the pack's map; it is kept as it is", 1);
    }
    if (std::FILE* there = std::fopen(target.c_str(), "rb")) {
        std::fclose(there);
        return fail("'" + target + "' is there and is no map; it is kept", 1);
    }
    const size_t slash = target.rfind('/');
    headlessSetTextMode(0);
    if (!fileMakeFolders(target.substr(0, slash)) ||
        !fileWriteAtomic(target, fileTextOut(run.pack.level), &error))
        return fail("'" + target + "' couldn't be written: " + (error.empty() ? std::strerror(errno) : error), 1);
    std::printf("unpacked %s\n", target.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files;
    std::string ghostPath;
    int w = 320, h = 240, textMode = 0;
    bool sized = false, watch = false, verify = false, packing = false, stamping = false,
         unpacking = false;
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
        } else if (arg == "--unpack") {
            unpacking = true;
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
    const int modes = int(watch) + int(verify) + int(packing) + int(stamping) + int(unpacking);
    if (modes > 1) return usage("--watch, --verify, --pack, --unpack and --stamp go one at a time");
    if (!ghostPath.empty() && (verify || packing || stamping || unpacking))
        return usage("--ghost is for watching and playing a run");
    if (watch && options.shotFrame >= 0)
        return usage("--watch plays in a window; --shot is for headless runs");
    if ((verify || packing || stamping || unpacking) && options.shotFrame >= 0)
        return usage("--shot is for playing a run");
    // The text-mode rule applies to the recording as well as the level; both read the same.
    headlessSetTextMode(textMode);
    if (stamping) {
        if (files.size() < 2) return usage("--stamp needs a level and recordings");
        return stamp(files[0], std::vector<std::string>(files.begin() + 1, files.end()));
    }
    if (unpacking) {
        if (files.size() != 1) return usage("--unpack needs a pack");
        return unpack(files[0]);
    }
    if (packing) {
        if (files.size() != 3) return usage("--pack needs a level, a recording and the pack");
        return pack(files[0], files[1], files[2]);
    }
    if (files.size() > 2) return usage("too many arguments");
    if (files.empty()) return usage("a level and a recording, or a pack, are needed");
    if (watch && !sized) w = 1024, h = 768;

    // One file is a pack, which carries its map; two are a level and a recording (or a pack's run).
    const bool packAlone = files.size() == 1;
    std::string levelPath = files[0], error;
    Run run, ghost;
    if (packAlone && !verify && !startsAsPack(files[0]))
        return usage("a level and a recording, or a pack, are needed");
    if (!readRun(files.back(), packAlone, run, error)) return fail(error, 2);
    if (!ghostPath.empty() && !readRun(ghostPath, false, ghost, error)) return fail(error, 2);
    // The pack's map goes to the loader as a file of its own, in a folder of this user's alone.
    FileTempFolder temporary("quorix-pack");
    std::string levelName = packLevelName(levelPath), installed;
    if (packAlone) {
        // With CR LF line ends, as the game writes its maps, it reads the same under either rule.
        levelPath = temporary.write("map.dat", fileTextOut(run.pack.level));
        if (levelPath.empty())
            return fail(std::string("no temporary file for the pack's map could be written: ") +
                            std::strerror(errno),
                        1);
        levelName = run.pack.name;
        // The map of that name in this game, when it has one.
        const std::string mine = "game/lvl/" + run.pack.name;
        std::string bytes;
        if (run.pack.name.find('/') != std::string::npos && levelBytes(mine, bytes) &&
            sha256Hex(bytes) != run.recording.levelSha256)
            installed = mine;
    }
    // Which map each run was made for is known before a window opens.
    std::string bytes;
    const std::string hash = levelBytes(levelPath, bytes) ? sha256Hex(bytes) : "";
    bytes.clear();
    const std::string shown = packAlone ? run.path + "'s map" : levelPath;
    const std::string elsewhere =
        hash.empty() ? "" : otherMap("'" + run.label + "'", run, levelName, shown, hash);
    if (!elsewhere.empty()) {
        // Watching an old run on an edited map is harmless; checking it proves nothing.
        if (verify) return fail(elsewhere + ".", 1);
        std::fprintf(stderr, "quorix-replay: note: %s.\n", elsewhere.c_str());
    }
    const std::string ghostElsewhere =
        hash.empty() || ghostPath.empty()
            ? ""
            : otherMap("the ghost '" + ghost.label + "'", ghost, levelName, shown, hash);
    if (!ghostElsewhere.empty()) return fail(ghostElsewhere + ". It does not race on it.", 2);
    const Recording& recording = run.recording;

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
        std::fprintf(stderr, "quorix-replay: '%s' is not run.\n", shown.c_str());
        return 1;
    }
    ReplayTrace ghostTrace, runTrace;
    if (!ghostPath.empty()) {
        ghostTrace = replayTraceOf(ghost.recording);
        options.ghost = &ghostTrace;
        options.trace = &runTrace;
    }
    ReplayResult result;
    char driverName[32] = "";
    if (watch) {
        WatchOptions watching;
        watching.ghost = options.ghost;
        // Nobody sees the dummy driver's window, nor presses a key in it.
        const char* driver = SDL_VideoDriverName(driverName, sizeof driverName);
        watching.holdAtEnd = !driver || std::strcmp(driver, "dummy") != 0;
        result = replayWatch(recording, watching);
        // The coins are compared on the run played through once more, unseen.
        if (!ghostPath.empty()) runTrace = replayTraceOf(recording);
    } else {
        result = replayRun(recording, options);
        if (!ghostPath.empty()) {
            runTrace.finished = result.state == STATE_FINISHED;
            runTrace.time = result.time;
        }
    }
    std::printf("%s\n", replayFormatLine(result).c_str());
    for (const std::string& line : replayCoinDifferences(runTrace, ghostTrace))
        std::printf("%s\n", line.c_str());
    if (!ghostPath.empty()) std::printf("%s\n", replayFinishComparison(runTrace, ghostTrace).c_str());
    if (options.shotFrame >= 0 && !options.shotTaken)
        std::fprintf(stderr, "quorix-replay: no shot: frame %ld was not drawn.\n",
                     options.shotFrame);
    if (!verify) return 0;
    const int status = verdict(run, result);
    if (status == 0 && !installed.empty())
        return fail("the pack's map differs from the installed '" + installed +
                        "': its run is for another version of that map.",
                    1);
    return status;
}
