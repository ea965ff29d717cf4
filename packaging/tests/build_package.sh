#!/bin/bash
# Builds the Debian package from the build tree and unpacks it for the checks that follow.
# Usage: build_package.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1 work=$2
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "нет программы $tool (scripts/deps.sh её ставит)" >&2; exit 1; }
done
rm -rf "$work"
mkdir -p "$work"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; exit 1; }
debs=("$work"/cpack/velorna_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "cpack made no single velorna_*.deb" >&2; exit 1; }
ln -s "${debs[0]}" "$work/velorna.deb"
dpkg-deb -x "$work/velorna.deb" "$work/root"
dpkg-deb -e "$work/velorna.deb" "$work/control"
echo "built $(basename "${debs[0]}"), $(stat -c %s "${debs[0]}") bytes"
