#!/bin/bash
# CPU of the panel «Передача байта COM1» on the simulated stand against the serial-port panel
# polling with the magnet on as the reference, in alternating runs on a private X display with a
# window manager: a frame animating at 2 baud, and 1000-byte bursts at 115 200 baud back to back.
# Usage: bench/com_byte.sh [BUILD] [RUNS] [SECONDS]
set -euo pipefail
source "$(dirname "$0")/common.sh"
build=${1:-build}
runs=${2:-5}
seconds=${3:-10}
probe="$build/velorna_stand_probe"
[[ -x $probe ]] || { echo "build $probe first" >&2; exit 1; }
for tool in Xvfb openbox; do
  command -v $tool >/dev/null || { echo "$tool is missing (scripts/deps.sh bench)" >&2; exit 1; }
done

start_private_display
export QT_QPA_PLATFORM=xcb

# Per cent of one core over the run.
percent() { "$@" --seconds="$seconds" 2>/dev/null | awk '{printf "%.2f", 100 * $1 / $2}'; }

for mode in byte burst; do
  ours=() reference=()
  for _ in $(seq "$runs"); do
    ours+=("$(percent "$probe" "$mode")")
    reference+=("$(percent "$probe" com)")
  done
  o=$(median "${ours[@]}"); r=$(median "${reference[@]}")
  echo "$mode: panel ${o} %, reference (serial panel polling) ${r} % of one core over ${seconds} s," \
       "ratio $(awk -v a="$o" -v b="$r" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "-"}')" \
       "(runs: ${ours[*]} / ${reference[*]})"
done
