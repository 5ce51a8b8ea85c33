#!/usr/bin/env bash
# windows_signing.sh WORK INSTALLER_TEST WINE_RUN PACKAGE_SH MSIX_TEST SCHEMAS PACKAGE_INPUTS...:
# builds the Windows release files with package.sh in the folder WORK, signed with a
# throwaway certificate made here, once from a PKCS#12 file with a password and once
# from PEM files; checks every signed program and the Windows 11 menu's package with
# osslsigncode verify, the package with MSIX_TEST against SCHEMAS and its publisher
# against the certificate's subject, that both
# give the same bytes, that the password shows nowhere, that a wrong password or a
# timestamp server that does not answer fails, and that without a certificate it
# builds unsigned and says so once; then installs
# the signed installer with INSTALLER_TEST (WINE_RUN, a Wine prefix of its own),
# which checks the installed programs' and the uninstaller's signatures.
set -uo pipefail
work=$1 installer_test=$2 wine_run=$3 package=$4 msix_test=$5 schemas=$6
shift 6
inputs=("$@")
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
rm -rf "$work"
mkdir -p "$work"
export SOURCE_DATE_EPOCH=1767225600

# A certificate for code signing, its key, and both in a PKCS#12 file whose
# password reaches openssl through the environment.
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$work/cert.pem" -days 30 \
  -subj "/CN=Quorvel test signer" -addext extendedKeyUsage=codeSigning 2>/dev/null ||
  { echo "FAIL: openssl made no certificate"; exit 1; }
password="test-$(openssl rand -hex 12) secret"
QUORVEL_SIGN_PASSWORD=$password openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" \
  -out "$work/signer.p12" -passout env:QUORVEL_SIGN_PASSWORD

# build NAME [VARIABLE=VALUE...]: the release files in $work/NAME, the output in $work/NAME.log.
build() {
  local name=$1
  shift
  env -u QUORVEL_SIGN_PKCS12 -u QUORVEL_SIGN_CERT -u QUORVEL_SIGN_KEY -u QUORVEL_SIGN_PASSWORD \
    -u QUORVEL_SIGN_TIMESTAMP_URL "$@" "$package" "$work/$name/stage/Quorvel" "$work/$name/quorvel-setup.exe" \
    "$work/$name/quorvel.zip" "$work/$name/manifests" "${inputs[@]}" >"$work/$name.log" 2>&1
}
programs=(stage/Quorvel/quorvel.exe stage/Quorvel/quorvel-cli.exe stage/Quorvel/quorvel-shell.dll quorvel-setup.exe)
# osslsigncode signs MSIX packages from version 2.7 on; package.sh says when it cannot.
if osslsigncode --version 2>&1 | head -n 1 | grep -qE '^osslsigncode (2\.([7-9]|[1-9][0-9])|[3-9]\.)'; then
  programs+=(stage/Quorvel/quorvel-shell.msix)
else
  echo "SKIP: this osslsigncode cannot sign MSIX packages; quorvel-shell.msix is not checked signed"
fi

build pkcs12 QUORVEL_SIGN_PKCS12="$work/signer.p12" QUORVEL_SIGN_PASSWORD="$password" ||
  fail "signing with the PKCS#12 file failed: $(cat "$work/pkcs12.log")"
build pem QUORVEL_SIGN_CERT="$work/cert.pem" QUORVEL_SIGN_KEY="$work/key.pem" ||
  fail "signing with the PEM files failed: $(cat "$work/pem.log")"
for file in "${programs[@]}"; do
  if osslsigncode verify -CAfile "$work/cert.pem" -in "$work/pkcs12/$file" >"$work/verify.log" 2>&1; then
    echo "$file: $(grep -E '^Signature verification' "$work/verify.log")"
  else
    fail "$file: the signature does not verify: $(cat "$work/verify.log")"
  fi
  cmp -s "$work/pkcs12/$file" "$work/pem/$file" || fail "$file signed twice with the same key differs"
done
# Debian's own Python, which python3-lxml serves.
/usr/bin/python3 "$msix_test" "$work/pkcs12/stage/Quorvel/quorvel-shell.msix" "$schemas" \
  --publisher "CN=Quorvel test signer" || fail "the signed build's package is not as Windows expects"
# The zip carries the signed programs.
for program in quorvel.exe quorvel-cli.exe; do
  unzip -p "$work/pkcs12/quorvel.zip" "Quorvel/$program" | cmp -s - "$work/pkcs12/stage/Quorvel/$program" ||
    fail "the zip's $program is not the signed one"
done
cmp -s "$work/pkcs12/quorvel.zip" "$work/pem/quorvel.zip" || fail "the zips of the two signed builds differ"
grep -rqF "$password" "$work/pkcs12" "$work/pkcs12.log" && fail "the password shows in the build's output or files"
grep -q unsigned "$work/pkcs12.log" && fail "a signed build says it is unsigned"

if build wrong QUORVEL_SIGN_PKCS12="$work/signer.p12" QUORVEL_SIGN_PASSWORD="wrong $password"; then
  fail "a wrong password signed"
fi
grep -qF "could not sign" "$work/wrong.log" || fail "a wrong password gave no clear message: $(cat "$work/wrong.log")"
grep -qF "$password" "$work/wrong.log" && fail "the wrong password shows in the output"

build unsigned || fail "the unsigned build failed: $(cat "$work/unsigned.log")"
[ "$(grep -c unsigned "$work/unsigned.log")" -eq 1 ] ||
  fail "the unsigned build does not say so once: $(cat "$work/unsigned.log")"
for file in quorvel-setup.exe stage/Quorvel/quorvel-shell.msix; do
  osslsigncode verify -CAfile "$work/cert.pem" -in "$work/unsigned/$file" >/dev/null 2>&1 &&
    fail "the unsigned $file carries a signature"
done

# A timestamp server that does not answer fails the signing and leaves the program as it was.
cp "$work/unsigned/stage/Quorvel/quorvel-cli.exe" "$work/timestamped.exe"
if QUORVEL_SIGN_CERT="$work/cert.pem" QUORVEL_SIGN_KEY="$work/key.pem" QUORVEL_SIGN_TIMESTAMP_URL=http://127.0.0.1:9/ \
  "$(dirname "$package")/sign.sh" https://quorvel.example "$work/timestamped.exe" >"$work/timestamped.log" 2>&1; then
  fail "signing succeeded without its timestamp server"
fi
cmp -s "$work/timestamped.exe" "$work/unsigned/stage/Quorvel/quorvel-cli.exe" ||
  fail "a failed signing changed the program"

# Installed, the programs and the uninstaller the installer wrote are signed too.
"$installer_test" "$work/pkcs12/quorvel-setup.exe" "$work/pkcs12/quorvel.zip" "$wine_run" "$work/wine-prefix" \
  en_US "$work/cert.pem" || fail "the signed installer did not pass the installer's checks"

[ "$failures" -eq 0 ] && echo "signing: every check passed" || echo "signing: $failures checks failed"
exit $((failures > 0))
