#!/usr/bin/env bash
# Start-up time of the window: from starting quorvel to its window being mapped
# on a virtual X server, with a two-file command line; median of ROUNDS runs.
#   bench/window_startup.sh PATH/TO/quorvel [ROUNDS]
set -euo pipefail
export LC_ALL=C

program=$(realpath "$1")
rounds=${2:-7}
work=$(mktemp -d)
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null && wait "$app" 2>/dev/null
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/../scripts/virtual-display.sh"
start_virtual_display "$work"
touch "$work/a.txt" "$work/b.txt"

times=()
for _ in $(seq "$rounds"); do
  start=$(date +%s.%N)
  (cd "$work" && exec "$program" ENCRYPT a.txt b.txt) >/dev/null 2>&1 &
  app=$!
  until xdotool search --onlyvisible --name '^Quorvel$' >/dev/null 2>&1; do :; done
  end=$(date +%s.%N)
  times+=("$(echo "$end - $start" | bc -l)")
  kill "$app"
  wait "$app" 2>/dev/null || true
  app=""
done
median=$(printf '%s\n' "${times[@]}" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
printf 'window start-up to a mapped window: median %.3f s of %d runs\n' "$median" "$rounds"
