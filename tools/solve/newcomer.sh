#!/usr/bin/env bash
# Measures how a newcomer fares on shipped levels: the newcomer model's plan (quorix-solve
# --player newcomer, at the fuel menu's default fuel) played 200 times with every key change
# moved by up to 6 frames either way. Prints a line per level: KEY, then the trials' line (or
# "no plan" where the model finds no run that completes the map).
#   tools/solve/newcomer.sh [--build DIR] [--jobs N] [--out DIR] [KEY...]
# (KEY: mm/0, sq/Meadow; every shipped level unless given). The plans go to --out (a scratch
# folder unless given).
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
build=$src/build jobs=$(bash "$src/scripts/jobs.sh") out="" keys=()
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$(cd "$2" && pwd); shift ;;
    --jobs) jobs=$2; shift ;;
    --out) out=$2; shift ;;
    *) keys+=("$1") ;;
  esac
  shift
done
cd "$src"
if [ ${#keys[@]} -eq 0 ]; then
  for level in game/lvl/mm/[0-9]*.dat game/lvl/sq/*.dat; do
    key=${level#game/lvl/}
    keys+=("${key%.dat}")
  done
fi
if [ -z "$out" ]; then
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
fi
mkdir -p "$out/mm" "$out/sq"
export solve="$build/tools/quorix-solve" out
printf '%s\n' "${keys[@]}" | xargs -P "$jobs" -I{} bash -c '
  line=$("$solve" "game/lvl/{}.dat" --player newcomer --out "$out/{}.rec" --trials 200 --shift 6 2>/dev/null | grep "^trials=") || line="no plan"
  echo "{} $line"' | sort -V
