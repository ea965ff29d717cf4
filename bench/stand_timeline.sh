#!/bin/bash
# CPU of the stand panels polling with the line chart (velorna_stand_probe) against the same
# panels without it (velorna_stand_probe_reference), in alternating runs on a private X display
# with a window manager: each panel alone in a window, and each in the program's main window
# beside its page viewer. Then the cost of one paint of the chart.
# Usage: bench/stand_timeline.sh [BUILD] [RUNS] [SECONDS]
set -euo pipefail
build=${1:-build}
runs=${2:-5}
seconds=${3:-10}
ours="$build/velorna_stand_probe"
reference="$build/velorna_stand_probe_reference"
for probe in "$ours" "$reference"; do
  [[ -x $probe ]] || { echo "build $probe first" >&2; exit 1; }
done
command -v Xvfb >/dev/null || { echo "needs Xvfb" >&2; exit 1; }

disp=$(( 200 + RANDOM % 500 ))
Xvfb ":$disp" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
trap 'kill $(jobs -p) 2>/dev/null || true' EXIT
for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$disp ]] && break; sleep 0.1; done
export DISPLAY=":$disp" QT_QPA_PLATFORM=xcb
command -v openbox >/dev/null && { openbox >/dev/null 2>&1 & sleep 0.5; }

# Per cent of one core over the run.
percent() { "$@" --seconds="$seconds" 2>/dev/null | awk '{printf "%.2f", 100 * $1 / $2}'; }
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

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
