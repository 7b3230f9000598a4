#!/usr/bin/env bash
# Makes the README's pictures with the game itself: quorix-screenshots plays a scratch copy of the
# ready-to-run folder, the shipped game with its demonstration map behind the main menu, at both
# screen sizes; the first campaign map is raced with its proof run, and the frames are converted
# to docs/screenshots/<name>-<size>.png.
# Usage: tools/screenshots/make.sh [BUILD_DIR]   (default: build; needs ImageMagick's convert)
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$src/build}" && pwd)
tool=$build/tools/quorix-screenshots
[ -x "$tool" ] || { echo "no $tool: build the project first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$build/run"/. "$work"/
rm -rf "$work/game/.sav" "$work/game/.sav2"
mkdir -p "$work/shots"

out=$src/docs/screenshots
mkdir -p "$out"
for size in 1024x768 320x240; do
  rm -f "$work/game/.sav" "$work/game/.sav2" "$work"/shots/*.bmp
  (cd "$work" && "$tool" "$work/shots" "${size%x*}" "${size#*x}" "$src/proofs/mm/0.rec" >/dev/null 2>"$work/err.txt") ||
    { cat "$work/err.txt" >&2; exit 1; }
  for f in "$work"/shots/*.bmp; do
    name=$(basename "${f%.bmp}")
    convert "$f" -strip "$out/$name-$size.png"
    echo "$out/$name-$size.png"
  done
done
