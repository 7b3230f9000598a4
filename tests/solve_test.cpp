// The solver's newcomer model and its trials: a plan at the fuel menu's default fuel with keys held
// at least 0.4 s and no slow motion, and the same plan played again with its key changes moved.
#include "platform/headless.h"
#include "race/level.h"
#include "tests/support/testsupport.h"
#include "tools/solve/solve.h"

#include <gtest/gtest.h>

namespace {

const std::string FIXTURES = std::string(QUORIX_SOURCE_DIR) + "/tests/fixtures/race/";
constexpr int COUNTDOWN = 135;

// Five blocks of lane from the start to a finish that spans it, walls all round.
const char* const WIDE_LANE = "RRRRRRRRRRRRRRRR\r\n"
                              "R/////////////<R\r\n"
                              "R/////////////<R\r\n"
                              "R/>///////////<R\r\n"
                              "R/////////////<R\r\n"
                              "R/////////////<R\r\n"
                              "RRRRRRRRRRRRRRRR\r\n"
                              "[size]\r\nw=16\r\nh=7\r\n[start]\r\ndirection=0\r\n"
                              "[time]\r\nmax=20000\r\nbronze=15000\r\nsilver=8000\r\ngold=5000\r\n"
                              "[whits]\r\nmax=40\r\nbronze=20\r\nsilver=10\r\ngold=2\r\n"
                              "[coins]\r\nbronze=0\r\nsilver=0\r\ngold=0\r\n"
                              "[total]\r\nbronze=0\r\nsilver=0\r\ngold=0\r\n"
                              "[complete]\r\nmedal=1\r\n";

long framesOf(const Recording& r) {
    long n = 0;
    for (const ReplayStep& s : r.steps)
        n += s.frames;
    return n;
}

Recording plan(std::vector<ReplayStep> steps) {
    Recording r;
    r.fuel = 50;
    r.steps = std::move(steps);
    return r;
}

TEST(Trials, KeyChangesMoveWithinTheShiftAsTheSeedSays) {
    const Recording p = plan({{135, 0}, {40, KEY_B}, {16, KEY_RIGHT}, {100, KEY_B}});
    // Unmoved, the plan is itself with its last keys held on.
    const Recording same = solveShifted(p, 0, 1, 0);
    ASSERT_EQ(same.steps.size(), 4u);
    for (size_t i = 0; i + 1 < p.steps.size(); i++)
        EXPECT_EQ(same.steps[i].frames, p.steps[i].frames);
    EXPECT_GE(same.steps.back().frames, 60 * 60);
    bool anyMoved = false;
    for (int trial = 0; trial < 50; trial++) {
        const Recording r = solveShifted(p, 6, 1, trial);
        ASSERT_EQ(r.steps.size(), 4u) << "no step is shorter than twice the shift";
        long planAt = 0, at = 0;
        for (size_t i = 0; i + 1 < r.steps.size(); i++) {
            planAt += p.steps[i].frames;
            at += r.steps[i].frames;
            EXPECT_EQ(r.steps[i].keys, p.steps[i].keys);
            EXPECT_LE(std::abs(at - planAt), 6) << trial << " " << i;
            anyMoved = anyMoved || at != planAt;
        }
        EXPECT_EQ(framesOf(r), framesOf(solveShifted(p, 6, 1, trial))) << "the seed fixes it";
    }
    EXPECT_TRUE(anyMoved);
    // A step shorter than the shift may vanish; its neighbours then join when their keys agree.
    const Recording tap = plan({{10, KEY_B}, {1, KEY_LEFT}, {10, KEY_B}});
    bool vanished = false;
    for (int trial = 0; trial < 50; trial++) {
        const Recording r = solveShifted(tap, 3, 7, trial);
        for (size_t i = 1; i < r.steps.size(); i++)
            EXPECT_NE(r.steps[i].keys, r.steps[i - 1].keys);
        vanished = vanished || r.steps.size() == 1;
    }
    EXPECT_TRUE(vanished);
}

TEST(Trials, AFrameExactPlanLosesWhatAForgivingOneKeeps) {
    testOpenScreen(320, 240);
    Recording bend;
    std::string error;
    ASSERT_TRUE(replayReadFile(FIXTURES + "bend-win.rec", bend, error)) << error;
    struct Case {
        int shift;
        bool all;
    } cases[] = {{0, true}, {6, false}};
    for (const Case& c : cases) {
        TrialResult t, again;
        ASSERT_TRUE(solveTrials(FIXTURES + "bend.dat", bend, 100, c.shift, 1, t));
        ASSERT_TRUE(solveTrials(FIXTURES + "bend.dat", bend, 100, c.shift, 1, again));
        EXPECT_EQ(t.trials, 100);
        EXPECT_EQ(t.completed, again.completed) << "the same seed, the same trials";
        EXPECT_LE(t.completed, t.finished);
        if (c.all)
            EXPECT_EQ(t.completed, 100);
        else
            EXPECT_LT(t.completed, 100) << "a one-block shaft does not forgive a late turn";
    }
    TrialResult none;
    EXPECT_FALSE(solveTrials("no-such-level.dat", bend, 10, 6, 1, none));
}

TEST(Newcomer, PlansAtTheDefaultFuelWithLongKeysAndNoSlowMotionAndHoldsOnAWideLane) {
    testOpenScreen(320, 240);
    testEnterTempDir();
    testWriteFile("lane.dat", WIDE_LANE);
    ASSERT_TRUE(gameLoadMap("lane.dat"));
    SolveOptions options;
    options.human = solveNewcomer();
    options.fuel = SOLVE_DEFAULT_FUEL;
    options.beam = 100;
    SolveResult found;
    ASSERT_TRUE(solveLevel(options, found));
    const Recording& r = found.recording;
    EXPECT_EQ(r.fuel, 50.0);
    EXPECT_EQ(found.brakeFrames, 0);
    long at = 0;
    for (size_t i = 0; i < r.steps.size(); i++) {
        EXPECT_EQ(r.steps[i].keys & ~unsigned(KEY_B | KEY_LEFT | KEY_RIGHT), 0u) << i;
        at += r.steps[i].frames;
        // After the countdown the keys change every 0.4 s at the earliest.
        if (at > COUNTDOWN && i + 1 < r.steps.size()) {
            EXPECT_EQ((at - COUNTDOWN - options.human.delayFrames) % 24, 0) << i;
        }
    }
    TrialResult t;
    ASSERT_TRUE(solveTrials("lane.dat", r, 50, 6, 1, t));
    EXPECT_EQ(t.completed, 50) << "a lane with its finish across it forgives any late key";
}

} // namespace
