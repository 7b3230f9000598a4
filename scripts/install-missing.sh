#!/usr/bin/env bash
# Installs those of the given Debian packages that the machine lacks (apt-get, through sudo when
# not run as root); does nothing, and needs no network, when all are there. Another install
# holding the package manager's lock is waited for (up to 10 minutes) instead of failing at once,
# and a failed update of the package lists is tried once more.
#   scripts/install-missing.sh PACKAGE...
set -euo pipefail
missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -gt 0 ] || exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
apt=($sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
"${apt[@]}" update || { sleep 10; "${apt[@]}" update; }
"${apt[@]}" install -y --no-install-recommends "${missing[@]}"
