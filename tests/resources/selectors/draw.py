"""Pictures of the selector widgets' tests.

selectors_slides5_60x40.png: five slides of 60 x 40 pixels side by side (300 x 40). Slide i
is filled with red 20 + 50i, green 0x30, blue 0x80, opaque, so a test reads the slide
shown from one pixel (slide = (red - 20) / 50)."""

import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from png_writer import here, write_png  # noqa: E402

write_png(here(__file__, "selectors_slides5_60x40.png"), 5 * 60, 40,
          lambda x, y: (20 + 50 * (x // 60), 0x30, 0x80, 255))
