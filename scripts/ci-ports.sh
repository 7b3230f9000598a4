#!/usr/bin/env bash
# CI after the main suite: the port to today's Linux handhelds, one zip for aarch64 and armhf.
#  1. For each processor, Debian 11's cross compiler (scripts/bullseye-toolchain.sh), sdl12-compat,
#     SDL_mixer and SDL_gfx built with it (scripts/port-deps.sh) and the port build
#     (preset port-<arch>), which lays out build-<arch>/package/port-<arch>/; both
#     joined into build-ports/quorix.zip (package/port/pack.sh).
#  2. The zip's check for each processor (package/port/check.sh): no link, the launcher through
#     shellcheck, port.json as the port manager's loader reads it, gameinfo.xml and the pictures,
#     glibc no newer than port.json's min_glibc, started by hand: start-up and status 0.
#  3. Every proof run and 40 random runs (tools/randomruns --count 40; the emulated
#     replays cost a second each: the armel and i386 steps replay all 300) replayed under qemu-user
#     on Debian 12's SDL2 (a run-time sysroot through scripts/debian-sysroot.sh) to the same line as
#     on x86-64.
#  4. For each processor, a session through the launcher as PortMaster installs the zip on muOS,
#     ROCKNIX and ArkOS (package/port/session.sh, package/port/layouts.sh), under Xvfb with the
#     joystick stand-in, from the splash to a race and out through the exit hotkey, with its
#     640 x 480 screenshot in 2 x 2 blocks; on muOS with the firmware's whole controller database
#     (480 KB) in SDL_GAMECONTROLLERCONFIG_FILE, and on ROCKNIX for armhf with a pad SDL 2 has no
#     mapping for, driven by the key mapper's keys.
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
  xvfb x11-utils xdotool imagemagick unzip python3 shellcheck

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$host/tools/quorix-randomruns" "$work/randomruns" --count "${QUORIX_PORT_RANDOM_RUNS:-40}" >/dev/null
scripts/proof-lines.sh --set "$work/randomruns" "$host" >"$work/x86.txt"

emulator_of() { case $1 in aarch64) echo qemu-aarch64 ;; armhf) echo qemu-arm ;; esac; }
start=$SECONDS
for arch in aarch64 armhf; do
  case $arch in
    aarch64) debian=arm64 ;;
    armhf) debian=armhf ;;
  esac
  build=$root/build-$arch
  scripts/bullseye-toolchain.sh "$debian" "$build/bullseye"
  scripts/port-deps.sh "$arch" "$build/bullseye/toolchain" "$build/deps"
  APT_CONFIG=$build/bullseye/apt/bookworm.conf scripts/debian-sysroot.sh "$debian" "$build/runroot" \
    libsdl2-2.0-0 libc6
  cmake --preset "port-$arch" -DQUORIX_HOST_MKMEDIA="$host/tools/mkmedia/mkmedia" >/dev/null
  cmake --build "$build" -j"$jobs" --target port-package quorix-replay quorix_port_fakepad
done
zip=$root/build-ports/quorix.zip
bash package/port/pack.sh "$zip" docs/screenshots "$root/build-aarch64/package/port-aarch64" \
  "$root/build-armhf/package/port-armhf"
ls -l "$zip"
echo "ci-ports: both builds and the zip took $((SECONDS - start)) s"

for arch in aarch64 armhf; do
  start=$SECONDS
  build=$root/build-$arch
  emulator=$(emulator_of "$arch")
  case $arch in
    aarch64) triplet=aarch64-linux-gnu ;;
    armhf) triplet=arm-linux-gnueabihf ;;
  esac
  bash package/port/check.sh "$zip" "$arch" "$build/bullseye/toolchain/usr/$triplet" \
    "$build/runroot/sysroot" "$emulator"
  # SDL2's software renderer straight away: a fifth less of the emulated replays' time than the
  # renderers it tries first under the dummy driver.
  scripts/proof-lines.sh --set "$work/randomruns" "$build" "$emulator" -L "$build/runroot/sysroot" \
    -E LD_LIBRARY_PATH="$build/package/port-$arch/quorix/libs.$arch" -E SDL_RENDER_DRIVER=software \
    >"$work/$arch.txt"
  scripts/proof-lines.sh --compare "the $arch port ($emulator)" "$work/x86.txt" "$work/$arch.txt"
  echo "ci-ports: the $arch port's check and lines took $((SECONDS - start)) s"
  start=$SECONDS
  for layout in muos rocknix arkos; do
    pad=known
    [ "$layout/$arch" = rocknix/armhf ] && pad=unknown
    bash package/port/session.sh "$zip" "$arch" "$layout" "$pad" \
      "$build/package/port/libquorix_port_fakepad.so" "$build/session-$layout" "$emulator" \
      -L "$build/runroot/sysroot"
  done
  echo "ci-ports: the $arch port's sessions took $((SECONDS - start)) s"
done
