#!/usr/bin/env bash
# The device package's program, started from a scratch copy of the package through the emulator
# words given (no sysroot), opens its screen with SDL's dummy drivers, reports start-up and ends
# with status 0 when asked to quit.
#
#   check.sh PACKAGE_DIR EMULATOR WORDS...
set -u
package=$1
shift
[ -x "$package/quorix-handheld" ] || { echo "no package in $package"; exit 1; }
for f in quorix.gpe icon32.bmp game/gfx/etc/splash.bmp game/lvl/mm/main.dat LICENSE \
  LICENSES/MIT.txt LICENSES/CC-BY-4.0.txt LICENSES/LGPL-2.1.txt LICENSES/Zlib.txt LICENSES/GPL-2.0.txt \
  LICENSES/linked/libsdl1.2debian.copyright LICENSES/linked/libsdl-mixer1.2.copyright \
  LICENSES/linked/libsdl-gfx1.2-5.copyright; do
  [ -e "$package/$f" ] || { echo "the package lacks $f"; exit 1; }
done
if find "$package/game" -name '.sav*' | grep -q .; then echo "the package holds save files"; exit 1; fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$package"/. "$work"/
cd "$work"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$@" ./quorix-handheld </dev/null >out.txt 2>err.txt &
pid=$!
for _ in $(seq 1 100); do
  grep -qxF "'cntrlInit()' done!" out.txt && break
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
sleep 4
kill -TERM $pid 2>/dev/null
for _ in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $pid 2>/dev/null; then echo "it did not end on a quit request"; kill -KILL $pid; exit 1; fi
wait $pid
status=$?
fail=0
if [ $status -ne 0 ]; then echo "it ended with status $status"; cat err.txt; fail=1; fi
for line in "'gfxInit()' done!" "'cntrlInit()' done!"; do
  grep -qxF "$line" out.txt || { echo "it did not print $line"; cat err.txt; fail=1; }
done
exit $fail
