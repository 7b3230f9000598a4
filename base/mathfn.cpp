// The game's transcendental functions in double-double arithmetic: a value is carried as an
// unevaluated sum hi + lo of two doubles (about 106 bits), built from error-free transformations
// (TwoSum, and TwoProduct by Veltkamp's splitting, which needs no fused multiply-add). Each
// function reduces its argument, evaluates a polynomial in double-double (the small tail of it in
// plain doubles) and rounds once at the end, so the result is correctly rounded unless the true
// value lies within about 2^-100 of a midpoint between two doubles: no such argument turned up in
// the 10^8 random ones the maths benchmark (tools/mathbench) compares with MPFR.
//
// The build keeps the compiler from contracting a*b + c (-ffp-contract=off), which would break the
// error-free transformations, and 32-bit x86 builds use SSE2 arithmetic (cmake/i386-toolchain.cmake)
// rather than the x87's extended precision. The constants were printed by quorix-mathbench
// --constants from MPFR.
#include "base/mathfn.h"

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

// The angle x >= 0 brought near zero, x = r + k pi / 2 with |r| <= pi / 4 (a hair more where x (2 / pi)
// rounds up), r in double-double; returns k mod 4.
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
template <int COUNT>
DD series(const DD (&c)[COUNT], DD z, int ddTerms) {
    double tail = c[COUNT - 1].hi;
    for (int n = COUNT - 2; n >= ddTerms; n--) tail = c[n].hi + z.hi * tail;
    DD s = {tail, 0.0};
    for (int n = ddTerms - 1; n >= 0; n--) s = add(c[n], mul(z, s));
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
    case 0: return sinKernel(r).hi;
    case 1: return cosKernel(r).hi;
    case 2: return -sinKernel(r).hi;
    default: return -cosKernel(r).hi;
    }
}

} // namespace

double geoSin(double x) {
    if (isNan(x) || isInf(x)) return x - x;
    // Below 2^-27, x^3 / 6 is under half an ulp of x: sin x rounds to x (also -0 to -0).
    if (absolute(x) < 0x1p-27) return x;
    return x < 0 ? -sinCos(-x, false) : sinCos(x, false);
}

double geoCos(double x) {
    if (isNan(x) || isInf(x)) return x - x;
    // Below 2^-27, x^2 / 2 is under half an ulp of 1.
    if (absolute(x) < 0x1p-27) return 1.0;
    return sinCos(absolute(x), true);
}

double geoAtan2(double y, double x) {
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

double geoPow10(int n) {
    if (n < POW10_MIN) return 0.0;
    if (n > POW10_MAX) return POW10[POW10_MAX - POW10_MIN] * 10.0; // infinity
    return POW10[n - POW10_MIN];
}
