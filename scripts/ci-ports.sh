#!/usr/bin/env bash
# CI after the main suite: the ports to today's Linux handhelds, aarch64 and armhf. For each:
#  1. Debian 11's cross compiler (scripts/bullseye-toolchain.sh), sdl12-compat, SDL_mixer and
#     SDL_gfx built with it (scripts/port-deps.sh), the port build (preset port-<arch>)
#     and its zip, build-<arch>/package/quorix-port-<arch>.zip.
#  2. The zip's check (package/port/check.sh): no link, glibc 2.31 at most, start-up and status 0.
#  3. Every proof run and 40 random runs (tools/randomruns --count 40; the emulated
#     replays cost a second each: the armel and i386 steps replay all 300) replayed under qemu-user
#     on Debian 12's SDL2 (a run-time sysroot through scripts/debian-sysroot.sh) to the same line as
#     on x86-64.
#  4. The aarch64 port: a session through its launcher under Xvfb with the joystick stand-in, from
#     the splash to a race, and its 640 x 480 screenshot in 2 x 2 blocks (package/port/session.sh).
#     The armhf port's launcher is the same script.
# Downloads stay under build-<arch>/ and are used again while their package lists hold.
#
#   scripts/ci-ports.sh [HOST_BUILD_DIR]     (default: build, as scripts/test.sh leaves it)
#
# QUORIX_PORT_RANDOM_RUNS sets how many random runs are compared (default 40).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
host=$(cd "${1:-build}" && pwd)
jobs=$(bash scripts/jobs.sh)

bash scripts/install-missing.sh qemu-user binutils-aarch64-linux-gnu binutils-arm-linux-gnueabihf \
  xvfb x11-utils xdotool imagemagick unzip

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$host/tools/quorix-randomruns" "$work/randomruns" --count "${QUORIX_PORT_RANDOM_RUNS:-40}" >/dev/null
scripts/proof-lines.sh --set "$work/randomruns" "$host" >"$work/x86.txt"

for arch in aarch64 armhf; do
  start=$SECONDS
  case $arch in
    aarch64) debian=arm64 emulator=qemu-aarch64 triplet=aarch64-linux-gnu ;;
    armhf) debian=armhf emulator=qemu-arm triplet=arm-linux-gnueabihf ;;
  esac
  build=$root/build-$arch
  scripts/bullseye-toolchain.sh "$debian" "$build/bullseye"
  scripts/port-deps.sh "$arch" "$build/bullseye/toolchain" "$build/deps"
  APT_CONFIG=$build/bullseye/apt/bookworm.conf scripts/debian-sysroot.sh "$debian" "$build/runroot" \
    libsdl2-2.0-0 libc6
  cmake --preset "port-$arch" -DQUORIX_HOST_MKMEDIA="$host/tools/mkmedia/mkmedia" >/dev/null
  cmake --build "$build" -j"$jobs" --target port-package quorix-replay quorix_port_fakepad
  zip=$build/package/quorix-port-$arch.zip
  ls -l "$zip"
  bash package/port/check.sh "$zip" "$arch" "$build/bullseye/toolchain/usr/$triplet" \
    "$build/runroot/sysroot" "$emulator"
  # SDL2's software renderer straight away: a fifth less of the emulated replays' time than the
  # renderers it tries first under the dummy driver.
  scripts/proof-lines.sh --set "$work/randomruns" "$build" "$emulator" -L "$build/runroot/sysroot" \
    -E LD_LIBRARY_PATH="$build/package/port-$arch/quorix/libs.$arch" -E SDL_RENDER_DRIVER=software \
    >"$work/$arch.txt"
  scripts/proof-lines.sh --compare "the $arch port ($emulator)" "$work/x86.txt" "$work/$arch.txt"
  if [ "$arch" = aarch64 ]; then
    bash package/port/session.sh "$zip" "$build/package/port/libquorix_port_fakepad.so" \
      "$build/session" "$emulator" -L "$build/runroot/sysroot"
  fi
  echo "ci-ports: the $arch port took $((SECONDS - start)) s"
done
