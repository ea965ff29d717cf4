# Shared by the benchmark scripts; sourced, not run.

# process_tree PID: PID and every process below it, one per line.
process_tree() {
  local pid=$1 child
  echo "$pid"
  for child in $(pgrep -P "$pid" || true); do process_tree "$child"; done
}

# median VALUE...: the middle value (the upper middle of an even count).
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# start_private_display: a private Xvfb display with openbox on it, stopped when the script ends;
# sets DISPLAY to it.
start_private_display() {
  local display=":$(( 200 + RANDOM % 500 ))"
  Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
  trap 'kill $(jobs -p) 2>/dev/null || true' EXIT
  for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X${display#:} ]] && break; sleep 0.1; done
  DISPLAY=$display openbox >/dev/null 2>&1 &
  sleep 0.5
  export DISPLAY=$display
}
