#!/bin/sh
# Starts Quorix! on a Linux handheld from the port folder beside this script (quorix/), where the
# game keeps its pictures, sounds, levels, saves and recordings, and writes its output to
# quorix/log.txt. When the game ends, the firmware's menu comes back.
here=$(cd "$(dirname "$0")" && pwd)
cd "$here/quorix" || exit 1
# sdl12-compat, SDL 1.2 on the device's own SDL2, comes with the port.
LD_LIBRARY_PATH="$PWD/libs.@QUORIX_PORT_ARCH@${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
# Sharp pixels at any screen size, and the pad numbered in the standard game-controller order.
SDL12COMPAT_SCALE_METHOD=nearest
SDL12COMPAT_USE_GAME_CONTROLLERS=1
export LD_LIBRARY_PATH SDL12COMPAT_SCALE_METHOD SDL12COMPAT_USE_GAME_CONTROLLERS
# The firmware's mapping of its pad, when it gives one: in SDL_GAMECONTROLLERCONFIG itself, or in
# the file SDL_GAMECONTROLLERCONFIG_FILE names (which SDL2 before 2.0.22 does not read).
if [ -z "${SDL_GAMECONTROLLERCONFIG:-}" ] && [ -f "${SDL_GAMECONTROLLERCONFIG_FILE:-}" ]; then
  SDL_GAMECONTROLLERCONFIG=$(cat "$SDL_GAMECONTROLLERCONFIG_FILE")
fi
[ -n "${SDL_GAMECONTROLLERCONFIG:-}" ] && export SDL_GAMECONTROLLERCONFIG
exec ./quorix-handheld "$@" >log.txt 2>&1
