// The physics step: countdown lock, thrust, slow motion, wall bounce and hit counting, blocks,
// fuel, the race clock with the pause screen, and the camera.
#include "common/media.h"
#include "common/state.h"
#include "platform/binding.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "base/bits.h"
#include "base/geometry.h"
#include "base/mathfn.h"
#include "race/collision.h"
#include "race/level.h"
#include "race/physics.h"
#include "tests/support/testsupport.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// A level set up for a run with the ship on the given block and 50 fuel.
void startRun(const std::vector<std::string>& rows, int startX, int startY) {
    if (!gfx_screen) testOpenScreen(320, 240);
    testSetGrid(rows);
    player.startX = startX;
    player.startY = startY;
    game_levelrunning = 1;
    gameMapSetup();
    player.fuel = 50;
}

// One frame of the run loop with the given keys held.
void frame(unsigned keys) {
    headlessQueueKeys(keys, 1);
    cntrlUpdate();
    gameCalculate();
    gfxShowScreen();
    game_levelframe += 1;
}

// Skips the countdown with no keys held.
void pastCountdown() {
    while (game_levelframe < 135)
        frame(0);
}

// A second of silence that keeps its channel busy, so that starting it can be seen.
Mix_Chunk* silentChunk() {
    return testSilentChunk(1);
}

const std::vector<std::string> OPEN_FIELD = {"//////////", "//////////", "//////////"};

} // namespace

TEST(Physics, CountdownLocksThrustSlowMotionAndClockButNotTurning) {
    startRun(OPEN_FIELD, 1, 1);
    media.sfx_acc = silentChunk();
    const double x = player.x, y = player.y;
    for (int f = 0; f < 135; f++) {
        frame(KEY_B | KEY_L | KEY_LEFT);
        ASSERT_EQ(player.x, x) << f;
        ASSERT_EQ(player.y, y);
        ASSERT_EQ(player.fuel, 50);
        ASSERT_EQ(lvl.time, 0);
        ASSERT_EQ(player.accelerating, 0);
        ASSERT_EQ(player.slowMotion, 0);
    }
    EXPECT_NEAR(player.angle, 13.5, 1e-9);
    EXPECT_EQ(sfxChunkPlaying(media.sfx_acc), 0);
    // Frame 135: released, and the clock counts the one frame since the lock's last reading.
    frame(KEY_B);
    EXPECT_GT(player.speed, 0);
    EXPECT_EQ(player.accelerating, 1);
    EXPECT_EQ(sfxChunkPlaying(media.sfx_acc), 1);
    EXPECT_EQ(lvl.time, 17);
}

TEST(Physics, ThrustFromFiftyFuel) {
    // The first thrusting frame gives 0.065 - 0.02: at x = 0 that is 0.045 after truncation,
    // but at a start block's centre (x = 24 i + 12) the sum carries a rounding error below it
    // and truncates to 0.044.
    struct Case {
        double x;
        double first, second;
    };
    for (const Case& c : {Case{0, 0.045, 0.09}, Case{36, 0.044, 0.089}}) {
        startRun(OPEN_FIELD, 1, 1);
        pastCountdown();
        player.x = c.x;
        frame(KEY_B);
        EXPECT_DOUBLE_EQ(player.speed, c.first) << c.x;
        EXPECT_DOUBLE_EQ(player.fuel, 50 - 0.01);
        frame(KEY_B);
        EXPECT_DOUBLE_EQ(player.speed, c.second) << c.x;
        EXPECT_DOUBLE_EQ(player.fuel, 50 - 0.01 - 0.01);
        EXPECT_EQ(player.moveAngle, 0);
    }
    // An emptier tank pushes harder: 0.04 with 100 fuel, nearly 0.09 with none left.
    startRun(OPEN_FIELD, 0, 1);
    pastCountdown();
    player.x = 0;
    player.fuel = 100;
    frame(KEY_B);
    EXPECT_DOUBLE_EQ(player.speed, 0.02);
}

