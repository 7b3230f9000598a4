#!/usr/bin/env bash
# The desktop game as a player meets it: quorix-desktop in a real X server (Xvfb, 1024 x 768 x 16)
# from a scratch copy of its ready-to-run folder, driven by key presses. New Game through both
# story pages to the galactic map, node 0, the fuel menu, a run left from the pause screen, the
# failure screen, back to the main menu and out through the goodbye screen; then the exit status
# and both save files. Screenshots of the way go to the output folder.
#
# Usage: play_desktop.sh RUN_DIR FIXTURE_DIR OUTPUT_DIR
# Exits 77 (skipped) when Xvfb, xdotool, xwd or convert are missing, unless CI=true.
. "$(dirname "$0")/lib.sh" "$@"

# A sidequest beside the campaign.
cp "$fixtures/game/lvl/mm/0.dat" "$work/game/lvl/sq/moon.dat"

failure_cause="136x8+444+394"  # "You left the map!"
failed() { full "$frame_edge" && lit "$failure_cause" && dark "$pause_text"; }

cd "$work" || fail "cannot enter the scratch folder $work"
SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} ./quorix-desktop >out.txt 2>err.txt &
game_pid=$!

# The splash lasts three seconds; then the menu opens on Continue.
WAIT=$((WAIT * 2)) await "the main menu" menu_on "$underline_continue"
sleep 1
shot "01-main-menu"
press_until Left "New Game chosen" menu_on "$underline_new_game"
press_until d "the new-game question" asking
shot "02-new-game-question"
press_until Left "Yes chosen" asking_yes
press_until d "the first story page" page_welcome
shot "03-story-welcome"
press_until d "the second story page" page_further
shot "04-story-further"
press_until d "the galactic map" on_map
sleep 1
shot "05-galactic-map"
press_until d "the fuel menu of node 0" in_fuel_menu
shot "06-fuel-menu"
press_until d "the race" racing
sleep 1
shot "07-race-countdown"
press_until KP_Enter "the pause screen" paused
shot "08-pause"
press_until s "the failure screen" failed
shot "09-failure"
press_until d "the galactic map again" on_map
press_until KP_Enter "the main menu again" menu_on "$underline_continue"
press_until Right "Credits chosen" menu_on "$underline_credits"
press_until Right "Map - Editor chosen" menu_on "$underline_editor"
press_until Right "Exit chosen" menu_on "$underline_exit"
press_until d "the exit question" asking
press_until Left "Yes to exit" asking_yes
press_until d "the goodbye screen" goodbye
shot "10-goodbye"

# Leaving the goodbye screen ends the program with status 0.
leave_goodbye d

# New Game wrote fresh records, and a run left from the pause screen recorded nothing. The desktop
# build writes its data files as text streams: CR LF line ends.
reset_line=$'#0/-1/-1/-1/-1/-1/-1/-1/-1\r\n'
expected_sav=$'#0\r\n'"$reset_line$reset_line"
expected_sav2=$'#moon/0/-1/-1/-1/-1/-1/-1/-1/-1\r\n'
[ -f game/.sav ] || fail "no game/.sav was written"
[ -f game/.sav2 ] || fail "no game/.sav2 was written"
[ "$(cat game/.sav; echo x)" = "${expected_sav}x" ] || { od -c game/.sav; fail "game/.sav is not the fresh save"; }
[ "$(cat game/.sav2; echo x)" = "${expected_sav2}x" ] || { od -c game/.sav2; fail "game/.sav2 is not the fresh save"; }
grep -qxF "'gfxInit()' done!" out.txt || fail "no start-up line"

echo "PASS: screenshots in $out_dir"
exit 0
