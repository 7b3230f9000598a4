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
#include <cstring>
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

std::string replayHeaderLines(const std::string& levelSha256) {
    // A run on a level that no file gave names none.
    const std::string level =
        levelSha256.empty() ? "" : REPLAY_LEVEL_HASH_COMMENT + levelSha256 + "\n";
    return level + REPLAY_FORMAT_COMMENT +
           std::to_string(REPLAY_FORMAT) + "\n" + REPLAY_PHYSICS_COMMENT +
           std::to_string(REPLAY_PHYSICS) + "\n";
}

std::string replayToText(const Recording& recording) {
    std::string out = "fuel " + printfText("%.17g", recording.fuel) + "\n";
    for (const ReplayStep& s : recording.steps)
        out += std::to_string(s.frames) + " " + replayKeysToText(s.keys) + "\n";
    return out;
}

std::string replayClip(const std::string& text) {
    constexpr size_t SHOWN = 60;
    return text.size() <= SHOWN ? text : text.substr(0, SHOWN) + "...";
}

namespace {

// Reads a recording one line at a time; the lines are handed in without their line end.
struct Parser {
    Recording& out;
    std::string& error;
    int number = 0;
    bool haveFuel = false;
    long total = 0;

    Parser(Recording& recording, std::string& message) : out(recording), error(message) {
        out = Recording{};
        error.clear();
    }

    // A header comment: kept once, its value clipped (a damaged one is shown, not held).
    bool header(const std::string& line, const char* mark, std::string& value) {
        const size_t n = std::strlen(mark);
        if (line.compare(0, n, mark) != 0) return true;
        if (!value.empty()) {
            error = lineError(number, std::string("a second '") + mark + "' line");
            return false;
        }
        value = trim(line.substr(n));
        if (value.empty()) value = "?";
        return true;
    }

    bool comment(std::string line) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string result = REPLAY_RESULT_COMMENT;
        if (line.compare(0, result.size(), result) == 0) {
            out.results.push_back(line.substr(result.size()));
            return true;
        }
        // Only "# format: N" with a number says the format; "# format: my notes" is a comment.
        const size_t formatMark = std::strlen(REPLAY_FORMAT_COMMENT);
        const std::string format =
            line.compare(0, formatMark, REPLAY_FORMAT_COMMENT) == 0 ? trim(line.substr(formatMark))
                                                                     : "";
        const bool formatLine =
            !format.empty() && format.find_first_not_of("0123456789") == std::string::npos;
        if (line.compare(0, std::strlen(REPLAY_MAP_COMMENT), REPLAY_MAP_COMMENT) == 0 &&
            out.map.empty())
            out.map = trim(line.substr(std::strlen(REPLAY_MAP_COMMENT)));
        if (!header(line, REPLAY_LEVEL_HASH_COMMENT, out.levelSha256) ||
            (formatLine && !header(line, REPLAY_FORMAT_COMMENT, out.format)) ||
            !header(line, REPLAY_PHYSICS_COMMENT, out.physics))
            return false;
        if (formatLine && out.format != std::to_string(REPLAY_FORMAT)) {
            error = lineError(number, "format '" + replayClip(out.format) +
                                          "' is not one this reader knows (it reads " +
                                          std::to_string(REPLAY_FORMAT) + ")");
            return false;
        }
        return true;
    }

