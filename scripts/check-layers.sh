#!/usr/bin/env bash
# The layers of the game's code, lowest first. A file may include headers of its own folder and of
# the folders below it, never of one above; tools/, tests/ and fuzz/ stand above them all. base/,
# the maths every layer uses, is the lowest and includes nothing of the game. Within the game no
# two units (a source file and its header count as one: editor/canvas.cpp with editor/canvas.h)
# and no two folders may include each other, directly or round a longer circle.
# Exits 1, naming each offending include or circle, when a file breaks that.
#
#   scripts/check-layers.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

layers=(base platform data common race campaign editor frontend shell)

rank() {
  local i
  for i in "${!layers[@]}"; do
    [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }
  done
  echo -1
}

status=0
declare -A unit_edges=() folder_edges=()
for folder in "${layers[@]}"; do
  own=$(rank "$folder")
  while IFS= read -r file; do
    while IFS= read -r header; do
      target=${header%%/*}
      [ "$target" = "$header" ] && continue # a system or SDL header
      other=$(rank "$target")
      [ "$other" -lt 0 ] && { echo "check-layers: $file includes $header, of no layer"; status=1; continue; }
      if [ "$other" -gt "$own" ]; then
        echo "check-layers: $file ($folder) includes $header ($target, a higher layer)"
        status=1
      fi
      [ "${file%.*}" = "${header%.*}" ] || unit_edges[${file%.*}]+=" ${header%.*}"
      [ "$folder" = "$target" ] || folder_edges[$folder]+=" $target"
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
  done < <(find "$folder" -name '*.cpp' -o -name '*.h' -o -name '*.inc' | sort)
done

# Depth-first through one graph (the associative array named by $1); every edge back onto the
# path walked so far closes a circle, printed from where it starts.
declare -A colour=()
path=()
circles=0
walk() {
  local graph=$1 node=$2 next i
  local -n edges=$graph
  colour[$node]=grey
  path+=("$node")
  for next in $(tr ' ' '\n' <<<"${edges[$node]:-}" | sort -u); do
    case ${colour[$next]:-white} in
      white) walk "$graph" "$next" ;;
      grey)
        for i in "${!path[@]}"; do [ "${path[$i]}" = "$next" ] && break; done
        echo "check-layers: a circle of ${graph%_edges}s: $(printf '%s -> ' "${path[@]:$i}")$next"
        circles=$((circles + 1))
        ;;
    esac
  done
  colour[$node]=black
  unset 'path[-1]'
}
walk_all() {
  local -n nodes=$1
  local node
  colour=()
  for node in $(printf '%s\n' "${!nodes[@]}" | sort); do
    [ "${colour[$node]:-white}" = white ] && walk "$1" "$node"
  done
  return 0
}
walk_all unit_edges
walk_all folder_edges
[ $circles -eq 0 ] || status=1
[ $status -eq 0 ] && echo "check-layers: ${layers[*]}: no include against the layers, no circle"
exit $status