TEST(Physics, SlowMotionBrakesAndBurns) {
    struct Case {
        unsigned keys;
        double speed, fuel;
    };
    // Flying right at 2 from x = 0: slow motion takes 5 % of the old speed, friction 0.02.
    const Case cases[] = {
        {0, 1.98, 50},
        {KEY_L, 1.88, 49.9},
        {KEY_B | KEY_L, 1.944, 50 - 0.01 - 0.1}, // 2.065 - 0.1 - 0.02, cut below 1.945
    };
    for (const Case& c : cases) {
        startRun(OPEN_FIELD, 1, 1);
        pastCountdown();
        player.x = 0;
        player.speed = 2;
        frame(c.keys);
        EXPECT_DOUBLE_EQ(player.speed, c.speed) << c.keys;
        EXPECT_DOUBLE_EQ(player.fuel, c.fuel) << c.keys;
    }
}

TEST(Physics, BouncingStraightIntoAWall) {
    // A lone wall block is a disc reaching 19 from its centre (84, 12).
    startRun({"///R/"}, 0, 0);
    media.sfx_whit = silentChunk();
    pastCountdown();
    game_levelframe = 200;
    player.x = 62.5;
    player.y = 12;
    player.speed = 3;
    player.moveAngle = 0;
    frame(0);
    // Moved to 65.5, then backed off in 0.2 steps until free: 65.3 and 65.1 still touch.
    EXPECT_NEAR(player.x, 64.9, 1e-9);
    EXPECT_EQ(player.y, 12);
    const double d = player.x - 62.5;
    EXPECT_DOUBLE_EQ(player.speed, geoRoundF(d / 3 + 1 - 0.02, 3));
    // The move had no vertical part, so atan2 saw -0: the mirrored direction is -pi, brought
    // into range with the ten-digit 2 pi.
    const double aboutPi = -3.141592653589793 + 6.283185308;
    EXPECT_DOUBLE_EQ(player.moveAngle, aboutPi);
    EXPECT_EQ(player.whits, 1);
    EXPECT_EQ(player.lastWhitFrame, 200);
    EXPECT_EQ(sfxChunkPlaying(media.sfx_whit), 1);

    // Another contact within 10 frames bounces but is not counted; the tenth frame counts.
    for (int f : {205, 209, 210}) {
        game_levelframe = f;
        player.x = 62.5;
        player.speed = 3;
        player.moveAngle = 0;
        frame(0);
        EXPECT_DOUBLE_EQ(player.moveAngle, aboutPi) << f;
        EXPECT_EQ(player.whits, f < 210 ? 1 : 2) << f;
    }
    EXPECT_EQ(player.lastWhitFrame, 210);
}

TEST(Physics, BackOffNeverGoesBehindThePreviousPosition) {
    startRun({"///R/"}, 0, 0);
    pastCountdown();
    player.x = 65.5; // already touching
    player.speed = 1;
    player.moveAngle = 0;
    frame(0);
    EXPECT_EQ(player.x, 65.5);
    EXPECT_DOUBLE_EQ(player.speed, 0.98); // 0 / 3 + 1, less friction
    EXPECT_EQ(player.whits, 1);
}

TEST(Physics, StandingStillAtAWallIsNoHit) {
    startRun({"///R/"}, 0, 0);
    pastCountdown();
    player.x = 65; // exactly in contact, not moving
    frame(0);
    frame(0);
    EXPECT_EQ(player.x, 65);
    EXPECT_EQ(player.whits, 0);
    EXPECT_EQ(player.speed, 0);
    EXPECT_EQ(player.moveAngle, 0);
}

TEST(Physics, DiagonalIntoACornerMirrorsOnlyTheBlockedAxis) {
    // A wall below: moving down-right, the vertical move meets it and only dy is mirrored.
    startRun({"/////", "/////", "RRRRR"}, 0, 0);
    pastCountdown();
    player.x = 60;
    player.y = 38; // the wall's top side is at 48: contact from y = 40 on
    player.speed = 4;
    player.moveAngle = -3.141592654 / 4;
    frame(0);
    EXPECT_NEAR(player.x, 60 + 4 * std::cos(3.141592654 / 4), 1e-9);
    EXPECT_LT(player.y, 40);
    EXPECT_GT(player.y, 38);
    EXPECT_GT(player.moveAngle, 0); // now heading up and right
    EXPECT_LT(player.moveAngle, 3.141592654 / 2);
    EXPECT_EQ(player.whits, 1);
}

