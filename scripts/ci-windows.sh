#!/usr/bin/env bash
# The Windows builds, made and proven on Debian:
#  1. SDL 2, sdl12-compat, SDL_mixer and SDL_gfx for x86_64-w64-mingw32 and i686-w64-mingw32 from
#     source (scripts/build-sdl-deps.sh) and GoogleTest from Debian's googletest sources, kept in
#     build-win/deps and build-win32/deps across runs;
#  2. the 64-bit game, tools and suite (build-win) and the 32-bit game and replay tool
#     (build-win32), cross-built with mingw-w64 (cmake/mingw64-toolchain.cmake), and their zips
#     with SHA256SUMS beside them in build-win/package/;
#  3. every DLL that an .exe or .dll of either zip imports is in the zip or part of Windows;
#  4. under wine with SDL's dummy drivers: every 64-bit test program run whole and shuffled (one
#     wine process per run), every proof run and every run of the random set replayed to the same
#     line as on x86-64 Linux, by the 64-bit build and, where wine32 installs, the 32-bit one; the
#     game of each zip started from an unpacked copy in a folder with a non-ASCII name, writing its
#     logs there, and in %LOCALAPPDATA%\Quorix where its folder takes no file.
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
took() { echo "ci-windows: $* after $((SECONDS - start)) s"; }

mingw=()
for arch in x86-64 i686; do
  mingw+=("g++-mingw-w64-$arch-posix" "gcc-mingw-w64-$arch-posix" "gcc-mingw-w64-$arch-win32"
    "binutils-mingw-w64-$arch")
done
bash scripts/install-missing.sh "${mingw[@]}" wine wine64 googletest dpkg-dev autotools-dev cmake unzip
[ -x "$host/tools/mkmedia/mkmedia" ] || { echo "ci-windows: no host build in $host" >&2; exit 2; }

# wine32 for the 32-bit build's runs: Debian's i386 packages beside the machine's own.
wine32=0
mkdir -p build-win
if dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q "install ok installed"; then
  wine32=1
else
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  if { dpkg --print-foreign-architectures | grep -qx i386 || $sudo dpkg --add-architecture i386; } &&
    $sudo apt-get -o DPkg::Lock::Timeout=600 -q update >/dev/null &&
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -q install -y \
      --no-install-recommends wine32:i386 >"$root/build-win/wine32-install.log" 2>&1; then
    wine32=1
  else
    tail -n 5 "$root/build-win/wine32-install.log" >&2 || true
    echo "ci-windows: wine32 cannot be installed here: the 32-bit build is built and checked, not run"
  fi
fi
took "tools ready"

# One Windows target: its SDL libraries (BITS 64 or 32 into BUILD_DIR/deps), then its
# configuration with CMake's extra words.
windows_deps() {
  local bits=$1 dir=$2 triple
  [ "$bits" = 64 ] && triple=x86_64-w64-mingw32 || triple=i686-w64-mingw32
  HOST=$triple JOBS=$jobs scripts/build-sdl-deps.sh "$dir/deps"
  took "SDL for $bits-bit Windows ready"
}
# Through its preset (windows, windows32), with the host build's media generator.
windows_configure() {
  local preset=windows
  [ "$1" = 32 ] && preset=windows32
  cmake --preset $preset -DQUORIX_HOST_MKMEDIA="$host/tools/mkmedia/mkmedia" >/dev/null
}

windows_deps 64 build-win
# GoogleTest into the same prefix, once for the toolchain file and Debian's sources as they are.
deps="$root/build-win/deps"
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
windows_configure 64
cmake --build build-win -j"$jobs"
took "64-bit build done"
ico=build-win/quorix.ico
sizes=$(for ((k = 0; k < $(od -An -tu2 -j4 -N2 "$ico"); k++)); do od -An -tu1 -j$((6 + 16 * k)) -N1 "$ico"; done | tr -s ' \n' ' ')
[[ " $sizes " == *" 0 "* ]] || { echo "ci-windows: the icon has no 256-pixel image (sizes:$sizes)" >&2; exit 1; }
# The 32-bit zip and the replay tool its lines come from; its suite is the 64-bit one's.
windows_deps 32 build-win32
windows_configure 32
cmake --build --preset windows32 -j"$jobs"
took "32-bit build done"

