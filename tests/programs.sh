#!/usr/bin/env bash
# Both real executables, started from a scratch copy of the ready-to-run folder with SDL's dummy
# drivers, open their screen, report start-up, and end with status 0 when asked to quit (SDL turns
# SIGTERM into a quit request; the handheld one then finds no menu program on this machine).
# Words after the folder start each program through an emulator (a cross build's qemu-arm).
#
#   programs.sh RUN_DIR [EMULATOR WORDS...]
set -u
run_dir=$1
shift
emulator=("$@")
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cp -r "$run_dir"/. "$work"/ || exit 1
cd "$work" || exit 1
fail=0
for exe in quorix-desktop quorix-handheld; do
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy stdbuf -oL "${emulator[@]}" ./"$exe" </dev/null >out.txt 2>err.txt &
  pid=$!
  # Past the splash (3 s) and into the menus, then ask it to quit.
  for _ in $(seq 1 100); do
    grep -qxF "'cntrlInit()' done!" out.txt && break
    sleep 0.1
  done
  sleep 4
  kill -TERM $pid
  for _ in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  if kill -0 $pid 2>/dev/null; then echo "$exe did not end on a quit request"; kill -KILL $pid; fail=1; fi
  wait $pid
  status=$?
  if [ $status -ne 0 ]; then echo "$exe ended with status $status"; cat err.txt; fail=1; fi
  for line in "'gfxInit()' done!" "'cntrlInit()' done!"; do
    grep -qxF "$line" out.txt || { echo "$exe did not print $line"; fail=1; }
  done
done
exit $fail
