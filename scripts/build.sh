#!/bin/bash
# Configures build/ with the preset "default" (RelWithDebInfo, warnings as errors) and builds it:
# the program with its Info/ folder beside it, and whatever else the configuration holds.
# Usage: scripts/build.sh [--program] [-DOPTION=VALUE]...
#   --program     builds the program alone (with its course folder), not the tests
#   -D...         passed to cmake, e.g. -DVELORNA_TESTS=ON
set -euo pipefail
cd "$(dirname "$0")/.."
preset=default
options=()
for argument in "$@"; do
  case $argument in
    --program) preset=program ;;
    -D*) options+=("$argument") ;;
    *) echo "scripts/build.sh: неизвестный аргумент «$argument»" >&2; exit 2 ;;
  esac
done
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
mkdir -p build/logs
cmake --preset default "${options[@]}" >build/logs/configure.log 2>&1 ||
  { cat build/logs/configure.log >&2; exit 1; }
cmake --build --preset "$preset" -j "$jobs"
