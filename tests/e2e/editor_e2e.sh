#!/usr/bin/env bash
# The editor as a player uses it, in the real desktop build under Xvfb (1024 x 768 x 16): from the
# main menu into the editor, a new map named e2e, sized 6 x 3, painted with walls, a coin and a
# finish, test-run, saved; out of the editor, New Game, over to the sidequests, where e2e is the
# only one, played to its finish; then Exit. Checks the saved map byte for byte, the sidequest's
# saved result and the exit status, and keeps screenshots of the way in the output folder.
#
# Usage: editor_e2e.sh RUN_DIR FIXTURE_DIR OUTPUT_DIR
# Exits 77 (skipped) when Xvfb, xdotool, xwd or convert are missing, unless CI=true.
# The key and screen helpers are those of lib.sh.
. "$(dirname "$0")/lib.sh" "$@"

# Presses the keys n times over.
times() {
  local n=$1
  shift
  for _ in $(seq 1 "$n"); do press "$@"; done
}
# A key held down for the given seconds.
hold() {
  xdotool keydown "$1"
  sleep "$2"
  xdotool keyup "$1"
  sleep 0.1
}
# Checks what a few taps inside one screen did: they change nothing a screen check could wait for.
expect() {
  local what=$1
  shift
  sleep 0.3
  shot && "$@" || fail "$what"
}

# Desktop keys: D is B, S is X, Q is L, E is R, keypad Enter is Start, keypad period is Select.
B=d X=s L=q R=e START=KP_Enter SELECT=KP_Decimal

# The editor's own places on 1024 x 768 (rectangles WxH+X+Y); the others are in lib.sh.
editor_rule="994x1+15+38"         # the line under "MapEditor - Mainmenu"
editor_new_map="60x1+482+201"     # the underline of "New Map", the second of seven items
editor_question="200x8+412+364"   # a question of the editor's menu, centred at H/2 - 20
value_rules="994x1+15+30"         # the value menu's line under its tabs ...
value_rule_2="994x1+15+65"        # ... and under the page title
name_e2e="24x8+500+229"           # a three-letter name centred on the name page
name_left="8x8+492+229"
name_right="8x8+524+229"
canvas_right_border="1x80+647+368" # 6 x 3 blocks: the border's right side with the view on (0, 0)
sidequest_e2e="24x8+500+25"       # the name e2e centred at the top of the sidequest screen
sidequest_left="8x8+484+25"
sidequest_right="8x8+532+25"
difficulty="72x8+15+748"          # "Too easy!"

editor_menu() { full "$editor_rule" && dark "$editor_question"; }
editor_new_map_chosen() { editor_menu && lit "$editor_new_map"; }
# The underline of item i (0 Return ... 6 Exit), at H / 2 + 9 + 10 + (i - 3) * 101.
editor_item_chosen() { editor_menu && lit "10x1+507+$((403 + ($1 - 3) * 101))"; }
# Moves the selection item by item to item to, from item from: each step is pressed until the
# screen shows it, so that a press a slow frame missed is made again and none lands twice.
choose_item() {
  local key=$1 from=$2 to=$3 step=1
  [ "$to" -lt "$from" ] && step=-1
  for i in $(seq $((from + step)) $step "$to"); do
    press_until "$key" "item $i of the editor's menu" editor_item_chosen "$i"
  done
}
editor_asking() { full "$editor_rule" && lit "$editor_question"; }
value_menu() { full "$value_rules" && full "$value_rule_2"; }
name_is_e2e() { value_menu && lit "$name_e2e" && dark "$name_left" && dark "$name_right"; }
name_is_empty() { value_menu && dark "44x8+490+229"; }
canvas() { ! full "$frame_edge" && lit "$race_fuel"; }
canvas_six_by_three() { canvas && full "$canvas_right_border"; }
on_sidequest_e2e() {
  lit "$sidequest_e2e" && dark "$sidequest_left" && dark "$sidequest_right" && lit "$difficulty"
}

cd "$work" || fail "cannot enter the scratch folder $work"
SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} ./quorix-desktop >out.txt 2>err.txt &
game_pid=$!

WAIT=$((WAIT * 2)) await "the main menu" menu_on "$underline_continue"
sleep 1
press_until Right "Credits chosen" menu_on "$underline_credits"
press_until Right "Map - Editor chosen" menu_on "$underline_editor"
press_until $B "the editor question" asking
press_until Left "Yes to the editor" asking_yes
press_until $B "the editor's menu" editor_menu
shot "01-editor-menu"

