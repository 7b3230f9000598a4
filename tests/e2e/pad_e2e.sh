#!/usr/bin/env bash
# The desktop game with a pad, in the real desktop build under Xvfb (1024 x 768 x 16), with a
# window manager for SDL 2: the joystick stand-in (tests/support/fakepad.cpp) preloaded, no key pressed from the
# main menu through New Game, both story pages, the galactic map and the fuel menu to the finish
# of node 0, paused and on, and back to the main menu, with the pad's face buttons, start, d-pad,
# hat and stick, numbered as the SDL it runs on numbers them (classic SDL or sdl12-compat).
# Then the keyboard: Alt+Return gives a window and full screen again (the window manager's state,
# or the window of its own that classic SDL covers the screen with), and Space accepts where D
# does, out through the goodbye screen with status 0.
#
# Usage: pad_e2e.sh RUN_DIR FIXTURE_DIR OUTPUT_DIR FAKEPAD_LIBRARY
# Exits 77 (skipped) when Xvfb, xdotool, xwd, convert, xwininfo, xprop or evilwm are missing,
# unless CI=true.
. "$(dirname "$0")/lib.sh" "$@"
cd "$work"
fakepad=${4:?the joystick stand-in library}
[ -f "$fakepad" ] || fail "no joystick stand-in at $fakepad"
for tool in xwininfo xprop evilwm; do
  command -v "$tool" >/dev/null 2>&1 && continue
  [ "${CI:-}" = "true" ] && fail "the pad end-to-end test needs $tool, which CI must install"
  echo "SKIP: $tool not installed"
  exit 77
done

# SDL 2 under sdl12-compat (its library reads SDL12COMPAT_ variables) asks a window manager for
# full screen, so it gets one, as players have. Classic SDL covers the screen with a window of its
# own that a window manager may stack its frame over when both start at once: it gets none, and
# its window the keyboard's focus as a window manager would give it.
sdl=$(ldd ./quorix-desktop 2>/dev/null | awk '/libSDL-1.2/ { print $3 }')
[ -f "$sdl" ] || fail "quorix-desktop loads no SDL 1.2"
# The stand-in numbers its buttons as the real driver would under this SDL: in SDL 2's
# game-controller order under sdl12-compat, which the game asks for, in the kernel's order under
# classic SDL. The script names buttons, so the same presses play either.
order="the kernel driver's"
if grep -q SDL12COMPAT_ "$sdl"; then
  order="the game-controller"
  evilwm -fn fixed >"$work/wm.txt" 2>&1 &
  for _ in $(seq 1 $((WAIT * 10))); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || { cat "$work/wm.txt"; fail "the window manager did not start"; }
fi
xdotool mousemove 512 384

# 0 when the game is full screen: the window manager's state of its window (SDL 2), or a window
# of SDL's own over the whole screen, past the window manager (classic SDL).
full_screen() {
  xprop -name 'Quorix!' _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN && return 0
  local id info
  for id in $(xwininfo -root -children | awk '$1 ~ /^0x/ { print $1 }'); do
    info=$(xwininfo -id "$id")
    grep -q 'Map State: IsViewable' <<<"$info" && grep -q 'Override Redirect State: yes' <<<"$info" &&
      grep -q -- '-geometry 1024x768+0+0' <<<"$info" && return 0
  done
  return 1
}
windowed() { ! full_screen; }
# Alt held with Return, as players press it.
alt_return() {
  xdotool keydown alt keydown Return sleep "$HOLD" keyup Return keyup alt
  sleep 0.05
}
# Presses Alt+Return until the condition holds (a press the game did not see is repeated).
alt_return_until() {
  local what=$1
  shift
  for _ in 1 2 3; do
    alt_return
    local deadline=$((SECONDS + WAIT / 3))
    while [ $SECONDS -lt $deadline ]; do
      kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for $what"
      "$@" && return 0
      sleep 0.2
    done
  done
  fail "no $what after pressing Alt+Return three times"
}

pad_hold
QUORIX_FAKEPAD=$pad_script LD_PRELOAD=$fakepad ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 \
  SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} ./quorix-desktop >out.txt 2>err.txt &
game_pid=$!

WAIT=$((WAIT * 2)) await "the main menu" menu_on "$underline_continue"
sleep 1
full_screen || fail "the game did not start full screen"
shot "01-main-menu"
# The directions from the d-pad, the hat and the stick; south accepts; east says no.
press_until pad:dpad-left "New Game chosen (d-pad left)" menu_on "$underline_new_game"
press_until pad:south "the new-game question" asking
press_until pad:east "no to the question (east)" menu_on "$underline_new_game"
press_until pad:south "the new-game question again" asking
press_until pad:hat=l "Yes chosen (hat left)" asking_yes
press_until pad:south "the first story page" page_welcome
press_until pad:south "the second story page" page_further
press_until pad:south "the galactic map" on_map
press_until pad:south "the fuel menu of node 0" in_fuel_menu
shot "02-fuel-menu"
press_until pad:south "the race" racing
press_until pad:start "the pause (start)" paused
# South goes on, held through the countdown and along the corridor to the finish.
pad_hold south
await "the finish screen" finished
pad_hold
shot "03-finished"
press_until pad:south "the galactic map after the run" on_map
press_until pad:start "the main menu (start)" menu_on "$underline_continue"
press_until pad:a0=32767 "Credits chosen (stick right)" menu_on "$underline_credits"
IFS=/ read -r done _ < <(sed -n '2s/^#//; 2s/\r$//p' game/.sav)
[ "$done" = 1 ] || fail "node 0 is not saved as completed"

# A window and back to full screen.
alt_return_until "a window" windowed
xdotool search --name 'Quorix!' windowfocus 2>/dev/null
shot "04-window"
alt_return_until "full screen again" full_screen
await "the main menu in full screen" menu_on "$underline_credits"

# Space where D accepts, to the end.
press_until Right "Map - Editor chosen" menu_on "$underline_editor"
press_until Right "Exit chosen" menu_on "$underline_exit"
press_until space "the exit question" asking
press_until Left "Yes to exit" asking_yes
press_until space "the goodbye screen" goodbye
leave_goodbye space
grep -q 'quorix fakepad' err.txt && fail "the pad's script was refused: $(grep 'quorix fakepad' err.txt)"

echo "PASS: the pad in $order order; screenshots in $out_dir"
exit 0
