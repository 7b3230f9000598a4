#!/usr/bin/env bash
# ARM instruction counts of the ARM build's headless tools, under qemu-arm -cpu arm926 with the
# counting plugin of the host build (tools/arm-insns/plugin.cpp). The handheld has no FPU: every
# double operation is a library call there, so x86 counts understate its cost.
#
#   run.sh HOST_BUILD --count -- PROGRAM [ARGS...]
#       prints the guest instructions the whole run executed
#   run.sh HOST_BUILD --per-frame A B -- PROGRAM [ARGS...]
#       runs the program twice, @FRAMES@ in its arguments replaced by A and then by B, and prints
#       the difference per frame, (count(B) - count(A)) / (B - A): start-up and set-up cancel out
#   run.sh HOST_BUILD --bench-list LIST [--size WxH] [--target M] [--budget]
#       for each line "NAME SIZE ARGS..." of LIST (the race benchmark's) of the given size, the
#       ARM build's quorix-bench-race with ARGS and --screen SIZE, once, cut into frames by the
#       benchmark's marks (tools/arm-insns/mark.h): a line per measurement, the mean and the worst
#       frame in M instructions, and the worst against the target M. A line "mixer ..." measures
#       the mixer scene instead: its mix calls, each marked, per 1/60 s of sound. --budget: exit 1
#       when a worst frame passes its target (the mixer's: its own plus the worst screen's).
#   run.sh HOST_BUILD --maths [--budget RATIO]
#       the instructions of a call of geoSin, geoCos and geoAtan2 over the game's argument ranges
#       and of the C library's for the same arguments, their ratio, and the share of calls the
#       careful path answers; --budget: exit 1 when a ratio passes RATIO or a share 1 in 1,000
#
# PROGRAM paths are the ARM build's (ARM_BUILD, default: build-arm beside HOST_BUILD). The
# sysroot is ARM_SYSROOT (default: ARM_BUILD/sysroot; "none" for a statically linked program).
# Programs run with SDL's dummy drivers; their output goes to standard error. JOBS (default 4)
# measurements run at once in --bench-list.
set -euo pipefail
host=$(cd "${1:?usage: run.sh HOST_BUILD --count|--per-frame|--bench-list ...}" && pwd)
shift
arm_build=${ARM_BUILD:-$(dirname "$host")/build-arm}
[ -d "$arm_build" ] && arm_build=$(cd "$arm_build" && pwd)
sysroot=${ARM_SYSROOT:-$arm_build/sysroot}
plugin="$host/tools/libarm-insns.so"
[ -f "$plugin" ] || { echo "arm-insns: no plugin $plugin: build the host build first" >&2; exit 1; }
command -v qemu-arm >/dev/null || { echo "arm-insns: qemu-arm is needed (Debian: qemu-user)" >&2; exit 1; }
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# count OUT PROGRAM ARGS...: the run's instructions into OUT; the program's own status.
count() {
  local out=$1 status=0
  shift
  local words=(qemu-arm -cpu arm926 -plugin "$plugin,out=$out")
  [ "$sysroot" = none ] || words+=(-L "$sysroot")
  "${words[@]}" "$@" >&2 || status=$?
  [ -s "$out" ] || { echo "arm-insns: no count from $*" >&2; return 1; }
  return $status
}

# per_frame A B PROGRAM ARGS...: instructions per frame between A and B frames.
per_frame() {
  local a=$1 b=$2 n
  shift 2
  for n in "$a" "$b"; do
    count "$work/count-$n" "${@//@FRAMES@/$n}"
  done
  awk -v a="$a" -v b="$b" -v ca="$(cat "$work/count-$a")" -v cb="$(cat "$work/count-$b")" \
    'BEGIN { printf "%.0f\n", (cb - ca) / (b - a) }'
}

