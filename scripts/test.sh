#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh all
jobs=$(bash scripts/jobs.sh)
cd build
ctest --output-on-failure -j"$jobs"
