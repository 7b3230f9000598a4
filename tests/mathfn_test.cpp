// The game's own sin, cos, atan2 and powers of ten: correctly rounded results (where the C library
// misses some), the C library's special values, and reproducible results far out of range.
#include "base/mathfn.h"
#include "base/mathfn_paths.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// Bit patterns, so that -0 and +0 and the last bit tell apart.
std::string bits(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a", v);
    return buf;
}

struct Known {
    const char* what;
    double got, want;
};

// Correctly rounded values from MPFR. The first of each function are arguments where glibc 2.36
// is one unit in the last place off.
TEST(MathFn, CorrectlyRounded) {
    const Known cases[] = {
        {"sin, glibc off", geoSin(0x1.3ea98b2b1ad7p+16), 0x1.886e6e2e3b759p-3},
        {"sin, glibc off", geoSin(0x1.7cd6739738f91p-1), 0x1.5aadb7b489b33p-1},
        {"sin, glibc off", geoSin(-0x1.f96fc467a7513p+16), -0x1.b16b444eed0c5p-1},
        {"cos, glibc off", geoCos(0x1.72dfcd25013bfp+2), 0x1.c42b558ee7b49p-1},
        {"cos, glibc off", geoCos(0x1.4da2123707d0dp+1), -0x1.b86f81cb8b963p-1},
        {"cos, glibc off", geoCos(0x1.73d1fea053f88p+14), -0x1.ef830b8e24653p-2},
        {"atan2, glibc off", geoAtan2(0x1.c1a69ec87b9ap+0, 0x1.362aef9058bbcp+3),
         0x1.6f23c191609d9p-3},
        {"atan2, glibc off", geoAtan2(0x1.931f496f5c13p+1, 0x1.a5b87e3dd2686p+4),
         0x1.e71c54404bb95p-4},
        {"atan2, glibc off", geoAtan2(0x1.8a43697c4ea24p+4, 0x1.29d9b0c67a9aep+4),
         0x1.d8fd94f6a6835p-1},
        {"sin 1", geoSin(1.0), 0x1.aed548f090ceep-1},
        {"cos 1", geoCos(1.0), 0x1.14a280fb5068cp-1},
        // Next to a multiple of pi/2 the reduction must carry pi far beyond a double.
        {"sin of pi/2 as a double", geoSin(0x1.921fb54442d18p+0), 1.0},
        {"cos of pi/2 as a double", geoCos(0x1.921fb54442d18p+0), 0x1.1a62633145c07p-54},
        {"sin of the game's pi", geoSin(3.141592654), -0x1.c306f72cece67p-32},
        {"sin of the game's 2 pi", geoSin(6.283185308), 0x1.c306f72cece67p-31},
        {"cos of the game's 2 pi", geoCos(6.283185308), 1.0},
        {"sin 1e5", geoSin(1e5), 0x1.24daa9c527e96p-5},
        {"cos 1e5", geoCos(1e5), -0x1.ffac3841b3da7p-1},
        {"sin 220000.3", geoSin(220000.3), 0x1.8089eca276a3p-1},
        {"cos 220000.3", geoCos(220000.3), 0x1.520b56128bb72p-1},
        {"sin of a tiny angle", geoSin(0x1p-30), 0x1p-30},
        {"atan2 1, 1", geoAtan2(1, 1), 0x1.921fb54442d18p-1},
        {"atan2 1, -1", geoAtan2(1, -1), 0x1.2d97c7f3321d2p+1},
        {"atan2 -3, 0.5", geoAtan2(-3, 0.5), -0x1.67d8863bc99bdp+0},
    };
    for (const Known& c : cases) EXPECT_EQ(bits(c.got), bits(c.want)) << c.what;
}

// The C library's values at zeros and infinities; the race takes atan2 of a move of no length
// (-0 upward), and the sign of that zero decides the heading after a bounce.
TEST(MathFn, ZerosAndInfinities) {
    const double inf = HUGE_VAL, pi = 0x1.921fb54442d18p+1, pio2 = 0x1.921fb54442d18p+0;
    const Known cases[] = {
        {"sin -0", geoSin(-0.0), -0.0},
        {"sin +0", geoSin(0.0), 0.0},
        {"cos -0", geoCos(-0.0), 1.0},
        {"atan2 +0, +0", geoAtan2(0.0, 0.0), 0.0},
        {"atan2 -0, +0", geoAtan2(-0.0, 0.0), -0.0},
        {"atan2 +0, -0", geoAtan2(0.0, -0.0), pi},
        {"atan2 -0, -0", geoAtan2(-0.0, -0.0), -pi},
        {"atan2 -0, -2", geoAtan2(-0.0, -2), -pi},
        {"atan2 +0, 2", geoAtan2(0.0, 2), 0.0},
        {"atan2 3, +0", geoAtan2(3, 0.0), pio2},
        {"atan2 -3, -0", geoAtan2(-3, -0.0), -pio2},
        {"atan2 inf, inf", geoAtan2(inf, inf), 0x1.921fb54442d18p-1},
        {"atan2 inf, -inf", geoAtan2(inf, -inf), 0x1.2d97c7f3321d2p+1},
        {"atan2 -inf, 1", geoAtan2(-inf, 1), -pio2},
        {"atan2 1, -inf", geoAtan2(1, -inf), pi},
        {"atan2 -1, inf", geoAtan2(-1, inf), -0.0},
        {"atan2 huge, tiny", geoAtan2(DBL_MAX, DBL_MIN), pio2},
        {"atan2 tiny, -huge", geoAtan2(DBL_MIN, -DBL_MAX), pi},
    };
    for (const Known& c : cases) EXPECT_EQ(bits(c.got), bits(c.want)) << c.what;
    const double nan = std::nan("");
    for (double v : {geoSin(inf), geoCos(-inf), geoSin(nan), geoAtan2(nan, 1), geoAtan2(1, nan)})
        EXPECT_TRUE(std::isnan(v));
}