packages=$root/build-win/package
cp build-win32/package/Quorix-win32.zip "$packages/"
(cd "$packages" && sha256sum Quorix-win64.zip Quorix-win32.zip >SHA256SUMS)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The zips: what the README promises, no links, no saves; every DLL an .exe or .dll imports is in
# the zip or one that every Windows from 7 on has.
windows_dlls=" advapi32.dll cfgmgr32.dll comdlg32.dll d3d9.dll d3d11.dll dinput8.dll dsound.dll
  dxgi.dll gdi32.dll hid.dll imm32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll rpcrt4.dll
  setupapi.dll shell32.dll shlwapi.dll user32.dll version.dll winmm.dll ws2_32.dll "
for bits in 64 32; do
  zip=$packages/Quorix-win$bits.zip
  [ "$bits" = 64 ] && objdump=x86_64-w64-mingw32-objdump || objdump=i686-w64-mingw32-objdump
  for f in quorix.exe SDL.dll SDL2.dll SDL_mixer.dll SDL_gfx.dll icon32.bmp README.txt LICENSE \
    LICENSES/linked/SDL2-LICENSE.txt LICENSES/linked/sdl12-compat-LICENSE.txt \
    LICENSES/linked/SDL_mixer-COPYING.txt LICENSES/linked/SDL_gfx-LICENSE.txt \
    game/lvl/mm/main.dat game/gfx/player/player.bmp; do
    unzip -l "$zip" "Quorix/$f" >/dev/null || { echo "ci-windows: $zip lacks $f" >&2; exit 1; }
  done
  zipinfo "$zip" | grep -q '^l' && { echo "ci-windows: $zip holds a symbolic link" >&2; exit 1; }
  unzip -l "$zip" | grep -q 'Quorix/game/\.sav' && { echo "ci-windows: $zip holds save files" >&2; exit 1; }
  unpacked=$work/imports$bits
  unzip -q "$zip" -d "$unpacked"
  # The manifest and the icon's 256-pixel image (a size of 0 in the icon's directory) in the exe.
  strings -a "$unpacked/Quorix/quorix.exe" >"$work/strings$bits.txt"
  for want in 'level="asInvoker"' 'PerMonitorV2' '35138b9a-5d96-4fbd-8e2d-a2440225f93a' '8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a'; do
    grep -qF "$want" "$work/strings$bits.txt" || { echo "ci-windows: $zip's quorix.exe has no manifest saying $want" >&2; exit 1; }
  done
  shipped=" $(cd "$unpacked/Quorix" && ls | tr 'A-Z' 'a-z' | tr '\n' ' ') "
  while IFS= read -r -d '' f; do
    while read -r dll; do
      lower=$(tr 'A-Z' 'a-z' <<<"$dll")
      [[ "$shipped" == *" $lower "* || "$windows_dlls" == *" $lower "* ]] ||
        { echo "ci-windows: ${f#"$unpacked/"} imports $dll, which is neither in $(basename "$zip") nor part of Windows" >&2; exit 1; }
      echo "$lower" >>"$work/imports$bits.txt"
    done < <("$objdump" -p "$f" | awk '/DLL Name:/ { print $3 }')
  done < <(find "$unpacked" -iname '*.exe' -print0 -o -iname '*.dll' -print0)
  echo "ci-windows: $(basename "$zip") ($(stat -c %s "$zip") bytes) imports only what it ships or Windows has:" \
    "$(sort -u "$work/imports$bits.txt" | tr '\n' ' ')"
done

