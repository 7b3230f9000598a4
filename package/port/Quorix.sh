#!/bin/bash
# Starts Quorix! on a Linux handheld.
#
# Under a port manager (PortMaster) it starts as the manager's own launchers do: the control
# folder's control.txt and the firmware's mod_ file, the device's pad mapping from get_controls,
# the port folder at /$directory/ports/quorix (muOS and ROCKNIX keep the scripts elsewhere), the
# manager's key mapper for the exit hotkey (and, for a pad SDL 2 has no mapping for, keys in its
# place), and pm_finish when the game has ended. Started by hand, where no control folder exists,
# or unzipped by hand beside the firmware's scripts, it runs the port folder beside it. The game
# keeps its pictures, sounds, levels, saves and recordings in the port folder and its output goes
# to log.txt there.
#
#   QUORIX_PAD_LABELS=xbox  the device's face buttons carry Xbox's labels (south A, east B); the
#                           default is Nintendo's (south B, east A), as on most of these devices

XDG_DATA_HOME=${XDG_DATA_HOME:-$HOME/.local/share}
if [ -d "/opt/system/Tools/PortMaster/" ]; then
  controlfolder="/opt/system/Tools/PortMaster"
elif [ -d "/opt/tools/PortMaster/" ]; then
  controlfolder="/opt/tools/PortMaster"
elif [ -d "$XDG_DATA_HOME/PortMaster/" ]; then
  controlfolder="$XDG_DATA_HOME/PortMaster"
else
  controlfolder="/roms/ports/PortMaster"
fi

managed=0 GAMEDIR=""
if [ -f "$controlfolder/control.txt" ]; then
  managed=1
  # shellcheck source=/dev/null
  source "$controlfolder/control.txt"
  if [ -f "$controlfolder/mod_${CFW_NAME:-}.txt" ]; then
    # shellcheck source=/dev/null
    source "$controlfolder/mod_${CFW_NAME:-}.txt"
  fi
  get_controls
  # shellcheck disable=SC2154 # control.txt sets directory: the card's folder, its ports/ in it
  GAMEDIR="/$directory/ports/quorix"
fi
# Started by hand, or unzipped by hand beside the firmware's scripts: the folder beside this one.
beside="$(cd "$(dirname "$0")" && pwd)/quorix"
if [ -z "${GAMEDIR:-}" ] || { [ ! -d "$GAMEDIR" ] && [ -d "$beside" ]; }; then
  GAMEDIR=$beside
fi
cd "$GAMEDIR" || { echo "Quorix!: there is no port folder at $GAMEDIR" >&2; exit 1; }

: >"$GAMEDIR/log.txt"
exec > >(tee "$GAMEDIR/log.txt") 2>&1
tee_pid=$!

arch=${DEVICE_ARCH:-}
if [ -z "$arch" ]; then
  case $(uname -m) in
    aarch64 | arm64) arch=aarch64 ;;
    arm*) arch=armhf ;;
  esac
fi
program=quorix-handheld.$arch
if [ ! -x "$program" ]; then
  echo "Quorix!: the port has no program for this device's processor (${arch:-$(uname -m)})"
  exit 1
fi

# sdl12-compat, SDL 1.2 on the device's own SDL 2, comes with the port.
export LD_LIBRARY_PATH="$GAMEDIR/libs.$arch${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
# Sharp pixels at any screen size, and the pad numbered in the standard game-controller order.
export SDL12COMPAT_SCALE_METHOD=nearest SDL12COMPAT_USE_GAME_CONTROLLERS=1
# The device's own mapping, which get_controls gives as text. A database stays in the file
# SDL_GAMECONTROLLERCONFIG_FILE names, which SDL 2 reads itself: a variable holds at most 128 KB,
# and a larger one keeps the game from starting at all.
if [ -n "${sdl_controllerconfig:-}" ] && [ "${#sdl_controllerconfig}" -lt 65536 ]; then
  export SDL_GAMECONTROLLERCONFIG="$sdl_controllerconfig"
fi
case ${QUORIX_PAD_LABELS:-nintendo} in
  xbox) labels=xbox ;;
  *) labels=nintendo ;;
esac
export QUORIX_PAD_LABELS=$labels

# The key mapper gives the firmware's exit hotkey; where get_controls knew no mapping for the pad,
# it also sends the game the keys of the pad's buttons.
if [ -n "${GPTOKEYB:-}" ]; then
  if [ -n "${sdl_controllerconfig:-}" ]; then
    # shellcheck disable=SC2086 # the manager's command and its options, split as it intends
    $GPTOKEYB "$program" &
  else
    # shellcheck disable=SC2086
    $GPTOKEYB "$program" -c "./quorix.$labels.gptk" &
  fi
fi
if declare -F pm_platform_helper >/dev/null; then
  pm_platform_helper "$GAMEDIR/$program"
fi

"./$program" "$@"
status=$?

# The key mapper goes, the console is reset.
if [ "$managed" = 1 ] && declare -F pm_finish >/dev/null; then
  pm_finish
fi
# Everything the game wrote reaches the log before the firmware's menu returns.
exec >&- 2>&-
wait "$tee_pid" 2>/dev/null
exit "$status"
