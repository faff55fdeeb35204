#!/usr/bin/python3
"""Draws the effect's chain, top to bottom, with the untouched input running beside it to the
wet/dry mix: `signal_flow.py OUT.png`."""

import sys

from pictures import ACCENT, GREY_INK, INK, Canvas

# Stage, what sets it (the host's parameter names), and whether a switch can take it out.
STAGES = [
    ("Gain and pan", "PreGain, PrePan", False),
    ("Clip", "everything above 0 dBFS is cut off", False),
    ("Pre-filter", "Pre FlTy, Pre Cut", True),
    ("Shaper", "the curve you draw, ShaperSw", True),
    ("Post-filter", "PostFlTy, Post Cut", True),
    ("Output gain", "PostGain", False),
    ("Wet/dry mix", "Wet Dry", False),
]

WIDTH = 540
BOX_LEFT, BOX_RIGHT = 90, 260
BOX_HEIGHT, GAP = 38, 22
TOP = 46            # first box
DRY_X = 40          # the dry line's lane, left of the boxes
NOTE_X = BOX_RIGHT + 18
TITLE_SIZE, NOTE_SIZE = 15, 13


def main(out):
    height = TOP + len(STAGES) * (BOX_HEIGHT + GAP) + 28
    c = Canvas(WIDTH, height)
    centre = (BOX_LEFT + BOX_RIGHT) / 2

    c.text((centre, 12), "input (left and right)", NOTE_SIZE, anchor="mt", fill=GREY_INK)
    branch_y = TOP - 14
    c.arrow((centre, 28), (centre, TOP))
    mix_top = TOP + (len(STAGES) - 1) * (BOX_HEIGHT + GAP)
    mix_y = mix_top + BOX_HEIGHT / 2
    # The dry signal: taken before anything else, joined again at the mix.
    c.line([(centre, branch_y), (DRY_X, branch_y), (DRY_X, mix_y)], fill=GREY_INK)
    c.arrow((DRY_X, mix_y), (BOX_LEFT, mix_y), fill=GREY_INK)
    c.text((DRY_X - 6, (branch_y + mix_y) / 2), "dry", NOTE_SIZE, fill=GREY_INK, anchor="rm")
    c.circle((centre, branch_y), 2.5, fill=INK)

    for i, (title, note, switchable) in enumerate(STAGES):
        top = TOP + i * (BOX_HEIGHT + GAP)
        bottom = top + BOX_HEIGHT
        fill = ACCENT if title == "Shaper" else None
        c.box(BOX_LEFT, top, BOX_RIGHT, bottom, **({"fill": fill} if fill else {}))
        c.text((centre, (top + bottom) / 2), title, TITLE_SIZE, bold=True, anchor="mm")
        c.text((NOTE_X, (top + bottom) / 2 - (8 if switchable else 0)), note, NOTE_SIZE, anchor="lm")
        if switchable:
            c.text((NOTE_X, (top + bottom) / 2 + 9), "can be switched off", NOTE_SIZE - 1, anchor="lm",
                   fill=GREY_INK)
        c.arrow((centre, bottom), (centre, bottom + GAP))

    c.text((centre, height - 14), "output", NOTE_SIZE, anchor="mt", fill=GREY_INK)
    c.save(out)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: signal_flow.py OUT.png")
    main(sys.argv[1])
