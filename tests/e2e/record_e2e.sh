#!/usr/bin/env bash
# A record run as a player makes it, in the real desktop build under Xvfb (1024 x 768 x 16): New
# Game, node 0 flown to its finish with D held and a pause on the way, out through the goodbye
# screen. The run's recording in game/rec must replay headless to the saved coins and wall hits
# and to its own result line (quorix-replay --verify), an edited copy must be refused, and
# and on an edited map; --watch must show it in a window, pause on keypad Enter, step a frame on
# E, go on, give the same line, and leave early on S. Prints how far the player's clock and the replay's differ on the race time.
#
# Usage: record_e2e.sh RUN_DIR FIXTURE_DIR OUTPUT_DIR TOOLS_DIR
# Exits 77 (skipped) when Xvfb, xdotool, xwd or convert are missing, unless CI=true.
. "$(dirname "$0")/lib.sh" "$@"
tools_dir=$(cd "${4:?the folder of quorix-replay}" && pwd)
[ -x "$tools_dir/quorix-replay" ] || fail "no quorix-replay in $tools_dir"

# Waits for a program other than the game to end; its status goes to watch_status.
await_end() {
  local pid=$1 what=$2
  local deadline=$((SECONDS + WAIT))
  while kill -0 "$pid" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "$what did not end"
    sleep 0.2
  done
  wait "$pid"
  watch_status=$?
}

cd "$work" || fail "cannot enter the scratch folder $work"
SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} ./quorix-desktop >out.txt 2>err.txt &
game_pid=$!

WAIT=$((WAIT * 2)) await "the main menu" menu_on "$underline_continue"
sleep 1
press_until Left "New Game chosen" menu_on "$underline_new_game"
press_until d "the new-game question" asking
press_until Left "Yes chosen" asking_yes
press_until d "the first story page" page_welcome
press_until d "the second story page" page_further
press_until d "the galactic map" on_map
press_until d "the fuel menu of node 0" in_fuel_menu
press_until d "the race" racing

# D held through the countdown and on along the corridor, a pause with D still down, then D let
# go and pressed again: on with the run, held to the finish.
xdotool keydown d
sleep 3
press_until KP_Enter "the pause screen" paused
shot "01-paused-run"
xdotool keyup d
sleep 0.5
xdotool keydown d
await "the finish screen" finished
xdotool keyup d
shot "02-finished"
press_until d "the galactic map after the run" on_map
press_until KP_Enter "the main menu" menu_on "$underline_continue"
press_until Right "Credits chosen" menu_on "$underline_credits"
press_until Right "Map - Editor chosen" menu_on "$underline_editor"
press_until Right "Exit chosen" menu_on "$underline_exit"
press_until d "the exit question" asking
press_until Left "Yes to exit" asking_yes
press_until d "the goodbye screen" goodbye
leave_goodbye d

# The recording beside the saves, written as the desktop build writes its data files.
rec=game/rec/mm/0.rec
[ -f "$rec" ] || fail "no $rec was written"
head -n1 "$rec" | grep -qx $'# map: First Light (game/lvl/mm/0.dat)\r' || { head -n3 "$rec"; fail "$rec does not name its map"; }
grep -q '^# date: 20[0-9-]* [0-9:]* UTC'$'\r''$' "$rec" || fail "$rec has no date"
grep -q 'start'$'\r''$' "$rec" || { cat "$rec"; fail "the pause is not in $rec"; }
claim=$(sed -n 's/^# result: \(.*\)\r$/\1/p' "$rec")
[ -n "$claim" ] || fail "$rec has no result line"

# Headless, it replays to its own line, and to the coins and wall hits the save holds.
line=$("$tools_dir/quorix-replay" --verify game/lvl/mm/0.dat "$rec" --text-mode 2>verify.txt) ||
  { cat verify.txt; fail "--verify refused the recording of the run"; }
[ "$line" = "$claim" ] || fail "the replay gave '$line', the recording says '$claim'"
IFS=/ read -r done best_time points whits coins _ < <(sed -n '2s/^#//; 2s/\r$//p' game/.sav)
[ "$done" = 1 ] || fail "node 0 is not saved as completed"
echo "$line" | grep -q " coins=$coins/6 whits=$whits " || fail "the save has $coins coins and $whits wall hits, the replay '$line'"
echo "$line" | grep -q '^state=4 ' || fail "the replay does not finish: $line"
replay_time=$(echo "$line" | sed 's/.* time=\([0-9]*\) .*/\1/')
grep -q "^# time on the clock it was played on: $best_time ms"$'\r''$' "$rec" || fail "$rec does not hold the time saved"
echo "race time: $best_time ms on the player's clock, $replay_time ms on the replay's ($((best_time - replay_time)) ms apart); saved points $points"

