#!/bin/bash
# Memory of a long page walk, by default with a screen reader in the session: the program selects
# the items of its contents tree one after another (bench mode "walk"), and two bare references
# show the same pages in turn, one QWebEngineView and one Quick WebEngineView in a window
# container. For each, the main process's memory once the 100th page has loaded and once the
# PAGES-th has, and its growth in between, in all and per page: its own pages (USS, which other
# programs running the same libraries do not change) and its PSS. Under Xvfb, which composes with
# software OpenGL, on a session bus of the script's own whose accessibility status says a screen
# reader runs ("reader") or that none does ("none"); the three run alternately, RUNS times, and
# the figures are the medians.
# Usage: bench/page_walk.sh [BUILD] [PAGES] [RUNS] [reader|none]
set -euo pipefail
if [[ -z ${VELORNA_WALK_BUS:-} ]]; then
  command -v dbus-run-session >/dev/null || { echo "dbus is missing (scripts/deps.sh bench)" >&2; exit 1; }
  # The bus launcher keeps its settings in memory and in a home of the script's own.
  home=$(mktemp -d)
  trap 'rm -rf "$home"' EXIT
  VELORNA_WALK_BUS=1 HOME=$home XDG_CONFIG_HOME=$home/.config GSETTINGS_BACKEND=memory \
    dbus-run-session -- "$0" "$@" 2> >(grep -v -e dbus-daemon -e dbind >&2) | grep -v SpiRegistry
  exit
fi
source "$(dirname "$0")/common.sh"
build=${1:-build}
pages=${2:-1000}
runs=${3:-1}
reader=${4:-reader}
[[ $reader == reader || $reader == none ]] || { echo "reader or none, not $reader" >&2; exit 1; }
first=100
(( pages > first )) || { echo "PAGES must be over $first" >&2; exit 1; }
for program in velorna velorna_reference_walk; do
  [[ -x $build/$program ]] || { echo "build $build/$program first" >&2; exit 1; }
done
for tool in Xvfb openbox; do
  command -v $tool >/dev/null || { echo "$tool is missing (scripts/deps.sh bench)" >&2; exit 1; }
done
info=$(realpath "$build/Info")
# The pages of the program's first section, its start page first.
walked=("$info/index.html" "$info"/teory/*.html)
# The screen reader as a desktop reports it: the first call starts the bus launcher.
status() {
  dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
    "org.freedesktop.DBus.Properties.$1" "${@:2}" >/dev/null
}
status Get string:org.a11y.Status string:IsEnabled
if [[ $reader == reader ]]; then
  status Set string:org.a11y.Status string:ScreenReaderEnabled variant:boolean:true
  # The program gives its pages an accessible tree itself once it sees the screen reader.
  export QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY=1
  with="with a screen reader"
else
  with="without a screen reader"
fi
unset QT_QPA_PLATFORM
start_private_display

# The main process's USS and PSS in KiB.
main_kib() {
  awk '/^Pss:/ {pss = $2} /^Private_(Clean|Dirty):/ {uss += $2} END {print uss, pss}' \
    "/proc/$1/smaps_rollup"
}

# Runs a command until it has shown PAGES pages and prints the main process's USS and PSS in KiB
# after the first 100 and after the last.
walk() {
  local line at_first="" at_last=""
  coproc RUN { exec setsid "$@" 2>/dev/null; }
  local pid=$RUN_PID
  while read -r -t 60 line <&"${RUN[0]}"; do
    [[ $line == "page $first" ]] && at_first=$(main_kib "$pid")
    if [[ $line == "page $pages" ]]; then
      at_last=$(main_kib "$pid")
      break
    fi
  done
  kill -- -"$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  while pgrep -g "$pid" >/dev/null; do sleep 0.02; done
  [[ -n $at_last ]] || { echo "$* stopped before page $pages" >&2; exit 1; }
  echo "$at_first $at_last"
}

declare -A uss_first uss_growth pss_first pss_growth
for _ in $(seq "$runs"); do
  for name in program widget quick; do
    case $name in
      program) read -r u1 p1 u2 p2 < <(VELORNA_BENCH=walk walk "$build/velorna" --simulated-stand) ;;
      *) read -r u1 p1 u2 p2 < <(walk "$build/velorna_reference_walk" "$name" "${walked[@]}") ;;
    esac
    uss_first[$name]+="$u1 "; uss_growth[$name]+="$(( u2 - u1 )) "
    pss_first[$name]+="$p1 "; pss_growth[$name]+="$(( p2 - p1 )) "
  done
done

# The median of the values listed in element $2 of the array named $1; each is a list of KiB.
# shellcheck disable=SC2086
of() { local -n values=$1; median ${values[$2]}; }

report() {
  local name=$1 label=$2
  awk -v u="$(of uss_first "$name")" -v du="$(of uss_growth "$name")" \
      -v p="$(of pss_first "$name")" -v dp="$(of pss_growth "$name")" \
      -v n=$(( pages - first )) -v label="$label" 'BEGIN {
    printf "%-28s USS %6.1f MiB, then %+6.1f MiB (%+5.1f %%, %+6.1f KiB a page);" \
           " PSS %6.1f MiB, then %+6.1f MiB (%+5.1f %%)\n",
      label, u / 1024, du / 1024, 100 * du / u, du / n, p / 1024, dp / 1024, 100 * dp / p }'
}
echo "The main process after $first pages and its growth up to page $pages, under Xvfb $with," \
     "median of $runs:"
report program "program (contents tree)"
report widget "QWebEngineView"
report quick "Quick WebEngineView"
