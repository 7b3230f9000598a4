#!/usr/bin/env bash
# CI: the browser build. The desktop game compiled with Debian 12's emscripten (3.1.6, its own SDL
# in JavaScript; preset web) into build-web/package/quorix-web.zip (another
# emscripten and SDL_gfx sources other than 2.0.27's must be refused); the replay tool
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
# Refused when configuring: another emscripten, and SDL_gfx sources that are not 2.0.27's.
mkdir "$work/gfx"
tar xzf ../shared/third-party/SDL_gfx-2.0.27.tar.gz -C "$work/gfx" --strip-components=1
echo >>"$work/gfx/SDL_rotozoom.c"
for refused in "-DEMSCRIPTEN_VERSION=3.1.7:needs emscripten" \
               "-DQUORIX_SDL_GFX=$work/gfx:is not the release"; do
  if cmake --preset web -B "$work/refused" "${refused%%:*}" >"$work/refused.txt" 2>&1 ||
     ! grep -q "${refused#*:}" "$work/refused.txt"; then
    cat "$work/refused.txt" >&2
    echo "ci-web: configuring with ${refused%%:*} was not refused as it should be" >&2
    exit 1
  fi
  rm -rf "$work/refused"
done
cmake --preset web -DQUORIX_HOST_MKMEDIA="$host/tools/mkmedia/mkmedia" >/dev/null
cmake --build build-web -j"$jobs" --target all quorix-replay quorix-replay-web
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
