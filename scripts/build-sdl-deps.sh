#!/usr/bin/env bash
# Builds the SDL libraries the game needs from source for another system (Windows through
# mingw-w64, the handheld ports' ARM Linux) into PREFIX: include/, lib/ (with pkg-config files),
# bin/ (the Windows DLLs), share/licenses/ (their licence texts).
#
#   HOST=x86_64-w64-mingw32 scripts/build-sdl-deps.sh PREFIX
#
# The parts:
#   sdl2     SDL 2 (2.26.5, Debian 12's source package libsdl2), with only the subsystems the
#            game uses through sdl12-compat
#   compat   sdl12-compat 1.2.76, SDL 1.2's interface on SDL 2, as SDL.dll (Windows)
#   mixer    SDL_mixer 1.2.12 (Debian 12's source package sdl-mixer1.2, with Debian's patches),
#            every music format off: the game plays WAV chunks only
#   gfx      SDL_gfx 2.0.27: its five sources compiled here (its tarball has no build system)
#
# Environment:
#   HOST     the target triple (x86_64-w64-mingw32, i686-w64-mingw32, aarch64-linux-gnu,
#            arm-linux-gnueabihf); required
#   CC       the C compiler (default: $HOST-gcc-win32 for Windows, whose runtime needs no thread
#            library, else $HOST-gcc); may carry flags such as --sysroot
#   CFLAGS, LDFLAGS   handed to every part (default CFLAGS: -O2)
#   PARTS    which parts to build (default: "sdl2 compat mixer gfx"); without compat, SDL_mixer
#            and SDL_gfx are built against SDL_CFLAGS/SDL_LIBS (e.g. a port's own sdl12-compat)
#   STATIC=1 static libraries only (default: shared ones only)
#   The sources, each a folder or an archive; by default the copy in ../shared/third-party/
#   beside the source tree, or Debian's source package through apt-get source:
#   SDL2_SOURCE        https://github.com/libsdl-org/SDL, tag release-2.26.5 (its release
#                      archive SDL2-2.26.5.tar.gz), or Debian's libsdl2 2.26.5+dfsg-1
#   SDL12COMPAT_SOURCE https://github.com/libsdl-org/sdl12-compat, tag release-1.2.76
#   SDL_MIXER_SOURCE   Debian's sdl-mixer1.2 1.2.12-17, unpacked with its patches
#   SDL_GFX_SOURCE     https://www.ferzkopp.net/Software/SDL_gfx-2.0/SDL_gfx-2.0.27.tar.gz, or
#                      https://github.com/ferzkopp/SDL_gfx at commit 4cc9485
#   (SDL_GFX_TARBALL and SDL12COMPAT_TARBALL, the older names, are read too.) Every source is
#   checked by the files the build compiles (scripts/third-party/*.sha256, scripts/third-party.sh)
#   and built from a copy of exactly those files.
#
# A stamp in PREFIX records the script, its inputs and the settings; a second run with the same
# stamp does nothing. The downloads and the build trees live in PREFIX.work, next to PREFIX.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/third-party.sh"
prefix=$(mkdir -p "${1:?usage: HOST=TRIPLE build-sdl-deps.sh PREFIX}" && cd "$1" && pwd)
host=${HOST:?HOST must name the target triple, e.g. x86_64-w64-mingw32}
case $host in
  *mingw32*) windows=1 ;;
  *) windows=0 ;;
esac
if [ "$windows" = 1 ]; then cc=${CC:-$host-gcc-win32}; else cc=${CC:-$host-gcc}; fi
cflags=${CFLAGS:--O2}
ldflags=${LDFLAGS:-}
parts=${PARTS:-sdl2 compat mixer gfx}
static=${STATIC:-0}
jobs=${JOBS:-$(nproc)}
shared=$root/../shared/third-party
lists=$root/scripts/third-party

sdl2_version=2.26.5+dfsg-1
mixer_version=1.2.12-17

say() { echo "build-sdl-deps: $*" >&2; }
has() { [[ " $parts " == *" $1 "* ]]; }

# dpkg-source (dpkg-dev), config.sub and config.guess (autotools-dev).
bash "$root/scripts/install-missing.sh" dpkg-dev autotools-dev cmake

