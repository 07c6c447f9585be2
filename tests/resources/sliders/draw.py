"""Pictures of the slider and knob family (the film strip they use is common/strip64_60x60.png).

sliders_thumb_20x10.png: an opaque thumb, blue (0x20, 0x60, 0xE0).
sliders_thumb_2x2.png: an opaque thumb too small for a blurred shadow, the same blue.
sliders_background_20x100.png: an opaque track, green (0x30, 0xC0, 0x30)."""

import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from png_writer import here, write_png  # noqa: E402

blue = (0x20, 0x60, 0xE0, 255)
green = (0x30, 0xC0, 0x30, 255)

write_png(here(__file__, "sliders_thumb_20x10.png"), 20, 10, lambda x, y: blue)
write_png(here(__file__, "sliders_thumb_2x2.png"), 2, 2, lambda x, y: blue)
write_png(here(__file__, "sliders_background_20x100.png"), 20, 100, lambda x, y: green)
