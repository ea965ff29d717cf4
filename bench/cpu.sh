#!/bin/bash
# Share of one core under Xvfb, which composes with software OpenGL as machines without a GPU
# do, over SECONDS, summed over the program and its web engine helper processes:
#   stand   the program with the serial-port panel polling and the magnet on, against the same
#           panel in a window without a web view;
#   printer the program printing forty characters on the printer panel, against that reference;
#   byte    the byte panel sending a frame after another at 2 baud, against that reference;
#   burst   the byte panel sending 1000-byte bursts at 115 200 baud back to back, likewise;
#   idle    the program on its start page, against one bare web view on the same page;
#   scroll  both of those scrolling the page without end.
# Each figure is the median of RUNS; the program and its reference run alternately.
# Usage: bench/cpu.sh [BUILD] [RUNS] [SECONDS]
set -euo pipefail
source "$(dirname "$0")/common.sh"
build=${1:-build}
runs=${2:-3}
seconds=${3:-30}
warmup=5
for program in velorna velorna_reference_viewer velorna_reference_stand; do
  [[ -x $build/$program ]] || { echo "build $build/$program first" >&2; exit 1; }
done
for tool in Xvfb openbox; do
  command -v $tool >/dev/null || { echo "$tool is missing (scripts/deps.sh bench)" >&2; exit 1; }
done
page=$(realpath "$build/Info/index.html")
unset QT_QPA_PLATFORM
start_private_display

ticks() {
  local total=0 pid stat
  for pid in $(process_tree "$1"); do
    stat=$(cat "/proc/$pid/stat" 2>/dev/null) || continue
    stat=${stat##*) }
    read -r -a fields <<<"$stat"
    total=$(( total + fields[11] + fields[12] ))
  done
  echo "$total"
}

# Starts a command, waits for its "start page shown", and prints its share of one core in
# percent over the measured interval.
share() {
  local out pid t0 t1 s0 s1
  out=$(mktemp)
  setsid "$@" >"$out" 2>/dev/null &
  pid=$!
  for _ in $(seq 600); do grep -q 'start page shown' "$out" && break; sleep 0.1; done
  grep -q 'start page shown' "$out" || { echo "$* did not start" >&2; kill -- -"$pid"; exit 1; }
  sleep "$warmup"
  t0=$(ticks "$pid"); s0=$(date +%s%N)
  sleep "$seconds"
  t1=$(ticks "$pid"); s1=$(date +%s%N)
  kill -- -"$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -f "$out"
  awk -v a="$t0" -v b="$t1" -v c="$s0" -v d="$s1" -v k="$(getconf CLK_TCK)" \
    'BEGIN {printf "%.1f", 100 * (b - a) / k / ((d - c) / 1e9)}'
}

compare() {
  local name=$1 mode=$2; shift 2
  local -a ours reference
  for _ in $(seq "$runs"); do
    ours+=("$(VELORNA_BENCH=$mode share "$build/velorna" --simulated-stand)")
    reference+=("$(share "$@")")
  done
  local o r
  o=$(median "${ours[@]}"); r=$(median "${reference[@]}")
  echo "$name: velorna ${o} %, reference ${r} % of one core over ${seconds} s," \
       "ratio $(awk -v a="$o" -v b="$r" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "-"}')" \
       "(runs: ${ours[*]} / ${reference[*]})"
}

compare "stand, serial panel polling with the magnet on" stand "$build/velorna_reference_stand"
compare "stand, printer panel printing" printer "$build/velorna_reference_stand"
compare "stand, byte panel: a frame at 2 baud" byte "$build/velorna_reference_stand"
compare "stand, byte panel: 1000-byte bursts at 115200 baud" burst "$build/velorna_reference_stand"
compare "viewer idle on the start page" start "$build/velorna_reference_viewer" "$page"
compare "viewer scrolling the start page" scroll "$build/velorna_reference_viewer" "$page" scroll
