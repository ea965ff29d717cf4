#!/bin/bash
# Builds and runs the robustness suites after the ordinary tests:
#  - every test once more with AddressSanitizer and UndefinedBehaviorSanitizer (preset "asan",
#    build-asan/), failing on any report;
#  - each fuzz target for FUZZ_SECONDS (default 20) over its seed corpus (preset "fuzz",
#    build-fuzz/, clang), failing on any crash, leak or hang.
# The sanitizers' options are those of the test presets in CMakePresets.json.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh robustness
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
seconds=${FUZZ_SECONDS:-20}

echo "== Сборка и тесты с AddressSanitizer и UndefinedBehaviorSanitizer"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
# The window tests run apart: only they load the web engine, and only for them one check is off.
ctest --preset asan -j "$jobs"
ctest --preset asan-gui -j "$jobs"

echo "== Фаззинг: по $seconds с на цель"
cmake --preset fuzz -DVELORNA_FUZZ_SECONDS="$seconds" >/dev/null
cmake --build --preset fuzz -j "$jobs"
ctest --preset fuzz -j "$jobs"
