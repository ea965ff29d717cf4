#!/bin/bash
# Runs the Orca set on the program of build/ (scripts/build.sh builds it): every case of
# orca/cases/*.cases, or those named; -k TEXT keeps the cases whose name holds TEXT.
# Usage: orca/run.sh [-k TEXT] [CASE_FILE...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh orca
exec python3 orca/run_orca.py "$@"
