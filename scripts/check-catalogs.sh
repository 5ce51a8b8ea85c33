#!/bin/sh
# Every catalog in po/ well formed, with the same placeholders as the original,
# nothing untranslated or fuzzy, and holding every text the sources mark for it.
# Usage: check-catalogs.sh SOURCE_DIR WORK_DIR
set -eu
source_dir=$1
work_dir=$2
mkdir -p "$work_dir"
cd "$source_dir"
# The user texts: Translate("...") where shown, UserText("...") where defined.
git ls-files --cached --others --exclude-standard '*.cpp' '*.h' | grep -v -e '^tests/' -e '^fuzz/' -e '^bench/' >"$work_dir/sources"
xgettext --from-code=UTF-8 --language=C++ --keyword --keyword=Translate --keyword=UserText \
  --files-from="$work_dir/sources" --output="$work_dir/quorvel.pot"
failed=0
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
  # Every text the sources use, and none they no longer use.
  msgcmp --use-untranslated "$catalog" "$work_dir/quorvel.pot" || failed=1
  msgcmp --use-untranslated "$work_dir/quorvel.pot" "$catalog" || failed=1
done
exit $failed
