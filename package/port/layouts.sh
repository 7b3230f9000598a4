# shellcheck shell=bash
# The port as PortMaster installs it on three firmwares, in a private root, with a stand-in of the
# manager's control folder; sourced by package/port/session.sh.
#
#   layout_install LAYOUT ROOT ZIP ARCH PAD STATE
#       LAYOUT  muos     scripts in /mnt/mmc/ROMS/Ports, ports in /mnt/mmc/ports, the manager in
#                        /mnt/mmc/MUOS/PortMaster (its control.txt also in /roms/ports/PortMaster,
#                        where launchers look for it); the firmware's whole controller database
#                        in SDL_GAMECONTROLLERCONFIG_FILE
#               rocknix  scripts in /storage/roms/ports_scripts, ports and the manager in
#                        /storage/roms/ports, /roms a link to /storage/roms (ROCKNIX, JELOS)
#               arkos    scripts and ports in /roms/ports, the manager in /opt/system/Tools
#       PAD     known    the firmware's database has the pad's mapping, get_controls gives it
#               unknown  it has none
#       STATE   a folder outside ROOT for what the stand-ins note (their processes, calls)
#   Sets layout_script (the launcher's path in ROOT), layout_home, layout_control (the control
#   folder in ROOT) and layout_cfw (CFW_NAME).
#
# The stand-in control folder speaks what the real one does: control.txt sets directory,
# controlfolder, ESUDO, ESUDOKILL, GPTOKEYB, SDL_GAMECONTROLLERCONFIG_FILE, DEVICE_ARCH and
# CFW_NAME, defines get_controls (which leaves the device's mapping in sdl_controllerconfig) and
# sources funcs.txt (pm_finish); mod_<CFW_NAME>.txt is the firmware's; gptokeyb is a key mapper
# that reads the stand-in pad (tests/support/fakepad.cpp's script, its buttons by name) as the
# real one reads the device's pad: Select and Start together end the
# named program (killall, or kill -9 with -sudokill), and with -c FILE the buttons send that
# file's keys (through xdotool into the X server, where the real one writes to uinput).

# The stand-in pad's mapping, as get_controls finds it in the firmware's database.
LAYOUT_PAD_GUID=03000000515100005041000000000000
LAYOUT_PAD_MAPPING="$LAYOUT_PAD_GUID,Quorix stand-in pad,a:b0,b:b1,x:b2,y:b3,back:b4,guide:b5,start:b6,leftstick:b7,rightstick:b8,leftshoulder:b9,rightshoulder:b10,dpup:b11,dpdown:b12,dpleft:b13,dpright:b14,platform:Linux,"

