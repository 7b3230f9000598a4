#!/usr/bin/env bash
# The layer check on small trees of its own: an include against the layers, a circle between two
# units and a longer one, a source file including its own header (one unit, no circle), and a
# tree that keeps every rule.
#   layers_test.sh SOURCE_DIR
set -u
src=$1
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
fail=0

# tree NAME FILE:INCLUDE...: a tree in $work/NAME whose FILE includes each INCLUDE ("-" for none).
tree() {
  local dir=$work/$1 entry file header
  shift
  for entry in "$@"; do
    file=${entry%%:*} header=${entry#*:}
    mkdir -p "$dir/$(dirname "$file")"
    touch "$dir/$file"
    [ "$header" = - ] || echo "#include \"$header\"" >>"$dir/$file"
  done
}
# expect NAME STATUS TEXT: the check on tree NAME ends with STATUS and prints TEXT.
expect() {
  local out status
  out=$(bash "$src/scripts/check-layers.sh" "$work/$1" 2>&1)
  status=$?
  if [ $status -ne "$2" ] || ! grep -qF -- "$3" <<<"$out"; then
    echo "FAIL: $1: wanted status $2 and '$3', got status $status:"
    echo "$out"
    fail=1
  fi
}

tree clean base/geometry.cpp:base/geometry.h base/geometry.h:- platform/video.cpp:base/geometry.h \
  race/level.h:platform/video.h platform/video.h:- race/level.cpp:race/level.h \
  shell/game.cpp:race/level.h
expect clean 0 "no include against the layers, no circle"

tree upward base/geometry.h:platform/video.h platform/video.h:-
expect upward 1 "base/geometry.h (base) includes platform/video.h (platform, a higher layer)"

tree pair editor/canvas.cpp:editor/menus.h editor/menus.cpp:editor/canvas.h editor/canvas.h:- \
  editor/menus.h:-
expect pair 1 "a circle of units: editor/canvas -> editor/menus -> editor/canvas"

tree ring editor/browser.cpp:editor/canvas.h editor/canvas.h:editor/save.h \
  editor/save.cpp:editor/browser.h editor/browser.h:- editor/save.h:-
expect ring 1 "a circle of units: editor/browser -> editor/canvas -> editor/save -> editor/browser"

tree stray race/level.cpp:extra/thing.h
expect stray 1 "race/level.cpp includes extra/thing.h, of no layer"
exit $fail
