#!/usr/bin/python3
"""Numbers the editor's controls on a screenshot, at twice its size, with each number in the
margin beside the panel and a line to its control:
    annotate_editor.py EDITOR.png LAYOUT.txt OUT.png
LAYOUT.txt is what grz_editor_layout prints: one control a line, "tag left top right bottom
name", in the editor's own frame pixels. The numbers are the manual's."""

import sys

from PIL import Image

from pictures import ACCENT, INK, PAPER, Canvas

ZOOM = 2
MARGIN = 44     # beside the panel, final pixels
RADIUS = 12

# Control tag -> (number in the manual, side of its number, anchor height within the control:
# None for its middle, else pixels below its top edge).
CALLOUTS = {
    0: (1, "left", None),     # pre gain
    1: (2, "left", None),     # pan
    2: (3, "left", None),     # post gain
    5: (4, "left", None),     # pre-filter type
    6: (5, "left", None),     # pre-filter cutoff
    10: (6, "right", 12),     # the shaper curve, near its top: clear of the post-filter
    7: (7, "right", None),    # post-filter type
    8: (8, "right", None),    # post-filter cutoff
    3: (9, "right", None),    # shaper on/off
    4: (10, "left", None),    # wet/dry
}


def read_layout(path):
    """tag -> ((left, top, right, bottom), host name of its parameter or "-")."""
    controls = {}
    with open(path) as f:
        for line in f:
            fields = line.split(maxsplit=5)
            controls[int(fields[0])] = (tuple(float(v) for v in fields[1:5]), fields[5].strip())
    return controls


def main(editor_png, layout_txt, out):
    editor = Image.open(editor_png)
    controls = read_layout(layout_txt)
    missing = sorted(set(CALLOUTS) ^ set(controls))
    if missing:
        sys.exit(f"annotate_editor: the layout and the numbering differ in tags {missing}")

    c = Canvas(editor.width * ZOOM + 2 * MARGIN, editor.height * ZOOM)
    c.paste(editor, (MARGIN, 0), ZOOM)
    for tag, (number, side, below_top) in sorted(CALLOUTS.items(), key=lambda item: item[1][0]):
        (left, top, right, bottom), _ = controls[tag]
        y = (top + bottom) / 2 if below_top is None else top + below_top
        x = left if side == "left" else right
        anchor = (MARGIN + x * ZOOM, y * ZOOM)
        marker = (MARGIN / 2, anchor[1]) if side == "left" else (c.width - MARGIN / 2, anchor[1])
        c.line([marker, anchor], width=2, fill=ACCENT)
        c.circle(anchor, 3, fill=ACCENT)
        c.circle(marker, RADIUS, fill=ACCENT, outline=INK, width=1.5)
        c.text(marker, str(number), 13, bold=True, fill=INK, anchor="mm")
    c.save(out)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: annotate_editor.py EDITOR.png LAYOUT.txt OUT.png")
    main(*sys.argv[1:])