# The sources given or found here, before anything is built or emptied.
SDL_GFX_SOURCE=${SDL_GFX_SOURCE:-${SDL_GFX_TARBALL:-}}
SDL12COMPAT_SOURCE=${SDL12COMPAT_SOURCE:-${SDL12COMPAT_TARBALL:-}}
if has gfx; then
  gfx_source=$(third_party_pick build-sdl-deps SDL_GFX_SOURCE "$shared/SDL_gfx-2.0.27.tar.gz" \
    "SDL_gfx 2.0.27 (https://www.ferzkopp.net/Software/SDL_gfx-2.0/SDL_gfx-2.0.27.tar.gz)")
fi
if has compat; then
  compat_source=$(third_party_pick build-sdl-deps SDL12COMPAT_SOURCE "$shared/sdl12-compat-1.2.76.tar.gz" \
    "sdl12-compat 1.2.76 (https://github.com/libsdl-org/sdl12-compat/archive/refs/tags/release-1.2.76.tar.gz)")
fi

stamp=$( {
  sha256sum "$0" "$root/scripts/third-party.sh" "$lists"/*.sha256 | cut -d' ' -f1
  printf '%s\n' "host=$host" "cc=$cc" "cflags=$cflags" "ldflags=$ldflags" "parts=$parts" \
    "static=$static" "sdl_cflags=${SDL_CFLAGS:-}" "sdl_libs=${SDL_LIBS:-}"
  "${cc%% *}" --version 2>/dev/null | head -1
} | sha256sum | cut -d' ' -f1)
if [ -f "$prefix/.sdl-deps-stamp" ] && [ "$(cat "$prefix/.sdl-deps-stamp")" = "$stamp" ]; then
  say "$prefix is up to date ($parts for $host)"
  exit 0
fi

work="$prefix.work"
# PREFIX is emptied for the new build: refuse a folder that holds anything else than this build.
if [ -n "$(ls -A "$prefix")" ] && [ ! -f "$prefix/.sdl-deps-stamp" ]; then
  say "$prefix is not empty and holds no earlier build of this script; name an empty folder"
  exit 1
fi
rm -rf "$work/build" "$prefix"
mkdir -p "$prefix" "$work/build" "$work/src"
# Marks the folder as this script's until the build is whole: a failed one is made again.
echo incomplete >"$prefix/.sdl-deps-stamp"

# Debian's source package NAME at VERSION, once (the downloads stay in the work folder), through
# apt-get source with a private apt configuration (a deb-src entry of its own under the work
# folder; the machine's apt setup is left alone); fails saying what to download instead.
fetch_debian_source() {
  local name=$1 version=$2 var=$3 where=$4 apt="$work/apt"
  [ -f "$work/src/${name}_$version.dsc" ] && return 0
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/parts"
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main" \
    >"$apt/sources.list"
  local opts=(-o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts="$apt/parts"
    -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o Debug::NoLocking=1
    -o APT::Sandbox::User=root -q)
  if [ ! -f "$apt/updated" ]; then
    apt-get "${opts[@]}" update >"$apt/update.log" 2>&1 && touch "$apt/updated"
  fi
  (cd "$work/src" && apt-get "${opts[@]}" source --download-only "$name=$version" >"$apt/source.log" 2>&1) || {
    tail -n 5 "$apt/source.log" >&2
    say "no $name $version from Debian's archive; download $where and name the archive or folder in $var"
    exit 1
  }
}

# The sources of one part, checked, into DIR: the variable's folder or archive, else Debian's
# source package (PATCHES=skip: as upstream released it, which Debian's patches do not touch
# where this build compiles).
debian_part() {
  local name=$1 version=$2 var=$3 list=$4 dir=$5 patches=$6 where=$7
  local given=${!var:-} source
  if [ -n "$given" ]; then
    source=$given
  else
    fetch_debian_source "$name" "$version" "$var" "$where"
    source="$work/src/$name"
    rm -rf "$source"
    local skip=()
    [ "$patches" = skip ] && skip=(--skip-patches)
    dpkg-source --no-check "${skip[@]}" -x "$work/src/${name}_$version.dsc" "$source" >"$source.log" 2>&1 ||
      { cat "$source.log" >&2; exit 1; }
  fi
  third_party_copy build-sdl-deps "$lists/$list" "$source" "$dir" || exit 1
}

if [ "$static" = 1 ]; then
  linkage=(--enable-static --disable-shared --with-pic)
else
  linkage=(--disable-static --enable-shared)
fi
# The DLLs carry the compiler's runtime: a player's Windows has no libgcc.
[ "$windows" = 1 ] && ldflags="-static-libgcc${ldflags:+ $ldflags}"
export CC="$cc" CFLAGS="$cflags" LDFLAGS="$ldflags"
cc_words=($cc)
# SDL 2's and sdl12-compat's CMake builds for HOST; SDL 2 looks for a C++ compiler it never uses
# on these systems.
cmake_host=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER="${cc_words[0]}"
  -DCMAKE_C_FLAGS="${cc_words[*]:1} $cflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags"
  -DCMAKE_CXX_COMPILER="$host-g++" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib
  -DCMAKE_FIND_ROOT_PATH="$prefix;/usr/$host" -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER
  -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY)
if [ "$windows" = 1 ]; then
  cmake_host+=(-DCMAKE_SYSTEM_NAME=Windows -DCMAKE_RC_COMPILER="$host-windres")
else
  cmake_host+=(-DCMAKE_SYSTEM_NAME=Linux)
fi

if has sdl2; then
  say "SDL 2 $sdl2_version for $host"
  debian_part libsdl2 "$sdl2_version" SDL2_SOURCE SDL2-2.26.5.sha256 "$work/build/sdl2" skip \
    "SDL2-2.26.5.tar.gz (https://github.com/libsdl-org/SDL/releases/tag/release-2.26.5)"
  # Audio, video with its renderer, events, joysticks and game controllers (HIDAPI for
  # PlayStation pads), threads, timers: what sdl12-compat asks of it for this game. No haptics,
  # sensors, power, locale, Vulkan, OpenGL, OpenGL ES nor its test library.
  (cmake -S "$work/build/sdl2" -B "$work/build/sdl2-build" "${cmake_host[@]}" \
    -DSDL_SHARED=$([ "$static" = 1 ] && echo OFF || echo ON) -DSDL_STATIC=$([ "$static" = 1 ] && echo ON || echo OFF) \
    -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
    -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_VULKAN=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF \
    -DSDL_VIRTUAL_JOYSTICK=OFF -DSDL_CCACHE=OFF &&
    cmake --build "$work/build/sdl2-build" -j"$jobs" && cmake --install "$work/build/sdl2-build") \
    >"$work/build/sdl2.log" 2>&1 ||
    { tail -n 40 "$work/build/sdl2.log" >&2; say "SDL 2 failed to build"; exit 1; }
fi

if has compat; then
  say "sdl12-compat 1.2.76 for $host"
  third_party_copy build-sdl-deps "$lists/sdl12-compat-1.2.76.sha256" "$compat_source" "$work/build/compat" || exit 1
  (cmake -S "$work/build/compat" -B "$work/build/compat-build" "${cmake_host[@]}" \
    -DSDL2_INCLUDE_DIR="$prefix/include/SDL2" -DSDL12TESTS=OFF &&
    cmake --build "$work/build/compat-build" -j"$jobs" && cmake --install "$work/build/compat-build") \
    >"$work/build/compat.log" 2>&1 ||
    { tail -n 40 "$work/build/compat.log" >&2; say "sdl12-compat failed to build"; exit 1; }
  # The game's build asks pkg-config for "sdl", as Debian names SDL 1.2.
  sed 's/^Name: .*/Name: sdl/' "$prefix/lib/pkgconfig/sdl12_compat.pc" >"$prefix/lib/pkgconfig/sdl.pc"
fi

sdl_cflags=${SDL_CFLAGS--I$prefix/include/SDL -D_GNU_SOURCE=1}
sdl_libs=${SDL_LIBS--L$prefix/lib -lSDL}

if has mixer; then
  say "SDL_mixer $mixer_version for $host (WAV chunks only)"
  debian_part sdl-mixer1.2 "$mixer_version" SDL_MIXER_SOURCE SDL_mixer-1.2.12-17.sha256 \
    "$work/build/mixer" apply "sdl-mixer1.2_1.2.12-17 (https://deb.debian.org/debian/pool/main/s/sdl-mixer1.2/)"
  # Its shipped configure as it stands (the patches that change only configure.in matter to none
  # of these targets), with today's config.sub and config.guess as Debian's own build puts in.
  cp /usr/share/misc/config.sub /usr/share/misc/config.guess "$work/build/mixer/build-scripts/"
  chmod +x "$work/build/mixer/configure"
  mkdir -p "$work/build/mixer-build"
  music_off=()
  for f in cmd wave mod mod-shared mod-modplug midi timidity-midi native-midi fluidsynth-midi \
    fluidsynth-shared ogg ogg-tremor ogg-shared flac flac-shared mp3 mp3-shared mp3-mad-gpl; do
    music_off+=("--disable-music-$f")
  done
  # Only the library: its two example players are no part of the game. The build machine's
  # pkg-config must not lend its own libraries.
  (cd "$work/build/mixer-build" &&
    PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" "$work/build/mixer/configure" --host="$host" \
      --prefix="$prefix" "${linkage[@]}" --disable-sdltest --disable-smpegtest "${music_off[@]}" \
      SDL_CFLAGS="$sdl_cflags" SDL_LIBS="$sdl_libs" >configure.log 2>&1 &&
    mkdir -p build && make -j"$jobs" build/libSDL_mixer.la >make.log 2>&1 && make install-hdrs install-lib >install.log 2>&1) ||
    { tail -n 40 "$work/build/mixer-build"/{configure,make,install}.log >&2; say "SDL_mixer failed to build"; exit 1; }
  mkdir -p "$prefix/lib/pkgconfig"
  cp "$work/build/mixer-build/SDL_mixer.pc" "$prefix/lib/pkgconfig/"
fi

if has gfx; then
  say "SDL_gfx 2.0.27 for $host"
  src="$work/build/gfx"
  third_party_copy build-sdl-deps "$lists/SDL_gfx-2.0.27.sha256" "$gfx_source" "$src" || exit 1
  objs=()
  for f in SDL_framerate SDL_gfxBlitFunc SDL_gfxPrimitives SDL_imageFilter SDL_rotozoom; do
    # shellcheck disable=SC2086 # CC, CFLAGS and the SDL flags are word lists
    $cc $cflags -fPIC $sdl_cflags -c "$src/$f.c" -o "$src/$f.o"
    objs+=("$src/$f.o")
  done
  mkdir -p "$prefix/include/SDL" "$prefix/lib/pkgconfig" "$prefix/bin"
  cp "$src"/SDL_framerate.h "$src"/SDL_gfxBlitFunc.h "$src"/SDL_gfxPrimitives.h \
    "$src"/SDL_gfxPrimitives_font.h "$src"/SDL_imageFilter.h "$src"/SDL_rotozoom.h "$prefix/include/SDL/"
  # shellcheck disable=SC2086
  if [ "$static" = 1 ]; then
    "${AR:-$host-ar}" rcs "$prefix/lib/libSDL_gfx.a" "${objs[@]}"
  elif [ "$windows" = 1 ]; then
    $cc -shared -o "$prefix/bin/SDL_gfx.dll" "${objs[@]}" -Wl,--export-all-symbols \
      -Wl,--out-implib,"$prefix/lib/libSDL_gfx.dll.a" $ldflags $sdl_libs
  else
    # The soname of Debian's 2.0.25, whose interface 2.0.27 keeps (its ChangeLog lists fixes only).
    $cc -shared -o "$prefix/lib/libSDL_gfx.so.15.9.1" "${objs[@]}" -Wl,-soname,libSDL_gfx.so.15 \
      $ldflags $sdl_libs -lm
    ln -sf libSDL_gfx.so.15.9.1 "$prefix/lib/libSDL_gfx.so.15"
    ln -sf libSDL_gfx.so.15 "$prefix/lib/libSDL_gfx.so"
  fi
  cat >"$prefix/lib/pkgconfig/SDL_gfx.pc" <<EOF
prefix=$prefix
exec_prefix=\${prefix}
libdir=\${exec_prefix}/lib
includedir=\${prefix}/include

Name: SDL_gfx
Description: drawing primitives, rotozoom and frame-rate control for SDL
Version: 2.0.27
Requires: sdl >= 1.2.0
Libs: -L\${libdir} -lSDL_gfx
Libs.private: -lm
Cflags: -I\${includedir}/SDL
EOF
fi

# The licence texts, for packages that ship these libraries.
mkdir -p "$prefix/share/licenses"
has sdl2 && cp "$work/build/sdl2/LICENSE.txt" "$prefix/share/licenses/SDL2-LICENSE.txt"
has compat && cp "$work/build/compat/LICENSE.txt" "$prefix/share/licenses/sdl12-compat-LICENSE.txt"
has mixer && cp "$work/build/mixer/COPYING" "$prefix/share/licenses/SDL_mixer-COPYING.txt"
has gfx && cp "$work/build/gfx/LICENSE" "$prefix/share/licenses/SDL_gfx-LICENSE.txt"

echo "$stamp" >"$prefix/.sdl-deps-stamp"
say "$parts for $host built into $prefix"
