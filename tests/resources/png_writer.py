"""Writes the tests' pictures as PNG files with the standard library only.

Each family's draw script (tests/resources/<family>/draw.py) imports this and writes its
pictures beside itself; the pictures are committed, so building needs no Python."""

import os
import struct
import sys
import zlib


def write_png(path, width, height, pixel):
    """pixel(x, y) gives (red, green, blue, alpha), each 0 to 255."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(bytes(pixel(x, y)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        out.write(chunk(b"IEND", b""))


def here(script_file, name):
    return os.path.join(os.path.dirname(os.path.abspath(script_file)), name)


sys.dont_write_bytecode = True
