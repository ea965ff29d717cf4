#!/bin/bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
QT_QPA_PLATFORM=offscreen ctest --test-dir build -j "$jobs" --output-on-failure
