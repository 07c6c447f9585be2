"""Pictures for the web view's tests.

web_dot.png: 4 x 4, opaque (0x30, 0x60, 0x90).
web_BLOCK.PNG: 3 x 2, opaque (0xC0, 0x40, 0x20); its extension is in capitals.
web_swatch.png: 160 x 120, opaque (0x20, 0xC0, 0x60), the colour the on-screen test looks
for where web_page.html shows it."""

import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from png_writer import here, write_png  # noqa: E402

write_png(here(__file__, "web_dot.png"), 4, 4, lambda x, y: (0x30, 0x60, 0x90, 255))
write_png(here(__file__, "web_BLOCK.PNG"), 3, 2, lambda x, y: (0xC0, 0x40, 0x20, 255))
write_png(here(__file__, "web_swatch.png"), 160, 120, lambda x, y: (0x20, 0xC0, 0x60, 255))