mode=${1:-}
[ $# -gt 0 ] && shift
case "$mode" in
  --count)
    [ "${1:-}" = -- ] && shift
    status=0
    count "$work/count" "$@" || status=$?
    cat "$work/count"
    exit $status
    ;;
  --per-frame)
    a=$1 b=$2
    shift 2
    [ "${1:-}" = -- ] && shift
    per_frame "$a" "$b" "$@"
    ;;
  --bench-list)
    list=$1
    shift
    size=320x240 target="" budget=0
    while [ $# -gt 0 ]; do
      case "$1" in
        --size) size=$2; shift 2 ;;
        --target) target=$2; shift 2 ;;
        --budget) budget=1; shift ;;
        *) echo "arm-insns: unknown option $1" >&2; exit 2 ;;
      esac
    done
    bench="$arm_build/tools/quorix-bench-race"
    [ -x "$bench" ] || { echo "arm-insns: no $bench: make the ARM build first" >&2; exit 1; }
    export work bench sysroot plugin
    awk -v size="$size" '$2 == size' "$list" >"$work/arm-list"
    while read -r name sz args; do
      echo "$name $sz $args"
    done <"$work/arm-list" | xargs -P "${JOBS:-4}" -L 1 sh -c '
      name=$0 size=$1; shift 1
      words="qemu-arm -cpu arm926 -plugin $plugin,out=$work/arm-$name.count,marks=$work/arm-$name.marks"
      [ "$sysroot" = none ] || words="$words -L $sysroot"
      $words "$bench" "$@" --screen "$size" >"$work/arm-$name.log" 2>&1 ||
        { cat "$work/arm-$name.log" >&2; exit 1; }'
    # Each frame between two marks; the mixer's marks are its mix calls, of the bytes the
    # benchmark prints, at 2 bytes a sample and channel.
    worst_screen=0
    : >"$work/arm-results"
    while read -r name sz args; do
      awk -v name="$name" -v size="$sz" -v target="$target" -v marks="$work/arm-$name.marks" \
          -v logfile="$work/arm-$name.log" '
        BEGIN {
          n = 0
          while ((getline v < marks) > 0) m[n++] = v
          if (n < 2) { printf "ARM %s %s: no frames were marked\n", name, size; exit 1 }
          worst = 0
          for (i = 1; i < n; i++) if (m[i] - m[i - 1] > worst) worst = m[i] - m[i - 1]
          mean = (m[n - 1] - m[0]) / (n - 1)
          if (name ~ /^mixer/) {
            per = 0
            while ((getline line < logfile) > 0)
              if (match(line, /bytes per call: [0-9]+, [0-9]+ Hz, [0-9]+ channels/)) {
                split(substr(line, RSTART, RLENGTH), f, /[^0-9]+/)
                per = f[2] / (f[3] * f[4] * 2) * 60
              }
            if (per == 0) { printf "ARM %s: the mixer printed no format\n", name; exit 1 }
            printf "ARM %s, all 16 channels busy: %.3f M instructions per 1/60 s of sound (qemu-arm -cpu arm926)\n", name, mean / per / 1e6
            printf "mixer %.0f\n", mean / per > "/dev/stderr"
            exit 0
          }
          line = sprintf("ARM %s %s: %.3f M instructions per frame on average, worst %.3f M (qemu-arm -cpu arm926)", name, size, mean / 1e6, worst / 1e6)
          if (target != "") line = line sprintf(", target %s M: %s", target, worst / 1e6 <= target ? "met" : "MISSED")
          print line
          printf "screen %.0f\n", worst > "/dev/stderr"
        }' 2>>"$work/arm-results"
    done <"$work/arm-list"
    status=0
    if [ "$budget" = 1 ] && [ -n "$target" ]; then
      awk -v target="$target" '
        $1 == "screen" { if ($2 > worst) worst = $2; if ($2 > target * 1e6) over = 1 }
        $1 == "mixer" { mixer = $2; seen = 1 }
        END {
          if (seen) {
            printf "ARM worst screen plus the busy mixer: %.3f M, budget 1.0 M: %s\n", (worst + mixer) / 1e6, worst + mixer <= 1e6 ? "met" : "MISSED"
            if (worst + mixer > 1e6) over = 1
          }
          exit over ? 1 : 0
        }' "$work/arm-results" || status=1
      [ $status = 0 ] || echo "arm-insns: a screen passed its budget" >&2
    fi
    exit $status
    ;;
  --maths)
    ratio=""
    [ "${1:-}" = --budget ] && ratio=$2
    bench="$arm_build/tools/quorix-bench-race"
    [ -x "$bench" ] || { echo "arm-insns: no $bench: make the ARM build first" >&2; exit 1; }
    status=0
    # 4097 calls against 1: every one of the 4,096 arguments once.
    for fn in sin cos atan2; do
      game=$(per_frame 1 4097 "$bench" --maths "$fn" --frames @FRAMES@)
      lib=$(per_frame 1 4097 "$bench" --maths "$fn" --libc --frames @FRAMES@)
      count "$work/share" "$bench" --maths "$fn" --frames 1 --share 2>"$work/share.txt" || true
      careful=$(sed -n 's/.*careful path in \([0-9]*\) of \([0-9]*\) calls.*/\1 \2/p' "$work/share.txt")
      awk -v fn="$fn" -v game="$game" -v lib="$lib" -v careful="$careful" -v ratio="$ratio" 'BEGIN {
          split(careful, c, " ")
          line = sprintf("ARM geo%s: %.0f instructions a call, the C library %.0f: %.2f times; careful path in %d of %d calls (qemu-arm -cpu arm926)",
                         fn == "sin" ? "Sin" : fn == "cos" ? "Cos" : "Atan2", game, lib, game / lib, c[1], c[2])
          over = 0
          if (ratio != "") {
            over = game > ratio * lib || c[1] * 1000 >= c[2]
            line = line sprintf(", budget %s times and under 1 in 1,000: %s", ratio, over ? "MISSED" : "met")
          }
          print line
          exit over
        }' || status=1
    done
    exit $status
    ;;
  *)
    echo "usage: run.sh HOST_BUILD --count|--per-frame A B|--bench-list LIST ..." >&2
    exit 2
    ;;
esac
