#!/bin/bash
# Time from process start to the start page loaded, Velorna against a bare QWebEngineView, in
# alternating runs; and the program's peak memory at start. Usage: bench/start.sh [BUILD] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-10}
probe="$build/velorna_start_probe"
[[ -x $probe ]] || { echo "build $probe first" >&2; exit 1; }
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

measure() {
  local start end rss
  start=$(date +%s%N)
  read -r end rss < <("$probe" "$@" 2>/dev/null)
  echo "$(( (end - start) / 1000000 )) $rss"
}

declare -a velorna minimal memory
for _ in $(seq "$runs"); do
  read -r ms rss < <(measure); velorna+=("$ms"); memory+=("$rss")
  read -r ms _ < <(measure --minimal); minimal+=("$ms")
done

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
v=$(median "${velorna[@]}"); m=$(median "${minimal[@]}"); r=$(median "${memory[@]}")
echo "start page loaded, median of $runs: velorna ${v} ms, bare QWebEngineView ${m} ms," \
     "ratio $(awk -v a="$v" -v b="$m" 'BEGIN {printf "%.2f", a / b}')"
echo "peak resident memory of velorna at start (median): $(( r / 1024 )) MiB"
