#!/usr/bin/env python3
"""make_msix.py MSIX EPOCH MANIFEST_TEMPLATE VERSION PUBLISHER PUBLISHER_NAME LOGO:
the identity package of the Windows 11 menu, an MSIX holding only its manifest and
logo: the program files stay in the install folder, which the installer registers
as the package's external location.

An MSIX is a ZIP (Open Packaging Conventions) with AppxManifest.xml, the block map
AppxBlockMap.xml (each file's SHA-256 over 64 KiB blocks, and the size of its local
header) and [Content_Types].xml; signing adds AppxSignature.p7x. Entries go in a fixed
order, each with the time EPOCH, so the same inputs give the
same bytes.

make_msix.py --settle MSIX EPOCH: gives every entry of the signed MSIX the time EPOCH
again, as signing writes the signature and the content types with the day it ran.
The signature covers neither its own entry's time nor that of the content types'
(osslsigncode verify passes after it), so the signed package is reproducible too."""
import base64
import hashlib
import io
import struct
import sys
import time
import zipfile
from xml.sax.saxutils import escape, quoteattr

BLOCK_SIZE = 64 * 1024
LOGO = "Assets/Quorvel.png"
CONTENT_TYPES = """<?xml version="1.0" encoding="UTF-8"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
  <Default Extension="png" ContentType="image/png"/>
  <Override PartName="/AppxManifest.xml" ContentType="application/vnd.ms-appx.manifest+xml"/>
  <Override PartName="/AppxBlockMap.xml" ContentType="application/vnd.ms-appx.blockmap+xml"/>
</Types>
"""


def manifest(template, version, publisher, publisher_name):
    with open(template, encoding="utf-8") as file:
        text = file.read()
    for name, value in (("VERSION", version), ("PUBLISHER", publisher),
                        ("PUBLISHER_NAME", publisher_name)):
        text = text.replace(f"@{name}@", escape(value, {'"': "&quot;"}))
    return text.encode("utf-8")


def local_header_size(name):
    # The fixed 30 bytes and the name: no extra field is written.
    return 30 + len(name.encode("utf-8"))


def block_map(files):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<BlockMap xmlns="http://schemas.microsoft.com/appx/2010/blockmap" '
             'HashMethod="http://www.w3.org/2001/04/xmlenc#sha256">']
    for name, data in files:
        lines.append(f'  <File Name={quoteattr(name.replace("/", chr(92)))} Size="{len(data)}" '
                     f'LfhSize="{local_header_size(name)}">')
        for start in range(0, len(data), BLOCK_SIZE):
            digest = hashlib.sha256(data[start:start + BLOCK_SIZE]).digest()
            lines.append(f'    <Block Hash="{base64.b64encode(digest).decode("ascii")}"/>')
        lines.append("  </File>")
    lines.append("</BlockMap>")
    return ("\n".join(lines) + "\n").encode("utf-8")


def dos_time(epoch):
    t = time.gmtime(epoch)
    return ((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec // 2),
            ((t.tm_year - 1980) << 9) | (t.tm_mon << 5) | t.tm_mday)


def settle(path, epoch):
    """Every entry's time, in its local header and in the central directory, set to EPOCH."""
    with open(path, "rb") as file:
        data = bytearray(file.read())
    stamp = dos_time(epoch)
    for entry in zipfile.ZipFile(io.BytesIO(bytes(data))).infolist():
        struct.pack_into("<HH", data, entry.header_offset + 10, *stamp)
    end = data.rfind(b"PK\x05\x06")
    count, _, directory = struct.unpack_from("<HII", data, end + 10)
    for _ in range(count):
        struct.pack_into("<HH", data, directory + 12, *stamp)
        name, extra, comment = struct.unpack_from("<HHH", data, directory + 28)
        directory += 46 + name + extra + comment
    with open(path, "wb") as file:
        file.write(data)


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--settle":
        settle(sys.argv[2], int(sys.argv[3]))
        return
    if len(sys.argv) != 8:
        sys.exit("usage: make_msix.py MSIX EPOCH MANIFEST_TEMPLATE VERSION PUBLISHER PUBLISHER_NAME LOGO")
    out, epoch, template, version, publisher, publisher_name, logo = sys.argv[1:]
    with open(logo, "rb") as file:
        payload = [(LOGO, file.read()),
                   ("AppxManifest.xml", manifest(template, version, publisher, publisher_name))]
    entries = payload + [("AppxBlockMap.xml", block_map(payload)),
                         ("[Content_Types].xml", CONTENT_TYPES.encode("utf-8"))]
    date_time = time.gmtime(int(epoch))[:6]
    with zipfile.ZipFile(out, "w", zipfile.ZIP_STORED) as archive:
        for name, data in entries:
            entry = zipfile.ZipInfo(name, date_time)
            entry.create_system = 0  # MS-DOS: no owner or mode
            # The block map's files stored, so a block's bytes are the file's; the
            # content types compressed, as signing rewrites them (osslsigncode
            # compresses them whatever the method it found).
            entry.compress_type = (zipfile.ZIP_DEFLATED if name == "[Content_Types].xml"
                                   else zipfile.ZIP_STORED)
            archive.writestr(entry, data, compresslevel=9)


if __name__ == "__main__":
    main()