layout_install() {
  local layout=$1 root=$2 zip=$3 arch=$4 pad=$5 state=$6
  local scripts ports control cfw
  case $layout in
    muos)
      scripts=/mnt/mmc/ROMS/Ports ports=/mnt/mmc/ports control=/mnt/mmc/MUOS/PortMaster cfw=muOS
      layout_home=/root ;;
    rocknix)
      scripts=/storage/roms/ports_scripts ports=/storage/roms/ports
      control=/storage/roms/ports/PortMaster cfw=ROCKNIX layout_home=/storage ;;
    arkos)
      scripts=/roms/ports ports=/roms/ports control=/opt/system/Tools/PortMaster cfw=ArkOS
      layout_home=/home/ark ;;
    *) echo "layout_install: no layout '$layout'" >&2; return 1 ;;
  esac
  layout_control=$control layout_cfw=$cfw
  mkdir -p "$root$scripts" "$root$ports" "$root$control" "$root$layout_home"
  [ "$layout" = rocknix ] && ln -s storage/roms "$root/roms"

  # The manager puts the zip's scripts among the firmware's and its folders in the ports folder.
  local unpacked=$state/unpacked
  rm -rf "$unpacked"
  unzip -q "$zip" -d "$unpacked" || return 1
  mv "$unpacked"/*.sh "$root$scripts/"
  mv "$unpacked/quorix" "$root$ports/"
  layout_script=$scripts/Quorix.sh

  # The firmware's controller database: on muOS the whole of it (about 480 KB, the pad's line
  # among those of other pads), elsewhere the manager's own, as large.
  local db=$root$control/gamecontrollerdb.txt
  {
    for i in $(seq 1 1620); do
      printf '03000000%08x00000000000000000000,Some other pad %d,a:b0,b:b1,x:b2,y:b3,back:b8,guide:b10,start:b9,leftstick:b11,rightstick:b12,leftshoulder:b4,rightshoulder:b5,dpup:h0.1,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,leftx:a0,lefty:a1,rightx:a3,righty:a4,lefttrigger:a2,righttrigger:a5,platform:Linux,\n' "$i" "$i"
    done
    [ "$pad" = known ] && echo "$LAYOUT_PAD_MAPPING"
  } >"$db"

  # control.txt: where the card's ports are (muOS from the script's own path, the others the
  # firmware's roms folder), the key mapper's call, and get_controls.
  local directory_line
  case $layout in
    muos) directory_line="directory=\$(echo \"\$0\" | sed 's|^\\./||' | awk -F'/' '{print \"/\" \$2 \"/\" \$3}')" ;;
    *) directory_line='directory="roms"' ;;
  esac
  cat >"$root$control/control.txt" <<EOF
#!/bin/bash
# Stand-in of PortMaster's control.txt for $cfw.
controlfolder="$control"
$directory_line
CUR_TTY=/dev/null
# The branch the real one takes where there is no sudo (muOS, ROCKNIX): killall at the hotkey.
ESUDO=""
ESUDOKILL="-1"
export SDL_GAMECONTROLLERCONFIG_FILE="\$controlfolder/gamecontrollerdb.txt"
export DEVICE_ARCH="$arch" CFW_NAME="$cfw"
get_controls() {
  ANALOGSTICKS=2
  LOWRES=N
  DEVICE="$LAYOUT_PAD_GUID"
  grep -e "\$DEVICE" "\$SDL_GAMECONTROLLERCONFIG_FILE" >"$state/device-mapping.txt"
  sdl_controllerconfig="\$(<"$state/device-mapping.txt")"
  echo get_controls >>"$state/calls.txt"
}
source "\$controlfolder/funcs.txt"
GPTOKEYB="\$ESUDO \$controlfolder/gptokeyb \$ESUDOKILL"
EOF
  cat >"$root$control/funcs.txt" <<EOF
#!/bin/bash
# Stand-in of PortMaster's funcs.txt: pm_finish ends the key mapper (the real one by its name).
pm_finish() {
  [ -s "$state/gptokeyb.pid" ] && kill "\$(cat "$state/gptokeyb.pid")" 2>/dev/null
  echo pm_finish >>"$state/calls.txt"
  printf '\\033c' >"\$CUR_TTY"
}
EOF
  cat >"$root$control/mod_$cfw.txt" <<EOF
# Stand-in of the firmware's mod file.
export QUORIX_STANDIN_MOD=$cfw
EOF

  cat >"$root$control/gptokeyb" <<EOF
#!/bin/bash
# Stand-in of PortMaster's gptokeyb, reading the stand-in pad $state/pad.txt.
state="$state"
EOF
  cat >>"$root$control/gptokeyb" <<'EOF'
echo $$ >"$state/gptokeyb.pid"
echo "gptokeyb $*" >>"$state/calls.txt"
kill_signal=TERM name="" config=""
while [ $# -gt 0 ]; do
  case $1 in
    -1 | -k) name=$2; shift ;;
    -sudokill) kill_signal=KILL ;;
    -c) config=$2; shift ;;
    *) [ -z "$name" ] && name=$1 ;;
  esac
  shift
done
# The stand-in pad's names of the buttons, and the mapper's names of the same buttons.
declare -A button_of=([south]=a [east]=b [west]=x [north]=y [back]=back [guide]=guide
  [start]=start [lstick]=l3 [rstick]=r3 [lshoulder]=l1 [rshoulder]=r1 [dpad-up]=up
  [dpad-down]=down [dpad-left]=left [dpad-right]=right)
declare -A keys=()
if [ -n "$config" ]; then
  while IFS='=' read -r button key; do
    button=${button// /} key=${key// /}
    [[ -z $button || $button == \#* ]] && continue
    case $key in
      enter) key=Return ;; backspace) key=BackSpace ;; up) key=Up ;; down) key=Down ;;
      left) key=Left ;; right) key=Right ;; esc) key=Escape ;;
    esac
    keys[$button]=$key
  done <"$config"
fi
seen="" held=() release=0
now_ms() { echo $(($(date +%s%N) / 1000000)); }
while :; do
  stamp=$(stat -c '%i %s %Y' "$state/pad.txt" 2>/dev/null)
  if [ -n "$stamp" ] && [ "$stamp" != "$seen" ]; then
    seen=$stamp
    [ ${#held[@]} -gt 0 ] && xdotool keyup "${held[@]}"
    held=()
    mapfile -t lines <"$state/pad.txt"
    down=" ${lines[0]#* } "
    if [[ $down == *" back "* && $down == *" start "* ]]; then
      # The firmware's exit hotkey.
      pid=$(cat "$state/game.pid" 2>/dev/null)
      [ -n "$pid" ] && kill "-$kill_signal" "$pid"
      echo "gptokeyb ended $name" >>"$state/calls.txt"
      exit 0
    fi
    for pad_name in "${!button_of[@]}"; do
      key=${keys[${button_of[$pad_name]}]:-}
      [[ -n $key && $down == *" $pad_name "* ]] && held+=("$key")
    done
    [ ${#held[@]} -gt 0 ] && xdotool keydown "${held[@]}"
    release=$(($(now_ms) + ${lines[1]:-0}))
  fi
  if [ ${#held[@]} -gt 0 ] && [ "$(now_ms)" -ge "$release" ]; then
    xdotool keyup "${held[@]}"
    held=()
  fi
  sleep 0.05
done
EOF
  chmod +x "$root$control/gptokeyb"
  # Launchers look for muOS's manager where most firmwares keep it.
  if [ "$layout" = muos ]; then
    mkdir -p "$root/roms/ports/PortMaster"
    cp "$root$control/control.txt" "$root/roms/ports/PortMaster/control.txt"
  fi
}

# Runs COMMAND... with ROOT as /: the machine's own folders bound into it, except those the
# firmwares' layouts use and the home folders, which stay ROOT's own; in a mount namespace of its
# own, so nothing is mounted or written outside ROOT.
layout_run() {
  local root=$1
  shift
  # A machine that gives root no new mount namespace (a container) may give one to a user
  # namespace of its own.
  local ns=(--mount)
  unshare --mount true 2>/dev/null || ns=(--user --map-root-user --mount)
  # shellcheck disable=SC2016 # expanded by the inner shell
  unshare "${ns[@]}" --propagation private bash -c '
    root=$1; shift
    for entry in /*; do
      name=${entry#/}
      case $name in mnt | storage | roms | roms2 | opt | root | home | run | lost+found) continue ;; esac
      if [ -L "$entry" ]; then
        [ -e "$root/$name" ] || ln -s "$(readlink "$entry")" "$root/$name"
      elif [ -d "$entry" ]; then
        mkdir -p "$root/$name" && mount --rbind "$entry" "$root/$name" || exit 125
      fi
    done
    exec chroot "$root" "$@"
  ' layout "$root" "$@"
}
