#!/usr/bin/env bash
# Prints how many jobs a build or a test run may start at once: the processors this process may
# run on (nproc), fewer where a container's CPU quota allows less (cgroup v2 cpu.max, or v1
# cfs_quota_us), and at least 1.
#   jobs=$(bash scripts/jobs.sh)
set -u
n=$(nproc 2>/dev/null || echo 1)
quota="" period=""
if [ -r /sys/fs/cgroup/cpu.max ]; then
  read -r quota period </sys/fs/cgroup/cpu.max
elif [ -r /sys/fs/cgroup/cpu/cpu.cfs_quota_us ] && [ -r /sys/fs/cgroup/cpu/cpu.cfs_period_us ]; then
  quota=$(cat /sys/fs/cgroup/cpu/cpu.cfs_quota_us)
  period=$(cat /sys/fs/cgroup/cpu/cpu.cfs_period_us)
fi
case "$quota" in
  ''|max|-*) ;;
  *) [ "${period:-0}" -gt 0 ] && q=$(((quota + period - 1) / period)) && [ "$q" -lt "$n" ] && n=$q ;;
esac
[ "$n" -ge 1 ] 2>/dev/null || n=1
echo "$n"
