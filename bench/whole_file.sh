#!/usr/bin/env bash
# Whole-file time of quorvel-cli against durable peers on the same file, cold (page
# cache dropped before every run) and warm (the source read into the cache first),
# as medians of interleaved rounds and ratios from one run; then the CLI's peak
# memory and the most dirty page cache seen while it encrypts a large file.
#   bench/whole_file.sh QUORVEL_CLI [OTHER_QUORVEL_CLI...]
# Other CLIs (an older build, say) run as peers of the first. Settings:
#   SIZES="256 1024"    file sizes in MiB
#   ROUNDS=5            interleaved rounds; the order of the programs turns each round
#   CACHES="cold warm"  cold needs root (it writes /proc/sys/vm/drop_caches)
#   PEERS="dd_direct dd_1m dd_100k openssl"   which of the other programs run
#   MEMORY_MIB=2048     the file size of the memory run (0: none)
#   BENCH_DIR           where the files go (default: a new folder under /var/tmp)
#
# quorvel-cli flushes each result to disk before it takes its name, so every peer
# ends with its output on disk too:
#   dd bs=4M oflag=direct: a plain copy that bypasses the page cache, the disk's floor;
#   dd bs=1M conv=fsync, dd bs=100K conv=fsync: a plain copy through the page cache,
#     flushed once at its end;
#   openssl enc -aes-128-ctr, then sync of its output: real encryption, flushed after.
set -euo pipefail
export LC_ALL=C

. "$(dirname "$0")/rounds.sh"
take_clis "quorvel-cli encrypt" "$@"
read -r -a sizes <<<"${SIZES:-256 1024}"
rounds=${ROUNDS:-5}
read -r -a caches <<<"${CACHES:-cold warm}"
read -r -a peers <<<"${PEERS-dd_direct dd_1m dd_100k openssl}"
memory_mib=${MEMORY_MIB:-2048}
dir=${BENCH_DIR:-$(mktemp -d /var/tmp/quorvel-bench.XXXXXX)}
trap 'rm -rf "$dir"' EXIT
cd "$dir"

if [[ " ${caches[*]} " == *" cold "* ]] && ! drop_caches; then
  echo "The page cache cannot be dropped here (needs root): cold runs left out." >&2
  read -r -a caches <<<"$(printf '%s\n' "${caches[@]}" | grep -vx cold | tr '\n' ' ')"
fi

key=000102030405060708090a0b0c0d0e0f
quorvel() { "${clis[$1]}" encrypt --quiet --log bench.log source.bin; }
dd_direct() { dd if=source.bin of=out.bin bs=4M oflag=direct; }
dd_1m() { dd if=source.bin of=out.bin bs=1M conv=fsync; }
dd_100k() { dd if=source.bin of=out.bin bs=100K conv=fsync; }
openssl() { command openssl enc -aes-128-ctr -K "$key" -iv "$key" -in source.bin -out out.bin && sync out.bin; }

label[dd_direct]="dd bs=4M oflag=direct"
label[dd_1m]="dd bs=1M conv=fsync"
label[dd_100k]="dd bs=100K conv=fsync"
label[openssl]="openssl enc -aes-128-ctr, then sync"
for peer in "${peers[@]}"; do runs+=("$peer"); done

# Every run starts from the same state: the earlier output gone and on disk, the
# source in the cache (warm) or not (cold). Prints the seconds the run took.
timed() {
  local start end
  rm -f source_加密.bin out.bin
  sync
  if [ "$cache" = cold ]; then drop_caches; else cat source.bin >/dev/null; fi
  start=$EPOCHREALTIME
  $@ >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  end=$EPOCHREALTIME
  echo "$end - $start" | bc -l
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg); $(df -T . | awk 'NR == 2 { print $2 " on " $1 }')"
for size in "${sizes[@]}"; do
  echo "Preparing a $size MiB file of random bytes in $dir ..."
  head -c $((size * 1024 * 1024)) /dev/urandom >source.bin
  for cache in "${caches[@]}"; do
    time_rounds
    printf '\n%-64s %8s %6s %9s\n' "$size MiB, $cache, median of $rounds (load $(cut -d' ' -f1 /proc/loadavg))" \
      seconds GiB/s "first/this"
    for run in "${runs[@]}"; do
      printf '%-64s %8.3f %6.2f %9.2f\n' "${label[$run]}" "${median_s[$run]}" \
        "$(echo "$size / 1024 / ${median_s[$run]}" | bc -l)" \
        "$(echo "${median_s[quorvel 0]} / ${median_s[$run]}" | bc -l)"
    done
  done
  rm -f source.bin source_加密.bin out.bin
done

# Peak resident memory, and the most dirty page cache /proc/meminfo shows while
# the run lasts (the whole machine's, so other work adds to it).
if [ "$memory_mib" -gt 0 ]; then
  truncate -s "${memory_mib}M" source.bin
  for cli in "${clis[@]}"; do
    rm -f source_加密.bin
    sync
    /usr/bin/time -f %M -o rss "$cli" encrypt --quiet --log bench.log source.bin >/dev/null &
    pid=$!
    dirty=0
    while kill -0 "$pid" 2>/dev/null; do
      now=$(awk '/^Dirty:/ { print $2 }' /proc/meminfo)
      [ "$now" -gt "$dirty" ] && dirty=$now
      sleep 0.05
    done
    wait "$pid"
    printf '\n%s, %s MiB file: peak memory %s KiB, most dirty page cache seen %s KiB\n' \
      "$cli" "$memory_mib" "$(cat rss)" "$dirty"
  done
fi
