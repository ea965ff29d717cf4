#!/bin/bash
# Builds and runs the robustness suites after the ordinary tests:
#  - every test once more with AddressSanitizer and UndefinedBehaviorSanitizer (preset "asan",
#    build-asan/), failing on any report;
#  - each fuzz target for FUZZ_SECONDS (default 20) over its seed corpus (preset "fuzz",
#    build-fuzz/, clang), failing on any crash, leak or hang.
# The sanitizers' options are those of the test presets in CMakePresets.json. One line per step on
# the terminal; the whole output in build/logs/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh robustness
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
seconds=${FUZZ_SECONDS:-20}
mkdir -p build/logs

# build PRESET [-DOPTION=VALUE]...: configures and builds one preset, the output in build/logs/.
build() {
  local preset=$1 log=build/logs/build-$1.log
  shift
  echo "  сборка $preset (вывод — $log)"
  { cmake --preset "$preset" "$@" && cmake --build --preset "$preset" -j "$jobs"; } >"$log" 2>&1 || {
    grep -q '^FAILED:' "$log" && sed -n '/^FAILED:/,$p' "$log" >&2 || tail -n 40 "$log" >&2
    echo "Сборка $preset не удалась. Весь вывод: $log" >&2
    exit 1
  }
}

echo "== Сборка и тесты с AddressSanitizer и UndefinedBehaviorSanitizer"
build asan
# The window tests run apart: only they load the web engine, and only for them one check is off.
scripts/run_tests.sh asan
scripts/run_tests.sh asan-gui

echo "== Фаззинг: по $seconds с на цель"
build fuzz -DVELORNA_FUZZ_SECONDS="$seconds"
scripts/run_tests.sh fuzz
