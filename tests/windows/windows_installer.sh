#!/usr/bin/env bash
# windows_installer.sh SETUP ZIP WINE_RUN PREFIX LANGUAGE [CA]: installs SETUP
# silently into the Wine prefix PREFIX (its own), on a Windows whose display
# language is LANGUAGE (zh_CN or en_US, the locale Wine runs in), in that language;
# checks the files, shortcuts and registry entries
# it made, round-trips a file through the installed quorvel-cli.exe, uninstalls
# silently and checks that nothing of it is left; then upgrades over a folder of
# the user's choice; checks that ZIP holds the same.
# With CA, the certificate SETUP was signed with, SETUP and every program it
# installs, the uninstaller too, must carry a signature that verifies against it.
# The Windows 11 menu's package: install.log says why it is not registered (Wine
# has no package support); with CA and QUORVEL_POWERSHELL_STAND_IN, a program
# standing in for PowerShell, the package is registered against a folder whose name
# holds quotes and PowerShell's own signs, re-pointed by an upgrade to another
# folder and removed by the uninstaller, the folder never entering the command.
set -uo pipefail
setup=$1 zip=$2 wine_run=$3 prefix=$4 language=$5 ca=${6:-}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
run() { "$wine_run" "$prefix" "$@"; }
settle() { WINEPREFIX=$prefix wineserver -w; }
unix_path() { WINEPREFIX=$prefix WINEDEBUG=-all winepath -u "$1" 2>/dev/null; }
# A registry key exported as UTF-8 text; empty when the key is missing.
key_text() {
  local out
  out=$(mktemp -p "$work")
  if run reg export "$1" "$(WINEPREFIX=$prefix WINEDEBUG=-all winepath -w "$out")" /y >/dev/null 2>&1; then
    iconv -f UTF-16 -t UTF-8 "$out" | tr -d '\r'
  fi
}
# Runs the uninstaller in DIR as Apps & features does, but from a copy outside DIR
# with NSIS's `_?=`: so its own status comes back. Started plainly, it copies
# itself to %TEMP% and its status says only whether that copy started, which
# under Wine now and then it does not (status 2) while nothing is wrong.
uninstall() {
  local copy
  copy=$(mktemp -d -p "$work")
  cp "$1/uninstall.exe" "$copy/" &&
    run "$(WINEPREFIX=$prefix WINEDEBUG=-all winepath -w "$copy/uninstall.exe")" /S "_?=$(WINEPREFIX=$prefix WINEDEBUG=-all winepath -w "$1")"
}
# The Start menu's help shortcut and the Explorer verbs in the installer's language.
if [ "$language" = zh_CN ]; then
  help_link='Quorvel 帮助.lnk' encrypt_verb='用 Quorvel 加密' decrypt_verb='用 Quorvel 解密' check_verb='用 Quorvel 检查'
  menu_absent='Windows 11 菜单：未注册' menu_unsigned='这个版本没有签名' menu_registered='Windows 11 菜单：已为当前用户注册'
  menu_refused='PowerShell 未能注册该包'
else
  help_link='Quorvel Help.lnk' encrypt_verb='Encrypt with Quorvel' decrypt_verb='Decrypt with Quorvel' check_verb='Check with Quorvel'
  menu_absent='Windows 11 menu: not registered' menu_unsigned='this build is unsigned' menu_registered='Windows 11 menu: registered'
  menu_refused='PowerShell could not register the package'
