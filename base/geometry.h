// Clamping, truncation, angle reduction and the overlap tests the race and the screens share.
#pragma once

#include <cstdint>
#include <memory>

// The ten-digit constants the whole game uses for pi and 2 pi.
constexpr double GEO_PI = 3.141592654;
constexpr double GEO_TWO_PI = 6.283185308;
// Upper bound used where only a lower bound of 0 is meant.
constexpr double GEO_HUGE = 1.7976931348623157e308;

double geoLimit(double v, double min, double max);
double geoRoundF(double x, int n);
double geoStandartAngle(double a);
int geoRectcoll(double x1, double y1, double w1, double h1, double x2, double y2, double w2,
                double h2);
int geoRectCirclecoll(double rx, double ry, double rw, double rh, double cx, double cy, double r);
// The rest of geoRectCirclecoll once the 1 x 1 square at the centre missed the rectangle
// [rx, rx2] x [ry, ry2]: a side within r of a centre beside it, else the nearest corner within r
// (limit: geoSqrtLimit(r)). For callers that know the far sides and the limit already.
int geoRectCircleReach(double rx, double ry, double rx2, double ry2, double cx, double cy,
                       double r, double limit);
// The largest s with sqrt(s) <= r. The square root is correctly rounded and so never decreases:
// for s >= 0 or NaN, sqrt(s) <= r holds exactly when s <= geoSqrtLimit(r), and the test needs no
// square root (on a processor without floating point one costs some thousand instructions).
double geoSqrtLimit(double r);

// Repeats v - step for one fixed step, the same doubles as the subtraction but, on a processor
// without floating point, mostly on the bits: within one binade [2^e, 2^(e+1)) every double is an
// integer multiple of its ulp, and the exact difference is M - c ulps (c = step / ulp, the same
// for every v there), so it rounds to M - k with the same k every time, unless c ends in exactly
// one half (then the tie goes to the even neighbour, which alternates; such binades are left to
// the subtraction). k is learnt from one real subtraction whose exact result lay inside the
// binade (the rounded one does not touch its ends), and used while both v and v - k ulps lie
// inside it, a ulp clear of its ends, so the exact difference, within half a ulp of v - k ulps,
// is inside too.
class GeoStepper {
  public:
    explicit GeoStepper(double step);
    double next(double v);
    // How many steps from v next() takes one after another on the bits with every result's bits
    // within [first, last] (positive doubles order as their bits), and where n <= that many
    // take v: the same doubles as n subtractions, found with a few integer operations. A
    // back-off deep in a wall would otherwise take hundreds of steps one at a time.
    uint64_t stepsWithin(double v, uint64_t first, uint64_t last) const;
    double after(double v, uint64_t n) const;

  private:
    void learn(uint64_t from, uint64_t to);
    double step_;
    uint64_t lo_ = 1, hi_ = 0; // the bits of the v where k is known to hold
    uint64_t k_ = 0;           // subtracted from the bits, modulo 2^64
};
// a <= b, on the bits where both are +0 to +infinity (they then order as their bits do).
bool geoNotAbove(double a, double b);
double geoLineAngle(double a);
int geoSign(double x);
double geoRoundV(double x);

struct GeoRect {
    int x, y, w, h;
};
// The overlap of two rectangles, or null when they do not overlap.
std::unique_ptr<GeoRect> geoCutrect(double x1, double y1, double w1, double h1, double x2,
                                    double y2, double w2, double h2);
int geoLinecoll(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                double y4);
