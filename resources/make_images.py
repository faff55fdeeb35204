#!/usr/bin/python3
"""Draws the editor's six PNG images (ids 128 to 133) into this folder.

The build embeds the committed PNGs; run this only to change the artwork:
    /usr/bin/python3 resources/make_images.py [--mockup panel.png]
Needs Debian's python3-pil and fonts-dejavu-core. --mockup also writes the whole panel with every
control's image at its place (default values), to check the layout by eye.

Geometry the editor relies on (pixels, x right, y down, frame origin top-left):
  background 277 x 340; the shaper curve draws on 70..197 x 103..230 and the panel outlines
  that area with a one-pixel grey (128, 128, 128) frame at columns 69, 198 and rows 102, 231.
  Controls draw over the panel, so no caption may lie under a control's rectangle.
"""

import argparse
import math
import os

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
FONT_DIR = "/usr/share/fonts/truetype/dejavu"

PANEL_W, PANEL_H = 277, 340
PANEL = (17, 17, 20)           # near-black panel; the shaper area keeps exactly this colour
EDGE = (44, 44, 50)            # frame of the panel and of the control groups
CAPTION = (168, 168, 176)
CAPTION_DIM = (104, 104, 112)
OUTLINE = (128, 128, 128)      # the shaper area's frame, fixed
AMBER = (255, 168, 38)
AMBER_DARK = (92, 58, 12)

# Control rectangles (left, top, right, bottom), right and bottom exclusive, as the editor places
# them. The background stays plain under each of them.
SLIDER_X = (25, 259)
SLIDER_ROWS = {"pre_gain": 18, "pre_pan": 48, "post_gain": 78, "wet_dry": 280}
SLIDER_H = 13
KNOBS = {"pre": (16, 173), "post": (230, 173)}
FILTER_SWITCHES = {"pre": (6, 153), "post": (222, 153)}
SHAPER_BUTTON = (88, 242, 190, 269.5)
SHAPER_AREA = (70, 103, 198, 231)

KNOB_W, KNOB_FRAME_H, KNOB_FRAMES = 28, 20, 120
KNOB_START_DEG = -150.0        # 7 o'clock, measured clockwise from 12 o'clock
KNOB_SWEEP_DEG = 300.0         # to 5 o'clock
FILTER_W, FILTER_FRAME_H, FILTER_FRAMES, FILTER_SEGMENT = 48, 15, 4, 16
SWITCH_W, SWITCH_H = 102, 55
TRACK_W, HANDLE_W = 234, 28
HANDLE_TRAVEL = TRACK_W - HANDLE_W  # 206

SUPERSAMPLE = 8                # shapes are drawn this much larger, then reduced: anti-aliasing


def font(name, size):
    return ImageFont.truetype(os.path.join(FONT_DIR, name), size)


CAPTION_FONT = font("DejaVuSans-Bold.ttf", 8)
NAME_FONT = font("DejaVuSans-Bold.ttf", 15)
ADDRESS_FONT = font("DejaVuSans.ttf", 9)
BUTTON_FONT = font("DejaVuSans-Bold.ttf", 9)
LETTER_FONT = font("DejaVuSans-Bold.ttf", 9)


def tracked_width(text, fnt, tracking):
    return sum(fnt.getlength(c) for c in text) + tracking * (len(text) - 1)


def draw_tracked(draw, x, top, text, fnt, fill, tracking=1.0, anchor="left"):
    """Capitals with extra space between letters; top is the top of the capitals."""
    width = tracked_width(text, fnt, tracking)
    if anchor == "centre":
        x -= width / 2.0
    elif anchor == "right":
        x -= width
    ascent = fnt.getbbox("H")[1]  # blank rows above the capitals
    for c in text:
        draw.text((round(x), top - ascent), c, font=fnt, fill=fill)
        x += fnt.getlength(c) + tracking


