#!/bin/bash
# The program started through a link on the PATH, from another folder, finds the Info/ course
# folder beside its executable. Usage: check_launcher.sh WORK_DIR
set -euo pipefail
work=$(realpath "$1")
source "$(dirname "$0")/program.sh"
tmp=$(make_temp_dir)
mkdir "$tmp/bin" "$tmp/links"
# As the package's /usr/bin/velorna, and one link further.
ln -s "$work/root/opt/velorna/velorna" "$tmp/links/velorna"
ln -s "$tmp/links/velorna" "$tmp/bin/velorna"
table=$work/root/opt/velorna/Info/table.dbf
cd /
start_program "$tmp/velorna.log" env PATH="$tmp/bin:$PATH" HOME="$tmp" velorna --simulated-stand
mode=$(table_open_mode "$table")
[[ $mode == read-* ]] || { cat "$tmp/velorna.log" >&2; echo "FAIL: $table $mode" >&2; exit 1; }
echo "started as $tmp/bin/velorna from /, holds $table ($mode)"
