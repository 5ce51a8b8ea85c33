#!/usr/bin/env bash
# quorvel-cli over 100,000 empty files, named by a NUL-separated list on standard
# input and by -R on their folder: wall time and peak memory of each run.
# Usage: bench/long_list.sh QUORVEL_CLI [COUNT]
set -euo pipefail
cli=$(realpath "$1")
count=${2:-100000}

# A tmpfs when there is one: the list's handling is measured, not the disk's syncs.
base=/dev/shm
[ -d "$base" ] && [ -w "$base" ] || base=${TMPDIR:-/tmp}
work=$(mktemp -d "$base/quorvel-list-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

make_files() {
  mkdir -p "$1"
  (cd "$1" && seq -f "file-%06g" "$count" | xargs touch)
}

measure() {
  local label=$1
  shift
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >"$work/out"
  [ "$(wc -l <"$work/out")" -eq "$count" ] || { echo "$label: not every file was listed" >&2; exit 1; }
  read -r seconds kib <"$work/time"
  printf '%-44s %8s s %8s MiB peak\n' "$label" "$seconds" "$(echo "scale=1; $kib / 1024" | bc)"
}

echo "quorvel-cli encrypt, $count empty files on $(stat -f -c %T "$work")"
make_files "$work/listed"
find "$work/listed" -type f -print0 >"$work/names"
measure "--files-from - with -0 (find -print0)" \
  sh -c 'exec "$0" encrypt -q -0 --files-from - --log "$1" <"$2"' "$cli" "$work/listed.log" "$work/names"
rm -rf "$work/listed"
make_files "$work/walked"
measure "-R on their folder" "$cli" encrypt -q -R --log "$work/walked.log" "$work/walked"