namespace {

// The back-off as the rule states it: the whole contact test before every 0.2 step back.
bool plainBackOff(double& pos, double old) {
    const int dir = pos > old ? 1 : pos < old ? -1 : 0;
    bool hit = false;
    while (dir != 0 && gamePlayerEnvColl() != 0) {
        hit = true;
        pos -= dir * 0.2;
        if ((dir == 1 && pos <= old) || (dir == -1 && old <= pos)) {
            pos = old;
            break;
        }
    }
    return hit;
}

// One frame's move from (x, y) at the given speed and direction, without thrust, checked against
// the plain back-off bit for bit on both axes (the hits show in the whit count).
void expectPlainBackOff(double x, double y, double speed, double angle) {
    player.x = x;
    player.y = y;
    player.angle = 0;
    const double thrust = 0.0;
    player.x += geoCos(angle) * speed + geoCos(player.angle) * thrust;
    const bool hitX = plainBackOff(player.x, x);
    player.y += -geoSin(angle) * speed - geoSin(player.angle) * thrust;
    const bool hitY = plainBackOff(player.y, y);
    const uint64_t wantX = geoBitsOf(player.x), wantY = geoBitsOf(player.y);

    player.x = x;
    player.y = y;
    player.speed = speed;
    player.moveAngle = angle;
    player.whits = 0;
    player.lastWhitFrame = -100;
    headlessQueueKeys(0, 1);
    cntrlUpdate();
    gameCalculate();
    ASSERT_EQ(geoBitsOf(player.x), wantX) << x << " " << y << " at " << speed << ", " << angle;
    ASSERT_EQ(geoBitsOf(player.y), wantY) << x << " " << y << " at " << speed << ", " << angle;
    ASSERT_EQ(player.whits, hitX || hitY ? 1 : 0) << x << " " << y << " at " << speed;
}

} // namespace

TEST(Physics, BackOffLandsWhereTheStepByStepLoopDoes) {
    // A wall 24 blocks thick (x 240 to 816, past 256 and 512, where the step's rounding changes)
    // with blocks of other colours and holes in it, crashed into from every side at up to 290
    // pixels a frame; and a small grid of every corner shape, the grid's edges and holes, from a
    // lattice of places. Starts in the edge and inside a wall stop at the old place.
    std::vector<std::string> thick(12, std::string(40, '/'));
    for (int j = 2; j < 10; j++)
        for (int i = 10; i < 34; i++)
            thick[j][i] = 'R';
    thick[4][20] = thick[5][20] = '/';
    thick[2][15] = thick[9][28] = 'G';
    thick[6].replace(12, 8, "BBBBBBBB");
    startRun(thick, 1, 1);
    pastCountdown();
    const double angles[] = {0, GEO_PI / 2, GEO_PI, 3 * GEO_PI / 2, 0.4, 2.0, 3.7, 5.1};
    const double starts[][2] = {{200.3, 120.1}, {230.5, 50}, {500.2, 30.7}, {830.1, 130.6},
                                {400.5, 250.9}, {484.1, 115.3}, {235.1, 100}, {300.3, 111.1}};
    for (const auto& at : starts)
        for (double speed : {0.7, 5.3, 17.0, 46.9, 133.3, 291.0})
            for (double angle : angles)
                expectPlainBackOff(at[0], at[1], speed, angle);

    startRun({"RRG/B", "R/GGB", "WRR/W", "/RBBW", "//R//"}, 3, 0);
    pastCountdown();
    for (double y = -10; y < 130; y += 7.3)
        for (double x = -10; x < 130; x += 7.3)
            for (double speed : {3.1, 11.7, 29.0})
                for (double angle : angles)
                    expectPlainBackOff(x, y, speed, angle);
}

