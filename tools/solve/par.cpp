// quorix-par LEVEL RECORDING [--write]: plays a winning run of the level (the solver's best) and
// sets the level's medal thresholds from its par values: gold a little slower and sloppier than
// the run, silver and bronze looser still, the point thresholds where runs exactly on the time,
// coin and wall-hit lines of each medal land. With --write the level file's settings are
// rewritten (its grid bytes are kept); the run's result line is printed either way.
#include "tools/solve/solve.h"

#include "data/ini.h"
#include "platform/files.h"
#include "race/level.h"
#include "race/scoring.h"
#include "shell/stars.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// How far beyond bronze the time still earns points (timeMax, rounded up to a second). Kept
// small so that the million takes gold on nearly every campaign map.
constexpr int TIME_POINTS_SPAN = 2000;
// The editor's value menu goes no higher, and the maps stay editable there.
constexpr int MENU_TIME_LIMIT = 256000;
constexpr int MENU_TOTAL_LIMIT = 256000;

int roundUp(double v, int to) {
    return int((v + to - 1) / to) * to;
}
int roundDown(int v, int to) {
    return v / to * to;
}

struct Thresholds {
    int timeMax, timeBronze, timeSilver, timeGold;
    int whitsMax, whitsBronze, whitsSilver, whitsGold;
    int coinsBronze, coinsSilver, coinsGold;
    int totalBronze, totalSilver, totalGold;
};

// Points of a run that lands exactly on the lines of one medal.
int pointsOnLine(const Thresholds& t, int time, int coins, int whits, int coinCount) {
    ScoreInput in{time,
                  coins,
                  whits,
                  coinCount,
                  t.timeMax,
                  t.timeBronze,
                  t.timeSilver,
                  t.timeGold,
                  t.whitsMax,
                  t.whitsBronze,
                  t.whitsSilver,
                  t.whitsGold,
                  t.coinsBronze,
                  t.coinsSilver,
                  t.coinsGold,
                  0,
                  0,
                  0};
    return scoreRun(in).totalResult;
}

Thresholds fromPar(int time, int coins, int whits, int coinCount) {
    Thresholds t{};
    t.timeGold = roundUp(time * 1.25 + 1000, 100);
    t.timeSilver = roundUp(time * 1.6 + 2500, 100);
    t.timeBronze = roundUp(time * 2.2 + 5000, 100);
    t.timeMax = std::min(roundUp(t.timeBronze + TIME_POINTS_SPAN, 1000), MENU_TIME_LIMIT);
    if (t.timeBronze > MENU_TIME_LIMIT)
        std::fprintf(stderr, "quorix-par: the run is too slow for the value menu's times.\n");

    // A long run forgives a hit more.
    const int seconds = time / 1000;
    t.whitsGold = whits + 1 + seconds / 30;
    t.whitsSilver = t.whitsGold + 2 + seconds / 15;
    t.whitsBronze = t.whitsSilver + 3 + seconds / 10;
    t.whitsMax = t.whitsBronze * 2 + 10;

    t.coinsGold = coins - coins / 10;
    t.coinsSilver = (coins * 2 + 2) / 3;
    t.coinsBronze = coins / 3;
    if (t.coinsSilver > t.coinsGold) t.coinsSilver = t.coinsGold;

    t.totalGold = roundDown(pointsOnLine(t, t.timeGold, t.coinsGold, t.whitsGold, coinCount), 250);
    t.totalSilver =
        roundDown(pointsOnLine(t, t.timeSilver, t.coinsSilver, t.whitsSilver, coinCount), 250);
    t.totalBronze =
        roundDown(pointsOnLine(t, t.timeBronze, t.coinsBronze, t.whitsBronze, coinCount), 250);
    t.totalGold = std::min(t.totalGold, MENU_TOTAL_LIMIT);
    t.totalSilver = std::min(t.totalSilver, t.totalGold);
    t.totalBronze = std::min(t.totalBronze, t.totalSilver);
    return t;
}

