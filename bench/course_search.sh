#!/bin/bash
# The search of the whole course on a generated course of PAGES pages (about 5 KB of text each):
# building the index against reading and decoding the same pages (the programs run alternately),
# then the median and 90th percentile of a two-word search and the index's memory against the
# pages' text. Usage: bench/course_search.sh [BUILD] [PAGES] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
build=${1:-build}
pages=${2:-2000}
runs=${3:-9}
for program in velorna_course_search velorna_course_search_reference; do
  [[ -x $build/$program ]] || { echo "build $build/$program first" >&2; exit 1; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
course=$scratch/Info
"$build/velorna_course_search" --make "$course" "$pages"

declare -a ours reference
for _ in $(seq "$runs"); do
  ours+=("$("$build/velorna_course_search" --build "$course")")
  reference+=("$("$build/velorna_course_search_reference" "$course")")
done
o=$(median "${ours[@]}"); r=$(median "${reference[@]}")
echo "course of $pages pages ($(du -sh --apparent-size "$course" | cut -f1)), median of $runs runs:" \
     "index build ${o} ms, reading and decoding the pages ${r} ms," \
     "ratio $(awk -v a="$o" -v b="$r" 'BEGIN {printf "%.2f", a / b}')"
read -r median p90 found text index count lookup < <("$build/velorna_course_search" --queries "$course")
echo "two-word search of $count pages (20 results with their text): median ${median} µs," \
     "90th percentile ${p90} µs, ${found} pages found on average; the index's lookup alone:" \
     "median ${lookup} µs"
echo "index memory $((index / 1024)) KB for $((text / 1024)) KB of text," \
     "ratio $(awk -v a="$index" -v b="$text" 'BEGIN {printf "%.2f", a / b}')"
