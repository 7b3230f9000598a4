#!/usr/bin/env bash
# A player's session with the port as a port manager installs it: the zip laid out in a private
# root as PortMaster lays it out on muOS, ROCKNIX or ArkOS, with a stand-in of the manager's control
# folder (package/port/layouts.sh), and the launcher Quorix.sh started there as the firmware starts
# it, in a 640 x 480 X server (Xvfb). The player uses a standard game controller (the joystick
# stand-in of tests/support/fakepad.cpp, preloaded), from the splash through New Game and the story
# pages to the galactic map, the fuel menu and a race, and leaves with the firmware's exit hotkey
# (Select and Start), which the manager's key mapper turns into a quit request. With a pad SDL 2
# has no mapping for, the game sees no pad at all and the key mapper's keys drive it. The device's
# program runs under qemu-user: in the session, quorix/quorix-handheld.ARCH is a wrapper that
# records the environment the launcher gave it and starts the real program through the emulator.
# The screenshot of the race must be 640 x 480 with every pixel of the game a 2 x 2 block; the
# launcher must have called the control folder's helpers, written its log in the port folder and
# ended with status 0.
#
#   session.sh ZIP ARCH LAYOUT PAD FAKEPAD_SO OUTPUT_DIR EMULATOR WORDS...
#       LAYOUT: muos, rocknix or arkos; PAD: known or unknown (see layouts.sh)
set -u
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=package/port/layouts.sh
source "$here/layouts.sh"
zip=$(realpath "$1") arch=$2 layout=$3 pad=$4 fakepad=$(realpath "$5") out_dir=$6
shift 6
HOLD=${QUORIX_SESSION_HOLD:-0.3} # seconds a button stays down (the emulated game is slow)
WAIT=${QUORIX_SESSION_WAIT:-60}  # seconds to wait for a screen

for tool in Xvfb xwd convert compare unzip unshare chroot xdotool; do
  command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: the session needs $tool"; exit 1; }
done
mkdir -p "$out_dir"
out_dir=$(realpath "$out_dir")
rm -f "$out_dir"/*.png
work=$(mktemp -d)
state=$work/state
root=$work/root
mkdir -p "$state" "$root"
POLL=0.3
game_is="the launcher"
. "$here/../../tests/support/display.sh"
# The launcher's game and key mapper first (their pids are the stand-ins' notes), then the rest.
cleanup() {
  if [ -n "$game_pid" ]; then
    [ -s "$state/game.pid" ] && kill "$(cat "$state/game.pid")" 2>/dev/null
    for _ in $(seq 1 50); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
    [ -s "$state/game.pid" ] && kill -KILL "$(cat "$state/game.pid")" 2>/dev/null
  fi
  [ -s "$state/gptokeyb.pid" ] && kill "$(cat "$state/gptokeyb.pid")" 2>/dev/null
  display_cleanup
}
trap cleanup EXIT
fail() {
  echo "FAIL ($layout, $arch, $pad pad): $*"
  shot failure >/dev/null 2>&1
  echo "--- the launcher's log (without the settings reader's lookup notes):"
  grep -v "'iniSearch()'" "$port/log.txt" 2>/dev/null | tail -n 20
  echo "--- the stand-ins' calls:"
  cat "$state/calls.txt" 2>/dev/null
  exit 1
}

# The port as the manager installs it, the program behind a wrapper. With an unknown pad no
# stand-in joystick reaches the game: sdl12-compat offers it only the pads SDL 2 can map.
port=""
layout_install "$layout" "$root" "$zip" "$arch" "$pad" "$state" || fail "cannot lay out $zip"
port=$(find "$root" -path '*/ports/quorix' -type d | head -n 1)
[ -n "$port" ] || fail "the layout has no ports/quorix"
program=quorix-handheld.$arch
mv "$port/$program" "$port/$program.device"
: >"$state/pad.txt"
{
  echo '#!/bin/sh'
  echo "env >'$state/launcher-env.txt'; pwd >'$state/launcher-pwd.txt'; echo \$\$ >'$state/game.pid'"
  printf 'exec'
  printf " '%s'" "$@"
  [ "$pad" = known ] && printf " -E LD_PRELOAD='%s' -E QUORIX_FAKEPAD='%s'" "$fakepad" "$state/pad.txt"
  echo " ./$program.device \"\$@\""
} >"$port/$program"
chmod +x "$port/$program"

display_start 640x480x24 || fail "Xvfb did not start"

# The pad: each press is a new script (written beside and renamed over the old one), the buttons
# down for HOLD seconds, then everything up.
press() {
  local ms token=""
  ms=$(awk -v s="$HOLD" 'BEGIN { print int(s * 1000) }')
  for b in "$@"; do token="$token $b"; done
  printf '0%s\n%s\n' "$token" "$ms" >"$state/pad.new"
  mv "$state/pad.new" "$state/pad.txt"
  sleep "$HOLD"
  sleep 0.3
}

