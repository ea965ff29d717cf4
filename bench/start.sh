#!/bin/bash
# Start-up of the shipped program against a minimal one (QApplication and one QWebEngineView,
# maximized) on the same start page, in alternating runs: the time from exec to the start page
# shown (the page's load finished, which both print when asked), and the memory of the program
# and its web engine helper processes at that moment, as the PSS summed over the process tree,
# and the main process's share of it.
# Offscreen, and under Xvfb when it is installed. Medians of RUNS, and the median of the ratios
# of the run pairs.
# Usage: bench/start.sh [BUILD] [RUNS]
set -euo pipefail
source "$(dirname "$0")/common.sh"
build=${1:-build}
runs=${2:-10}
for program in velorna velorna_reference_viewer; do
  [[ -x $build/$program ]] || { echo "build $build/$program first" >&2; exit 1; }
done
page=$(realpath "$build/Info/index.html")

# Prints the PSS in KiB of the process tree of PID and of PID alone.
pss_kib() {
  local total=0 main=0 pid kib
  for pid in $(process_tree "$1"); do
    kib=$(awk '/^Pss:/ {print $2}' "/proc/$pid/smaps_rollup" 2>/dev/null) || continue
    total=$(( total + ${kib:-0} ))
    [[ $pid == "$1" ]] && main=${kib:-0}
  done
  echo "$total $main"
}

# Prints the milliseconds from exec to "start page shown", the summed PSS in KiB and that of the
# main process.
measure() {
  local begin end line kib
  begin=$(date +%s%N)
  coproc RUN { exec setsid "$@" 2>/dev/null; }
  local pid=$RUN_PID
  read -r -t 120 line <&"${RUN[0]}" || { echo "$* did not start" >&2; exit 1; }
  end=$(date +%s%N)
  kib=$(pss_kib "$pid")
  kill -- -"$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  # The next run starts once every process of this one is gone: a helper still exiting would
  # take the processor from it and share its pages, lowering its memory.
  while pgrep -g "$pid" >/dev/null; do sleep 0.02; done
  echo "$(( (end - begin) / 1000000 )) $kib"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
# The median of the ratios of run pairs: ours and the reference run one after the other, so a
# pair shares the machine's load of the moment (other programs take the processor, and share the
# libraries' pages, which lowers the PSS of both).
paired() {
  local -n a=$1 b=$2
  local i
  for i in "${!a[@]}"; do awk -v x="${a[i]}" -v y="${b[i]}" 'BEGIN {printf "%.4f\n", x / y}'; done |
    sort -n | awk '{r[NR]=$1} END {printf "%.2f", r[int((NR+1)/2)]}'
}

compare() {
  local where=$1 ms kib main
  local -a time_ours time_reference memory_ours memory_reference main_ours main_reference
  for _ in $(seq "$runs"); do
    read -r ms kib main < <(VELORNA_BENCH=start measure "$build/velorna" --simulated-stand)
    time_ours+=("$ms"); memory_ours+=("$kib"); main_ours+=("$main")
    read -r ms kib main < <(measure "$build/velorna_reference_viewer" "$page")
    time_reference+=("$ms"); memory_reference+=("$kib"); main_reference+=("$main")
  done
  local to tr mo mr mmo mmr
  to=$(median "${time_ours[@]}"); tr=$(median "${time_reference[@]}")
  mo=$(median "${memory_ours[@]}"); mr=$(median "${memory_reference[@]}")
  mmo=$(median "${main_ours[@]}"); mmr=$(median "${main_reference[@]}")
  echo "$where, median of $runs: start page shown after ${to} ms, minimal web view ${tr} ms," \
       "ratio $(ratio "$to" "$tr") (of pairs $(paired time_ours time_reference));" \
       "PSS of the process tree $(( mo / 1024 )) MiB, minimal $(( mr / 1024 )) MiB," \
       "ratio $(ratio "$mo" "$mr") (of pairs $(paired memory_ours memory_reference)), of it the" \
       "main process $(( mmo / 1024 )) MiB, minimal $(( mmr / 1024 )) MiB"
}

QT_QPA_PLATFORM=offscreen compare offscreen

if command -v Xvfb >/dev/null; then
  start_private_display
  (unset QT_QPA_PLATFORM; compare Xvfb)
fi
