#!/usr/bin/env bash
# quorvel-cli check over many protected files against cat of the same files: check
# reads 34 bytes of each, cat all of them. Medians of interleaved rounds, the files
# in the page cache, and the ratio from one run.
#   bench/check.sh QUORVEL_CLI [OTHER_QUORVEL_CLI...]
# Settings:
#   COUNT=100000   how many files
#   BYTES=100      the size of each file's body
#   ROUNDS=5       interleaved rounds; the order of the programs turns each round
#   BENCH_DIR      where the files go (default: a new folder under /var/tmp)
set -euo pipefail
export LC_ALL=C

. "$(dirname "$0")/rounds.sh"
take_clis "quorvel-cli check --files-from" "$@"
count=${COUNT:-100000}
bytes=${BYTES:-100}
rounds=${ROUNDS:-5}
dir=${BENCH_DIR:-$(mktemp -d /var/tmp/quorvel-check.XXXXXX)}
trap 'rm -rf "$dir"' EXIT
cd "$dir"

# One protected file made by the program, copied COUNT times: a thousand copies
# in a row, that row COUNT / 1000 times over, cut back into files.
head -c "$bytes" /dev/urandom >one
"${clis[0]}" encrypt --quiet --log make.log one >/dev/null
size=$(stat -c %s one_加密)
for _ in $(seq 1000); do cat one_加密; done >row
mkdir files
for _ in $(seq $(((count + 999) / 1000))); do cat row; done | head -c $((count * size)) |
  (cd files && split -a 6 -d -b "$size" - file-)
find files -type f | sort >list
[ "$(wc -l <list)" -eq "$count" ] || { echo "made $(wc -l <list) files, not $count" >&2; exit 1; }
# Once through, so every run finds the files in the page cache.
xargs -a list cat >/dev/null

quorvel() {
  "${clis[$1]}" check --files-from list >out.txt
  [ "$(grep -c ': 受保护文件 · ' out.txt)" -eq "$count" ] ||
    { echo "quorvel-cli ${clis[$1]} did not find every file protected" >&2; exit 1; }
}
cat_all() { xargs -a list cat >/dev/null; }
runs+=(cat_all)
label[cat_all]="cat of the same files (xargs cat >/dev/null)"

timed() {
  local start end
  start=$EPOCHREALTIME
  $@
  end=$EPOCHREALTIME
  echo "$end - $start" | bc -l
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg); $(df -T . | awk 'NR == 2 { print $2 " on " $1 }')"
time_rounds
printf '\n%-64s %8s %9s %9s\n' "$count files of $size bytes, median of $rounds (load $(cut -d' ' -f1 /proc/loadavg))" \
  seconds "us/file" "this/cat"
for run in "${runs[@]}"; do
  printf '%-64s %8.3f %9.2f %9.2f\n' "${label[$run]}" "${median_s[$run]}" \
    "$(echo "${median_s[$run]} * 1000000 / $count" | bc -l)" \
    "$(echo "${median_s[$run]} / ${median_s[cat_all]}" | bc -l)"
done