# Started as the firmware starts a port: the script by its path, from the card's root, in the
# firmware's home.
cd "$root" || fail "no private root"
layout_run "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$layout_home" \
  DISPLAY="$DISPLAY" SDL_AUDIODRIVER=dummy /bin/bash "$layout_script" >"$state/launcher-out.txt" 2>&1 &
game_pid=$!
cd / || fail "no root"

# On the device the full-screen window is the whole screen; Xvfb has no window manager to make it
# so: the session gives the game's window the screen as a manager would.
window=""
for _ in $(seq 1 $((WAIT * 5))); do
  kill -0 "$game_pid" 2>/dev/null || fail "the launcher ended before the game opened its window"
  window=$(xdotool search --onlyvisible --name . 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || fail "the game opened no window"
xdotool windowmove "$window" 0 0 windowsize "$window" 640 480
# The key mapper's keys go where the pointer is, as no window manager gives the focus.
xdotool mousemove 320 240

# Screens told apart on 640 x 480 (the game's 320 x 240 doubled), as rectangles WxH+X+Y: the left
# line of the framed screens (story pages, fuel menu), the race's fuel on its status line (the
# galactic map has no figure there) and the galactic map's "Uncompleted!".
framed() { full 1x300+30+100; }
fuel_figure() { lit 30x12+228+5; }
uncompleted() { lit 190x14+222+455; }
main_menu() { lit 100x40+270+20 && ! framed && ! fuel_figure && ! uncompleted; }
on_map() { uncompleted && ! fuel_figure && ! framed; }
racing() { fuel_figure && ! framed; }

# The splash lasts three seconds, then the main menu opens on Continue. The buttons by their
# place: south is B on these devices.
sleep 4
await "the main menu" main_menu
shot 01-main-menu
press dpad-left # New Game
press south     # the new-game question
press dpad-left # Yes
press south
await "the first story page" framed
shot 02-story
press south
sleep 1
press south
await "the galactic map" on_map
shot 03-galactic-map
press south
await "the fuel menu" framed
shot 04-fuel-menu
press south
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

# The firmware's exit hotkey: the key mapper asks the game to quit, the launcher finishes.
press back start
for _ in $(seq 1 $((WAIT * 10))); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not end at the exit hotkey"
wait "$game_pid"
status=$?
game_pid=""
[ "$status" -eq 0 ] || fail "the launcher ended with status $status"

# What the launcher gave the program, and where it started it.
env_file=$state/launcher-env.txt
# (muOS's directory starts with a slash of its own, ROCKNIX's /roms is a link to /storage/roms.)
[ "$(readlink -f "$root$(cat "$state/launcher-pwd.txt")")" = "$(readlink -f "$port")" ] ||
  fail "the launcher started the game in $(cat "$state/launcher-pwd.txt"), not in the port folder"
# The database stays in its file, which SDL 2 reads; the variable holds the device's own line.
for want in SDL12COMPAT_SCALE_METHOD=nearest SDL12COMPAT_USE_GAME_CONTROLLERS=1 \
  QUORIX_PAD_LABELS=nintendo "DEVICE_ARCH=$arch" "QUORIX_STANDIN_MOD=$layout_cfw" \
  "SDL_GAMECONTROLLERCONFIG_FILE=$layout_control/gamecontrollerdb.txt"; do
  grep -qxF "$want" "$env_file" || fail "the launcher did not set $want"
done
if [ "$pad" = known ]; then
  grep -qxF "SDL_GAMECONTROLLERCONFIG=$LAYOUT_PAD_MAPPING" "$env_file" ||
    fail "the launcher did not hand on the device's mapping"
  grep -qx "gptokeyb -1 $program" "$state/calls.txt" || fail "the key mapper was not started for the hotkey"
else
  grep -q "^SDL_GAMECONTROLLERCONFIG=" "$env_file" && fail "the launcher set a mapping the device has not"
  grep -qx "gptokeyb -1 $program -c ./quorix.nintendo.gptk" "$state/calls.txt" ||
    fail "the key mapper was not started with the port's keys"
fi
grep -q "^LD_LIBRARY_PATH=/[^:]*/ports/quorix/libs\.$arch\(:\|$\)" "$env_file" ||
  fail "the launcher's LD_LIBRARY_PATH does not start with the port's libraries"
for call in get_controls "gptokeyb ended $program" pm_finish; do
  grep -qxF "$call" "$state/calls.txt" || fail "no $call"
done
grep -qxF "'gfxInit()' done!" "$port/log.txt" || fail "the launcher's log has no start-up line"
echo "PASS ($layout, $arch, $pad pad): the launcher's session reached a race and left with status 0; the screenshot is 640 x 480 in 2 x 2 blocks ($out_dir)"
exit 0