# One wine prefix for the step, made once; the DLLs are found through WINEPATH.
export WINEPREFIX="$root/build-win/wine" WINEDEBUG=-all
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
[ -f "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1

# Every test program whole and shuffled, as many at once as there are cores; the failures' logs.
mkdir -p "$work/logs"
find build-win/tests -maxdepth 1 -name '*_test.exe' | sort >"$work/programs"
WINEPATH="Z:$deps/bin" xargs -P "$jobs" -I{} bash -c '
  exe=$1 logs=$2
  name=$(basename "$exe" .exe)
  for run in whole shuffled; do
    order=()
    # A seed of our own, so that the second try below runs the same order and a failure that
    # follows from the order fails twice.
    [ $run = shuffled ] && order=(--gtest_shuffle --gtest_random_seed=$((RANDOM % 99999 + 1)))
    # A program that fails is run once more: wine under a full load has been seen to crash a
    # child process at start once in several hundred runs. The first failure is always shown; a
    # second failure fails the step.
    status=0
    timeout 900 wine "$exe" "${order[@]}" --gtest_brief=1 >"$logs/$name.log" 2>&1 || status=$?
    if [ $status -ne 0 ]; then
      cp "$logs/$name.log" "$logs/$name.first-failure.txt"
      again=0
      timeout 900 wine "$exe" "${order[@]}" --gtest_brief=1 >"$logs/$name.log" 2>&1 || again=$?
      if [ $again -ne 0 ]; then
        echo "FAILED $name ($run ${order[*]}, status $status, then $again)"
        exit 0
      fi
      echo "RETRIED $name ($run): failed once with status $status, passed the second time" >&2
      tr -d "\r" <"$logs/$name.first-failure.txt" | grep -B2 -A8 "Failure\|FAILED" | head -n 40 >&2
    fi
  done
  echo "ok $name"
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
echo "ci-windows: $(wc -l <"$work/programs") test programs pass under wine, whole and shuffled" \
  "($passed tests passed in the shuffled runs, $skipped skipped, each with its reason)"
took "the suite done"

# The proof runs and the random set, replayed by the Windows tools as by the host's.
"$host/tools/quorix-randomruns" "$work/randomruns" >/dev/null
scripts/proof-lines.sh --set "$work/randomruns" "$host" >"$work/linux.txt"
WINEPATH="Z:$deps/bin" scripts/proof-lines.sh --set "$work/randomruns" build-win wine >"$work/windows.txt"
scripts/proof-lines.sh --compare "Windows 64-bit (wine)" "$work/linux.txt" "$work/windows.txt"
if [ "$wine32" = 1 ]; then
  WINEPATH="Z:$root/build-win32/deps/bin" scripts/proof-lines.sh --set "$work/randomruns" build-win32 wine \
    >"$work/windows32.txt"
  scripts/proof-lines.sh --compare "Windows 32-bit (wine)" "$work/linux.txt" "$work/windows32.txt"
fi
took "proof lines compared"

# Each zip's game as a player starts it: unpacked into a folder whose name lies outside the
# system's code page, only its own DLLs, its logs beside it; then with a folder in the way of
# stdout.txt, its logs in %LOCALAPPDATA%\Quorix.
local_logs=$(winepath -u "$(wine cmd /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r')")/Quorix
started() { # FOLDER: its stdout.txt shows the start-up
  local line
  for line in "'gfxInit()' done!" "'cntrlInit()' done!"; do
    tr -d '\r' <"$1/stdout.txt" 2>/dev/null | grep -qxF "$line" || return 1
  done
}
run_game() { # FOLDER LOGS: quorix.exe started in FOLDER, ended once LOGS show it started (10 s at most)
  (cd "$1" && WINEPATH= timeout 10 wine quorix.exe >/dev/null 2>&1) &
  local game=$!
  for _ in $(seq 1 50); do
    started "$2" && break
    sleep 0.2
  done
  wineserver -k 2>/dev/null || true
  wait "$game" 2>/dev/null || true
}
for bits in 64 32; do
  if [ "$bits" = 32 ] && [ "$wine32" = 0 ]; then
    echo "ci-windows: Quorix-win32.zip not started: no wine32 here"
    continue
  fi
  folder=$work/Игры-$bits
  unzip -q "$packages/Quorix-win$bits.zip" -d "$folder"
  run_game "$folder/Quorix" "$folder/Quorix"
  started "$folder/Quorix" || { echo "ci-windows: Quorix-win$bits.zip's game, started in $folder/Quorix, wrote no logs there that show it started" >&2; exit 1; }
  rm -rf "$local_logs" "$folder/Quorix/stdout.txt"
  mkdir "$folder/Quorix/stdout.txt"
  run_game "$folder/Quorix" "$local_logs"
  started "$local_logs" || { echo "ci-windows: Quorix-win$bits.zip's game, its folder taking no file, wrote no logs in $local_logs" >&2; exit 1; }
  rm -rf "$local_logs"
  echo "ci-windows: Quorix-win$bits.zip starts its game under wine from $folder/Quorix, its logs there or in %LOCALAPPDATA%\\Quorix"
done
took "the Windows step done"
