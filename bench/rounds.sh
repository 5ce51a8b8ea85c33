# What the benchmarks that time quorvel-cli against peers share; sourced, not run.

# take_clis LABEL QUORVEL_CLI...: the builds named on the command line, as absolute
# paths, into `clis`, each a run ("quorvel N") labelled LABEL and its path.
take_clis() {
  local prefix=$1
  shift
  clis=()
  for cli in "$@"; do clis+=("$(realpath "$cli")"); done
  [ ${#clis[@]} -gt 0 ] || { echo "usage: $0 QUORVEL_CLI [OTHER_QUORVEL_CLI...]" >&2; exit 2; }
  runs=()
  declare -gA label
  for i in "${!clis[@]}"; do
    runs+=("quorvel $i")
    label["quorvel $i"]="$prefix: ${clis[$i]}"
  done
}

# Fails where the page cache cannot be dropped (it needs root).
drop_caches() { (sync && echo 3 >/proc/sys/vm/drop_caches) 2>/dev/null; }

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Calls `timed RUN` for each of `runs`, ROUNDS times, the order turning each round so
# no run always follows the same one; sets median_s[RUN] to the median seconds.
time_rounds() {
  local round k run
  for run in "${runs[@]}"; do : >"${run// /_}.times"; done
  for round in $(seq "$rounds"); do
    for k in "${!runs[@]}"; do
      run=${runs[$(((k + round) % ${#runs[@]}))]}
      timed "$run" >>"${run// /_}.times"
    done
  done
  declare -gA median_s=()
  for run in "${runs[@]}"; do median_s[$run]=$(median <"${run// /_}.times"); done
}
