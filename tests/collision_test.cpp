// Block tests: the wall contact with square and rounded quarters, the corner rule, the proximity
// tests and the scan window at the grid's edges.
#include "race/collision.h"
#include "base/geometry.h"
#include "race/level.h"
#include "tests/support/testsupport.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <gtest/gtest.h>

namespace {

int contactAt(double x, double y) {
    player.x = x;
    player.y = y;
    return gamePlayerEnvColl();
}

// The contact test as it is defined, the long way: the 3 x 3 blocks from int(max(0, x / 24 - 1)),
// columns outermost; per wall block its square quarters, the left half top to bottom, then the
// right half, each geoRectCirclecoll against the ship's 8; then the core disc of 19.
int definedContact(double x, double y) {
    const int gw = gameGridW(), gh = gameGridH();
    const double ci = geoLimit(x / 24 - 1, 0, GEO_HUGE), cj = geoLimit(y / 24 - 1, 0, GEO_HUGE);
    if (!(ci < gw) || !(cj < gh)) return 0;
    const int i0 = int(ci), j0 = int(cj);
    for (int i = i0; i < std::min(i0 + 3, gw); i++) {
        for (int j = j0; j < std::min(j0 + 3, gh); j++) {
            if (gameWallColour(i, j) < 0) continue;
            for (int k : {0, 3, 1, 2}) {
                const double left = k == 0 || k == 3 ? 24.0 * i : (i + 0.5) * 24;
                const double top = k == 0 || k == 1 ? 24.0 * j : (j + 0.5) * 24;
                if (!gameBlockCornerFree(i, j, k) &&
                    geoRectCirclecoll(left, top, 12, 12, x, y, 8) == 1)
                    return 1;
            }
            const double dx = x - (i + 0.5) * 24, dy = y - (j + 0.5) * 24;
            if (dx * dx + dy * dy <= geoSqrtLimit(19)) return 2;
        }
    }
    return 0;
}

} // namespace

TEST(Collision, ContactTestAnswersAsItsDefinition) {
    // Every corner shape, the grid's edges and holes; places on a fine uneven lattice and at every
    // reach's exact end (quarter sides, 8 and 1 beyond them, 19 from a centre) and its
    // neighbouring doubles, both ways round, and beyond the grid.
    testSetGrid({"RRG/B", "R/GGB", "WRR/W", "/RBBW", "//R//"});
    std::vector<double> places;
    for (double a = -30; a < 5 * 24 + 30; a += 0.37)
        places.push_back(a);
    for (int n = -1; n <= 5; n++)
        for (double d : {-8, -7, -1, 0, 4, 6, 11, 12, 13, 18, 20, 23, 24, 25, 31, 32}) {
            const double e = 24.0 * n + d;
            places.insert(places.end(), {std::nextafter(e, -HUGE_VAL), e, std::nextafter(e, HUGE_VAL)});
        }
    places.insert(places.end(), {-0.0, 1e300, -1e300, HUGE_VAL, std::nan("")});
    int touching = 0;
    for (double y : places) {
        for (double x : places) {
            const int want = definedContact(x, y);
            ASSERT_EQ(contactAt(x, y), want) << x << " " << y;
            touching += want != 0;
        }
    }
    EXPECT_GT(touching, 20000);
}

TEST(Collision, FreeStandingBlockIsADiscOf19FromAnyDirection) {
    testSetGrid({"///", "/R/", "///"});
    const double cx = 36, cy = 36;
    for (int deg = 0; deg < 360; deg += 15) {
        const double a = deg * 3.141592654 / 180;
        EXPECT_EQ(contactAt(cx + 18.99 * std::cos(a), cy - 18.99 * std::sin(a)), 2) << deg;
        EXPECT_EQ(contactAt(cx + 19.01 * std::cos(a), cy - 19.01 * std::sin(a)), 0) << deg;
    }
    EXPECT_EQ(contactAt(cx - 19, cy), 2); // exactly 19 touches
}

TEST(Collision, SquareQuarterSideAndCorner) {
    // The middle of a row of three same-coloured blocks is square on all four corners.
    testSetGrid({"///", "RRR", "///"});
    EXPECT_EQ(contactAt(36, 36 - 20), 1); // top side, 20 from the centre
    EXPECT_EQ(contactAt(36, 36 - 20.01), 0);
    EXPECT_EQ(contactAt(36, 36 + 20), 1);

    // A square corner reaches 12 * sqrt(2) + 8 (about 25) from the centre along the diagonal; a
    // rounded one only the core disc's 19. (1, 1) beside its twin has a square top-right corner.
    const double along = (12 * std::sqrt(2.0) + 8 - 0.01) / std::sqrt(2.0);
    testSetGrid({"////", "/RR/", "////"});
    EXPECT_EQ(gameBlockCornerFree(1, 1, 1), 0);
    EXPECT_EQ(contactAt(36 + along, 36 - along), 1);
    testSetGrid({"////", "/R//", "////"});
    EXPECT_EQ(contactAt(36 + along, 36 - along), 0);
    EXPECT_EQ(contactAt(36 + 13.4, 36 - 13.4), 2); // 18.95 from the centre: the core disc
}

