"""Pictures shared by several widget families.

strip64_60x60.png: a film strip of 64 frames of 60 x 60 pixels stacked vertically. Frame i
is filled with red 4i, green 255 - 4i, blue 0x40, opaque, so a test reads the frame shown
from one pixel (frame = red / 4)."""

import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from png_writer import here, write_png  # noqa: E402

write_png(here(__file__, "strip64_60x60.png"), 60, 64 * 60,
          lambda x, y: (4 * (y // 60), 255 - 4 * (y // 60), 0x40, 255))
