#!/bin/bash
# Builds the Debian package the way Debian builds its own: a build tree of its own (the preset
# "release"), the compiler and linker flags of dpkg-buildflags with all hardening on (fortify,
# stack protector, relro, bind-now), and cpack. Prints the path of the package.
# Usage: scripts/package.sh [BUILD_DIR]   (default build-deb/)
# VELORNA_WERROR=ON turns warnings into errors, as the package test does.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$source_dir/build-deb}")
"$source_dir/scripts/deps.sh" package >&2
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
mkdir -p "$build"

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# The flags map the folder they are asked in to "." in the debugging information.
cd "$source_dir"
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)

# step LOG DESCRIPTION COMMAND...: runs COMMAND into LOG, one line on the terminal.
step() {
  local log=$1 what=$2
  shift 2
  echo "$what (подробности: $log)" >&2
  "$@" >"$log" 2>&1 || { tail -n 30 "$log" >&2; echo "Не удалось: $what" >&2; exit 1; }
}
step "$build/configure.log" "Настройка сборки пакета с флагами dpkg-buildflags" \
  cmake --preset release -B "$build" -DVELORNA_WERROR="${VELORNA_WERROR:-OFF}" \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags"
step "$build/build.log" "Сборка программы" cmake --build "$build" -j "$jobs"
rm -rf "$build/package"
step "$build/cpack.log" "Сборка пакета" cpack -G DEB --config "$build/CPackConfig.cmake" -B "$build/package"
debs=("$build"/package/velorna_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "cpack не сделал единственный velorna_*.deb" >&2; exit 1; }
echo "${debs[0]}"