    bool line(const std::string& raw) {
        number++;
        if (raw.size() > REPLAY_MAX_LINE) {
            error = lineError(number, "longer than " + std::to_string(REPLAY_MAX_LINE) +
                                          " characters: '" + replayClip(raw) + "'");
            return false;
        }
        std::string line = trim(raw);
        if (line.empty()) return true;
        if (line[0] == '#') return comment(raw);
        if (line[0] == '|') {
            error = lineError(number, "a line of a pack's map: a pack is checked alone "
                                      "(quorix-replay --verify PACK)");
            return false;
        }
        const size_t space = line.find_first_of(" \t");
        const size_t secondAt =
            space == std::string::npos ? std::string::npos : line.find_first_not_of(" \t", space);
        const size_t secondEnd =
            secondAt == std::string::npos ? std::string::npos : line.find_first_of(" \t", secondAt);
        if (secondAt == std::string::npos || secondEnd != std::string::npos) {
            error = lineError(number, "expected two words, got '" + replayClip(line) + "'");
            return false;
        }
        const std::string first = line.substr(0, space), second = line.substr(secondAt);
        if (!haveFuel) {
            // Decimal only, as written: no hexadecimal, no "inf" or "nan".
            const bool decimal = second.find_first_not_of("0123456789.eE+-") == std::string::npos;
            char* end = nullptr;
            errno = 0;
            double fuel = std::strtod(second.c_str(), &end);
            if (first != "fuel" || !decimal || *end != '\0' || end == second.c_str() ||
                errno != 0 || !std::isfinite(fuel)) {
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
            return true;
        }
        char* end = nullptr;
        errno = 0;
        long frames = std::strtol(first.c_str(), &end, 10);
        if (*end != '\0' || end == first.c_str() || frames < 0) {
            error = lineError(number, "'" + replayClip(first) + "' is not a frame count");
            return false;
        }
        if (errno != 0 || frames > REPLAY_MAX_FRAMES) {
            error = lineError(number, "'" + replayClip(first) + "' frames are more than the " +
                                          std::to_string(REPLAY_MAX_FRAMES) +
                                          " of ten hours, the longest recording played");
            return false;
        }
        unsigned mask = 0;
        if (!replayKeysFromText(second, mask)) {
            error = lineError(number, "unknown keys '" + replayClip(second) + "'");
            return false;
        }
        total += frames;
        if (total > REPLAY_MAX_FRAMES) {
            error = lineError(number, "the recording is longer than the " +
                                          std::to_string(REPLAY_MAX_FRAMES) +
                                          " frames of ten hours, the longest played");
            return false;
        }
        if (frames > 0) out.steps.push_back({int(frames), mask});
        return true;
    }

    bool finish() {
        if (!haveFuel) {
            error = "the recording has no 'fuel F' line";
            return false;
        }
        return true;
    }
};

} // namespace

bool replayParse(const std::string& text, Recording& out, std::string& error) {
    Parser parser(out, error);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        if (!parser.line(text.substr(at, end - at))) return false;
        at = end + 1;
    }
    return parser.finish();
}

bool replayReadFile(const std::string& path, Recording& out, std::string& error) {
    Parser parser(out, error);
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "can't read '" + path + "'";
        return false;
    }
    std::string line;
    long long read = 0;
    // A file known to be too large is refused unread.
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long size = std::ftell(f);
        if (size > REPLAY_MAX_BYTES) read = size;
        std::rewind(f);
    }
    if (read > REPLAY_MAX_BYTES) {
        std::fclose(f);
        error = path + ": it is larger than the " + std::to_string(REPLAY_MAX_BYTES) +
                " bytes of ten hours of keys";
        return false;
    }
    bool ok = true;
    char chunk[65536];
    size_t n;
    while (ok && (n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        read += (long long)n;
        if (read > REPLAY_MAX_BYTES) {
            error = "it is larger than the " + std::to_string(REPLAY_MAX_BYTES) +
                    " bytes of ten hours of keys";
            ok = false;
            break;
        }
        for (size_t i = 0; ok && i < n; i++) {
            if (chunk[i] != '\n') {
                if (line.size() < REPLAY_MAX_LINE) line += chunk[i];
                else {
                    error = lineError(parser.number + 1,
                                      "longer than " + std::to_string(REPLAY_MAX_LINE) +
                                          " characters: '" + replayClip(line) + "'");
                    ok = false;
                }
                continue;
            }
            ok = parser.line(line);
            line.clear();
        }
    }
    if (ok && std::ferror(f)) {
        error = "can't read '" + path + "'";
        std::fclose(f);
        return false;
    }
    std::fclose(f);
    if (ok && !line.empty()) ok = parser.line(line);
    if (ok) ok = parser.finish();
    if (!ok) error = path + ": " + error;
    return ok;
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
