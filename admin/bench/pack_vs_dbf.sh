#!/bin/bash
# Packs one generated course table of 100 000 records, a third of them marked, with the topic
# editor and with Debian's python3-dbf, each on its own copy, and compares what both keep.
# Usage: admin/bench/pack_vs_dbf.sh [BUILD_DIR] [ROWS]   (python3-dbf: apt-get install python3-dbf)
# python3-dbf packs slowly: 100 000 records take it several minutes.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
rows=${2:-100000}
bench=$build/admin/bench/admin_pack_bench
python=/usr/bin/python3
[[ -x $bench ]] || { echo "нет $bench: сначала соберите проект" >&2; exit 1; }
$python -c 'import dbf' 2>/dev/null || { echo "нет python3-dbf: apt-get install python3-dbf" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" generate "$work/source.dbf" "$rows" 3
cp "$work/source.dbf" "$work/ours.dbf"
cp "$work/source.dbf" "$work/theirs.dbf"

ours=$("$bench" pack "$work/ours.dbf")
theirs=$($python -W ignore admin/bench/dbf_pack.py pack "$work/theirs.dbf")
echo "records: $rows, every third marked; file $(stat -c %s "$work/source.dbf") bytes"
echo "pack, topic editor: ${ours} s"
echo "pack, python3-dbf:  ${theirs} s"
awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "ours is %.0f times as fast\n", b / a }'
$python admin/bench/dbf_pack.py compare "$work/ours.dbf" "$work/theirs.dbf"
"$bench" --benchmark_filter=PostOneEditedRecord
