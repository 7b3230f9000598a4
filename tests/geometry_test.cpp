// The geometry helpers at their edge values: clamping, truncation, angles, the overlap tests.
#include "base/geometry.h"
#include "base/bits.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

struct Value {
    const char* what;
    double got;
    double want;
};

// Exact comparison: each expectation is computed with the same double operations in the same
// order as the helpers are meant to use.
void expectValues(const Value* v, size_t n) {
    for (size_t i = 0; i < n; i++)
        EXPECT_EQ(v[i].got, v[i].want) << v[i].what;
}

TEST(Geometry, ClampTruncateAndRound) {
    const Value values[] = {
        {"limit reversed bounds", geoLimit(5, 10, 0), 5},
        {"limit huge upper", geoLimit(-3, 0, GEO_HUGE), 0},
        {"limit above", geoLimit(12, 0, 10), 10},
        {"limit at max", geoLimit(10, 0, 10), 10},
        {"limit inside", geoLimit(0.5, 0, 1), 0.5},
        {"limit point range", geoLimit(7, 3, 3), 3},
        {"roundF", geoRoundF(1.2349, 3), 1.234},
        {"roundF negative", geoRoundF(-1.2349, 3), -1.234},
        {"roundF small", geoRoundF(0.0199, 3), 0.019},
        {"roundF 0 decimals", geoRoundF(-7.99, 0), -7},
        {"roundF negative n", geoRoundF(1234.5, -2), 12.0 / std::pow(10.0, -2)},
        {"roundF above int", geoRoundF(5e6, 3), double(INT_MAX) / 1000.0},
        {"roundF below int", geoRoundF(-1e12, 0), double(INT_MIN)},
        {"roundF nan", geoRoundF(std::nan(""), 2), 0},
        {"roundV 2.5", geoRoundV(2.5), 3},
        {"roundV -2.5", geoRoundV(-2.5), -3},
        {"roundV 2.4", geoRoundV(2.4), 2},
        {"roundV -2.4", geoRoundV(-2.4), -2},
        {"roundV -0.5", geoRoundV(-0.5), -1},
        {"roundV 0.49", geoRoundV(0.49), 0},
        {"roundV 0", geoRoundV(0), 0},
        {"roundV at int top", geoRoundV(3e9), double(INT_MAX) + 1.0},
    };
    expectValues(values, sizeof values / sizeof values[0]);
    EXPECT_EQ(geoSign(3.5), 1);
    EXPECT_EQ(geoSign(-1e-300), -1);
    EXPECT_EQ(geoSign(0.0), 0);
    EXPECT_EQ(geoSign(-0.0), 0);
}

TEST(Geometry, AnglesUseTheTenDigitConstants) {
    EXPECT_NE(GEO_PI, M_PI);
    EXPECT_EQ(GEO_TWO_PI, 6.283185308);
    const Value values[] = {
        {"standart -0.1", geoStandartAngle(-0.1), -0.1 + 6.283185308},
        {"standart 2pi", geoStandartAngle(6.283185308), 0},
        {"standart 7", geoStandartAngle(7), 7 - 6.283185308},
        {"standart 0", geoStandartAngle(0), 0},
        {"standart three turns", geoStandartAngle(20),
         ((20 - 6.283185308) - 6.283185308) - 6.283185308},
        {"standart -13", geoStandartAngle(-13), (-13 + 6.283185308) + 6.283185308 + 6.283185308},
        {"line pi", geoLineAngle(3.141592654), 0},
        {"line -0.5", geoLineAngle(-0.5), (-0.5 + 6.283185308) - 3.141592654},
        {"line 1", geoLineAngle(1), 1},
        {"standart infinity", geoStandartAngle(INFINITY), 0},
        {"standart nan", geoStandartAngle(std::nan("")), 0},
    };
    expectValues(values, sizeof values / sizeof values[0]);
    // Values so far out that a turn no longer changes them still end in range.
    for (double far : {1e17, -1e17, 1e300, -1e300}) {
        double a = geoStandartAngle(far);
        EXPECT_GE(a, 0) << far;
        EXPECT_LT(a, GEO_TWO_PI) << far;
    }
}

