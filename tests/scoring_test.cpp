// Scoring of finished runs against the map's thresholds.
#include "race/level.h"
#include "race/scoring.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

// Thresholds of an ordinary map; the run alone earns nothing (too slow, no coins, too many hits),
// so each row shows one rule at work.
ScoreInput baseRun() {
    ScoreInput in{};
    in.time = 70000;
    in.coins = 0;
    in.whits = 25;
    in.coinCount = 8;
    in.timeMax = 60000, in.timeBronze = 50000, in.timeSilver = 40000, in.timeGold = 30000;
    in.whitsMax = 20, in.whitsBronze = 10, in.whitsSilver = 5, in.whitsGold = 2;
    in.coinsBronze = 2, in.coinsSilver = 4, in.coinsGold = 6;
    in.totalBronze = 5000, in.totalSilver = 10000, in.totalGold = 20000;
    return in;
}

struct Expected {
    int timeMedal, timePoints, coinsMedal, coinPoints, whitsMedal, crashPoints, bonus, total,
        totalMedal;
};

struct Row {
    const char* what;
    void (*change)(ScoreInput&);
    Expected want;
};

const Row rows[] = {
    {"time exactly bronze",
     [](ScoreInput& i) { i.time = 50000; },
     {1, 21000, 0, 0, 0, 0, 0, 21000, 3}},
    {"time exactly silver",
     [](ScoreInput& i) { i.time = 40000; },
     {2, 43000, 0, 0, 0, 0, 0, 43000, 3}},
    {"time exactly gold",
     [](ScoreInput& i) { i.time = 30000; },
     {3, 66000, 0, 0, 0, 0, 0, 66000, 3}},
    {"time at max within bronze",
     [](ScoreInput& i) { i.time = 60000, i.timeBronze = 60000; },
     {1, 1000, 0, 0, 0, 0, 0, 1000, 0}},
    {"time at max beyond bronze",
     [](ScoreInput& i) { i.time = 60000; },
     {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"time over max within bronze",
     [](ScoreInput& i) { i.time = 60001, i.timeBronze = 70000; },
     {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"coins exactly bronze", [](ScoreInput& i) { i.coins = 2; }, {0, 0, 1, 800, 0, 0, 0, 800, 0}},
    {"coins exactly silver", [](ScoreInput& i) { i.coins = 4; }, {0, 0, 2, 1750, 0, 0, 0, 1750, 0}},
    {"coins exactly gold", [](ScoreInput& i) { i.coins = 6; }, {0, 0, 3, 3000, 0, 0, 0, 3000, 0}},
    {"every coin", [](ScoreInput& i) { i.coins = 8; }, {0, 0, 4, 5500, 0, 0, 0, 5500, 1}},
    {"more coins than the map has",
     [](ScoreInput& i) { i.coins = 10; },
     {0, 0, 3, 4000, 0, 0, 0, 4000, 0}},
    {"every coin below bronze",
     [](ScoreInput& i) { i.coins = 8, i.coinsBronze = 10, i.coinsSilver = 12, i.coinsGold = 14; },
     {0, 0, 0, 2000, 0, 0, 0, 2000, 0}},
    {"coinless map",
     [](ScoreInput& i) { i.coinCount = 0, i.coinsBronze = i.coinsSilver = i.coinsGold = 0; },
     {0, 0, 4, 3500, 0, 0, 0, 3500, 0}},
    {"hits exactly bronze", [](ScoreInput& i) { i.whits = 10; }, {0, 0, 0, 0, 1, 1300, 0, 1300, 0}},
    {"hits exactly silver", [](ScoreInput& i) { i.whits = 5; }, {0, 0, 0, 0, 2, 2000, 0, 2000, 0}},
    {"hits exactly gold", [](ScoreInput& i) { i.whits = 2; }, {0, 0, 0, 0, 3, 2800, 0, 2800, 0}},
    {"hits exactly max", [](ScoreInput& i) { i.whits = 20; }, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"hits over max", [](ScoreInput& i) { i.whits = 21; }, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"no hit", [](ScoreInput& i) { i.whits = 0; }, {0, 0, 0, 0, 4, 5500, 0, 5500, 1}},
    {"no hit, bronze below zero",
     [](ScoreInput& i) { i.whits = 0, i.whitsBronze = -1, i.whitsSilver = -2, i.whitsGold = -3; },
     {0, 0, 0, 0, 4, 4500, 0, 4500, 0}},
    {"no hit, max below zero",
     [](ScoreInput& i) { i.whits = 0, i.whitsMax = -1; },
     {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"bonus",
     [](ScoreInput& i) { i.time = 30000, i.coins = 8, i.whits = 0; },
     {3, 66000, 4, 5500, 4, 5500, 4000, 81000, 3}},
    {"bonus without coin or hit medals",
     [](ScoreInput& i) {
         i.time = 30000, i.coins = 8, i.whits = 0, i.whitsMax = -1;
         i.coinsBronze = 10, i.coinsSilver = 12, i.coinsGold = 14;
     },
     {3, 66000, 0, 2000, 0, 0, 4000, 72000, 3}},
    {"no bonus without time gold",
     [](ScoreInput& i) { i.time = 40000, i.coins = 8, i.whits = 0; },
     {2, 43000, 4, 5500, 4, 5500, 0, 54000, 3}},
    {"no bonus with a coin missing",
     [](ScoreInput& i) { i.time = 30000, i.coins = 7, i.whits = 0; },
     {3, 66000, 3, 3250, 4, 5500, 0, 74750, 3}},
    {"total just below bronze",
     [](ScoreInput& i) { i.time = 57501, i.timeBronze = -1; },
     {0, 4998, 0, 0, 0, 0, 0, 4998, 0}},
    {"total exactly bronze",
     [](ScoreInput& i) { i.time = 57500, i.timeBronze = -1; },
     {0, 5000, 0, 0, 0, 0, 0, 5000, 1}},
    {"total exactly silver",
     [](ScoreInput& i) { i.time = 55000, i.timeBronze = -1; },
     {0, 10000, 0, 0, 0, 0, 0, 10000, 2}},
    {"total exactly gold",
     [](ScoreInput& i) { i.time = 50000, i.timeBronze = -1; },
     {0, 20000, 0, 0, 0, 0, 0, 20000, 3}},
    {"total medal never perfect",
     [](ScoreInput& i) { i.time = 0, i.coins = 8, i.whits = 0; },
     {3, 126000, 4, 5500, 4, 5500, 4000, 141000, 3}},
    {"total thresholds all zero",
     [](ScoreInput& i) { i.totalBronze = i.totalSilver = i.totalGold = 0; },
     {0, 0, 0, 0, 0, 0, 0, 0, 3}},
};

TEST(Scoring, EveryRuleAsATable) {
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ScoreInput in = baseRun();
        row.change(in);
        const ScoreResult r = scoreRun(in);
        const Expected got{r.timeMedal,   r.timePoints, r.coinsMedal,  r.coinPoints, r.whitsMedal,
                           r.crashPoints, r.bonus,      r.totalResult, r.totalMedal};
        EXPECT_EQ(got.timeMedal, row.want.timeMedal);
        EXPECT_EQ(got.timePoints, row.want.timePoints);
        EXPECT_EQ(got.coinsMedal, row.want.coinsMedal);
        EXPECT_EQ(got.coinPoints, row.want.coinPoints);
        EXPECT_EQ(got.whitsMedal, row.want.whitsMedal);
        EXPECT_EQ(got.crashPoints, row.want.crashPoints);
        EXPECT_EQ(got.bonus, row.want.bonus);
        EXPECT_EQ(got.total, row.want.total);
        EXPECT_EQ(got.totalMedal, row.want.totalMedal);
        EXPECT_EQ(r.timeResult, in.time);
        EXPECT_EQ(r.coinsResult, in.coins);
        EXPECT_EQ(r.whitsResult, in.whits);
    }
}

TEST(Scoring, AbsurdThresholdsPinTheSumsInsteadOfOverflowing) {
    ScoreInput in = baseRun();
    in.time = 0;
    in.timeMax = in.timeBronze = INT_MAX;
    in.whits = 0;
    in.whitsMax = INT_MAX;
    const ScoreResult r = scoreRun(in);
    EXPECT_EQ(r.timePoints, INT_MAX);
    EXPECT_EQ(r.crashPoints, INT_MAX);
    EXPECT_EQ(r.totalResult, INT_MAX);
    EXPECT_EQ(r.totalMedal, 3);

    in = baseRun();
    in.time = INT_MAX;
    in.timeMax = INT_MAX;
    in.timeBronze = in.timeSilver = in.timeGold = INT_MIN;
    in.totalBronze = INT_MIN;
    EXPECT_EQ(scoreRun(in).timePoints, 0);
}

TEST(Scoring, ReadsTheLevelAndShipAndWritesTheResultsBack) {
    Level level{};
    Player ship{};
    level.time = 30000, ship.coins = 8, ship.whits = 0, level.coinCount = 8;
    level.timeMax = 60000, level.timeBronze = 50000, level.timeSilver = 40000,
    level.timeGold = 30000;
    level.whitsMax = 20, level.whitsBronze = 10, level.whitsSilver = 5, level.whitsGold = 2;
    level.coinsBronze = 2, level.coinsSilver = 4, level.coinsGold = 6;
    level.totalBronze = 5000, level.totalSilver = 10000, level.totalGold = 20000;
    const ScoreResult r = scoreRun(scoreInputOf(level, ship));
    scoreStore(r, level);
    EXPECT_EQ(level.timeResult, 30000);
    EXPECT_EQ(level.coinsResult, 8);
    EXPECT_EQ(level.whitsResult, 0);
    EXPECT_EQ(level.totalResult, 81000);
    EXPECT_EQ(level.timeMedal, 3);
    EXPECT_EQ(level.coinsMedal, 4);
    EXPECT_EQ(level.whitsMedal, 4);
    EXPECT_EQ(level.totalMedal, 3);
}

TEST(Scoring, CompletionNeedsTheMedalInAllFourCategories) {
    ScoreResult r{};
    r.timeMedal = 3, r.coinsMedal = 4, r.whitsMedal = 2, r.totalMedal = 3;
    EXPECT_EQ(scoreCompletes(r, 2), 1);
    EXPECT_EQ(scoreCompletes(r, 3), 0);
    r = ScoreResult{};
    EXPECT_EQ(scoreCompletes(r, 0), 1);
    EXPECT_EQ(scoreCompletes(r, 1), 0);
}

} // namespace