TEST(Collision, ContactIsInclusiveAtExactly8) {
    // (1, 2) has its twin above, so its top-left quarter (24..36, 48..60) is square.
    testSetGrid({"////", "/R//", "/R//", "////"});
    EXPECT_EQ(gameBlockCornerFree(1, 2, 0), 0);
    EXPECT_EQ(contactAt(24 - 8, 54), 1);
    EXPECT_EQ(contactAt(24 - 8.01, 54), 0);
}

TEST(Collision, CornerRule) {
    struct Case {
        std::vector<std::string> rows;
        int i, j;
        int free[4]; // corners 0..3
    };
    const Case cases[] = {
        {{"/R/"}, 1, 0, {1, 1, 1, 1}},         // alone: a disc
        {{"RR"}, 0, 0, {1, 0, 0, 1}},          // same colour right: joined corners square
        {{"RG"}, 0, 0, {1, 1, 1, 1}},          // different colours: rounded toward each other
        {{"R/", "/R"}, 0, 0, {1, 1, 1, 1}},    // a diagonal neighbour plays no part
        {{"W", "W", "W"}, 0, 1, {0, 0, 0, 0}}, // column of three: the middle is all square
        {{"$R$", "/#/"}, 1, 0, {1, 1, 1, 1}},  // other blocks are no walls
        {{"/$/"}, 1, 0, {0, 0, 0, 0}},         // a block that is no wall: no corner is free
    };
    for (const Case& c : cases) {
        testSetGrid(c.rows);
        for (int k = 0; k < 4; k++)
            EXPECT_EQ(gameBlockCornerFree(c.i, c.j, k), c.free[k]) << c.rows[0] << " k=" << k;
        EXPECT_EQ(gameBlockCornerFree(c.i, c.j, 4), 0);
        EXPECT_EQ(gameBlockCornerFree(c.i, c.j, -1), 0);
    }
    // A notch: between a red and a green block the ship fits where a red pair would stop it.
    testSetGrid({"///", "RR/", "///"});
    EXPECT_EQ(contactAt(24, 24 - 7), 1);
    testSetGrid({"///", "RG/", "///"});
    EXPECT_EQ(contactAt(24, 24 - 7), 0);
}

TEST(Collision, ScanWindowAtTheGridsEdges) {
    testSetGrid({"R/", "//"});
    // Left of and above the grid the window is clipped to column and row 0.
    EXPECT_EQ(contactAt(-5, 12), 2);
    EXPECT_EQ(contactAt(12, -6.5), 2);
    EXPECT_EQ(contactAt(-40, -40), 0);
    // Right of the grid: within one block the last column is still seen ...
    testSetGrid({"/R"});
    EXPECT_EQ(contactAt(36 + 19, 12), 2);
    // ... and more than a block beyond, the window is empty (and nothing is read).
    EXPECT_EQ(contactAt(3 * 24 + 1, 12), 0);
    EXPECT_EQ(gamePlayerCoinColl(), 0);
    // Positions far beyond any int stay harmless.
    EXPECT_EQ(contactAt(1e300, 1e300), 0);
    EXPECT_EQ(contactAt(-1e300, 12), 0);
    EXPECT_EQ(contactAt(NAN, NAN), 0);
    // No grid: nothing is touched.
    lvl = Level{};
    EXPECT_EQ(contactAt(0, 0), 0);
    EXPECT_EQ(gamePlayerCoinColl(), 0);
}

TEST(Collision, ProximityTestsReachTwentyPixels) {
    struct Case {
        char code;
        int (*test)();
    };
    const Case cases[] = {{'+', gamePlayerSpeedUpColl},
                          {'-', gamePlayerSlowDownColl},
                          {'#', gamePlayerKillerColl},
                          {'<', gamePlayerPFinishColl},
                          {'$', gamePlayerCoinColl}};
    for (const Case& c : cases) {
        testSetGrid({"///", std::string("/") + c.code + "/", "///"});
        player.y = 36;
        player.x = 36 - 20.01;
        EXPECT_EQ(c.test(), 0) << c.code;
        player.x = 36 + 20; // inclusive
        EXPECT_EQ(c.test(), 1) << c.code;
        // Only the coin test takes its block.
        EXPECT_EQ(lvl.grid[1][1], c.code == '$' ? '/' : c.code);
    }
    // A pad is in reach along 40 pixels of a path through its centre.
    testSetGrid({"///", "/+/", "///"});
    player.y = 36;
    int inReach = 0;
    for (int x = 0; x <= 72; x++) {
        player.x = x;
        inReach += gamePlayerSpeedUpColl();
    }
    EXPECT_EQ(inReach, 41); // 16 to 56 inclusive
}

TEST(Collision, OneCoinPerCallInScanOrder) {
    testSetGrid({"///", "/$/", "/$/"});
    lvl.coinCount = 2;
    player.x = 36;
    player.y = 48; // 12 from both
    EXPECT_EQ(gamePlayerCoinColl(), 1);
    EXPECT_EQ(lvl.grid[1][1], '/');
    EXPECT_EQ(lvl.grid[1][2], '$');
    EXPECT_EQ(gamePlayerCoinColl(), 1);
    EXPECT_EQ(lvl.grid[1][2], '/');
    EXPECT_EQ(gamePlayerCoinColl(), 0);
    EXPECT_EQ(lvl.coinCount, 2);
}