fi
# install.log in FOLDER as UTF-8; empty when there is none.
install_log() { [ -f "$1/install.log" ] && iconv -f UTF-16 -t UTF-8 "$1/install.log" | tr -d '\r'; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

local_app=$(unix_path "$(run cmd /c 'echo %LOCALAPPDATA%' | tr -d '\r')")
start_menu=$(unix_path "$(run cmd /c 'echo %APPDATA%' | tr -d '\r')")/Microsoft/Windows/Start\ Menu/Programs/Quorvel
install_dir=$local_app/Programs/Quorvel
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvel'
# The verbs' drop target classes, which COM starts quorvel.exe for (check's for the Windows 11 menu).
encrypt_class='{a0df1114-c7f9-4884-b1ed-319f6c9e1e74}' decrypt_class='{5ea5188b-0646-44c4-830c-a616ef515025}'
check_class='{3d6f28e5-28a7-4fd8-bc81-57038f6804d7}'
verb_classes=("HKCU\Software\Classes\CLSID\\$encrypt_class" "HKCU\Software\Classes\CLSID\\$decrypt_class"
              "HKCU\Software\Classes\CLSID\\$check_class")
verbs=('HKCU\Software\Classes\*\shell\Quorvel.Encrypt' 'HKCU\Software\Classes\*\shell\Quorvel.Decrypt'
       'HKCU\Software\Classes\*\shell\Quorvel.Check'
       'HKCU\Software\Classes\Directory\shell\Quorvel.Encrypt' 'HKCU\Software\Classes\Directory\shell\Quorvel.Decrypt')

run "$(WINEPREFIX=$prefix WINEDEBUG=-all winepath -w "$setup")" /S || fail "the silent install ended with status $?"
settle

for file in quorvel.exe quorvel-cli.exe VORNAL_HELP.CHM VORNAL_HELP_EN.CHM VORNAL_HELP_TW.CHM README.txt LICENSE.txt uninstall.exe \
  quorvel-shell.dll quorvel-shell.msix; do
  [ -f "$install_dir/$file" ] || fail "no $file in $install_dir"
done
# Signed, when osslsigncode could sign packages; otherwise the installer does not ask.
signed_package=
[ -n "$ca" ] && osslsigncode verify -CAfile "$ca" -in "$install_dir/quorvel-shell.msix" >/dev/null 2>&1 &&
  signed_package=1
# Wine has no package support: the install goes on, and its log says why there is no menu.
log=$(install_log "$install_dir")
grep -qF "$menu_absent" <<<"$log" || fail "install.log does not say the Windows 11 menu is absent: $log"
if [ -z "$signed_package" ]; then
  grep -qF "$menu_unsigned" <<<"$log" || fail "install.log does not name the unsigned package: $log"
else
  grep -qF "$menu_unsigned" <<<"$log" && fail "install.log calls a signed package unsigned: $log"
fi
echo "install.log: $log"
for link in Quorvel.lnk "$help_link"; do
  [ -f "$start_menu/$link" ] || fail "no Start menu entry $link"
done
[ -d "$local_app/Quorvel" ] || fail "no folder for the window's trace log"
if [ -n "$ca" ]; then
  for file in "$setup" "$install_dir/quorvel.exe" "$install_dir/quorvel-cli.exe" "$install_dir/uninstall.exe" \
    "$install_dir/quorvel-shell.dll"; do
    if osslsigncode verify -CAfile "$ca" -in "$file" >"$work/verify.log" 2>&1; then
      echo "$(basename "$file"): $(grep -E '^Signature verification' "$work/verify.log")"
    else
      fail "$file: the signature does not verify: $(cat "$work/verify.log")"
    fi
  done
fi
entry=$(key_text "$uninstall_key")
for value in '"DisplayName"="Quorvel"' '"DisplayVersion"="1.2.0.0"' '"Publisher"="The Quorvel developers"' \
             '"DisplayIcon"=' '"UninstallString"=' '"QuietUninstallString"=' '"EstimatedSize"=dword:'; do
  grep -qF "$value" <<<"$entry" || fail "Apps & features entry without $value"
done
for key in "${verbs[@]}"; do
  text=$(key_text "$key")
  case $key in
    *Encrypt) caption=$encrypt_verb word=ENCRYPT class=$encrypt_class ;;
    *Check) caption=$check_verb word=--check class= ;;
    *) caption=$decrypt_verb word=DECRYPT class=$decrypt_class ;;
  esac
  grep -qF "@=\"$caption\"" <<<"$text" || fail "$key is not captioned $caption"
  grep -qF "quorvel.exe\\\" $word \\\"%1\\\"" <<<"$text" || fail "$key does not start quorvel.exe $word"
  [ -z "$class" ] || grep -qF "\"Clsid\"=\"$class\"" <<<"$text" || fail "$key has no drop target $class"
