// The game's transcendental functions, in two steps as correctly rounded libraries compute them.
//
// The quick path evaluates in plain doubles, with the error of everything it does bounded: the
// argument reduction, the table and the polynomial (truncation and coefficients) and each rounding
// of the evaluation. It ends with the result as yh + yl (|yl| at most half an ulp of yh) and a
// bound of 2^-65 |yh| on |yh + yl - f(x)|. When yh + yl lies more than that bound away from the
// midpoints on either side of yh (roundsSurely), every value within the bound rounds to yh, the
// exact one among them: yh is f(x) correctly rounded. Otherwise (about 1 call in 2,000: the exact
// value lies within 2^-11 of an ulp of a midpoint) the quick path gives up.
//
// The careful path is double-double arithmetic: a value is carried as an unevaluated sum hi + lo of
// two doubles (about 106 bits), built from error-free transformations (TwoSum, and TwoProduct by
// Veltkamp's splitting, which needs no fused multiply-add). Each function reduces its argument,
// evaluates a polynomial in double-double (the small tail of it in plain doubles) and rounds once
// at the end, so the result is correctly rounded unless the true value lies within about 2^-100 of
// a midpoint between two doubles: no such argument turned up in the 10^8 random ones the maths
// benchmark (tools/mathbench) compares with MPFR. Both paths give correctly rounded results, so
// whichever answers, the bits are the same.
//
// The build keeps the compiler from contracting a*b + c (-ffp-contract=off), which would break the
// error-free transformations and the error bounds, and 32-bit x86 builds use SSE2 arithmetic
// (cmake/i386-toolchain.cmake) rather than the x87's extended precision. The constants were
// printed by quorix-mathbench --constants from MPFR.
#include "base/mathfn.h"
#include "base/bits.h"
#include "base/mathfn_paths.h"

#include <cstdint>

