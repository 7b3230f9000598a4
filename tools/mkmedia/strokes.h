// A small stroke lettering for the countdown, the logo and the medals: each glyph is a few
// polylines drawn with a round pen, so one outline serves every size.
#pragma once

#include "raster.h"

#include <string>
#include <vector>

struct Segment {
    double ax, ay, bx, by;
};

// A line of text laid out in pixels: its pen segments and its extent.
struct StrokeText {
    std::vector<Segment> segs;
    double width = 0;  // advance of the whole line
    double height = 0; // one em: the capital height plus the pen
};

// Lays out text (glyphs for "0123GOQuorix!") with the em size in pixels, a gap between letters
// (in em) and a slant (x shift per em of height above the baseline). Origin is the top-left of
// the line.
StrokeText strokeLayout(const std::string& text, double em, double spacing, double slant);
// Distance from (x, y) to the pen's centre line of the text placed at (ox, oy).
double strokeDistance(const StrokeText& t, double x, double y, double ox, double oy);
// Ink bounds of the text at the origin with a pen of the given radius: left, top, right, bottom.
void strokeBounds(const StrokeText& t, double penRadius, double* l, double* tp, double* r,
                  double* b);
