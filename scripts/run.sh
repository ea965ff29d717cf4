#!/bin/bash
# Installs what is missing, builds, and starts the program on its demo course.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  cat >&2 <<'MSG'
Нет графического дисплея: окно программы показать негде.
Программа собрана в build/velorna. Чтобы запустить её без дисплея, на виртуальном экране:
  sudo apt-get install xvfb && xvfb-run -s "-screen 0 1600x1000x24" build/velorna --simulated-stand
MSG
  exit 1
fi
exec build/velorna "$@"
