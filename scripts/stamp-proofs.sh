#!/usr/bin/env bash
# Stamps every proof run and player model run (proofs/[WHO/]mm|sq/NAME.rec, the newcomer's plans
# among them) with the lines that say what it was made for: the sha256 of its level
# game/lvl/mm|sq/NAME.dat, the recording format and the version of the race's rules. Run it after
# changing a map or regenerating a proof; the content test names a proof whose level hash no
# longer matches its map.
#
#   bash scripts/stamp-proofs.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
replay="$(cd "${1:-build}" && pwd)/tools/quorix-replay"
[ -x "$replay" ] || { echo "stamp-proofs: no $replay; build first" >&2; exit 1; }
status=0
for level in game/lvl/mm/*.dat game/lvl/sq/*.dat; do
  key=${level#game/lvl/}
  key=${key%.dat}
  recs=()
  for who in "" skilled/ novice/ newcomer/; do
    [ -f "proofs/$who$key.rec" ] && recs+=("proofs/$who$key.rec")
  done
  [ ${#recs[@]} -eq 0 ] || "$replay" --stamp "$level" "${recs[@]}" || status=1
done
exit $status
