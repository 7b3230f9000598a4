// quorix-solve LEVEL [--coins all|N] [--out FILE] [--whits N] [--beam N] [--step K] [--fuel F]
// [--player novice|skilled|newcomer] [--trials N [--shift K] [--seed S] [--plan FILE]] [--verbose]:
// searches the level for a fast winning run and writes it as a recording; prints the run's
// quorix-replay result line with its points, medals and completion. With --trials the run found,
// or the recording of --plan without a search, is played N times with every key change moved by
// up to K frames (6 unless given) either way, and the share of runs that complete the map is
// printed.
#include "tools/solve/solve.h"

#include "common/stars.h"
#include "platform/files.h"
#include "race/level.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int usage(const std::string& problem) {
    std::fprintf(stderr,
                 "quorix-solve: %s\n"
                 "usage: quorix-solve LEVEL [--coins all|N] [--out FILE] [--whits N] [--beam N] "
                 "[--step K] [--fuel F] [--player novice|skilled|newcomer] [--trials N [--shift K] "
                 "[--seed S] [--plan FILE]] [--verbose]\n",
                 problem.c_str());
    return 2;
}

bool number(const char* text, long low, long high, long& out) {
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && out >= low && out <= high;
}

// One line: "trials=200 shift=6 seed=1 completed=161 finished=170 share=80.5%".
bool printTrials(const std::string& levelPath, const Recording& plan, int trials, int shift,
                 unsigned seed, bool verbose) {
    TrialResult t;
    if (!solveTrials(levelPath, plan, trials, shift, seed, t, verbose)) {
        std::fprintf(stderr, "quorix-solve: '%s' is not run.\n", levelPath.c_str());
        return false;
    }
    std::printf("trials=%d shift=%d seed=%u completed=%d finished=%d share=%.1f%%\n", t.trials,
                shift, seed, t.completed, t.finished, 100.0 * t.completed / t.trials);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::string levelPath, outPath;
    std::string planPath;
    SolveOptions options;
    bool beamGiven = false, fuelGiven = false, coinsGiven = false, newcomer = false;
    long trials = 0, shift = 6, seed = 1;
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        long v = 0;
        if (arg == "--coins") {
            if (!hasValue) return usage("--coins needs 'all' or a number");
            if (std::string(argv[i + 1]) == "all")
                options.coins = -1;
            else if (number(argv[i + 1], 0, 100000, v))
                options.coins = int(v);
            else
                return usage("--coins needs 'all' or a number");
            coinsGiven = true;
            i++;
        } else if (arg == "--out") {
            if (!hasValue) return usage("--out needs a file");
            outPath = argv[++i];
        } else if (arg == "--whits") {
            if (!hasValue || !number(argv[i + 1], 0, 100000, v))
                return usage("--whits needs a number");
            options.whitsLimit = int(v);
            i++;
        } else if (arg == "--beam") {
            if (!hasValue || !number(argv[i + 1], 1, 1000000, v))
                return usage("--beam needs a number");
            options.beam = int(v);
            beamGiven = true;
            i++;
        } else if (arg == "--step") {
            if (!hasValue || !number(argv[i + 1], 1, 60, v)) return usage("--step needs 1 to 60");
            options.step = int(v);
            i++;
        } else if (arg == "--fuel") {
            char* end = nullptr;
            double f = hasValue ? std::strtod(argv[i + 1], &end) : 0;
            if (!hasValue || end == argv[i + 1] || *end != '\0' || f < 1 || f > 100)
                return usage("--fuel needs 1 to 100");
            options.fuel = solveMenuFuel(f);
            fuelGiven = true;
            i++;
        } else if (arg == "--player") {
            const std::string who = hasValue ? argv[i + 1] : "";
            if (who == "novice")
                options.human = solveNovice();
            else if (who == "skilled")
                options.human = solveSkilled();
            else if (who == "newcomer")
                options.human = solveNewcomer();
            else
                return usage("--player needs 'novice', 'skilled' or 'newcomer'");
            newcomer = who == "newcomer";
            if (newcomer && !fuelGiven) options.fuel = SOLVE_DEFAULT_FUEL;
            i++;
        } else if (arg == "--trials") {
            if (!hasValue || !number(argv[i + 1], 1, 1000000, trials))
                return usage("--trials needs a number");
            i++;
        } else if (arg == "--shift") {
            if (!hasValue || !number(argv[i + 1], 0, 600, shift))
                return usage("--shift needs 0 to 600 frames");
            i++;
        } else if (arg == "--seed") {
            if (!hasValue || !number(argv[i + 1], 0, 2147483647L, seed))
                return usage("--seed needs a number");
            i++;
        } else if (arg == "--plan") {
            if (!hasValue) return usage("--plan needs a recording");
            planPath = argv[++i];
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (!arg.empty() && arg[0] == '-') {
            return usage("unknown option " + arg);
        } else if (levelPath.empty()) {
            levelPath = arg;
        } else {
            return usage("too many arguments");
        }
    }
    if (levelPath.empty()) return usage("a level is needed");
    if (!planPath.empty() && trials == 0) return usage("--plan goes with --trials");
    // Each candidate of a player model is played under several timings: a narrower beam costs
    // about what the solver's does.
    if (options.human.decisionFrames > 0 && !beamGiven) options.beam = 200;

    replayOpenPlatform(320, 240);
    std::srand(1);
    gameMakeStars(320, 240);
    if (!gameLoadMap(levelPath)) {
        std::fprintf(stderr, "quorix-solve: '%s' is not run.\n", levelPath.c_str());
        return 1;
    }
    if (!planPath.empty()) {
        Recording plan;
        std::string error;
        if (!replayReadFile(planPath, plan, error)) {
            std::fprintf(stderr, "quorix-solve: %s\n", error.c_str());
            return 1;
        }
        return printTrials(levelPath, plan, int(trials), int(shift), unsigned(seed),
                           options.verbose)
                   ? 0
                   : 1;
    }
    // A newcomer goes for the coins the map asks for, not for every coin.
    if (newcomer && !coinsGiven) {
        const int needed[] = {0, lvl.coinsBronze, lvl.coinsSilver, lvl.coinsGold, lvl.coinCount};
        options.coins = needed[std::min(std::max(lvl.completeMedal, 0), 4)];
    }
    SolveResult found;
    if (!solveLevel(options, found)) {
        std::fprintf(stderr, "quorix-solve: no winning run found for '%s'.\n", levelPath.c_str());
        return 1;
    }
    ReplayResult replayed;
    if (!solveReplay(levelPath, found.recording, replayed)) return 1;
    const std::string line = replayFormatLine(replayed);
    std::fprintf(
        stderr,
        "par: %d frames, %d coins, %d wall hits, fuel %.2f, %d thrust and %d brake frames\n",
        found.frames, found.coins, found.whits, found.recording.fuel, found.thrustFrames,
        found.brakeFrames);

    const std::string text =
        "# quorix-solve " + levelPath + "\n# " + line + "\n" + replayToText(found.recording);
    if (outPath.empty()) {
        std::fputs(text.c_str(), stdout);
    } else if (!fileWriteAtomic(outPath, text)) {
        std::fprintf(stderr, "quorix-solve: can't write '%s'.\n", outPath.c_str());
        return 1;
    }
    std::printf("%s\n", line.c_str());
    if (trials > 0 && !printTrials(levelPath, found.recording, int(trials), int(shift),
                                   unsigned(seed), options.verbose))
        return 1;
    return replayed.state == STATE_FINISHED ? 0 : 1;
}
