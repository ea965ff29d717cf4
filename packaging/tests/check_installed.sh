#!/bin/bash
# The package installed with dpkg, as on a real machine, in a mount namespace whose /usr, /var
# and /etc are overlays that vanish with it:
#  - the program starts as an ordinary user from /usr/bin/velorna, in another folder, and only
#    reads the course table in /var/lib/velorna, never holding it open for writing;
#  - a teacher given the rights the README gives edits the table, and the program holds it
#    read-write;
#  - an upgrade keeps the edited table; a purge removes it and everything else the package made,
#    and nothing more.
# With --pack, instead of the rest after the teacher's rights: the teacher packs the table through
# the course folder's link, which stays a link to the packed file.
# Usage: check_installed.sh WORK_DIR COURSE_PROBE [--pack]. Exits 77 (skipped) unless run as root
# with unshare, a private mount namespace, setpriv and overlay mounts at hand.
set -euo pipefail
work=$(realpath "$1") probe=$(realpath "$2") pack=${3:-}
here=$(dirname "$(realpath "$0")")
(( EUID == 0 )) || { echo "skipped: needs root to install the package"; exit 77; }
for tool in unshare setpriv dpkg; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done

if [[ ${VELORNA_IN_NAMESPACE:-} != 1 ]]; then
  # In a chroot whose root is no mount point there is no private mount namespace to make.
  unshare --mount --propagation private true 2>/dev/null ||
    { echo "skipped: no private mount namespace here"; exit 77; }
  layers=$(mktemp -d)
  trap 'rm -rf "$layers"' EXIT
  VELORNA_IN_NAMESPACE=1 VELORNA_LAYERS=$layers \
    unshare --mount --propagation private "$0" "$@" && status=0 || status=$?
  exit "$status"
fi

layers=$VELORNA_LAYERS
for top in usr var etc; do
  mkdir -p "$layers/$top/upper" "$layers/$top/work"
  mount -t overlay overlay \
    -o "lowerdir=/$top,upperdir=$layers/$top/upper,workdir=$layers/$top/work" "/$top" ||
    { echo "skipped: no overlay mount here"; exit 77; }
done
# Whatever dpkg of the host is doing, this one works on its own copy of the database.
source "$here/program.sh"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

dpkg-query -W velorna >/dev/null 2>&1 && dpkg --purge velorna >/dev/null
dpkg -i "$work/velorna.deb" >"$layers/dpkg-install.log" 2>&1 ||
  { cat "$layers/dpkg-install.log" >&2; echo "FAIL: dpkg -i" >&2; exit 1; }
table=/var/lib/velorna/table.dbf
[[ -f $table && ! -L $table ]] || fail "postinst made no $table"
cmp -s "$table" /usr/share/velorna/table.dbf || fail "$table is not the pristine table"
[[ $(stat -c '%U:%G %a' "$table") == "root:root 644" ]] || fail "$table is $(stat -c '%U:%G %a' "$table")"
[[ $(realpath /usr/lib/velorna/Info/table.dbf) == "$table" ]] ||
  fail "the program's Info/table.dbf leads to $(realpath /usr/lib/velorna/Info/table.dbf)"

user=nobody group=nogroup
tmp=$(make_temp_dir)
mkdir "$tmp/home"
chown "$user:$group" "$tmp/home"
cp "$probe" "$tmp/course_probe"
probe=$tmp/course_probe

# Student: from /, through the PATH, as an ordinary user.
start_program "$tmp/student.log" setpriv --reuid="$user" --regid="$group" --clear-groups -- \
  env -C / HOME="$tmp/home" PATH=/usr/bin:/bin velorna --simulated-stand
held=$(table_held_writable "$table" 5)
[[ $held == no ]] || { cat "$tmp/student.log" >&2; fail "the student's program: $held"; }
stop_program

# Teacher: the group rights of the README.
groupadd --system velorna-teachers
dpkg-statoverride --update --add root velorna-teachers 2775 /var/lib/velorna
chgrp velorna-teachers "$table"
chmod 664 "$table"
teacher=(setpriv --reuid="$user" --regid="$group" --groups=velorna-teachers --)
if [[ $pack == --pack ]]; then
  out=$(cd / && "${teacher[@]}" "$probe" /usr/lib/velorna/Info/table.dbf --edit "Правка учителя" --pack) ||
    fail "probe: $out"
  echo "$out"
  grep -qx 'pack: done' <<<"$out" || fail "the teacher's pack was refused"
  [[ -f $table && ! -L $table ]] || fail "after the pack $table is no longer a file"
  [[ $(readlink /usr/share/velorna/Info/table.dbf) == "$table" ]] ||
    fail "the pack replaced the course's link to $table"
  grep -qx 'first record: Правка учителя' <<<"$out" || fail "the packed table lost the teacher's edit"
  (( failures == 0 )) || { echo "$failures check(s) failed" >&2; exit 1; }
  echo "the teacher packs the installed table through the course folder's link"
  exit 0
fi
out=$(cd / && "${teacher[@]}" "$probe" /usr/lib/velorna/Info/table.dbf --edit "Правка учителя") ||
  fail "probe: $out"
echo "$out"
grep -qx 'edit: done' <<<"$out" || fail "the teacher's edit was refused"
grep -qx 'first record: Правка учителя' <<<"$out" || fail "the teacher's edit did not reach the file"
start_program "$tmp/teacher.log" "${teacher[@]}" env -C / HOME="$tmp/home" velorna --simulated-stand
mode=$(table_open_mode "$table")
[[ $mode == read-write ]] || { cat "$tmp/teacher.log" >&2; fail "the teacher's program holds $table $mode"; }
stop_program

# Upgrade: the same package once more keeps the teacher's table and its rights.
edited=$(sha256sum <"$table")
dpkg -i "$work/velorna.deb" >>"$layers/dpkg-install.log" 2>&1 || fail "dpkg -i over the installed package"
[[ $(sha256sum <"$table") == "$edited" ]] || fail "the upgrade replaced the teacher's table"
[[ $(stat -c '%G %a' "$table") == "velorna-teachers 664" ]] || fail "the upgrade changed the table's rights"

# Purge: nothing of the package stays, and nothing else goes.
dpkg-statoverride --remove /var/lib/velorna
dpkg --purge velorna >"$layers/dpkg-purge.log" 2>&1 || { cat "$layers/dpkg-purge.log" >&2; fail "dpkg --purge"; }
for path in /usr/lib/velorna /usr/share/velorna /var/lib/velorna /usr/bin/velorna \
            /usr/share/doc/velorna /usr/share/man/man1/velorna.1.gz; do
  [[ ! -e $path && ! -L $path ]] || fail "$path stays after the purge"
done
# A file or folder of the host that went shows in an overlay as a whiteout.
for top in usr var etc; do
  gone=$(find "$layers/$top/upper" -type c -printf '/%P\n' | sed "s|^|/$top|")
  [[ -z $gone ]] || fail "the purge removed what the package had not made: $gone"
done

(( failures == 0 )) || { echo "$failures check(s) failed" >&2; exit 1; }
echo "installed, started as $user, edited as a teacher, upgraded and purged as expected"
