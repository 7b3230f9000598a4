#!/usr/bin/env bash
# Installs what a fresh Debian or Ubuntu machine lacks and builds into build/.
#   setup.sh game   only the game: its compiler, build tools and libraries, the desktop
#                   executable and the ready-to-run folder build/run (no tests)
#   setup.sh all    also the test tools, and every program of the tree
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-all}

packages=(g++ cmake make pkg-config libsdl1.2-dev libsdl-mixer1.2-dev libsdl-gfx1.2-dev)
[ "$what" = all ] && packages+=(libgtest-dev xvfb xdotool x11-apps x11-utils evilwm imagemagick valgrind lintian appstream desktop-file-utils dpkg-dev file libmpfr-dev)
bash scripts/install-missing.sh "${packages[@]}"

if [ "$what" = game ]; then
  # A fresh folder is configured without the tests (they need GoogleTest); one the test command
  # configured keeps them, and only the game's own targets are built either way.
  testing=$(sed -n 's/^BUILD_TESTING:BOOL=//p' build/CMakeCache.txt 2>/dev/null || true)
  cmake --preset host -DBUILD_TESTING="${testing:-OFF}"
  cmake --build build -j"$(bash scripts/jobs.sh)" --target quorix-desktop media run_content
else
  cmake --preset host
  cmake --build build -j"$(bash scripts/jobs.sh)"
fi
