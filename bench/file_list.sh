#!/usr/bin/env bash
# Many small files made durable: quorvel-cli encrypting a folder of them (-R)
# against the plain durable commit of bench/durable_commit.cpp and a loop of
# `dd conv=fsync`, each run on fresh files with the page cache dropped, as medians
# of interleaved rounds and ratios from one run.
#   bench/file_list.sh QUORVEL_CLI [OTHER_QUORVEL_CLI...]
# Other CLIs (an older build, say) run as peers of the first. Settings:
#   SETS="2000x4096 10000x0"  COUNTxBYTES of each set of files
#   ROUNDS=5                  interleaved rounds; the order of the programs turns each round
#   PEERS="durable_commit dd_loop"  the other programs that run ("" for none)
#   DURABLE_COMMIT            the built peer (default: bench/durable_commit of the
#                             first CLI's build)
#   BENCH_DIR                 where the files go (default: a new folder under /var/tmp,
#                             on a real disk: a tmpfs would make every sync free)
#
# quorvel-cli writes each result beside its source through a temporary file, syncs
# it, renames it and syncs the folder, with every check of a real run. The durable
# commit writes every temporary file, syncs them from 8 threads, renames each in
# list order and syncs the folder once, with no check at all. The dd loop copies each file to a new name and
# syncs that file: no header, no checks, no rename and no sync of the folder, so a
# crash may still lose the names it made.
set -euo pipefail
export LC_ALL=C

. "$(dirname "$0")/rounds.sh"
take_clis "quorvel-cli encrypt -R" "$@"
read -r -a sets <<<"${SETS:-2000x4096 10000x0}"
rounds=${ROUNDS:-5}
dir=${BENCH_DIR:-$(mktemp -d /var/tmp/quorvel-list.XXXXXX)}
trap 'rm -rf "$dir"' EXIT
cd "$dir"
cold=yes
drop_caches || {
  cold=no
  echo "The page cache cannot be dropped here (needs root): the files stay in it." >&2
}

quorvel() {
  "${clis[$1]}" encrypt --quiet --log list.log -R files >out.txt
  [ "$(grep -c ': 完成 ---' out.txt)" -eq "$count" ] || { echo "quorvel-cli ${clis[$1]} left files undone" >&2; exit 1; }
}
durable_commit_run() {
  "$durable_commit" files
  [ "$(find files -name '*_加密' | wc -l)" -eq "$count" ] || { echo "durable_commit left files undone" >&2; exit 1; }
}
dd_loop() {
  for f in files/*; do dd if="$f" of="$f.out" conv=fsync status=none; done
}

durable_commit=$(realpath "${DURABLE_COMMIT:-$(dirname "${clis[0]}")/../bench/durable_commit}")
read -r -a peers <<<"${PEERS-durable_commit dd_loop}"
for peer in "${peers[@]}"; do runs+=("${peer/durable_commit/durable_commit_run}"); done
label[durable_commit_run]="durable commit: write all, 8 threads sync, rename, folder sync"
label[dd_loop]="a loop of dd conv=fsync, one file each"

# Fresh files for every run, on disk before the clock starts.
make_files() {
  rm -rf files
  mkdir files
  if [ "$bytes" -eq 0 ]; then
    (cd files && seq -f "file-%06g" "$count" | xargs touch)
  else
    head -c $((count * bytes)) /dev/urandom | (cd files && split -a 6 -d -b "$bytes" - file-)
  fi
  sync
  if [ "$cold" = yes ]; then drop_caches; fi
}

timed() {
  local start end
  make_files
  start=$EPOCHREALTIME
  $@
  end=$EPOCHREALTIME
  echo "$end - $start" | bc -l
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg); $(df -T . | awk 'NR == 2 { print $2 " on " $1 }')"
for set in "${sets[@]}"; do
  count=${set%x*}
  bytes=${set#*x}
  time_rounds
  printf '\n%-64s %8s %9s %9s\n' "$count files of $bytes bytes, median of $rounds (load $(cut -d' ' -f1 /proc/loadavg))" \
    seconds "ms/file" "first/this"
  for run in "${runs[@]}"; do
    printf '%-64s %8.3f %9.3f %9.2f\n' "${label[$run]}" "${median_s[$run]}" \
      "$(echo "${median_s[$run]} * 1000 / $count" | bc -l)" \
      "$(echo "${median_s[quorvel 0]} / ${median_s[$run]}" | bc -l)"
  done
done
rm -rf files
