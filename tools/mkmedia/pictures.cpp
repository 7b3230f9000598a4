// The art: every picture is painted by shaders over a few shared colours, lit from the top left,
// with dark outlines so that shapes hold against the black star field.
#include "pictures.h"

#include "strokes.h"

#include <cmath>

namespace {

// The palette every picture draws from.
const Rgb INK = rgb(14, 16, 34);
const Rgb WHITE = rgb(255, 255, 255);
const Rgb WALL_RED = rgb(224, 60, 54);
const Rgb WALL_GREEN = rgb(62, 194, 84);
const Rgb WALL_BLUE = rgb(60, 112, 238);
const Rgb WALL_WHITE = rgb(222, 226, 236);
const Rgb GOLD = rgb(255, 204, 52);
const Rgb GOLD_DARK = rgb(184, 118, 22);
const Rgb GOLD_LIGHT = rgb(255, 242, 170);
const Rgb SILVER = rgb(196, 204, 218);
const Rgb BRONZE = rgb(210, 128, 62);
const Rgb CYAN = rgb(70, 224, 255);
const Rgb AMBER = rgb(255, 150, 40);
const Rgb DANGER = rgb(255, 48, 60);
const Rgb GO_GREEN = rgb(100, 238, 112);
const Rgb VIOLET = rgb(178, 108, 255);

// Light comes from the top left; n is a unit direction away from the shape's centre.
double lightOf(double nx, double ny) {
    return (-nx - ny) * 0.70710678;
}

// ---- walls ----

// Face of a wall, shared by both halves so that square and rounded quarters join.
Rgb wallFace(Rgb c, double x, double y) {
    Rgb face = scale(c, 1.04 - 0.22 * y / 24.0);
    double gloss = std::exp(-((x - 7.5) * (x - 7.5) + (y - 7.5) * (y - 7.5)) / 22.0);
    return mix(face, WHITE, 0.28 * gloss);
}

Rgb wallLight(Rgb c) {
    return mix(c, WHITE, 0.5);
}

Rgb wallShade(Rgb c) {
    return scale(c, 0.58);
}

Rgba wallSquare(Rgb c, double x, double y) {
    double top = y, left = x, bottom = 24 - y, right = 24 - x;
    double d = std::fmin(std::fmin(top, left), std::fmin(bottom, right));
    if (d < 1) return paint(scale(c, 0.32));
    if (d < 3.2) {
        // The bevel splits along the diagonals, as a pressed plate does.
        bool lit = std::fmin(top, left) <= std::fmin(bottom, right);
        return paint(lit ? wallLight(c) : wallShade(c));
    }
    return paint(wallFace(c, x, y));
}

Rgba wallRound(Rgb c, double x, double y) {
    double dx = x - 12, dy = y - 12;
    double r = std::hypot(dx, dy);
    double rim = 11 - r;
    if (rim < 1) return paint(scale(c, 0.32));
    if (rim < 3.2) {
        double l = r > 0 ? lightOf(dx / r, dy / r) : 0;
        return paint(mix(wallShade(c), wallLight(c), smooth(-0.35, 0.35, l)));
    }
    return paint(wallFace(c, x, y));
}

Image wallPicture(Rgb c) {
    Image img = imgMake(24, 48);
    imgPaint(img, 0, 0, 24, 24, [&](double x, double y) { return wallSquare(c, x, y); });
    imgPaint(img, 0, 24, 24, 24, [&](double x, double y) { return wallRound(c, x, y); });
    // The rounded half is cut by the collision disc itself, pixel centre by pixel centre.
    imgKeepOnly(img, 0, 24, 24, 24, [](double x, double y) { return picInWallDisc(x, y); });
    return img;
}

// ---- animated blocks ----

// Five frames: the coin turns half a revolution, which looks like a full one because both faces
// are alike. Seen at angle theta the face is an ellipse cos(theta) as wide, and the milled edge
// shows beside it, sin(theta) times the coin's thickness.
Rgba coinShader(double x, double y, int frame) {
    const double radius = 8.5;
    const double theta = frame * PI / 5;
    const double s = std::cos(theta);
    const double rx = radius * std::fabs(s);
    const double e = 1.8 * std::sin(theta);
    const double cx = 12, cy = 12;
    const double v = y - cy;
    if (std::fabs(v) > radius) return CLEAR;
    const double half = rx * std::sqrt(std::fmax(0.0, 1 - (v / radius) * (v / radius)));
    const double u = x - (cx + e / 2); // the face is ahead of the edge
    if (std::fabs(u) <= half) {
        double fu = u / s; // back to the coin's own flat coordinates; the back side mirrored
        double rf = std::hypot(fu, v);
        if (rf > radius - 1.0) return paint(scale(GOLD_DARK, 0.7));
        if (rf > radius - 2.4) {
            double l = lightOf(fu / rf, v / rf);
            return paint(mix(GOLD_DARK, GOLD_LIGHT, smooth(-0.6, 0.6, l)));
        }
        static const std::vector<Pt> star = starPolygon(0, 0.3, radius * 0.52, radius * 0.22, 5, 0);
        double ds = sdPolygon(fu, v, star);
        if (ds < 0) return paint(mix(GOLD_LIGHT, GOLD, smooth(-2.5, 0.0, -ds) * 0.5));
        if (ds < 0.8) return paint(scale(GOLD_DARK, 0.9));
        return paint(scale(GOLD, 1.08 - 0.25 * (v + radius) / (2 * radius)));
    }
    if (std::fabs(x - cx) <= std::fabs(e) / 2 + half) {
        bool stripe = static_cast<int>(std::floor(y)) % 2 == 0;
        return paint(scale(GOLD_DARK, stripe ? 0.95 : 0.7));
    }
    return CLEAR;
}

// Pads pulse in rounded-square waves, one wave length per five frames so that the strip loops:
// outward for speed-up, inward for slow-down.
Rgba padShader(double x, double y, int frame, Rgb tone, bool outward, bool plus) {
    double dx = x - 12, dy = y - 12;
    double plate = sdRoundBox(x, y, 12, 12, 11.5, 11.5, 4.5);
    if (plate > 0) return CLEAR;
    if (plate > -1.0) return paint(scale(tone, 0.4));
    if (plate > -1.8) return paint(mix(tone, WHITE, 0.3));
    const double period = 7.0;
    double r = std::pow(std::pow(std::fabs(dx), 4) + std::pow(std::fabs(dy), 4), 0.25);
    double step = period * frame / 5.0;
    double pos = outward ? r - step : r + step;
    double w = pos - period * std::floor(pos / period); // 0 to period
    // A sharp front and a fading tail behind it, like a ripple.
    double front = outward ? period - w : w;
    double wave = std::exp(-front * front / 1.2) + 0.35 * std::exp(-(period - front) * 0.5);
    wave = clamp01(wave) * (0.55 + 0.45 * clamp01(1 - r / 11));
    Rgb base = mix(scale(tone, 0.22), rgb(10, 12, 24), 0.3);
    Rgb c = mix(base, mix(tone, WHITE, 0.15), wave);
    double bar = plus ? std::fmin(sdBox(x, y, 12, 12, 1.7, 5.2), sdBox(x, y, 12, 12, 5.2, 1.7))
                      : sdBox(x, y, 12, 12, 5.2, 1.7);
    if (bar < 0) return paint(mix(WHITE, tone, smooth(-1.7, 0, bar) * 0.6));
    if (bar < 1.1) return paint(INK);
    return paint(c);
}

// A spiked mine: the spikes turn and the eye blinks between the two frames.
Rgba killerShader(double x, double y, int frame) {
    double dx = x - 12, dy = y - 12;
    double r = std::hypot(dx, dy);
    bool lit = frame == 0;
    std::vector<Pt> spikes = starPolygon(12, 12, 12.2, 7.4, 8, frame * PI / 8);
    double ds = sdPolygon(x, y, spikes);
    double l = r > 0 ? lightOf(dx / r, dy / r) : 0;
    if (r < 3.4) {
        Rgb hot = lit ? mix(rgb(255, 250, 220), DANGER, smooth(0.4, 3.0, r)) : scale(DANGER, 0.55);
        return paint(hot);
    }
    if (r < 4.2) return paint(INK);
    if (r < 6.2) {
        Rgb shell = mix(rgb(110, 30, 46), rgb(196, 84, 96), smooth(-0.8, 0.9, l * (r / 6.2)));
        if (lit) shell = mix(shell, rgb(255, 120, 100), 0.35 * std::exp(-(r - 4.2) * 0.9));
        return paint(shell);
    }
    if (r < 6.9 && ds < 0) return paint(INK);
    if (ds < -0.6) {
        Rgb metal = mix(rgb(120, 122, 140), rgb(232, 236, 246), smooth(-0.6, 0.4, l));
        return paint(metal);
    }
    if (ds < 0.25) return paint(INK);
    return CLEAR;
}

Rgba startShader(double x, double y) {
    double plate = sdRoundBox(x, y, 12, 12, 11.5, 11.5, 4.5);
    if (plate > 0) return CLEAR;
    if (plate > -1.0) return paint(scale(GO_GREEN, 0.4));
    double r = std::hypot(x - 12, y - 12);
    Rgb base = mix(scale(GO_GREEN, 0.14), rgb(10, 12, 24), 0.4);
    double ring = std::fabs(r - 7.5);
    if (ring < 1.3) return paint(mix(WHITE, GO_GREEN, smooth(0, 1.3, ring) * 0.8 + 0.2));
    if (ring < 2.2) return paint(scale(GO_GREEN, 0.45));
    // Four landing lights in the corners.
    for (int k = 0; k < 4; k++) {
        double lx = k % 2 ? 19.5 : 4.5, ly = k / 2 ? 19.5 : 4.5;
        double d = std::hypot(x - lx, y - ly);
        if (d < 1.6) return paint(mix(WHITE, GO_GREEN, smooth(0, 1.6, d)));
    }
    if (r < 3.0) return paint(mix(GO_GREEN, base, smooth(1.5, 3.0, r)));
    return paint(base);
}

// The finish: a checkered flag in a lit frame with corner lights, the start pad's partner.
Rgba finishShader(double x, double y) {
    double plate = sdRoundBox(x, y, 12, 12, 11.5, 11.5, 4.5);
    if (plate > 0) return CLEAR;
    if (plate > -1.0) return paint(INK);
    if (plate > -3.4) {
        double l = lightOf((x - 12) / 12, (y - 12) / 12);
        Rgb frame = mix(GOLD_DARK, GOLD_LIGHT, smooth(-0.4, 0.4, l));
        for (int k = 0; k < 4; k++) {
            double lx = k % 2 ? 19.6 : 4.4, ly = k / 2 ? 19.6 : 4.4;
            if (std::hypot(x - lx, y - ly) < 1.5) frame = WHITE;
        }
        return paint(frame);
    }
    if (plate > -4.2) return paint(INK);
    int cx = static_cast<int>(std::floor((x - 4.0) / 4.0)),
        cy = static_cast<int>(std::floor((y - 4.0) / 4.0));
    bool light = (cx + cy + 8) % 2 == 0;
    // A faint sheen from the top left keeps the flag from looking flat.
    double sheen = 1.0 - 0.18 * (x + y) / 48.0;
    return paint(light ? scale(rgb(244, 246, 252), sheen) : scale(rgb(34, 36, 52), sheen));
}

Image stripPicture(int frames, const std::function<Rgba(double, double, int)>& shader) {
    Image img = imgMake(24 * frames, 24);
    for (int f = 0; f < frames; f++)
        imgPaint(img, 24 * f, 0, 24, 24, [&](double x, double y) { return shader(x, y, f); });
    return img;
}

// ---- the ship ----

// The ship in its own 16 x 16 box, nose to the right at (15.4, 8): a bold dart whose hot white
// nose and orange engine glow sit at opposite ends, so that its heading reads at a glance at any
// of the 90 turns. A dark outline holds it against every wall colour and the black sky. It stays
// within 8 pixels of the box's centre so that no heading of the rotation strip cuts a tip off.
Rgba shipShader(double x, double y) {
    static const std::vector<Pt> dart = {{15.4, 8.0}, {3.0, 2.9}, {6.8, 8.0}, {3.0, 13.1}};
    const double d = sdPolygon(x, y, dart);
    // The engine's glow fills the notch between the wings' roots.
    const double flame = (std::hypot((x - 5.0) / 2.4, (y - 8.0) / 1.7) - 1.0) * 1.7;
    if (d > 0.8 && flame > 0) return CLEAR;
    if (d > 0 && flame < 0)
        return paint(mix(rgb(255, 250, 190), rgb(255, 96, 24), smooth(-1.4, 0, flame)));
    if (d > 0) return paint(INK);
    const double t = clamp01((x - 3.0) / 12.4); // 0 at the back, 1 at the nose
    // Deep blue wings, a white-hot nose.
    Rgb body = mix(rgb(40, 140, 255), CYAN, smooth(0.15, 0.5, t));
    body = mix(body, rgb(255, 255, 230), smooth(0.5, 0.68, t));
    if (y > 8.0) body = scale(body, 0.8); // the lower wing in shade
    return paint(body);
}

// The ship placed with its centre at (cx, cy), turned by angle (radians, counter-clockwise on
// screen) and enlarged by zoom.
Rgba shipPlaced(double x, double y, double cx, double cy, double angle, double zoom) {
    double dx = (x - cx) / zoom, dy = (y - cy) / zoom;
    double c = std::cos(angle), s = std::sin(angle);
    double lx = dx * c - dy * s, ly = dx * s + dy * c;
    return shipShader(lx + 8, ly + 8);
}

// ---- lettering ----

struct Lettering {
    StrokeText text;
    double pen;     // radius of the pen
    double outline; // dark border around the pen
    double ox, oy;  // where the text sits in its picture
};

Lettering letteringIn(const std::string& s, double em, double spacing, double slant, double outline,
                      double boxW, double boxH) {
    Lettering l;
    l.text = strokeLayout(s, em, spacing, slant);
    l.pen = 0.1 * em;
    l.outline = outline;
    double x0, y0, x1, y1;
    strokeBounds(l.text, l.pen + outline, &x0, &y0, &x1, &y1);
    l.ox = (boxW - (x1 - x0)) / 2 - x0;
    l.oy = (boxH - (y1 - y0)) / 2 - y0;
    return l;
}

// Gradient letters from top to bottom colour with a dark border and a light top edge.
Rgba letterShader(const Lettering& l, double x, double y, Rgb top, Rgb bottom, Rgb border) {
    double d = strokeDistance(l.text, x, y, l.ox, l.oy) - l.pen;
    if (d > l.outline) return CLEAR;
    if (d > 0) return paint(border);
    double t = clamp01((y - l.oy) / l.text.height);
    Rgb c = mix(top, bottom, smooth(0.15, 0.95, t));
    // A bright lip where the stroke faces up.
    double above = strokeDistance(l.text, x, y - 1.6, l.ox, l.oy) - l.pen;
    if (above > 0) c = mix(c, WHITE, 0.55);
    return paint(c);
}

// ---- icons ----

// At 8 x 8 pixels a shader only blurs; the icons are drawn pixel by pixel. Each letter names a
// colour of the palette, '.' is transparent.
Rgb iconColour(char c, Rgb metal) {
    switch (c) {
    case 'w':
        return WHITE;
    case 'k':
        return INK;
    case 'b':
        return rgb(110, 180, 255);
    case 'y':
        return GOLD;
    case 'Y':
        return GOLD_LIGHT;
    case 'o':
        return rgb(226, 160, 34);
    case 'd':
        return GOLD_DARK;
    case 'a':
        return AMBER;
    case 'A':
        return rgb(255, 214, 130);
    case 'n':
        return rgb(190, 90, 20);
    case 'r':
        return rgb(255, 76, 52);
    case 'R':
        return DANGER;
    case 'c':
        return CYAN;
    case 'v':
        return VIOLET;
    case 'u':
        return rgb(56, 96, 220);
    case 'U':
        return rgb(140, 170, 255);
    case 'L':
        return mix(metal, WHITE, 0.55);
    case 'm':
        return metal;
    case 'M':
        return scale(metal, 0.62);
    default:
        return INK;
    }
}

Image iconPixels(const char* const rows[8], Rgb metal = WHITE) {
    Image img = imgMake(8, 8);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            char c = rows[y][x];
            if (c == '.') continue;
            Rgb col = iconColour(c, metal);
            img.px[static_cast<size_t>(y) * 8 + x] = Rgba{col.r, col.g, col.b, 1};
        }
    return img;
}

