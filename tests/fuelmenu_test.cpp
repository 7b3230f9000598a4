// The fuel menu: the fuel keys frame by frame, accepting and cancelling, the plan of the map and
// the layout at both screen sizes.
#include "campaign/fuelmenu.h"
#include "common/media.h"
#include "common/state.h"
#include "platform/headless.h"
#include "platform/video.h"
#include "race/level.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace {

// A level of columns x rows, all empty, with the given blocks set.
void makeLevel(int columns, int rows,
               const std::vector<std::pair<std::pair<int, int>, char>>& blocks = {}) {
    lvl = Level{};
    lvl.w = columns;
    lvl.h = rows;
    lvl.grid.assign(size_t(columns), std::vector<char>(size_t(rows), '/'));
    for (const auto& b : blocks)
        lvl.grid[size_t(b.first.first)][size_t(b.first.second)] = b.second;
}

const TestRGB BLACK{0, 0, 0};

class FuelMenu : public ::testing::TestWithParam<std::pair<int, int>> {
  protected:
    int W = 0, H = 0;
    void SetUp() override {
        W = GetParam().first;
        H = GetParam().second;
        testOpenScreen(W, H);
        makeLevel(4, 3);
        lvl.state = STATE_RUNNING;
        game_levelrunning = 1;
        player.fuel = 77.0; // the last run's choice is not kept
    }
    // Runs the menu on the queued keys; the queue must end it.
    void run() {
        gameFuelmenu("moon");
        EXPECT_EQ(headlessQueuedFrames(), 0);
    }
};

TEST_P(FuelMenu, BAtOnceStartsWithHalfATank) {
    headlessQueueKeys(KEY_B);
    run();
    EXPECT_EQ(player.fuel, 50.0);
    EXPECT_EQ(lvl.state, STATE_RUNNING);
    EXPECT_EQ(game_levelrunning, 1);
    EXPECT_EQ(headlessFramesPresented(), 0); // B's frame is not drawn
}

TEST_P(FuelMenu, HoldingMovesTheFuelEveryFrameUpToTheLimits) {
    struct Case {
        unsigned keys;
        int frames;
        double fuel;
    };
    const Case cases[] = {
        {KEY_RIGHT, 1, 50.4},    {KEY_RIGHT, 124, 99.6},
        {KEY_RIGHT, 125, 100.0}, {KEY_RIGHT, 400, 100.0},
        {KEY_LEFT, 122, 1.2},    {KEY_LEFT, 123, 1.0},
        {KEY_LEFT, 300, 1.0},    {KEY_LEFT | KEY_RIGHT, 60, 50.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keys << " for " << c.frames << " frames");
        headlessQueueKeys(c.keys, c.frames);
        headlessQueueKeys(KEY_B);
        run();
        EXPECT_NEAR(player.fuel, c.fuel, 1e-9);
        if (c.fuel == 100.0 || c.fuel == 1.0) {
            EXPECT_EQ(player.fuel, c.fuel);
        }
        EXPECT_EQ(game_levelrunning, 1);
    }
    // Holding a key through B's frame still counts in that frame.
    headlessQueueKeys(KEY_RIGHT, 10);
    headlessQueueKeys(KEY_RIGHT | KEY_B);
    run();
    EXPECT_NEAR(player.fuel, 54.4, 1e-9);
}

TEST_P(FuelMenu, XOrStartCancelsUnlessBComesInTheSameFrame) {
    headlessQueueKeys(KEY_B | KEY_X);
    run();
    EXPECT_EQ(lvl.state, STATE_RUNNING);
    EXPECT_EQ(game_levelrunning, 1);

    for (unsigned cancel : {unsigned(KEY_X), unsigned(KEY_START)}) {
        lvl.state = STATE_RUNNING;
        game_levelrunning = 1;
        headlessQueueKeys(KEY_RIGHT, 5);
        headlessQueueKeys(cancel);
        run();
        EXPECT_EQ(lvl.state, STATE_CANCELLED);
        EXPECT_EQ(game_levelrunning, 0);
    }
}

TEST_P(FuelMenu, EachOfBXAndStartClicks) {
    if (!Mix_QuerySpec(nullptr, nullptr, nullptr)) GTEST_SKIP() << "no audio device";
    media.sfx_button = testSilentChunk(20);
    auto clicks = [] {
        int n = 0;
        for (int c = 0; c < 16; c++)
            n += Mix_Playing(c) && Mix_GetChunk(c) == media.sfx_button;
        return n;
    };
    headlessQueueKeys(0, 3);
    headlessQueueKeys(KEY_B | KEY_X | KEY_START);
    run();
    EXPECT_EQ(clicks(), 3);
    Mix_HaltChannel(-1);
    headlessQueueKeys(KEY_LEFT, 3);
    headlessQueueKeys(KEY_X);
    run();
    EXPECT_EQ(clicks(), 1);
    Mix_HaltChannel(-1);
}

