#!/usr/bin/env bash
# Builds SDL 1.2, SDL_mixer 1.2 and SDL_gfx from source for another system (Windows through
# mingw-w64, the handheld ports' ARM Linux) into PREFIX: include/, lib/ (with pkg-config files),
# bin/ (the Windows DLLs).
#
#   HOST=x86_64-w64-mingw32 scripts/build-sdl-deps.sh PREFIX
#
# Environment:
#   HOST     the target triple (x86_64-w64-mingw32, i686-w64-mingw32, aarch64-linux-gnu,
#            arm-linux-gnueabihf); required
#   CC       the C compiler (default: $HOST-gcc); may carry flags such as --sysroot
#   CFLAGS, LDFLAGS   handed to every part (default CFLAGS: -O2)
#   PARTS    which libraries to build (default: "sdl mixer gfx"); without "sdl", SDL_mixer and
#            SDL_gfx are built against SDL_CFLAGS/SDL_LIBS (e.g. sdl12-compat's headers), which
#            default to PREFIX's own SDL
#   STATIC=1 static libraries only (default: shared ones only)
#   SDL_GFX_TARBALL   SDL_gfx 2.0.27's upstream sources (default: the copy in
#            ../shared/third-party/ beside the source tree); elsewhere get the same release
#            (SDL_gfx-2.0.27.tar.gz) from the library's home page, https://www.ferzkopp.net/wordpress/2016/01/02/sdl_gfx-sdl2_gfx/
#            or its repository; its sha256 is checked
#
# SDL and SDL_mixer are Debian 12's source packages, pinned to the versions below, downloaded
# through apt-get source with a private apt configuration (a deb-src entry of its own under the
# work folder; the machine's apt setup is left alone) and unpacked by dpkg-source, which applies
# Debian's patches. Their shipped configure scripts are used as they stand: the patches that
# change only configure.in (X11 backing store, the pkg-config macro, sdl-config's -lpthread)
# would need an autoreconf and matter to none of these targets. SDL_mixer is built with every
# music format off: the game plays WAV chunks only. SDL_gfx has no build system in its tarball:
# its five sources are compiled here.
#
# A stamp in PREFIX records the script, its inputs and the settings; a second run with the same
# stamp does nothing. The downloads and the build trees live in PREFIX.work, next to PREFIX.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=$(mkdir -p "${1:?usage: HOST=TRIPLE build-sdl-deps.sh PREFIX}" && cd "$1" && pwd)
host=${HOST:?HOST must name the target triple, e.g. x86_64-w64-mingw32}
cc=${CC:-$host-gcc}
cflags=${CFLAGS:--O2}
ldflags=${LDFLAGS:-}
parts=${PARTS:-sdl mixer gfx}
static=${STATIC:-0}
gfx_tarball=${SDL_GFX_TARBALL:-$root/../shared/third-party/SDL_gfx-2.0.27.tar.gz}
jobs=${JOBS:-$(nproc)}

sdl_version=1.2.15+dfsg2-8
mixer_version=1.2.12-17
gfx_sha256=93ddf8a5111b3b2c3cf50ba0e3c2efaf7f0ecdaf40dc1a8073de0727a9a0700d

say() { echo "build-sdl-deps: $*" >&2; }
has() { [[ " $parts " == *" $1 "* ]]; }
case $host in
  *mingw32*) windows=1 ;;
  *) windows=0 ;;
esac

# dpkg-source (dpkg-dev), config.sub and config.guess (autotools-dev).
bash "$root/scripts/install-missing.sh" dpkg-dev autotools-dev

if has gfx; then
  if [ ! -f "$gfx_tarball" ]; then
    say "SDL_gfx's sources are not at $gfx_tarball; get SDL_gfx-2.0.27.tar.gz (sha256 $gfx_sha256)"
    say "from the library's home page or repository and name it in SDL_GFX_TARBALL"
    exit 1
  fi
  if ! echo "$gfx_sha256  $gfx_tarball" | sha256sum -c --quiet - >/dev/null 2>&1; then
    say "$gfx_tarball is not SDL_gfx 2.0.27 (its sha256 is not $gfx_sha256)"
    exit 1
  fi
fi

