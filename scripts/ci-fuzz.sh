#!/usr/bin/env bash
# CI: builds the fuzz targets with clang (only the core and the targets) and replays every file of
# the committed corpora, the past crashers among them, once through its target. Installs what a
# fresh machine lacks first.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(clang libclang-rt-14-dev cmake make pkg-config libsdl1.2-dev libsdl-mixer1.2-dev
          libsdl-gfx1.2-dev)
bash scripts/install-missing.sh "${packages[@]}"

build=$PWD/build-fuzz
cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j"$(bash scripts/jobs.sh)" --target fuzz-all

fail=0
for src in fuzz/fuzz_*.cpp; do
  t=$(basename "$src" .cpp)
  t=${t#fuzz_}
  files=()
  while IFS= read -r -d '' f; do files+=("$PWD/$f"); done \
    < <(find "fuzz/corpus/$t" -type f -print0 | sort -z)
  if "$build/fuzz/fuzz-$t" -close_fd_mask=3 -timeout=20 "${files[@]}" >"$build/replay-$t.log" 2>&1; then
    echo "fuzz-$t: ${#files[@]} inputs replayed"
  else
    echo "FAIL: fuzz-$t on its corpus:"
    tail -n 30 "$build/replay-$t.log"
    fail=1
  fi
done
exit $fail
