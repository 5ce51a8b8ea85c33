#!/usr/bin/env bash
# Whole-file throughput of quorvel-cli against dd and openssl on the same file in
# the page cache, and the CLI's peak memory for a small and a large file.
#   bench/whole_file.sh PATH/TO/quorvel-cli [SIZE_MIB] [ROUNDS]
# BENCH_DIR chooses where the files go (default: a new folder under /var/tmp).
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
# Runs a command, prints the seconds it took.
timed() {
  local start end
  start=$(seconds)
  "$@" >/dev/null 2>&1
  end=$(seconds)
  echo "$end - $start" | bc -l
}

echo "Preparing a ${size_mib} MiB file in $dir ..."
head -c $((size_mib * 1024 * 1024)) /dev/urandom > source.bin
cat source.bin > /dev/null   # into the page cache

key=000102030405060708090a0b0c0d0e0f
: > cli.times; : > dd.times; : > openssl.times
for round in $(seq "$rounds"); do
  rm -f source_加密.bin copy.bin source.aes
  timed "$cli" encrypt --quiet --log bench.log source.bin >> cli.times
  timed dd if=source.bin of=copy.bin bs=100K conv=fsync >> dd.times
  timed openssl enc -aes-128-ctr -K "$key" -iv "$key" -in source.bin -out source.aes >> openssl.times
  echo "  round $round done"
done
rm -f source_加密.bin copy.bin source.aes

cli_s=$(median < cli.times); dd_s=$(median < dd.times); openssl_s=$(median < openssl.times)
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

printf '\n%-40s %10s %10s %12s\n' "whole file, ${size_mib} MiB, median of $rounds" seconds "GiB/s" "vs dd"
printf '%-40s %10.3f %10.2f %12.2f\n' "quorvel-cli encrypt" "$cli_s" "$(rate "$cli_s")" "$(echo "$cli_s / $dd_s" | bc -l)"
printf '%-40s %10.3f %10.2f %12.2f\n' "dd bs=100K conv=fsync" "$dd_s" "$(rate "$dd_s")" 1
printf '%-40s %10.3f %10.2f %12.2f\n' "openssl enc -aes-128-ctr" "$openssl_s" "$(rate "$openssl_s")" "$(echo "$openssl_s / $dd_s" | bc -l)"
printf '\npeak memory of quorvel-cli encrypt: %s KiB for 16 MiB, %s KiB for %s MiB\n' "$peak_small" "$peak_large" "$size_mib"
