# Sourced by the screenshot scripts: a scratch folder $work holding the two files
# the window is started with, and the array pids of what the script starts; on
# exit they are stopped newest first (a program before its X server, so it is not
# cut off mid-request) and the folder is removed.
work=$(mktemp -d)
pids=()
stop_scratch() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap stop_scratch EXIT

printf '季度报告\n' >"$work/报告.txt"
head -c 300000 /dev/urandom >"$work/photo.jpg"
