#!/bin/sh
# Every catalog in po/ well formed, with the same placeholders as the original,
# nothing untranslated or fuzzy, and holding every text the sources mark for it.
# Usage: check-catalogs.sh SOURCE_DIR WORK_DIR
set -eu
source_dir=$1
work_dir=$2
mkdir -p "$work_dir"
cd "$source_dir"
git ls-files --cached --others --exclude-standard '*.cpp' '*.h' | grep -v -e '^tests/' -e '^fuzz/' -e '^bench/' >"$work_dir/sources"
# The texts each catalog translates: en.po the Chinese originals, Translate("...")
# where shown, UserText("...") where defined and UserMessage("...") where kept to
# be shown again; zh_CN.po the English ones of the command line, TranslateEnglish
# and EnglishText.
keywords() {
  case $1 in
    en) echo "--keyword=Translate --keyword=UserText --keyword=UserMessage:1" ;;
    zh_CN) echo "--keyword=TranslateEnglish --keyword=EnglishText" ;;
    *) echo "$1: no sources mark texts for this catalog" >&2; return 1 ;;
  esac
}
failed=0
for catalog in po/*.po; do
  language=$(basename "$catalog" .po)
  marks=$(keywords "$language") || { failed=1; continue; }
  # shellcheck disable=SC2086 # one word per keyword option
  xgettext --from-code=UTF-8 --language=C++ --keyword $marks \
    --files-from="$work_dir/sources" --output="$work_dir/$language.pot"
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
  msgcmp --use-untranslated "$catalog" "$work_dir/$language.pot" || failed=1
  msgcmp --use-untranslated "$work_dir/$language.pot" "$catalog" || failed=1
done
exit $failed
