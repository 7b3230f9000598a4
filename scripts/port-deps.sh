#!/usr/bin/env bash
# The libraries a handheld port ships or links, built with the port's compiler
# (scripts/bullseye-toolchain.sh) against its old C library:
#   DIR/sdl12-compat   sdl12-compat 1.2.76 (SDL 1.2's interface on the device's own SDL2), shared:
#                      lib/libSDL-1.2.so.0 goes into the package
#   DIR/sdl-deps       SDL_mixer without music decoders and SDL_gfx, static, linked into the game
#                      (scripts/build-sdl-deps.sh)
#
#   scripts/port-deps.sh aarch64|armhf TOOLCHAIN DIR
#
# SDL12COMPAT_SOURCE (or SDL12COMPAT_TARBALL) names sdl12-compat's sources, a folder or an archive
# (default: ../shared/third-party/ beside the source tree; upstream it is
# https://github.com/libsdl-org/sdl12-compat, tag release-1.2.76), checked by the files it compiles
# (scripts/third-party.sh). SDL_GFX_SOURCE likewise for SDL_gfx (scripts/build-sdl-deps.sh).
set -euo pipefail
usage="usage: port-deps.sh aarch64|armhf TOOLCHAIN DIR"
arch=${1:?$usage}
case $arch in
  aarch64) triplet=aarch64-linux-gnu ;;
  armhf) triplet=arm-linux-gnueabihf ;;
  *) echo "port-deps: '$arch' is not aarch64 or armhf" >&2; exit 2 ;;
esac
toolchain=$(cd "${2:?$usage}" && pwd)
dir=$(mkdir -p "${3:?$usage}" && cd "$3" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(bash "$root/scripts/jobs.sh")}
. "$root/scripts/third-party.sh"
SDL12COMPAT_SOURCE=${SDL12COMPAT_SOURCE:-${SDL12COMPAT_TARBALL:-}}
source_dir=$(third_party_pick port-deps SDL12COMPAT_SOURCE "$root/../shared/third-party/sdl12-compat-1.2.76.tar.gz" \
  "sdl12-compat 1.2.76 (https://github.com/libsdl-org/sdl12-compat/archive/refs/tags/release-1.2.76.tar.gz)")
list=$root/scripts/third-party/sdl12-compat-1.2.76.sha256
sha256=$(sha256sum "$list" | cut -d' ' -f1)

# sdl12-compat through its own CMake build and the port's toolchain file; kept while the script,
# the sources and the compiler are the same.
compat="$dir/sdl12-compat"
stamp=$( { sha256sum "$0" "$root/cmake/port-toolchain.cmake" | cut -d' ' -f1; echo "$sha256";
  cat "$toolchain/.packages" 2>/dev/null; } | sha256sum | cut -d' ' -f1)
if [ "$(cat "$compat/.stamp" 2>/dev/null)" != "$stamp" ]; then
  echo "port-deps: sdl12-compat 1.2.76 for $arch" >&2
  work="$dir/sdl12-compat.work"
  rm -rf "$compat" "$work"
  mkdir -p "$work"
  third_party_copy port-deps "$list" "$source_dir" "$work" || exit 1
  sdl2="$toolchain/usr/include"
  (cmake -S "$work" -B "$work/build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/port-toolchain.cmake" -DQUORIX_PORT_ARCH="$arch" \
    -DQUORIX_PORT_TOOLCHAIN="$toolchain" -DQUORIX_PORT_DEPS="$dir" \
    -DSDL2_INCLUDE_DIR="$sdl2/SDL2" -DCMAKE_C_STANDARD_INCLUDE_DIRECTORIES="$sdl2/$triplet" \
    -DSDL12TESTS=OFF -DCMAKE_INSTALL_PREFIX="$compat" -DCMAKE_INSTALL_LIBDIR=lib &&
    cmake --build "$work/build" -j"$jobs" && cmake --install "$work/build") >"$work.log" 2>&1 ||
    { tail -n 40 "$work.log" >&2; echo "port-deps: sdl12-compat failed to build" >&2; exit 1; }
  # The game's build asks pkg-config for "sdl", as Debian names SDL 1.2.
  sed 's/^Name: .*/Name: sdl/' "$compat/lib/pkgconfig/sdl12_compat.pc" >"$compat/lib/pkgconfig/sdl.pc"
  cp "$work/LICENSE.txt" "$compat/LICENSE.txt"
  rm -rf "$work" "$work.log"
  echo "$stamp" >"$compat/.stamp"
fi

cc="$toolchain/usr/bin/$triplet-gcc-10 --sysroot=$toolchain -B/usr/$triplet/bin/"
HOST=$triplet CC="$cc" AR="/usr/bin/$triplet-ar" CFLAGS="-O2" PARTS="mixer gfx" STATIC=1 \
  SDL_CFLAGS="-I$compat/include/SDL -D_GNU_SOURCE=1 -D_REENTRANT" SDL_LIBS="-L$compat/lib -lSDL" \
  JOBS=$jobs bash "$root/scripts/build-sdl-deps.sh" "$dir/sdl-deps"
