#!/bin/bash
# The program's command line without a graphical session: help and version in Russian with
# status 0, an unknown option with status 2, the course check and the course search with 0, 1 or
# 2, and a start without a session with status 1, each before Qt looks for a display.
# Usage: program_command_line.sh PROGRAM
set -uo pipefail
program=$1
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# expect STATUS PATTERN ARGUMENT...: runs the program without a session.
expect() {
  local status=$1 pattern=$2 out code
  shift 2
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@" 2>&1)
  code=$?
  echo "velorna $*: status $code"
  [[ $code == "$status" ]] || fail "velorna $*: status $code, expected $status: $out"
  grep -Eq -- "$pattern" <<<"$out" || fail "velorna $*: no '$pattern' in: $out"
  if grep -q 'qt\.qpa' <<<"$out"; then fail "velorna $*: Qt looked for a display: $out"; fi
}
expect 0 '^Использование: velorna' --help
expect 0 '^  --simulated-stand$' --help
expect 0 '^  --single-writer$' --help
expect 0 '^Велорна [0-9]+\.[0-9]+' --version
expect 2 'неизвестный параметр «--bogus»' --bogus
expect 2 'нужно значение' --simulated-stand --com
expect 0 '^  --check\[=ПАПКА\]$' --help
expect 0 "^Папка курса «$(dirname "$program")/Info» в порядке" --check
broken=$(mktemp -d)
trap 'rm -rf "$broken"' EXIT
expect 1 '^table\.dbf: нет файла таблицы курса$' --check "$broken"
expect 2 'нет\.$' --check="$broken/none"
expect 0 '^  --search=СЛОВА \[ПАПКА\]$' --help
expect 0 '^Найдено страниц: [1-9]' --search LSR
expect 0 '^   teory/uart_modem\.html$' --search '"регистр состояния модема"'
expect 1 '^Ничего не найдено\.$' --search несуществующееслово
expect 2 'нет\.$' --search порт "$broken/none"
expect 1 'нужен графический сеанс' --simulated-stand
expect 1 'нужен графический сеанс'
(( failures == 0 )) || exit 1
