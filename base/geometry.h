// Clamping, truncation, angle reduction and the overlap tests the race and the screens share.
#pragma once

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
// The largest s with sqrt(s) <= r. The square root is correctly rounded and so never decreases:
// for s >= 0 or NaN, sqrt(s) <= r holds exactly when s <= geoSqrtLimit(r), and the test needs no
// square root (on a processor without floating point one costs some thousand instructions).
double geoSqrtLimit(double r);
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