TEST(Collision, TouchesWallAnswersAsTheContactTestAlongEveryPath) {
    // The quick test remembers what touched last: paths along both axes, both ways, in steps of
    // the back-off's size and of odd sizes, past every corner shape, the grid's edges and holes.
    testSetGrid({"RRG/B", "R/GGB", "WRR/W", "/RBBW", "//R//"});
    int touching = 0;
    for (double step : {0.2, -0.2, 0.37, -1.3}) {
        for (double across = -13.3; across < 5 * 24 + 13; across += 2.9) {
            for (int axis = 0; axis < 2; axis++) {
                for (double along = step > 0 ? -14 : 5 * 24 + 14;
                     along > -15 && along < 5 * 24 + 15; along += step) {
                    player.x = axis == 0 ? along : across;
                    player.y = axis == 0 ? across : along;
                    const int quick = gamePlayerTouchesWall();
                    const int whole = gamePlayerEnvColl();
                    ASSERT_EQ(quick, whole != 0 ? 1 : 0) << player.x << " " << player.y;
                    touching += quick;
                }
            }
        }
    }
    EXPECT_GT(touching, 10000);
    // A remembered block that the grid has since lost, and a place outside the grid.
    player.x = 30;
    player.y = 30;
    ASSERT_EQ(gamePlayerTouchesWall(), 1);
    testSetGrid({"/////", "/////"});
    EXPECT_EQ(gamePlayerTouchesWall(), 0);
    player.x = -100;
    EXPECT_EQ(gamePlayerTouchesWall(), 0);
}

TEST(Collision, WhatTouchedTouchesOnOneIntervalAlongEachAxis) {
    // The back-off halves its way through the steps on which what touched still touches, which
    // needs those places along a line to be one interval. Lines along both axes past every corner
    // shape, the grid's edges and holes, at a fine lattice and at every reach's exact end (a
    // quarter's sides at 24 n, 24 n + 12 and 24 n + 24, 8 and 1 beyond them, a core disc 19 from
    // its centre) and its neighbouring doubles.
    testSetGrid({"RRG/B", "R/GGB", "WRR/W", "/RBBW", "//R//"});
    const double ends[] = {-8, -7, -1, 0, 4, 6, 11, 12, 13, 18, 20, 23, 24, 25, 31, 32};
    std::vector<double> along, across;
    for (double a = -15; a < 5 * 24 + 15; a += 0.1)
        along.push_back(a);
    for (double a = -13.3; a < 5 * 24 + 13; a += 5.9)
        across.push_back(a);
    for (int n = -1; n <= 5; n++) {
        for (double d : ends) {
            const double e = 24.0 * n + d;
            along.insert(along.end(), {std::nextafter(e, -HUGE_VAL), e, std::nextafter(e, HUGE_VAL)});
            across.insert(across.end(), {e, std::nextafter(e, HUGE_VAL)});
        }
    }
    std::sort(along.begin(), along.end());
    const auto place = [](int axis, double a, double b) {
        player.x = axis == 0 ? a : b;
        player.y = axis == 0 ? b : a;
    };
    int lines = 0;
    for (int axis = 0; axis < 2; axis++) {
        for (double b : across) {
            for (size_t start = 0; start < along.size(); start += 53) {
                place(axis, along[start], b);
                if (gamePlayerEnvColl() == 0) continue;
                int runs = 0;
                bool before = false;
                for (double a : along) {
                    place(axis, a, b);
                    const bool now = gamePlayerKeptTouchTouches() != 0;
                    runs += now && !before;
                    before = now;
                }
                ASSERT_EQ(runs, 1) << axis << " from " << along[start] << " across " << b;
                lines++;
            }
        }
    }
    EXPECT_GT(lines, 1000);
}

TEST(Collision, ACentreInsideAWallBlockAlwaysTouches) {
    // Walls of every corner shape, grid edges and holes; positions on a fine uneven grid.
    testSetGrid({"RRG/B", "R/GGB", "WRR/W", "/RBBW"});
    int inside = 0;
    for (double y = -13.3; y < 4 * 24 + 13; y += 0.37) {
        for (double x = -13.3; x < 5 * 24 + 13; x += 0.41) {
            player.x = x;
            player.y = y;
            if (!gamePlayerInsideWall()) continue;
            inside++;
            EXPECT_NE(gamePlayerEnvColl(), 0) << x << " " << y;
            const int i = int(x / 24), j = int(y / 24);
            EXPECT_NE(lvl.grid[i][j], '/') << x << " " << y;
        }
    }
    EXPECT_GT(inside, 3000);
    // Outside the grid, far away and not a number: never inside.
    for (double x : {-0.01, 5 * 24.0, 1e300, std::nan("")}) {
        player.x = x;
        player.y = 30;
        EXPECT_EQ(gamePlayerInsideWall(), 0) << x;
    }
}
