#!/usr/bin/env bash
# The result lines of recorded runs, as one build replays them, and their comparison between
# builds: the check that a recording gives the same line on every build.
#
#   scripts/proof-lines.sh [--set DIR]... BUILD_DIR [RUNNER WORDS...] > lines.txt
#       "RUN LINE" for every proof run and player model's run (proofs/[WHO/]mm|sq/NAME.rec against
#       game/lvl/mm|sq/NAME.dat), sorted, replayed by BUILD_DIR/tools/quorix-replay through the
#       runner words (e.g. "qemu-arm -L SYSROOT", "wine"), as many at once as there are cores.
#       Each --set DIR adds the runs of DIR: every DIR/NAME.rec against DIR/NAME.dat, named
#       "SET/NAME" after the directory's own name (as tools/randomruns makes them). A run that prints no line gets an empty one.
#   scripts/proof-lines.sh --committed > lines.txt
#       The same for the lines committed beside the proof runs (proofs/[WHO/]mm|sq/NAME.line).
#   scripts/proof-lines.sh --compare NAME REFERENCE.txt OTHER.txt
#       Fails, with the differences, unless OTHER holds exactly REFERENCE's lines and none is
#       empty; NAME says which build OTHER comes from.
#
# QUORIX_JOBS sets the number of replays at once (default: scripts/jobs.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if [ "${1:-}" = --compare ]; then
  [ $# -eq 4 ] || { echo "usage: proof-lines.sh --compare NAME REFERENCE.txt OTHER.txt" >&2; exit 2; }
  name=$2
  # Copied first, so that either may be a pipe (<(...)), read more than once below.
  reference=$(mktemp) other=$(mktemp)
  trap 'rm -f "$reference" "$other"' EXIT
  cat "$3" >"$reference"
  cat "$4" >"$other"
  if ! [ -s "$reference" ]; then
    echo "proof-lines: the reference '$3' holds no lines" >&2
    exit 1
  fi
  empty=$(grep -c ' $' "$other" || true)
  if [ "$empty" -ne 0 ] || ! cmp -s "$reference" "$other"; then
    # The first differences and the first runs without a line; the counts say how many in all.
    diff -u "$reference" "$other" | head -n 60 || true
    grep ' $' "$other" | head -n 10 | sed 's/^/proof-lines: no line from /' >&2 || true
    changed=$(diff "$reference" "$other" | grep -c '^>' || true)
    echo "proof-lines: the runs replay differently on $name:" \
      "$changed of $(wc -l <"$other") lines differ, $empty without a line" >&2
    exit 1
  fi
  echo "proof-lines: all $(wc -l <"$other") lines identical on $name"
  exit 0
fi

if [ "${1:-}" = --committed ]; then
  cd "$root"
  find proofs -name '*.line' | sort | while read -r file; do
    run=${file#proofs/}
    printf '%s %s\n' "${run%.line}" "$(tr -d '\r' <"$file")"
  done | LC_ALL=C sort
  exit 0
fi

sets=()
while [ "${1:-}" = --set ]; do
  [ -d "${2:-}" ] || { echo "proof-lines: '${2:-}' is no directory of runs" >&2; exit 2; }
  sets+=("$(cd "$2" && pwd)")
  shift 2
done
build=$(cd "${1:?usage: proof-lines.sh [--set DIR]... BUILD_DIR [RUNNER WORDS...]}" && pwd)
shift
cd "$root"
[ -x "$build/tools/quorix-replay" ] || [ -f "$build/tools/quorix-replay.exe" ] ||
  { echo "proof-lines: no tools/quorix-replay in $build" >&2; exit 2; }
replay=$build/tools/quorix-replay
[ -f "$replay.exe" ] && replay=$replay.exe

# "RUN LEVEL RECORDING" per run; the replays then go as many at once as there are cores.
{
  find proofs -name '*.rec' | sort | while read -r rec; do
    run=${rec#proofs/}
    run=${run%.rec}
    level=$run
    [[ $run == */*/* ]] && level=${run#*/}
    printf '%s game/lvl/%s.dat %s\n' "$run" "$level" "$rec"
  done
  for dir in "${sets[@]}"; do
    find "$dir" -name '*.rec' | sort | while read -r rec; do
      name=${rec#"$dir"/}
      printf '%s %s %s\n' "$(basename "$dir")/${name%.rec}" "${rec%.rec}.dat" "$rec"
    done
  done
} | xargs -P "${QUORIX_JOBS:-$(bash "$root/scripts/jobs.sh")}" -L 1 bash -c '
  replay=$1 words=$2
  shift 2
  runner=("${@:1:words}")
  shift "$words"
  run=$1 level=$2 rec=$3
  line=$("${runner[@]}" "$replay" "$level" "$rec" 2>/dev/null | tr -d "\r")
  # Every replay prints a result line; a runner that could not start the program (wine under a
  # full load, now and then) printed none, so it goes once more. A real fault prints the same again.
  case $line in state=*) ;; *) line=$("${runner[@]}" "$replay" "$level" "$rec" 2>/dev/null | tr -d "\r") ;; esac
  printf "%s %s\n" "$run" "$line"
' proof-line "$replay" "$#" "$@" | LC_ALL=C sort
