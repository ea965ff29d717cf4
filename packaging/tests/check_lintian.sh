#!/bin/bash
# Debian's package checker finds no error and no warning in the package beyond the overrides it
# ships; every tag it reports is shown.
# Usage: check_lintian.sh WORK_DIR
set -euo pipefail
work=$1
command -v lintian >/dev/null || { echo "нет программы lintian (scripts/deps.sh test её ставит)" >&2; exit 1; }
report=$(lintian -EvIL +pedantic --color never "$work/velorna.deb" 2>&1 | grep -v 'running with root privileges' || true)
echo "$report"
count() { grep -c "^$1: " <<<"$report" || true; }
echo "lintian: errors $(count E), warnings $(count W), info $(count I), pedantic $(count P)"
(( $(count E) == 0 )) || { echo "FAIL: lintian reports errors" >&2; exit 1; }
(( $(count W) == 0 )) || { echo "FAIL: lintian reports warnings" >&2; exit 1; }
