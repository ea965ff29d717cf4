#!/bin/bash
# Installs what the tests need and is missing, builds everything, checks the library graph, and
# runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
scripts/build.sh -DVELORNA_TESTS=ON
scripts/check_layers.sh build
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
ctest --preset default -j "$jobs"