// clang-format off
const char* const ICON_CLOCK[8] = {
    "..bbbb..",
    ".bwwwwb.",
    "bwwwkwwb",
    "bwwwkwwb",
    "bwwwkkkb",
    "bwwwwwwb",
    ".bwwwwb.",
    "..bbbb.."};
const char* const ICON_COIN[8] = {
    "..dddd..",
    ".dYYYyd.",
    "dYYyyyod",
    "dYyyyyod",
    "dYyyyyod",
    "dyyyyood",
    ".doooood",
    "..dddd.."};
const char* const ICON_FUEL[8] = {
    "...aa...",
    "...aa...",
    "..aAaa..",
    ".aAaaaa.",
    ".aAaaan.",
    ".aaaaan.",
    "..annn..",
    "........"};
const char* const ICON_WHIT[8] = {
    "r..r...r",
    ".r.rr.r.",
    "..rYYr..",
    ".rYwwYrr",
    "rrYwwYr.",
    "..rYYr..",
    ".r.rr.r.",
    "r...r..r"};
const char* const ICON_TOP[8] = {
    "........",
    "y..yy..y",
    "yy.yy.yy",
    "yYyyyyYy",
    "yyyRRyyy",
    "yyyyyyyy",
    "dddddddd",
    "........"};
const char* const ICON_PERFECT[8] = {
    "...cc...",
    "...cc...",
    "cccwwccc",
    ".cwwwwc.",
    "..cwwc..",
    "..cvvc..",
    ".cv..vc.",
    ".v....v."};
