#!/usr/bin/env bash
# Both real executables, started from a scratch copy of the ready-to-run folder with SDL's dummy
# drivers, open their screen, report start-up and end with status 0 (the handheld one finds no menu
# program on this machine).
set -u
run_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$run_dir"/. "$work"/
cd "$work"
fail=0
for exe in quorix-desktop quorix-handheld; do
  out=$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 ./"$exe" </dev/null 2>/dev/null)
  status=$?
  if [ $status -ne 0 ]; then echo "$exe ended with status $status"; fail=1; fi
  for line in "'gfxInit()' done!" "'cntrlInit()' done!"; do
    grep -qxF "$line" <<<"$out" || { echo "$exe did not print $line"; fail=1; }
  done
done
exit $fail
