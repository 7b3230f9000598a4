// Clamping, truncation, angle reduction and the rectangle, circle and segment tests the race and
// the screens share. No state; only geoCutrect allocates.
#include "base/geometry.h"
#include "base/bits.h"
#include "base/mathfn.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

// Truncation toward zero into a 32-bit int. Values outside the int range take the nearest end and
// NaN gives 0, where a plain conversion would be undefined.
static int geoTruncInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= double(INT_MAX)) return INT_MAX;
    if (v <= double(INT_MIN)) return INT_MIN;
    return int(v);
}

double geoLimit(double v, double min, double max) {
    if (min > max) return v;
    if (v > max) return max;
    if (v < min) return min;
    return v;
}

double geoRoundF(double x, int n) {
    const double p = geoPow10(n);
    return double(geoTruncInt(x * p)) / p;
}

double geoStandartAngle(double a) {
    // No turn count would reach a usable angle from infinity or NaN.
    if (!std::isfinite(a)) return 0.0;
    // Far beyond any real turn count one pass per turn would take ages (or never move the value
    // at all once 2 pi is below its precision), so such angles are brought near first.
    if (std::fabs(a) > 65536.0 * GEO_TWO_PI) a = std::fmod(a, GEO_TWO_PI);
    while (a >= GEO_TWO_PI || a < 0) {
        if (a >= GEO_TWO_PI) a -= GEO_TWO_PI;
        if (a < 0) a += GEO_TWO_PI;
    }
    return a;
}

int geoRectcoll(double x1, double y1, double w1, double h1, double x2, double y2, double w2,
                double h2) {
    double minX = x1 < x2 ? x1 : x2;
    double maxX = x1 + w1 > x2 + w2 ? x1 + w1 : x2 + w2;
    double minY = y1 < y2 ? y1 : y2;
    double maxY = y1 + h1 > y2 + h2 ? y1 + h1 : y2 + h2;
    // Strict: rectangles that only share an edge stay apart.
    return (w1 + w2 > maxX - minX && h1 + h2 > maxY - minY) ? 1 : 0;
}

int geoRectCircleReach(double rx, double ry, double rx2, double ry2, double cx, double cy,
                       double r, double limit) {
    // Contact is inclusive throughout: an edge that just reaches a side or corner touches.
    if (rx <= cx && cx <= rx2) return (std::fabs(ry - cy) <= r || std::fabs(ry2 - cy) <= r) ? 1 : 0;
    if (ry <= cy && cy <= ry2) return (std::fabs(rx - cx) <= r || std::fabs(rx2 - cx) <= r) ? 1 : 0;
    double px, py;
    if (rx >= cx && ry >= cy) {
        px = rx;
        py = ry;
    } else if (cx >= rx2 && ry >= cy) {
        px = rx2;
        py = ry;
    } else if (cx >= rx2 && cy >= ry2) {
        px = rx2;
        py = ry2;
    } else if (rx >= cx && cy >= ry2) {
        px = rx;
        py = ry2;
    } else {
        return 0;
    }
    double dx = cx - px;
    double dy = cy - py;
    return dx * dx + dy * dy <= limit ? 1 : 0;
}

int geoRectCirclecoll(double rx, double ry, double rw, double rh, double cx, double cy, double r) {
    if (geoRectcoll(rx, ry, rw, rh, cx, cy, 1, 1)) return 1;
    // The race asks with one radius over and over: its limit is kept.
    thread_local uint64_t lastR = 0;
    thread_local double lastLimit = 0;
    const uint64_t rBits = geoBitsOf(r);
    if (rBits != lastR || rBits == 0) {
        lastLimit = geoSqrtLimit(r);
        lastR = rBits;
    }
    return geoRectCircleReach(rx, ry, rx + rw, ry + rh, cx, cy, r, lastLimit);
}

double geoSqrtLimit(double r) {
    if (std::isnan(r)) return r;
    if (r < 0) return -1; // no square root of s >= 0 is below 0 (sqrt(+0) is +0)
    if (std::isinf(r)) return r;
    double s = r * r;
    while (s > 0 && std::sqrt(s) > r) s = std::nextafter(s, 0.0);
    while (std::sqrt(std::nextafter(s, HUGE_VAL)) <= r) s = std::nextafter(s, HUGE_VAL);
    return s;
}

namespace {

constexpr uint64_t MANTISSA = (uint64_t(1) << 52) - 1;
constexpr uint64_t PLUS_INFINITY = 0x7ff0000000000000ULL;

} // namespace

GeoStepper::GeoStepper(double step) : step_(step) {}

double GeoStepper::next(double v) {
    const uint64_t b = geoBitsOf(v);
    if (lo_ <= b && b <= hi_) return geoFromBits(b - k_);
    const double r = v - step_;
    learn(b, geoBitsOf(r));
    return r;
}

