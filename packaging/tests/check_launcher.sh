#!/bin/bash
# The program started through a link on the PATH, from another folder, finds the Info/ course
# folder beside its executable: through the package's own launcher and Info/ links. The start is
# quiet.
# Usage: check_launcher.sh WORK_DIR
set -euo pipefail
work=$(realpath "$1")
source "$(dirname "$0")/program.sh"
tmp=$(make_temp_dir)
# A copy of the unpacked package whose course table is a file of its own instead of the link
# into /var/lib, which belongs to an installed package.
cp -a "$work/root" "$tmp/root"
table=$tmp/root/usr/share/velorna/Info/table.dbf
cp --remove-destination "$tmp/root/usr/share/velorna/table.dbf" "$table"
mkdir "$tmp/bin" "$tmp/links"
# As the package's /usr/bin/velorna, and one link further.
ln -s "$tmp/root/usr/bin/velorna" "$tmp/links/velorna"
ln -s "$tmp/links/velorna" "$tmp/bin/velorna"
cd /
start_program "$tmp/velorna.log" env PATH="$tmp/bin:$PATH" HOME="$tmp" velorna --simulated-stand
mode=$(table_open_mode "$table")
[[ $mode == read-* ]] || { cat "$tmp/velorna.log" >&2; echo "FAIL: $table $mode" >&2; exit 1; }
# By now the page viewer is up: the web engine's report of its graphics set-up stays unprinted.
if grep -q '^qt\.webenginecontext' "$tmp/velorna.log"; then
  cat "$tmp/velorna.log" >&2
  echo "FAIL: the start printed the web engine's report" >&2
  exit 1
fi
echo "started as $tmp/bin/velorna from /, holds $table ($mode)"
