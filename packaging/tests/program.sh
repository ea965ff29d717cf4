# Starting the real program off-screen and watching how it holds the course table open.
# Sourced by the package tests; the program and the temporary folders go when the shell exits.

temp_dirs=()
program_pid=
trap 'stop_program; rm -rf "${temp_dirs[@]}"' EXIT

# make_temp_dir: prints a new folder that every user may enter.
make_temp_dir() {
  local dir
  dir=$(mktemp -d)
  chmod 755 "$dir"
  temp_dirs+=("$dir")
  echo "$dir"
}

# start_program LOG COMMAND...: starts COMMAND off-screen in the background, output in LOG.
start_program() {
  local log=$1
  shift
  QT_QPA_PLATFORM=offscreen "$@" >"$log" 2>&1 &
  program_pid=$!
}

stop_program() {
  [[ -n $program_pid ]] || return 0
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  program_pid=
}

# table_open_mode TABLE: waits up to a minute for the program to hold TABLE open and prints how,
# "read-only" or "read-write"; "exited" or "not opened" when it does not.
table_open_mode() {
  local table=$1 fd flags
  for _ in $(seq 600); do
    kill -0 "$program_pid" 2>/dev/null || { echo exited; return; }
    for fd in /proc/"$program_pid"/fd/*; do
      [[ $(readlink "$fd" 2>/dev/null) == "$table" ]] || continue
      flags=$(awk '/^flags:/ { print $2 }' /proc/"$program_pid"/fdinfo/"${fd##*/}")
      (( (8#$flags & 3) == 0 )) && echo read-only || echo read-write
      return
    done
    sleep 0.1
  done
  echo "not opened"
}

# table_held_writable TABLE SECONDS: watches the program for SECONDS and prints "read-write" when
# it holds TABLE open for writing at any moment, "exited" when it ends, else "no". A copy that
# only reads opens the table for each read and keeps no descriptor of it between reads.
table_held_writable() {
  local table=$1 fd flags
  for _ in $(seq $(( $2 * 10 ))); do
    kill -0 "$program_pid" 2>/dev/null || { echo exited; return; }
    for fd in /proc/"$program_pid"/fd/*; do
      [[ $(readlink "$fd" 2>/dev/null) == "$table" ]] || continue
      flags=$(awk '/^flags:/ { print $2 }' /proc/"$program_pid"/fdinfo/"${fd##*/}" 2>/dev/null)
      [[ -n $flags ]] && (( (8#$flags & 3) != 0 )) && { echo read-write; return; }
    done
    sleep 0.1
  done
  echo no
}
