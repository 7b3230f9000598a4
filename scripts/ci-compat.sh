#!/usr/bin/env bash
# CI: the whole suite once more against SDL 1.2 as newer systems ship it, sdl12-compat on SDL 2.
# Installing sdl12-compat would replace classic SDL on the machine, so its two packages are only
# unpacked into BUILD_DIR/sdl12-compat and put first in LD_LIBRARY_PATH; SDL 2, which it loads,
# installs beside classic SDL. Reuses the build that scripts/test.sh made (BUILD_DIR, build/ by
# default). The package check is left out: it runs no game, and dpkg-shlibdeps would take the
# unpacked library for the system's.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
jobs=$(bash scripts/jobs.sh)
[ -f "$build/CTestTestfile.cmake" ] || { echo "ci-compat: no built suite in $build (scripts/test.sh makes it)" >&2; exit 1; }

bash scripts/install-missing.sh libsdl2-2.0-0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

compat=$build/sdl12-compat
rm -rf "$compat"
mkdir -p "$compat/debs"
# The package lists may be older than the archive, or cleaned away.
(cd "$compat/debs" && { apt-get download libsdl1.2-compat libsdl1.2-compat-shim ||
  { $sudo apt-get update && apt-get download libsdl1.2-compat libsdl1.2-compat-shim; }; })
for deb in "$compat"/debs/*.deb; do dpkg -x "$deb" "$compat"; done
libdir=$(dirname "$(find "$compat/usr/lib" -path '*/sdl12-compat/libSDL-1.2.so.0' | head -n1)")
[ -e "$libdir/libSDL-1.2.so.0" ] || { echo "ci-compat: no sdl12-compat/libSDL-1.2.so.0 in the packages" >&2; exit 1; }
export LD_LIBRARY_PATH=$libdir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}

# The game must really load it (and SDL_mixer and SDL_gfx with it), or the run proves nothing.
for exe in "$build/run/quorix-desktop" "$build/run/quorix-handheld"; do
  ldd "$exe" | grep -q "=> $libdir/libSDL-1.2.so.0" || { ldd "$exe"; echo "ci-compat: $exe does not load $libdir" >&2; exit 1; }
done
echo "ci-compat: the suite against $(basename "$(readlink -f "$libdir/libSDL-1.2.so.0")") in $libdir"
cd "$build"
ctest --output-on-failure -j"$jobs" -E '^Install\.DebianPackage'
