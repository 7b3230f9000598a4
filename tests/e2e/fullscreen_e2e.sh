#!/usr/bin/env bash
# The desktop game full screen on a 1920 x 1080 X server without a window manager (a kiosk, some
# game sessions): the whole picture must be on the screen. Classic SDL 1.2 shows it 1:1 in the
# middle; sdl12-compat scales it to the screen's height, 1440 x 1080 in the middle, and without a
# window manager the window used to stay 1024 x 768 while the picture was drawn for the whole
# screen, so that only its top left showed. Checked on the main menu: the title at the top, "New
# Game" at the bottom left, "Exit" at the bottom right, where the SDL the game runs on puts them.
# Arguments: RUN_DIR FIXTURE_DIR OUTPUT_DIR. Exits 77 (skipped) without Xvfb, xdotool, xwd or convert.
QUORIX_E2E_SCREEN=1920x1080x24
. "$(dirname "$0")/lib.sh" "$@"

if ldd "$work/quorix-desktop" 2>/dev/null | grep -q 'sdl12-compat/libSDL-1.2'; then
  scale=1.40625 left=240 top=0 how="sdl12-compat, scaled to the screen's height"
else
  scale=1 left=448 top=156 how="classic SDL, 1:1 in the middle"
fi
# A rectangle WxH+X+Y of the game's 1024 x 768 picture, where it is on the screen.
on_screen() {
  echo "$1" | awk -F'[x+]' -v s="$scale" -v l="$left" -v t="$top" '{
    w = int($1 * s); h = int($2 * s); if (w < 1) w = 1; if (h < 1) h = 1
    printf "%dx%d+%d+%d\n", w, h, l + int($3 * s), t + int($4 * s) }'
}
title="200x40+412+10"
exit_label="24x6+977+739"
whole_menu() {
  lit "$(on_screen "$title")" && lit "$(on_screen "$menu_labels")" && lit "$(on_screen "$exit_label")"
}

cd "$work" || fail "cannot enter the scratch folder $work"
SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} ./quorix-desktop >out.txt 2>err.txt &
game_pid=$!
WAIT=$((WAIT * 2)) await "the whole main menu ($how)" whole_menu
shot "01-main-menu-1920x1080"
# Nothing of it lies outside the picture's place.
dark "$(on_screen "1x768+-2+0")" && dark "$(on_screen "1x768+1026+0")" ||
  fail "the picture reaches beyond its place ($how)"
echo "PASS: the whole main menu on 1920 x 1080 without a window manager ($how)"
exit 0
