#!/bin/bash
# Installs the Debian packages that one command needs and the machine lacks.
# Usage: scripts/deps.sh SET, SET being
#   run         building and running the program (Snowball's stemmer: the search of the course)
#   package     and building its Debian package
#   test        and the tests: GoogleTest, Google Benchmark, python3-dbf (writes the test tables
#               of course/tests/tables), the package checks, a private session bus with the
#               accessibility bus launcher (the course pages' accessible tree), the set of
#               orca/, and the servers and FUSE clients of the network-mount tests (OpenSSH's
#               server and sshfs, Samba's smbd and smbnetfs), which the tests start themselves
#   robustness  and the sanitizer and fuzz builds (clang)
#   bench       and the benchmarks that run the program under Xvfb with a window manager
#   orca        the screen-reader set of orca/ alone: Orca and speech-dispatcher under Xvfb with
#               openbox, keys sent with xdotool
# apt's and dpkg's output goes to build/logs/apt.log; the terminal gets one line per step.
set -euo pipefail
cd "$(dirname "$0")/.."

run=(
  cmake ninja-build g++
  qt6-base-dev qt6-webengine-dev qt6-pdf-dev qt6-svg-dev libgl-dev
  qt6-declarative-dev qml6-module-qtwebengine qml6-module-qtquick qml6-module-qtqml-workerscript
  fonts-dejavu-core qt6-translations-l10n xdg-utils libstemmer-dev
)
# cpack finds the program's libraries with dpkg-shlibdeps and tells executables by file.
package=(dpkg-dev file)
orca=(xvfb openbox xdotool orca speech-dispatcher python3-pyatspi)
network_mount=(fuse3 openssh-server sshfs samba smbnetfs procps iproute2)
test=(
  "${orca[@]}"
  "${network_mount[@]}"
  libgtest-dev libgmock-dev libbenchmark-dev python3-dbf
  desktop-file-utils appstream lintian
  dbus-daemon dbus-bin at-spi2-core
)
robustness=(clang-14 libclang-rt-14-dev)
bench=(xvfb openbox)

set=${1:-}
case $set in
  run) packages=("${run[@]}") ;;
  package) packages=("${run[@]}" "${package[@]}") ;;
  test) packages=("${run[@]}" "${package[@]}" "${test[@]}") ;;
  robustness) packages=("${run[@]}" "${package[@]}" "${test[@]}" "${robustness[@]}") ;;
  bench) packages=("${run[@]}" "${package[@]}" "${test[@]}" "${bench[@]}") ;;
  orca) packages=("${run[@]}" "${orca[@]}") ;;
  *)
    echo "Использование: scripts/deps.sh run|package|test|robustness|bench|orca" >&2
    exit 2
    ;;
esac

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
(( ${#missing[@]} == 0 )) && exit 0

source scripts/lib/privileges.sh
require_writable build
if (( EUID == 0 )); then
  sudo=()
elif may_sudo; then
  sudo=(sudo)
  echo "Пакеты ставит root: sudo может спросить ваш пароль."
else
  cat >&2 <<MSG
Не хватает пакетов Debian: ${missing[*]}
Ставить пакеты может только root, а sudo вам недоступна. Поставьте их от имени root, не собирая
программу от его имени (root спросит свой пароль):
  su - -c '$PWD/scripts/deps.sh $set'
и запустите эту команду снова: собирать и запускать программу root не нужен.
$(sudo_advice)
MSG
  exit 1
fi

mkdir -p build/logs
log=$PWD/build/logs/apt.log
touch "$log"
# Root installing for a user, in the user's checkout, leaves the log folder the user's.
(( EUID == 0 )) && [[ $(stat -c %u .) != 0 ]] && chown -h "$(stat -c %u:%g .)" build build/logs "$log"
echo "Не хватает пакетов: ${#missing[@]} (${missing[*]}); вывод apt и dpkg — в $log"
# step DESCRIPTION COMMAND...: one line on the terminal, the output into the log.
step() {
  local what=$1
  shift
  echo "  $what"
  echo "== $what: $*" >>"$log"
  "$@" >>"$log" 2>&1 || {
    tail -n 20 "$log" >&2
    echo "Не удалось: $what. Весь вывод: $log" >&2
    exit 1
  }
}
# The servers the tests need (sshd, smbd) are installed, never started as the machine's services:
# while apt runs, a policy-rc.d refuses every start, as in a container.
policy=/usr/sbin/policy-rc.d
if [[ ! -e $policy ]]; then
  printf '#!/bin/sh\n# Written by scripts/deps.sh while it installs packages.\nexit 101\n' |
    "${sudo[@]}" tee "$policy" >/dev/null
  "${sudo[@]}" chmod 755 "$policy"
  trap '"${sudo[@]}" rm -f "$policy"' EXIT
fi
apt_get=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -y -o Dpkg::Use-Pty=0)
step "обновление списков пакетов" "${apt_get[@]}" update
step "загрузка пакетов" "${apt_get[@]}" install --no-install-recommends --download-only "${missing[@]}"
step "установка пакетов" "${apt_get[@]}" install --no-install-recommends "${missing[@]}"
echo "Пакеты установлены."