TEST(Physics, PadsMultiplyTheSpeedEveryFrameInReach) {
    struct Case {
        char pad;
        double speed;
    };
    for (const Case& c : {Case{'+', 2.18}, Case{'-', 1.78}}) {
        startRun({"/////", std::string("//") + c.pad + "//", "/////"}, 0, 0);
        pastCountdown();
        player.x = 60 - 22; // two pixels short of the pad's reach, which includes 20
        player.y = 36;
        player.speed = 2;
        frame(0);
        EXPECT_DOUBLE_EQ(player.speed, c.speed) << c.pad;
    }
}

TEST(Physics, OneCoinPerFrame) {
    startRun({"///", "/$/", "/$/"}, 0, 0);
    lvl.coinCount = 2;
    media.sfx_coin = silentChunk();
    pastCountdown();
    player.x = 36;
    player.y = 48;
    frame(0);
    EXPECT_EQ(player.coins, 1);
    EXPECT_EQ(sfxChunkPlaying(media.sfx_coin), 1);
    frame(0);
    EXPECT_EQ(player.coins, 2);
    frame(0);
    EXPECT_EQ(player.coins, 2);
    EXPECT_EQ(lvl.coinCount, 2);
}

// The ship waits far from the blocks of the top row during the countdown, then is put at
// (24, 12), 12 pixels from the centres of the first two blocks.
void putBeside(const std::string& row) {
    startRun({row, "///", "///"}, 2, 2);
    pastCountdown();
    player.x = 24;
    player.y = 12;
}

TEST(Physics, EndStates) {
    struct Case {
        std::string row;
        double fuel;
        unsigned keys;
        int state;
    };
    const Case cases[] = {
        {"#//", 50, 0, STATE_KILLED},        {"/</", 50, 0, STATE_FINISHED},
        {"#</", 50, 0, STATE_FINISHED},      // killer and finish together: finished
        {"#</", 0.005, KEY_B, STATE_NOFUEL}, // the last drop overrides both
        {"///", 0.1, KEY_L, STATE_NOFUEL},   {"///", 0.2, KEY_L, STATE_RUNNING},
    };
    for (const Case& c : cases) {
        putBeside(c.row);
        ASSERT_EQ(game_levelrunning, 1);
        player.fuel = c.fuel;
        frame(c.keys);
        EXPECT_EQ(lvl.state, c.state) << c.row << " " << c.fuel;
        EXPECT_EQ(game_levelrunning, c.state == STATE_RUNNING ? 1 : 0) << c.row;
    }
}

TEST(Physics, PauseWithBDoesNotCountThePausedTime) {
    startRun(OPEN_FIELD, 1, 1);
    pastCountdown();
    for (int f = 0; f < 30; f++)
        frame(0);
    const int before = lvl.time;
    // Start opens the pause; it then reads the next 60 frames and resumes on B.
    headlessQueueKeys(KEY_START, 1);
    headlessQueueKeys(0, 59);
    headlessQueueKeys(KEY_B, 1);
    const Uint32 clockBefore = bindTicks();
    cntrlUpdate();
    gameCalculate();
    EXPECT_EQ(headlessQueuedFrames(), 0);
    EXPECT_GE(bindTicks() - clockBefore, 59u * 16u);
    gfxShowScreen();
    game_levelframe += 1;
    EXPECT_LE(lvl.time - before, 17);
    frame(0);
    EXPECT_LE(lvl.time - before, 34);
    EXPECT_EQ(game_levelrunning, 1);
    EXPECT_EQ(lvl.state, STATE_RUNNING);
}

TEST(Physics, PauseWithXEndsTheRunAsQuit) {
    struct Case {
        std::string row;
        unsigned leave;
        int state;
    };
    const Case cases[] = {
        {"///", KEY_X, STATE_RUNNING},
        {"///", KEY_X | KEY_B, STATE_RUNNING}, // X wins
        {"/</", KEY_X, STATE_RUNNING},         // finished this frame, then quit
        {"/</", KEY_B, STATE_FINISHED},
    };
    for (const Case& c : cases) {
        putBeside(c.row);
        headlessQueueKeys(KEY_START, 1);
        headlessQueueKeys(0, 3);
        headlessQueueKeys(c.leave, 1);
        cntrlUpdate();
        gameCalculate();
        EXPECT_EQ(headlessQueuedFrames(), 0);
        EXPECT_EQ(lvl.state, c.state) << c.row << " " << c.leave;
        EXPECT_EQ(game_levelrunning, 0) << c.row << " " << c.leave;
    }
    // B alone on a running level goes on.
    putBeside("///");
    headlessQueueKeys(KEY_START, 1);
    headlessQueueKeys(KEY_B, 1);
    cntrlUpdate();
    gameCalculate();
    EXPECT_EQ(game_levelrunning, 1);
}

