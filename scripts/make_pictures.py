#!/usr/bin/env python3
"""Draws the program's two embedded pictures (the maker's logo and the square icon)
and writes them as 8-bit RGBA PNG files. Run once by hand; the results are committed.

    scripts/make_pictures.py Source/Resources
"""
import math
import struct
import sys
import zlib

# A 5 x 7 block font for the few letters the pictures need.
GLYPHS = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "G": ["01111", "10000", "10000", "10111", "10001", "10001", "01111"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "J": ["00111", "00010", "00010", "00010", "00010", "10010", "01100"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "W": ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    "Z": ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["01110", "10000", "10000", "11110", "10001", "10001", "01110"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00001", "01110"],
    ".": ["00000", "00000", "00000", "00000", "00000", "01100", "01100"],
    "-": ["00000", "00000", "00000", "11111", "00000", "00000", "00000"],
    " ": ["00000"] * 7,
}


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = [[(0, 0, 0, 0)] * width for _ in range(height)]

    def blend(self, x, y, colour, coverage=1.0):
        if not (0 <= x < self.width and 0 <= y < self.height) or coverage <= 0:
            return
        r, g, b, a = colour
        a = a * min(coverage, 1.0) / 255.0
        dr, dg, db, da = self.pixels[y][x]
        da /= 255.0
        out_a = a + da * (1 - a)
        if out_a == 0:
            return
        mix = lambda s, d: (s * a + d * da * (1 - a)) / out_a
        self.pixels[y][x] = (round(mix(r, dr)), round(mix(g, dg)), round(mix(b, db)), round(out_a * 255))

    def rounded_rect(self, x0, y0, x1, y1, radius, colour_at):
        for y in range(y0, y1):
            for x in range(x0, x1):
                cx = min(max(x + 0.5, x0 + radius), x1 - radius)
                cy = min(max(y + 0.5, y0 + radius), y1 - radius)
                distance = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                self.blend(x, y, colour_at(x, y), radius + 0.5 - distance)

    def disc(self, cx, cy, radius, colour, ring=None):
        for y in range(int(cy - radius) - 1, int(cy + radius) + 2):
            for x in range(int(cx - radius) - 1, int(cx + radius) + 2):
                distance = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                coverage = radius + 0.5 - distance
                if ring is not None:
                    coverage = min(coverage, distance - (radius - ring) + 0.5)
                self.blend(x, y, colour, coverage)

    def text(self, x, y, text, scale, colour, spacing=1):
        for ch in text.upper():
            rows = GLYPHS.get(ch, GLYPHS[" "])
            for row, bits in enumerate(rows):
                for col, bit in enumerate(bits):
                    if bit == "1":
                        for dy in range(scale):
                            for dx in range(scale):
                                self.blend(x + col * scale + dx, y + row * scale + dy, colour)
            x += (5 + spacing) * scale

    def write_png(self, path):
        raw = b"".join(b"\x00" + b"".join(struct.pack("BBBB", *p) for p in row) for row in self.pixels)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                      + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def text_width(text, scale, spacing=1):
    return len(text) * (5 + spacing) * scale - spacing * scale


ORANGE = (240, 132, 40, 255)
WHITE = (246, 246, 246, 255)


def logo(path):
    canvas = Canvas(680, 219)
    top, bottom = (44, 52, 68), (20, 24, 34)

    def gradient(_x, y):
        t = y / 218
        return tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,)

    canvas.rounded_rect(0, 0, 680, 219, 28, gradient)
    canvas.disc(112, 109, 72, ORANGE)
    canvas.disc(112, 109, 58, (20, 24, 34, 255))
    canvas.text(112 - text_width("T", 14) // 2, 109 - 49, "T", 14, WHITE)
    canvas.text(214, 52, "TARVELLO", 9, WHITE)
    canvas.text(218, 134, "AUDIO SOFTWARE", 4, ORANGE, spacing=2)
    canvas.write_png(path)


def icon(path):
    canvas = Canvas(256, 256)
    canvas.rounded_rect(8, 8, 248, 248, 48, lambda _x, y: (30 + y // 16, 36 + y // 16, 50 + y // 12, 255))
    canvas.disc(128, 128, 92, ORANGE)
    canvas.disc(128, 128, 74, (24, 28, 40, 255))
    canvas.text(128 - text_width("T", 16) // 2, 128 - 56, "T", 16, WHITE)
    canvas.write_png(path)


if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else "Source/Resources"
    logo(f"{folder}/logo_Tvo_680x219.png")
    icon(f"{folder}/icon.png")
