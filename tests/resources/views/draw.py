"""Files of the view element types' tests.

views_square.ttf: a TrueType font of family "Views Square" whose printable ASCII
characters are all one filled square (700 high, 600 advance, 1000 units per em).
views_notafont.ttf: text under a font's name; no font reader may be handed it.

Interface descriptions that the Include element type reads:
sub-panel.xml: product "SubPanel", code "SUB1", 300 x 200, one panel with a text button,
    a toggle button and a label.
views_selfinclude.xml: includes itself, then a label.
views_cyclea.xml, views_cycleb.xml: each includes the other, then a label.
views_chain01.xml ... views_chain12.xml: each a label and an include of the next.
views_twotabs.xml: two panels, ONE and TWO, with a label each.
views_guarded.xml: a description that only the XML guard keeps from hanging the parser."""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write(name, data):
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(os.path.join(HERE, name), mode) as f:
        f.write(data)


# ---------------------------------------------------------------------------------------
# The font
def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def font(family):
    first, last = 0x20, 0x7E
    glyph_count = 1 + (last - first + 1)

    # One contour of four on-curve points, coordinates as 16-bit deltas.
    square = struct.pack(">hhhhh", 1, 50, 0, 550, 700) + struct.pack(">HH", 3, 0) \
        + bytes([1, 1, 1, 1]) + struct.pack(">hhhh", 50, 500, 0, -500) + struct.pack(">hhhh", 0, 0, 700, 0)
    glyf = square * (glyph_count - 1)
    # Short offsets (halved); .notdef, glyph 0, is empty.
    offsets = [0] + [i * len(square) for i in range(glyph_count)]
    loca = b"".join(struct.pack(">H", offset // 2) for offset in offsets)

    head = struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0x000B, 1000,
                       0, 0, 50, 0, 550, 700, 0, 8, 2, 0, 0)
    hhea = struct.pack(">IhhhHhhhhhhhhhhhH", 0x00010000, 800, -200, 0, 600, 0, 50, 550, 1, 0, 0,
                       0, 0, 0, 0, 0, glyph_count)
    maxp = struct.pack(">I14H", 0x00010000, glyph_count, 4, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0)
    hmtx = struct.pack(">Hh", 600, 0) * glyph_count

    # Format 4: one segment maps first..last onto glyphs 1.., then the closing segment.
    seg_count = 2
    subtable = struct.pack(">HHHHHHH", 4, 0, 0, seg_count * 2, 4, 1, 0)
    subtable += struct.pack(">HH", last, 0xFFFF) + struct.pack(">H", 0)
    subtable += struct.pack(">HH", first, 0xFFFF)
    subtable += struct.pack(">HH", (1 - first) & 0xFFFF, 1)
    subtable += struct.pack(">HH", 0, 0)
    subtable = subtable[:2] + struct.pack(">H", len(subtable)) + subtable[4:]
    cmap = struct.pack(">HHHHI", 0, 1, 3, 1, 12) + subtable

    names = {1: family, 2: "Regular", 4: family + " Regular", 6: family.replace(" ", "") + "-Regular"}
    strings = b""
    records = b""
    for name_id, text in sorted(names.items()):
        encoded = text.encode("utf-16-be")
        records += struct.pack(">HHHHHH", 3, 1, 0x409, name_id, len(encoded), len(strings))
        strings += encoded
    name = struct.pack(">HHH", 0, len(names), 6 + len(records)) + records + strings

    os2 = struct.pack(">HhHHHhhhhhhhhhhh", 1, 600, 400, 5, 0, 500, 500, 0, 0, 500, 500, 0, 300,
                      50, 250, 0)
    os2 += bytes(10) + struct.pack(">IIII", 1, 0, 0, 0) + b"VIEW" + struct.pack(">HHH", 0x40, first, last)
    os2 += struct.pack(">hhhHH", 800, -200, 0, 800, 200) + struct.pack(">II", 1, 0)

    post = struct.pack(">IIhhIIIII", 0x00030000, 0, -100, 50, 0, 0, 0, 0, 0)

    tables = {b"OS/2": os2, b"cmap": cmap, b"glyf": glyf, b"head": head, b"hhea": hhea,
              b"hmtx": hmtx, b"loca": loca, b"maxp": maxp, b"name": name, b"post": post}

    count = len(tables)
    directory = struct.pack(">IHHHH", 0x00010000, count, 128, 3, count * 16 - 128)
    offset = 12 + 16 * count
    body = b""
    for tag in sorted(tables):
        data = tables[tag]
        directory += struct.pack(">4sIII", tag, checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    return directory + body


write("views_square.ttf", font("Views Square"))
write("views_notafont.ttf", b"This text is no font, whatever its name says.\n" * 4)


# ---------------------------------------------------------------------------------------
# The descriptions
def product(name, code, parameters, width=300, height=200):
    return ('<?xml version="1.0" encoding="utf-8"?>\n'
            '<Product Name="%s" Code="%s" Width="%d" Height="%d">\n<MainWindow>\n'
            '<Panel ID="panel_%s" Name="MAIN" Color="0xFF303030">\n%s</Panel>\n'
            '</MainWindow>\n</Product>\n') % (name, code, width, height, code.lower(), parameters)


def label(element_id, text, y):
    return ('  <Parameter ID="%s" Type="Label" PosX="5" PosY="%d" Width="120" Height="20">'
            '<Label>%s</Label></Parameter>\n') % (element_id, y, text)


def include(file_name, y):
    return ('  <Parameter ID="inc" Type="Include" PosX="5" PosY="%d" Width="200" Height="100">'
            '<Include File="%s"/></Parameter>\n') % (y, file_name)


write("sub-panel.xml", product("SubPanel", "SUB1",
      '  <Parameter ID="btn_Sub" Type="TextButton" Label="Sub" PosX="10" PosY="10" Width="80" Height="30">'
      '<TextButton/></Parameter>\n'
      '  <Parameter ID="btn_SubToggle" Type="ToggleButton" Label="Toggle" PosX="10" PosY="50" Width="120" Height="24"/>\n'
      + label("lbl_Sub", "Inside", 90)
      + '  <Parameter ID="lbl_SubHalf" Type="Label" PosX="5" PosY="120" Width="50%" Height="20"><Label>half</Label></Parameter>\n'))

write("views_twotabs.xml", '<?xml version="1.0" encoding="utf-8"?>\n'
      '<Product Name="TwoTabs" Code="TABS" Width="300" Height="200">\n<MainWindow>\n'
      '<Panel ID="panel_one" Name="ONE">\n%s</Panel>\n<Panel ID="panel_two" Name="TWO">\n%s</Panel>\n'
      '</MainWindow>\n</Product>\n' % (label("lbl_One", "one", 5), label("lbl_Two", "two", 5)))

# JUCE's parser never returns from a processing instruction followed by text inside an
# element: only the guard stands between it and this description.
write("views_guarded.xml", '<?xml version="1.0" encoding="utf-8"?>\n'
      '<Product Name="Guarded" Code="GRD1"><MainWindow><?stop?>text<Panel Name="MAIN"/></MainWindow></Product>\n')

write("views_selfinclude.xml", product("Self", "SELF", include("views_selfinclude.xml", 5) + label("lbl_AfterSelf", "after", 150)))
write("views_cyclea.xml", product("CycleA", "CYCA", include("views_cycleb.xml", 5) + label("lbl_AfterA", "after", 150)))
write("views_cycleb.xml", product("CycleB", "CYCB", include("views_cyclea.xml", 5) + label("lbl_AfterB", "after", 150)))

chain_length = 12
for level in range(1, chain_length + 1):
    parameters = label("lbl_Chain%02d" % level, "level %d" % level, 5)
    if level < chain_length:
        parameters += include("views_chain%02d.xml" % (level + 1), 30)
    write("views_chain%02d.xml" % level, product("Chain%02d" % level, "CH%02d" % level, parameters))
