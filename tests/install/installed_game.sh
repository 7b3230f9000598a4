#!/usr/bin/env bash
# The installed desktop game as a player meets it: the install rule into a scratch DESTDIR, made
# read-only, and its launcher started by a user who is not root (nobody, when the test runs as
# root) with HOME in a scratch folder, in a real X server. The player's folder is made and linked;
# Continue with no saves leads through the story to the galactic map, node 0 (the small test
# campaign, a straight run to the finish) is flown to its finish, Return (the keypad's Enter on
# keyboards without one) goes back to the main menu and Escape ends the game. The save must be in
# the player's folder, the game must have the launcher's settings of sdl12-compat, and the menu
# entry and the AppStream metainfo must validate. Then an upgrade of the installation: its changes
# must show in the player's folder without touching the saves or the player's own map, and the
# player's own settings of sdl12-compat must hold. Last, the installed game started where there
# is no game/ folder must refuse with status 1.
#
# Usage: installed_game.sh BUILD_DIR FIXTURE_DIR OUTPUT_DIR
# Exits 77 (skipped) when Xvfb, xdotool, xwd or convert are missing, unless CI=true.
build_dir=$1
. "$(dirname "$0")/../e2e/lib.sh" "$build_dir/run" "${@:2}"

stage=$work/stage
data=$stage/usr/share/quorix
home=$work/home
player=$home/.local/share/quorix
DESTDIR=$stage cmake --install "$build_dir" --prefix /usr >"$work/install.txt" 2>&1 ||
  { cat "$work/install.txt"; fail "the install rule failed"; }
for f in usr/bin/quorix usr/bin/quorix-desktop usr/share/quorix/icon32.bmp \
  usr/share/quorix/game/gfx/etc/splash.bmp usr/share/quorix/game/sfx/coin.wav \
  usr/share/quorix/game/lvl/mm/main.dat usr/share/quorix/game/etc/tips.dat \
  usr/share/applications/org.quorix.quorix.desktop usr/share/metainfo/org.quorix.quorix.metainfo.xml \
  usr/share/man/man6/quorix.6.gz usr/share/doc/quorix/copyright; do
  [ -e "$stage/$f" ] || fail "the install rule did not install $f"
done
# The copyright file states both licences and carries their full texts, and the metainfo says the same.
copyright=$stage/usr/share/doc/quorix/copyright
for line in "License: Expat" " Permission is hereby granted, free of charge, to any person obtaining a copy" \
  "License: CC-BY-4.0" " Creative Commons Attribution 4.0 International Public License"; do
  grep -qxF "$line" "$copyright" || fail "the copyright file lacks the line '$line'"
done
grep -qF '<project_license>MIT AND CC-BY-4.0</project_license>' \
  "$stage/usr/share/metainfo/org.quorix.quorix.metainfo.xml" || fail "the metainfo names another licence"
# Never the saves of whoever played in the ready-to-run folder.
[ -z "$(find "$data" -name '.*')" ] || fail "the install rule installed hidden files: $(find "$data" -name '.*')"
for size in 32 48 64 128 256; do
  icon=$stage/usr/share/icons/hicolor/${size}x$size/apps/quorix.png
  [ "$(identify -format '%m %wx%h' "$icon" 2>&1)" = "PNG ${size}x$size" ] || fail "$icon is no $size x $size PNG"
done
if command -v appstreamcli >/dev/null 2>&1; then
  appstreamcli validate --no-net "$stage/usr/share/metainfo/org.quorix.quorix.metainfo.xml" >"$work/as.txt" 2>&1 ||
    { cat "$work/as.txt"; fail "the AppStream metainfo does not validate"; }
elif [ "${CI:-}" = "true" ]; then
  fail "appstreamcli is missing, which CI must install"
fi
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$stage/usr/share/applications/org.quorix.quorix.desktop" >"$work/dfv.txt" 2>&1 ||
    { cat "$work/dfv.txt"; fail "the menu entry does not validate"; }
elif [ "${CI:-}" = "true" ]; then
  fail "desktop-file-validate is missing, which CI must install"
fi

# The small test campaign in place of the shipped one: its node 0 is a straight run to the finish.
rm -rf "$data/game/lvl/mm"
cp -r "$fixtures/game/lvl/mm" "$data/game/lvl/mm"
# A map the player made before, in the folder the launcher is to make its own.
mkdir -p "$player/game/lvl/sq"
cp "$fixtures/game/lvl/mm/0.dat" "$player/game/lvl/sq/mine.dat"
chmod -R a-w "$stage"
chmod 755 "$work"

# As nobody when run as root; as the user otherwise. Only the player's folder is writable.
as_player=()
if [ "$(id -u)" -eq 0 ]; then
  as_player=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
  chown -R nobody "$home"
fi
# Arguments are further variables of the game's environment.
start_game() {
  # A library path (the suite's run against another SDL) goes along.
  "${as_player[@]}" env -i HOME="$home" PATH=/usr/bin:/bin DISPLAY="$DISPLAY" SDL_AUDIODRIVER=dummy \
    ${LD_LIBRARY_PATH:+LD_LIBRARY_PATH="$LD_LIBRARY_PATH"} "$@" stdbuf -oL "$stage/usr/bin/quorix" >"$work/out.txt" 2>"$work/err.txt" &
  game_pid=$!
}

