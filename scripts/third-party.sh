#!/usr/bin/env bash
# Third-party sources, checked by the files a build compiles rather than by the archive they came
# in: the release archive, a checkout of its tag and a repack holding only those files all pass,
# and the build sees exactly the files that were checked.
#
# Sourced by the scripts that build one (scripts/build-sdl-deps.sh, scripts/port-deps.sh):
#   third_party_pick NAME VAR DEFAULT WHERE
#       prints the source to use: the folder or archive named in the variable VAR, else DEFAULT
#       when it exists; otherwise says in one line what to download (WHERE) and fails
#   third_party_copy NAME LIST SOURCE DEST
#       copies into DEST (emptied first) every file that LIST names ("SHA256  ./PATH" lines, paths
#       from the top folder of the sources), each checked first; fails naming a file that is
#       missing or differs. SOURCE is a folder (the top of the sources) or a tar archive (any
#       compression) with one top folder.
#
# Run, it writes such a list (for a new release; check its sources first):
#   bash scripts/third-party.sh list DIR PATH...    the files under each PATH of DIR

third_party_pick() {
  local name=$1 var=$2 default=$3 where=$4
  local given=${!var:-}
  if [ -n "$given" ]; then
    [ -e "$given" ] || { echo "$name: $var names $given, which does not exist" >&2; return 1; }
    printf '%s\n' "$given"
  elif [ -e "$default" ]; then
    printf '%s\n' "$default"
  else
    echo "$name: no sources here; download $where and name the archive or folder in $var" >&2
    return 1
  fi
}

third_party_copy() {
  local name=$1 list=$2 source=$3 dest=$4 top unpacked=""
  [ -f "$list" ] || { echo "$name: no list of its files at $list" >&2; return 1; }
  list=$(cd "$(dirname "$list")" && pwd)/$(basename "$list")
  if [ -d "$source" ]; then
    top=$(cd "$source" && pwd)
  elif [ -f "$source" ]; then
    unpacked=$(mktemp -d "${dest%/}.unpack.XXXXXX") || return 1
    tar -xf "$source" -C "$unpacked" || { rm -rf "$unpacked"; echo "$name: $source is no archive tar can read" >&2; return 1; }
    local entries=("$unpacked"/*)
    if [ ${#entries[@]} -eq 1 ] && [ -d "${entries[0]}" ]; then top=${entries[0]}; else top=$unpacked; fi
  else
    echo "$name: $source is neither a folder nor an archive" >&2
    return 1
  fi
  local result=0 bad
  # sha256sum reads the paths from the list, relative to the top folder; a path leaving it is
  # refused before anything is read.
  if grep -Eq '^[0-9a-f]{64}  \./(.*/)?\.\.(/|$)|^[0-9a-f]{64}  /' "$list" ||
    grep -Evq '^[0-9a-f]{64}  \./' "$list"; then
    echo "$name: $list has a line that is no checksum of a file under the sources" >&2
    result=1
  elif ! bad=$(cd "$top" && LC_ALL=C sha256sum --quiet -c "$list" 2>/dev/null); then
    echo "$name: $source is not the release this build checks ($list):" >&2
    printf '%s\n' "$bad" | head -n 5 | sed "s|^|$name:   |" >&2
    result=1
  else
    rm -rf "$dest"
    mkdir -p "$dest"
    (cd "$top" && cut -c67- "$list" | tar -cf - --no-recursion -T -) | tar -xf - -C "$dest" || result=1
  fi
  [ -z "$unpacked" ] || rm -rf "$unpacked"
  return $result
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  [ "${1:-}" = list ] && [ $# -ge 3 ] || { echo "usage: third-party.sh list DIR PATH..." >&2; exit 2; }
  cd "$2"
  shift 2
  find "$@" -type f ! -path '*/.git/*' | sed 's|^\./||; s|^|./|' | LC_ALL=C sort | while IFS= read -r f; do
    sha256sum "$f"
  done
fi
