#!/bin/bash
# Builds and runs the robustness suites after the ordinary tests:
#  - every test once more with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/),
#    failing on any report;
#  - each fuzz target for FUZZ_SECONDS (default 20) over its seed corpus (build-fuzz/, clang),
#    failing on any crash, leak or hang.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh robustness
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
seconds=${FUZZ_SECONDS:-20}

asan=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# Leaks that system libraries keep on purpose; the file names libraries only, never this project.
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan-third-party.supp:print_suppressions=0

echo "== Сборка и тесты с AddressSanitizer и UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELORNA_WERROR=ON \
  -DVELORNA_TESTS=ON -DVELORNA_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$jobs"
export QT_QPA_PLATFORM=offscreen
# The package is checked by the ordinary tests; built with sanitizers it would prove nothing more.
ASAN_OPTIONS=$asan ctest --test-dir build-asan -LE 'gui|package' -j "$jobs" --output-on-failure
# Debian's Qt WebEngine (Chromium) frees some of its own objects with a mismatched sized delete;
# only the window tests load it, and only for them that one check is off.
ASAN_OPTIONS=$asan:new_delete_type_mismatch=0 ctest --test-dir build-asan -L gui -j "$jobs" \
  --output-on-failure

echo "== Фаззинг: по $seconds с на цель"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELORNA_WERROR=ON \
  -DCMAKE_CXX_COMPILER=clang++-14 -DVELORNA_FUZZ=ON -DVELORNA_FUZZ_SECONDS="$seconds" >/dev/null
cmake --build build-fuzz -j "$jobs" --target fuzz_targets
ctest --test-dir build-fuzz -L fuzz -j "$jobs" --output-on-failure
