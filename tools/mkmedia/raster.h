// Pictures in memory for the media generator: supersampled painting with coverage, distance
// shapes, and 24-bit BMP output with a transparent key colour.
#pragma once

#include <functional>
#include <string>
#include <vector>

const double PI = 3.14159265358979323846;

struct Rgb {
    double r, g, b;
};

// A painted sample: straight colour and its coverage.
struct Rgba {
    double r, g, b, a;
};

// Colour stored premultiplied, as if composited onto black; a is the coverage so far.
struct Image {
    int w = 0, h = 0;
    std::vector<Rgba> px;
};

Image imgMake(int w, int h);
// Paints the rectangle (x0, y0, w, h) with shader(x, y), x and y relative to the rectangle's
// corner, averaged over ss x ss samples per pixel and composited over what is there.
void imgPaint(Image& img, int x0, int y0, int w, int h,
              const std::function<Rgba(double, double)>& shader, int ss = 4);
// Clears every pixel of the rectangle whose centre (relative to the corner) fails keep.
void imgKeepOnly(Image& img, int x0, int y0, int w, int h,
                 const std::function<bool(double, double)>& keep);
// Copies src onto dst at (x, y), compositing by coverage.
void imgBlit(Image& dst, const Image& src, int x, int y);

// Opaque where the coverage reaches one half; other pixels get the key colour. Opaque colours
// that a 16-bit screen would fold onto the key (or onto black for a black-keyed picture) are
// nudged off it, so nothing opaque turns transparent after the display conversion.
enum KeyKind { KEY_MAGENTA, KEY_BLACK, KEY_NONE };
std::string bmpEncode(const Image& img, KeyKind key);
// 8-bit RGBA PNG, the coverage as alpha (for the desktop's application icons).
std::string pngEncode(const Image& img);
bool writeFile(const std::string& path, const std::string& bytes);

// Colours.
Rgb rgb(int r, int g, int b);
Rgb mix(Rgb a, Rgb b, double t);
Rgb scale(Rgb c, double k);
Rgba paint(Rgb c, double a = 1.0);
const Rgba CLEAR = {0, 0, 0, 0};
// Source-over of two straight samples.
Rgba over(Rgba top, Rgba under);

// Shapes as signed distances: negative inside.
double clamp01(double v);
double smooth(double e0, double e1, double v);
double sdCircle(double x, double y, double cx, double cy, double r);
double sdBox(double x, double y, double cx, double cy, double hw, double hh);
double sdRoundBox(double x, double y, double cx, double cy, double hw, double hh, double rad);
double distSegment(double x, double y, double ax, double ay, double bx, double by);
struct Pt {
    double x, y;
};
double sdPolygon(double x, double y, const std::vector<Pt>& poly);
// Regular star with n points around (cx, cy), rotated by rot radians (0: a point straight up).
std::vector<Pt> starPolygon(double cx, double cy, double rOuter, double rInner, int n, double rot);

// Deterministic value noise in [0, 1].
double hashNoise(int x, int y, int seed);
double valueNoise(double x, double y, int seed);