# New Map and Yes: the value menu opens on the name page with the name void.
press_until Down "New Map chosen" editor_new_map_chosen
press_until $B "the new-map question" editor_asking
press_until $B "the value menu" value_menu
times 4 $X
expect "the name void erased" name_is_empty
# The picker is one row of 70 here: e is 5; Down stops at the last character (0, at 62); 2 is 54.
times 5 Right
press $B Down
times 8 Left
press $B Up
times 5 Right
press $B
expect "the name e2e typed" name_is_e2e
shot "02-name"
# General page: six blocks wide, three high.
press $R
times 4 Right
press Down Right
shot "03-size"
press_until $SELECT "the canvas" canvas
expect "a map of 6 x 3 blocks" canvas_six_by_three

# The canvas: the start at the top-left, the finish one block right of and below it. The palette
# runs empty, four walls (white is 4), coin (5), pads, killer, start, finish (10).
times 10 $R
press Right Right $B                    # a finish at (2, 0)
times 6 $L
press Down $B Left $B Left $B           # white walls under it; the old finish gives way now
press Right Right Right $B Right $B Right $B
press $R Up
times 4 Left
press $B                                # a coin at (1, 0)
sleep 0.5
shot "04-painted"

# Test Map: fuel 50, thrust to the finish, the editor's own finish screen.
press_until $START "the editor's menu from the canvas" editor_menu
choose_item Down 0 5 # Test Map
press_until $B "the test run's fuel menu" in_fuel_menu
press_until $B "the test run" racing
hold $B 4.5
await "the test run's finish screen" finished
shot "05-test-finish"
press_until $B "the editor's menu after the test" editor_menu

# Save Map and Yes, then Start and Yes leave the editor.
choose_item Up 5 3 # Save Map
press_until $B "the save question" editor_asking
press_until $B "the menu after saving" editor_menu
press_until $START "the quit question" editor_asking
press_until $B "the main menu after the editor" menu_on "$underline_continue"
shot "06-main-menu-again"

expected=$(printf '%s\r\n' '>$<///' WWWWWW ////// '' '[start]' direction=0 '' '[size]' h=3 w=6 \
  '' '[total]' gold=0 silver=0 bronze=0 '' '[time]' gold=0 silver=0 bronze=0 max=0 '' \
  '[whits]' gold=0 silver=0 bronze=0 max=0 '' '[coins]' gold=0 silver=0 bronze=0 '' \
  '[complete]' medal=0 | od -An -tx1)
[ -f game/lvl/sq/e2e.dat ] || fail "no game/lvl/sq/e2e.dat was saved"
[ "$(od -An -tx1 game/lvl/sq/e2e.dat)" = "$expected" ] ||
  { od -c game/lvl/sq/e2e.dat; fail "game/lvl/sq/e2e.dat is not the map painted"; }
[ ! -e game/lvl/sq/void.dat ] || fail "the new map's file void.dat was not renamed"
[ -z "$(ls -A game/lvl/sq | grep -vx e2e.dat)" ] || fail "more files than e2e.dat in game/lvl/sq"

# New Game through the story to the galactic map; R switches to the sidequests.
press_until Left "New Game chosen" menu_on "$underline_new_game"
press_until $B "the new-game question" asking
press_until Left "Yes chosen" asking_yes
press_until $B "the first story page" page_welcome
press_until $B "the second story page" page_further
press_until $B "the galactic map" lit "96x8+464+756"
press_until $R "the sidequest e2e" on_sidequest_e2e
shot "07-sidequests"
press_until $B "the fuel menu of e2e" in_fuel_menu
press_until $B "the race on e2e" racing
hold $B 4.5
await "the finish screen of e2e" finished
shot "08-sidequest-finish"
press_until $B "the sidequest screen again" on_sidequest_e2e
grep -q '^#e2e/1/' game/.sav2 || { cat game/.sav2; fail "e2e is not saved as completed in game/.sav2"; }

# Start back to the main menu, over to Exit, Yes, past the goodbye screen.
press_until $START "the main menu again" menu_on "$underline_continue"
press_until Right "Credits chosen" menu_on "$underline_credits"
press_until Right "Map - Editor chosen" menu_on "$underline_editor"
press_until Right "Exit chosen" menu_on "$underline_exit"
press_until $B "the exit question" asking
press_until Left "Yes to exit" asking_yes
press_until $B "the goodbye screen" goodbye
leave_goodbye $B

echo "PASS: screenshots in $out_dir"
exit 0
