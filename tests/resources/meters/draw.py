"""Pictures of the meter and pad tests.

meters_background_80x50.png: an opaque dial of (0x20, 0x40, 0x60).
meters_needle_8x60x40.png: a needle strip of 8 frames of 60 x 40 stacked vertically,
    transparent except the needle, a bar 3 pixels wide over the frame's height at
    x = 5 + 6i in frame i, coloured (255, 32i, 0); a test reads the frame from the bar's
    place or its green.
meters_pad_background_200x200.png: an opaque pad of (0x10, 0x30, 0x50).
meters_pad_handle_20x20.png: an opaque orange handle (255, 0x80, 0)."""

import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from png_writer import here, write_png  # noqa: E402


def needle(x, y):
    frame = y // 40
    left = 5 + 6 * frame
    if left <= x < left + 3:
        return (255, 32 * frame, 0, 255)
    return (0, 0, 0, 0)


write_png(here(__file__, "meters_background_80x50.png"), 80, 50, lambda x, y: (0x20, 0x40, 0x60, 255))
write_png(here(__file__, "meters_needle_8x60x40.png"), 60, 8 * 40, needle)
write_png(here(__file__, "meters_pad_background_200x200.png"), 200, 200, lambda x, y: (0x10, 0x30, 0x50, 255))
write_png(here(__file__, "meters_pad_handle_20x20.png"), 20, 20, lambda x, y: (255, 0x80, 0, 255))
