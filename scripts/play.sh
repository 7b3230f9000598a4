#!/usr/bin/env bash
# Installs what the game needs, builds only the game and starts it from its ready-to-run folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh game
cd build/run
exec ./quorix-desktop
