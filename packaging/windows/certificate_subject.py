#!/usr/bin/env python3
"""certificate_subject.py: prints the subject of the certificate the Windows files are
signed with, written as Windows writes a package's Publisher ("CN=..., O=..., C=...");
the certificate is the one sign.sh uses (QUORVEL_SIGN_PKCS12, or QUORVEL_SIGN_CERT),
opened with QUORVEL_SIGN_PASSWORD, which openssl reads from the environment itself.
Without a certificate it prints the stand-in of unsigned builds, which Windows never
registers."""
import os
import re
import subprocess
import sys

UNSIGNED = "CN=Quorvel unsigned build"
# OpenSSL's short names where Windows uses others.
WINDOWS_NAMES = {"ST": "S", "emailAddress": "E", "serialNumber": "SERIALNUMBER",
                 "street": "STREET", "title": "T", "GN": "G", "initials": "I", "SN": "SN"}
# A value with one of these is quoted, as Windows quotes it.
SPECIAL = re.compile(r'[,+=<>#;"\n]|^\s|\s$')


def certificate_pem():
    if os.environ.get("QUORVEL_SIGN_PKCS12"):
        command = ["openssl", "pkcs12", "-in", os.environ["QUORVEL_SIGN_PKCS12"], "-nokeys",
                   "-clcerts", "-passin", "env:QUORVEL_SIGN_PASSWORD"]
        environment = dict(os.environ, QUORVEL_SIGN_PASSWORD=os.environ.get("QUORVEL_SIGN_PASSWORD", ""))
        return subprocess.run(command, check=True, capture_output=True, env=environment).stdout
    with open(os.environ["QUORVEL_SIGN_CERT"], "rb") as chain:
        return chain.read()


def split_rdns(text):
    """The attributes of an RFC 2253 name, unescaped, in its order (the certificate's reversed)."""
    parts, current, escaped = [], "", False
    for character in text:
        if escaped:
            current += character
            escaped = False
        elif character == "\\":
            escaped = True
        elif character in ",+":
            parts.append(current)
            current = ""
        else:
            current += character
    parts.append(current)
    return [tuple(part.split("=", 1)) for part in parts]


def windows_subject(rfc2253):
    attributes = []
    for name, value in split_rdns(rfc2253):
        name = WINDOWS_NAMES.get(name, name)
        if SPECIAL.search(value):
            value = '"' + value.replace('"', '""') + '"'
        attributes.append(f"{name}={value}")
    return ", ".join(attributes)


def main():
    signed = os.environ.get("QUORVEL_SIGN_PKCS12") or (
        os.environ.get("QUORVEL_SIGN_CERT") and os.environ.get("QUORVEL_SIGN_KEY"))
    if not signed:
        print(UNSIGNED)
        return 0
    # The first certificate of a chain is the signer's.
    subject = subprocess.run(
        ["openssl", "x509", "-noout", "-subject", "-nameopt", "RFC2253,-esc_msb"],
        input=certificate_pem(), check=True, capture_output=True).stdout.decode("utf-8")
    print(windows_subject(subject.strip().removeprefix("subject=")))
    return 0


if __name__ == "__main__":
    sys.exit(main())
