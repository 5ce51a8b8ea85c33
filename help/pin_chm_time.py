#!/usr/bin/env python3
"""pin_chm_time.py CHM EPOCH: sets the two compile times chmcmd writes into a help
file (the milliseconds of the day it ran) to those of EPOCH, so the same pages give
the same file. They sit in the ITSF header (big-endian) and in the #SYSTEM file's
record 10 (little-endian)."""
import struct
import sys

SYSTEM_TIME_RECORD = 10


def encint(data, pos):
    """A CHM directory's variable-length integer: 7 bits a byte, high bit = more."""
    value = 0
    while True:
        byte = data[pos]
        pos += 1
        value = (value << 7) | (byte & 0x7F)
        if byte < 0x80:
            return value, pos


def system_file(data):
    """The offset and length of #SYSTEM, which lives in the uncompressed section 0."""
    directory = struct.unpack_from("<Q", data, 0x48)[0]
    content = struct.unpack_from("<Q", data, 0x58)[0]
    if data[directory:directory + 4] != b"ITSP":
        raise ValueError("no ITSP directory header")
    header_length, = struct.unpack_from("<I", data, directory + 8)
    chunk_size, = struct.unpack_from("<I", data, directory + 0x10)
    chunk_count, = struct.unpack_from("<I", data, directory + 0x2C)
    for index in range(chunk_count):
        chunk = directory + header_length + index * chunk_size
        if data[chunk:chunk + 4] != b"PMGL":
            continue
        free_space, = struct.unpack_from("<I", data, chunk + 4)
        pos, end = chunk + 0x14, chunk + chunk_size - free_space
        while pos < end:
            length, pos = encint(data, pos)
            name = data[pos:pos + length]
            pos += length
            section, pos = encint(data, pos)
            offset, pos = encint(data, pos)
            size, pos = encint(data, pos)
            if name == b"/#SYSTEM" and section == 0:
                return content + offset, size
    raise ValueError("no #SYSTEM file")


def main():
    path, epoch = sys.argv[1], int(sys.argv[2])
    millisecond_of_day = epoch % 86400 * 1000
    with open(path, "rb") as file:
        data = bytearray(file.read())
    if data[:4] != b"ITSF":
        sys.exit(f"{path} is not a compiled help file")
    struct.pack_into(">I", data, 0x10, millisecond_of_day)
    start, size = system_file(data)
    pos, end = start + 4, start + size  # after the #SYSTEM version
    while pos + 4 <= end:
        code, length = struct.unpack_from("<HH", data, pos)
        if code == SYSTEM_TIME_RECORD and length == 4:
            struct.pack_into("<I", data, pos + 4, millisecond_of_day)
        pos += 4 + length
    with open(path, "wb") as file:
        file.write(data)


if __name__ == "__main__":
    main()
