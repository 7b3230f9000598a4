# Helpers of the end-to-end tests, sourced by each of them with the arguments RUN_DIR FIXTURE_DIR
# OUTPUT_DIR: the tool check (exit 77 to skip, a failure under CI=true), a scratch copy of the
# ready-to-run folder holding the fixture campaign and no saves, an Xvfb display of its own with
# screenshots and the checks on them (tests/support/display.sh), and key presses. The display is
# 1024 x 768 x 16 unless the script sets QUORIX_E2E_SCREEN.
# The sourcing script adds what it needs to the work folder, starts the game into game_pid and
# drives it.
set -u
run_dir=$1
fixtures=$2
out_dir=$3
HOLD=${QUORIX_E2E_HOLD:-0.1} # seconds a key stays down: several 60 Hz frames
WAIT=${QUORIX_E2E_WAIT:-30}  # seconds to wait for a screen before giving up

missing=()
for tool in Xvfb xdotool xwd convert; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "${CI:-}" = "true" ]; then
    echo "FAIL: the end-to-end test needs ${missing[*]}, which CI must install"
    exit 1
  fi
  echo "SKIP: ${missing[*]} not installed"
  exit 77
fi
if [ ! -x "$run_dir/quorix-desktop" ]; then
  echo "FAIL: no quorix-desktop in $run_dir"
  exit 1
fi

work=$(mktemp -d) || { echo "FAIL: no scratch folder could be made"; exit 1; }
POLL=0.2
. "$(dirname "${BASH_SOURCE[0]}")/../support/display.sh"
trap display_cleanup EXIT

fail() {
  echo "FAIL: $*"
  shot "failure" >/dev/null 2>&1
  echo "--- standard error of the game (without the settings reader's lookup notes):"
  grep -v "'iniSearch()'" "$work/err.txt" 2>/dev/null
  exit 1
}

# The ready-to-run folder with the small test campaign, no sidequests and no saves.
cp -r "$run_dir"/. "$work"/ || fail "cannot copy $run_dir"
rm -rf "$work/game/lvl" "$work/game/etc" "$work/game/.sav" "$work/game/.sav2"
mkdir -p "$work/game/lvl/sq" "$work/game/etc"
cp -r "$fixtures/game/lvl/." "$work/game/lvl/"
cp "$fixtures/game/etc/tips.dat" "$work/game/etc/"
mkdir -p "$out_dir"
rm -f "$out_dir"/*.png

display_start "${QUORIX_E2E_SCREEN:-1024x768x16}" || { cat "$work/xvfb.txt"; fail "Xvfb did not start"; }

dark() { ! lit "$1"; }
# Places of the screens' texts and lines on 1024 x 768, as rectangles WxH+X+Y, and the screens
# told apart by them. The menus' texts stand on black bands and boxes; the maps and the race draw
# stars and blocks everywhere else, so those screens are told apart by texts in boxes and by whole
# lines of the framed screens.
menu_labels="24x6+15+739"      # "New Game" (the menu's lower row), inside the maps' black box
underline_new_game="60x1+17+748"
underline_continue="60x1+311+733"
underline_credits="40x1+492+748"
underline_editor="60x1+652+733"
underline_exit="30x1+977+748"
question_row="100x8+462+723"   # the middle of every question, on the choices' upper row
answer_yes="30x1+12+748"       # under "Yes"
welcome_title="64x8+480+25"
further_title="16x8+548+25"    # the tail of "Further Infos", beyond "Welcome!"
map_status="96x8+464+756"      # "Uncompleted!" in the galactic map's bottom box
fuel_text="64x8+480+740"       # "Fuel: 50"
frame_edge="1x600+15+100"      # the left edge of the outline of the framed screens
race_fuel="40x8+266+5"         # the fuel on the race's status line
pause_text="88x8+468+369"      # "GAME PAUSED"
goodbye_title="152x8+436+25"   # "Thanks for playing!"
menu_on() { lit "$1" && lit "$menu_labels" && dark "$question_row"; }
asking() { lit "$question_row"; }
asking_yes() { lit "$question_row" && lit "$answer_yes"; }
page_welcome() { lit "$welcome_title" && dark "$further_title"; }
page_further() { lit "$further_title"; }
on_map() { lit "$map_status"; }
in_fuel_menu() { full "$frame_edge" && lit "$fuel_text"; }
racing() { ! full "$frame_edge" && lit "$race_fuel"; }
paused() { full "$frame_edge" && lit "$pause_text" && dark "$race_fuel"; }
goodbye() { full "$frame_edge" && lit "$goodbye_title" && dark "$question_row"; }
completed="104x8+900+740"         # "...completed!" ending at W - 20
finished() { full "$frame_edge" && lit "$completed"; }

# The script of the joystick stand-in (tests/support/fakepad.cpp), for a game started with
# QUORIX_FAKEPAD=$pad_script and the stand-in preloaded. pad_hold puts the pad in a state until
# the next one (no words: everything up); a rename makes each state whole at once.
pad_script=$work/pad.txt
pad_hold() {
  printf '0 %s\n' "$*" >"$pad_script.new" && mv "$pad_script.new" "$pad_script"
}
# Presses the keys one after another, each held for HOLD seconds. One xdotool makes the down, the
# wait and the up: on a loaded machine, starting a second one for the up took so long that keys
# stayed down for many frames and repeated (the editor's name picker repeats after 8). A key
# pad:STATE is the stand-in pad's (pad:south, pad:b0, pad:hat=l, pad:a0=-32768), played by its script.
press() {
  for key in "$@"; do
    case $key in
      pad:*)
        printf '0 %s\n%s\n' "${key#pad:}" "$(awk "BEGIN { print int($HOLD * 1000) }")" \
          >"$pad_script.new" && mv "$pad_script.new" "$pad_script"
        sleep "$HOLD"
        ;;
      *) xdotool keydown "$key" sleep "$HOLD" keyup "$key" ;;
    esac
    sleep 0.05
  done
}
# Presses a key until the condition holds: a press the game did not see (a frame that came too
# late on a loaded machine) is repeated; one it saw changes the screen and is not.
press_until() {
  local key=$1 what=$2
  shift 2
  for _ in 1 2 3; do
    press "$key"
    local deadline=$((SECONDS + WAIT / 3))
    while [ $SECONDS -lt $deadline ]; do
      kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for $what"
      shot && "$@" && return 0
      sleep 0.2
    done
  done
  fail "no $what after pressing $key three times"
}

# Leaves the goodbye screen with the key (pressed again if the game missed it) and expects the
# program to end with status 0.
leave_goodbye() {
  local status
  for _ in 1 2 3; do
    press "$1"
    for _ in $(seq 1 $((WAIT * 10 / 3))); do
      kill -0 "$game_pid" 2>/dev/null || break 2
      sleep 0.1
    done
  done
  kill -0 "$game_pid" 2>/dev/null && fail "the game is still running after the goodbye screen"
  wait "$game_pid"
  status=$?
  game_pid=""
  [ "$status" -eq 0 ] || fail "the game ended with status $status"
}
