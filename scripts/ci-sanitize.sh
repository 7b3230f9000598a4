#!/usr/bin/env bash
# Builds the game, its tools and its tests with AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer into build-sanitize/, then runs the suite (each test in a process of
# its own) and every test program whole and shuffled. Any report fails the run. The end-to-end and
# install tests stay out: they drive the game in a real X server with timed key presses, which the
# sanitizers slow down, and check no memory the rest does not.
#   scripts/ci-sanitize.sh [BUILD_DIR]
# Needs what scripts/setup.sh installs.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-sanitize}
jobs=$(bash scripts/jobs.sh)

# -O1 halves the build time of -O2 and keeps the reports' stacks whole; -g1 gives them lines.
cmake -S . -B "$build" -DQUORIX_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1"
cmake --build "$build" -j"$jobs"

# Leaks are errors. The program test starts the executables through stdbuf, whose preloaded
# library comes before the sanitizer's runtime: harmless, so not a reason to stop.
export ASAN_OPTIONS=detect_leaks=1:verify_asan_link_order=0:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$build" && ctest --output-on-failure -j"$jobs" -E '^(EndToEnd|Install)\.')
bash scripts/ci-whole.sh "$build"
