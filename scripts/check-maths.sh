#!/usr/bin/env bash
# Fails when game code calls a platform transcendental function: the C library decides their last
# bit, and a race must compute the same bits on every build. The game's own are in base/mathfn.h
# (geoSin, geoCos, geoAtan2, geoPow10); sqrt, fabs, floor and fmod are exact everywhere and stay.
#
#   scripts/check-maths.sh [BUILD_DIR]
# Reads the sources of every game folder (base/ up to shell/); given a build,
# also the symbols that its game library (libquorix_core.a) takes from outside, which catches a
# call however it is spelt.
set -euo pipefail
cd "$(dirname "$0")/.."
names='sin|cos|tan|asin|acos|atan|atan2|sinh|cosh|tanh|asinh|acosh|atanh|exp|exp2|expm1|log|log2|log10|log1p|pow|cbrt|hypot|erf|erfc|tgamma|lgamma'
status=0
# A call: the name (with an f or l suffix, or std::) followed by "(", not part of a longer name,
# a member or one of the game's own functions. Comments are left out.
if grep -rnE --include='*.cpp' --include='*.h' "(^|[^A-Za-z0-9_.>])(std::)?($names)[fl]?[[:space:]]*\(" \
  base platform data common race campaign editor frontend shell | grep -vE '^[^:]+:[0-9]+:[[:space:]]*//'; then
  echo "check-maths: the lines above call the C library's transcendental functions;" \
    "use geoSin, geoCos, geoAtan2, geoPow10 (base/mathfn.h)" >&2
  status=1
fi
if [ $# -gt 0 ]; then
  lib=$1/libquorix_core.a
  [ -f "$lib" ] || { echo "check-maths: no $lib" >&2; exit 2; }
  if nm --undefined-only "$lib" | grep -E "^[[:space:]]*U ($names)[fl]?(@.*)?$" | sort -u | grep .; then
    echo "check-maths: $lib takes the symbols above from the C library" >&2
    status=1
  fi
fi
[ $status -eq 0 ] && echo "check-maths: game code calls none of the C library's transcendental functions"
exit $status