std::string section(const std::string& name, const std::vector<std::pair<std::string, int>>& keys) {
    std::string out = "[" + name + "]\r\n";
    for (const auto& k : keys)
        out += k.first + "=" + std::to_string(k.second) + "\r\n";
    return out;
}

// The level file with its settings replaced; the bytes before the first '[' are the grid.
std::string rewritten(const std::string& bytes, const Thresholds& t, int editable) {
    std::string out = bytes.substr(0, bytes.find('['));
    out += section("start", {{"direction", lvl.direction}});
    out += section("size", {{"w", lvl.w}, {"h", lvl.h}});
    out += section("time", {{"max", t.timeMax},
                            {"bronze", t.timeBronze},
                            {"silver", t.timeSilver},
                            {"gold", t.timeGold}});
    out += section("whits", {{"max", t.whitsMax},
                             {"bronze", t.whitsBronze},
                             {"silver", t.whitsSilver},
                             {"gold", t.whitsGold}});
    out += section("coins",
                   {{"bronze", t.coinsBronze}, {"silver", t.coinsSilver}, {"gold", t.coinsGold}});
    out += section("total",
                   {{"bronze", t.totalBronze}, {"silver", t.totalSilver}, {"gold", t.totalGold}});
    out += section("complete", {{"medal", lvl.completeMedal}});
    // A shipped map hidden from the editor's browser stays hidden.
    if (editable >= 0) out += section("Editor", {{"editable", editable}});
    return out;
}

int usage(const std::string& problem) {
    std::fprintf(stderr, "quorix-par: %s\nusage: quorix-par LEVEL RECORDING [--write]\n",
                 problem.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string levelPath, recordingPath;
    bool write = false;
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        if (arg == "--write")
            write = true;
        else if (!arg.empty() && arg[0] == '-')
            return usage("unknown option " + arg);
        else if (levelPath.empty())
            levelPath = arg;
        else if (recordingPath.empty())
            recordingPath = arg;
        else
            return usage("too many arguments");
    }
    if (recordingPath.empty()) return usage("a level and a recording are needed");

    Recording recording;
    std::string error;
    if (!replayReadFile(recordingPath, recording, error)) {
        std::fprintf(stderr, "quorix-par: %s\n", error.c_str());
        return 2;
    }
    replayOpenPlatform(320, 240);
    std::srand(1);
    gameMakeStars(320, 240);
    ReplayResult par;
    if (!solveReplay(levelPath, recording, par)) return 1;
    if (par.state != STATE_FINISHED || par.unfinished) {
        std::fprintf(stderr, "quorix-par: the recording does not finish '%s'.\n",
                     levelPath.c_str());
        return 1;
    }
    const Thresholds t = fromPar(par.time, par.coins, par.whits, par.coinCount);
    std::fprintf(stderr,
                 "par: time %d coins %d/%d whits %d fuel %.2f\n"
                 "time max/bronze/silver/gold %d %d %d %d\n"
                 "whits max/bronze/silver/gold %d %d %d %d\n"
                 "coins bronze/silver/gold %d %d %d\n"
                 "total bronze/silver/gold %d %d %d\n",
                 par.time, par.coins, par.coinCount, par.whits, recording.fuel, t.timeMax,
                 t.timeBronze, t.timeSilver, t.timeGold, t.whitsMax, t.whitsBronze, t.whitsSilver,
                 t.whitsGold, t.coinsBronze, t.coinsSilver, t.coinsGold, t.totalBronze,
                 t.totalSilver, t.totalGold);

    if (write) {
        std::string bytes;
        IniFile* ini = iniLoad(levelPath);
        const int editable =
            iniKey(ini, "Editor", "editable") ? iniGetInt(ini, "Editor", "editable", 1) : -1;
        iniClose(ini);
        if (!fileRead(levelPath, bytes) ||
            !fileWriteAtomic(levelPath, rewritten(bytes, t, editable))) {
            std::fprintf(stderr, "quorix-par: can't rewrite '%s'.\n", levelPath.c_str());
            return 1;
        }
    }
    ReplayResult run;
    if (!solveReplay(levelPath, recording, run)) return 1;
    std::printf("%s\n", replayFormatLine(run).c_str());
    return 0;
}
