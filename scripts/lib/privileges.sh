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

# require_writable FOLDER: stops with the mending command when this user cannot write FOLDER or
# something in it (what a run as root left behind, for example).
require_writable() {
  local folder=$1 foreign owner
  (( EUID == 0 )) && return 0
  [[ -e $folder ]] || return 0
  foreign=$(find "$folder" ! -user "$(id -u)" -print -quit 2>/dev/null)
  [[ -w $folder && -x $folder && -z $foreign ]] && return 0
  owner=$(stat -c %U "${foreign:-$folder}")
  cat >&2 <<MSG
В папке $(realpath "$folder") есть то, что принадлежит пользователю $owner (${foreign:-$folder}),
и менять это вы не можете: так бывает, если сборку в этой папке однажды запустили от имени root.
Верните папку себе:
  $(as_root "chown -R $(id -un): $(realpath "$folder")")
и запустите команду снова.
MSG
  exit 1
}