stamp=$( {
  sha256sum "$0" | cut -d' ' -f1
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

# Debian's sources, once: the downloads stay in the work folder across rebuilds.
fetch_debian_sources() {
  local apt="$work/apt" want=()
  has sdl && [ ! -f "$work/src/libsdl1.2_$sdl_version.dsc" ] && want+=("libsdl1.2=$sdl_version")
  has mixer && [ ! -f "$work/src/sdl-mixer1.2_$mixer_version.dsc" ] && want+=("sdl-mixer1.2=$mixer_version")
  [ ${#want[@]} -gt 0 ] || return 0
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/parts"
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main" \
    >"$apt/sources.list"
  local opts=(-o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts="$apt/parts"
    -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o Debug::NoLocking=1
    -o APT::Sandbox::User=root -q)
  apt-get "${opts[@]}" update >"$apt/update.log" 2>&1 || { cat "$apt/update.log" >&2; exit 1; }
  (cd "$work/src" && apt-get "${opts[@]}" source --download-only "${want[@]}" >"$apt/source.log" 2>&1) ||
    { cat "$apt/source.log" >&2; exit 1; }
}
fetch_debian_sources

# Debian's source package NAME at VERSION, unpacked with its patches applied into DIR, with
# today's config.sub and config.guess as Debian's own build puts in (the shipped ones predate
# aarch64).
unpack() {
  local name=$1 version=$2 dir=$3
  rm -rf "$dir"
  dpkg-source --no-check -x "$work/src/${name}_$version.dsc" "$dir" >"$dir.log" 2>&1 ||
    { cat "$dir.log" >&2; exit 1; }
  find "$dir" -name config.sub -exec cp /usr/share/misc/config.sub {} \;
  find "$dir" -name config.guess -exec cp /usr/share/misc/config.guess {} \;
}

if [ "$static" = 1 ]; then
  linkage=(--enable-static --disable-shared --with-pic)
else
  linkage=(--disable-static --enable-shared)
fi
export CC="$cc" CFLAGS="$cflags" LDFLAGS="$ldflags"

if has sdl; then
  say "SDL $sdl_version for $host"
  unpack libsdl1.2 "$sdl_version" "$work/build/sdl"
  mkdir -p "$work/build/sdl-build"
  # Only the audio and video drivers a player needs: no X11 extras nor the console drivers the
  # Linux packages carry. The build machine's pkg-config must not lend its own libraries.
  (cd "$work/build/sdl-build" &&
    PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" "$work/build/sdl/configure" --host="$host" \
      --prefix="$prefix" "${linkage[@]}" --disable-rpath --disable-video-ggi --disable-video-svga \
      --disable-video-aalib --disable-video-caca --disable-nas --disable-esd --disable-arts \
      --disable-pulseaudio --disable-cdrom >configure.log 2>&1 &&
    make -j"$jobs" >make.log 2>&1 && make install-bin install-hdrs install-lib install-data >install.log 2>&1) ||
    { tail -n 40 "$work/build/sdl-build"/{configure,make,install}.log >&2; say "SDL failed to build"; exit 1; }
fi

sdl_cflags=${SDL_CFLAGS--I$prefix/include/SDL -D_GNU_SOURCE=1}
sdl_libs=${SDL_LIBS--L$prefix/lib -lSDL}

if has mixer; then
  say "SDL_mixer $mixer_version for $host (WAV chunks only)"
  unpack sdl-mixer1.2 "$mixer_version" "$work/build/mixer"
  mkdir -p "$work/build/mixer-build"
  music_off=()
  for f in cmd wave mod mod-shared mod-modplug midi timidity-midi native-midi fluidsynth-midi \
    fluidsynth-shared ogg ogg-tremor ogg-shared flac flac-shared mp3 mp3-shared mp3-mad-gpl; do
    music_off+=("--disable-music-$f")
  done
  # Only the library: its two example players are no part of the game.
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
  mkdir -p "$src"
  tar -xzf "$gfx_tarball" -C "$src" --strip-components=1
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
has sdl && cp "$work/build/sdl/COPYING" "$prefix/share/licenses/SDL-COPYING.txt"
has mixer && cp "$work/build/mixer/COPYING" "$prefix/share/licenses/SDL_mixer-COPYING.txt"
has gfx && cp "$work/build/gfx/LICENSE" "$prefix/share/licenses/SDL_gfx-LICENSE.txt"

echo "$stamp" >"$prefix/.sdl-deps-stamp"
say "$parts for $host built into $prefix"
