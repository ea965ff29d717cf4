#!/bin/bash
# Installs the Debian packages the build and the tests need, only those that are missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-webengine-dev qt6-pdf-dev qt6-svg-dev libqt6svg6 libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev python3-dbf
  clang-14 libclang-rt-14-dev
  fonts-dejavu-core xdg-utils
  dpkg-dev file desktop-file-utils appstream util-linux
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
(( ${#missing[@]} == 0 )) && exit 0

echo "Устанавливаются недостающие пакеты: ${missing[*]}"
sudo=()
(( EUID == 0 )) || sudo=(sudo)
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