namespace {

struct DD {
    double hi, lo;
};

// s + e == a + b exactly, for |a| >= |b| (or a == 0).
DD fastTwoSum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// s + e == a + b exactly.
DD twoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// hi + lo == a, each with at most 26 significant bits (for |a| below 2^996).
void split(double a, double& hi, double& lo) {
    const double c = 134217729.0 * a; // 2^27 + 1
    hi = c - (c - a);
    lo = a - hi;
}

// p + e == a * b exactly (unless it underflows).
DD twoProduct(double a, double b) {
    const double p = a * b;
    double ah, al, bh, bl;
    split(a, ah, al);
    split(b, bh, bl);
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

DD neg(DD a) {
    return {-a.hi, -a.lo};
}

DD add(DD a, DD b) {
    DD s = twoSum(a.hi, b.hi);
    const DD t = twoSum(a.lo, b.lo);
    s.lo += t.hi;
    s = fastTwoSum(s.hi, s.lo);
    s.lo += t.lo;
    return fastTwoSum(s.hi, s.lo);
}

DD add(DD a, double b) {
    DD s = twoSum(a.hi, b);
    s.lo += a.lo;
    return fastTwoSum(s.hi, s.lo);
}

DD mul(DD a, DD b) {
    DD p = twoProduct(a.hi, b.hi);
    p.lo += a.hi * b.lo + a.lo * b.hi;
    return fastTwoSum(p.hi, p.lo);
}

DD mul(DD a, double b) {
    DD p = twoProduct(a.hi, b);
    p.lo += a.lo * b;
    return fastTwoSum(p.hi, p.lo);
}

DD div(DD a, DD b) {
    const double q1 = a.hi / b.hi;
    DD r = add(a, neg(mul(b, q1)));
    const double q2 = r.hi / b.hi;
    r = add(r, neg(mul(b, q2)));
    const double q3 = r.hi / b.hi;
    return add(fastTwoSum(q1, q2), q3);
}

bool isNan(double x) {
    return x != x;
}

bool isInf(double x) {
    return x - x != x - x && !isNan(x);
}

bool signBit(double x) {
    return x < 0 || (x == 0 && 1 / x < 0);
}

double absolute(double x) {
    return x < 0 ? -x : x == 0 ? 0.0 : x;
}

// The integer nearest to v (halves away from zero), for |v| below 2^62.
double nearestInt(double v) {
    return double(static_cast<long long>(v < 0 ? v - 0.5 : v + 0.5));
}

// PIO2_1..PIO2_4: pi / 2 in parts, the first three of 33 bits, so that k times each of them is
// exact for |k| below 2^20; together 152 bits of pi / 2. The series' coefficients, the table of
// atan(j / 32) and the powers of ten.
#include "base/mathfn_tables.inc"

// The angle x >= 0 brought near zero, x = r + k pi / 2 with |r| <= pi / 4 (a hair more where x (2 /
// pi) rounds up), r in double-double; returns k mod 4.
int reduce(double x, DD& r) {
    // Angles beyond 2^30 radians (no race turns so far) are first brought below it in exact steps
    // of a 33-bit 2 pi times 2^26: reproducible, but no longer the true sine.
    constexpr double STEP = 0x1p26 * 4 * PIO2_1;
    while (absolute(x) >= 0x1p30) {
        double q = x / STEP;
        if (absolute(q) < 0x1p52) q = double(static_cast<long long>(q));
        x = x - q * STEP;
    }
    const double k = nearestInt(x * TWO_OVER_PI);
    r = add(add(add(add(DD{x, 0.0}, neg(twoProduct(k, PIO2_1))), neg(twoProduct(k, PIO2_2))),
                neg(twoProduct(k, PIO2_3))),
            neg(twoProduct(k, PIO2_4)));
    return int(static_cast<long long>(k) & 3);
}

// c[0] + z c[1] + z^2 c[2] + ... by Horner's scheme: the terms from c[ddTerms] on are small enough
// that plain doubles carry them to well below 2^-106 of the result.
template <int COUNT> DD series(const DD (&c)[COUNT], DD z, int ddTerms) {
    double tail = c[COUNT - 1].hi;
    for (int n = COUNT - 2; n >= ddTerms; n--)
        tail = c[n].hi + z.hi * tail;
    DD s = {tail, 0.0};
    for (int n = ddTerms - 1; n >= 0; n--)
        s = add(c[n], mul(z, s));
    return s;
}

// |r| <= pi / 4 + a hair: (pi / 4)^(2n) / (2n + 1)! is below 2^-47 from n = 8 on.
DD sinKernel(DD r) {
    const DD z = mul(r, r);
    return add(r, mul(mul(r, z), series(SIN_C, z, 7)));
}

DD cosKernel(DD r) {
    const DD z = mul(r, r);
    return add(mul(z, series(COS_C, z, 7)), 1.0);
}

// atan t for 0 <= t <= 1 in double-double: atan t = atan c + atan u with c = j / 32 the nearest
// such to t and u = (t - c) / (1 + t c), |u| <= 1/64, where u^(2n) / (2n + 1) is below 2^-47
// from n = 4 on.
DD atanKernel(DD t) {
    const int j = int(t.hi * 32 + 0.5);
    const double c = j / 32.0;
    const DD u = div(add(t, -c), add(mul(t, c), 1.0));
    const DD w = mul(u, u);
    return add(ATAN_J[j], add(u, mul(mul(u, w), series(ATAN_C, w, 3))));
}

// sin or cos of x >= 2^-27 by quadrant: odd and even by construction, since the negative half
// takes the positive one's reduction.
double sinCos(double x, bool cosine) {
    DD r;
    switch ((reduce(x, r) + (cosine ? 1 : 0)) & 3) {
    case 0:
        return sinKernel(r).hi;
    case 1:
        return cosKernel(r).hi;
    case 2:
        return -sinKernel(r).hi;
    default:
        return -cosKernel(r).hi;
    }
}

// --- the quick path ---

constexpr uint64_t MAGNITUDE = 0x7fffffffffffffffULL;

// x with the low 27 bits of its significand cleared: 26 significant bits, so that the product of
// two such numbers is exact; x minus it is exact too.
double top26(double x) {
    return geoFromBits(geoBitsOf(x) & ~uint64_t(0x7ffffff));
}

// Whether yh is the correctly rounded value of every number within 2^-65 |yh| of yh + yl, for
// |yl| <= ulp(yh) / 2 and |yh| >= 2^min2 (min2 above -960). With yh in [2^E, 2^(E+1)) and
// h = 2^(E-53) half its ulp, the bound is below 2^(E-64) = 2^-11 h, so |yl| < h (1 - 2^-11) keeps
// every such number strictly nearer yh than the midpoints beside it; below a power of two the
// doubles lie twice as close, and the limit halves. The limit h (1 - 2^-11) = 2^(E-54) (2 - 2^-10)
// is written as bits, and positive doubles compare as their bits do.
bool roundsSurely(double yh, double yl, int min2) {
    const uint64_t h = geoBitsOf(yh), l = geoBitsOf(yl);
    const int e = int((h & MAGNITUDE) >> 52);
    if (e < 1023 + min2) return false;
    uint64_t limit = (uint64_t(e - 54) << 52) | 0xffc0000000000ULL;
    if ((h & 0xfffffffffffffULL) == 0 && ((h ^ l) >> 63) && (l & MAGNITUDE) != 0)
        limit -= uint64_t(1) << 52;
    return (l & MAGNITUDE) < limit;
}

// 2/4! and -2/6!: the cosine's terms doubled, so that they pair with halves of sin a.
constexpr double COS_TWICE_4 = 2 * COS_C[1].hi, COS_TWICE_6 = 2 * COS_C[2].hi;
constexpr double SHIFT = 0x1.8p52; // t + SHIFT - SHIFT is t rounded to an integer, for |t| < 2^51

// sin x for 2^-27 <= x < 2^19, the steps counted from offset (128 for cos, a quarter turn on).
//
// Reduction: k = x 256 / pi rounded, r = x - k pi / 256, |r| <= pi / 512 (+ 2^-27 of it). k < 2^26,
// so k STEP_1 (27 bits) and k STEP_2 (27 bits) are exact; r0 = x - k STEP_1 is exact (Sterbenz for
// k >= 2; for k = 1 both are multiples of 2^-60 and |r0| < 2^-7), and r1 = r0 - k STEP_2 too (a
// multiple of 2^-60 below 2^-7). The rest of pi / 256 (STEP_3 and what it misses, 2^-114) and
// the rounding of k STEP_3 leave r = r1 + rc within 2^-87.4.
//
// With n = k + offset = 128 q + j, x = q pi / 2 + a + r, a = j pi / 256; for odd q,
// sin(pi / 2 + a + r) = sin((128 - j) pi / 256 - r), so it remains to find sin(a + r) for
// 0 <= j <= 128, as S cos r + C sin r with S = sin a = sh + sl, C = cos a = ch + cl (ch 26 bits),
//   cos r = 1 - r^2 / 2 + z^2 (1/24 - z / 720) + ...,
//   sin r = r + r z (-1/6 + z / 120 - z^2 / 5040) + ...,
// r = rH + rho with rH the leading 26 bits of r1 (rH^2 and ch rH exact), z = fl(r)^2; r^2 is
// sq = rH^2 (exact) plus zc2 = rho (rH + rr); the table holds S / 2 as sh2 + sl2 for the
// products with them. With Y = |sin(a + r)| >= |S| / 2 (j >= 1) or >= |r| / 2.1 (j = 0), bounds
// relative to Y:
//   reduction 2^-87.4 absolute: below 2^-80 Y for j >= 1, 2^-67.4 Y for j = 0 and |Y| >= 2^-20
//     (for k = 0, r = x exactly); checked by roundsSurely's limit where k != 0;
//   truncation: S r^8 / 8! and r^9 / 9!, below 2^-73 Y;
//   sr = sin r - r: 7.5 roundings of 2^-53 on |sr| <= |r|^3 / 6 <= 2^-17.25 Y: 2^-67.35 Y;
//   Q = sh2 sq: one rounding on |Q| <= 2^-15.7 |S|: 2^-67.7 Y;
//   the sum t of the small terms: its last addition and C sr, each 2^-53 of 2^-17.25 Y: 2^-69.2 Y;
//   lo = (e1 - Q) + t: two roundings of 2^-53 of |Q| + |t|: 2^-67.7 Y and 2^-67.4 Y;
//   the rest (cl, sl2 sq, zc2, z^2 terms, table's own error) below 2^-72 Y together;
// in all 2^-65.4 Y, below 2^-65 |yh|.
bool sinQuick(double x, int offset, double& out) {
    if (geoBitsOf(x) >= geoBitsOf(0x1p19)) return false;
    const double t = x * STEP_INV + SHIFT;
    const double kd = t - SHIFT;
    const int k = int(uint32_t(geoBitsOf(t)));
    const int n = k + offset;
    const double r0 = x - kd * STEP_1;
    double r1 = r0 - kd * STEP_2;
    double rc = -(kd * STEP_3);
    int j = n & 127;
    if (n & 128) {
        j = 128 - j;
        r1 = -r1;
        rc = -rc;
    }
    const SinCosEntry& e = SINCOS_T[j];
    const double rr = r1 + rc;
    const double z = rr * rr;
    const double rH = top26(r1);
    const double rho = (r1 - rH) + rc;
    const double sq = rH * rH;
    const double zc2 = rho * (rH + rr);
    const double sr = rr * z * (SIN_C[0].hi + z * (SIN_C[1].hi + z * SIN_C[2].hi));
    const double cmr2 = z * z * (COS_TWICE_4 + z * COS_TWICE_6);
    const double p = e.ch * rH;
    const double q = e.sh2 * sq;
    const double small = ((e.sl - e.sl2 * sq) + e.sh2 * (cmr2 - zc2)) + (e.ch * rho + e.cl * rr);
    const double tsum = small + e.c * sr;
    const double s1 = e.sh + p;
    const double e1 = p - (s1 - e.sh);
    const double lo = (e1 - q) + tsum;
    const double yh = s1 + lo;
    const double yl = lo - (yh - s1);
    if (!roundsSurely(yh, yl, k != 0 ? -20 : -960)) return false;
    out = n & 256 ? -yh : yh;
    return true;
}

// atan(num / den) plus the octant's multiple of pi / 2, for 0 < num <= den, both in
// [2^-500, 2^500]: octant 0 atan t, 1 pi / 2 - atan t, 2 pi / 2 + atan t, 3 pi - atan t.
//
// t = num / den as q + ql: R = 1 / den, q = num R, and the residual num - q den exactly (q den by
// Dekker's product of 26- and 27-bit halves, the last partial product rounded: 2^-105 q den),
// ql = residual R: t within 2^-100 t. With c = j / 256 the nearest to q and d = t - c (q - c exact,
// |d| <= 2^-9), atan t = atan c + a1 d + a2 d^2 + ... + a8 d^8 + ..., the a_k from MPFR; a1 d as
// a1h dH (exact: 26 bits each) and the small products, the tail dd^2 (a2 + ... + a8 dd^6) in
// plain doubles with dd = fl(d). With Y = atan t >= max(c / 2, t / 1.3) and |atan t| <= the
// octant's result, bounds relative to Y:
//   truncation a9 d^9 <= 2^-81 / 9, coefficients' rounding: below 2^-72 Y;
//   the tail: 7 roundings of 2^-53 on |tail| <= 2^-16.7 Y (j = 1): 2^-66.9 Y;
//   lo's three additions, 2^-53 of |tail| + |corrections| each: 2^-68 Y;
//   t, a1l, the products beside a1h dH: below 2^-75 Y;
// in all 2^-66.2 Y, below 2^-65 |yh|.
bool atanQuick(double num, double den, int octant, double& out) {
    const double rden = 1 / den;
    const double q = num * rden;
    const double u = q * 256 + SHIFT;
    const int j = int(uint32_t(geoBitsOf(u)));
    const double c = (u - SHIFT) * 0x1p-8;
    const double qH = top26(q), qL = q - qH;
    const double dH = top26(den), dL = den - dH;
    const double p = q * den;
    const double pe = ((qH * dH - p) + qH * dL + qL * dH) + qL * dL;
    const double ql = ((num - p) - pe) * rden;
    const double dh = q - c;
    const double dd = dh + ql;
    const double dhH = top26(dh);
    const AtanEntry& a = ATAN_T[j];
    const double main = a.a1h * dhH;
    const double corr = a.a1h * ((dh - dhH) + ql) + a.a1l * dd;
    const double tail =
        dd * dd *
        (a.a[0] +
         dd * (a.a[1] +
               dd * (a.a[2] + dd * (a.a[3] + dd * (a.a[4] + dd * (a.a[5] + dd * a.a[6]))))));
    const DD& base = ATAN_BASE[octant][j];
    const bool minus = octant == 1 || octant == 3;
    const double pm = minus ? -main : main;
    const double s1 = base.hi + pm;
    const double e1 = pm - (s1 - base.hi);
    const double lo = e1 + (base.lo + (minus ? -(corr + tail) : corr + tail));
    const double yh = s1 + lo;
    const double yl = lo - (yh - s1);
    if (!roundsSurely(yh, yl, -900)) return false;
    out = yh;
    return true;
}
} // namespace

double geoCarefulSin(double x) {
    if (isNan(x) || isInf(x)) return x - x;
    // Below 2^-27, x^3 / 6 is under half an ulp of x: sin x rounds to x (also -0 to -0).
    if (absolute(x) < 0x1p-27) return x;
    return x < 0 ? -sinCos(-x, false) : sinCos(x, false);
}

double geoCarefulCos(double x) {
    if (isNan(x) || isInf(x)) return x - x;
    // Below 2^-27, x^2 / 2 is under half an ulp of 1.
    if (absolute(x) < 0x1p-27) return 1.0;
    return sinCos(absolute(x), true);
}

double geoCarefulAtan2(double y, double x) {
    if (isNan(x) || isNan(y)) return x + y;
    const bool west = signBit(x);
    double ay = absolute(y), ax = absolute(x), a;
    if (ay == 0) {
        a = west ? PI.hi : 0.0;
    } else if (isInf(ax) && isInf(ay)) {
        a = west ? THREE_PIO4 : PIO4;
    } else if (ax == 0 || isInf(ay)) {
        a = PIO2.hi;
    } else if (isInf(ax)) {
        a = west ? PI.hi : 0.0;
    } else {
        // Scaled by a power of two (exactly, unless the smaller one falls below the normal
        // range) so that the splitting in the division cannot overflow.
        const double big = ax > ay ? ax : ay;
        if (big > 0x1p500) {
            ax *= 0x1p-600;
            ay *= 0x1p-600;
        } else if (big < 0x1p-500) {
            ax *= 0x1p600;
            ay *= 0x1p600;
        }
        const bool steep = ay > ax;
        const DD t = div(DD{steep ? ax : ay, 0.0}, DD{steep ? ay : ax, 0.0});
        DD v = atanKernel(t);
        if (steep) v = add(PIO2, neg(v));
        if (west) v = add(PI, neg(v));
        a = v.hi;
    }
    return signBit(y) ? -a : a;
}

// The quick paths' cases are told apart on the bits: on a processor without floating point every
// comparison of doubles is a call.
bool geoQuickSin(double x, double& y) {
    const uint64_t b = geoBitsOf(x);
    if ((b & MAGNITUDE) < geoBitsOf(0x1p-27)) {
        y = x; // as the careful path says
        return true;
    }
    if (!sinQuick(geoFromBits(b & MAGNITUDE), 0, y)) return false;
    if (b >> 63) y = -y;
    return true;
}

bool geoQuickCos(double x, double& y) {
    const uint64_t b = geoBitsOf(x) & MAGNITUDE;
    if (b < geoBitsOf(0x1p-27)) {
        y = 1.0;
        return true;
    }
    return sinQuick(geoFromBits(b), 128, y);
}

bool geoQuickAtan2(double y, double x, double& a) {
    const uint64_t bx = geoBitsOf(x), by = geoBitsOf(y);
    const uint64_t mx = bx & MAGNITUDE, my = by & MAGNITUDE;
    constexpr uint64_t LOW = 0x20b0000000000000ULL;        // 2^-500
    constexpr uint64_t SPAN = 0x5f30000000000000ULL - LOW; // up to 2^500
    const bool west = bx >> 63;
    if (my == 0 && mx - LOW <= SPAN) {
        // As the careful path: along the axis, the zero's sign kept.
        a = west ? PI.hi : 0.0;
        if (by >> 63) a = -a;
        return true;
    }
    if (mx == 0 && my - LOW <= SPAN) {
        a = by >> 63 ? -PIO2.hi : PIO2.hi;
        return true;
    }
    if (mx - LOW > SPAN || my - LOW > SPAN) return false;
    const bool steep = my > mx;
    const int octant = west ? (steep ? 2 : 3) : (steep ? 1 : 0);
    if (!atanQuick(geoFromBits(steep ? mx : my), geoFromBits(steep ? my : mx), octant, a))
        return false;
    if (by >> 63) a = -a;
    return true;
}

double geoSin(double x) {
    double y;
    return geoQuickSin(x, y) ? y : geoCarefulSin(x);
}

double geoCos(double x) {
    double y;
    return geoQuickCos(x, y) ? y : geoCarefulCos(x);
}

double geoAtan2(double y, double x) {
    double a;
    return geoQuickAtan2(y, x, a) ? a : geoCarefulAtan2(y, x);
}

double geoPow10(int n) {
    if (n < POW10_MIN) return 0.0;
    if (n > POW10_MAX) return POW10[POW10_MAX - POW10_MIN] * 10.0; // infinity
    return POW10[n - POW10_MIN];
}
