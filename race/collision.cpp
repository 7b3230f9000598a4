// The block tests of the physics step: the wall contact of the ship's 8-pixel circle against
// square quarters and core discs, the corner rule shared with the drawing, and the proximity
// tests of pads, coins, killers and the finish.
#include "race/collision.h"

#include "base/bits.h"
#include "base/geometry.h"
#include "race/blocks.h"
#include "race/level.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr double SHIP_RADIUS = 8;
constexpr double CORE_REACH = 19; // core disc of radius 11 against the ship's 8
constexpr double NEAR = 20;
// sqrt(d) <= CORE_REACH exactly when d <= CORE_LIMIT, and the same for NEAR and SHIP_RADIUS
// (base/geometry.h).
const double CORE_LIMIT = geoSqrtLimit(CORE_REACH);
const double SHIP_LIMIT = geoSqrtLimit(SHIP_RADIUS);
const double NEAR_LIMIT = geoSqrtLimit(NEAR);

// The at most 3 x 3 blocks around the ship's block, clipped to the grid.
struct ScanWindow {
    int i0, i1, j0, j1;
};

// int(v / 24) for v >= 0, or -1 where v / 24 reaches 2^30. A ship backing out of a deep wall asks
// hundreds of times a frame for places a fifth of a pixel apart, and a division costs some five
// hundred instructions on a processor without floating point, so the answer is kept with the
// interval [lo, hi) of all v that give it: v / 24, correctly rounded, never decreases as v grows,
// so those v are an interval, its ends found beside 24 n and 24 (n + 1) by stepping a double at a
// time. Positive doubles compare as their bits do.
struct BlockOf {
    uint64_t lo = 1, hi = 0;
    int n = 0;
};

int truncatedBlock(double v) {
    const double q = v / 24;
    return q < 0x1p30 ? static_cast<int>(q) : -1;
}

// The least double v >= 0 with truncatedBlock(v) >= n (n >= 0). From a c > 0, the next double
// toward 0 is the one whose bits are one less.
double blockStart(int n) {
    double c = 24.0 * n;
    for (;;) {
        if (geoBitsOf(c) == 0) return c;
        const double below = geoFromBits(geoBitsOf(c) - 1);
        if (truncatedBlock(below) < n) return c;
        c = below;
    }
}

// blockOf outside the kept interval; apart, so that the kept answer, asked many times a frame,
// costs a few instructions.
__attribute__((noinline)) int keepBlockOf(double v, BlockOf& cache) {
    const uint64_t bits = geoBitsOf(v);
    // Most often v has just crossed into a neighbouring block, whose interval shares one end
    // with the kept one: the same cache as below, one blockStart instead of two and a division.
    if (cache.lo <= cache.hi) {
        if (bits < cache.lo && cache.n > 0) {
            const uint64_t lo = geoBitsOf(blockStart(cache.n - 1));
            if (lo <= bits) {
                cache = {lo, cache.lo, cache.n - 1};
                return cache.n;
            }
        } else if (bits >= cache.hi && cache.n + 1 < (1 << 30) - 1) {
            const uint64_t hi = geoBitsOf(blockStart(cache.n + 2));
            if (bits < hi) {
                cache = {cache.hi, hi, cache.n + 1};
                return cache.n;
            }
        }
    }
    const int n = truncatedBlock(v);
    if (n < 0 || n >= (1 << 30) - 1) return n;
    const double lo = blockStart(n), hi = blockStart(n + 1);
    cache.lo = geoBitsOf(lo);
    cache.hi = geoBitsOf(hi);
    cache.n = n;
    return n;
}

int blockOf(double v, BlockOf& cache) {
    const uint64_t bits = geoBitsOf(v);
    if (cache.lo <= bits && bits < cache.hi) return cache.n;
    return keepBlockOf(v, cache);
}

// The blocks of the ship's centre, kept between calls (see BlockOf).
thread_local BlockOf shipColumn, shipRow;

// x >= 0 on the bits: +0 up to +infinity (not -0, NaN or below zero).
bool notNegative(double v) {
    return geoBitsOf(v) <= 0x7ff0000000000000ULL;
}

