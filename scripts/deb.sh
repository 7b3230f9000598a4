#!/usr/bin/env bash
# Builds the Debian package of the desktop game from the install rule into BUILD_DIR/deb
# (build/deb by default): quorix_VERSION_ARCH.deb. Needs a configured build folder (scripts/play.sh
# or scripts/test.sh makes one) and dpkg-dev.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
cmake --build "$build" -j"$(bash scripts/jobs.sh)"
rm -rf "$build/deb"
(cd "$build" && cpack -G DEB -B "$build/deb" >"$build/deb-cpack.txt") ||
  { cat "$build/deb-cpack.txt"; exit 1; }
ls "$build"/deb/*.deb
