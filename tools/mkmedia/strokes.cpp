// Glyph outlines as polylines on a unit em: the pen's centre runs from y 0.1 (capital top) to
// y 0.9 (baseline), the lower case from 0.4; a pen of 0.2 em fills the em exactly.
#include "strokes.h"

#include <cmath>

namespace {

using Line = std::vector<Pt>;

struct Glyph {
    std::vector<Line> lines;
    double advance;
};

// Ellipse arc from a0 to a1 (radians, y pointing down), n steps.
Line arc(double cx, double cy, double rx, double ry, double a0, double a1, int n = 24) {
    Line l;
    for (int i = 0; i <= n; i++) {
        double a = a0 + (a1 - a0) * i / n;
        l.push_back(Pt{cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return l;
}

Line join(Line a, const Line& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Glyph glyphFor(char c) {
    const double P = PI;
    switch (c) {
    case '0':
        return {{arc(0.35, 0.5, 0.25, 0.4, 0, 2 * P, 40)}, 0.72};
    case '1':
        return {{Line{{0.14, 0.3}, {0.38, 0.1}, {0.38, 0.9}}}, 0.6};
    case '2':
        return {
            {join(arc(0.35, 0.33, 0.25, 0.23, -0.95 * P, 0.12 * P), Line{{0.1, 0.9}, {0.62, 0.9}})},
            0.74};
    case '3':
        return {{join(arc(0.34, 0.3, 0.23, 0.2, -0.9 * P, 0.5 * P),
                      arc(0.34, 0.7, 0.27, 0.2, -0.5 * P, 0.9 * P))},
                0.74};
    case 'G':
        return {
            {join(arc(0.45, 0.5, 0.35, 0.4, -0.22 * P, -2 * P, 40), Line{{0.8, 0.5}, {0.52, 0.5}})},
            0.95};
    case 'O':
        return {{arc(0.45, 0.5, 0.35, 0.4, 0, 2 * P, 48)}, 0.95};
    case 'Q':
        return {{arc(0.45, 0.5, 0.35, 0.4, 0, 2 * P, 48), Line{{0.56, 0.68}, {0.86, 0.98}}}, 0.95};
    case 'u':
        return {{join(Line{{0.1, 0.4}}, join(arc(0.3, 0.65, 0.2, 0.25, P, 0), Line{{0.5, 0.4}})),
                 Line{{0.5, 0.65}, {0.5, 0.9}}},
                0.7};
    case 'o':
        return {{arc(0.3, 0.65, 0.2, 0.25, 0, 2 * P, 40)}, 0.7};
    case 'r':
        return {{Line{{0.1, 0.4}, {0.1, 0.9}},
                 join(arc(0.32, 0.64, 0.22, 0.24, P, 1.6 * P), Line{{0.5, 0.42}})},
                0.6};
    case 'i':
        return {{Line{{0.1, 0.45}, {0.1, 0.9}}, Line{{0.1, 0.14}, {0.1, 0.14}}}, 0.3};
    case 'x':
        return {{Line{{0.1, 0.4}, {0.55, 0.9}}, Line{{0.55, 0.4}, {0.1, 0.9}}}, 0.72};
    case '!':
        return {{Line{{0.1, 0.1}, {0.1, 0.6}}, Line{{0.1, 0.9}, {0.1, 0.9}}}, 0.3};
    default:
        return {{}, 0.5};
    }
}

} // namespace

StrokeText strokeLayout(const std::string& text, double em, double spacing, double slant) {
    StrokeText t;
    t.height = em;
    double pen = 0;
    for (size_t k = 0; k < text.size(); k++) {
        Glyph g = glyphFor(text[k]);
        for (const Line& l : g.lines) {
            auto place = [&](const Pt& p) {
                // Slant about the baseline so letters lean forward without moving along it.
                double y = p.y * em;
                double x = p.x * em + pen + (0.9 * em - y) * slant;
                return Pt{x, y};
            };
            if (l.size() == 1) {
                Pt a = place(l[0]);
                t.segs.push_back(Segment{a.x, a.y, a.x, a.y});
            }
            for (size_t i = 1; i < l.size(); i++) {
                Pt a = place(l[i - 1]), b = place(l[i]);
                t.segs.push_back(Segment{a.x, a.y, b.x, b.y});
            }
        }
        pen += g.advance * em;
        if (k + 1 < text.size()) pen += spacing * em;
    }
    t.width = pen + 0.9 * em * slant;
    return t;
}

double strokeDistance(const StrokeText& t, double x, double y, double ox, double oy) {
    double d = 1e30;
    for (const Segment& s : t.segs) {
        double e = distSegment(x, y, s.ax + ox, s.ay + oy, s.bx + ox, s.by + oy);
        if (e < d) d = e;
    }
    return d;
}

void strokeBounds(const StrokeText& t, double penRadius, double* l, double* tp, double* r,
                  double* b) {
    double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
    for (const Segment& s : t.segs) {
        x0 = std::fmin(x0, std::fmin(s.ax, s.bx));
        x1 = std::fmax(x1, std::fmax(s.ax, s.bx));
        y0 = std::fmin(y0, std::fmin(s.ay, s.by));
        y1 = std::fmax(y1, std::fmax(s.ay, s.by));
    }
    *l = x0 - penRadius;
    *tp = y0 - penRadius;
    *r = x1 + penRadius;
    *b = y1 + penRadius;
}