# The settings of sdl12-compat that the launcher gives the game (a sharp picture, pads in the
# game controller's order): its own unless the player set them.
expect_sdl12compat() {
  local environ
  environ=$(tr '\0' '\n' <"/proc/$game_pid/environ")
  grep -qx "SDL12COMPAT_SCALE_METHOD=$1" <<<"$environ" && grep -qx "SDL12COMPAT_USE_GAME_CONTROLLERS=$2" <<<"$environ" ||
    fail "the game runs with $(grep SDL12COMPAT_ <<<"$environ" | tr '\n' ' '), not scaling $1 and game controllers $2"
}

start_game
WAIT=$((WAIT * 2)) await "the main menu" menu_on "$underline_continue"
expect_sdl12compat nearest 1
shot "01-main-menu"
press_until d "the continue question" asking
press_until Left "Yes chosen" asking_yes
press_until d "the first story page (no saves yet)" page_welcome
press_until d "the second story page" page_further
press_until d "the galactic map" on_map
press_until d "the fuel menu of node 0" in_fuel_menu
press_until d "the race" racing
shot "02-race"
# Full thrust down the corridor until the finish screen has written the save.
xdotool keydown d
deadline=$((SECONDS + WAIT))
until grep -q '^#1/' "$player/game/.sav" 2>/dev/null; do
  [ $SECONDS -lt $deadline ] || { xdotool keyup d; fail "no completed node 0 in $player/game/.sav"; }
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended during the race"
  sleep 0.2
done
xdotool keyup d
sleep 0.5
shot "03-finish"
press_until d "the galactic map after the finish" on_map
press_until Return "the main menu through Return" menu_on "$underline_continue"
press Escape
for _ in $(seq 1 $((WAIT * 10))); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not end on Escape"
wait "$game_pid"
status=$?
game_pid=""
[ "$status" -eq 0 ] || fail "the game ended with status $status"
grep -F "couldn't be written" "$work/err.txt" && fail "a save failed"

# The saves and the player's map are files of the player's folder; the shipped files are links.
[ "$(sed -n 2p "$player/game/.sav" | cut -d/ -f1)" = "#1" ] || { cat "$player/game/.sav"; fail "node 0 is not saved as completed"; }
grep -q '^#mine/0/' "$player/game/.sav2" || { cat "$player/game/.sav2"; fail "the player's own map has no line in .sav2"; }
cmp -s "$fixtures/game/lvl/mm/0.dat" "$player/game/lvl/sq/mine.dat" || fail "the player's own map changed"
for f in icon32.bmp game/gfx/etc/splash.bmp game/lvl/mm/0.dat game/lvl/sq/Meadow.dat game/etc/tips.dat; do
  [ "$(readlink "$player/$f")" = "$data/$f" ] || fail "$player/$f is no link to $data/$f"
done
[ -d "$player/game/lvl/sq" ] && [ ! -L "$player/game/lvl/sq" ] || fail "the player's map folder is no folder of its own"
cp "$player/game/.sav" "$work/sav.before"
cp "$player/game/.sav2" "$work/sav2.before"

# An upgrade: a sidequest added, one removed, the tips changed. The next start shows all three and
# keeps the saves and the player's map.
chmod -R u+w "$stage"
cp "$data/game/lvl/sq/Meadow.dat" "$data/game/lvl/sq/Newcomer.dat"
rm "$data/game/lvl/sq/Razor.dat"
printf '[tips]\r\ntip0=Upgraded.#\r\n' >"$data/game/etc/tips.dat"
chmod -R a-w "$stage"
start_game XDG_DATA_HOME="$home/.local/share" SDL12COMPAT_SCALE_METHOD=linear SDL12COMPAT_USE_GAME_CONTROLLERS=0
for _ in $(seq 1 $((WAIT * 10))); do grep -qxF "'cntrlInit()' done!" "$work/out.txt" && break; sleep 0.1; done
grep -qxF "'cntrlInit()' done!" "$work/out.txt" || fail "the upgraded game did not start"
expect_sdl12compat linear 0
kill -TERM "$game_pid"
wait "$game_pid"
game_pid=""
[ "$(readlink "$player/game/lvl/sq/Newcomer.dat")" = "$data/game/lvl/sq/Newcomer.dat" ] || fail "the added sidequest is not linked"
[ ! -e "$player/game/lvl/sq/Razor.dat" ] && [ ! -L "$player/game/lvl/sq/Razor.dat" ] || fail "the removed sidequest is still there"
grep -q Upgraded "$player/game/etc/tips.dat" || fail "the changed tips do not show"
cmp -s "$work/sav.before" "$player/game/.sav" && cmp -s "$work/sav2.before" "$player/game/.sav2" ||
  fail "the upgrade changed the saves"
cmp -s "$fixtures/game/lvl/mm/0.dat" "$player/game/lvl/sq/mine.dat" || fail "the upgrade changed the player's map"

# The game itself, started elsewhere, says what is wrong.
mkdir "$work/empty"
(cd "$work/empty" && "$stage/usr/bin/quorix-desktop" >/dev/null 2>"$work/refusal.txt")
status=$?
[ "$status" -eq 1 ] || fail "quorix-desktop without a game/ folder ended with status $status"
grep -q "no 'game' folder" "$work/refusal.txt" || { cat "$work/refusal.txt"; fail "no message on the missing game/ folder"; }

echo "PASS: screenshots in $out_dir"
exit 0
