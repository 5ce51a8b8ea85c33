#!/usr/bin/env bash
# Whole-file time of quorvel-cli against durable peers on the same file in the page
# cache, as ratios from one run, and the CLI's peak memory for a small and a large file.
#   bench/whole_file.sh PATH/TO/quorvel-cli [SIZE_MIB] [ROUNDS]
# BENCH_DIR chooses where the files go (default: a new folder under /var/tmp).
#
# quorvel-cli flushes each result to disk before it takes its name, so every peer
# ends with its output on disk too:
#   openssl enc -aes-128-ctr, then sync of its output: real encryption, flushed after;
#   dd bs=100K conv=fsync: a plain copy in Quorvel's block size, flushed at its end;
#   dd bs=4M oflag=direct: a plain copy that bypasses the page cache, the disk's floor.
set -euo pipefail
export LC_ALL=C

cli=$(realpath "$1")
size_mib=${2:-1024}
rounds=${3:-5}
dir=${BENCH_DIR:-$(mktemp -d /var/tmp/quorvel-bench.XXXXXX)}
trap 'rm -rf "$dir"' EXIT
cd "$dir"

seconds() { date +%s.%N; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# Runs a command after the disk has written out what earlier rounds left; prints
# the seconds the command took.
timed() {
  local start end
  sync
  start=$(seconds)
  "$@" >/dev/null 2>&1
  end=$(seconds)
  echo "$end - $start" | bc -l
}

key=000102030405060708090a0b0c0d0e0f
quorvel() { "$cli" encrypt --quiet --log bench.log source.bin; }
openssl_sync() { openssl enc -aes-128-ctr -K "$key" -iv "$key" -in source.bin -out out.bin && sync out.bin; }
dd_fsync() { dd if=source.bin of=out.bin bs=100K conv=fsync; }
dd_direct() { dd if=source.bin of=out.bin bs=4M oflag=direct; }
runs=(quorvel openssl_sync dd_fsync dd_direct)
declare -A label=(
  [quorvel]="quorvel-cli encrypt"
  [openssl_sync]="openssl enc -aes-128-ctr, then sync"
  [dd_fsync]="dd bs=100K conv=fsync"
  [dd_direct]="dd bs=4M oflag=direct"
)

echo "Preparing a ${size_mib} MiB file in $dir ..."
head -c $((size_mib * 1024 * 1024)) /dev/urandom > source.bin
cat source.bin > /dev/null   # into the page cache

for run in "${runs[@]}"; do : > "$run.times"; done
for round in $(seq "$rounds"); do
  for run in "${runs[@]}"; do
    rm -f source_加密.bin out.bin
    timed "$run" >> "$run.times"
  done
  echo "  round $round done"
done
rm -f source_加密.bin out.bin

declare -A median_s
for run in "${runs[@]}"; do median_s[$run]=$(median < "$run.times"); done
rate() { echo "scale=2; $size_mib / 1024 / $1" | bc -l; }

peak_kib() {
  head -c $(($1 * 1024 * 1024)) /dev/zero > mem.bin
  rm -f mem_加密.bin
  /usr/bin/time -v "$cli" encrypt --quiet --log bench.log mem.bin 2>&1 >/dev/null |
    awk -F': ' '/Maximum resident set size/ { print $2 }'
  rm -f mem.bin mem_加密.bin
}
peak_small=$(peak_kib 16)
peak_large=$(peak_kib "$size_mib")

printf '\n%-38s %9s %7s %20s\n' "whole file, ${size_mib} MiB, median of $rounds" seconds "GiB/s" "quorvel-cli / this"
for run in "${runs[@]}"; do
  printf '%-38s %9.3f %7.2f %20.2f\n' "${label[$run]}" "${median_s[$run]}" "$(rate "${median_s[$run]}")" \
    "$(echo "${median_s[quorvel]} / ${median_s[$run]}" | bc -l)"
done
printf '\npeak memory of quorvel-cli encrypt: %s KiB for 16 MiB, %s KiB for %s MiB\n' "$peak_small" "$peak_large" "$size_mib"