TEST_P(FuelMenu, FrameTitleScaleAndMarker) {
    const TestRGB white = testScreenColour(0xFFFFFFFF), marker = testScreenColour(0xAABBFFFF);
    for (double fuel : {50.0, 1.0, 100.0, 37.9}) {
        SCOPED_TRACE(fuel);
        SDL_FillRect(gfx_screen, nullptr, 0);
        gameDrawFuelmenu("Red Giant", nullptr, fuel);
        // Border, title rule and the scale box top.
        for (int x : {15, W / 3, W - 16}) {
            EXPECT_EQ(testPixel(x, 15), white);
            EXPECT_EQ(testPixel(x, H - 16), white);
            EXPECT_EQ(testPixel(x, 43), white);
            EXPECT_EQ(testPixel(x, H - 55), white);
        }
        EXPECT_EQ(testPixel(15, H / 2), white);
        EXPECT_EQ(testPixel(W - 16, H / 2), white);
        EXPECT_EQ(testPixel(W - 15, H / 2), BLACK);
        // The axis and its arrow strokes.
        EXPECT_EQ(testPixel(29, H - 40), BLACK);
        EXPECT_EQ(testPixel(W - 29, H - 40), BLACK);
        for (int x : {31, W / 4, W - 31})
            EXPECT_EQ(testPixel(x, H - 40), white);
        for (int d : {1, 5, 10}) {
            EXPECT_EQ(testPixel(30 - d, H - 40 - d), white);
            EXPECT_EQ(testPixel(30 - d, H - 40 + d), white);
            EXPECT_EQ(testPixel(W - 30 + d, H - 40 - d), white);
            EXPECT_EQ(testPixel(W - 30 + d, H - 40 + d), white);
        }
        // The marker stands on the axis.
        const int mx = int(fuel / 100 * (W - 60) + 30);
        for (int y = H - 45; y <= H - 35; y++)
            EXPECT_EQ(testPixel(mx, y), marker) << y;
        EXPECT_FALSE(testPixel(mx, H - 46) == marker);
        EXPECT_FALSE(testPixel(mx, H - 34) == marker);
        testExpectText("Red Giant", W / 2 - 36, 25);
        testExpectText("Fuel: " + std::to_string(int(fuel)), W / 2 - 32, H - 28);
    }
    EXPECT_EQ(int(100.0 / 100 * (W - 60) + 30), W - 30);
}

TEST_P(FuelMenu, PlanShowsWallsWhiteStartAndFinishRed) {
    makeLevel(5, 3,
              {{{0, 0}, 'R'},
               {{1, 0}, 'G'},
               {{2, 0}, 'B'},
               {{3, 0}, 'W'},
               {{4, 0}, '#'},
               {{0, 1}, '>'},
               {{4, 1}, '<'},
               {{1, 2}, '$'},
               {{2, 2}, '+'},
               {{3, 2}, '-'},
               {{4, 2}, 'x'}});
    const int cell = gameFuelCellSize(W, H, 5, 3);
    EXPECT_EQ(cell, std::min((H - 118) / 3, (W - 40) / 5));
    SurfacePtr plan(gameFuelPlan(cell));
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->w, 5 * cell);
    EXPECT_EQ(plan->h, 3 * cell);
    gameDrawFuelmenu("moon", plan.get(), 50.0);
    const int left = W / 2 - 5 * cell / 2, top = (H - 118) / 2 - 3 * cell / 2 + 53;
    const TestRGB white = testScreenColour(0xFFFFFFFF), red = testScreenColour(0xFF0000FF);
    const char* const want[3] = {"wwwwk", "rkkkr", "kkkkk"};
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 5; x++) {
            const TestRGB colour = want[y][x] == 'w' ? white : want[y][x] == 'r' ? red : BLACK;
            // Both corners of each cell.
            EXPECT_EQ(testPixel(left + x * cell, top + y * cell), colour) << x << ", " << y;
            EXPECT_EQ(testPixel(left + x * cell + cell - 1, top + y * cell + cell - 1), colour)
                << x << ", " << y;
        }
}

TEST_P(FuelMenu, ALevelTooBigForThePlanStillHasItsMenu) {
    EXPECT_EQ(gameFuelCellSize(W, H, W - 40 + 1, 2), 0);
    EXPECT_EQ(gameFuelCellSize(W, H, 2, H - 118 + 1), 0);
    EXPECT_EQ(gameFuelCellSize(W, H, 0, 0), 0);
    makeLevel(W - 39, 2, {{{0, 0}, 'W'}});
    EXPECT_EQ(gameFuelPlan(0), nullptr);
    headlessQueueKeys(KEY_RIGHT, 3);
    headlessQueueKeys(KEY_B);
    run();
    EXPECT_NEAR(player.fuel, 51.2, 1e-9);
    EXPECT_EQ(headlessFramesPresented(), 3);
}

INSTANTIATE_TEST_SUITE_P(BothScreens, FuelMenu,
                         ::testing::Values(std::make_pair(320, 240), std::make_pair(1024, 768)),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

TEST(FuelMenuCell, FortyByThirtyOnTheHandheldGetsFourPixels) {
    EXPECT_EQ(gameFuelCellSize(320, 240, 40, 30), 4);
    EXPECT_EQ(gameFuelCellSize(1024, 768, 40, 30), 21);
}

} // namespace
