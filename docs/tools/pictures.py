"""What the manual's generated pictures share: fonts, colours and a PNG writer whose output
depends on nothing but the pixels (no dates, no software names), so that regenerating a
picture gives the same bytes."""

import os

from PIL import Image, ImageDraw, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/dejavu"  # fonts-dejavu-core

INK = (34, 36, 41)
GREY_INK = (96, 100, 108)
PAPER = (255, 255, 255)
BOX = (242, 243, 245)
ACCENT = (245, 166, 35)  # the editor's orange


def font(size, bold=False):
    name = "DejaVuSans-Bold.ttf" if bold else "DejaVuSans.ttf"
    return ImageFont.truetype(os.path.join(FONT_DIR, name), size)


class Canvas:
    """A white picture drawn at `scale` times its size and scaled down when saved, so that
    slanted lines and arrow heads come out smooth. Coordinates are in final pixels."""

    def __init__(self, width, height, scale=3):
        self.scale = scale
        self.width, self.height = width, height
        self.image = Image.new("RGB", (width * scale, height * scale), PAPER)
        self.draw = ImageDraw.Draw(self.image)

    def _p(self, *values):
        return [round(v * self.scale) for v in values]

    def line(self, points, width=1.5, fill=INK):
        flat = [c for point in points for c in self._p(*point)]
        self.draw.line(flat, fill=fill, width=max(1, round(width * self.scale)), joint="curve")

    def arrow(self, start, end, width=1.5, fill=INK, head=7):
        """A straight arrow, horizontal or vertical, with its head at `end`."""
        (x0, y0), (x1, y1) = start, end
        dx, dy = (x1 > x0) - (x1 < x0), (y1 > y0) - (y1 < y0)
        base = (x1 - dx * head, y1 - dy * head)
        self.line([start, base], width, fill)
        half = head * 0.5
        tip = [(x1, y1), (base[0] - dy * half, base[1] - dx * half), (base[0] + dy * half, base[1] + dx * half)]
        self.draw.polygon([c for point in tip for c in self._p(*point)], fill=fill)

    def box(self, left, top, right, bottom, fill=BOX, outline=INK, width=1.5, radius=6):
        self.draw.rounded_rectangle(self._p(left, top, right, bottom), radius=radius * self.scale,
                                    fill=fill, outline=outline, width=round(width * self.scale))

    def circle(self, centre, radius, fill, outline=None, width=1.5):
        x, y = centre
        self.draw.ellipse(self._p(x - radius, y - radius, x + radius, y + radius), fill=fill,
                          outline=outline, width=round(width * self.scale))

    def text(self, position, text, size, bold=False, fill=INK, anchor="la"):
        x, y = self._p(*position)
        self.draw.text((x, y), text, font=font(size * self.scale, bold), fill=fill, anchor=anchor)

    def text_width(self, text, size, bold=False):
        return self.draw.textlength(text, font=font(size * self.scale, bold)) / self.scale

    def paste(self, image, position, zoom=1):
        """Pastes a picture `zoom` times its size, each of its pixels a square block."""
        factor = zoom * self.scale
        big = image.convert("RGB").resize((image.width * factor, image.height * factor), Image.NEAREST)
        self.image.paste(big, tuple(self._p(*position)))

    def save(self, path):
        # Averaging each scale x scale square: smooth edges, and pasted blocks keep their colour.
        final = self.image.resize((self.width, self.height), Image.BOX)
        save_png(final, path)


def save_png(image, path):
    # Pillow writes only the image chunks unless given text or a date: the bytes follow the pixels.
    image.save(path, format="PNG", optimize=True)
