#!/bin/sh
# Renders every generated picture of a ready-to-run folder, enlarged and on black as the game
# shows them, onto one PNG for review.
#   tools/mkmedia/contact-sheet.sh RUN_DIR OUT.png [SCENE.bmp]
# SCENE.bmp, when given, is put beside them (mkmedia --scene writes one: a made-up level
# built from the same pictures).
set -eu

if [ $# -lt 2 ]; then
    echo "usage: $0 RUN_DIR OUT.png [SCENE.bmp]" >&2
    exit 2
fi
run=$1
out=$2
scene=${3:-}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM

# One tile: the picture with its key colour shown as black, enlarged without smoothing, named
# underneath. Tiles gather in $cur until row writes them out side by side.
n=0
cur=""
tile() { # file zoom
    key="#FF0080"
    case $1 in */player.bmp) key="#000000" ;; esac
    n=$((n + 1))
    convert "$run/$1" -fill black -opaque "$key" -filter point -resize "$2"00% \
        -bordercolor black -border 6 \
        -background '#1c1c2c' -fill '#c8c8d8' -font DejaVu-Sans -pointsize 13 \
        label:"${1#game/gfx/}" -gravity center -append \
        -bordercolor '#1c1c2c' -border 6 "$tmp/t$n.png"
    cur="$cur $tmp/t$n.png"
}

row() { # name
    convert -background '#1c1c2c' $cur -gravity north +append "$tmp/row_$1.png"
    cur=""
}

g=game/gfx
for b in r g b w; do tile $g/block/$b.bmp 4; done
tile $g/player/player.bmp 6
row 1
for b in c p m; do tile $g/block/$b.bmp 4; done
row 2
for b in k ps pf; do tile $g/block/$b.bmp 4; done
for m in bronze silver gold perfect; do tile $g/medal/$m.bmp 4; done
row 3
for s in clock coin fuel whit top bronze silver gold perfect sum; do tile $g/small/$s.bmp 6; done
row 4
for m in map uncompleted pathopen pathclosed marked; do tile $g/map/$m.bmp 4; done
row 5
tile $g/etc/start.bmp 3
row 6
tile $g/menu/title.bmp 3
row 7
tile $g/etc/splash.bmp 2
tile icon32.bmp 6
row 8

rows="$tmp/row_1.png $tmp/row_2.png $tmp/row_3.png $tmp/row_4.png $tmp/row_5.png $tmp/row_6.png $tmp/row_7.png $tmp/row_8.png"
convert -background '#1c1c2c' $rows -gravity west -append "$tmp/pictures.png"
if [ -n "$scene" ]; then
    # The scenes beside the pictures, at twice their size: the handheld's screen enlarged.
    convert "$scene" -filter point -resize 200% -bordercolor '#1c1c2c' -border 6 "$tmp/scene.png"
    convert -background '#1c1c2c' "$tmp/pictures.png" "$tmp/scene.png" -gravity north +append +repage "$out"
else
    convert "$tmp/pictures.png" +repage "$out"
fi
echo "$out"
