#!/usr/bin/env bash
# sign.sh URL FILE...: signs each Windows program FILE in place with Authenticode,
# URL as the publisher's address, from the environment: QUORVEL_SIGN_PKCS12 (a PKCS#12 file) or QUORVEL_SIGN_CERT and
# QUORVEL_SIGN_KEY (PEM files); QUORVEL_SIGN_PASSWORD, the password of the PKCS#12
# file or of the key, if it has one; QUORVEL_SIGN_TIMESTAMP_URL, an RFC 3161
# timestamp server, if any. The signing time is SOURCE_DATE_EPOCH, so the same
# bytes signed with the same key and no timestamp give the same file.
# The password reaches osslsigncode through a pipe: never on a command line,
# never in a file, never printed.
set -euo pipefail

if [ -n "${QUORVEL_SIGN_PKCS12:-}" ]; then
  key=(-pkcs12 "$QUORVEL_SIGN_PKCS12")
elif [ -n "${QUORVEL_SIGN_CERT:-}" ] && [ -n "${QUORVEL_SIGN_KEY:-}" ]; then
  key=(-certs "$QUORVEL_SIGN_CERT" -key "$QUORVEL_SIGN_KEY")
else
  echo "sign.sh: no certificate: set QUORVEL_SIGN_PKCS12, or QUORVEL_SIGN_CERT and QUORVEL_SIGN_KEY" >&2
  exit 1
fi
: "${SOURCE_DATE_EPOCH:?sign.sh: SOURCE_DATE_EPOCH gives the signing time}"
options=(-h sha256 -n Quorvel -i "$1" -time "$SOURCE_DATE_EPOCH")
shift
if [ -n "${QUORVEL_SIGN_TIMESTAMP_URL:-}" ]; then
  options+=(-ts "$QUORVEL_SIGN_TIMESTAMP_URL")
fi

# The password comes through the pipe below, named /dev/stdin: osslsigncode 2.5
# (Debian 12) reads "-readpass -" as a file called "-", newer ones read stdin
# either way. printf is the shell's own, so the password is in no argument list.
if [ -n "${QUORVEL_SIGN_PASSWORD:-}" ]; then
  options+=(-readpass /dev/stdin)
fi

for file in "$@"; do
  signed=$file.signed
  if ! printf '%s' "${QUORVEL_SIGN_PASSWORD:-}" |
    osslsigncode sign "${key[@]}" "${options[@]}" -in "$file" -out "$signed" >"$file.sign.log" 2>&1; then
    rm -f "$signed"
    echo "sign.sh: could not sign $file:" >&2
    cat "$file.sign.log" >&2
    rm -f "$file.sign.log"
    exit 1
  fi
  rm -f "$file.sign.log"
  mv "$signed" "$file"
done
