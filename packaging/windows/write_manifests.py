#!/usr/bin/env python3
"""write_manifests.py VERSION EPOCH SETUP ZIP DOWNLOAD_URL HOMEPAGE PUBLISHER OUT:
SHA256SUMS beside SETUP and ZIP, and in OUT the package managers' manifests of this
release: winget's multi-file manifest (OUT/winget) for the installer and Scoop's
(OUT/scoop) for the portable zip, each with its artifact's SHA-256. DOWNLOAD_URL is
the address the two files are published under."""
import hashlib
import json
import os
import sys
import time

WINGET_SCHEMA_VERSION = "1.10.0"
PACKAGE_IDENTIFIER = "Quorvel.Quorvel"
# The installer's Apps & features key (UNINSTALL_KEY in quorvel.nsi).
PRODUCT_CODE = "Quorvel"
LICENSE = "MIT"
DESCRIPTIONS = {
    "zh-CN": (
        "批量加密、解密文件，有窗口程序和命令行工具。",
        "Quorvel 在窗口中（quorvel.exe）或命令行上（quorvel-cli.exe）批量加密、解密文件。"
        "这种保护是混淆，不是强加密：密码就存放在文件本身中。需要真正保密的内容请用 gpg 或 age。",
    ),
    "en-US": (
        "Encrypts and decrypts files in batches, in a window or from the command line.",
        "Quorvel encrypts and decrypts files in batches, in a window (quorvel.exe) or from "
        "the command line (quorvel-cli.exe). The protection is obfuscation, not strong "
        "cryptography: the password is stored in the file itself. Use gpg or age for "
        "anything that must stay secret.",
    ),
}
DEFAULT_LOCALE = "zh-CN"


def sha256(path):
    with open(path, "rb") as file:
        return hashlib.sha256(file.read()).hexdigest()


def yaml_lines(value, indent=""):
    """YAML for mappings, lists and scalars; strings as JSON strings, which YAML reads."""
    if isinstance(value, dict):
        for key, item in value.items():
            if isinstance(item, (dict, list)):
                yield f"{indent}{key}:"
                yield from yaml_lines(item, indent + "  ")
            else:
                yield f"{indent}{key}: {json.dumps(item, ensure_ascii=False)}"
    elif isinstance(value, list):
        for item in value:
            lines = list(yaml_lines(item, indent + "  "))
            yield f"{indent}- {lines[0].lstrip()}"
            yield from lines[1:]
    else:
        yield f"{indent}{json.dumps(value, ensure_ascii=False)}"


def write_yaml(path, manifest_type, fields):
    fields = {**fields, "ManifestType": manifest_type, "ManifestVersion": WINGET_SCHEMA_VERSION}
    schema = f"https://aka.ms/winget-manifest.{manifest_type}.{WINGET_SCHEMA_VERSION}.schema.json"
    with open(path, "w", encoding="utf-8") as file:
        file.write(f"# yaml-language-server: $schema={schema}\n")
        file.write("\n".join(yaml_lines(fields)) + "\n")


def main():
    version, epoch, setup, zip_path, download_url, homepage, publisher, out = sys.argv[1:]
    setup_hash, zip_hash = sha256(setup), sha256(zip_path)
    with open(os.path.join(os.path.dirname(setup), "SHA256SUMS"), "w", encoding="utf-8") as file:
        for path, digest in sorted([(setup, setup_hash), (zip_path, zip_hash)]):
            file.write(f"{digest}  {os.path.basename(path)}\n")

    package = {"PackageIdentifier": PACKAGE_IDENTIFIER, "PackageVersion": version}
    winget = os.path.join(out, "winget")
    os.makedirs(winget, exist_ok=True)
    write_yaml(os.path.join(winget, f"{PACKAGE_IDENTIFIER}.yaml"), "version",
               {**package, "DefaultLocale": DEFAULT_LOCALE})
    installer = {
        "Architecture": "x64",
        "InstallerUrl": f"{download_url}/{os.path.basename(setup)}",
        "InstallerSha256": setup_hash.upper(),
    }
    silent = {"Silent": "/S", "SilentWithProgress": "/S"}
    write_yaml(os.path.join(winget, f"{PACKAGE_IDENTIFIER}.installer.yaml"), "installer", {
        **package,
        "InstallerType": "nullsoft",
        "InstallModes": ["interactive", "silent", "silentWithProgress"],
        "UpgradeBehavior": "install",
        "ProductCode": PRODUCT_CODE,
        "ReleaseDate": time.strftime("%Y-%m-%d", time.gmtime(int(epoch))),
        "AppsAndFeaturesEntries": [{"DisplayName": "Quorvel", "Publisher": publisher,
                                    "DisplayVersion": version, "ProductCode": PRODUCT_CODE}],
        "Installers": [
            {**installer, "Scope": "user", "InstallerSwitches": silent},
            # The installer asks for no elevation itself; for all users it needs it.
            {**installer, "Scope": "machine", "ElevationRequirement": "elevationRequired",
             "InstallerSwitches": {**silent, "Custom": "/AllUsers"}},
        ],
    })
    for locale, (short, description) in DESCRIPTIONS.items():
        manifest_type = "defaultLocale" if locale == DEFAULT_LOCALE else "locale"
        write_yaml(os.path.join(winget, f"{PACKAGE_IDENTIFIER}.locale.{locale}.yaml"), manifest_type, {
            **package,
            "PackageLocale": locale,
            "Publisher": publisher,
            "PublisherUrl": homepage,
            "PackageName": "Quorvel",
            "PackageUrl": homepage,
            "License": LICENSE,
            "ShortDescription": short,
            "Description": description,
            "Moniker": "quorvel",
        })

    scoop = os.path.join(out, "scoop")
    os.makedirs(scoop, exist_ok=True)
    manifest = {
        "version": version,
        "description": DESCRIPTIONS["en-US"][0],
        "homepage": homepage,
        "license": LICENSE,
        "architecture": {"64bit": {"url": f"{download_url}/{os.path.basename(zip_path)}",
                                   "hash": zip_hash}},
        "extract_dir": "Quorvel",
        "bin": ["quorvel.exe", "quorvel-cli.exe"],
        "shortcuts": [["quorvel.exe", "Quorvel"]],
    }
    with open(os.path.join(scoop, "quorvel.json"), "w", encoding="utf-8") as file:
        json.dump(manifest, file, ensure_ascii=False, indent=2)
        file.write("\n")


if __name__ == "__main__":
    main()
