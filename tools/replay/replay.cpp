// Parsing recordings and playing them back frame by frame on the headless binding.
#include "tools/replay/replay.h"

#include "platform/binding.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "race/level.h"
#include "race/physics.h"
#include "race/render.h"
#include "race/scoring.h"
#include "shell/state.h"

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <unistd.h>

namespace {

const char* const KEY_NAMES[CNTRL_KEYS] = {"up",    "right",  "down",    "left", "y",
                                           "b",     "x",      "a",       "l",    "r",
                                           "start", "select", "voldown", "volup"};

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

std::string lineError(int number, const std::string& what) {
    return "line " + std::to_string(number) + ": " + what;
}

std::string printfText(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string printfText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out(n > 0 ? size_t(n) : 0, '\0');
    if (n > 0) std::vsnprintf(&out[0], out.size() + 1, format, again);
    va_end(again);
    return out;
}

// Consumed frames of the key queue so far, given how many were queued.
long consumed(long queued) {
    return queued - headlessQueuedFrames();
}

} // namespace

bool replayKeysFromText(const std::string& text, unsigned& mask) {
    mask = 0;
    if (text == "-") return true;
    size_t p = 0;
    while (p <= text.size()) {
        size_t plus = text.find('+', p);
        std::string name = text.substr(p, plus == std::string::npos ? std::string::npos : plus - p);
        int found = -1;
        for (int i = 0; i < CNTRL_KEYS; i++)
            if (name == KEY_NAMES[i]) found = i;
        if (found < 0) return false;
        mask |= 1u << found;
        if (plus == std::string::npos) break;
        p = plus + 1;
    }
    return true;
}

std::string replayKeysToText(unsigned mask) {
    std::string out;
    for (int i = 0; i < CNTRL_KEYS; i++) {
        if (!(mask & (1u << i))) continue;
        if (!out.empty()) out += '+';
        out += KEY_NAMES[i];
    }
    return out.empty() ? "-" : out;
}

std::string replayToText(const Recording& recording) {
    std::string out = "fuel " + printfText("%.17g", recording.fuel) + "\n";
    for (const ReplayStep& s : recording.steps)
        out += std::to_string(s.frames) + " " + replayKeysToText(s.keys) + "\n";
    return out;
}

bool replayParse(const std::string& text, Recording& out, std::string& error) {
    out = Recording{};
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    bool haveFuel = false;
    long total = 0;
    while (std::getline(in, raw)) {
        number++;
        std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string first, second, extra;
        words >> first >> second;
        if (words >> extra || second.empty()) {
            error = lineError(number, "expected two words, got '" + line + "'");
            return false;
        }
        if (!haveFuel) {
            char* end = nullptr;
            errno = 0;
            double fuel = std::strtod(second.c_str(), &end);
            if (first != "fuel" || *end != '\0' || end == second.c_str() || errno != 0 ||
                !std::isfinite(fuel)) {
                error = lineError(number, "the first line must be 'fuel F' with a decimal number");
                return false;
            }
            // A tank holds at most 100; above it the thrust would run backwards.
            if (fuel < 0.0 || fuel > 100.0) {
                error = lineError(number, "the fuel must be 0 to 100");
                return false;
            }
            out.fuel = fuel;
            haveFuel = true;
            continue;
        }
        char* end = nullptr;
        errno = 0;
        long frames = std::strtol(first.c_str(), &end, 10);
        if (*end != '\0' || end == first.c_str() || errno != 0 || frames < 0 ||
            frames > REPLAY_MAX_FRAMES) {
            error = lineError(number, "'" + first + "' is not a frame count");
            return false;
        }
        unsigned mask = 0;
        if (!replayKeysFromText(second, mask)) {
            error = lineError(number, "unknown keys '" + second + "'");
            return false;
        }
        total += frames;
        if (total > REPLAY_MAX_FRAMES) {
            error = lineError(number, "the recording is longer than " +
                                          std::to_string(REPLAY_MAX_FRAMES) + " frames");
            return false;
        }
        if (frames > 0) out.steps.push_back({int(frames), mask});
    }
    if (!haveFuel) {
        error = "the recording has no 'fuel F' line";
        return false;
    }
    return true;
}

bool replayReadFile(const std::string& path, Recording& out, std::string& error) {
    std::string text;
    if (!fileRead(path, text)) {
        error = "can't read '" + path + "'";
        return false;
    }
    if (!replayParse(text, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

void replayOpenPlatform(int w, int h) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    headlessSetScreen(w, h);
    std::fflush(stdout);
    int saved = dup(1);
    dup2(2, 1);
    gfxInit(w, h, 16, 0, 60);
    sfxInit();
    cntrlInit();
    std::fflush(stdout);
    if (saved >= 0) {
        dup2(saved, 1);
        close(saved);
    }
}

ReplayResult replayRun(const Recording& recording, ReplayOptions& options) {
    game_levelrunning = 1;
    gameMapSetup();
    player.fuel = recording.fuel;

    headlessClearKeys();
    long length = 0;
    for (const ReplayStep& s : recording.steps) {
        headlessQueueKeys(s.keys, s.frames);
        length += s.frames;
    }
    // Should the recording end inside the pause screen, these two frames leave it the way a
    // player who walks away would be taken out: no keys, then X.
    headlessQueueKeys(0, 1);
    headlessQueueKeys(KEY_X, 1);
    const long queued = length + 2;

    options.shotTaken = false;
    while (game_levelrunning && consumed(queued) < length) {
        cntrlUpdate();
        gameCalculate();
        if (options.draw) {
            gameDraw();
            if (long(game_levelframe) == options.shotFrame && !options.shotPath.empty())
                options.shotTaken = SDL_SaveBMP(gfx_screen, options.shotPath.c_str()) == 0;
            gfxShowScreen();
        } else {
            bindFrameWait();
        }
        game_levelframe += 1;
    }
    const bool ranOut = game_levelrunning != 0 || consumed(queued) > length;
    headlessClearKeys();

    ReplayResult r;
    r.state = ranOut ? 0 : lvl.state;
    r.frames = int(game_levelframe);
    r.time = lvl.time;
    r.coins = player.coins;
    r.coinCount = lvl.coinCount;
    r.whits = player.whits;
    r.fuel = player.fuel;
    r.x = player.x;
    r.y = player.y;
    r.unfinished = ranOut ? 1 : 0;
    r.points = 0;
    r.medals[0] = r.medals[1] = r.medals[2] = r.medals[3] = 0;
    r.completed = 0;
    if (r.state == STATE_FINISHED) {
        const ScoreResult score = scoreRun(scoreInputOf(lvl, player));
        r.points = score.totalResult;
        r.medals[0] = score.timeMedal;
        r.medals[1] = score.coinsMedal;
        r.medals[2] = score.whitsMedal;
        r.medals[3] = score.totalMedal;
        r.completed = scoreCompletes(score, lvl.completeMedal);
    }
    return r;
}

std::string replayFormatLine(const ReplayResult& r) {
    std::string line =
        printfText("state=%i frames=%i time=%i coins=%i/%i whits=%i fuel=%.2f "
                   "x=%.3f y=%.3f",
                   r.state, r.frames, r.time, r.coins, r.coinCount, r.whits, r.fuel, r.x, r.y);
    if (r.unfinished) line += " unfinished=1";
    line += printfText(" points=%i medals=%i,%i,%i,%i completed=%i", r.points, r.medals[0],
                       r.medals[1], r.medals[2], r.medals[3], r.completed);
    return line;
}