# It names the map it was made on: on the map with a setting changed it is refused.
hash=$(sed 's/\r$//' game/lvl/mm/0.dat | sha256sum | cut -d' ' -f1)
grep -q "^# level-sha256: $hash"$'\r''$' "$rec" || { grep level "$rec"; fail "$rec does not name the hash $hash of its map"; }
grep -q '^# format: 1'$'\r''$' "$rec" && grep -q '^# physics: [1-9][0-9]*'$'\r''$' "$rec" ||
  fail "$rec names no format and rules"
# The same map, of another version: under the same name in another game's folder.
mkdir -p edited/game/lvl/mm
cp game/lvl/mm/0.dat edited/game/lvl/mm/0.dat
printf '[Editor]\r\neditable=1\r\n' >>edited/game/lvl/mm/0.dat
"$tools_dir/quorix-replay" --verify edited/game/lvl/mm/0.dat "$rec" --text-mode >/dev/null 2>verify.txt &&
  fail "--verify accepted the run on an edited map"
grep -q "made for another version of this map" verify.txt || { cat verify.txt; fail "no reason given for the refusal on an edited map"; }

# Less fuel, a lighter ship: the same keys make another run.
sed 's/^fuel 50\r$/fuel 40\r/' "$rec" >edited.rec
cmp -s "$rec" edited.rec && fail "the edit changed nothing"
"$tools_dir/quorix-replay" --verify game/lvl/mm/0.dat edited.rec --text-mode >/dev/null 2>verify.txt &&
  fail "--verify accepted an edited recording"
grep -q "does not replay to its result line" verify.txt || { cat verify.txt; fail "no reason given for the refusal"; }

# Watched in a window: the game's race, paused on keypad Enter, a frame on with E, on again with
# keypad Enter; the title shows it all, the last frame stays until a key, and the run gives the
# same line.
SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$tools_dir/quorix-replay" game/lvl/mm/0.dat "$rec" --watch \
  >watch.txt 2>watch-err.txt &
watch_pid=$!
game_pid=$watch_pid
title() { xdotool search --name '^Quorix! replay' getwindowname 2>/dev/null | head -n1; }
# Waits up to five seconds for the title to match the pattern.
title_shows() {
  local until=$((SECONDS + 5))
  while [ $SECONDS -le $until ]; do
    [[ "$(title)" =~ $1 ]] && return 0
    sleep 0.1
  done
  return 1
}
# The watched run lasts a few seconds, and a loaded machine is slow: keypad Enter is pressed
# until the title says it is paused (a press the window has not seen yet changes nothing).
pause_watched() {
  local deadline=$((SECONDS + WAIT))
  while [ $SECONDS -lt $deadline ]; do
    kill -0 "$watch_pid" 2>/dev/null || { cat watch-err.txt; fail "the watched run ended before it paused"; }
    title_shows ' frame [0-9]+' || { sleep 0.2; continue; }
    press KP_Enter
    title_shows 'paused$' && return 0
  done
  fail "the watched run did not pause: '$(title)'"
}
pause_watched
sleep 0.5
frame=$(title | sed 's/.* frame \([0-9]*\).*/\1/')
shot "04-watching-paused"
title_shows "frame $frame  paused\$" || fail "the paused run went on: '$(title)'"
# A tap shorter than a frame is seen all the same.
xdotool key e
title_shows "frame $((frame + 1))  paused\$" || fail "E did not step one frame from $frame: '$(title)'"
press KP_Enter
title_shows 'frame [0-9]+$' || fail "keypad Enter did not go on: '$(title)'"
shot && racing || fail "the watched run does not show the race"
cp "$shot_file" "$out_dir/03-watching.png"
# The last frame stays, saying how the run ended, until a key.
deadline=$((SECONDS + WAIT))
until [[ "$(title)" =~ "run: finished in "[0-9.]+" s  press a key"$ ]]; do
  [ $SECONDS -lt $deadline ] || fail "the watched run did not stay on its last frame: '$(title)'"
  sleep 0.2
done
sleep 0.5
kill -0 "$watch_pid" 2>/dev/null || fail "the watched run did not wait for a key"
press space
game_pid=""
await_end "$watch_pid" "the watched run"
[ "$watch_status" -eq 0 ] || { cat watch-err.txt; fail "--watch ended with status $watch_status"; }
[ "$(cat watch.txt)" = "$claim" ] || fail "watching gave '$(cat watch.txt)', the recording says '$claim'"

# S leaves a watched run at once.
SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$tools_dir/quorix-replay" game/lvl/mm/0.dat "$rec" --watch \
  >watch.txt 2>watch-err.txt &
watch_pid=$!
game_pid=$watch_pid
# Pressed until the window has taken it, however late the window comes up.
deadline=$((SECONDS + WAIT))
while kill -0 "$watch_pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do
  press s
  sleep 0.2
done
game_pid=""
await_end "$watch_pid" "the run left with S"
[ "$watch_status" -eq 0 ] || fail "--watch left with S ended with status $watch_status"
grep -q ' unfinished=1 ' watch.txt || fail "a run left early is not unfinished: $(cat watch.txt)"

echo "PASS: screenshots in $out_dir"
exit 0
