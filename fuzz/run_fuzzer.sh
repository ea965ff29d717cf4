#!/bin/bash
# run_fuzzer.sh FUZZER SEED_CORPUS WORK_DIR SECONDS
# Runs FUZZER for SECONDS over a copy of the seed corpus; fails on any crash, leak or hang.
set -euo pipefail
fuzzer=$1 seeds=$2 work=$3 seconds=$4
rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
cp "$seeds"/* "$work/corpus/"
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$work/artifacts/" "$work/corpus"