done
for key in "${verb_classes[@]}"; do
  grep -qF 'Quorvel\\quorvel.exe\"' <<<"$(key_text "$key\LocalServer32")" ||
    fail "$key is not served by the installed quorvel.exe"
done

# A silent install picks no language for the program: it follows Windows.
grep -q '^"language"=' <<<"$(key_text 'HKCU\Software\Quorvel')" && fail "the silent install stored a language choice"

# The installed command-line tool encrypts and decrypts a file.
printf '季度报告 %s\n' "$(date)" >"$work/报告.txt"
cp "$work/报告.txt" "$work/original.txt"
cli=$(WINEPREFIX=$prefix WINEDEBUG=-all winepath -w "$install_dir/quorvel-cli.exe")
(cd "$work" && run "$cli" encrypt -q 报告.txt >/dev/null && rm 报告.txt &&
  run "$cli" decrypt -q 报告_加密.txt >/dev/null) || fail "the installed quorvel-cli.exe did not round-trip a file"
cmp -s "$work/original.txt" "$work/报告_加密_解密.txt" || fail "the round trip changed the file"

uninstall "$install_dir" || fail "the silent uninstall ended with status $?"
settle
[ ! -e "$install_dir" ] || fail "$install_dir is left: $(ls -A "$install_dir")"
[ ! -e "$start_menu" ] || fail "the Start menu folder is left"
[ ! -e "$local_app/Quorvel" ] || fail "the trace log folder is left"
for key in "$uninstall_key" "${verbs[@]}" "${verb_classes[@]}" 'HKCU\Software\Quorvel'; do
  [ -z "$(key_text "$key")" ] || fail "$key is left"
done

# Over an installation in a folder of the user's choice, a second install goes into
# that folder (the default one stays unmade); one into yet another folder removes
# the first copy; the uninstaller then leaves nothing.
custom='C:\自定义\Quorvel' other='C:\另一个\Quorvel'
custom_dir=$(unix_path "$custom") other_dir=$(unix_path "$other")
setup_win=$(WINEPREFIX=$prefix WINEDEBUG=-all winepath -w "$setup")
run "$setup_win" /S "/D=$custom" || fail "the install into $custom ended with status $?"
settle
[ -f "$custom_dir/quorvel.exe" ] || fail "no quorvel.exe in $custom"
printf 'an older version\r\n' >"$custom_dir/README.txt"
run "$setup_win" /S || fail "the upgrade ended with status $?"
settle
grep -q 'an older version' "$custom_dir/README.txt" && fail "the upgrade did not replace the files in $custom"
[ ! -e "$install_dir" ] || fail "the upgrade installed into the default folder too"
grep -qF '"InstallLocation"="C:\\自定义\\Quorvel"' <<<"$(key_text "$uninstall_key")" ||
  fail "the upgrade's entry does not name $custom"
run "$setup_win" /S "/D=$other" || fail "the install into $other ended with status $?"
settle
[ -f "$other_dir/quorvel.exe" ] || fail "no quorvel.exe in $other"
grep -qF '另一个\\Quorvel\\quorvel.exe' <<<"$(key_text "${verb_classes[0]}")" ||
  fail "the verbs' class does not name the copy in $other"
[ ! -e "$custom_dir" ] || fail "the copy in $custom is left: $(ls -A "$custom_dir")"
uninstall "$other_dir" || fail "the uninstall from $other ended with status $?"
settle
[ ! -e "$other_dir" ] || fail "$other is left: $(ls -A "$other_dir")"
for key in "$uninstall_key" "${verb_classes[@]}"; do
  [ -z "$(key_text "$key")" ] || fail "$key is left after the upgrades"
done

