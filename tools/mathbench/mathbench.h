// quorix-mathbench: the game's sin, cos and atan2 (base/mathfn) and the C library's, compared with
// MPFR's correctly rounded values; and the constants of base/mathfn.cpp, printed from MPFR.
#pragma once

#include <string>

// The text of base/mathfn_tables.inc.
std::string mathConstants();
