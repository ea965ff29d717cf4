#!/bin/bash
# Installs what the program needs and is missing, builds the program alone, and starts it on its
# demo course. Arguments go to the program, e.g. scripts/run.sh --simulated-stand
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
scripts/build.sh --program
# A platform named in QT_QPA_PLATFORM (offscreen, vnc) is the program's to check.
if [[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]]; then
  source scripts/lib/privileges.sh
  virtual=(xvfb-run -s "'-screen 0 1600x1000x24'" "$PWD/build/velorna" "$@")
  {
    echo "Нет графического дисплея: окно программы показать негде."
    echo "Программа собрана в build/velorna. Чтобы запустить её без дисплея, на виртуальном экране:"
    command -v xvfb-run >/dev/null || echo "  $(as_root 'apt-get install xvfb')"
    echo "  ${virtual[*]}"
  } >&2
  exit 1
fi
exec build/velorna "$@"
