#!/bin/sh
# The race benchmark: instructions per frame of the level loop (callgrind, so the figures repeat
# on a busy machine) on a worst-case and a typical map at both screen sizes, the share of them
# spent outside SDL and SDL_gfx, and the physics alone against real time.
#
#   tools/bench-race/run.sh [BUILD_DIR]      (default: build)
#
# Targets: the worst 320 x 240 frame at most 1.5 million instructions, the game's own code at
# most 10 % of any frame, the physics alone at least 1000 times faster than real time.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
bench="$build/tools/quorix-bench-race"
[ -x "$bench" ] || { echo "no $bench: build the project first" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind is needed" >&2; exit 1; }
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Frames 120 to 239: the end of the countdown (its wide half-transparent strip from frame 135 to
# 179) and a second of flying, thrusting and turning into walls.
for size in 320x240 1024x768; do
  for map in worst typical; do
    out="$work/$map-$size"
    valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out" \
      "$bench" --map "$map" --screen "$size" --first 120 --frames 120 >/dev/null 2>"$out.log" ||
      { cat "$out.log" >&2; exit 1; }
    grep -h "stand-ins" "$out.log" >&2 || true
    python3 "$here/analyse.py" "$map map $size" "$out".[0-9]*
  done
done

# The physics alone, as a replay without drawing runs it: counted, and timed on this machine.
for map in worst typical; do
  frames=20000
  out="$work/physics-$map"
  valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out" \
    "$bench" --map "$map" --physics --frames $frames >/dev/null 2>"$out.log"
  ir=$(grep -h '^summary:' "$out".[0-9]* | awk '{ s += $2 } END { print s }')
  python3 -c "
ir, frames = $ir, $frames
per = ir / frames
print('physics on the $map map: %.0f instructions per frame; at 200 million instructions per '
      'second %.0f times real time' % (per, 200e6 / (60 * per)))"
  "$bench" --map "$map" --physics --frames 600000 2>/dev/null | sed 's/^/    natively: /'
done