# The Windows 11 menu's package of a signed build on a Windows 10 2004 or later
# (which Wine does not say it is): Wine's own PowerShell registers nothing, and the
# install goes on saying so; a PowerShell standing in for Windows' registers it
# against a folder whose name PowerShell would read as code were it in the command,
# an upgrade re-points it, and the uninstaller removes it.
powershell_dir=$(unix_path 'C:\windows\system32\WindowsPowerShell\v1.0')
if [ -n "$signed_package" ] && [ -n "${QUORVEL_POWERSHELL_STAND_IN:-}" ]; then
  run reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion' /v CurrentBuildNumber /d 19045 /f >/dev/null
  run "$setup_win" /S || fail "the install with Wine's PowerShell ended with status $?"
  settle
  log=$(install_log "$install_dir")
  grep -qF "$menu_refused" <<<"$log" || fail "install.log does not say PowerShell registered nothing: $log"
  [ -n "$(key_text "${verbs[0]}")" ] || fail "without the Windows 11 menu, the classic verbs are missing"
  echo "install.log: $log"
  uninstall "$install_dir" || fail "the uninstall after Wine's PowerShell ended with status $?"
  settle

  mv "$powershell_dir/powershell.exe" "$work/wine-powershell.exe"
  cp "$QUORVEL_POWERSHELL_STAND_IN" "$powershell_dir/powershell.exe"
  registration() { key_text 'HKCU\Software\Quorvel test' | sed -n 's/^"Package"="\(.*\)"$/\1/p'; }
  # No blanks (Wine would quote such an argument, and /D= takes no quotes) and no colon.
  odd="C:\\O'Brien;\$(calc)\`\$HOME\\Quorvel" later='C:\另一个(2)\Quorvel'
  run "$setup_win" /S "/D=$odd" || fail "the install into $odd ended with status $?"
  settle
  [ "$(registration)" = "${odd//\\/\\\\}" ] || fail "the package is registered against '$(registration)', not $odd"
  grep -qF "$menu_registered" <<<"$(install_log "$(unix_path "$odd")")" ||
    fail "install.log does not say the menu is registered: $(install_log "$(unix_path "$odd")")"
  grep '^command:' "$powershell_dir/powershell-calls.txt" | grep -qF "O'Brien" &&
    fail "the folder's name reached PowerShell's command: $(cat "$powershell_dir/powershell-calls.txt")"
  grep -qxF "QUORVEL_FOLDER=$odd" "$powershell_dir/powershell-calls.txt" ||
    fail "PowerShell was not given the folder $odd: $(cat "$powershell_dir/powershell-calls.txt")"
  run "$setup_win" /S "/D=$later" || fail "the upgrade into $later ended with status $?"
  settle
  [ "$(registration)" = "${later//\\/\\\\}" ] || fail "the upgrade left the package registered against '$(registration)'"
  [ ! -e "$(unix_path "$odd")" ] || fail "the upgrade left the copy in $odd"
  uninstall "$(unix_path "$later")" || fail "the uninstall from $later ended with status $?"
  settle
  [ -z "$(registration)" ] || fail "the uninstall left the package registered against '$(registration)'"
  mv "$work/wine-powershell.exe" "$powershell_dir/powershell.exe"
fi

# The portable zip holds the same programs, the help and the texts.
listing=$(unzip -Z1 "$zip")
for file in quorvel.exe quorvel-cli.exe VORNAL_HELP.CHM VORNAL_HELP_EN.CHM VORNAL_HELP_TW.CHM README.txt LICENSE.txt; do
  grep -qx "Quorvel/$file" <<<"$listing" || fail "the zip lacks Quorvel/$file"
done
# Notepad's line ends, every line.
readme=$(unzip -p "$zip" Quorvel/README.txt)
[ "$(grep -c $'\r$' <<<"$readme")" -eq "$(wc -l <<<"$readme")" ] || fail "README.txt has lines without CRLF"
grep -q 'Explorer' <<<"$readme" || fail "README.txt is not the one for Windows"

[ "$failures" -eq 0 ] && echo "installer: every check passed" || echo "installer: $failures checks failed"
exit $((failures > 0))
