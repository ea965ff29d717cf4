#!/bin/bash
# Filling the contents tree of the main window with ROWS rows against a bare QTreeWidget filled
# one item at a time with the same rows; each program prints its median fill, and the programs
# run alternately. Usage: bench/tree_fill.sh [BUILD] [ROWS] [RUNS]
set -euo pipefail
build=${1:-build}
rows=${2:-1000}
runs=${3:-9}
for program in velorna_tree_fill velorna_tree_fill_reference; do
  [[ -x $build/$program ]] || { echo "build $build/$program first" >&2; exit 1; }
done
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

declare -a ours reference
for _ in $(seq "$runs"); do
  ours+=("$("$build/velorna_tree_fill" "$rows" 50 2>/dev/null)")
  reference+=("$("$build/velorna_tree_fill_reference" "$rows" 50 2>/dev/null)")
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
o=$(median "${ours[@]}"); r=$(median "${reference[@]}")
echo "tree fill of $rows rows, median of $runs runs: main window ${o} µs," \
     "bare QTreeWidget one item at a time ${r} µs," \
     "ratio $(awk -v a="$o" -v b="$r" 'BEGIN {printf "%.2f", a / b}')"