// The first of the three blocks around v's block, int(max(0, v / 24 - 1)), and whether it lies
// before `count`, as scanWindow decides them, without a division for most v >= 0: with
// n = int(v / 24), v / 24 - 1 is exact for 1 <= v / 24 < 2^53, so its truncation is n - 1, and
// it lies below the whole number count exactly when n - 1 does; below 1 it is clamped to 0.
bool windowStart(double v, int count, BlockOf& cache, int& start) {
    const int n = notNegative(v) ? blockOf(v, cache) : -1;
    if (n < 0) {
        const double c = geoLimit(v / 24 - 1, 0, GEO_HUGE);
        // Far right of or below the grid nothing is near; testing here also keeps a huge
        // position from overflowing the int conversion.
        if (!(c < count)) return false;
        start = static_cast<int>(c);
        return true;
    }
    start = n > 0 ? n - 1 : 0;
    return start < count;
}

bool scanWindow(ScanWindow& win) {
    const int gw = gameGridW(), gh = gameGridH();
    if (!windowStart(player.x, gw, shipColumn, win.i0) ||
        !windowStart(player.y, gh, shipRow, win.j0))
        return false;
    // Both starts lie below their counts, so those are above 0: the clamp is a minimum.
    win.i1 = std::min(win.i0 + 3, gw);
    win.j1 = std::min(win.j0 + 3, gh);
    return true;
}

inline int colourOfCode(char c) {
    return blockWallColour(c);
}

// The corner rule for a block inside a grid of gw x gh blocks.
int cornersFree(int i, int j, int gw, int gh) {
    const std::vector<char>& column = lvl.grid[i];
    const int own = colourOfCode(column[j]);
    const int left = i > 0 ? colourOfCode(lvl.grid[i - 1][j]) : -1;
    const int right = i + 1 < gw ? colourOfCode(lvl.grid[i + 1][j]) : -1;
    const int up = j > 0 ? colourOfCode(column[j - 1]) : -1;
    const int down = j + 1 < gh ? colourOfCode(column[j + 1]) : -1;
    // A corner is rounded when neither of the two blocks beside it is a wall of the same colour.
    return (left != own && up != own ? 1 : 0) | (right != own && up != own ? 2 : 0) |
           (right != own && down != own ? 4 : 0) | (left != own && down != own ? 8 : 0);
}

// 24 n + offset pixels. Every block place below is a whole or half number far below 2^53, so
// 24.0 * n, (n + 0.5) * 24 and their sums with whole numbers are exact in doubles and equal this,
// made from integers without a floating-point product or sum.
double blockEdge(int n, int offset) {
    return static_cast<double>(int64_t(24) * n + offset);
}

// geoRectCirclecoll(24 i + a, 24 j + b, 12, 12, x, y, 8) == 1 (a, b 0 or 12) with the same
// comparisons of the same doubles: the far sides and the rectangle test's 12 + 1 are whole
// numbers, exact, so made from integers here; the rest is that test's own (geoRectCircleReach).
bool quarterTouched(int i, int a, int j, int b) {
    const double rx = blockEdge(i, a), ry = blockEdge(j, b);
    const double rx2 = blockEdge(i, a + 12), ry2 = blockEdge(j, b + 12);
    const double cx = player.x, cy = player.y;
    // geoRectcoll(rx, ry, 12, 12, cx, cy, 1, 1)
    const double minX = rx < cx ? rx : cx;
    const double maxX = rx2 > cx + 1 ? rx2 : cx + 1;
    const double minY = ry < cy ? ry : cy;
    const double maxY = ry2 > cy + 1 ? ry2 : cy + 1;
    if (13 > maxX - minX && 13 > maxY - minY) return true;
    return geoRectCircleReach(rx, ry, rx2, ry2, cx, cy, SHIP_RADIUS, SHIP_LIMIT) == 1;
}

bool cornerTouched(int i, int j, int k, int freeCorners) {
    if (freeCorners & (1 << k)) return false;
    return quarterTouched(i, k == 0 || k == 3 ? 0 : 12, j, k == 0 || k == 1 ? 0 : 12);
}