TEST(Geometry, Rectangles) {
    struct Case {
        double x1, y1, w1, h1, x2, y2, w2, h2;
        int overlap;
    } cases[] = {
        {0, 0, 10, 10, 10, 0, 10, 10, 0},  // shared edge
        {0, 0, 10, 10, 9.5, 0, 10, 10, 1}, // overlap by half a pixel
        {0, 0, 10, 10, 0, 10, 10, 10, 0},  // shared bottom edge
        {0, 0, 10, 10, 10, 10, 5, 5, 0},   // shared corner
        {0, 0, 10, 10, 2, 2, 3, 3, 1},     // inside
        {5, 5, 2, 2, 0, 0, 20, 20, 1},     // around
        {0, 0, 10, 10, 30, 2, 3, 3, 0},    // apart
    };
    for (const Case& c : cases) {
        EXPECT_EQ(geoRectcoll(c.x1, c.y1, c.w1, c.h1, c.x2, c.y2, c.w2, c.h2), c.overlap)
            << c.x2 << "," << c.y2;
        EXPECT_EQ(geoRectcoll(c.x2, c.y2, c.w2, c.h2, c.x1, c.y1, c.w1, c.h1), c.overlap);
        EXPECT_EQ(geoCutrect(c.x1, c.y1, c.w1, c.h1, c.x2, c.y2, c.w2, c.h2) != nullptr,
                  c.overlap == 1);
    }
    std::unique_ptr<GeoRect> cut = geoCutrect(0.5, 0.5, 10, 10, 5.7, 3.2, 10, 10);
    ASSERT_NE(cut, nullptr);
    // x and y are cut to ints first; width and height run from there.
    EXPECT_EQ(cut->x, 5);
    EXPECT_EQ(cut->y, 3);
    EXPECT_EQ(cut->w, 5);
    EXPECT_EQ(cut->h, 7);
    cut = geoCutrect(2, 2, 3, 3, 0, 0, 20, 20);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->x, 2);
    EXPECT_EQ(cut->y, 2);
    EXPECT_EQ(cut->w, 3);
    EXPECT_EQ(cut->h, 3);
}

