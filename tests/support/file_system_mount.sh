#!/usr/bin/env bash
# Mounts a file system users keep files on, as their desktops do, for the tests:
#   file_system_mount.sh mount KIND DIR     KIND: exfat, ntfs, fat, sshfs
#   file_system_mount.sh unmount KIND DIR
# DIR is made and holds the image, keys and the mount point DIR/mnt. Exit 77 with
# the reason on standard error where this machine cannot (no FUSE device, not root,
# a program missing); what needs the programs is installed by the Makefile.
set -uo pipefail

action=$1 kind=$2 dir=$3
mnt=$dir/mnt

cannot() {
  echo "$*" >&2
  exit 77
}

need() {
  for program in "$@"; do
    command -v "$program" >/dev/null || cannot "$program is not installed"
  done
}

image() {  # size, then the mkfs command line
  local size=$1
  shift
  truncate -s "$size" "$dir/image" && "$@" "$dir/image" >"$dir/mkfs.log" 2>&1 ||
    { cat "$dir/mkfs.log" >&2; exit 1; }
}

start_sshd() {
  local port
  ssh-keygen -q -t ed25519 -N '' -f "$dir/host_key" &&
    ssh-keygen -q -t ed25519 -N '' -f "$dir/client_key" || exit 1
  cp "$dir/client_key.pub" "$dir/authorized_keys"
  mkdir -p /run/sshd "$dir/remote"
  # A free port on the loopback interface, the first of a few tried.
  for port in $(shuf -i 20000-60000 -n 20); do
    cat >"$dir/sshd_config" <<EOF
ListenAddress 127.0.0.1
Port $port
HostKey $dir/host_key
AuthorizedKeysFile $dir/authorized_keys
PidFile $dir/sshd.pid
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
Subsystem sftp internal-sftp
EOF
    rm -f "$dir/sshd.pid"
    /usr/sbin/sshd -f "$dir/sshd_config" -E "$dir/sshd.log" || continue
    for _ in $(seq 50); do
      [ -s "$dir/sshd.pid" ] && break
      sleep 0.1
    done
    if sshfs -p "$port" -o IdentityFile="$dir/client_key",StrictHostKeyChecking=no \
        -o UserKnownHostsFile=/dev/null,BatchMode=yes,LogLevel=ERROR \
        "root@127.0.0.1:$dir/remote" "$mnt"; then
      return 0
    fi
    kill "$(cat "$dir/sshd.pid" 2>/dev/null)" 2>/dev/null
  done
  cat "$dir/sshd.log" >&2
  exit 1
}

case $action in
mount)
  [ "$(id -u)" -eq 0 ] || cannot "mounting file systems needs root"
  [ -c /dev/fuse ] || cannot "there is no FUSE device (/dev/fuse)"
  mkdir -p "$mnt" || exit 1
  case $kind in
  exfat)
    need mkfs.exfat mount.exfat-fuse losetup
    # exfat-fuse wants a block device, as a stick is.
    image 64M mkfs.exfat
    device=$(losetup --find --show "$dir/image") || cannot "no loop device is free"
    echo "$device" >"$dir/device"
    mount.exfat-fuse "$device" "$mnt" >/dev/null || exit 1
    ;;
  ntfs)
    need mkfs.ntfs ntfs-3g
    image 64M mkfs.ntfs -F -Q
    ntfs-3g "$dir/image" "$mnt" || exit 1
    ;;
  fat)
    need mkfs.vfat fusefat
    image 64M mkfs.vfat -F 32
    fusefat -o rw+ "$dir/image" "$mnt" >/dev/null 2>&1 || exit 1
    ;;
  sshfs)
    need sshfs ssh-keygen /usr/sbin/sshd shuf
    start_sshd
    ;;
  *)
    echo "unknown file system $kind" >&2
    exit 2
    ;;
  esac
  ;;
unmount)
  fusermount -u -z "$mnt" 2>/dev/null || umount -l "$mnt" 2>/dev/null
  [ -s "$dir/sshd.pid" ] && kill "$(cat "$dir/sshd.pid")" 2>/dev/null
  [ -s "$dir/device" ] && losetup -d "$(cat "$dir/device")" 2>/dev/null
  rm -rf "$dir"
  ;;
esac
exit 0
