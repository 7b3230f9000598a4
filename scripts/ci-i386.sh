#!/usr/bin/env bash
# CI: 32-bit x86. The replay tool cross-built for i386 (Debian's i686 compiler, SSE2 arithmetic as
# cmake/i386-toolchain.cmake sets it, a sysroot of Debian's i386 packages) and run natively through
# the sysroot's loader; every proof run and every run of the random set (tools/randomruns) must
# replay to the line the x86-64 build gives. Only the replay tool is built: the rest of the game
# has no arithmetic of its own that a recording's line depends on.
#
#   scripts/ci-i386.sh [HOST_BUILD_DIR]     (default: build, as scripts/test.sh leaves it)
set -euo pipefail
cd "$(dirname "$0")/.."
host=$(cd "${1:-build}" && pwd)
start=$SECONDS
bash scripts/install-missing.sh g++-i686-linux-gnu

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$host/tools/quorix-randomruns" "$work/randomruns" >/dev/null
scripts/proof-lines.sh --set "$work/randomruns" "$host" >"$work/x86.txt"

scripts/debian-sysroot.sh i386 build-i386
sysroot=$(pwd)/build-i386/sysroot
cmake --preset i386 -DQUORIX_I386_SYSROOT="$sysroot" >/dev/null
cmake --build build-i386 -j"$(bash scripts/jobs.sh)" --target quorix-replay
# The sysroot's loader and library folders, as cmake/i386-toolchain.cmake runs the build's programs.
libs=$sysroot/lib/i386-linux-gnu:$sysroot/usr/lib/i386-linux-gnu:$sysroot/usr/lib/i386-linux-gnu/pulseaudio
scripts/proof-lines.sh --set "$work/randomruns" build-i386 "$sysroot/lib/ld-linux.so.2" \
  --library-path "$libs" >"$work/i386.txt"
scripts/proof-lines.sh --compare "i386 (SSE2, natively)" "$work/x86.txt" "$work/i386.txt"
echo "ci-i386: the i386 step took $((SECONDS - start)) s"
