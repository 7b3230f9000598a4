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
#   run.sh HOST_BUILD --bench-list LIST [--size WxH] [--target M]
#       for each line "NAME SIZE ARGS..." of LIST (the race benchmark's) of the given size, the
#       ARM build's quorix-bench-race with ARGS and --screen SIZE, per frame as above between
#       --frames 1 and its own --frames N; a line per measurement, M instructions, and the target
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
    size=320x240 target=""
    while [ $# -gt 0 ]; do
      case "$1" in
        --size) size=$2; shift 2 ;;
        --target) target=$2; shift 2 ;;
        *) echo "arm-insns: unknown option $1" >&2; exit 2 ;;
      esac
    done
    bench="$arm_build/tools/quorix-bench-race"
    [ -x "$bench" ] || { echo "arm-insns: no $bench: make the ARM build first" >&2; exit 1; }
    export work bench sysroot plugin
    # Each measurement's arguments with its --frames value as @FRAMES@, and that value.
    awk -v size="$size" '$2 == size {
        line = $1 " " $2; frames = 0
        for (i = 3; i <= NF; i++) {
          if ($(i - 1) == "--frames") { frames = $i; line = line " @FRAMES@" } else line = line " " $i
        }
        if (frames > 1) print frames, line
      }' "$list" >"$work/arm-list"
    here=$(cd "$(dirname "$0")" && pwd)
    while read -r frames name sz args; do
      echo "$frames $name $sz $args"
    done <"$work/arm-list" | xargs -P "${JOBS:-4}" -L 1 sh -c '
      frames=$0 name=$1 size=$2; shift 2
      ARM_SYSROOT=$sysroot ARM_BUILD=$(dirname "$(dirname "$bench")") \
        "'"$here/run.sh"'" "'"$host"'" --per-frame 1 "$frames" -- "$bench" "$@" --screen "$size" \
        >"$work/arm-$name-$size" 2>"$work/arm-$name-$size.log" ||
        { cat "$work/arm-$name-$size.log" >&2; exit 1; }'
    while read -r frames name sz args; do
      awk -v name="$name" -v size="$sz" -v target="$target" '{
          m = $1 / 1e6
          line = sprintf("ARM %s %s: %.3f M instructions per frame (qemu-arm -cpu arm926)", name, size, m)
          if (target != "") line = line sprintf(", target %s M: %s", target, m <= target ? "met" : "MISSED")
          print line
        }' "$work/arm-$name-$sz"
    done <"$work/arm-list"
    ;;
  *)
    echo "usage: run.sh HOST_BUILD --count|--per-frame A B|--bench-list LIST ..." >&2
    exit 2
    ;;
esac
