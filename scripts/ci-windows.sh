#!/usr/bin/env bash
# The Windows build, made and proven on Debian:
#  1. SDL, SDL_mixer and SDL_gfx for x86_64-w64-mingw32 from source (scripts/build-sdl-deps.sh)
#     and GoogleTest from Debian's googletest sources, both kept in build-win/deps across runs;
#  2. the game, the tools and the suite cross-built with mingw-w64 (cmake/mingw64-toolchain.cmake)
#     and the zip build-win/package/Quorix-win64.zip;
#  3. under wine with SDL's dummy drivers: every test program run whole and shuffled (one wine
#     process per program), every proof run and every run of the random set replayed to the
#     same line as on x86-64 Linux, and the zip's quorix.exe started from an unpacked copy.
#
#   scripts/ci-windows.sh [HOST_BUILD_DIR]    (default: build, as scripts/test.sh leaves it; its
#                                              media generator draws the pictures and the icon)
# On its own on a fresh Debian machine: bash scripts/setup.sh && bash scripts/ci-windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
host=$(cd "${1:-build}" && pwd)
jobs=$(bash scripts/jobs.sh)
start=$SECONDS

bash scripts/install-missing.sh g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix \
  binutils-mingw-w64-x86-64 wine wine64 googletest dpkg-dev autotools-dev
[ -x "$host/tools/mkmedia/mkmedia" ] || { echo "ci-windows: no host build in $host" >&2; exit 2; }

export HOST=x86_64-w64-mingw32
deps="$root/build-win/deps"
JOBS=$jobs scripts/build-sdl-deps.sh "$deps"
# GoogleTest into the same prefix, once for the toolchain file and Debian's sources as they are.
gtest_stamp=$(cat cmake/mingw64-toolchain.cmake /usr/src/googletest/CMakeLists.txt | sha256sum)
if [ "$(cat "$deps/.gtest-stamp" 2>/dev/null)" != "$gtest_stamp" ]; then
  rm -rf build-win/gtest-build
  cmake -S /usr/src/googletest -B build-win/gtest-build -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw64-toolchain.cmake" -DQUORIX_WIN_DEPS="$deps" \
    -DCMAKE_INSTALL_PREFIX="$deps" -DBUILD_GMOCK=OFF >/dev/null
  cmake --build build-win/gtest-build -j"$jobs" >/dev/null
  cmake --install build-win/gtest-build >/dev/null
  echo "$gtest_stamp" >"$deps/.gtest-stamp"
fi
echo "ci-windows: dependencies ready after $((SECONDS - start)) s"

cmake --preset windows -DQUORIX_WIN_DEPS="$deps" \
  -DQUORIX_HOST_MKMEDIA="$host/tools/mkmedia/mkmedia" >/dev/null
cmake --build build-win -j"$jobs"
echo "ci-windows: built after $((SECONDS - start)) s"

# One wine prefix for the step, made once; the DLLs are found through WINEPATH.
export WINEPREFIX="$root/build-win/wine" WINEDEBUG=-all WINEPATH="Z:$deps/bin"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
[ -f "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every test program whole and shuffled, as many at once as there are cores; the failures' logs.
mkdir -p "$work/logs"
find build-win/tests -maxdepth 1 -name '*_test.exe' | sort >"$work/programs"
xargs -P "$jobs" -I{} bash -c '
  exe=$1 logs=$2
  name=$(basename "$exe" .exe)
  if timeout 900 wine "$exe" --gtest_shuffle --gtest_brief=1 >"$logs/$name.log" 2>&1; then
    echo "ok $name"
  else
    echo "FAILED $name (status $?)"
  fi
' suite "{}" "$work/logs" <"$work/programs" | sort >"$work/results"
grep -h "tests ran\|PASSED\|SKIPPED" "$work"/logs/*.log | tr -d '\r' >"$work/summary" || true
passed=$(awk '/\[  PASSED  \]/ {n += $4} END {print n + 0}' "$work/summary")
skipped=$(awk '/\[  SKIPPED \] [0-9]+ test/ {n += $4} END {print n + 0}' "$work/summary")
if grep -q '^FAILED' "$work/results"; then
  for name in $(awk '/^FAILED/ {print $2}' "$work/results"); do
    echo "=== $name"
    tr -d '\r' <"$work/logs/$name.log" | grep -v "couldn't be found in section" | tail -n 60
  done
  grep '^FAILED' "$work/results" >&2
  echo "ci-windows: test programs failed under wine" >&2
  exit 1
fi
echo "ci-windows: $(wc -l <"$work/programs") test programs pass under wine" \
  "($passed tests passed, $skipped skipped, each with its reason)"
echo "ci-windows: the suite done after $((SECONDS - start)) s"

# The proof runs and the random set, replayed by the Windows tool as by the host's.
"$host/tools/quorix-randomruns" "$work/randomruns" >/dev/null
scripts/proof-lines.sh --set "$work/randomruns" "$host" >"$work/linux.txt"
scripts/proof-lines.sh --set "$work/randomruns" build-win wine >"$work/windows.txt"
scripts/proof-lines.sh --compare "Windows (wine)" "$work/linux.txt" "$work/windows.txt"

# The zip: what the README promises, no links, about a megabyte; its game starts as a player's
# would, SDLmain sending its output to stdout.txt beside the exe.
zip=build-win/package/Quorix-win64.zip
for f in quorix.exe SDL.dll SDL_mixer.dll SDL_gfx.dll icon32.bmp README.txt LICENSE \
  LICENSES/linked/SDL-COPYING.txt LICENSES/linked/SDL_mixer-COPYING.txt \
  LICENSES/linked/SDL_gfx-LICENSE.txt game/lvl/mm/main.dat game/gfx/player/player.bmp; do
  unzip -l "$zip" "Quorix/$f" >/dev/null || { echo "ci-windows: $zip lacks $f" >&2; exit 1; }
done
if zipinfo "$zip" | grep -q '^l'; then
  echo "ci-windows: $zip holds a symbolic link" >&2
  exit 1
fi
if unzip -l "$zip" | grep -q 'Quorix/game/\.sav'; then
  echo "ci-windows: $zip holds save files" >&2
  exit 1
fi
unzip -q "$zip" -d "$work/unpacked"
(cd "$work/unpacked/Quorix" && WINEPATH= timeout 8 wine quorix.exe >/dev/null 2>&1) || true
wineserver -k 2>/dev/null || true
for line in "'gfxInit()' done!" "'cntrlInit()' done!"; do
  tr -d '\r' <"$work/unpacked/Quorix/stdout.txt" | grep -qxF "$line" ||
    { echo "ci-windows: quorix.exe from the zip did not print $line" >&2; exit 1; }
done
echo "ci-windows: $zip ($(stat -c %s "$zip") bytes) starts its game under wine"
echo "ci-windows: the Windows step took $((SECONDS - start)) s"