TEST(Physics, CameraFollowsWithALag) {
    startRun(OPEN_FIELD, 1, 1);
    pastCountdown();
    camera.x = player.x - 100;
    camera.y = player.y;
    const double c0 = camera.x;
    frame(0);
    EXPECT_DOUBLE_EQ(camera.x - c0, 10);
    frame(0);
    EXPECT_DOUBLE_EQ(camera.x - c0, 19);
    frame(0);
    EXPECT_DOUBLE_EQ(camera.x - c0, 27.1);
    EXPECT_EQ(camera.y, player.y);
}

TEST(Physics, TurningIsUnboundedAndBothKeysCancel) {
    startRun(OPEN_FIELD, 1, 1);
    frame(KEY_LEFT | KEY_RIGHT);
    EXPECT_EQ(player.angle, 0);
    for (int f = 0; f < 100; f++)
        frame(KEY_LEFT);
    EXPECT_NEAR(player.angle, 10.0, 1e-9); // never brought back into 0 .. 2 pi
    frame(KEY_RIGHT);
    EXPECT_NEAR(player.angle, 9.9, 1e-9);
}

namespace {
class PauseAtSize : public testing::TestWithParam<std::pair<int, int>> {};
} // namespace

INSTANTIATE_TEST_SUITE_P(BothScreens, PauseAtSize,
                         testing::Values(std::make_pair(320, 240), std::make_pair(1024, 768)),
                         [](const testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

TEST_P(PauseAtSize, PauseScreenIsItsFrameAndThreeCentredTextsOnBlack) {
    testOpenScreen(GetParam().first, GetParam().second);
    const int W = gfx_screen->w, H = gfx_screen->h;
    startRun({"RRR", "R/R", "RRR"}, 1, 1);
    pastCountdown();
    std::vector<TestRGB> shown;
    headlessSetFrameHook([&shown, W, H](long) {
        if (!shown.empty()) return;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                shown.push_back(testPixel(x, y));
    });
    headlessQueueKeys(KEY_START, 1);
    headlessQueueKeys(0, 2);
    headlessQueueKeys(KEY_B, 1);
    cntrlUpdate();
    gameCalculate();
    headlessSetFrameHook(nullptr);
    ASSERT_EQ(int(shown.size()), W * H);
    EXPECT_EQ(game_levelrunning, 1);

    SDL_FillRect(gfx_screen, nullptr, 0);
    gfxDrawRectangle(gfx_screen, 15, 15, W - 30, H - 30, 0xFFFFFFFF);
    gfxDrawString(gfx_screen, W / 2 - 44, H / 2 - 15, "GAME PAUSED", 0xFFFFFFFF);
    gfxDrawString(gfx_screen, W / 2 - 48, H / 2, "B - Continue", 0xFFFFFFFF);
    gfxDrawString(gfx_screen, W / 2 - 32, H / 2 + 15, "X - Exit", 0xFFFFFFFF);
    int differ = 0;
    for (int y = 0, n = 0; y < H; y++)
        for (int x = 0; x < W; x++, n++)
            differ += shown[n] == testPixel(x, y) ? 0 : 1;
    EXPECT_EQ(differ, 0);
    const TestRGB white{255, 255, 255}, black{0, 0, 0};
    EXPECT_EQ(shown[15 * W + 15], white);
    EXPECT_EQ(shown[(H - 16) * W + W - 16], white);
    EXPECT_EQ(shown[14 * W + 15], black);
    EXPECT_EQ(shown[16 * W + 16], black);
}