// Whether the ship's centre lies within 10 of the block. Its quarters lie within [24 i, 24 i + 24]
// x [24 j, 24 j + 24], and the contact test (a disc of 8, and the 1 x 1 square of its rectangle
// test) touches none of them from farther than 9 outside: beyond, every quarter's answer is no,
// found here with four comparisons of exact values instead of four tests (NaN goes on to them).
bool quartersWithinReach(int i, int j) {
    return !(player.x < blockEdge(i, -10) || player.x > blockEdge(i, 34) ||
             player.y < blockEdge(j, -10) || player.y > blockEdge(j, 34));
}

// The square of the distance from the ship to the block's centre.
double squaredToCentre(int i, int j) {
    const double dx = player.x - blockEdge(i, 12);
    const double dy = player.y - blockEdge(j, 12);
    return dx * dx + dy * dy;
}

// The first block of the given code within reach, columns outermost; false when none.
bool nearBlock(char code, int& hitI, int& hitJ) {
    ScanWindow win;
    if (!scanWindow(win)) return false;
    for (int i = win.i0; i < win.i1; i++) {
        const std::vector<char>& column = lvl.grid[i];
        for (int j = win.j0; j < win.j1; j++) {
            if (column[j] == code && squaredToCentre(i, j) <= NEAR_LIMIT) {
                hitI = i;
                hitJ = j;
                return true;
            }
        }
    }
    return false;
}

int near(char code) {
    int i, j;
    return nearBlock(code, i, j) ? 1 : 0;
}

} // namespace

int gameWallColour(int i, int j) {
    if (i < 0 || j < 0 || i >= gameGridW() || j >= gameGridH()) return -1;
    return colourOfCode(lvl.grid[i][j]);
}

int gameBlockCornersFree(int i, int j) {
    const int gw = gameGridW(), gh = gameGridH();
    if (i < 0 || j < 0 || i >= gw || j >= gh) return 0; // colour -1 all round: nothing differs
    return cornersFree(i, j, gw, gh);
}

int gameBlockCornerFree(int i, int j, int k) {
    if (k < 0 || k > 3) return 0;
    return (gameBlockCornersFree(i, j) >> k) & 1;
}

int gamePlayerInsideWall() {
    const double x = player.x, y = player.y;
    // Negative positions would truncate into block 0; huge ones must not reach the conversion.
    // -0 truncates to block 0 as +0 does.
    const auto notBelowZero = [](double v) {
        return notNegative(v) || geoBitsOf(v) == 0x8000000000000000ULL;
    };
    if (!notBelowZero(x) || !notBelowZero(y)) return 0;
    const int i = blockOf(x, shipColumn), j = blockOf(y, shipRow);
    if (i < 0 || j < 0 || i >= gameGridW() || j >= gameGridH()) return 0;
    return colourOfCode(lvl.grid[i][j]) >= 0 ? 1 : 0;
}

int gamePlayerInsideWallAlong(int axis, uint64_t& first, uint64_t& last) {
    if (!gamePlayerInsideWall()) return 0;
    // The test has just kept both blocks' intervals.
    const BlockOf& kept = axis == 0 ? shipColumn : shipRow;
    const uint64_t bits = geoBitsOf(axis == 0 ? player.x : player.y);
    first = 1;
    last = 0;
    if (kept.lo <= bits && bits < kept.hi) {
        first = kept.lo;
        last = kept.hi - 1;
    }
    return 1;
}

