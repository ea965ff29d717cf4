#!/bin/bash
# The installed course, owned by root, as a student without write rights: the table opens for
# reading only, the course reads, every edit and pack is refused and the file stays as it was.
# The same on a read-only medium, as root. The same course owned by the teacher is edited as usual.
# Usage: check_read_only.sh WORK_DIR COURSE_PROBE. Exits 77 (skipped) unless run as root with
# setpriv at hand.
set -euo pipefail
work=$(realpath "$1") probe=$(realpath "$2")
(( EUID == 0 )) || { echo "skipped: действовать от имени другого пользователя может только root"; exit 77; }
command -v setpriv >/dev/null || { echo "skipped: нет программы setpriv"; exit 77; }
source "$(dirname "$0")/program.sh"
user=nobody group=nogroup
as_user=(setpriv --reuid="$user" --regid="$group" --clear-groups --)
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
expect() { grep -Eq -- "$2" <<<"$1" || fail "$3"; }

tmp=$(make_temp_dir)
# Copies, so that the other user reaches them wherever the build tree lies.
cp "$probe" "$tmp/course_probe"
probe=$tmp/course_probe
mkdir "$tmp/home"
chown "$user:$group" "$tmp/home"
# A program folder as installed, with the pristine table in its course folder.
program_folder() {
  mkdir "$1"
  cp -a "$work/root/usr/lib/velorna/velorna" "$1/"
  cp -a "$work/root/usr/share/velorna/Info" "$1/Info"
  cp --remove-destination -a "$work/root/usr/share/velorna/table.dbf" "$1/Info/table.dbf"
}
program_folder "$tmp/student"
program_folder "$tmp/teacher"
chown -R "$user:$group" "$tmp/teacher/Info"

# Student: the course as installed.
table=$tmp/student/Info/table.dbf
"${as_user[@]}" test ! -w "$table" || fail "the installed table is writable by $user"
before=$(sha256sum <"$table")
out=$(cd / && "${as_user[@]}" "$probe" "$table" --edit "Проба" --pack) || fail "probe: $out"
echo "$out"
expect "$out" '^read-only: yes$' "the table did not open read-only"
expect "$out" '^reason: .+' "no reason given for read-only"
expect "$out" '^topic: .+' "the theory tree is empty"
expect "$out" '^edit: refused: .*только для чтения' "the edit was not refused as read-only"
expect "$out" '^pack: refused: .*только для чтения' "the pack was not refused as read-only"
[[ $(sha256sum <"$table") == "$before" ]] || fail "the read-only table changed"
start_program "$tmp/student.log" "${as_user[@]}" env -C / HOME="$tmp/home" "$tmp/student/velorna" --simulated-stand
held=$(table_held_writable "$table" 5)
[[ $held == no ]] || { cat "$tmp/student.log" >&2; fail "the student's program: $held"; }
stop_program

# Root on a read-only medium: the course on a small file system of the test's own, remounted
# read-only, which goes when the test ends. No mount namespace is needed, so a chroot serves too.
medium=$tmp/medium
mkdir "$medium"
mount -t tmpfs -o size=64m,mode=0755 velorna-medium "$medium" ||
  { echo "skipped: здесь нельзя смонтировать tmpfs"; exit 77; }
trap 'mountpoint -q "$medium" && umount --lazy "$medium"; stop_program; rm -rf "${temp_dirs[@]}"' EXIT
program_folder "$medium/course"
mount -o remount,ro "$medium"
table=$medium/course/Info/table.dbf
before=$(sha256sum <"$table")
out=$(cd / && "$probe" "$table" --edit Проба --pack) || fail "probe: $out"
echo "$out"
expect "$out" '^read-only: yes$' "the table on a read-only medium did not open read-only"
expect "$out" '^reason: .*только для чтения' "the reason does not name the read-only medium"
expect "$out" '^edit: refused: .*только для чтения' "the edit on a read-only medium was not refused"
expect "$out" '^pack: refused: .*только для чтения' "the pack on a read-only medium was not refused"
[[ $(sha256sum <"$table") == "$before" ]] || fail "the table on a read-only medium changed"
umount "$medium"

# Teacher: the same course owned by the user.
table=$tmp/teacher/Info/table.dbf
before=$(sha256sum <"$table")
out=$(cd / && "${as_user[@]}" "$probe" "$table" --edit "Проба") || fail "probe: $out"
echo "$out"
expect "$out" '^read-only: no$' "the teacher's table opened read-only"
expect "$out" '^reason: $' "a reason was given for a writable table"
expect "$out" '^edit: done$' "the teacher's edit was refused"
expect "$out" '^first record: Проба$' "the teacher's edit did not reach the file"
[[ $(sha256sum <"$table") != "$before" ]] || fail "the teacher's table did not change"
start_program "$tmp/teacher.log" "${as_user[@]}" env -C / HOME="$tmp/home" "$tmp/teacher/velorna" --simulated-stand
mode=$(table_open_mode "$table")
[[ $mode == read-write ]] || { cat "$tmp/teacher.log" >&2; fail "the program holds the teacher's table $mode"; }

(( failures == 0 )) || { echo "$failures check(s) failed" >&2; exit 1; }
echo "student reads the course read-only, teacher edits it"