// The m-th bit step from v's bits b ends at b - m k. It is next()'s own step while its start
// b - (m - 1) k lies within [lo_, hi_], and the steps go one way, so every end up to the n-th
// lies within [first, last] when the first and the n-th do: each bound gives n by a division.
uint64_t GeoStepper::stepsWithin(double v, uint64_t first, uint64_t last) const {
    const uint64_t b = geoBitsOf(v);
    if (b < lo_ || b > hi_ || first > last) return 0;
    if (static_cast<int64_t>(k_) > 0) { // downwards, from at least lo_ = 2^e's bits + 1 + k_
        const uint64_t d = k_, end = b - d;
        if (end < first || end > last) return 0;
        return std::min((b - lo_) / d + 1, (b - first) / d);
    }
    const uint64_t d = 0 - k_, end = b + d; // upwards, to at most hi_ + d, below 2^(e+1)'s bits
    if (end < first || end > last) return 0;
    return std::min((hi_ - b) / d + 1, (last - b) / d);
}

double GeoStepper::after(double v, uint64_t n) const {
    return n == 0 ? v : geoFromBits(geoBitsOf(v) - n * k_);
}

void GeoStepper::learn(uint64_t from, uint64_t to) {
    const uint64_t e = from >> 52; // with the sign bit: positive normal numbers only
    if (e < 1 || e > 0x7fe) return;
    const uint64_t bottom = e << 52, top = (e + 1) << 52; // the bits of 2^e and 2^(e+1)
    if (to <= bottom || to >= top) return;
    const uint64_t s = geoBitsOf(step_);
    const uint64_t es = (s >> 52) & 0x7ff;
    if (es < 1 || es > 0x7fe) return;
    // c = step / ulp is the step's 53-bit mantissa shifted right by the difference of exponents;
    // its fraction is exactly one half when the bits shifted out are 1 followed by zeros.
    const int shift = static_cast<int>(e) - static_cast<int>(es);
    if (shift > 60) return;
    if (shift >= 1) {
        const uint64_t mantissa = (s & MANTISSA) | (uint64_t(1) << 52);
        const uint64_t out = mantissa & ((uint64_t(1) << shift) - 1);
        if (out == uint64_t(1) << (shift - 1)) return;
    }
    const int64_t k = static_cast<int64_t>(from - to);
    if (k == 0) return;
    const int64_t low = static_cast<int64_t>(bottom), high = static_cast<int64_t>(top) - 1;
    // v inside [2^e, 2^(e+1)), v - k ulps inside (2^e, 2^(e+1)).
    lo_ = static_cast<uint64_t>(std::max(low, low + 1 + k));
    hi_ = static_cast<uint64_t>(std::min(high, high - 1 + k));
    k_ = static_cast<uint64_t>(k);
}

bool geoNotAbove(double a, double b) {
    const uint64_t ba = geoBitsOf(a), bb = geoBitsOf(b);
    if (ba <= PLUS_INFINITY && bb <= PLUS_INFINITY) return ba <= bb;
    return a <= b;
}

double geoLineAngle(double a) {
    double s = geoStandartAngle(a);
    return s >= GEO_PI ? s - GEO_PI : s;
}

int geoSign(double x) {
    if (x > 0) return 1;
    if (x == 0) return 0;
    return -1;
}

double geoRoundV(double x) {
    double ax = std::fabs(x);
    int t = geoTruncInt(ax);
    // In doubles, so that t + 1 cannot overflow at the top of the int range.
    if (ax >= double(t) + 0.5) return double(geoSign(x)) * (double(t) + 1.0);
    return double(geoTruncInt(x));
}

std::unique_ptr<GeoRect> geoCutrect(double x1, double y1, double w1, double h1, double x2,
                                    double y2, double w2, double h2) {
    if (!geoRectcoll(x1, y1, w1, h1, x2, y2, w2, h2)) return nullptr;
    std::unique_ptr<GeoRect> cut(new GeoRect);
    cut->x = geoTruncInt(x1 > x2 ? x1 : x2);
    cut->y = geoTruncInt(y1 > y2 ? y1 : y2);
    double right = x1 + w1 < x2 + w2 ? x1 + w1 : x2 + w2;
    double bottom = y1 + h1 < y2 + h2 ? y1 + h1 : y2 + h2;
    cut->w = geoTruncInt(right - cut->x);
    cut->h = geoTruncInt(bottom - cut->y);
    return cut;
}

// Whether the crossing of the two lines lies within both segments' x ranges (ends included).
static int geoBetween(double v, double a, double b) {
    return ((a <= v && v <= b) || (b <= v && v <= a)) ? 1 : 0;
}

int geoLinecoll(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                double y4) {
    // Nudged so that no segment is vertical and neither slope divides by zero.
    if (geoTruncInt(x1 - x2) == 0) x1 += 1;
    if (geoTruncInt(x3 - x4) == 0) x3 += 1;
    double s2 = (y4 - y3) / (x3 - x4);
    double s1 = (y2 - y1) / (x1 - x2);
    double px = -((y3 + x3 * s2) - (y1 + x1 * s1)) / (s1 - s2);
    return (geoBetween(px, x1, x2) && geoBetween(px, x3, x4)) ? 1 : 0;
}
