#!/bin/bash
# The package installed with dpkg, as on a real machine, in a mount namespace whose /usr, /var
# and /etc are overlays that vanish with it:
#  - the installed course passes the program's course check, run without a display;
#  - the program starts as an ordinary user from /usr/bin/velorna, in another folder, and only
#    reads the course table in /var/lib/velorna, never holding it open for writing;
#  - a teacher given the rights the README gives edits the table, and the program holds it
#    read-write;
#  - an upgrade keeps the edited table; a purge removes it and everything else the package made,
#    and nothing more.
# With --pack, instead of the rest after the teacher's rights: the teacher packs the table through
# the course folder's link, which stays a link to the packed file.
# Usage: check_installed.sh WORK_DIR COURSE_PROBE [--pack]. Exits 77 (skipped) unless run as root
# with unshare, setpriv, tmpfs and overlay mounts at hand.
set -euo pipefail
work=$(realpath "$1") probe=$(realpath "$2") pack=${3:-}
self=$(realpath "$0")
here=$(dirname "$self")
(( EUID == 0 )) || { echo "skipped: ставить пакет может только root"; exit 77; }
for tool in unshare setpriv dpkg chroot; do
  command -v "$tool" >/dev/null || { echo "skipped: нет программы $tool"; exit 77; }
done

case ${VELORNA_STAGE:-} in
  "")
    # The overlays go over this system's own /usr, /var and /etc, so they are made in a root of
    # the test's own, in a mount namespace of its own: a bind of / below a tmpfs that is private
    # there. That needs no / that is a mount point, so a chroot serves as well. The tmpfs is
    # mounted and unmounted out here, so that its unmounting reaches every copy of it.
    base=$(mktemp -d)
    mount -t tmpfs -o mode=0755 velorna-test "$base" ||
      { rmdir "$base"; echo "skipped: здесь нельзя смонтировать tmpfs"; exit 77; }
    trap 'umount --lazy "$base" && rmdir "$base"' EXIT
    VELORNA_STAGE=namespace VELORNA_BASE=$base unshare --mount --propagation unchanged "$self" "$@" &&
      status=0 || status=$?
    exit "$status"
    ;;
  namespace)
    base=$VELORNA_BASE
    mount --make-private "$base"
    mkdir "$base/root" "$base/layers"
    mount --rbind / "$base/root"
    # Before anything is mounted below it: the bind of / must not pass mounts on to the system.
    mount --make-rprivate "$base/root"
    for top in usr var etc; do
      mkdir -p "$base/layers/$top/upper" "$base/layers/$top/work"
      mount -t overlay overlay -o "lowerdir=/$top,upperdir=$base/layers/$top/upper,workdir=$base/layers/$top/work" \
        "$base/root/$top" || { echo "skipped: здесь нельзя смонтировать overlay"; exit 77; }
    done
    # The bind of / holds the tmpfs too, at the same path: the layers stay in reach inside.
    VELORNA_STAGE=root VELORNA_LAYERS=$base/layers chroot "$base/root" "$self" "$@" &&
      status=0 || status=$?
    exit "$status"
    ;;
esac

layers=$VELORNA_LAYERS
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

# The installed course, pictures of the sample tests included, as the course check sees it.
out=$(setpriv --reuid="$user" --regid="$group" --clear-groups -- \
  env -u DISPLAY -u WAYLAND_DISPLAY -C / HOME="$tmp/home" PATH=/usr/bin:/bin velorna --check 2>&1) ||
  fail "velorna --check on the installed course: $out"
grep -q "^Папка курса «/usr/lib/velorna/Info» в порядке\.$" <<<"$out" || fail "velorna --check: $out"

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
