"""Pictures and files for the HTML text view's tests.

htmlpicture_40x200.png: 40 x 200 pixels of opaque blue (0x20, 0x40, 0xC0), the picture a
  page lays over the text.
htmlnotapicture.png: text under a picture's name, which no decoder accepts.
htmlnotafont.ttf: text under a font's name, which must never reach the typeface reader."""

import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from png_writer import here, write_png  # noqa: E402

write_png(here(__file__, "htmlpicture_40x200.png"), 40, 200, lambda x, y: (0x20, 0x40, 0xC0, 255))

with open(here(__file__, "htmlnotapicture.png"), "w") as f:
    f.write("This is plain text, not a picture.\n")

with open(here(__file__, "htmlnotafont.ttf"), "w") as f:
    f.write("This is plain text, not a font.\n")
