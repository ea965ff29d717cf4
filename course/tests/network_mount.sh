#!/bin/bash
# Serves a fresh folder on 127.0.0.1 and mounts it through FUSE, as a classroom's file server
# would be mounted, runs a command, then unmounts and stops the server, also when the command
# fails or is killed.
#   network_mount.sh sshfs|smbnetfs COMMAND...
#       sshfs: an OpenSSH server of its own (a key made for the run, SFTP only) and sshfs
#       without reconnecting; smbnetfs: Samba's smbd with an smb.conf of its own, the folder as
#       the share "course", and smbnetfs in front of it. The command gets
#         VELORNA_MOUNT_KIND      sshfs or smbnetfs
#         VELORNA_SERVER_FOLDER   the folder as the server has it
#         VELORNA_MOUNTED_FOLDER  the same folder through the mount
#         VELORNA_MOUNT_CONTROL   a command taking "stop" (the server goes away, the mount
#                                 stays) and "start" (the server again, mounted once more)
#   network_mount.sh control STATE stop|start   (what VELORNA_MOUNT_CONTROL runs)
# Where FUSE or a package is missing, or the mount cannot be made, it says why and exits 77,
# which CTest reports as skipped.
set -uo pipefail
readonly kSkip=77

say() { echo "network_mount: $*" >&2; }
skip() {
  say "пропущено: $*"
  exit $kSkip
}

# Ends a process and every process it started (sshd's sessions run in sessions of their own).
kill_tree() {
  local pid=$1 child
  for child in $(ps -o pid= --ppid "$pid" 2>/dev/null); do kill_tree "$child"; done
  kill "$pid" 2>/dev/null
}

wait_gone() {
  local pid=$1 i
  for ((i = 0; i < 50; i++)); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null
}

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

wait_listening() {
  local port=$1 i
  for ((i = 0; i < 100; i++)); do
    ss -Hltn "sport = :$port" 2>/dev/null | grep -q . && return 0
    sleep 0.1
  done
  return 1
}

# Root serves as nobody, so that sshd needs no privilege-separation folder of the machine's.
serving_user() { if ((EUID == 0)); then echo nobody; else id -un; fi; }
as_serving_user() {
  if ((EUID == 0)); then
    setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"
  else
    "$@"
  fi
}

start_server() {
  local state=$1 kind
  kind=$(<"$state/kind")
  if [[ $kind == sshfs ]]; then
    as_serving_user /usr/sbin/sshd -D -e -f "$state/sshd_config" >>"$state/server.log" 2>&1 &
  else
    # In a process group of its own: smbd ends its whole group when it stops.
    smbd -F -s "$state/smb.conf" --debug-stdout -d1 >>"$state/server.log" 2>&1 &
  fi
  echo $! >"$state/server.pid"
  wait_listening "$(<"$state/port")"
}

stop_server() {
  local state=$1 pid
  [[ -s $state/server.pid ]] || return 0
  pid=$(<"$state/server.pid")
  kill_tree "$pid"
  wait_gone "$pid"
  : >"$state/server.pid"
}

