#!/usr/bin/env bash
# Runs every test program of a build as anyone runs a GoogleTest program: whole, from the folder
# ctest uses, and then shuffled, from a scratch folder elsewhere. ctest alone gives each test a
# process of its own and so never sees one test change the next.
#   scripts/ci-whole.sh [BUILD_DIR] [SEED]
# SEED (default: a random one, printed) fixes the shuffled order, to repeat a failure.
# QUORIX_WHOLE_PASSES names the passes (default "whole shuffled"), QUORIX_RUNNER the words that
# start each program (an emulator: "qemu-arm -L SYSROOT"), QUORIX_WHOLE_TIMEOUT a program's limit
# in seconds (default 600); GTEST_FILTER, as GoogleTest reads it, leaves cases out.
set -uo pipefail
build=$(cd "${1:-build}" && pwd)
seed=${2:-$((RANDOM % 99999 + 1))}
echo "ci-whole: shuffled with --gtest_random_seed=$seed"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
elsewhere=$(mktemp -d)
trap 'rm -rf "$elsewhere"' EXIT

one() { # program, then how: whole or shuffled
    local program=$1 how=$2 log status runner
    read -ra runner <<<"${QUORIX_RUNNER:-}"
    log=$(mktemp)
    if [ "$how" = whole ]; then
        (cd "$(dirname "$program")" && timeout "$limit" "${runner[@]}" "$program") >"$log" 2>&1
    else
        (cd "$elsewhere" && timeout "$limit" "${runner[@]}" "$program" --gtest_shuffle \
            --gtest_random_seed="$seed") >"$log" 2>&1
    fi
    status=$?
    if [ $status -ne 0 ]; then
        echo "FAILED ($how, status $status): $program"
        grep -E '^\[  FAILED|ERROR: |SUMMARY: |runtime error' "$log" | head -20
        tail -5 "$log"
    fi
    rm -f "$log"
    return $status
}
export -f one
limit=${QUORIX_WHOLE_TIMEOUT:-600}
export elsewhere seed limit

programs=$(find "$build/tests" -maxdepth 1 -name '*_test' -type f -perm -u+x | sort)
[ -n "$programs" ] || { echo "ci-whole: no test programs in $build/tests"; exit 1; }
fail=0
for how in ${QUORIX_WHOLE_PASSES:-whole shuffled}; do
    echo "$programs" | xargs -P"$(bash "$(dirname "$0")/jobs.sh")" -I{} bash -c 'one "$1" "$2"' _ {} "$how" || fail=1
done
[ $fail -eq 0 ] && echo "ci-whole: every test program passed (${QUORIX_WHOLE_PASSES:-whole shuffled})"
exit $fail