TEST(Geometry, CircleTouchesRectangleInclusively) {
    struct Case {
        double cx, cy, r;
        int touch;
    } cases[] = {
        {20, 6, 8, 1},      // right side at exactly r
        {20.01, 6, 8, 0},   // just beyond
        {-8, 6, 8, 1},      // left side at exactly r
        {6, -8, 8, 1},      // top side at exactly r
        {6, 20, 8, 1},      // bottom side at exactly r
        {6, 20.5, 8, 0},    // below, too far
        {17.6, 17.6, 8, 1}, // bottom-right corner about 7.92 away
        {17.7, 17.7, 8, 0}, // about 8.06 away
        {-5.6, -5.6, 8, 1}, // top-left corner about 7.92 away
        {17.6, -5.6, 8, 1}, // top-right corner
        {-5.7, 17.7, 8, 0}, // bottom-left corner too far
        {6, 6, 0, 1},       // centre inside, no radius needed
        // The 1 x 1 square at the centre reaches right and down only: a centre just left of the
        // rectangle still overlaps with no radius, one just right of it does not.
        {-0.9, 6, 0, 1},
        {12.5, 6, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(geoRectCirclecoll(0, 0, 12, 12, c.cx, c.cy, c.r), c.touch)
            << c.cx << "," << c.cy << " r " << c.r;
}

// The square-free distance test decides as sqrt(s) <= r does, at the edge on either side: the
// limit passes, the next double above fails. Whole radii (the race's), awkward ones and the ends.
TEST(Geometry, SqrtLimitDecidesAsTheSquareRoot) {
    for (double r : {8.0, 19.0, 20.0, 0.1, 7.3, 1e-200, 3e150, 0.0, 1.0, 2.0}) {
        const double s = geoSqrtLimit(r);
        EXPECT_LE(std::sqrt(s), r) << r;
        EXPECT_GT(std::sqrt(std::nextafter(s, HUGE_VAL)), r) << r;
    }
    EXPECT_LT(geoSqrtLimit(-1), 0.0);
    EXPECT_TRUE(std::isnan(geoSqrtLimit(NAN)));
    EXPECT_EQ(geoSqrtLimit(HUGE_VAL), HUGE_VAL);
    // A corner exactly at the radius still touches, one a hair beyond does not.
    EXPECT_EQ(geoRectCirclecoll(0, 0, 12, 12, -3, -4, 5), 1);
    EXPECT_EQ(geoRectCirclecoll(0, 0, 12, 12, -3, std::nextafter(-4.0, -5.0), 5), 0);
}

TEST(Geometry, StepperRepeatsTheSubtraction) {
    // The back-off's steps, steps whose quotient by the ulp ends in one half in one binade
    // (1 + 2^-52 between 2 and 4, 1 + 2^-51 between 4 and 8), whole and tiny steps; starts beside
    // binade ends, in the game's range and outside it, where the stepper must subtract as it is.
    const double steps[] = {0.2, -0.2, 1 + 0x1p-52, -(1 + 0x1p-51), 0.1, 24.0, -1e-300, 3e-320};
    const double below512 = std::nextafter(512.0, 0.0);
    const double starts[] = {0.0,
                             -0.0,
                             1e-310,
                             0.6,
                             4.0,
                             255.9,
                             256.0,
                             719.3,
                             1e6,
                             -3.0,
                             0x1p53,
                             HUGE_VAL,
                             NAN,
                             below512,
                             0x1p10 + 0x1p-42,
                             600.0000000000001};
    for (double step : steps) {
        for (double start : starts) {
            GeoStepper stepper(step);
            double plain = start, fast = start;
            for (int n = 0; n < 6000; n++) {
                plain -= step;
                fast = stepper.next(fast);
                uint64_t a, b;
                std::memcpy(&a, &plain, sizeof a);
                std::memcpy(&b, &fast, sizeof b);
                ASSERT_EQ(a, b) << start << " - " << n + 1 << " x " << step;
            }
        }
    }
}

TEST(Geometry, StepperSkipsAsManyStepsAsItWouldTakeOneAtATime) {
    // After the first step (where the stepper learns its binade), every count up to
    // stepsWithin's lands where that many subtractions do, within the bounds [start - below,
    // start + above]; where the bounds lie inside the binade the count reaches them. Bounds across
    // a binade's end, a binade with ties and subnormal places count fewer steps.
    struct Case {
        double step, start, below, above;
        bool reachesBounds;
    } cases[] = {
        {0.2, 2293.3818000000001, 13.38, 10.6, true}, // a block of the back-off's deepest crash
        {-0.2, 10.9703000001725, 2.9, 5, true},
        {0.1, 719.3, 30, 30, true},
        {24.0, 1e6, 500, 500, true},
        {0.2, 300.0, 0.1, 0.1, true}, // not even one step
        {0.2, 300.0, -1, -1, true},   // empty bounds
        {-0.2, 250.3, 1, 12, false},  // up across 256
        {0.2, 257.1, 12, 1, false},   // down across 256
        {1 + 0x1p-52, 3.99, 2.49, 0, false},
        {3e-320, 1e-310, 1e-318, 1e-318, false},
    };
    for (const Case& c : cases) {
        GeoStepper stepper(c.step);
        const double v = stepper.next(c.start);
        const uint64_t first = geoBitsOf(c.start - c.below), last = geoBitsOf(c.start + c.above);
        const uint64_t n = stepper.stepsWithin(v, first, last);
        // The subtractions from v, as long as they stay within the bounds.
        std::vector<double> plain{v};
        for (double p = v - c.step; first <= geoBitsOf(p) && geoBitsOf(p) <= last; p -= c.step)
            plain.push_back(p);
        ASSERT_LT(n, plain.size()) << c.start;
        for (uint64_t m = 0; m <= n; m++)
            ASSERT_EQ(geoBitsOf(stepper.after(v, m)), geoBitsOf(plain[m])) << c.start << " " << m;
        if (c.reachesBounds)
            EXPECT_EQ(n, plain.size() - 1) << c.start;
        else
            EXPECT_LT(n, plain.size() - 1) << c.start;
    }
}

TEST(Geometry, NotAboveOrdersAsTheComparison) {
    const double values[] = {0.0, -0.0, 1e-310, 0.2, 1.0, 256.0, HUGE_VAL, -HUGE_VAL, -1.0, NAN};
    for (double a : values)
        for (double b : values)
            EXPECT_EQ(geoNotAbove(a, b), a <= b) << a << " " << b;
}

TEST(Geometry, SegmentsCrossWithinBothXRanges) {
    struct Case {
        double x1, y1, x2, y2, x3, y3, x4, y4;
        int cross;
    } cases[] = {
        {0, 0, 10, 10, 0, 10, 10, 0, 1},  // an X
        {0, 0, 10, 10, 0, 1, 10, 11, 0},  // parallel
        {0, 0, 4, 4, 6, 4, 10, 0, 0},     // the lines cross at x = 5, beyond both ends
        {0, 0, 10, 0, 5, 5, 15, -5, 1},   // crossing at an end point (x = 10)
        {5, 0, 5, 10, 0, 5, 10, 5, 1},    // vertical first segment, nudged to x1 = 6
        {5, 0, 5.5, 10, 20, 5, 30, 5, 0}, // nearly vertical, far away
    };
    for (const Case& c : cases)
        EXPECT_EQ(geoLinecoll(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4), c.cross)
            << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
}

} // namespace
