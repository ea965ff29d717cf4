#!/bin/bash
# Installs what the tests need and is missing, builds everything, checks the library graph, and
# runs every test. One line per step on the terminal; the whole output in build/logs/.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "== Пакеты"
scripts/deps.sh test
echo "== Сборка"
scripts/build.sh -DVELORNA_TESTS=ON
echo "== Граф библиотек"
scripts/check_layers.sh build
echo "== Тесты"
scripts/run_tests.sh default
