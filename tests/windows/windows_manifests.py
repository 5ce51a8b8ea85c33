#!/usr/bin/env python3
"""windows_manifests.py BUILD_DIR VERSION SCHEMAS NSI: reads the package managers'
manifests the build wrote in BUILD_DIR/manifests and its SHA256SUMS, validates each
manifest against its published schema in SCHEMAS, and checks their fields against the
release: the version, each artifact's SHA-256, the installer's scopes and switches and
the product code of its uninstall entry (read from the installer script NSI)."""
import hashlib
import json
import os
import re
import sys
import zipfile

import jsonschema
import yaml

WINGET_VERSION = "1.10.0"
PACKAGE = "Quorvel.Quorvel"

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def sha256(path):
    with open(path, "rb") as file:
        return hashlib.sha256(file.read()).hexdigest()


def validate(document, schema_path, name):
    with open(schema_path, encoding="utf-8") as file:
        schema = json.load(file)
    validator = jsonschema.Draft7Validator(schema, format_checker=jsonschema.FormatChecker())
    for error in validator.iter_errors(document):
        failures.append(f"{name} against {os.path.basename(schema_path)}: {error.message}")


def main():
    build, version, schemas, nsi = sys.argv[1:]
    if not os.path.isdir(schemas):
        print(f"FAIL: no published schemas in {schemas}")
        return 1
    setup = os.path.join(build, f"quorvel-{version}-setup.exe")
    zip_path = os.path.join(build, f"quorvel-{version}-windows-x64.zip")
    hashes = {os.path.basename(path): sha256(path) for path in (setup, zip_path)}

    with open(os.path.join(build, "SHA256SUMS"), encoding="utf-8") as file:
        sums = dict(reversed(line.split("  ", 1)) for line in file.read().splitlines())
    check(sums == hashes, f"SHA256SUMS lists {sums}, the files' hashes are {hashes}")

    with open(nsi, encoding="utf-8") as file:
        uninstall_key = re.search(r'!define UNINSTALL_KEY ".*\\([^\\"]+)"', file.read()).group(1)

    # Each winget file: its type, and the schema it is checked against.
    winget_dir = os.path.join(build, "manifests", "winget")
    winget_files = [
        (f"{PACKAGE}.yaml", "version"),
        (f"{PACKAGE}.installer.yaml", "installer"),
        (f"{PACKAGE}.locale.zh-CN.yaml", "defaultLocale"),
        (f"{PACKAGE}.locale.en-US.yaml", "locale"),
    ]
    check(sorted(os.listdir(winget_dir)) == sorted(name for name, _ in winget_files),
          f"winget manifests: {sorted(os.listdir(winget_dir))}")
    winget = {}
    for name, manifest_type in winget_files:
        with open(os.path.join(winget_dir, name), encoding="utf-8") as file:
            text = file.read()
        schema = f"manifest.{manifest_type}.{WINGET_VERSION}.json"
        check(text.startswith(f"# yaml-language-server: $schema=https://aka.ms/winget-{schema[:-5]}.schema.json\n"),
              f"{name} does not name its schema {schema}")
        document = yaml.safe_load(text)
        validate(document, os.path.join(schemas, f"winget-{WINGET_VERSION}", schema), name)
        for field, value in [("ManifestType", manifest_type), ("ManifestVersion", WINGET_VERSION),
                             ("PackageIdentifier", PACKAGE), ("PackageVersion", version)]:
            check(document.get(field) == value, f"{name}: {field} is {document.get(field)!r}, not {value!r}")
        winget[manifest_type] = document

    installer = winget["installer"]
    check(installer["InstallerType"] == "nullsoft", "the installer is not nullsoft")
    check(installer["ProductCode"] == uninstall_key,
          f"ProductCode {installer['ProductCode']!r} is not the uninstall key {uninstall_key!r}")
    entries = installer["AppsAndFeaturesEntries"]
    check([entry["ProductCode"] for entry in entries] == [uninstall_key], f"Apps & features entries {entries}")
    # Scope, the switches it installs silently with, and the extra switch it passes always.
    scopes = [("user", "/S", None), ("machine", "/S", "/AllUsers")]
    check([entry["Scope"] for entry in installer["Installers"]] == [scope for scope, _, _ in scopes],
          f"installer scopes: {[entry.get('Scope') for entry in installer['Installers']]}")
    for entry, (scope, silent, custom) in zip(installer["Installers"], scopes):
        switches = entry["InstallerSwitches"]
        check(switches["Silent"] == silent and switches["SilentWithProgress"] == silent,
              f"{scope} scope installs silently with {switches}")
        check(switches.get("Custom") == custom, f"{scope} scope passes {switches.get('Custom')!r}")
        check(entry["InstallerSha256"].lower() == hashes[os.path.basename(setup)],
              f"{scope} scope: InstallerSha256 is not the installer's")
        check(entry["InstallerUrl"].endswith("/" + os.path.basename(setup)),
              f"{scope} scope: {entry['InstallerUrl']} is not the installer")

    default_locale = winget["defaultLocale"]
    check(winget["version"]["DefaultLocale"] == default_locale["PackageLocale"] == "zh-CN",
          "the default locale is not zh-CN")
    check(winget["locale"]["PackageLocale"] == "en-US", "the second locale is not en-US")
    check(re.search("[\u4e00-\u9fff]", default_locale["Description"]) is not None,
          "the zh-CN description is not in Chinese")
    for locale in ("defaultLocale", "locale"):
        check(winget[locale]["License"] == "MIT", f"{locale}: licence {winget[locale]['License']!r}")
    check(default_locale["Publisher"] == entries[0]["Publisher"],
          "the publisher differs from the Apps & features entry's")

    with open(os.path.join(build, "manifests", "scoop", "quorvel.json"), encoding="utf-8") as file:
        scoop = json.load(file)
    validate(scoop, os.path.join(schemas, "scoop", "schema.json"), "quorvel.json")
    check(scoop["version"] == version, f"Scoop version {scoop['version']}")
    download = scoop["architecture"]["64bit"]
    check(download["hash"] == hashes[os.path.basename(zip_path)], "the Scoop hash is not the zip's")
    check(download["url"].endswith("/" + os.path.basename(zip_path)), f"Scoop url {download['url']}")
    # Every program Scoop puts on the path or in the Start menu is in the zip, where
    # extract_dir says.
    with zipfile.ZipFile(zip_path) as archive:
        names = set(archive.namelist())
    check(sorted(scoop["bin"]) == ["quorvel-cli.exe", "quorvel.exe"], f"Scoop bin {scoop['bin']}")
    check([shortcut[0] for shortcut in scoop["shortcuts"]] == ["quorvel.exe"], f"Scoop shortcuts {scoop['shortcuts']}")
    for program in scoop["bin"] + [shortcut[0] for shortcut in scoop["shortcuts"]]:
        check(f"{scoop['extract_dir']}/{program}" in names, f"the zip has no {scoop['extract_dir']}/{program}")

    for failure in failures:
        print("FAIL:", failure)
    print(f"manifests: {len(failures)} checks failed" if failures else "manifests: every check passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
