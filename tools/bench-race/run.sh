#!/bin/sh
# The screen benchmark: instructions per frame (callgrind, so the figures repeat on a busy
# machine) of every screen of the game at both screen sizes, the race on five maps, the start-up
# between the splash and the menu and the mixer with every channel busy; each figure beside its
# ratio to the figures measured before the drawing was made faster, and the worst frame against
# its target. Then the share of the race spent outside SDL and SDL_gfx, and the physics alone
# against real time.
#
#   tools/bench-race/run.sh [BUILD_DIR]      (default: build; JOBS=4 runs valgrind four at once)
#
# Targets: at 320 x 240 every screen's worst frame at most 0.6 M instructions and the race's at
# most 0.5 M on every map; at 1024 x 768 every screen at most 4 M.
#
# ARM: where a runner of the ARM build under an instruction-counting emulator is present
# (ARM_RUNNER, default tools/arm-insns/run.sh), every screen at 320 x 240 is counted there too,
# mean and worst frame, the target being 0.6 M ARM instructions a frame, with the mixer's 16 busy
# channels beside the worst (1.0 M together), and a call of geoSin, geoCos and geoAtan2 against
# the C library's (at most 1.5 times) with the careful path's share; without a runner this part
# is skipped. The ARM build (ARM_BUILD, default build-arm beside BUILD_DIR) needs its targets
# quorix-bench-race and media, or the benchmark draws stand-ins.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
bench="$build/tools/quorix-bench-race"
jobs=${JOBS:-4}
[ -x "$bench" ] || { echo "no $bench: build the project first" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind is needed" >&2; exit 1; }
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Figures before the drawing was made faster (M instructions per frame, mean/worst; "-" where
# none was taken), per screen and size.
today() {
  case "$1 $2" in
    "story 320x240") echo 1.81/1.85 ;;   "story 1024x768") echo 2.81/2.81 ;;
    "goodbye 320x240") echo 1.36/1.36 ;; "goodbye 1024x768") echo 2.36/2.36 ;;
    "menu 320x240") echo 1.11/1.22 ;;    "menu 1024x768") echo 5.13/5.59 ;;
    "checker 320x240") echo 1.15/1.37 ;; "checker 1024x768") echo 10.65/12.41 ;;
    "worst 320x240") echo 1.06/1.11 ;;   "worst 1024x768") echo 9.48/9.48 ;;
    "runway 320x240") echo -/9.63 ;;     "runway 1024x768") echo -/11.2 ;;
    galaxy*|sidequests*) [ "$2" = 320x240 ] && echo 0.44/0.58 || echo 1.75/1.75 ;;
    *) echo -/- ;;
  esac
}
target() {
  case "$1 $2" in
    *" 1024x768") echo 4 ;;
    worst*|typical*|checker*|glide*|runway*) echo 0.5 ;;
    *) echo 0.6 ;;
  esac
}

# One line per measurement: name, size, arguments. The race from frame 120: the end of the
# countdown (its wide half-transparent strip from frame 135 to 179) and two seconds of flying,
# thrusting and turning into walls; the runway from the countdown to well past the ship's crash.
scenes=$("$bench" --list | grep -v -e startup -e mixer)
{
  for size in 320x240 1024x768; do
    for map in worst typical checker glide; do
      echo "$map $size --map $map --first 120 --frames 120"
    done
    echo "runway $size --map runway --first 130 --frames 150"
    for scene in $scenes; do
      echo "$scene $size --scene $scene --frames 60"
    done
  done
} >"$work/list"

export work bench
# Four at once: each is one process, single-threaded under valgrind.
while read -r name size args; do
  echo "$name $size $args"
done <"$work/list" | xargs -P "$jobs" -L 1 sh -c '
  name=$0 size=$1; shift 1
  out="$work/$name-$size"
  valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out" \
    "$bench" "$@" --screen "$size" >/dev/null 2>"$out.log" || { cat "$out.log" >&2; exit 1; }'

while read -r name size args; do
  out="$work/$name-$size"
  grep -h "stand-ins" "$out.log" >&2 || true
  python3 "$here/analyse.py" "$name $size" --today "$(today "$name" "$size")" \
    --target "$(target "$name" "$size")" "$out".[0-9]* | head -n 1
done <"$work/list"

# Start-up: the work between the splash and the menu's first frame, done while the splash shows.
for size in 320x240 1024x768; do
  out="$work/startup-$size"
  valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out" \
    "$bench" --scene startup --screen "$size" >/dev/null 2>"$out.log"
  ir=$(grep -h '^summary:' "$out".[0-9]* | awk '{ s += $2 } END { print s }')
  echo "start-up $size (loads behind the splash, the menu's first frame): $ir instructions"
done

# The mixer: every channel busy against none, per 1/60 s of sound mixed, counted on the sound
# thread alone (every thread but the first).
for kind in mixer mixer-idle; do
  out="$work/$kind"
  valgrind --tool=callgrind --separate-threads=yes --callgrind-out-file="$out" \
    "$bench" --scene "$kind" --screen 320x240 >"$out.txt" 2>"$out.log"
done
python3 - "$work" <<'PY'
import glob, re, sys
def figure(kind):
    text = open("%s/%s.txt" % (sys.argv[1], kind)).read()
    m = re.search(r"([0-9.]+) frames of sound", text)
    ir = 0
    for path in glob.glob("%s/%s-[0-9]*" % (sys.argv[1], kind)):
        if path.endswith("-01"):
            continue
        for line in open(path, errors="replace"):
            if line.startswith("summary:") or line.startswith("totals:"):
                ir += int(line.split()[1])
                break
    return ir / float(m.group(1)) if m and float(m.group(1)) > 0 else None
busy, idle = figure("mixer"), figure("mixer-idle")
if busy is None or idle is None:
    print("mixer: no sound was mixed (no audio driver?)")
else:
    print("mixer, all 16 channels busy: %.3f M instructions per 1/60 s of sound (%.3f M with "
          "none playing), %.0f %% of a 320 x 240 frame's 0.6 M" % (busy / 1e6, idle / 1e6,
                                                                   100 * busy / 0.6e6))
PY

# The share outside SDL and SDL_gfx, on the benchmark's own map.
python3 "$here/analyse.py" "worst map 320x240" "$work/worst-320x240".[0-9]* | tail -n +2

# ARM instruction counts per screen, where a runner is present.
arm=${ARM_RUNNER:-$here/../arm-insns/run.sh}
if [ -x "$arm" ]; then
  "$arm" "$build" --maths --budget 1.5 || echo "ARM maths: a budget missed"
  # The race's frames against 0.6 M; the other screens, and the worst of them with the mixer.
  grep -e ' --map ' "$work/list" >"$work/arm-race"
  "$arm" "$build" --bench-list "$work/arm-race" --size 320x240 --target 0.6 || echo "ARM runner failed"
  grep -v -e ' --map ' "$work/list" >"$work/arm-screens"
  echo "mixer 320x240 --scene mixer" >>"$work/arm-screens"
  "$arm" "$build" --bench-list "$work/arm-screens" --size 320x240 --target 0.6 --budget ||
    echo "ARM screens: a budget missed"
else
  echo "ARM counts: no runner at $arm (set ARM_RUNNER); skipped"
fi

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
