#!/usr/bin/env bash
# The port's zip as a device gets it:
#  - it holds no symbolic link (exFAT cards hold none) and everything a port needs;
#  - the program and every bundled library need no newer C library than glibc 2.31: the highest
#    GLIBC_ symbol version each needs is printed, and the program's libraries resolve under the
#    old C library's own loader;
#  - the program needs nothing of the device but its C library and, through sdl12-compat, SDL2;
#  - started with SDL's dummy drivers on the device's SDL2, it starts up and ends with status 0
#    when asked to quit, where no handheld menu program (/usr/gp2x/gp2xmenu) exists.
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
for f in Quorix.sh quorix/quorix-handheld "quorix/libs.$arch/libSDL-1.2.so.0" quorix/icon32.bmp \
  quorix/port.json quorix/README.md quorix/game/gfx/etc/splash.bmp quorix/game/lvl/mm/main.dat; do
  [ -f "$work/$f" ] || bad "the port lacks $f"
done
[ -x "$work/Quorix.sh" ] && [ -x "$port/quorix-handheld" ] || bad "the launcher or the program is not executable"
[ -n "$(ls -A "$port/licenses" 2>/dev/null)" ] || bad "the port has no licences"
if find "$port/game" -name '.sav*' | grep -q .; then bad "the port holds save files"; fi
if command -v python3 >/dev/null && ! python3 -m json.tool "$port/port.json" >/dev/null; then
  bad "port.json is not JSON"
fi
[ $fail -eq 0 ] || exit 1

# The highest GLIBC_ version each file asks for (readelf reads any architecture's files).
highest_all=0
for f in "$port/quorix-handheld" "$port/libs.$arch"/*; do
  highest=$(readelf --version-info --wide "$f" | grep -o 'Name: GLIBC_[0-9.]*' | sed 's/.*GLIBC_//' |
    sort -V | tail -n 1)
  echo "port-check: ${f#"$work"/} needs GLIBC_${highest:-none}"
  highest_all=$(printf '%s\n' "$highest_all" "${highest:-0}" | sort -V | tail -n 1)
done
echo "port-check: the port needs glibc $highest_all at most"
[ "$(printf '%s\n' "$highest_all" 2.31 | sort -V | tail -n 1)" = 2.31 ] ||
  bad "it needs glibc $highest_all, newer than 2.31"
needed=$(readelf -d "$port/quorix-handheld" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort | tr '\n' ' ')
for lib in $needed; do
  case $lib in
    libSDL-1.2.so.0 | libc.so.6 | libm.so.6 | libpthread.so.0 | libdl.so.2 | ld-linux*) ;;
    *) bad "the program needs $lib, which the device may lack and the port does not bring" ;;
  esac
done
# Under glibc 2.31's own loader every needed library and symbol version resolves.
if ! out=$($emulator -L "$old_libc" -E LD_TRACE_LOADED_OBJECTS=1 -E LD_LIBRARY_PATH="$port/libs.$arch" \
  "$port/quorix-handheld" 2>&1) || grep -q "not found" <<<"$out" || ! grep -q "libSDL-1.2.so.0 =>" <<<"$out"; then
  bad "the program does not load under glibc 2.31: $out"
fi

# Start-up and a quit request, from the port folder, on the device's SDL2 with dummy drivers.
cd "$port"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy $emulator -L "$runroot" \
  -E LD_LIBRARY_PATH="$port/libs.$arch" ./quorix-handheld </dev/null >out.txt 2>err.txt &
pid=$!
# Its output reaches the file only when it ends (a file is fully buffered): four seconds take it
# past start-up into the splash.
for _ in $(seq 1 40); do
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
kill -TERM $pid 2>/dev/null
for _ in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $pid 2>/dev/null; then bad "it did not end on a quit request"; kill -KILL $pid; fi
wait $pid
status=$?
[ $status -eq 0 ] || { bad "it ended with status $status"; tail -n 5 err.txt; }
for line in "'gfxInit()' done!" "'cntrlInit()' done!"; do
  grep -qxF "$line" out.txt || { bad "it did not print $line"; tail -n 5 err.txt; }
done
[ $fail -eq 0 ] && echo "port-check: $(basename "$zip") holds no link, needs glibc $highest_all, starts and leaves with status 0"
exit $fail
