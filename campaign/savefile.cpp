// Reading, writing and merging the two save files.
#include "campaign/savefile.h"
#include "campaign/mainmap.h"
#include "campaign/sidequests.h"
#include "platform/files.h"
#include "race/scoring.h"

#include <climits>
#include <cstdio>
#include <cstring>

SaveGame sav;
std::vector<MapResult> sav2;

static const char* const SAV_PATH = "game/.sav";
static const char* const SAV2_PATH = "game/.sav2";

MapResult gameResetResult(const std::string& name) {
    MapResult r;
    r.name = name;
    r.completed = 0;
    r.bestTime = r.bestPoints = r.bestCrashes = r.bestCoins = -1;
    r.timeMedal = r.pointsMedal = r.crashMedal = r.coinMedal = -1;
    return r;
}

void gameResetSav() {
    sav.results.assign(size_t(mainmap.count > 0 ? mainmap.count : 0), gameResetResult());
    sav.millionShown = 0;
    sav2.clear();
    for (int i = 0; i < sqlist.count && i < int(sqlist.items.size()); i++)
        sav2.push_back(gameResetResult(sqlist.items[size_t(i)].name));
}

int gameSidequestID(const std::string& name) {
    for (size_t i = 0; i < sqlist.items.size() && int(i) < sqlist.count; i++)
        if (sqlist.items[i].name == name) return int(i);
    return -1;
}

// The decimal conversion the files were always read with (leading blanks, sign, digits, 0 for no
// number), except that a number too large for an int is pinned to the nearest end of the range.
static bool savBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

static int savNumber(const std::string& s, size_t pos) {
    while (pos < s.size() && savBlank(s[pos]))
        pos++;
    bool negative = false;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) negative = s[pos++] == '-';
    long long v = 0;
    for (; pos < s.size() && s[pos] >= '0' && s[pos] <= '9'; pos++) {
        v = v * 10 + (s[pos] - '0');
        if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) v = -v;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return int(v);
}

// Nine numbers, the first at pos, each further one right after the next '/'. A short line keeps
// the reset values of the numbers it lacks.
static void savReadNumbers(const std::string& line, size_t pos, MapResult& r) {
    int* fields[9] = {&r.completed, &r.bestTime,    &r.bestPoints, &r.bestCrashes, &r.bestCoins,
                      &r.timeMedal, &r.pointsMedal, &r.crashMedal, &r.coinMedal};
    for (int i = 0; i < 9; i++) {
        if (i > 0) {
            pos = line.find('/', pos);
            if (pos == std::string::npos) return;
            pos++;
        }
        *fields[i] = savNumber(line, pos);
    }
}

// The lines of a text file as it reads under the build's rule; a last line without its newline
// still counts.
static std::vector<std::string> savLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// False when the first line is missing or holds no '#': then nothing is taken from either file.
static bool savReadCampaign(const std::vector<std::string>& lines) {
    size_t hash = lines.empty() ? std::string::npos : lines[0].find('#');
    if (hash == std::string::npos) return false;
    sav.millionShown = savNumber(lines[0], hash + 1);
    for (size_t i = 0; i < sav.results.size() && i + 1 < lines.size(); i++) {
        const std::string& line = lines[i + 1];
        hash = line.find('#');
        if (hash == std::string::npos) break;
        savReadNumbers(line, hash + 1, sav.results[i]);
    }
    return true;
}

static void savReadSidequests(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        size_t hash = line.find('#');
        if (hash == std::string::npos) break;
        size_t slash = line.find('/', hash + 1);
        if (slash == std::string::npos) break;
        int id = gameSidequestID(line.substr(hash + 1, slash - hash - 1));
        if (id < 0 || size_t(id) >= sav2.size()) continue;
        savReadNumbers(line, slash + 1, sav2[size_t(id)]);
    }
}

void gameLoadSav() {
    gameResetSav();
    std::string text;
    if (!fileRead(SAV_PATH, text)) return;
    if (!savReadCampaign(savLines(text))) return;
    if (fileRead(SAV2_PATH, text)) savReadSidequests(savLines(text));
}

static std::string savNumbersText(const MapResult& r) {
    const int fields[9] = {r.completed, r.bestTime,    r.bestPoints, r.bestCrashes, r.bestCoins,
                           r.timeMedal, r.pointsMedal, r.crashMedal, r.coinMedal};
    std::string s;
    for (int i = 0; i < 9; i++) {
        if (i > 0) s += '/';
        s += std::to_string(fields[i]);
    }
    return s;
}

static bool savWrite(const char* path, const std::string& text, std::string* problem) {
    std::string why;
    if (fileWriteAtomic(path, text, &why)) return true;
    std::fprintf(stderr, "'gameSaveSav()': '%s' couldn't be written: %s!\n", path, why.c_str());
    if (problem && problem->empty()) *problem = "'" + std::string(path) + "': " + why + ".";
    return false;
}

bool gameSaveSav(std::string* problem) {
    if (problem) problem->clear();
    std::string text = "#" + std::to_string(sav.millionShown) + "\n";
    for (const MapResult& r : sav.results)
        text += "#" + savNumbersText(r) + "\n";
    bool ok = savWrite(SAV_PATH, text, problem);
    text.clear();
    for (const MapResult& r : sav2)
        text += "#" + r.name + "/" + savNumbersText(r) + "\n";
    return savWrite(SAV2_PATH, text, problem) && ok;
}

void gameMergeResult(MapResult& record, const ScoreResult& run, int completeMedal) {
    if (run.timeResult < record.bestTime || record.bestTime == -1) {
        record.bestTime = run.timeResult;
        record.timeMedal = run.timeMedal;
    }
    if (run.coinsResult > record.bestCoins || record.bestCoins == -1) {
        record.bestCoins = run.coinsResult;
        record.coinMedal = run.coinsMedal;
    }
    if (run.whitsResult < record.bestCrashes || record.bestCrashes == -1) {
        record.bestCrashes = run.whitsResult;
        record.crashMedal = run.whitsMedal;
    }
    if (run.totalResult > record.bestPoints || record.bestPoints == -1) {
        record.bestPoints = run.totalResult;
        record.pointsMedal = run.totalMedal;
    }
    if (scoreCompletes(run, completeMedal)) record.completed = 1;
}
