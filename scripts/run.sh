#!/bin/bash
# Installs what the program needs and is missing, builds the program alone, and starts it on its
# demo course. Arguments go to the program, e.g. scripts/run.sh --simulated-stand
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
scripts/build.sh --program
# A platform named in QT_QPA_PLATFORM (offscreen, vnc) is the program's to check.
if [[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]]; then
  cat >&2 <<'MSG'
Нет графического дисплея: окно программы показать негде.
Программа собрана в build/velorna. Чтобы запустить её без дисплея, на виртуальном экране:
  sudo apt-get install xvfb && xvfb-run -s "-screen 0 1600x1000x24" build/velorna --simulated-stand
MSG
  exit 1
fi
exec build/velorna "$@"
