# Who may install packages, and the advice each case gets. Sourced by the scripts in scripts/.

# may_sudo: whether this user may run sudo (a member of its group, or allowed without a password).
may_sudo() {
  command -v sudo >/dev/null || return 1
  id -nG | tr ' ' '\n' | grep -qx sudo && return 0
  sudo -n true 2>/dev/null
}

# as_root COMMAND: prints COMMAND as this user runs it as root. su - starts in root's home with
# root's PATH (plain su keeps the user's, which lacks /usr/sbin), so COMMAND names its folders
# in full.
as_root() {
  if (( EUID == 0 )); then
    echo "$1"
  elif may_sudo; then
    [[ $1 == *'&&'* ]] && echo "sudo sh -c '$1'" || echo "sudo $1"
  else
    echo "su - -c '$1'"
  fi
}

# sudo_advice: how a user without sudo gets it; empty for root and for a user who has it.
sudo_advice() {
  (( EUID == 0 )) && return 0
  may_sudo && return 0
  cat <<MSG
Чтобы дальше ставить пакеты самому, установите sudo и войдите в группу sudo (root спросит свой
пароль):
  su - -c 'apt-get install sudo && adduser $(id -un) sudo'
Группа начинает действовать только с нового входа: выйдите из системы и войдите снова.
MSG
}

# require_writable FOLDER...: stops with the mending command when this user cannot write a
# folder the build needs (one that root's run left behind, for example).
require_writable() {
  local folder owner
  for folder in "$@"; do
    [[ ! -e $folder || ( -w $folder && -x $folder ) ]] && continue
    owner=$(stat -c %U "$folder")
    cat >&2 <<MSG
Папка $(realpath "$folder") принадлежит пользователю $owner, и писать в неё вы не можете
(так бывает, если команду из этой папки однажды запустили от имени root). Верните папку себе:
  $(as_root "chown -R $(id -un): $(realpath "$folder")")
и запустите команду снова.
MSG
    exit 1
  done
}
