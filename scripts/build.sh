#!/bin/bash
# Configures and builds the program into build/ (the program with its Info/ folder beside it).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build build -j "$jobs"
