#!/usr/bin/env bash
# Runs every fuzz target for SECONDS (default 600) each, at most JOBS (default 4) at once, from the
# committed seed corpora into working corpora under build-fuzz/work/. A target that finds a fault
# stops with it in build-fuzz/findings/<target>/; once mended, move the file into
# fuzz/corpus/<target>/ so that every later replay runs it. Ends with each target's figures.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
jobs=${JOBS:-4}
root=$PWD
build=$root/build-fuzz

cmake --preset fuzz -B "$build" ${CXX:+-DCMAKE_CXX_COMPILER="$CXX"} >/dev/null
cmake --build "$build" -j"$jobs" --target fuzz-all >/dev/null

targets=$(ls "$root"/fuzz/fuzz_*.cpp | sed 's/.*fuzz_\(.*\)\.cpp/\1/')
run() {
  local t=$1
  mkdir -p "$build/work/$t" "$build/findings/$t"
  # Paths are absolute: the targets change into a scratch folder of their own.
  "$build/fuzz/fuzz-$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -close_fd_mask=3 -print_final_stats=1 -dict="$root/fuzz/dict/$t.dict" \
    -artifact_prefix="$build/findings/$t/" "$build/work/$t" "$root/fuzz/corpus/$t" \
    >"$build/work/$t.log" 2>&1 || echo "fuzz-$t stopped on a fault: see $build/work/$t.log"
}
export -f run
export build root seconds
printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c 'run {}'

for t in $targets; do
  line=$(grep -E '^#[0-9]+.*(DONE|cov:)' "$build/work/$t.log" | tail -n1)
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/work/$t.log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$build/work/$t.log")
  cov=$(echo "$line" | grep -o 'cov: [0-9]*' || true)
  ft=$(echo "$line" | grep -o 'ft: [0-9]*' || true)
  echo "fuzz-$t: ${execs:-?} executions, ${rate:-?}/s, $cov, $ft"
done
