"""Pictures of the button family.

buttons_triangle.svg: one filled right triangle with its right angle at the top left,
corners (0, 0), (100, 0) and (0, 100) of a 100 x 100 view box, so that a button fitted
with it is filled in its upper left half only."""

import os

HERE = os.path.dirname(os.path.abspath(__file__))

with open(os.path.join(HERE, "buttons_triangle.svg"), "w") as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">\n'
            '  <path d="M 0 0 L 100 0 L 0 100 Z" fill="#000000"/>\n'
            '</svg>\n')
