#!/usr/bin/env bash
# byte_identity.sh LINUX_CLI WINDOWS_CLI WORK_DIR RUNNER...
#
# Encrypts the same files with the Linux quorvel-cli and the Windows quorvel-cli.exe
# (run through RUNNER, Wine), for every grade and password below, and requires
# identical protected files; then each build decrypts the other's files back to
# the original bytes. Prints one line per grade and password.
set -euo pipefail

linux_cli=$1
windows_cli=$2
work=$3
shift 3
runner=("$@")

grades=(1 2 9 13 20)
password_names=(none ascii chinese private-use)
declare -A passwords=(
  [ascii]='Secret-42'
  [chinese]='密码测试'
  # U+E000, U+E4C5 and U+F8F5: Windows' user-defined area of code page 936.
  [private-use]=$'\xee\x80\x80\xee\x93\x85\xef\xa3\xb5'
)

rm -rf "$work"
mkdir -p "$work/sources"
# Sizes around the 102400-byte block and a few hundred KiB, and a Chinese name.
for size in 0 1 102400 102401 307205; do
  head -c "$size" /dev/urandom >"$work/sources/size-$size.bin"
done
head -c 5000 /dev/urandom >"$work/sources/年度报告 草稿.txt"
mapfile -t files < <(cd "$work/sources" && ls)

# run BUILD DIR ARGS...: one build's quorvel-cli in DIR; its output is kept in DIR.
run() {
  local build=$1 dir=$2
  shift 2
  local command=("$linux_cli")
  [ "$build" = windows ] && command=("${runner[@]}" "$windows_cli")
  if ! (cd "$dir" && "${command[@]}" "$@" >>run.out 2>&1); then
    echo "FAILED: $build quorvel-cli $* in $dir:" >&2
    cat "$dir/run.out" >&2
    exit 1
  fi
}

encrypted_name() {
  local name=$1
  [[ $name == *.* ]] && echo "${name%.*}_加密.${name##*.}" || echo "${name}_加密"
}

failures=0
printf '%-6s %-12s %-28s %s\n' grade password "identical protected files" "cross decryptions"
for grade in "${grades[@]}"; do
  for password_name in "${password_names[@]}"; do
    case_dir="$work/g$grade-$password_name"
    password_option=()
    if [ "$password_name" != none ]; then
      printf '%s\n' "${passwords[$password_name]}" >"$work/password-$password_name"
      password_option=(--password-file "$work/password-$password_name")
    fi
    for build in linux windows; do
      mkdir -p "$case_dir/$build"
      cp "$work/sources/"* "$case_dir/$build/"
      run "$build" "$case_dir/$build" encrypt -q -g "$grade" "${password_option[@]}" "${files[@]}"
    done

    identical=0
    encrypted=()
    for name in "${files[@]}"; do
      result=$(encrypted_name "$name")
      encrypted+=("$result")
      if cmp -s "$case_dir/linux/$result" "$case_dir/windows/$result"; then
        identical=$((identical + 1))
      else
        echo "DIFFERENT: grade $grade, password $password_name, $result" >&2
        failures=$((failures + 1))
      fi
    done

    # Each build decrypts the other's protected files.
    restored=0
    for pair in "linux windows" "windows linux"; do
      read -r decrypting writer <<<"$pair"
      dir="$case_dir/$decrypting-decrypts-$writer"
      mkdir -p "$dir"
      for result in "${encrypted[@]}"; do
        cp "$case_dir/$writer/$result" "$dir/"
      done
      run "$decrypting" "$dir" decrypt -q -r "${password_option[@]}" "${encrypted[@]}"
      for k in "${!files[@]}"; do
        if cmp -s "$dir/${encrypted[$k]}" "$work/sources/${files[$k]}"; then
          restored=$((restored + 1))
        else
          echo "NOT RESTORED: $decrypting decrypting $writer's ${encrypted[$k]}" >&2
          failures=$((failures + 1))
        fi
      done
    done
    printf '%-6s %-12s %-28s %s\n' "$grade" "$password_name" "$identical of ${#files[@]}" \
      "$restored of $((2 * ${#files[@]}))"
  done
done

if [ "$failures" -ne 0 ]; then
  echo "$failures differences" >&2
  exit 1
fi
rm -rf "$work"
