#!/usr/bin/env bash
# The armel sysroot of the handheld's cross build (scripts/debian-sysroot.sh for armel).
#
#   scripts/arm-sysroot.sh DIR       (DIR/sysroot is made; kept while the package list holds)
set -euo pipefail
exec "$(dirname "$0")/debian-sysroot.sh" armel "${1:?usage: arm-sysroot.sh DIR}"
