#!/usr/bin/env bash
# package.sh STAGE SETUP ZIP MANIFESTS VERSION PUBLISHER HOMEPAGE DOWNLOAD_URL ICON
#            PROGRAM CLI HELP HELP_EN HELP_TW README LICENSE SHELL LOGO
# The Windows release files: stages the window PROGRAM, the CLI, the HELP file and
# its English and Traditional Chinese twins HELP_EN and HELP_TW, the README and the
# LICENSE in the folder STAGE (named Quorvel),
# with the Windows 11 menu: SHELL (quorvel-shell.dll) and its identity package
# quorvel-shell.msix (make_msix.py, LOGO its picture), signs the programs and the package,
# builds the installer SETUP (its uninstaller signed too) and the portable ZIP from
# it, and writes SHA256SUMS beside SETUP and the package managers' manifests in
# MANIFESTS (DOWNLOAD_URL: where SETUP and ZIP are published).
# Signs when the environment names a certificate (see sign.sh); files carry the time
# SOURCE_DATE_EPOCH, so the same inputs give the same bytes.
set -euo pipefail
[ $# -eq 18 ] || { echo "usage: package.sh STAGE SETUP ZIP MANIFESTS VERSION PUBLISHER HOMEPAGE DOWNLOAD_URL ICON PROGRAM CLI HELP HELP_EN HELP_TW README LICENSE SHELL LOGO" >&2; exit 2; }
stage=$1 setup=$2 zip=$3 manifests=$4 version=$5 publisher=$6 homepage=$7 download_url=$8 icon=$9
program=${10} cli=${11} help=${12} help_en=${13} help_tw=${14} readme=${15} license=${16} shell=${17}
logo=${18}
: "${SOURCE_DATE_EPOCH:?package.sh: SOURCE_DATE_EPOCH gives the files their time}"
here=$(dirname "$0")
staged=(quorvel.exe quorvel-cli.exe VORNAL_HELP.CHM VORNAL_HELP_EN.CHM VORNAL_HELP_TW.CHM README.txt LICENSE.txt)
# Only the installer registers the menu's package: the portable zip goes without.
menu=(quorvel-shell.dll quorvel-shell.msix)

rm -rf "$stage" "$setup" "$zip" "$manifests"
mkdir -p "$stage"
cp "$program" "$stage/quorvel.exe"
cp "$cli" "$stage/quorvel-cli.exe"
cp "$help" "$stage/VORNAL_HELP.CHM"
cp "$help_en" "$stage/VORNAL_HELP_EN.CHM"
cp "$help_tw" "$stage/VORNAL_HELP_TW.CHM"
# Opened in Notepad, which knows .txt.
cp "$readme" "$stage/README.txt"
cp "$license" "$stage/LICENSE.txt"
cp "$shell" "$stage/quorvel-shell.dll"

sign=()
if [ -n "${QUORVEL_SIGN_PKCS12:-}" ] || { [ -n "${QUORVEL_SIGN_CERT:-}" ] && [ -n "${QUORVEL_SIGN_KEY:-}" ]; }; then
  "$here/sign.sh" "$homepage" "$stage/quorvel.exe" "$stage/quorvel-cli.exe" "$stage/quorvel-shell.dll"
  sign=("-DSIGN=$here/sign.sh")
else
  echo "No signing certificate (QUORVEL_SIGN_PKCS12, or QUORVEL_SIGN_CERT and QUORVEL_SIGN_KEY): the Windows programs and installer are unsigned."
fi
# The package's Publisher must be the subject of the certificate that signs it.
package_publisher=$(python3 "$here/certificate_subject.py")
python3 "$here/make_msix.py" "$stage/quorvel-shell.msix" "$SOURCE_DATE_EPOCH" "$here/AppxManifest.xml.in" \
  "$version" "$package_publisher" "$publisher" "$logo"
if [ ${#sign[@]} -gt 0 ]; then
  # osslsigncode signs MSIX packages from version 2.7 on.
  signer=$(osslsigncode --version 2>&1 | sed -n '1s/^osslsigncode \([0-9]*\)\.\([0-9]*\).*/\1 \2/p')
  if read -r major minor <<<"$signer" && { [ "$major" -gt 2 ] || { [ "$major" -eq 2 ] && [ "$minor" -ge 7 ]; }; }; then
    "$here/sign.sh" "$homepage" "$stage/quorvel-shell.msix"
    # Signing stamps its own entries with the day it ran.
    python3 "$here/make_msix.py" --settle "$stage/quorvel-shell.msix" "$SOURCE_DATE_EPOCH"
    sign+=(-DPACKAGE_SIGNED)
  else
    echo "osslsigncode ${signer/ /.} cannot sign MSIX packages (2.7 and later can): quorvel-shell.msix is left without a signature, and the installer does not register it."
  fi
fi
# The installer and the zip keep each file's time: the build's, not the day it ran.
(cd "$stage" && touch -d "@$SOURCE_DATE_EPOCH" "${staged[@]}" "${menu[@]}")

# In an NSIS string "$" and a double quote are written "$$" and "$\"".
nsis_publisher=${package_publisher//\$/\$\$}
nsis_publisher=${nsis_publisher//\"/\$\\\"}
makensis -NOCD -INPUTCHARSET UTF8 -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$setup" \
  -DPUBLISHER="$publisher" -DHOMEPAGE="$homepage" -DICON="$icon" -DPACKAGE_PUBLISHER="$nsis_publisher" \
  "${sign[@]}" "$here/quorvel.nsi"
python3 "$here/make_zip.py" "$zip" "$SOURCE_DATE_EPOCH" "$stage" "${staged[@]}"
python3 "$here/write_manifests.py" "$version" "$SOURCE_DATE_EPOCH" "$setup" "$zip" "$download_url" \
  "$homepage" "$publisher" "$manifests"