// Odd and even over every range the reduction has a branch for, and angles far beyond any race
// (brought near in steps) still end in a sine and cosine of one angle.
TEST(MathFn, SymmetricAndBoundedEverywhere) {
    for (double x = 1e-3; x < 1e300; x *= 1.7) {
        ASSERT_EQ(bits(geoSin(-x)), bits(-geoSin(x))) << x;
        ASSERT_EQ(bits(geoCos(-x)), bits(geoCos(x))) << x;
        const double s = geoSin(x), c = geoCos(x);
        ASSERT_NEAR(s * s + c * c, 1.0, 1e-15) << x;
        ASSERT_EQ(bits(geoAtan2(-x, 3)), bits(-geoAtan2(x, 3))) << x;
        ASSERT_EQ(bits(geoAtan2(3, -x)), bits(geoAtan2(3, -x))) << x;
    }
    const double c = geoCos(-DBL_MAX), s = geoSin(-DBL_MAX);
    EXPECT_NEAR(s * s + c * c, 1.0, 1e-15);
}

// The quick path answers only where it can vouch for the rounding, so wherever it answers it gives
// the careful path's bits; and it answers nearly always. Arguments at the seams of its reduction and
// tables (the steps of pi / 256 and of 1 / 256, next to multiples of pi / 2, the ends of its range,
// equal and lopsided quotients, powers of two) and a sweep of each function's game range. Runs on
// every build, MPFR or not (the maths benchmark compares both with MPFR).
TEST(MathFn, QuickPathAgreesWithTheCarefulOneAndAnswersNearlyAlways) {
    std::vector<double> angles = {0x1p-27, 0x1.fffffffffffffp-28, 0x1p19, 0x1.fffffffffffffp18,
                                  3.141592654, 6.283185308, 0x1.921fb54442d18p+0, 1e5, 220000.3};
    for (int k = 1; k < 2000; k += 7)
        for (double d : {-1e-9, 0.0, 1e-9, 0.5}) angles.push_back((k + d) * 0x1.921fb54442d18p-7);
    for (int k = 1; k < 200; k++) {
        angles.push_back(k * 0x1.921fb54442d18p+0);
        angles.push_back(std::nextafter(k * 0x1.921fb54442d18p+0, 0.0));
    }
    std::vector<std::pair<double, double>> pairs = {{1, 1}, {-1, -1}, {1e-300, 1}, {1, 1e-300},
                                                    {0x1p-500, 0x1p500}, {3, 0}, {0, -3}, {-0.0, 2}};
    for (int j = 0; j <= 256; j++)
        for (double d : {-1e-12, 0.0, 1e-12}) {
            pairs.push_back({j / 256.0 + d, 1});
            pairs.push_back({-3, -3 * (j / 256.0 + d)});
        }
    uint64_t seed = 88172645463325252ULL;
    auto uniform = [&seed](double a, double b) {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return a + (b - a) * double(seed >> 11) * 0x1p-53;
    };
    for (int i = 0; i < 20000; i++) {
        angles.push_back(uniform(-2.2e5, 2.2e5));
        angles.push_back(uniform(0, 6.283185308));
        pairs.push_back({uniform(-32, 32), uniform(-32, 32)});
        pairs.push_back({double(int(uniform(-2048, 2049))), double(int(uniform(-2048, 2049)))});
    }
    int asked = 0, careful = 0;
    for (double x : angles) {
        for (double v : {x, -x}) {
            double q;
            asked += 2;
            if (geoQuickSin(v, q)) ASSERT_EQ(bits(q), bits(geoCarefulSin(v))) << "sin " << bits(v);
            else careful++;
            if (geoQuickCos(v, q)) ASSERT_EQ(bits(q), bits(geoCarefulCos(v))) << "cos " << bits(v);
            else careful++;
        }
    }
    for (const auto& [y, x] : pairs) {
        double q;
        asked++;
        if (geoQuickAtan2(y, x, q))
            ASSERT_EQ(bits(q), bits(geoCarefulAtan2(y, x))) << "atan2 " << bits(y) << " " << bits(x);
        else careful++;
    }
    EXPECT_LT(careful * 100, asked) << careful << " of " << asked;
}

TEST(MathFn, PowersOfTen) {
    double exact = 1;
    for (int n = 0; n <= 22; n++, exact *= 10) EXPECT_EQ(geoPow10(n), exact) << n;
    const Known cases[] = {
        {"10^-3", geoPow10(-3), 1e-3},       {"10^-2", geoPow10(-2), 0.01},
        {"10^23", geoPow10(23), 1e23},       {"10^-22", geoPow10(-22), 1e-22},
        {"10^308", geoPow10(308), 1e308},    {"10^309", geoPow10(309), HUGE_VAL},
        {"10^-323", geoPow10(-323), 1e-323}, {"10^-324", geoPow10(-324), 0.0},
        {"10^-307", geoPow10(-307), 1e-307},
    };
    for (const Known& c : cases) EXPECT_EQ(bits(c.got), bits(c.want)) << c.what;
}

} // namespace