const char* const ICON_SUM[8] = {
    ".wwwwwww",
    ".ww....w",
    "..ww....",
    "...ww...",
    "..ww....",
    ".ww....w",
    ".wwwwwww",
    "........"};
// The three small medals differ in shape as well as in metal, for players who cannot tell the
// colours apart: bronze a round medal, silver a diamond, both on a blue ribbon, gold a cup.
const char* const ICON_BRONZE[8] = {
    ".uU..Uu.",
    "..uUUu..",
    "..LLmm..",
    ".LLmmmm.",
    ".Lmmmmm.",
    ".mmmmmM.",
    ".mmmmMM.",
    "..mMMM.."};
const char* const ICON_SILVER[8] = {
    ".uU..Uu.",
    "..uUUu..",
    "...Lm...",
    "..LLmm..",
    ".LLmmmM.",
    ".mmmmMM.",
    "..mmMM..",
    "...MM..."};
const char* const ICON_GOLD[8] = {
    "LLLmmmMM",
    "L.LmmM.M",
    ".LLmmMM.",
    "..LmmM..",
    "...mM...",
    "...mM...",
    "..mmMM..",
    ".mmmMMM."};
// clang-format on

// ---- medals ----

Rgba ribbon(double x, double y, Rgb tone) {
    std::vector<Pt> left = {{5.5, 0}, {12, 0}, {15, 12}, {9.5, 12}};
    std::vector<Pt> right = {{16, 0}, {22.5, 0}, {18.5, 12}, {13, 12}};
    double dl = sdPolygon(x, y, left), dr = sdPolygon(x, y, right);
    double d = std::fmin(dl, dr);
    if (d > 0) return CLEAR;
    if (d > -0.9) return paint(scale(tone, 0.45));
    bool stripe = std::fabs(dl < dr ? (x - 8.8 - y * 0.26) : (x - 19.2 + y * 0.3)) < 1.0;
    return paint(stripe ? mix(tone, WHITE, 0.75) : tone);
}

