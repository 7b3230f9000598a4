#!/usr/bin/env bash
# Joins the processors' port folders (package/port-<arch>/ of each port build) into one zip for
# the port managers: Quorix.sh and quorix/ with every processor's program and libs.<arch>/, the
# catalogue's screenshot.png (the game's own race frame, every pixel doubled to 640 x 480) and the
# cover gameinfo.xml names (the galactic map, likewise). Everything but the programs and their
# libraries must be the same in every folder.
#
#   pack.sh ZIP SCREENSHOT_DIR PORT_DIR...
#       SCREENSHOT_DIR: the game's 320 x 240 frames (docs/screenshots/*-320x240.png)
set -euo pipefail
usage="usage: pack.sh ZIP SCREENSHOT_DIR PORT_DIR..."
zip=${1:?$usage}
shots=${2:?$usage}
shift 2
[ $# -ge 1 ] || { echo "$usage" >&2; exit 2; }
command -v convert >/dev/null || { echo "pack: needs ImageMagick's convert" >&2; exit 1; }

zip=$(realpath -m "$zip")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/port
first=$(realpath "$1")
cp -r "$first" "$root"
for dir in "$@"; do
  dir=$(realpath "$dir")
  program=$(cd "$dir/quorix" && ls quorix-handheld.*)
  arch=${program#quorix-handheld.}
  if [ "$dir" != "$first" ]; then
    cp "$dir/quorix/$program" "$root/quorix/"
    cp -r "$dir/quorix/libs.$arch" "$root/quorix/"
  fi
  # The C++ run-time's copyright comes from each cross compiler's package: the same text.
  if ! differ=$(diff -r --exclude="quorix-handheld.*" --exclude="libs.*" "$first" "$dir"); then
    echo "pack: $dir differs from $first beyond its program and libraries:" >&2
    echo "$differ" | head -n 20 >&2
    exit 1
  fi
done

# The catalogue's pictures at 640 x 480 with sharp pixels, as the device shows the game.
convert "$shots/race-320x240.png" -sample 640x480 -strip "$root/quorix/screenshot.png"
convert "$shots/galaxymap-320x240.png" -sample 640x480 -strip "$root/quorix/cover.png"

mkdir -p "$(dirname "$zip")"
rm -f "$zip"
(cd "$root" && cmake -E tar cf "$zip" --format=zip Quorix.sh quorix)
echo "pack: $zip for $(cd "$root/quorix" && ls -d libs.* | sed 's/libs\.//' | tr '\n' ' ')"
