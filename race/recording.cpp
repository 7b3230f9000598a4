// The text form of recordings and of the result line they replay to.
#include "race/recording.h"

#include "platform/binding.h"
#include "platform/files.h"
#include "race/level.h"
#include "race/scoring.h"

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <sstream>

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

std::vector<std::string> replayResultComments(const std::string& text) {
    std::vector<std::string> out;
    const std::string mark = REPLAY_RESULT_COMMENT;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.compare(0, mark.size(), mark) == 0) out.push_back(line.substr(mark.size()));
    }
    return out;
}

ReplayResult replayResultOf(const Level& level, const Player& ship, int frames, int time,
                            bool unfinished) {
    ReplayResult r;
    r.state = unfinished ? 0 : level.state;
    r.frames = frames;
    r.time = time;
    r.coins = ship.coins;
    r.coinCount = level.coinCount;
    r.whits = ship.whits;
    r.fuel = ship.fuel;
    r.x = ship.x;
    r.y = ship.y;
    r.unfinished = unfinished ? 1 : 0;
    r.points = 0;
    r.medals[0] = r.medals[1] = r.medals[2] = r.medals[3] = 0;
    r.completed = 0;
    if (r.state == STATE_FINISHED) {
        ScoreInput in = scoreInputOf(level, ship);
        in.time = time;
        const ScoreResult score = scoreRun(in);
        r.points = score.totalResult;
        r.medals[0] = score.timeMedal;
        r.medals[1] = score.coinsMedal;
        r.medals[2] = score.whitsMedal;
        r.medals[3] = score.totalMedal;
        r.completed = scoreCompletes(score, level.completeMedal);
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
