#!/usr/bin/env bash
# The layers of the game's code, lowest first. A file may include headers of its own folder and of
# the folders below it, never of one above; tools/, tests/ and fuzz/ stand above them all. base/,
# the maths every layer uses, is the lowest and includes nothing of the game.
# Exits 1, naming each offending include, when a file breaks that.
#
#   scripts/check-layers.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

layers=(base platform data common race campaign editor frontend shell)
# Known includes against the layers, each "file -> header" with the reason it stands; none today.
exceptions=()

rank() {
  local i
  for i in "${!layers[@]}"; do
    [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }
  done
  echo -1
}

is_exception() {
  local e
  for e in ${exceptions[@]+"${exceptions[@]}"}; do [ "$e" = "$1" ] && return 0; done
  return 1
}

status=0
for folder in "${layers[@]}"; do
  own=$(rank "$folder")
  while IFS= read -r file; do
    while IFS= read -r header; do
      target=${header%%/*}
      [ "$target" = "$header" ] && continue # a system or SDL header
      other=$(rank "$target")
      [ "$other" -lt 0 ] && { echo "check-layers: $file includes $header, of no layer"; status=1; continue; }
      if [ "$other" -gt "$own" ] && ! is_exception "$file -> $header"; then
        echo "check-layers: $file ($folder) includes $header ($target, a higher layer)"
        status=1
      fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
  done < <(find "$folder" -name '*.cpp' -o -name '*.h' -o -name '*.inc' | sort)
done
# An exception that no longer happens is taken off the list.
for e in ${exceptions[@]+"${exceptions[@]}"}; do
  file=${e%% -> *} header=${e##* -> }
  grep -q "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$header\"" "$file" 2>/dev/null ||
    { echo "check-layers: the exception '$e' no longer holds: take it off the list"; status=1; }
done
[ $status -eq 0 ] && echo "check-layers: ${layers[*]}: no include against the layers"
exit $status