// The big medals are drawn half transparent, centred on a label row of the finish screen: 4 rows
// above the label's middle for the three columns, 2 below it for the total. Their middle band,
// where the label's letters run in either place, is left empty, so that the medal rings the label
// from above (its ribbon and upper rim) and below (its lower rim with one, two or three studs)
// instead of covering it. The disc is centred on the band, so both halves are the same size.
constexpr int MEDAL_W = 28, MEDAL_H = 32;
constexpr double MEDAL_GAP_TOP = MEDAL_H / 2 - 6, MEDAL_GAP_BOTTOM = MEDAL_H / 2 + 4;
constexpr double MEDAL_CX = MEDAL_W / 2.0, MEDAL_CY = (MEDAL_GAP_TOP + MEDAL_GAP_BOTTOM) / 2,
                 MEDAL_R = 12.8;

bool medalKeeps(double, double y) {
    return y < MEDAL_GAP_TOP || y > MEDAL_GAP_BOTTOM;
}

Rgba medalShader(double x, double y, Rgb metal, int studs) {
    const double dx = x - MEDAL_CX, dy = y - MEDAL_CY, r = MEDAL_R;
    double d = std::hypot(dx, dy);
    if (d > r) return ribbon(x, y, rgb(40, 70, 170));
    if (d > r - 1.0) return paint(scale(metal, 0.4));
    // The cut edges get a dark lip too, so that each part reads as a solid piece.
    if (std::fabs(y - MEDAL_GAP_TOP) < 1.0 || std::fabs(y - MEDAL_GAP_BOTTOM) < 1.0)
        return paint(scale(metal, 0.4));
    double l = d > 0 ? lightOf(dx / d, dy / d) : 0;
    if (d > r - 2.8)
        return paint(mix(scale(metal, 0.62), mix(metal, WHITE, 0.55), smooth(-0.5, 0.5, l)));
    for (int k = 0; k < studs; k++) {
        const double sx = MEDAL_CX + (k - (studs - 1) / 2.0) * 6.0, sy = MEDAL_GAP_BOTTOM + 4.6;
        const double ds = std::hypot(x - sx, y - sy);
        if (ds < 1.6) return paint(mix(WHITE, metal, smooth(0, 1.6, ds) * 0.6));
        if (ds < 2.4) return paint(scale(metal, 0.45));
    }
    // A bright arc engraved in the upper rim.
    if (y < MEDAL_GAP_TOP && std::fabs(d - (r - 5.2)) < 0.6) return paint(mix(metal, WHITE, 0.6));
    return paint(mix(metal, mix(metal, WHITE, 0.35), smooth(-0.8, 0.8, l * d / r)));
}

