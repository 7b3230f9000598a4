// quorix-par LEVEL RECORDING [--skilled RECORDING] [--novice RECORDING] [--newcomer RECORDING]
// [--write]: plays a winning run of the level (the solver's best) and sets the level's medal
// thresholds from its par values: gold a little slower and sloppier than the run but no slower
// than the skilled player model's run, silver and bronze looser still, silver beating the novice
// model's run and both loose enough that the skilled run earns at least silver and the novice's
// bronze, and bronze wide enough for the newcomer's run with its keys moved as its trials move
// them; the point thresholds where runs exactly on the time, coin and wall-hit lines of each
// medal land. With --write the level file's settings are rewritten (its grid bytes are kept); the
// result lines of the runs are printed either way, the par run's first.
#include "tools/solve/solve.h"

#include "common/stars.h"
#include "data/ini.h"
#include "platform/files.h"
#include "race/level.h"
#include "race/scoring.h"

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

// The newcomer's trials: every key change moved by up to 6 frames, 200 times.
constexpr int NEWCOMER_TRIALS = 200;
constexpr int NEWCOMER_SHIFT = 6;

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

// A player model's run, when one is given.
struct ModelRun {
    bool given = false;
    int time = 0, coins = 0, whits = 0;
};

Thresholds fromPar(int time, int coins, int whits, int coinCount, const ModelRun& skilled,
                   const ModelRun& novice, const ModelRun& newcomer) {
    Thresholds t{};
    t.timeGold = roundUp(time * 1.15 + 600, 100);
    // Gold lies between par and the skilled player's run: one who flies as well as the skilled
    // model takes it.
    if (skilled.given)
        t.timeGold = std::max(std::min(t.timeGold, roundUp(skilled.time, 100)), roundUp(time, 100));
    t.timeSilver = roundUp(time * 1.45 + 1500, 100);
    t.timeBronze = roundUp(time * 2.0 + 3000, 100);
    // Silver is within easy reach of the skilled player and beats the novice; where the two
    // runs are that close, the skilled player still takes silver.
    if (skilled.given) t.timeSilver = std::max(t.timeSilver, roundUp(skilled.time * 1.05, 100));
    if (novice.given) t.timeSilver = std::min(t.timeSilver, roundDown(novice.time - 1, 100));
    if (skilled.given) t.timeSilver = std::max(t.timeSilver, roundUp(skilled.time, 100));
    t.timeSilver = std::max(t.timeSilver, t.timeGold + 100);
    if (novice.given) t.timeBronze = std::max(t.timeBronze, roundUp(novice.time * 1.08, 100));
    // Bronze allows the detours of a newcomer's late keys.
    if (newcomer.given) t.timeBronze = std::max(t.timeBronze, roundUp(newcomer.time, 100));
    t.timeBronze = std::max(t.timeBronze, t.timeSilver);
    t.timeMax = std::min(roundUp(t.timeBronze + TIME_POINTS_SPAN, 1000), MENU_TIME_LIMIT);
    if (t.timeBronze > MENU_TIME_LIMIT)
        std::fprintf(stderr, "quorix-par: the run is too slow for the value menu's times.\n");

    // A long run forgives a hit more; a person grazes a wall now and then even on a gold run.
    const int seconds = time / 1000;
    t.whitsGold = whits + 2 + seconds / 20;
    t.whitsSilver = t.whitsGold + 2 + seconds / 15;
    t.whitsBronze = t.whitsSilver + 3 + seconds / 10;
    if (skilled.given) t.whitsGold = std::max(t.whitsGold, skilled.whits);
    t.whitsSilver = std::max(t.whitsSilver, t.whitsGold + 1);
    if (skilled.given) t.whitsSilver = std::max(t.whitsSilver, skilled.whits + 1);
    if (novice.given) t.whitsBronze = std::max(t.whitsBronze, novice.whits + 2);
    if (newcomer.given) t.whitsBronze = std::max(t.whitsBronze, newcomer.whits);
    t.whitsBronze = std::max(t.whitsBronze, t.whitsSilver);
    t.whitsMax = t.whitsBronze * 2 + 10;

    // Gold leaves a sixth of the coins to chance, at least one where there are six.
    t.coinsGold = coins - std::max(coins / 6, coins >= 6 ? 1 : 0);
    t.coinsSilver = (coins * 2 + 2) / 3;
    t.coinsBronze = coins / 3;
    if (skilled.given) t.coinsSilver = std::min(t.coinsSilver, skilled.coins);
    if (novice.given) t.coinsBronze = std::min(t.coinsBronze, novice.coins);
    if (newcomer.given) t.coinsBronze = std::min(t.coinsBronze, newcomer.coins);
    if (t.coinsSilver > t.coinsGold) t.coinsSilver = t.coinsGold;
    if (t.coinsBronze > t.coinsSilver) t.coinsBronze = t.coinsSilver;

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
    std::fprintf(stderr,
                 "quorix-par: %s\nusage: quorix-par LEVEL RECORDING [--skilled RECORDING] "
                 "[--novice RECORDING] [--newcomer RECORDING] [--write]\n",
                 problem.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string levelPath, recordingPath, skilledPath, novicePath, newcomerPath;
    bool write = false;
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        if (arg == "--write")
            write = true;
        else if ((arg == "--skilled" || arg == "--novice") && i + 1 < argc)
            (arg == "--skilled" ? skilledPath : novicePath) = argv[++i];
        else if (arg == "--newcomer" && i + 1 < argc)
            newcomerPath = argv[++i];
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

    Recording recording, skilledRec, noviceRec, newcomerRec;
    std::string error;
    if (!replayReadFile(recordingPath, recording, error) ||
        (!newcomerPath.empty() && !replayReadFile(newcomerPath, newcomerRec, error)) ||
        (!skilledPath.empty() && !replayReadFile(skilledPath, skilledRec, error)) ||
        (!novicePath.empty() && !replayReadFile(novicePath, noviceRec, error))) {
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
    // A model's run counts only where it finishes the map.
    auto model = [&](const std::string& path, const Recording& rec, const char* who) {
        ModelRun m;
        ReplayResult r;
        if (path.empty() || !solveReplay(levelPath, rec, r)) return m;
        if (r.state != STATE_FINISHED || r.unfinished) {
            std::fprintf(stderr, "quorix-par: the %s run does not finish; left out.\n", who);
            return m;
        }
        m.given = true;
        m.time = r.time;
        m.coins = r.coins;
        m.whits = r.whits;
        return m;
    };
    const ModelRun skilled = model(skilledPath, skilledRec, "skilled");
    const ModelRun novice = model(novicePath, noviceRec, "novice");
    // The newcomer's plan counts as its trials go: nine in ten of those that finish are inside
    // bronze's time and wall hits, and hold bronze's coins.
    ModelRun newcomer;
    std::vector<ReplayResult> trials;
    TrialResult counts;
    if (!newcomerPath.empty() && solveTrials(levelPath, newcomerRec, NEWCOMER_TRIALS,
                                             NEWCOMER_SHIFT, 1, counts, false, &trials)) {
        std::vector<int> times, whits, coinsTaken;
        for (const ReplayResult& r : trials)
            if (r.state == STATE_FINISHED) {
                times.push_back(r.time);
                whits.push_back(r.whits);
                coinsTaken.push_back(-r.coins);
            }
        if (!times.empty()) {
            auto ninth = [](std::vector<int>& v) {
                std::sort(v.begin(), v.end());
                return v[(v.size() - 1) * 9 / 10];
            };
            newcomer.given = true;
            newcomer.time = ninth(times);
            newcomer.whits = ninth(whits);
            newcomer.coins = -ninth(coinsTaken);
        } else {
            std::fprintf(stderr,
                         "quorix-par: no trial of the newcomer's run finishes; left out.\n");
        }
    }
    const Thresholds t =
        fromPar(par.time, par.coins, par.whits, par.coinCount, skilled, novice, newcomer);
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
    if (!skilledPath.empty() && solveReplay(levelPath, skilledRec, run))
        std::printf("skilled %s\n", replayFormatLine(run).c_str());
    if (!novicePath.empty() && solveReplay(levelPath, noviceRec, run))
        std::printf("novice %s\n", replayFormatLine(run).c_str());
    return 0;
}