mount_folder() {
  local state=$1 kind port
  kind=$(<"$state/kind") port=$(<"$state/port")
  if [[ $kind == sshfs ]]; then
    sshfs "$(serving_user)@127.0.0.1:$state/server" "$state/mnt" -f \
      -o "port=$port,IdentityFile=$state/client_key,UserKnownHostsFile=$state/known_hosts" \
      -o StrictHostKeyChecking=yes,BatchMode=yes,LogLevel=ERROR \
      >>"$state/client.log" 2>&1 &
  else
    HOME=$state/home smbnetfs "$state/mnt" -f -o "config=$state/home/.smb/smbnetfs.conf" \
      >>"$state/client.log" 2>&1 &
  fi
  echo $! >"$state/client.pid"
  local i
  for ((i = 0; i < 100; i++)); do
    grep -qF " $state/mnt " /proc/self/mountinfo && [[ -e $(<"$state/mounted") ]] && return 0
    kill -0 "$(<"$state/client.pid")" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

unmount_folder() {
  local state=$1 pid
  if grep -qF " $state/mnt " /proc/self/mountinfo; then
    fusermount3 -u "$state/mnt" 2>/dev/null || fusermount3 -u -z "$state/mnt" 2>/dev/null
  fi
  [[ -s $state/client.pid ]] || return 0
  pid=$(<"$state/client.pid")
  kill "$pid" 2>/dev/null
  wait_gone "$pid"
  : >"$state/client.pid"
}

configure_sshfs() {
  local state=$1 port=$2
  ssh-keygen -q -t ed25519 -N '' -C velorna-test-host -f "$state/host_key" || return 1
  ssh-keygen -q -t ed25519 -N '' -C velorna-test-client -f "$state/client_key" || return 1
  cp "$state/client_key.pub" "$state/authorized_keys"
  echo "[127.0.0.1]:$port $(cut -d' ' -f1,2 "$state/host_key.pub")" >"$state/known_hosts"
  cat >"$state/sshd_config" <<EOF
ListenAddress 127.0.0.1
Port $port
HostKey $state/host_key
PidFile none
AuthorizedKeysFile $state/authorized_keys
StrictModes no
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM yes
PrintMotd no
Subsystem sftp internal-sftp
ForceCommand internal-sftp
EOF
  chown "$(serving_user)" "$state/host_key" "$state/authorized_keys"
  echo "$state/mnt" >"$state/mounted"
}

configure_smbnetfs() {
  local state=$1 port=$2 d
  for d in lock state cache pid private ncalrpc; do mkdir -p "$state/smbd/$d"; done
  cat >"$state/smb.conf" <<EOF
[global]
  smb ports = $port
  interfaces = 127.0.0.1
  bind interfaces only = yes
  disable netbios = yes
  server role = standalone server
  lock directory = $state/smbd/lock
  state directory = $state/smbd/state
  cache directory = $state/smbd/cache
  pid directory = $state/smbd/pid
  private dir = $state/smbd/private
  binddns dir = $state/smbd/private
  ncalrpc dir = $state/smbd/ncalrpc
  passdb backend = tdbsam:$state/smbd/private/passdb.tdb
  log file = $state/smbd/log.%m
  load printers = no
  printcap name = /dev/null
  disable spoolss = yes
  usershare path =
  map to guest = Bad User
  guest account = $(serving_user)
[course]
  path = $state/server
  read only = no
  guest ok = yes
  force user = $(serving_user)
EOF
  mkdir -p "$state/home/.smb"
  # libsmbclient reads the client's smb.conf from HOME; the port goes into the path instead.
  cat >"$state/home/.smb/smb.conf" <<EOF
[global]
  disable netbios = yes
  name resolve order = host
  client min protocol = SMB2
EOF
  cat >"$state/home/.smb/smbnetfs.conf" <<EOF
smb_query_browsers "false"
auth "guest" ""
EOF
  chmod 600 "$state/home/.smb/smbnetfs.conf"
  echo "$state/mnt/127.0.0.1:$port/course" >"$state/mounted"
}

cleanup() {
  local state=$1
  unmount_folder "$state"
  stop_server "$state"
  rm -rf "$state"
}

if [[ ${1:-} == control ]]; then
  state=$2
  case ${3:-} in
    stop) stop_server "$state" ;;
    start)
      unmount_folder "$state"
      start_server "$state" && mount_folder "$state"
      ;;
    *)
      say "control STATE stop|start"
      exit 2
      ;;
  esac
  exit
fi

kind=${1:-}
shift || true
case $kind in
  sshfs) tools=(sshfs /usr/sbin/sshd ssh-keygen) ;;
  smbnetfs) tools=(smbnetfs smbd) ;;
  *)
    say "использование: network_mount.sh sshfs|smbnetfs КОМАНДА..."
    exit 2
    ;;
esac
(($# > 0)) || {
  say "нет команды"
  exit 2
}
[[ -c /dev/fuse ]] || skip "нет /dev/fuse: FUSE в этой системе недоступна"
for tool in "${tools[@]}" fusermount3 setpriv ss python3; do
  command -v "$tool" >/dev/null || skip "нет программы $tool (scripts/deps.sh test)"
done

state=$(mktemp -d "${TMPDIR:-/tmp}/velorna-$kind.XXXXXX") || exit 1
trap 'cleanup "$state"' EXIT
trap 'exit 130' INT TERM
chmod 755 "$state"
mkdir "$state/server" "$state/mnt"
chown "$(serving_user)" "$state/server"
echo "$kind" >"$state/kind"
port=$(free_port) || exit 1
echo "$port" >"$state/port"
"configure_$kind" "$state" "$port" || skip "не удалось настроить $kind"
start_server "$state" || {
  cat "$state/server.log" >&2
  skip "сервер для $kind не запустился на 127.0.0.1:$port"
}
mount_folder "$state" || {
  cat "$state/server.log" "$state/client.log" >&2
  skip "папку не удалось подключить через $kind"
}
say "$kind: $(<"$state/mounted") (сервер 127.0.0.1:$port)"

export VELORNA_MOUNT_KIND=$kind
export VELORNA_SERVER_FOLDER=$state/server
VELORNA_MOUNTED_FOLDER=$(<"$state/mounted")
export VELORNA_MOUNTED_FOLDER
export VELORNA_MOUNT_CONTROL="$(realpath "$0") control $state"
"$@"