// The perfect medal has the same frame in the perfect icon's cyan to violet, with three stars
// for studs and a violet ribbon.
Rgba perfectMedalShader(double x, double y) {
    const double d = std::hypot(x - MEDAL_CX, y - MEDAL_CY), r = MEDAL_R;
    if (d > r) return ribbon(x, y, rgb(150, 40, 150));
    const Rgb body = mix(CYAN, VIOLET, clamp01((y - 3) / 26.0));
    const Rgb edge = rgb(40, 20, 80);
    if (d > r - 1.0) return paint(edge);
    if (std::fabs(y - MEDAL_GAP_TOP) < 1.0 || std::fabs(y - MEDAL_GAP_BOTTOM) < 1.0)
        return paint(edge);
    if (d > r - 2.8) return paint(mix(body, WHITE, 0.45));
    for (int k = 0; k < 3; k++) {
        static const std::vector<Pt> star = starPolygon(0, 0, 2.9, 1.2, 5, 0);
        const double ds =
            sdPolygon(x - (MEDAL_CX + (k - 1) * 5.0), y - (MEDAL_GAP_BOTTOM + 4.4), star);
        if (ds < 0) return paint(WHITE);
        if (ds < 0.7) return paint(edge);
    }
    if (y < MEDAL_GAP_TOP && std::fabs(d - (r - 5.2)) < 0.6) return paint(mix(body, WHITE, 0.6));
    return paint(scale(body, 0.9));
}

Image medalPicture(const std::function<Rgba(double, double)>& shader) {
    Image img = imgMake(MEDAL_W, MEDAL_H);
    imgPaint(img, 0, 0, MEDAL_W, MEDAL_H, shader, 5);
    imgKeepOnly(img, 0, 0, MEDAL_W, MEDAL_H, medalKeeps);
    return img;
}

// ---- map sprites ----

// A planet lit from the top left: banded ocean and land from noise, a thin bright atmosphere.
Rgba planetShader(double x, double y, double cx, double cy, double r, bool dim) {
    double dx = (x - cx) / r, dy = (y - cy) / r;
    double d = std::hypot(dx, dy);
    if (d > 1.22) return CLEAR;
    Rgb air = rgb(110, 190, 255);
    if (d > 1.0) {
        double glow = std::pow(1 - (d - 1.0) / 0.22, 1.6);
        double l = lightOf(dx / d, dy / d) * 0.5 + 0.5;
        double k = glow * (0.35 + 0.65 * l);
        if (k < 0.22) return CLEAR;
        Rgb g = scale(air, k);
        if (dim) g = scale(rgb(120, 124, 140), k * 0.8);
        return paint(g);
    }
    double nz = std::sqrt(std::fmax(0.0, 1 - d * d));
    double lambert = clamp01((-dx * 0.55 - dy * 0.55 + nz * 0.63) * 1.15);
    double n = valueNoise(dx * 2.6 + 5, dy * 2.6 * 1.6 + 3, 7) * 0.65 +
               valueNoise(dx * 6 + 1, dy * 6, 11) * 0.35;
    Rgb ocean = mix(rgb(20, 70, 150), rgb(40, 140, 210), n);
    Rgb land = mix(rgb(60, 150, 90), rgb(200, 190, 120), clamp01((n - 0.55) * 3));
    Rgb surface = n > 0.56 ? land : ocean;
    Rgb lit = scale(surface, 0.18 + 0.95 * lambert);
    lit = mix(lit, air, 0.35 * std::pow(d, 3)); // limb haze
    if (dim) {
        double grey = (lit.r * 0.3 + lit.g * 0.55 + lit.b * 0.15) * 0.8;
        lit = mix(rgb(0, 0, 0), rgb(170, 174, 190), grey);
    }
    return paint(lit);
}

