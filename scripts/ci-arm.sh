#!/usr/bin/env bash
# CI after the main suite: the handheld's processor and a second compiler setting.
#  1. The armel cross build (Debian's ARMv5TE soft-float compiler, a sysroot of Debian's armel
#     packages, the host build's media generator) and its whole suite under qemu-arm -cpu arm926.
#  2. A host build with -march=x86-64-v3 (FMA instructions) and -funsigned-char (ARM's char).
# Every proof run and every run of the random set (tools/randomruns) must replay to the same line
# on x86-64, on x86-64 with FMA and on ARM (scripts/proof-lines.sh).
#
#   scripts/ci-arm.sh [HOST_BUILD_DIR]     (default: build, as scripts/test.sh leaves it)
set -euo pipefail
cd "$(dirname "$0")/.."
host=$(cd "${1:-build}" && pwd)
jobs=$(bash scripts/jobs.sh)

packages=(g++-arm-linux-gnueabi qemu-user)
bash scripts/install-missing.sh "${packages[@]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The proof runs and the random set of maps and runs (tools/randomruns), as x86-64 replays them.
"$host/tools/quorix-randomruns" "$work/randomruns" >/dev/null
scripts/proof-lines.sh --set "$work/randomruns" "$host" >"$work/x86.txt"

start=$SECONDS
scripts/debian-sysroot.sh armel build-arm
sysroot=$(pwd)/build-arm/sysroot
cmake --preset armel -DQUORIX_ARM_SYSROOT="$sysroot" -DQUORIX_HOST_MKMEDIA="$host/tools/mkmedia/mkmedia"
cmake --build build-arm -j"$jobs"
ls -l build-arm/package/quorix.zip
# The pixel guards compare two drawing paths over every proof run; the x86 suite runs them, and
# under the emulator they would take ten minutes of the step's budget (the small screen's session
# guard stays). The content test's replays of the proof and player-model runs are left to the
# line comparison below, which replays the same runs and compares every line with x86's.
skip='-ProofGuard.*:BothScreens/SessionGuard.*/1'
skip+=':Game/ShippedLevel.ProofRunReplaysToItsStoredLine*:Game/ShippedLevel.PlayerModelRunsReplay*'
# Each test program runs whole in one emulator (a process for every case would pay the emulator's
# start-up each time); ctest runs the rest: the executables and the package.
(cd build-arm && ctest --output-on-failure -j"$jobs" -LE gtest)
GTEST_FILTER=$skip QUORIX_WHOLE_PASSES=whole QUORIX_WHOLE_TIMEOUT=1800 \
  QUORIX_RUNNER="qemu-arm -cpu arm926 -L $sysroot" bash scripts/ci-whole.sh build-arm
scripts/proof-lines.sh --set "$work/randomruns" build-arm qemu-arm -cpu arm926 -L "$sysroot" >"$work/arm.txt"
scripts/proof-lines.sh --compare "ARM (qemu-arm -cpu arm926)" "$work/x86.txt" "$work/arm.txt"
# ARM instruction counts through the counting plugin of the host build; they repeat exactly, so
# the budgets are checks: a call of geoSin, geoCos and geoAtan2 at most 1.5 times the C library's
# over the game's argument ranges with the careful path under 1 in 1,000 calls, every screen's
# worst frame at 320 x 240 at most 0.6 M (the race's on each benchmark map, its countdown and the
# runway's crashes among them) and the worst with the 16 busy mixer channels at most 1.0 M.
start_budget=$SECONDS
tools/arm-insns/run.sh "$host" --maths --budget 1.5
printf '%s 320x240 --map %s --first 120 --frames 120\n' worst worst typical typical checker checker \
  glide glide >"$work/budget-list"
echo "runway 320x240 --map runway --first 130 --frames 150" >>"$work/budget-list"
"$host/tools/quorix-bench-race" --list | grep -v -e startup -e mixer |
  sed 's/.*/& 320x240 --scene & --frames 30/' >>"$work/budget-list"
echo "mixer 320x240 --scene mixer" >>"$work/budget-list"
tools/arm-insns/run.sh "$host" --bench-list "$work/budget-list" --size 320x240 --target 0.6 --budget
echo "ci-arm: the budgets took $((SECONDS - start_budget)) s"
echo "ci-arm: the ARM step took $((SECONDS - start)) s"

start=$SECONDS
if grep -qw fma /proc/cpuinfo && grep -qw avx2 /proc/cpuinfo; then
  cmake --preset fma
  cmake --build build-fma -j"$jobs" --target quorix-replay physics_test collision_test geometry_test \
    replay_test mathfn_test
  for t in physics_test collision_test geometry_test replay_test mathfn_test; do
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "build-fma/tests/$t" --gtest_brief=1
  done
  scripts/proof-lines.sh --set "$work/randomruns" build-fma >"$work/fma.txt"
  scripts/proof-lines.sh --compare "x86 with FMA and unsigned char" "$work/x86.txt" "$work/fma.txt"
else
  echo "ci-arm: this processor has no FMA/AVX2; the -march=x86-64-v3 build is not run" >&2
fi
echo "ci-arm: the FMA step took $((SECONDS - start)) s"
