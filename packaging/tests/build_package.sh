#!/bin/bash
# Builds the Debian package as scripts/package.sh does, warnings as errors, and unpacks it for
# the checks that follow. Usage: build_package.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$1 work=$2
rm -rf "$work/root" "$work/control" "$work/velorna.deb"
mkdir -p "$work"
deb=$(VELORNA_WERROR=ON "$source_dir/scripts/package.sh" "$work/build")
ln -s "$deb" "$work/velorna.deb"
dpkg-deb -x "$work/velorna.deb" "$work/root"
dpkg-deb -e "$work/velorna.deb" "$work/control"
echo "built $(basename "$deb"), $(stat -c %s "$deb") bytes"
