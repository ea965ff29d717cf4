#!/bin/bash
# Runs the tests of one CTest preset: the whole output goes to build/logs/, the terminal gets the
# summary, each failed test in full and each skipped one with its reason.
# Usage: scripts/run_tests.sh PRESET
set -euo pipefail
cd "$(dirname "$0")/.."
preset=$1
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
mkdir -p build/logs
log=build/logs/ctest-$preset.log junit=$PWD/build/logs/ctest-$preset.xml
rm -f "$junit"
echo "  тесты ($preset, вывод — $log)"
ctest --preset "$preset" -j "$jobs" --output-junit "$junit" >"$log" 2>&1 && status=0 || status=$?
if [[ ! -s $junit ]]; then
  tail -n 40 "$log" >&2
  echo "CTest не запустил тестов. Весь вывод: $log" >&2
  exit 1
fi
scripts/test_summary.py "$junit" || status=1
# CTest's own closing line, as it wrote it.
grep -E '^[0-9]+% tests passed' "$log" || true
exit "$status"
