#!/usr/bin/env bash
# The editor as a player uses it, in the real desktop build under Xvfb: from the main menu into
# the editor, a new map named e2e, sized, painted with walls, a coin and a finish, test-run, saved;
# out of the editor, New Game, over to the sidequests, the new map played to its finish; then Exit.
# Checks the saved map byte for byte, the sidequest's saved result and the exit status, and keeps
# screenshots of the way in the output folder.
#
# Usage: editor_e2e.sh RUN_DIR [OUT_DIR]
set -u
run_dir=$(cd "$1" && pwd)
out_dir=${2:-$PWD/editor-e2e}
mkdir -p "$out_dir"
out_dir=$(cd "$out_dir" && pwd)

for tool in Xvfb xdotool xwd convert; do
  command -v $tool >/dev/null || { echo "editor e2e: $tool is missing"; exit 1; }
done

work=$(mktemp -d)
game_pid=
xvfb_pid=
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail=0
check() { # description, then a command that must succeed
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; fail=1; fi
}

cp -r "$run_dir"/. "$work"/
cd "$work"
rm -f game/.sav game/.sav2 game/lvl/sq/e2e.dat game/lvl/sq/void.dat

# A display of its own: Xvfb names the free number it took.
Xvfb -displayfd 3 -screen 0 1024x768x16 -nolisten tcp 3>display.txt 2>xvfb.log &
xvfb_pid=$!
for _ in $(seq 1 100); do [ -s display.txt ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 display.txt)

SDL_AUDIODRIVER=dummy ./quorix-desktop >out.txt 2>err.txt &
game_pid=$!
for _ in $(seq 1 100); do grep -qxF "'cntrlInit()' done!" out.txt && break; sleep 0.1; done
sleep 3.8 # the splash

# Every key is held for a few 60 Hz frames and released for a few more, so each tap is one press.
press() {
  for k in "$@"; do
    xdotool keydown "$k"
    sleep 0.06
    xdotool keyup "$k"
    sleep 0.06
  done
}
times() {
  local n=$1
  shift
  for _ in $(seq 1 "$n"); do press "$@"; done
}
holdfor() {
  xdotool keydown "$1"
  sleep "$2"
  xdotool keyup "$1"
  sleep 0.1
}
shot() {
  sleep 0.3
  xwd -root -silent | convert xwd:- "$out_dir/$1.png"
}

# Desktop keys: D is B, S is X, Q is L, E is R, keypad Enter is Start, keypad period is Select.
B=d X=s L=q R=e START=KP_Enter SELECT=KP_Decimal

# Main menu, on Continue: two to the right, "Start the Map - Editor?", Yes.
press Right Right $B Left $B
shot 01-editor-menu
# New Map, Yes: the value menu on the name page.
press Down $B $B
times 4 $X # "void" erased
# The picker is one row of 70 on this screen: e is 5, Down jumps to the last (0, at 62), 2 is 54.
times 5 Right
press $B Down
times 8 Left
press $B Up
times 5 Right
press $B
shot 02-name
# Size: six blocks wide, three high.
press $R
times 4 Right
press Down Right
shot 03-size
press $SELECT
# The canvas: the start at the top-left, the finish one block right of and below it.
# Palette: 0 empty, 4 white wall, 5 coin, 10 finish.
times 10 $R
press Right Right $B # a finish at (2, 0)
times 6 $L
press Down $B Left $B Left $B # walls under it; the old finish gives way, another one exists
press Right Right Right $B Right $B Right $B
press $R Up
times 4 Left
press $B # a coin at (1, 0)
shot 04-painted
# Test Map: fuel 50, thrust to the finish, the editor's own finish screen.
press $START
times 5 Down
press $B $B
holdfor $B 4.5
shot 05-test-finish
press $B
# Save Map, Yes; then Start and Yes leave the editor.
press Up Up $B $B
sleep 0.5
press $START $B
shot 06-main-menu-again

expected=$(printf '%s\r\n' '>$<///' WWWWWW ////// '' '[start]' direction=0 '' '[size]' h=3 w=6 \
  '' '[total]' gold=0 silver=0 bronze=0 '' '[time]' gold=0 silver=0 bronze=0 max=0 '' \
  '[whits]' gold=0 silver=0 bronze=0 max=0 '' '[coins]' gold=0 silver=0 bronze=0 '' \
  '[complete]' medal=0 | od -An -tx1)
check "the map is saved as game/lvl/sq/e2e.dat, every line ended by CR LF" \
  test "$(od -An -tx1 game/lvl/sq/e2e.dat 2>/dev/null)" = "$expected"
check "the new map's file was renamed, not copied" test ! -e game/lvl/sq/void.dat

# Where e2e stands in the sidequest row: the folder's listing order, level files only.
index=-1
i=0
while IFS= read -r f; do
  [ "${f%%.dat*}.dat" = "$f" ] || continue
  [ "$f" = e2e.dat ] && index=$i
  i=$((i + 1))
done < <(ls -U1a game/lvl/sq)
check "e2e is a level file of the sidequest folder" test $index -ge 0

# New Game, Yes, the two story pages, the galactic map; R switches to the sidequests.
press Left $B Left $B
sleep 0.5
press $B
sleep 0.5
press $B
sleep 0.8
press $R
sleep 2.5
times $index Right
sleep 1.5
shot 07-sidequests
press $B $B
holdfor $B 4.5
shot 08-sidequest-finish
press $B
sleep 0.5
check "the sidequest e2e is saved as completed" grep -q '^#e2e/1/' game/.sav2

# Start back to the main menu, over to Exit, Yes, past the goodbye screen.
press $START
sleep 0.5
press Right Right Right $B Left $B
shot 09-goodbye
press $B
for _ in $(seq 1 50); do kill -0 $game_pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $game_pid 2>/dev/null; then
  echo "FAILED: the game did not end after the goodbye screen"
  fail=1
else
  wait $game_pid
  status=$?
  game_pid=
  check "the game ended with status 0" test $status -eq 0
fi

cp err.txt "$out_dir/stderr.txt"
[ $fail -eq 0 ] || { echo "screenshots and standard error in $out_dir"; }
exit $fail
