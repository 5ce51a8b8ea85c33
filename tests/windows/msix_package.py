#!/usr/bin/env python3
"""msix_package.py MSIX SCHEMAS [--program-manifest FILE] [--publisher SUBJECT]: the
identity package of
the Windows 11 menu read back as Windows reads it. Its three XML parts validate
against the MSIX schemas copied into the project (SCHEMAS); every file the block map
names is in the package with that size, local header size and SHA-256 of each 64 KiB
block, and every file but the block map, the content types and the signature is
named; the ZIP's entries carry one time. The window's own manifest (FILE) names
this package, application and publisher, and the package's publisher is SUBJECT,
the signing certificate's subject."""
import argparse
import base64
import glob
import hashlib
import io
import os
import re
import struct
import sys
import tempfile
import zipfile

from lxml import etree

BLOCK_SIZE = 64 * 1024
FOUNDATION = "http://schemas.microsoft.com/appx/manifest/foundation/windows10"
BLOCKMAP = "http://schemas.microsoft.com/appx/2010/blockmap"
XS = "http://www.w3.org/2001/XMLSchema"
UNNAMED = {"AppxBlockMap.xml", "[Content_Types].xml", "AppxSignature.p7x"}
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def compiles(pattern):
    """Whether libxml2 takes `pattern` as an XML Schema regular expression."""
    schema = (f'<xs:schema xmlns:xs="{XS}"><xs:simpleType name="t"><xs:restriction base="xs:string">'
              f'<xs:pattern value="{pattern}"/></xs:restriction></xs:simpleType></xs:schema>')
    try:
        etree.XMLSchema(etree.fromstring(schema))
        return True
    except etree.XMLSchemaParseError:
        return False


def loadable(text):
    """A schema's text with the patterns libxml2 cannot compile rewritten or relaxed."""
    def rewrite(match):
        pattern = match.group(1)
        if compiles(pattern):
            return match.group(0)
        pattern = pattern.replace(r"\x01-\x1f", r"\t\n\r").replace(r"\/", "/")
        pattern = re.sub(r"^\\b", "", pattern)
        if not compiles(pattern):
            print(f"relaxed to .*: {match.group(1)}")
            pattern = ".*"
        return f'<xs:pattern value="{pattern}"'
    return re.sub(r'<xs:pattern value="([^"]*)"', rewrite, text)


def manifest_schema(schemas, folder):
    """One schema importing every copied manifest schema, each from its own file."""
    imports = []
    for path in sorted(glob.glob(os.path.join(schemas, "Manifest", "Schema", "*", "*.xsd"))):
        with open(path, encoding="utf-8") as file:
            text = loadable(file.read())
        copy = os.path.join(folder, os.path.basename(path))
        with open(copy, "w", encoding="utf-8") as file:
            file.write(text)
        namespace = re.search(r'targetNamespace="([^"]*)"', text).group(1)
        imports.append(f'<xs:import namespace="{namespace}" schemaLocation="{copy}"/>')
    return etree.XMLSchema(etree.fromstring(f'<xs:schema xmlns:xs="{XS}">{"".join(imports)}</xs:schema>'))


def validate(schema, data, name):
    document = etree.parse(io.BytesIO(data))
    if not schema.validate(document):
        check(False, f"{name} does not validate: {schema.error_log}")
    return document


def local_header_sizes(package):
    """Each entry's local header size, read from the headers themselves."""
    sizes = {}
    with open(package, "rb") as file:
        data = file.read()
    for entry in zipfile.ZipFile(package).infolist():
        signature, = struct.unpack_from("<I", data, entry.header_offset)
        check(signature == 0x04034B50, f"{entry.filename}: no local header at its offset")
        name_length, extra_length = struct.unpack_from("<HH", data, entry.header_offset + 26)
        sizes[entry.filename] = 30 + name_length + extra_length
    return sizes


def check_block_map(package, block_map):
    archive = zipfile.ZipFile(package)
    headers = local_header_sizes(package)
    named = set()
    for file in block_map.getroot().iter(f"{{{BLOCKMAP}}}File"):
        name = file.get("Name").replace("\\", "/")
        named.add(name)
        if name not in headers:
            check(False, f"the block map names {name}, which the package lacks")
            continue
        data = archive.read(name)
        check(int(file.get("Size")) == len(data), f"{name}: size {file.get('Size')}, not {len(data)}")
        check(int(file.get("LfhSize")) == headers[name],
              f"{name}: local header size {file.get('LfhSize')}, not {headers[name]}")
        hashes = [block.get("Hash") for block in file.iter(f"{{{BLOCKMAP}}}Block")]
        expected = [base64.b64encode(hashlib.sha256(data[start:start + BLOCK_SIZE]).digest()).decode()
                    for start in range(0, len(data), BLOCK_SIZE)]
        check(hashes == expected, f"{name}: block hashes {hashes}, recomputed {expected}")
    payload = set(headers) - UNNAMED
    check(named == payload, f"the block map names {sorted(named)}, the package holds {sorted(payload)}")
    check(block_map.getroot().get("HashMethod") == "http://www.w3.org/2001/04/xmlenc#sha256",
          "the block map's hashes are not SHA-256")
    times = {entry.date_time for entry in archive.infolist()}
    check(len(times) == 1, f"entries carry several times: {sorted(times)}")


def check_program_manifest(path, manifest):
    program = etree.parse(path).getroot()
    identity = program.find("{urn:schemas-microsoft-com:msix.v1}msix")
    if identity is None:
        check(False, f"{path} names no package")
        return
    package = manifest.getroot().find(f"{{{FOUNDATION}}}Identity")
    application = manifest.getroot().find(f"{{{FOUNDATION}}}Applications/{{{FOUNDATION}}}Application")
    check(identity.get("packageName") == package.get("Name"), "the window names another package")
    check(identity.get("applicationId") == application.get("Id"), "the window is another application")
    check(application.get("Executable") == "quorvel.exe", "the package's application is not the window")
    check(identity.get("publisher") == package.get("Publisher"), "the window names another publisher")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("package")
    parser.add_argument("schemas")
    parser.add_argument("--program-manifest")
    parser.add_argument("--publisher")
    arguments = parser.parse_args()
    archive = zipfile.ZipFile(arguments.package)
    schemas = arguments.schemas
    with tempfile.TemporaryDirectory() as folder:
        manifest = validate(manifest_schema(schemas, folder), archive.read("AppxManifest.xml"),
                            "AppxManifest.xml")
    block_map = validate(etree.XMLSchema(file=os.path.join(schemas, "BlockMap", "schema", "BlockMapSchema.xsd")),
                         archive.read("AppxBlockMap.xml"), "AppxBlockMap.xml")
    validate(etree.XMLSchema(file=os.path.join(schemas, "[Content_Types]", "opc-contentTypes.xsd")),
             archive.read("[Content_Types].xml"), "[Content_Types].xml")
    check_block_map(arguments.package, block_map)
    package = manifest.getroot().find(f"{{{FOUNDATION}}}Identity")
    if arguments.publisher is not None:
        check(package.get("Publisher") == arguments.publisher,
              f"publisher {package.get('Publisher')!r}, the certificate's subject {arguments.publisher!r}")
    if arguments.program_manifest is not None:
        check_program_manifest(arguments.program_manifest, manifest)
    for failure in failures:
        print(f"FAIL: {failure}")
    print(f"msix_package: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
