#!/usr/bin/env python3
"""make_zip.py ZIP EPOCH FOLDER NAME...: the portable zip, holding FOLDER/NAME for each
NAME under the folder's own name. Entries go in name order, each with the time EPOCH,
fixed attributes and no owner, so the same files give the same zip on any machine,
in any time zone."""
import os
import sys
import time
import zipfile


def main():
    zip_path, epoch, folder, names = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4:]
    root = os.path.basename(os.path.normpath(folder))
    date_time = time.gmtime(epoch)[:6]
    with zipfile.ZipFile(zip_path, "w") as archive:
        for name in sorted(names):
            entry = zipfile.ZipInfo(f"{root}/{name}", date_time)
            entry.create_system = 3  # Unix, so the mode below is read
            entry.external_attr = 0o100644 << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            with open(os.path.join(folder, name), "rb") as file:
                archive.writestr(entry, file.read(), compresslevel=9)


if __name__ == "__main__":
    main()
