// The two paths behind geoSin, geoCos and geoAtan2 (base/mathfn.cpp), for the tests and the maths
// benchmark: the quick one, which gives a result only where it can prove it correctly rounded
// (true), and the careful one in double-double arithmetic, which always gives one.
#pragma once

bool geoQuickSin(double x, double& y);
bool geoQuickCos(double x, double& y);
bool geoQuickAtan2(double y, double x, double& a);
double geoCarefulSin(double x);
double geoCarefulCos(double x);
double geoCarefulAtan2(double y, double x);