def reduce(big):
    """Supersampled RGBA drawing to final size (Pillow reduces RGBA with premultiplied alpha)."""
    w, h = big.size
    return big.resize((w // SUPERSAMPLE, h // SUPERSAMPLE), Image.BOX)


def rounded(draw, box, radius, fill=None, outline=None, width=1):
    s = SUPERSAMPLE
    draw.rounded_rectangle([box[0] * s, box[1] * s, box[2] * s - 1, box[3] * s - 1],
                           radius=radius * s, fill=fill, outline=outline, width=round(width * s))


# --- 128: background -----------------------------------------------------------------------------

def make_background():
    big = Image.new("RGB", (PANEL_W * SUPERSAMPLE, PANEL_H * SUPERSAMPLE), PANEL)
    d = ImageDraw.Draw(big)
    rounded(d, (1, 1, PANEL_W - 1, PANEL_H - 1), 5, outline=EDGE)
    # The two filter groups, each around its switch, knob and captions (clear of the outline).
    rounded(d, (3, 128, 58, 218), 4, outline=EDGE)
    rounded(d, (219, 128, 274, 218), 4, outline=EDGE)
    # Separator above the product name, clear of the wet/dry slider.
    d.rectangle([24 * SUPERSAMPLE, 301 * SUPERSAMPLE, 253 * SUPERSAMPLE - 1, 302 * SUPERSAMPLE - 1],
                fill=EDGE)
    img = reduce(big)
    d = ImageDraw.Draw(img)

    mid = (SLIDER_X[0] + SLIDER_X[1]) / 2.0
    draw_tracked(d, mid, 7, "PRE GAIN", CAPTION_FONT, CAPTION, anchor="centre")
    draw_tracked(d, mid, 37, "PAN", CAPTION_FONT, CAPTION, anchor="centre")
    draw_tracked(d, SLIDER_X[0] + 1, 37, "L", CAPTION_FONT, CAPTION_DIM)
    draw_tracked(d, SLIDER_X[1] - 1, 37, "R", CAPTION_FONT, CAPTION_DIM, anchor="right")
    draw_tracked(d, mid, 67, "POST GAIN", CAPTION_FONT, CAPTION, anchor="centre")
    # Wet/dry: the shaper button fills the middle above this slider, so its ends carry the caption.
    draw_tracked(d, SLIDER_X[0] + 1, 271, "DRY", CAPTION_FONT, CAPTION)
    draw_tracked(d, SLIDER_X[1] - 1, 271, "WET", CAPTION_FONT, CAPTION, anchor="right")

    for side, (left, top) in FILTER_SWITCHES.items():
        centre = left + FILTER_W / 2.0
        draw_tracked(d, centre, 133, side.upper(), CAPTION_FONT, CAPTION, anchor="centre")
        draw_tracked(d, centre, 143, "FILTER", CAPTION_FONT, CAPTION, anchor="centre")
        knob_centre = KNOBS[side][0] + KNOB_W / 2.0
        draw_tracked(d, knob_centre, 198, "CUTOFF", CAPTION_FONT, CAPTION, anchor="centre",
                     tracking=0.5)

    name_w = NAME_FONT.getlength("Grizzlewick")
    d.text((round((PANEL_W - name_w) / 2.0), 305), "Grizzlewick", font=NAME_FONT, fill=(226, 226, 232))
    addr = "www.ostrolume.com"
    addr_w = ADDRESS_FONT.getlength(addr)
    d.text((round((PANEL_W - addr_w) / 2.0), 324), addr, font=ADDRESS_FONT, fill=CAPTION_DIM)

    # The shaper area: plain panel inside, one grey pixel around it.
    left, top, right, bottom = SHAPER_AREA
    d.rectangle([left, top, right - 1, bottom - 1], fill=PANEL)
    d.rectangle([left - 1, top - 1, right, bottom], outline=OUTLINE)
    return img


# --- 129, 130: slider track and handle -----------------------------------------------------------

def make_slider_track():
    s = SUPERSAMPLE
    big = Image.new("RGB", (TRACK_W * s, SLIDER_H * s), PANEL)
    d = ImageDraw.Draw(big)
    # Ticks at 0, 1/4, 1/2, 3/4 and 1 of the handle centre's travel; the middle one is longer.
    for k in range(5):
        x = HANDLE_W / 2.0 + HANDLE_TRAVEL * k / 4.0
        reach = 0 if k == 2 else 2
        colour = (86, 86, 94) if k == 2 else (58, 58, 64)
        d.rectangle([(x - 0.5) * s, reach * s, (x + 0.5) * s - 1, (SLIDER_H - reach) * s - 1],
                    fill=colour)
    # The groove the handle runs in.
    rounded(d, (2, 4.5, TRACK_W - 2, 8.5), 2, fill=(6, 6, 7), outline=(52, 52, 58), width=1)
    return reduce(big)


def make_slider_handle():
    s = SUPERSAMPLE
    big = Image.new("RGBA", (HANDLE_W * s, SLIDER_H * s), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    rounded(d, (0, 0, HANDLE_W, SLIDER_H), 3, fill=(24, 24, 28, 255))
    rounded(d, (1, 1, HANDLE_W - 1, SLIDER_H - 1), 2.5, fill=(150, 150, 158, 255))
    # A lighter upper face, then the amber index line at the handle's centre.
    rounded(d, (1.5, 1.5, HANDLE_W - 1.5, 6.5), 2, fill=(196, 196, 204, 255))
    for x in (6.5, 20.5):
        d.rectangle([x * s, 3 * s, (x + 1) * s - 1, 10 * s - 1], fill=(104, 104, 112, 255))
    d.rectangle([(HANDLE_W / 2.0 - 1) * s, 1 * s, (HANDLE_W / 2.0 + 1) * s - 1,
                 (SLIDER_H - 1) * s - 1], fill=AMBER + (255,))
    return reduce(big)


# --- 131: shaper on/off button -------------------------------------------------------------------

def draw_button_half(img, top, lit):
    """One state of the button in rows top .. top + 24 (the seam between halves stays clear)."""
    s = SUPERSAMPLE
    big = Image.new("RGBA", (SWITCH_W * s, 25 * s), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    rounded(d, (1, 0, SWITCH_W - 1, 25), 4, fill=(AMBER if lit else (70, 70, 78)) + (255,))
    rounded(d, (2, 1, SWITCH_W - 2, 24), 3.5, fill=((46, 32, 12) if lit else (28, 28, 32)) + (255,))
    # The lamp left of the caption.
    cx, cy, r = 12.5, 12.5, 3.5
    if lit:
        d.ellipse([(cx - r - 2) * s, (cy - r - 2) * s, (cx + r + 2) * s, (cy + r + 2) * s],
                  fill=AMBER_DARK + (255,))
    d.ellipse([(cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s],
              fill=(AMBER if lit else (52, 52, 58)) + (255,))
    half = reduce(big)
    img.alpha_composite(half, (0, top))
    d = ImageDraw.Draw(img)
    text = "SHAPER ON" if lit else "SHAPER OFF"
    colour = AMBER if lit else (112, 112, 120)
    draw_tracked(d, 22 + (SWITCH_W - 26) / 2.0, top + 8, text, BUTTON_FONT, colour, anchor="centre")


def make_shaper_switch():
    img = Image.new("RGBA", (SWITCH_W, SWITCH_H), (0, 0, 0, 0))
    # Off in rows 1..25 of the upper half (0 .. 27.5); on in rows 29..53 of the lower half
    # (27.5 .. 55): the same place in each half whichever way the toolkit rounds the seam.
    draw_button_half(img, 1, lit=False)
    draw_button_half(img, 29, lit=True)
    return img


# --- 132: filter type strip ----------------------------------------------------------------------

def make_filter_type():
    s = SUPERSAMPLE
    img = Image.new("RGB", (FILTER_W, FILTER_FRAME_H * FILTER_FRAMES), PANEL)
    for frame in range(FILTER_FRAMES):
        big = Image.new("RGB", (FILTER_W * s, FILTER_FRAME_H * s), PANEL)
        d = ImageDraw.Draw(big)
        for seg in range(3):
            lit = frame == seg + 1
            x0 = seg * FILTER_SEGMENT
            rounded(d, (x0 + 1, 1, x0 + FILTER_SEGMENT - 1, FILTER_FRAME_H - 1), 2.5,
                    fill=AMBER if lit else (30, 30, 34),
                    outline=AMBER if lit else (66, 66, 74), width=1)
        img.paste(reduce(big), (0, frame * FILTER_FRAME_H))
        d = ImageDraw.Draw(img)
        for seg, letter in enumerate("LBH"):
            lit = frame == seg + 1
            centre = seg * FILTER_SEGMENT + FILTER_SEGMENT / 2.0
            draw_tracked(d, centre, frame * FILTER_FRAME_H + 4, letter, LETTER_FONT,
                         (28, 18, 4) if lit else (124, 124, 132), anchor="centre")
    return img


# --- 133: knob strip -----------------------------------------------------------------------------

def knob_point(cx, cy, radius, degrees):
    a = math.radians(degrees)
    return cx + radius * math.sin(a), cy - radius * math.cos(a)


def draw_arc(d, cx, cy, radius, width, start, end, colour):
    """Arc between two angles clockwise from 12 o'clock, in final-size pixels."""
    s = SUPERSAMPLE
    box = [(cx - radius) * s, (cy - radius) * s, (cx + radius) * s, (cy + radius) * s]
    # Pillow measures from 3 o'clock, clockwise.
    d.arc(box, start - 90.0, end - 90.0, fill=colour, width=round(width * s))


def make_knob_frame(value):
    s = SUPERSAMPLE
    big = Image.new("RGB", (KNOB_W * s, KNOB_FRAME_H * s), PANEL)
    d = ImageDraw.Draw(big)
    cx, cy = KNOB_W / 2.0, KNOB_FRAME_H / 2.0
    angle = KNOB_START_DEG + KNOB_SWEEP_DEG * value
    # Scale ring: dim over the whole sweep, amber up to the value.
    draw_arc(d, cx, cy, 9.6, 1.6, KNOB_START_DEG, KNOB_START_DEG + KNOB_SWEEP_DEG, (50, 50, 56))
    if value > 0.0:
        draw_arc(d, cx, cy, 9.6, 1.6, KNOB_START_DEG, angle, AMBER)
    # Body with a lighter top face.
    r = 6.9
    d.ellipse([(cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s], fill=(12, 12, 14))
    r = 6.2
    d.ellipse([(cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s], fill=(112, 112, 120))
    r = 5.2
    d.ellipse([(cx - r) * s, (cy - r - 0.4) * s, (cx + r) * s, (cy + r - 0.4) * s],
              fill=(150, 150, 158))
    # Pointer from near the centre to the rim.
    x0, y0 = knob_point(cx, cy, 1.2, angle)
    x1, y1 = knob_point(cx, cy, 5.8, angle)
    d.line([x0 * s, y0 * s, x1 * s, y1 * s], fill=(250, 250, 250), width=round(1.7 * s))
    return reduce(big)


def make_knob():
    img = Image.new("RGB", (KNOB_W, KNOB_FRAME_H * KNOB_FRAMES), PANEL)
    for frame in range(KNOB_FRAMES):
        img.paste(make_knob_frame(frame / (KNOB_FRAMES - 1)), (0, frame * KNOB_FRAME_H))
    return img


IMAGES = [
    ("background.png", make_background),
    ("slider_track.png", make_slider_track),
    ("slider_handle.png", make_slider_handle),
    ("shaper_switch.png", make_shaper_switch),
    ("filter_type.png", make_filter_type),
    ("knob.png", make_knob),
]


# --- mock-up of the whole panel ------------------------------------------------------------------

def paste(panel, image, at):
    layer = image.convert("RGBA")
    panel.alpha_composite(layer, (round(at[0]), round(at[1])))


def make_mockup(images):
    """The panel at the default values, the shaper drawing its default staircase."""
    panel = images["background.png"].convert("RGBA")
    track, handle = images["slider_track.png"], images["slider_handle.png"]
    for name, top in SLIDER_ROWS.items():
        value = 1.0 if name == "wet_dry" else 0.5
        paste(panel, track, (SLIDER_X[0], top))
        paste(panel, handle, (SLIDER_X[0] + HANDLE_TRAVEL * value, top))
    knob = images["knob.png"]
    for side, (left, top) in KNOBS.items():
        frame = round((0.5 if side == "pre" else 0.8) * (KNOB_FRAMES - 1))
        paste(panel, knob.crop((0, frame * KNOB_FRAME_H, KNOB_W, (frame + 1) * KNOB_FRAME_H)),
              (left, top))
    strip = images["filter_type.png"]
    for side, (left, top) in FILTER_SWITCHES.items():
        frame = 0 if side == "pre" else 2
        paste(panel, strip.crop((0, frame * FILTER_FRAME_H, FILTER_W,
                                 (frame + 1) * FILTER_FRAME_H)), (left, top))
    button = images["shaper_switch.png"]
    paste(panel, button.crop((0, 28, SWITCH_W, SWITCH_H)), (SHAPER_BUTTON[0], SHAPER_BUTTON[1]))
    d = ImageDraw.Draw(panel)
    for i in range(128):
        entry = 128 - i
        colour = (0, 0, 255) if i == 40 else (0, 255, 0) if i == 90 else (255, 0, 0)
        # A two-unit wide line from (70 + i, 103 + entry) to (71 + i, ...), aliased.
        y = 103 + entry
        d.rectangle([70 + i, y - 1, 71 + i, y], fill=colour)
    return panel


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=HERE, help="folder for the six PNGs")
    parser.add_argument("--mockup", help="also write the assembled panel to this PNG")
    args = parser.parse_args()
    images = {}
    for name, make in IMAGES:
        images[name] = make()
        images[name].save(os.path.join(args.out, name), optimize=True)
    if args.mockup:
        make_mockup(images).save(args.mockup)


if __name__ == "__main__":
    main()