namespace {

// The last test of the contact that answered yes: a quarter (k 0 to 3) or the core disc (k 4).
struct Touch {
    int i = -1, j = -1, k = 0;
};
thread_local Touch lastTouch;

// Whether t is a block of the window and a wall: then gamePlayerTouchesWall asks its test first.
bool asksFirst(const Touch& t, const ScanWindow& win) {
    return t.i >= 0 && win.i0 <= t.i && t.i < win.i1 && win.j0 <= t.j && t.j < win.j1 &&
           colourOfCode(lvl.grid[t.i][t.j]) >= 0;
}

// Along one axis, the other coordinate fixed, the places where this answers yes are an interval.
// Each rounded difference, sum and product below is monotone in the moving coordinate on either
// side of one point, so every comparison's yes is an interval. The core disc: the squared distance
// falls up to the centre and rises after it. A quarter [rx, rx + 12] x [ry, ry + 12] (exact, as
// every block's are) against the disc of 8 at (cx, cy), cx moving: the rectangle test's yes is
// empty or an interval holding rx (its width there is 12); for cx in [rx, rx + 12] the side test
// is fixed, beside that interval it is a reach from its nearer end. When cy lies in
// [ry, ry + 12] it is within 8 of one of its ends, so the side test says yes over the whole
// interval and the pieces join; when cy lies farther than 8 from both, neither a side nor a
// corner is in reach (a distance past 8 squares to over geoSqrtLimit(8)), and only the rectangle
// test is left. cy moving: with cx in [rx, rx + 12] both reaches from ry and ry + 12 hold ry + 6
// and the rectangle test's yes holds ry; else the middle answer is fixed and, when it is no, so
// is every corner's.
bool touches(const Touch& t) {
    return t.k == 4 ? squaredToCentre(t.i, t.j) <= CORE_LIMIT
                    : cornerTouched(t.i, t.j, t.k, cornersFree(t.i, t.j, gameGridW(), gameGridH()));
}

int envColl(const ScanWindow& win) {
    const int gw = gameGridW(), gh = gameGridH();
    for (int i = win.i0; i < win.i1; i++) {
        for (int j = win.j0; j < win.j1; j++) {
            if (colourOfCode(lvl.grid[i][j]) < 0) continue;
            // Quarter order: the left half top to bottom, then the right half.
            const int freeCorners = cornersFree(i, j, gw, gh);
            if (quartersWithinReach(i, j))
                for (int k : {0, 3, 1, 2})
                    if (cornerTouched(i, j, k, freeCorners)) {
                        lastTouch = {i, j, k};
                        return 1;
                    }
            if (squaredToCentre(i, j) <= CORE_LIMIT) {
                lastTouch = {i, j, 4};
                return 2;
            }
        }
    }
    return 0;
}

} // namespace

int gamePlayerEnvColl() {
    ScanWindow win;
    return scanWindow(win) ? envColl(win) : 0;
}

int gamePlayerTouchesWall() {
    const Touch t = lastTouch;
    ScanWindow win;
    if (!scanWindow(win)) return 0;
    if (asksFirst(t, win) && touches(t)) return 1;
    return envColl(win) != 0 ? 1 : 0;
}

int gamePlayerKeptTouchAlong(int axis, uint64_t& first, uint64_t& last, double& low,
                             double& high) {
    ScanWindow win;
    if (!scanWindow(win) || !asksFirst(lastTouch, win)) return 0;
    // The window comes from the blocks of the ship's centre: the one across stays, and the one
    // along stays within the interval the scan has just kept for it.
    const BlockOf& kept = axis == 0 ? shipColumn : shipRow;
    const uint64_t bits = geoBitsOf(axis == 0 ? player.x : player.y);
    if (!(kept.lo <= bits && bits < kept.hi)) return 0;
    first = kept.lo;
    last = kept.hi - 1;
    // The quarter's or block's first edge along the axis, in whole pixels.
    const Touch& t = lastTouch;
    const int edge = 24 * (axis == 0 ? t.i : t.j);
    const bool far = axis == 0 ? t.k == 1 || t.k == 2 : t.k == 2 || t.k == 3;
    if (t.k == 4) {
        low = edge + 12 - CORE_REACH;
        high = edge + 12 + CORE_REACH;
    } else {
        low = (far ? edge + 12 : edge) - SHIP_RADIUS;
        high = (far ? edge + 24 : edge + 12) + SHIP_RADIUS;
    }
    return 1;
}

int gamePlayerKeptTouchTouches() {
    return touches(lastTouch) ? 1 : 0;
}

int gamePlayerSpeedUpColl() {
    return near(BLOCK_SPEED_UP);
}
int gamePlayerSlowDownColl() {
    return near(BLOCK_SLOW_DOWN);
}
int gamePlayerKillerColl() {
    return near(BLOCK_KILLER);
}
int gamePlayerPFinishColl() {
    return near(BLOCK_FINISH);
}

int gamePlayerCoinColl() {
    int i, j;
    if (!nearBlock(BLOCK_COIN, i, j)) return 0;
    lvl.grid[i][j] = BLOCK_EMPTY;
    return 1;
}
