#!/usr/bin/env bash
# CI: the browser build. The desktop game compiled with Debian 12's emscripten (3.1.6, its own SDL
# in JavaScript; cmake/web-toolchain.cmake) into build-web/package/quorix-web.zip; the replay tool
# for node must replay every proof run and every run of the random set (tools/randomruns) to the
# lines the x86-64 build gives; then the zip, unpacked as a web host serves it, is played in
# headless Chromium (tests/web/session.js): menu, new game, a race, pause, the save kept over a
# reload, and race frames equal to the native build's.
#
#   scripts/ci-web.sh [HOST_BUILD_DIR]     (default: build, as scripts/test.sh leaves it)
set -euo pipefail
cd "$(dirname "$0")/.."
host=$(cd "${1:-build}" && pwd)
start=$SECONDS
bash scripts/install-missing.sh emscripten chromium
jobs=$(bash scripts/jobs.sh)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE=cmake/web-toolchain.cmake -DBUILD_TESTING=OFF \
  -DCMAKE_BUILD_TYPE=Release -DQUORIX_HOST_MKMEDIA="$host/tools/mkmedia/mkmedia" >/dev/null
cmake --build build-web -j"$jobs" --target quorix-web-package quorix-replay quorix-replay-web
echo "ci-web: built in $((SECONDS - start)) s"

"$host/tools/quorix-randomruns" "$work/randomruns" >/dev/null
scripts/proof-lines.sh --set "$work/randomruns" "$host" >"$work/x86.txt"
scripts/proof-lines.sh --set "$work/randomruns" build-web >"$work/web.txt"
scripts/proof-lines.sh --compare "the browser build (under node)" "$work/x86.txt" "$work/web.txt"

# The zip as a static web host serves it.
python3 -m zipfile -e build-web/package/quorix-web.zip "$work/site"
for f in index.html quorix-web.js quorix-web.wasm quorix-web.data LICENSE; do
  [ -s "$work/site/quorix-web/$f" ] || { echo "ci-web: quorix-web.zip has no quorix-web/$f" >&2; exit 1; }
done
QUORIX_WEB_SITE="$work/site/quorix-web" node tests/web/session.js build-web "$host" build-web/session
echo "ci-web: the web step took $((SECONDS - start)) s"
