#!/usr/bin/env bash
# The package installer every set-up and CI step goes through, against a stand-in apt-get: it
# waits for a lock another install holds, tries a failed update once more and installs only what
# is missing; and the job count the builds use follows the processors this process may use.
#   scripts_test.sh SOURCE_DIR
set -u
src=$1
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail=0
check() { # what, then a command that must succeed
  local what=$1
  shift
  "$@" || { echo "FAIL: $what"; fail=1; }
}

# Stand-ins on PATH: no package is installed, the first update fails, waits are not waited.
mkdir bin
cat >bin/dpkg-query <<'STAND_IN'
#!/bin/sh
exit 1
STAND_IN
cat >bin/apt-get <<'STAND_IN'
#!/bin/sh
echo "$*" >>"$APT_LOG"
case "$*" in *update*) [ -e "$APT_LOG.updated" ] && exit 0; touch "$APT_LOG.updated"; exit 100 ;; esac
exit 0
STAND_IN
printf '#!/bin/sh\n"$@"\n' >bin/sudo
printf '#!/bin/sh\nexit 0\n' >bin/sleep
chmod +x bin/*
export APT_LOG=$work/apt.log
PATH=$work/bin:$PATH bash "$src/scripts/install-missing.sh" pkg-one pkg-two >out.txt 2>&1
status=$?
check "the installer ends with status 0 after one failed update ($(cat out.txt))" [ $status -eq 0 ]
check "two updates, then one install: $(cat apt.log)" \
  [ "$(grep -c ' update$' apt.log) $(grep -c ' install ' apt.log)" = "2 1" ]
check "every apt-get call waits for the lock: $(cat apt.log)" \
  [ "$(grep -c -- '-o DPkg::Lock::Timeout=600 ' apt.log)" -eq 3 ]
check "the missing packages are installed: $(cat apt.log)" \
  grep -q 'install -y --no-install-recommends pkg-one pkg-two$' apt.log

# Two updates that fail: the installer fails and installs nothing.
rm -f apt.log apt.log.updated
cat >bin/apt-get <<'STAND_IN'
#!/bin/sh
echo "$*" >>"$APT_LOG"
case "$*" in *update*) exit 100 ;; esac
exit 0
STAND_IN
PATH=$work/bin:$PATH bash "$src/scripts/install-missing.sh" pkg-one >out.txt 2>&1
status=$?
check "two failed updates fail the installer" [ $status -ne 0 ]
check "nothing is installed after two failed updates" [ "$(grep -c ' install ' apt.log)" -eq 0 ]

check "one job on one processor" [ "$(taskset -c 0 bash "$src/scripts/jobs.sh")" = 1 ]
check "as many jobs as processors" [ "$(bash "$src/scripts/jobs.sh")" -eq "$(nproc)" ]
exit $fail
