#!/usr/bin/env bash
# Builds the game, its tools and its tests with AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer into build-sanitize/, then runs the suite: every test program whole
# and shuffled (each case twice, in one process with the others; a process for every case as well
# would run each a third time and cost a third more), the suite's other tests, and one end-to-end
# session: the desktop game in a real X server, left through its goodbye screen and so through the
# game's own exit path. Any report fails the run. The other end-to-end and the install tests stay out: they drive the game
# with timed key presses, which the sanitizers slow down, and check no memory the rest does not.
# Reports go to files of their own (the game closes standard error as it exits, before the leak
# check runs) and are printed at the end; scripts/lsan.supp names the one leak that is X's.
#   scripts/ci-sanitize.sh [BUILD_DIR]
# Needs what scripts/setup.sh installs.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-sanitize}
jobs=$(bash scripts/jobs.sh)

# The preset builds with -O1, which halves the build time of -O2 and keeps the reports' stacks
# whole, and -g1, which gives them lines.
cmake --preset sanitize -B "$build"
cmake --build "$build" -j"$jobs"

# Leaks are errors. The program test starts the executables through stdbuf, whose preloaded
# library comes before the sanitizer's runtime: harmless, so not a reason to stop.
reports=$(cd "$build" && pwd)/sanitizer-reports
rm -rf "$reports"
mkdir -p "$reports"
export ASAN_OPTIONS=detect_leaks=1:verify_asan_link_order=0:abort_on_error=0:log_path=$reports/asan
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
fail=0
(cd "$build" && ctest --output-on-failure -j"$jobs" -LE gtest -E '^(EndToEnd|Install)\.') || fail=1
bash scripts/ci-whole.sh "$build" || fail=1
(cd "$build" && ctest --output-on-failure -R '^EndToEnd\.DesktopNewGameRunPauseAndGoodbye$') ||
    fail=1

# A forked child's leak check notes the threads it could not stop: a warning, not a report.
found=$(grep -l -E 'ERROR: |SUMMARY: |runtime error' "$reports"/* 2>/dev/null || true)
if [ -n "$found" ]; then
    for report in $found; do
        echo "=== $(basename "$report")"
        cat "$report"
    done
    echo "ci-sanitize: the sanitizers reported $(echo "$found" | wc -l) time(s), above"
    fail=1
fi
exit $fail
