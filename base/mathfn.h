// The game's own sine, cosine, arc tangent and powers of ten. A race computes the same bits with
// every compiler, C library and processor only when its transcendental functions are its own: the
// platform's libraries differ in the last bit, and one bit early in a run changes its end. These
// use nothing but IEEE-754 double addition, multiplication and division (no long double, no fused
// multiply-add, no library call), so every machine with IEEE doubles (SSE2, ARM VFP, soft float)
// gives the same results, and they are correctly rounded over the arguments the game gives them.
// Game code calls these, never std::sin, std::cos, std::atan2 or std::pow (scripts/check-maths.sh).
#pragma once

// sin and cos of x in radians. Correctly rounded for |x| below about 1.6e6 (the race turns the ship
// by 0.1 a frame: ten hours of turning reach 2.2e5); beyond 2^30 the angle is first brought near
// zero in steps of a 33-bit 2 pi, reproducible but no longer the true value. NaN and infinities
// give NaN.
double geoSin(double x);
double geoCos(double x);
// atan2(y, x) in (-pi, pi], with the C library's results for zeros and infinities. Correctly
// rounded wherever neither the quotient y/x nor x/y underflows.
double geoAtan2(double y, double x);
// 10^n correctly rounded; 0 below 10^-323, infinity above 10^308.
double geoPow10(int n);
