#!/bin/bash
# CPU of the stand panels polling with the line chart (velorna_stand_probe) against the same
# panels without it (velorna_stand_probe_reference), in alternating runs on a private X display
# with a window manager: each panel alone in a window, and each in the program's main window
# beside its page viewer. Then the cost of one paint of the chart.
# Usage: bench/stand_timeline.sh [BUILD] [RUNS] [SECONDS]
set -euo pipefail
source "$(dirname "$0")/common.sh"
build=${1:-build}
runs=${2:-5}
seconds=${3:-10}
ours="$build/velorna_stand_probe"
reference="$build/velorna_stand_probe_reference"
for probe in "$ours" "$reference"; do
  [[ -x $probe ]] || { echo "build $probe first" >&2; exit 1; }
done
for tool in Xvfb openbox; do
  command -v $tool >/dev/null || { echo "$tool is missing (scripts/deps.sh bench)" >&2; exit 1; }
done

start_private_display
export QT_QPA_PLATFORM=xcb

# Per cent of one core over the run.
percent() { "$@" --seconds="$seconds" 2>/dev/null | awk '{printf "%.2f", 100 * $1 / $2}'; }

for where in "" --in-main-window; do
  for panel in lpt com; do
    with=() without=()
    for _ in $(seq "$runs"); do
      with+=("$(percent "$ours" "$panel" $where)")
      without+=("$(percent "$reference" "$panel" $where)")
    done
    w=$(median "${with[@]}") r=$(median "${without[@]}")
    echo "$panel ${where:-alone}: CPU of one core, median of $runs runs of ${seconds} s:" \
         "ours $w %, reference $r %, ratio $(awk -v a="$w" -v b="$r" \
         'BEGIN {if (b > 0) printf "%.2f", a / b; else print "-"}'), ours - reference" \
         "$(awk -v a="$w" -v b="$r" 'BEGIN {printf "%.2f", a - b}') %"
    echo "  ours: ${with[*]}; reference: ${without[*]}"
  done
done
for panel in lpt com; do
  echo "$panel $("$ours" "$panel" --paint-cost 2>/dev/null)"
done
