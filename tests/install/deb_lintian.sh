#!/usr/bin/env bash
# The Debian package of the desktop game, packed by cpack from the install rule, as a packager
# checks it: lintian reports no error and no warning, the programs are in /usr/games, and the
# package depends on the SDL libraries it links.
#
# Usage: deb_lintian.sh BUILD_DIR
# Exits 77 (skipped) when lintian, dpkg-shlibdeps or file is missing, unless CI=true.
set -u
build_dir=$1
for tool in lintian dpkg-shlibdeps file cpack; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    [ "${CI:-}" = "true" ] && { echo "FAIL: the package test needs $tool, which CI must install"; exit 1; }
    echo "SKIP: $tool not installed"
    exit 77
  fi
done
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.txt" 2>&1 ||
  { cat "$work/cpack.txt"; fail "cpack failed"; }
debs=("$work"/quorix_*.deb)
[ -f "${debs[0]}" ] || { cat "$work/cpack.txt"; fail "cpack made no quorix_*.deb"; }
deb=${debs[0]}

dpkg-deb -c "$deb" >"$work/contents.txt"
for f in ./usr/games/quorix ./usr/games/quorix-desktop ./usr/share/quorix/game/lvl/mm/main.dat \
  ./usr/share/applications/org.quorix.quorix.desktop ./usr/share/doc/quorix/copyright; do
  grep -q " $f\$" "$work/contents.txt" || fail "the package lacks $f"
done
grep -q ' ./usr/bin/' "$work/contents.txt" && fail "the package puts programs in /usr/bin, not /usr/games"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl1.2debian libsdl-mixer1.2 libsdl-gfx1.2; do
  [[ $depends == *"$lib"* ]] || fail "the package does not depend on $lib: $depends"
done

# Errors and warnings fail; the program's own texts hold words lintian reads as misspelt, which
# it reports as information only.
lintian --fail-on error,warning "$deb" >"$work/lintian.txt" 2>&1
status=$?
grep -v '^running with root privileges' "$work/lintian.txt"
[ $status -eq 0 ] || fail "lintian reports errors or warnings"
echo "PASS: $(basename "$deb")"
