#!/bin/bash
# Configures build/ with the preset "default" (RelWithDebInfo, warnings as errors) and builds it:
# the program with its Info/ folder beside it, and whatever else the configuration holds.
# CMake's and the compiler's output goes to build/logs/; the terminal gets one line per step, and
# the errors when a step fails.
# Usage: scripts/build.sh [--program] [-DOPTION=VALUE]...
#   --program     builds the program alone (with its course folder), not the tests
#   -D...         passed to cmake, e.g. -DVELORNA_TESTS=ON
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/privileges.sh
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
require_writable build
mkdir -p build/logs
echo "  настройка сборки (вывод — build/logs/configure.log)"
cmake --preset default "${options[@]}" >build/logs/configure.log 2>&1 ||
  { cat build/logs/configure.log >&2; echo "Не удалось настроить сборку." >&2; exit 1; }
echo "  сборка в $jobs потоков (вывод — build/logs/build.log)"
cmake --build --preset "$preset" -j "$jobs" >build/logs/build.log 2>&1 || {
  # Ninja marks each failed command with "FAILED:"; what follows it is the compiler's word.
  grep -q '^FAILED:' build/logs/build.log &&
    sed -n '/^FAILED:/,$p' build/logs/build.log >&2 || tail -n 40 build/logs/build.log >&2
  echo "Сборка не удалась. Весь вывод: build/logs/build.log" >&2
  exit 1
}
