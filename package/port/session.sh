#!/usr/bin/env bash
# A player's session with the port, through its own launcher: the zip unpacked as a port manager
# would, Quorix.sh started in a 640 x 480 X server (Xvfb) and played with a standard game
# controller (the joystick stand-in of tests/support/fakepad.cpp, preloaded) from the splash
# through New Game and the story pages to the galactic map, the fuel menu and a race. The device's
# program runs under qemu-user: in the session, quorix/quorix-handheld is a wrapper that records
# the environment the launcher gave it and starts the real program through the emulator. The
# screenshot of the race must be 640 x 480 with every pixel of the game a 2 x 2 block; the launcher
# must have written its log; a quit request must end the game with status 0.
#
#   session.sh ZIP FAKEPAD_SO OUTPUT_DIR EMULATOR WORDS...
set -u
zip=$(realpath "$1") fakepad=$(realpath "$2") out_dir=$3
shift 3
HOLD=${QUORIX_SESSION_HOLD:-0.3} # seconds a button stays down (the emulated game is slow)
WAIT=${QUORIX_SESSION_WAIT:-60}  # seconds to wait for a screen

for tool in Xvfb xwd convert compare unzip; do
  command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: the session needs $tool"; exit 1; }
done
mkdir -p "$out_dir"
out_dir=$(realpath "$out_dir")
rm -f "$out_dir"/*.png
work=$(mktemp -d)
POLL=0.3
. "$(dirname "${BASH_SOURCE[0]}")/../../tests/support/display.sh"
trap display_cleanup EXIT
fail() {
  echo "FAIL: $*"
  shot failure >/dev/null 2>&1
  echo "--- the launcher's log (without the settings reader's lookup notes):"
  grep -v "'iniSearch()'" "$work/port/quorix/log.txt" 2>/dev/null | tail -n 20
  exit 1
}

# The port as the card holds it, the program behind a wrapper.
mkdir -p "$work/port"
unzip -q "$zip" -d "$work/port" || fail "cannot unpack $zip"
port=$work/port/quorix
mv "$port/quorix-handheld" "$port/quorix-handheld.device"
{
  echo '#!/bin/sh'
  echo 'env >launcher-env.txt; pwd >launcher-pwd.txt'
  printf 'exec'
  printf " '%s'" "$@"
  printf " -E LD_PRELOAD='%s' -E QUORIX_FAKEPAD='%s'" "$fakepad" "$work/pad.txt"
  echo ' ./quorix-handheld.device "$@"'
} >"$port/quorix-handheld"
chmod +x "$port/quorix-handheld"

display_start 640x480x24 || fail "Xvfb did not start"

# The pad: each press is a new script (written beside and renamed over the old one), button N down
# for HOLD seconds, then everything up.
: >"$work/pad.txt"
press() {
  local ms
  ms=$(awk -v s="$HOLD" 'BEGIN { print int(s * 1000) }')
  printf '0 b%s\n%s\n' "$1" "$ms" >"$work/pad.new"
  mv "$work/pad.new" "$work/pad.txt"
  sleep "$HOLD"
  sleep 0.3
}

# The firmware's pad mapping given as a file, as newer firmware does: the launcher hands it on in
# SDL_GAMECONTROLLERCONFIG, which every SDL2 reads.
mapping="03000000515100005041000000000000,Quorix stand-in pad,a:b0,b:b1,x:b2,y:b3,platform:Linux,"
echo "$mapping" >"$work/gamecontrollerdb.txt"
SDL_AUDIODRIVER=dummy SDL_GAMECONTROLLERCONFIG_FILE=$work/gamecontrollerdb.txt \
  SDL_GAMECONTROLLERCONFIG="" sh "$work/port/Quorix.sh" &
game_pid=$!

# On the device the full-screen window is the whole screen; Xvfb has no window manager to make it
# so: the session gives the game's window the screen as a manager would.
window=""
for _ in $(seq 1 $((WAIT * 5))); do
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended before it opened its window"
  window=$(xdotool search --onlyvisible --name . 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || fail "the game opened no window"
xdotool windowmove "$window" 0 0 windowsize "$window" 640 480

# Screens told apart on 640 x 480 (the game's 320 x 240 doubled), as rectangles WxH+X+Y: the left
# line of the framed screens (story pages, fuel menu), the race's fuel on its status line (the
# galactic map has no figure there) and the galactic map's "Uncompleted!".
framed() { full 1x300+30+100; }
fuel_figure() { lit 30x12+228+5; }
uncompleted() { lit 190x14+222+455; }
main_menu() { lit 100x40+270+20 && ! framed && ! fuel_figure && ! uncompleted; }
on_map() { uncompleted && ! fuel_figure && ! framed; }
racing() { fuel_figure && ! framed; }

# The splash lasts three seconds, then the main menu opens on Continue. The buttons in SDL 2's
# game-controller order: 0 south (A), 13 d-pad left.
sleep 4
await "the main menu" main_menu
shot 01-main-menu
press 13 # New Game
press 0  # the new-game question
press 13 # Yes
press 0
await "the first story page" framed
shot 02-story
press 0
sleep 1
press 0
await "the galactic map" on_map
shot 03-galactic-map
press 0
await "the fuel menu" framed
shot 04-fuel-menu
press 0
await "the race" racing
sleep 1
shot 05-race

# Sharp at 640 x 480: every pixel of the game drawn as a 2 x 2 block, so that sampling every other
# pixel and doubling again gives the same picture.
size=$(identify -format '%wx%h' "$out_dir/05-race.png")
[ "$size" = 640x480 ] || fail "the screenshot is $size, not 640x480"
convert "$out_dir/05-race.png" -sample 320x240 -sample 640x480 "$work/blocks.png"
differ=$(compare -metric AE "$out_dir/05-race.png" "$work/blocks.png" null: 2>&1)
[ "$differ" = 0 ] || fail "$differ pixels of the race's screenshot break its 2 x 2 blocks"

# What the launcher gave the program, and where it started it.
env_file=$port/launcher-env.txt
[ "$(cat "$port/launcher-pwd.txt")" = "$port" ] || fail "the launcher did not start the game in quorix/"
for want in SDL12COMPAT_SCALE_METHOD=nearest SDL12COMPAT_USE_GAME_CONTROLLERS=1 \
  "SDL_GAMECONTROLLERCONFIG=$mapping"; do
  grep -qxF "$want" "$env_file" || fail "the launcher did not set $want"
done
grep -q "^LD_LIBRARY_PATH=$port/libs\.[a-z0-9]*\(:\|$\)" "$env_file" ||
  fail "the launcher's LD_LIBRARY_PATH does not start with the port's libraries"

# A quit request (the firmware's, or the system's at power-off) ends the game with status 0, with
# no handheld menu program to start.
kill -TERM "$game_pid"
for _ in $(seq 1 $((WAIT * 10))); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not end on a quit request"
wait "$game_pid"
status=$?
game_pid=""
[ "$status" -eq 0 ] || fail "the game ended with status $status"
grep -qxF "'gfxInit()' done!" "$port/log.txt" || fail "the launcher's log has no start-up line"
echo "PASS: the launcher's session reached a race; the screenshot is 640 x 480 in 2 x 2 blocks ($out_dir)"
exit 0
