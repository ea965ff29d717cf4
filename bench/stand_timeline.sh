#!/bin/bash
# CPU of the stand panels polling with the line chart against the same panels with the chart
# hidden, in alternating runs on a private X display, and the cost of one paint of the chart.
# Usage: bench/stand_timeline.sh [BUILD] [RUNS] [SECONDS]
set -euo pipefail
build=${1:-build}
runs=${2:-5}
seconds=${3:-10}
probe="$build/velorna_stand_probe"
[[ -x $probe ]] || { echo "build $probe first" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "needs Xvfb" >&2; exit 1; }

disp=$(( 200 + RANDOM % 500 ))
Xvfb ":$disp" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
trap 'kill $(jobs -p) 2>/dev/null || true' EXIT
for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$disp ]] && break; sleep 0.1; done
export DISPLAY=":$disp" QT_QPA_PLATFORM=xcb

percent() { "$probe" "$@" --seconds="$seconds" 2>/dev/null | awk '{printf "%.2f", 100 * $1 / $2}'; }
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

for panel in lpt com; do
  declare -a with=() without=()
  for _ in $(seq "$runs"); do
    with+=("$(percent "$panel")")
    without+=("$(percent "$panel" --without-chart)")
  done
  echo "$panel panel polling, CPU of one core, median of $runs runs of ${seconds} s:" \
       "with the chart $(median "${with[@]}") %, chart hidden $(median "${without[@]}") %"
  echo "$panel $("$probe" "$panel" --paint-cost 2>/dev/null)"
done
