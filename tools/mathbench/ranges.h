// The arguments the game gives its sin, cos and atan2, drawn at random: shared by the maths
// benchmark (against MPFR) and the race benchmark's count of a call's instructions on ARM.
#pragma once

#include "base/mathfn.h"

#include <cstdint>

namespace mathargs {

struct Rng {
    uint64_t s;
    uint64_t next() { // splitmix64
        uint64_t z = (s += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    double uniform(double a, double b) { return a + (b - a) * double(next() >> 11) * 0x1p-53; }
};

enum Fn { SIN, COS, ATAN2, FNS };
inline const char* const FN_NAMES[FNS] = {"sin", "cos", "atan2"};

// The argument ranges, each drawn as often as the others.
struct Range {
    const char* name;
    void (*draw)(Rng&, double&, double&);
};
inline const Range ANGLES[] = {
    {"[0, 2pi) (angles after geoStandartAngle)",
     [](Rng& r, double& x, double&) { x = r.uniform(0, 6.283185308); }},
    {"[-100, 100] (the ship's heading, first minutes)",
     [](Rng& r, double& x, double&) { x = r.uniform(-100, 100); }},
    {"[-2.2e5, 2.2e5] (the heading after ten hours of turning)",
     [](Rng& r, double& x, double&) { x = r.uniform(-2.2e5, 2.2e5); }},
    {"k * 0.1 summed (headings as the race adds them)",
     [](Rng& r, double& x, double&) {
         x = 0;
         for (int i = int(r.next() % 200); i > 0; i--)
             x += (r.next() & 1) ? 0.1 : -0.1;
     }},
};
inline const Range DELTAS[] = {
    {"frame deltas in [-32, 32]^2",
     [](Rng& r, double& y, double& x) {
         y = r.uniform(-32, 32);
         x = r.uniform(-32, 32);
     }},
    {"slow deltas in [-1e-3, 1e-3]^2",
     [](Rng& r, double& y, double& x) {
         y = r.uniform(-1e-3, 1e-3);
         x = r.uniform(-1e-3, 1e-3);
     }},
    {"whole-pixel map deltas in [-2048, 2048]^2",
     [](Rng& r, double& y, double& x) {
         y = double(int64_t(r.next() % 4097) - 2048);
         x = double(int64_t(r.next() % 4097) - 2048);
     }},
    {"mirrored headings (+-sin a, +-cos a)",
     [](Rng& r, double& y, double& x) {
         const double a = r.uniform(0, 6.283185308);
         y = geoSin(a) * ((r.next() & 1) ? 1 : -1);
         x = geoCos(a) * ((r.next() & 1) ? 1 : -1);
     }},
};
constexpr int RANGES = 4;

} // namespace mathargs