// A node is a place to fly to: a planet with a ring station round it, the ring passing behind the
// planet at the top and in front of it below, and a beacon on the station's near end.
Rgba nodeShader(double x, double y) {
    const double cx = 16, cy = 16, tilt = -0.32;
    // The ring as an ellipse turned by the tilt: u along its long axis, v across it.
    const double dx = x - cx, dy = y - cy;
    const double u = dx * std::cos(tilt) + dy * std::sin(tilt);
    const double v = -dx * std::sin(tilt) + dy * std::cos(tilt);
    const double ring = std::hypot(u / 14.6, v / 4.6);
    const bool onRing = std::fabs(ring - 1.0) < 0.085;
    const bool ringEdge = !onRing && std::fabs(ring - 1.0) < 0.16;
    const bool front = v > 0;
    // The beacon sits on the ring's near side, to the right.
    const double bu = 14.6 * std::cos(0.55), bv = 4.6 * std::sin(0.55);
    const double beacon = std::hypot(x - (cx + bu * std::cos(tilt) - bv * std::sin(tilt)),
                                     y - (cy + bu * std::sin(tilt) + bv * std::cos(tilt)));
    if (beacon < 1.6) return paint(mix(WHITE, GO_GREEN, smooth(0.4, 1.6, beacon)));
    if (beacon < 2.4) return paint(INK);
    const Rgb metal = rgb(214, 220, 236);
    Rgba planet = planetShader(x, y, cx, cy, 9.6, false);
    if (front || planet.a == 0) {
        if (onRing) return paint(mix(metal, scale(metal, 0.55), smooth(-14, 14, u)));
        if (ringEdge) return paint(INK);
    }
    return planet;
}

// A node not yet completed: a dashed amber orbit round its planet, drawn over the node. It says
// "still to do", not "closed": whether a node can be reached is told by the path markers.
Rgba uncompletedShader(double x, double y) {
    const double dx = x - 16, dy = y - 16, r = std::hypot(dx, dy);
    const double a = std::atan2(dy, dx);
    const bool dash = std::fabs(std::remainder(a + PI / 12, PI / 5)) < PI / 11;
    if (!dash) return CLEAR;
    if (std::fabs(r - 14.6) < 0.75) return paint(mix(AMBER, GOLD_LIGHT, 0.35));
    if (std::fabs(r - 14.6) < 1.45) return paint(INK);
    return CLEAR;
}

Rgba reticleShader(double x, double y) {
    double dx = x - 22, dy = y - 22;
    double r = std::hypot(dx, dy);
    double a = std::atan2(dy, dx);
    // Gaps at the diagonals, where paths to diagonal neighbours pass.
    double off = std::fabs(std::remainder(a, PI / 2));
    bool arc = off < PI / 4 - 0.32;
    double ring = std::fabs(r - 19.5);
    if (arc && ring < 1.2) return paint(mix(WHITE, CYAN, smooth(0, 1.2, ring)));
    if (arc && ring < 2.0) return paint(scale(CYAN, 0.45));
    // Ticks pointing inward on the axes.
    double tick =
        std::fmin(std::fmin(sdBox(x, y, 22, 3.2, 0.8, 2.4), sdBox(x, y, 22, 40.8, 0.8, 2.4)),
                  std::fmin(sdBox(x, y, 3.2, 22, 2.4, 0.8), sdBox(x, y, 40.8, 22, 2.4, 0.8)));
    if (tick < 0) return paint(WHITE);
    return CLEAR;
}

// The path markers tell open from closed by colour and by shape at once: an open path shows a
// round green light with a white arrow head, a closed one a red octagon with a white bar.
Rgba pathMarkShader(double x, double y, bool open) {
    const double cx = 7, cy = 7;
    if (open) {
        const double d = std::hypot(x - cx, y - cy);
        if (d > 6.6) return CLEAR;
        if (d > 5.5) return paint(scale(GO_GREEN, 0.35));
        const std::vector<Pt> head = {{4.6, 3.6}, {10.2, 7}, {4.6, 10.4}, {6.2, 7}};
        const double h = sdPolygon(x, y, head);
        if (h < 0) return paint(WHITE);
        if (h < 0.8) return paint(scale(GO_GREEN, 0.4));
        return paint(mix(mix(GO_GREEN, WHITE, 0.3), GO_GREEN, smooth(1.5, 5.5, d)));
    }
    std::vector<Pt> octagon;
    for (int k = 0; k < 8; k++) {
        const double a = PI / 8 + k * PI / 4;
        octagon.push_back({cx + 6.9 * std::cos(a), cy + 6.9 * std::sin(a)});
    }
    const double o = sdPolygon(x, y, octagon);
    if (o > 0) return CLEAR;
    if (o > -1.0) return paint(scale(DANGER, 0.4));
    if (sdBox(x, y, cx, cy, 3.6, 1.1) < 0) return paint(WHITE);
    return paint(mix(DANGER, scale(DANGER, 0.7), smooth(0, 12, x + y)));
}

// ---- title, splash, icon ----

Image titlePicture() {
    // At most 50 high: drawn at y 10 in the main menu, it must end above the tip ticker at y 60.
    const int w = 218, h = 50;
    Lettering l = letteringIn("Quorix!", 38, 0.07, 0.2, 2.2, w, h);
    Image img = imgMake(w, h);
    imgPaint(img, 0, 0, w, h, [&](double x, double y) {
        Rgba halo = CLEAR;
        double d = strokeDistance(l.text, x, y, l.ox, l.oy) - l.pen;
        if (d > l.outline && d < l.outline + 1.4) halo = paint(CYAN);
        Rgba core = letterShader(l, x, y, GOLD_LIGHT, rgb(240, 90, 30), rgb(60, 18, 40));
        return over(core, halo);
    });
    return img;
}

// A star field that is the same on every run: a fixed linear congruential sequence.
struct Lcg {
    unsigned state;
};

double lcgNext(Lcg& g) {
    g.state = g.state * 1664525u + 1013904223u;
    return (g.state >> 8) / 16777216.0;
}

