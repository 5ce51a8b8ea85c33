#!/bin/sh
# The template po/quorvel.pot as the sources make it now, and every catalog in
# po/ made from it: well formed, the same placeholders as the original, nothing
# untranslated, fuzzy or left over.
# Usage: check-catalogs.sh SOURCE_DIR WORK_DIR
set -eu
source_dir=$1
work_dir=$2
mkdir -p "$work_dir"
cd "$source_dir"
failed=0
"$source_dir/scripts/make-template.py" "$source_dir" "$work_dir/quorvel.pot"
# The creation date is the only line that changes from run to run.
if ! diff -u -I '^"POT-Creation-Date: ' po/quorvel.pot "$work_dir/quorvel.pot" >"$work_dir/template.diff"; then
  echo "po/quorvel.pot is not what the sources make; update it as CONTRIBUTING.md says:" >&2
  cat "$work_dir/template.diff" >&2
  failed=1
fi
for catalog in po/*.po; do
  msgfmt --check --check-format -o /dev/null "$catalog" || failed=1
  for kind in untranslated only-fuzzy; do
    left=$(msgattrib --$kind --no-obsolete "$catalog" | grep -c '^msgid ' || true)
    if [ "$left" -ne 0 ]; then
      echo "$catalog: $left $kind entries:" >&2
      msgattrib --$kind --no-obsolete "$catalog" >&2
      failed=1
    fi
  done
  # Every text of the template, and none it no longer has.
  msgcmp --use-untranslated "$catalog" "$work_dir/quorvel.pot" || failed=1
  msgcmp --use-untranslated "$work_dir/quorvel.pot" "$catalog" || failed=1
done
exit $failed
