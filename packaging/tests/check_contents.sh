#!/bin/bash
# Checks the package built by build_package.sh: control fields and dependencies, the file list
# with owners and modes, the maintainer scripts, the program's hardening, the documents, the
# desktop entry, the icons and the AppStream metadata.
# Usage: check_contents.sh WORK_DIR
set -euo pipefail
work=$1
deb=$work/velorna.deb root=$work/root
id=org.velorna.Velorna
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == velorna ]] || fail "Package is $(field Package)"
[[ $(field Section) == education ]] || fail "Section is $(field Section)"
depends=$(field Depends)
echo "Depends: $depends"
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6webenginewidgets6 \
               libqt6webenginecore6-bin libqt6svg6 fonts-dejavu-core qt6-translations-l10n; do
  [[ ", $depends," =~ ", $package"[\ ,] ]] || fail "Depends lacks $package"
done
twice=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//' | sort | uniq -d)
[[ -z $twice ]] || fail "Depends names more than once: $twice"
[[ ! -e $work/control/conffiles ]] || fail "the package has conffiles: $(cat "$work/control/conffiles")"
for script in postinst postrm; do
  [[ $(stat -c %a "$work/control/$script" 2>/dev/null) == 755 ]] || fail "no executable $script"
done

# Every entry of the data archive, as "mode owner path[ -> target]".
listing=$(dpkg-deb -c "$deb" | awk '{ $3 = $4 = $5 = ""; print }' | tr -s ' ')
entry() { grep -Fqx -- "$1" <<<"$listing" || fail "no entry '$1'"; }
entry "-rwxr-xr-x root/root ./usr/lib/velorna/velorna"
entry "lrwxrwxrwx root/root ./usr/lib/velorna/Info -> ../../share/velorna/Info"
entry "drwxr-xr-x root/root ./usr/share/velorna/Info/"
entry "-rw-r--r-- root/root ./usr/share/velorna/Info/index.html"
entry "lrwxrwxrwx root/root ./usr/share/velorna/Info/table.dbf -> /var/lib/velorna/table.dbf"
entry "-rw-r--r-- root/root ./usr/share/velorna/table.dbf"
entry "drwxr-xr-x root/root ./var/lib/velorna/"
entry "lrwxrwxrwx root/root ./usr/bin/velorna -> ../lib/velorna/velorna"
entry "-rw-r--r-- root/root ./usr/share/man/man1/velorna.1.gz"
entry "-rw-r--r-- root/root ./usr/share/doc/velorna/copyright"
entry "-rw-r--r-- root/root ./usr/share/doc/velorna/changelog.Debian.gz"
entry "-rw-r--r-- root/root ./usr/share/applications/$id.desktop"
entry "-rw-r--r-- root/root ./usr/share/metainfo/$id.metainfo.xml"
entry "-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/$id.svg"
for size in 16 22 24 32 48 64 128 256; do
  png=usr/share/icons/hicolor/${size}x${size}/apps/$id.png
  entry "-rw-r--r-- root/root ./$png"
  [[ -f $root/$png ]] && { file -b "$root/$png" | grep -q "PNG image data, $size x $size" ||
    fail "$png is not a $size x $size PNG"; }
done
while read -r mode owner path _; do
  [[ $owner == root/root ]] || fail "$path belongs to $owner"
  [[ ${mode:0:1} == l || ${mode:5:1} != w && ${mode:8:1} != w ]] || fail "$path is writable by others: $mode"
  case $path in
    ./ | ./usr/ | ./usr/bin/ | ./usr/bin/velorna | ./usr/lib/ | ./usr/lib/velorna/* | \
    ./usr/share/ | ./usr/share/velorna/* | ./usr/share/applications/* | ./usr/share/metainfo/* | \
    ./usr/share/icons/* | ./usr/share/man/ | ./usr/share/man/man1/ | ./usr/share/man/man1/velorna.1.gz | \
    ./usr/share/doc/ | ./usr/share/doc/velorna/* | ./usr/share/lintian/ | \
    ./usr/share/lintian/overrides/ | ./usr/share/lintian/overrides/velorna | \
    ./var/ | ./var/lib/ | ./var/lib/velorna/) ;;
    *) fail "unexpected entry $path" ;;
  esac
done <<<"$listing"
# The sample tests name their pictures by full path: where the package puts them.
question_files=("$root"/usr/share/velorna/Info/tests/*.txt)
[[ -f ${question_files[0]} ]] || fail "no sample tests in Info/tests"
pictures=$(cat "${question_files[@]}" | tr -d '\r' | grep -a '^/.' || true)
[[ -n $pictures ]] || fail "the sample tests name no pictures"
while read -r picture; do
  [[ -z $picture || ($picture == /usr/share/velorna/Info/* && -f $root$picture) ]] ||
    fail "a sample test names $picture, which the package lacks"
done <<<"$pictures"

# The program is the only executable: no test or build tool is shipped.
executables=$(cd "$root" && find . -type f -perm /111 | sort)
[[ $executables == ./usr/lib/velorna/velorna ]] || fail "executables shipped: $(echo $executables)"
program=$root/usr/lib/velorna/velorna
file -b "$program" | grep -q '^ELF.*, stripped' || fail "the program is not a stripped ELF"
# Built with dpkg-buildflags' hardening: position-independent, read-only relocations bound at
# start, fortified calls and a stack protector.
readelf -hW "$program" | grep -q 'Type: *DYN' || fail "the program is not position-independent"
readelf -lW "$program" | grep -q GNU_RELRO || fail "the program has no read-only relocations"
readelf -dW "$program" | grep -q 'BIND_NOW' || fail "the program is not linked with bind-now"
symbols=$(readelf --dyn-syms -W "$program")
grep -q '__[a-z]*printf_chk@' <<<"$symbols" || fail "the program has no fortified calls"
grep -q '__stack_chk_fail@' <<<"$symbols" || fail "the program has no stack protector"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$root/usr/share/doc/velorna/copyright" || fail "the copyright file is not machine-readable"
zcat "$root/usr/share/doc/velorna/changelog.Debian.gz" | head -1 | grep -q "^velorna ($(field Version))" ||
  fail "changelog.Debian.gz does not begin with version $(field Version)"

desktop=$root/usr/share/applications/$id.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $id.desktop"
desktop_key() { sed -n "s/^$1=//p" "$desktop"; }
[[ $(desktop_key 'Name\[ru\]') == Велорна ]] || fail "Name[ru] is '$(desktop_key 'Name\[ru\]')'"
[[ $(desktop_key Icon) == "$id" ]] || fail "Icon is '$(desktop_key Icon)'"
[[ ";$(desktop_key Categories)" == *";Education;"* ]] || fail "Categories lack Education"
command=$(desktop_key Exec)
[[ -L $root/usr/bin/${command%% *} ]] || fail "Exec '$command' is not the launcher in /usr/bin"

appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" ||
  fail "appstreamcli rejects $id.metainfo.xml"
grep -q '<project_license>GPL-3.0-or-later</project_license>' \
  "$root/usr/share/metainfo/$id.metainfo.xml" || fail "metainfo names no GPL-3.0-or-later licence"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
  "$root/usr/share/metainfo/$id.metainfo.xml" || fail "metainfo does not launch $id.desktop"

(( failures == 0 )) || { echo "$failures check(s) failed" >&2; exit 1; }
echo "package contents as expected"
