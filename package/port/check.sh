#!/usr/bin/env bash
# The port's zip as a device gets it, for one of its processors:
#  - it holds no symbolic link (exFAT cards hold none) and everything a port needs; its launcher
#    passes shellcheck;
#  - port.json holds what the port manager's loader keeps (it drops every other field; its genres
#    are the manager's), names every processor the zip has a program for and the zip's own items;
#    gameinfo.xml is well formed and names the launcher and the cover; screenshot.png is at least
#    640 x 480, as the manager's catalogue asks;
#  - the program and every bundled library need no newer C library than port.json's min_glibc:
#    the highest GLIBC_ symbol version each needs is printed, and the program's libraries resolve
#    under the old C library's own loader (glibc 2.31, OLD_LIBC_DIR);
#  - the program needs nothing of the device but its C library and, through sdl12-compat, SDL2;
#  - started by hand through Quorix.sh (no port manager) with SDL's dummy drivers on the device's
#    SDL2, it starts up, logs to quorix/log.txt and ends with status 0 when asked to quit, where no
#    handheld menu program (/usr/gp2x/gp2xmenu) exists.
#
#   check.sh ZIP ARCH OLD_LIBC_DIR RUNROOT EMULATOR
#       OLD_LIBC_DIR: glibc 2.31's loader and libraries (the cross compiler's lib folder)
#       RUNROOT: a sysroot with the device's SDL2, for EMULATOR -L
set -u
zip=$(realpath "$1") arch=$2 old_libc=$(realpath "$3") runroot=$(realpath "$4") emulator=$5
fail=0
bad() { echo "port-check: $*"; fail=1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# zipinfo's first column is the Unix mode: "l" for a link.
links=$(zipinfo "$zip" | awk '$1 ~ /^l/ { print $NF }')
[ -z "$links" ] || bad "the zip holds symbolic links: $links"
unzip -q "$zip" -d "$work" || { echo "port-check: cannot unpack $zip"; exit 1; }
links=$(find "$work" -type l)
[ -z "$links" ] || bad "the unpacked port holds symbolic links: $links"
port=$work/quorix
program=quorix-handheld.$arch
for f in Quorix.sh "quorix/$program" "quorix/libs.$arch/libSDL-1.2.so.0" quorix/icon32.bmp \
  quorix/port.json quorix/README.md quorix/gameinfo.xml quorix/screenshot.png quorix/cover.png \
  quorix/quorix.nintendo.gptk quorix/quorix.xbox.gptk quorix/game/gfx/etc/splash.bmp \
  quorix/game/lvl/mm/main.dat; do
  [ -f "$work/$f" ] || bad "the port lacks $f"
done
[ -x "$work/Quorix.sh" ] && [ -x "$port/$program" ] || bad "the launcher or the program is not executable"
[ -n "$(ls -A "$port/licenses" 2>/dev/null)" ] || bad "the port has no licences"
if find "$port/game" -name '.sav*' | grep -q .; then bad "the port holds save files"; fi
shellcheck "$work/Quorix.sh" || bad "the launcher does not pass shellcheck"
# The fields and genres PortMaster's loader (harbourmaster's port_info_load) keeps; its newest
# format is version 4, and it refuses a newer one.
archs=$(cd "$port" && ls -d libs.* 2>/dev/null | sed 's/^libs\.//' | sort | tr '\n' ' ')
if ! out=$(python3 - "$port" "$archs" <<'PY' 2>&1
import json, sys, xml.etree.ElementTree as ET
port, archs = sys.argv[1], sys.argv[2].split()
root_keys = {"version", "name", "items", "items_opt", "attr"}
attr_keys = {"title", "desc", "inst", "genres", "porter", "image", "rtr", "exp", "runtime",
             "min_glibc", "reqs", "arch"}
genres = {"action", "adventure", "arcade", "casino/card", "fps", "platformer", "puzzle", "racing",
          "rhythm", "rpg", "simulation", "sports", "strategy", "visual novel", "other"}
info = json.load(open(port + "/port.json"))
problems = []
problems += ["a field the loader drops: " + k for k in sorted(set(info) - root_keys)]
problems += ["a field the loader drops: attr." + k for k in sorted(set(info["attr"]) - attr_keys)]
problems += ["no field " + k for k in sorted(root_keys - set(info))]
problems += ["no field attr." + k for k in sorted(attr_keys - set(info["attr"]))]
if not isinstance(info.get("version"), int) or not 2 <= info["version"] <= 4:
    problems.append("version %r is not one the loader reads" % info.get("version"))
problems += ["genre %r is not the manager's" % g for g in info["attr"].get("genres", [])
             if g not in genres]
if sorted(info["attr"].get("arch", [])) != sorted(archs):
    problems.append("arch is %s, the zip has %s" % (info["attr"].get("arch"), archs))
if info.get("name") != "quorix.zip" or info.get("items") != ["Quorix.sh", "quorix"]:
    problems.append("name or items are not the zip's")
game = ET.parse(port + "/gameinfo.xml").getroot().find("game")
if game is None or game.findtext("path") != "./Quorix.sh" or \
        game.findtext("image") != "./quorix/cover.png":
    problems.append("gameinfo.xml does not name ./Quorix.sh and ./quorix/cover.png")
for picture in ("screenshot.png", "cover.png"):
    head = open(port + "/" + picture, "rb").read(24)
    w, h = int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")
    if head[:8] != b"\x89PNG\r\n\x1a\n" or w < 640 or h < 480:
        problems.append("%s is not a PNG of at least 640 x 480" % picture)
print("\n".join(problems))
print(info["attr"].get("min_glibc", ""))
sys.exit(1 if problems else 0)
PY
); then
  bad "port.json, gameinfo.xml or the pictures: $out"
fi
min_glibc=$(tail -n 1 <<<"$out")
[ $fail -eq 0 ] || exit 1

# The highest GLIBC_ version each file asks for (readelf reads any architecture's files).
highest_all=0
for f in "$port/$program" "$port/libs.$arch"/*; do
  highest=$(readelf --version-info --wide "$f" | grep -o 'Name: GLIBC_[0-9.]*' | sed 's/.*GLIBC_//' |
    sort -V | tail -n 1)
  echo "port-check: ${f#"$work"/} needs GLIBC_${highest:-none}"
  highest_all=$(printf '%s\n' "$highest_all" "${highest:-0}" | sort -V | tail -n 1)
done
echo "port-check: the port needs glibc $highest_all at most"
[ "$(printf '%s\n' "$highest_all" "$min_glibc" | sort -V | tail -n 1)" = "$min_glibc" ] ||
  bad "it needs glibc $highest_all, newer than port.json's min_glibc $min_glibc"
needed=$(readelf -d "$port/$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort | tr '\n' ' ')
for lib in $needed; do
  case $lib in
    libSDL-1.2.so.0 | libc.so.6 | libm.so.6 | libpthread.so.0 | libdl.so.2 | ld-linux*) ;;
    *) bad "the program needs $lib, which the device may lack and the port does not bring" ;;
  esac
done
# Under glibc 2.31's own loader every needed library and symbol version resolves.
if ! out=$($emulator -L "$old_libc" -E LD_TRACE_LOADED_OBJECTS=1 -E LD_LIBRARY_PATH="$port/libs.$arch" \
  "$port/$program" 2>&1) || grep -q "not found" <<<"$out" || ! grep -q "libSDL-1.2.so.0 =>" <<<"$out"; then
  bad "the program does not load under glibc 2.31: $out"
fi

# Start-up and a quit request, through the launcher started by hand, on the device's SDL2 with
# dummy drivers: the program behind a wrapper that starts it through the emulator and notes its
# process for the quit request.
cd "$port" || exit 1
mv "$program" "$program.device"
printf '#!/bin/sh\necho $$ >"%s"\nexec %s -L "%s" ./%s.device "$@"\n' "$work/pid" "$emulator" \
  "$runroot" "$program" >"$program"
chmod +x "$program"
DEVICE_ARCH=$arch SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=$work \
  bash "$work/Quorix.sh" </dev/null >"$work/launcher.txt" 2>&1 &
launcher=$!
# Four seconds take it past start-up into the splash.
for _ in $(seq 1 40); do
  kill -0 $launcher 2>/dev/null || break
  sleep 0.1
done
[ -s "$work/pid" ] && kill -TERM "$(cat "$work/pid")" 2>/dev/null
for _ in $(seq 1 100); do kill -0 $launcher 2>/dev/null || break; sleep 0.1; done
if kill -0 $launcher 2>/dev/null; then
  bad "it did not end on a quit request"
  [ -s "$work/pid" ] && kill -KILL "$(cat "$work/pid")"
fi
wait $launcher
status=$?
[ $status -eq 0 ] || { bad "it ended with status $status"; tail -n 5 "$work/launcher.txt"; }
for line in "'gfxInit()' done!" "'cntrlInit()' done!"; do
  grep -qxF "$line" log.txt || { bad "its log does not say $line"; tail -n 5 log.txt; }
done
[ $fail -eq 0 ] && echo "port-check: $(basename "$zip") ($arch) holds no link, needs glibc $highest_all, starts by hand and leaves with status 0"
exit $fail
