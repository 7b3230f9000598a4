// A double's bits and back: the quick paths of the maths and the race's exact shortcuts compare
// and step doubles as integers, which on a processor without floating point costs no library call.
#pragma once

#include <cstdint>
#include <cstring>

inline uint64_t geoBitsOf(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

inline double geoFromBits(uint64_t b) {
    double v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}