void paintStars(Image& img, int count, unsigned seed) {
    Lcg g{seed};
    for (int i = 0; i < count; i++) {
        double sx = lcgNext(g) * img.w, sy = lcgNext(g) * img.h;
        double b = 0.3 + 0.7 * lcgNext(g) * lcgNext(g);
        double tint = lcgNext(g);
        Rgb c = mix(rgb(170, 200, 255), rgb(255, 230, 200), tint);
        bool big = b > 0.8;
        int x0 = static_cast<int>(sx) - 2, y0 = static_cast<int>(sy) - 2;
        imgPaint(img, x0, y0, 5, 5, [&](double x, double y) {
            double px = x0 + x - sx, py = y0 + y - sy;
            double core = std::exp(-(px * px + py * py) / (big ? 0.7 : 0.25));
            double glint = big ? std::exp(-std::fabs(px) * 2.5) * std::exp(-py * py * 8) +
                                     std::exp(-std::fabs(py) * 2.5) * std::exp(-px * px * 8)
                               : 0;
            return paint(c, clamp01((core + glint * 0.6) * b));
        });
    }
}

Image splashPicture(const Image& title) {
    const int w = 320, h = 240;
    Image img = imgMake(w, h);
    imgPaint(
        img, 0, 0, w, h,
        [&](double x, double y) {
            double t = y / h;
            Rgb sky = mix(rgb(6, 8, 24), rgb(20, 12, 46), t);
            double neb =
                valueNoise(x / 60.0, y / 45.0, 3) * 0.6 + valueNoise(x / 22.0, y / 18.0, 5) * 0.4;
            double band = std::exp(-std::pow((y - 0.45 * x - 40) / 70.0, 2));
            sky = mix(sky, rgb(70, 40, 120), clamp01((neb - 0.35) * 1.2) * band * 0.6);
            sky = mix(sky, rgb(30, 80, 140), clamp01((neb - 0.6) * 2.0) * band * 0.5);
            return paint(sky);
        },
        1);
    paintStars(img, 170, 12345u);
    // A large planet rising in the lower right.
    imgPaint(img, 150, 120, 170, 120, [&](double x, double y) {
        return planetShader(x + 150, y + 120, 300, 330, 150, false);
    });
    // The ship racing upward across the picture with its trail.
    const double sx = 104, sy = 170, ang = 0.38, zoom = 3.4;
    imgPaint(img, 0, 90, 180, 150, [&](double x, double y) {
        double px = x, py = y + 90;
        double dx = px - sx, dy = py - sy;
        double along = -(dx * std::cos(ang) - dy * std::sin(ang));
        double across = dx * std::sin(ang) + dy * std::cos(ang);
        Rgba trail = CLEAR;
        if (along > 18 && along < 150) {
            double u = (along - 18) / 132.0;
            double width = 5.0 * (1 - u) + 0.5;
            double k = std::exp(-across * across / (width * width)) * (1 - u);
            trail = paint(mix(CYAN, WHITE, k * 0.5), k * 0.9);
        }
        return over(shipPlaced(px, py, sx, sy, ang, zoom), trail);
    });
    imgBlit(img, title, (w - title.w) / 2, 38);
    return img;
}

// Drawn on a 32-unit square at any size: the window icon and the desktop's application icons.
Image iconWindowPicture(int size = 32) {
    const double k = size / 32.0;
    Image img = imgMake(size, size);
    imgPaint(
        img, 0, 0, size, size,
        [k](double x, double y) {
            return paint(mix(rgb(10, 14, 40), rgb(30, 20, 70), (x / k + y / k) / 64.0));
        },
        1);
    paintStars(img, 6, 99u);
    imgPaint(img, 0, 0, size, size, [k](double px, double py) {
        const double x = px / k, y = py / k;
        double ang = 0.7, cx = 18, cy = 14;
        double dx = x - cx, dy = y - cy;
        double along = -(dx * std::cos(ang) - dy * std::sin(ang));
        double across = dx * std::sin(ang) + dy * std::cos(ang);
        Rgba trail = CLEAR;
        if (along > 7 && along < 26) {
            double k = std::exp(-across * across / 3.0) * (1 - (along - 7) / 19.0);
            trail = paint(CYAN, k);
        }
        return over(shipPlaced(x, y, cx, cy, ang, 1.6), trail);
    });
    return img;
}

// The countdown is drawn at half transparency over the star field, which halves every colour:
// yellows and oranges turn brown there and a dark outline vanishes into the black. So the signs
// are lit tubes: a white-hot core fading to a saturated hue that stays clean at half strength
// (red, magenta, sky blue, green), inside a wide dark border that dims the stars behind them.
// Each sign is centred on the screen, where the ship waits on its start block, so the middle
// band of every frame is left empty: the numeral or "GO!" stands above the ship and a row of
// start lights below it (three, two, one, then the whole row lit green).
constexpr int COUNTDOWN_BAND_TOP = 22, COUNTDOWN_BAND_BOTTOM = 42;

