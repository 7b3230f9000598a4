#!/usr/bin/env bash
# Sets the medal thresholds of shipped levels from the runs kept under proofs/: the solver's par
# run (proofs/KEY.rec), the skilled and the novice player models' runs (proofs/skilled/KEY.rec,
# proofs/novice/KEY.rec) and the newcomer's plan (proofs/newcomer/KEY.rec, where there is one);
# then stores every run's result line beside its recording.
#   tools/solve/calibrate.sh [--solve] [--models] [--newcomer] [--beam N] [--build DIR] KEY...
# (KEY: mm/7, sq/Meadow). --solve searches the par run anew, --models the two models' runs
# (--beam N states, 800 unless given), --newcomer the newcomer's plan; otherwise the kept ones
# are used. A model run that does not finish the map is dropped, and quorix-par leaves it out.
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
build=$src/build solve=0 models=0 newcomer=0 beam=800 keys=()
while [ $# -gt 0 ]; do
  case $1 in
    --solve) solve=1 ;;
    --models) models=1 ;;
    --newcomer) newcomer=1 ;;
    --build) build=$(cd "$2" && pwd); shift ;;
    --beam) beam=$2; shift ;;
    *) keys+=("$1") ;;
  esac
  shift
done
tools=$build/tools
cd "$src"
for key in "${keys[@]}"; do
  level=game/lvl/$key.dat
  [ -f "$level" ] || { echo "no level $level" >&2; exit 1; }
  mkdir -p "proofs/$(dirname "$key")" "proofs/skilled/$(dirname "$key")" "proofs/novice/$(dirname "$key")"
  if [ $solve = 1 ]; then
    "$tools/quorix-solve" "$level" --out "proofs/$key.rec" >/dev/null 2>&1
  fi
  if [ $models = 1 ]; then
    for who in skilled novice; do
      "$tools/quorix-solve" "$level" --player $who --beam "$beam" --out "proofs/$who/$key.rec" >/dev/null 2>&1 ||
        rm -f "proofs/$who/$key.rec" "proofs/$who/$key.line"
    done
  fi
  if [ $newcomer = 1 ]; then
    mkdir -p "proofs/newcomer/$(dirname "$key")"
    "$tools/quorix-solve" "$level" --player newcomer --out "proofs/newcomer/$key.rec" >/dev/null 2>&1 ||
      rm -f "proofs/newcomer/$key.rec" "proofs/newcomer/$key.line"
  fi
  args=()
  for who in skilled novice newcomer; do
    [ -f "proofs/$who/$key.rec" ] && args+=(--$who "proofs/$who/$key.rec")
  done
  "$tools/quorix-par" "$level" "proofs/$key.rec" "${args[@]}" --write >/dev/null 2>&1
  # Each recording's comment names its result line too; the thresholds have changed it, and the
  # level's hash (the lines scripts/stamp-proofs.sh writes for every proof).
  store() { # RECORDING LINE
    "$tools/quorix-replay" "$level" "$1" 2>/dev/null >"$2"
    sed -i "s|^# state=.*|# $(cat "$2")|" "$1"
    "$tools/quorix-replay" --stamp "$level" "$1" >/dev/null
  }
  store "proofs/$key.rec" "proofs/$key.line"
  for who in skilled novice newcomer; do
    [ -f "proofs/$who/$key.rec" ] && store "proofs/$who/$key.rec" "proofs/$who/$key.line"
  done
  echo "$key: $(cat "proofs/$key.line")"
done
