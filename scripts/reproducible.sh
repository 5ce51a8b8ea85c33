#!/usr/bin/env bash
# reproducible.sh PACKAGE_DIR WINDOWS_DIR: builds the Debian package and the Windows
# release files a second time, from a copy of this checkout in a temporary folder,
# later, with another time zone and umask and without ccache, and compares them byte
# for byte with those in PACKAGE_DIR and WINDOWS_DIR (this checkout's own build).
# Each file that differs is named with its first differing offset.
set -euo pipefail
cd "$(dirname "$0")/.."
package_dir=$1 windows_dir=$2
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
export SOURCE_DATE_EPOCH

version=$(sed -n 's/^project(Quorvel VERSION \([0-9.]*\)$/\1/p' CMakeLists.txt)
files=("$package_dir/quorvel_${version}_amd64.deb" "$package_dir/SHA256SUMS"
       "$windows_dir/packaging/windows/stage/Quorvel/quorvel.exe"
       "$windows_dir/packaging/windows/stage/Quorvel/quorvel-cli.exe"
       "$windows_dir/packaging/windows/stage/Quorvel/quorvel-shell.dll"
       "$windows_dir/packaging/windows/stage/Quorvel/quorvel-shell.msix"
       "$windows_dir/quorvel-$version-setup.exe"
       "$windows_dir/quorvel-$version-windows-x64.zip"
       "$windows_dir/SHA256SUMS")
while IFS= read -r manifest; do files+=("$manifest"); done < <(find "$windows_dir/manifests" -type f | sort)

# The sources as they are in the working tree, committed or not, without .git.
copy=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-reproducible.XXXXXX")
# Kept where the builds differ, to look into.
trap '[ -z "${keep:-}" ] && rm -rf "$copy"' EXIT
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
  xargs -0 cp --parents -t "$copy"

# The Windows build takes its icon from the package's Linux build, and builds only
# what ships. Objects are compiled afresh, not taken from ccache, whose hits would
# hide a compiler output that depends on the folder.
echo "Building the release files again in $copy"
(umask 0002 && cd "$copy" && TZ=XYZ-14 CCACHE_DISABLE=1 make --no-print-directory \
  package windows-build BUILD_DIR="$package_dir" WINDOWS_TARGETS=quorvel_windows_package) \
  >"$copy.log" 2>&1 || { tail -n 60 "$copy.log"; rm -f "$copy.log"; exit 1; }
rm -f "$copy.log"

differences=0
printf '%-64s  %-64s  %s\n' "first build (SHA-256)" "second build (SHA-256)" file
for file in "${files[@]}"; do
  first=$(sha256sum "$file" | cut -d' ' -f1)
  second=$( [ -f "$copy/$file" ] && sha256sum "$copy/$file" | cut -d' ' -f1 || echo missing)
  printf '%-64s  %-64s  %s\n' "$first" "$second" "$file"
done
for file in "${files[@]}"; do
  if [ ! -f "$copy/$file" ]; then
    echo "DIFFERENT: $file: the second build made no such file"
    differences=$((differences + 1))
  elif ! result=$(cmp "$file" "$copy/$file" 2>&1); then
    # cmp counts bytes from 1.
    byte=$(sed -n 's/.* differ: byte \([0-9]*\),.*/\1/p' <<<"$result")
    if [ -n "$byte" ]; then
      printf 'DIFFERENT: %s: first difference at offset %d (0x%x)\n' "$file" $((byte - 1)) $((byte - 1))
    else
      echo "DIFFERENT: $file: $result"
    fi
    differences=$((differences + 1))
  fi
done
if [ "$differences" -gt 0 ]; then
  keep=1
  echo "reproducible: $differences of ${#files[@]} files differ between the two builds; the second is in $copy"
  exit 1
fi
echo "reproducible: all ${#files[@]} files are identical in both builds"
