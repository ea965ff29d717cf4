#!/bin/bash
# Checks the library graph of a configured build (default build/): no Qt in the libraries
# without Qt, and no library linking one above it. See scripts/check_layers.py for the order.
# Usage: scripts/check_layers.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
graph=$(mktemp -d)
trap 'rm -rf "$graph"' EXIT
cmake --graphviz="$graph/libraries.dot" "$build" >/dev/null
scripts/check_layers.py "$graph/libraries.dot"
echo "  check_layers: слои графа библиотек соблюдены"