Image countdownPicture() {
    const int h = 64;
    Image img = imgMake(231, h);
    struct Frame {
        const char* text;
        int x, w;
        Rgb tone;
        int lights;
        double slant;
    };
    const Frame frames[] = {{"3", 0, 36, rgb(255, 60, 70), 3, 0},
                            {"2", 36, 36, rgb(240, 70, 255), 2, 0},
                            {"1", 72, 36, rgb(60, 190, 255), 1, 0},
                            {"GO!", 108, 123, rgb(60, 255, 110), 7, 0.12}};
    for (const Frame& f : frames) {
        Lettering l = letteringIn(f.text, 20, 0.06, f.slant, 1.8, f.w, COUNTDOWN_BAND_TOP);
        const double lightY = (COUNTDOWN_BAND_BOTTOM + h) / 2.0, pitch = 11.0;
        imgPaint(img, f.x, 0, f.w, h, [&](double x, double y) {
            if (y >= COUNTDOWN_BAND_TOP && y < COUNTDOWN_BAND_BOTTOM) return CLEAR;
            if (y < COUNTDOWN_BAND_TOP) {
                double d = strokeDistance(l.text, x, y, l.ox, l.oy) - l.pen;
                if (d > l.outline) return CLEAR;
                if (d > 0) return paint(INK);
                double core = clamp01(-d / l.pen); // 1 on the stroke's centre line
                return paint(mix(f.tone, WHITE, 0.8 * smooth(0.3, 0.9, core)));
            }
            // The lights: round lamps with a white-hot middle and a dark rim.
            for (int k = 0; k < f.lights; k++) {
                const double lx = f.w / 2.0 + (k - (f.lights - 1) / 2.0) * pitch;
                const double d = std::hypot(x - lx, y - lightY);
                if (d < 3.6) return paint(mix(WHITE, f.tone, smooth(0.5, 3.6, d)));
                if (d < 5.4) return paint(d < 4.4 ? f.tone : INK);
            }
            return CLEAR;
        });
    }
    return img;
}

} // namespace

Image picAppIcon(int size) {
    return iconWindowPicture(size);
}

bool picInWallDisc(double x, double y) {
    return std::hypot(x - 12, y - 12) <= 11;
}

std::vector<Picture> picAll() {
    std::vector<Picture> all;
    auto add = [&](const std::string& path, Image img, KeyKind key = KEY_MAGENTA) {
        all.push_back(Picture{path, std::move(img), key});
    };
    Image title = titlePicture();
    add("game/gfx/menu/title.bmp", title);

    Image node = imgMake(32, 32);
    imgPaint(node, 0, 0, 32, 32, nodeShader, 5);
    add("game/gfx/map/map.bmp", node);
    Image unc = imgMake(32, 32);
    imgPaint(unc, 0, 0, 32, 32, uncompletedShader, 5);
    add("game/gfx/map/uncompleted.bmp", unc);
    Image open = imgMake(14, 14), closed = imgMake(14, 14);
    imgPaint(
        open, 0, 0, 14, 14, [](double x, double y) { return pathMarkShader(x, y, true); }, 5);
    imgPaint(
        closed, 0, 0, 14, 14, [](double x, double y) { return pathMarkShader(x, y, false); }, 5);
    add("game/gfx/map/pathopen.bmp", open);
    add("game/gfx/map/pathclosed.bmp", closed);
    Image marked = imgMake(44, 44);
    imgPaint(marked, 0, 0, 44, 44, reticleShader, 5);
    add("game/gfx/map/marked.bmp", marked);

    add("game/gfx/small/clock.bmp", iconPixels(ICON_CLOCK));
    add("game/gfx/small/coin.bmp", iconPixels(ICON_COIN));
    add("game/gfx/small/fuel.bmp", iconPixels(ICON_FUEL));
    add("game/gfx/small/whit.bmp", iconPixels(ICON_WHIT));
    add("game/gfx/small/top.bmp", iconPixels(ICON_TOP));
    add("game/gfx/small/bronze.bmp", iconPixels(ICON_BRONZE, BRONZE));
    add("game/gfx/small/silver.bmp", iconPixels(ICON_SILVER, SILVER));
    add("game/gfx/small/gold.bmp", iconPixels(ICON_GOLD, GOLD));
    add("game/gfx/small/perfect.bmp", iconPixels(ICON_PERFECT));
    add("game/gfx/small/sum.bmp", iconPixels(ICON_SUM));

    const Rgb metals[3] = {BRONZE, SILVER, GOLD};
    const char* metalNames[3] = {"bronze", "silver", "gold"};
    for (int k = 0; k < 3; k++)
        add(std::string("game/gfx/medal/") + metalNames[k] + ".bmp",
            medalPicture([&](double x, double y) { return medalShader(x, y, metals[k], k + 1); }));
    add("game/gfx/medal/perfect.bmp", medalPicture(perfectMedalShader));

    add("game/gfx/block/r.bmp", wallPicture(WALL_RED));
    add("game/gfx/block/g.bmp", wallPicture(WALL_GREEN));
    add("game/gfx/block/b.bmp", wallPicture(WALL_BLUE));
    add("game/gfx/block/w.bmp", wallPicture(WALL_WHITE));
    add("game/gfx/block/c.bmp", stripPicture(5, coinShader));
    add("game/gfx/block/p.bmp", stripPicture(5, [](double x, double y, int f) {
            return padShader(x, y, f, CYAN, true, true);
        }));
    add("game/gfx/block/m.bmp", stripPicture(5, [](double x, double y, int f) {
            return padShader(x, y, f, AMBER, false, false);
        }));
    add("game/gfx/block/k.bmp", stripPicture(2, killerShader));
    add("game/gfx/block/ps.bmp",
        stripPicture(1, [](double x, double y, int) { return startShader(x, y); }));
    add("game/gfx/block/pf.bmp",
        stripPicture(1, [](double x, double y, int) { return finishShader(x, y); }));

    add("game/gfx/etc/start.bmp", countdownPicture());
    Image ship = imgMake(16, 16);
    imgPaint(ship, 0, 0, 16, 16, shipShader, 6);
    add("game/gfx/player/player.bmp", ship, KEY_BLACK);
    add("game/gfx/etc/splash.bmp", splashPicture(title));
    add("icon32.bmp", iconWindowPicture(), KEY_NONE);
    return all;
}
