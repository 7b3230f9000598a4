#!/usr/bin/env bash
# Sets up, builds and starts the desktop game from its ready-to-run folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cd build/run
exec ./quorix-desktop
