#!/usr/bin/env python3
"""Draws the PNG files beside this script. Run `scripts/install-packages artwork` first.

The pictures are kept in the repository, so the build does not run it. Shapes are given in the
handheld's pixels, drawn several times as large and then reduced, which smooths their edges.
"""

import math
import random
from pathlib import Path

from PIL import Image, ImageDraw, ImageFont

OVERSAMPLING = 8
FONT = "DejaVuSans-Bold.ttf"

NIGHT, DUSK, PLUM, MAUVE = "#241B35", "#33264B", "#4A3866", "#7A669A"
SHADOW, CREAM = "#150F20", "#FFF1DC"
FUR, DARK_FUR, BRINDLE = "#F0803A", "#D9601C", "#8F3A14"


class Canvas:
    def __init__(self, width, height, colour=(0, 0, 0, 0), scale=OVERSAMPLING):
        self.size, self.scale = (width, height), scale
        self.image = Image.new("RGBA", (width * scale, height * scale), colour)
        self.pen = ImageDraw.Draw(self.image)

    def _box(self, left, top, right, bottom):
        s = self.scale
        return round(left * s), round(top * s), round(right * s) - 1, round(bottom * s) - 1

    def box(self, edges, colour, radius=0):
        self.pen.rounded_rectangle(self._box(*edges), int(radius * self.scale), colour)

    def disc(self, x, y, radius, colour):
        self.pen.ellipse(self._box(x - radius, y - radius, x + radius, y + radius), colour)

    def sector(self, x, y, radius, start, end, colour):
        edges = self._box(x - radius, y - radius, x + radius, y + radius)
        self.pen.pieslice(edges, start, end, colour)

    def polygon(self, points, colour):
        self.pen.polygon([(x * self.scale, y * self.scale) for x, y in points], colour)

    def text(self, x, y, words, height, colour, anchor="mm"):
        font = ImageFont.truetype(FONT, round(height * self.scale))
        self.pen.text((x * self.scale, y * self.scale), words, colour, font, anchor)

    def finished(self):
        return self.image.resize(self.size, Image.BOX)


def curve(*controls):
    """Points along a Bezier curve."""
    points = []
    for step in range(25):
        t, level = step / 24, controls
        while len(level) > 1:
            level = [(a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
                     for a, b in zip(level, level[1:])]
        points.append(level[0])
    return points


def arrow(canvas, x, y, size, degrees, colour):
    angles = [math.radians(degrees + turn) for turn in (0, 125, -125)]
    canvas.polygon([(x + size * math.cos(a), y + size * math.sin(a)) for a in angles], colour)


def draw_fox_face(canvas, x, y, size):
    """The face reaches `size` to each side of (x, y)."""
    for side, fur in ((-1, FUR), (1, DARK_FUR)):
        def half(points, colour):
            canvas.polygon([(x + side * u * size, y + v * size) for u, v in points], colour)

        half([(0, -.5), (.28, -.5), (.82, -1), (.84, -.2), (1, .2), (0, .9)], fur)
        half([(.44, -.46), (.73, -.78), (.73, -.28)], NIGHT)
        half([(1, .2), (.5, .14), (.16, .42), (0, .72), (0, .92), (.2, .82), (.62, .52)], CREAM)
        half([(.24, .17), (.36, .02), (.58, -.02), (.46, .14)], NIGHT)
        half([(0, .68), (.14, .68), (.12, .8), (0, .9)], NIGHT)
        half([(0, -.5), (.06, -.5), (0, -.02)], BRINDLE)
        half([(.15, -.5), (.27, -.5), (.15, -.17)], BRINDLE)


def draw_sitting_fox(canvas, x, ground):
    def shape(points, colour):
        canvas.polygon([(x + u, ground + v) for u, v in points], colour)

    tip, root = (47, -44), (14, 0)
    shape(curve(root, (50, 4), (58, -24), tip) + curve(tip, (26, -34), (36, -14), (12, -10)), FUR)
    shape(curve((51.2, -26), (51.6, -35), tip) + curve(tip, (37, -39), (33.4, -29))
          + [(38, -25), (41, -30), (45, -23), (47, -29)], CREAM)
    for u, v in ((49.6, -19), (45, -10), (37, -3.6)):
        shape([(u, v), (u - 10, v - 4), (u - 2.2, v + 2.8)], BRINDLE)
    shape(curve((-12, -42), (-16, -22), (-10, 0)) + curve((20, 0), (30, -16), (12, -30), (10, -42)),
          DARK_FUR)
    for u, v in ((13.6, -31), (18, -24), (21.6, -16)):
        shape([(u, v), (u - 9, v + 5), (u + 1.6, v + 3)], BRINDLE)
    for u in (-11, -1):
        canvas.box((x + u, ground - 24, x + u + 7, ground), FUR)
        canvas.box((x + u - .5, ground - 5, x + u + 7.5, ground + 1), CREAM, 2.5)
    shape(curve((-12, -40), (-13, -22), (-2, -13)) + curve((-2, -13), (8, -24), (8, -40)), CREAM)
    draw_fox_face(canvas, x - 2, ground - 47, 20)


def draw_hills(canvas, level, swell, phase, colour, trees=()):
    def height(x):
        return level + swell * math.sin(x / 34 + phase) + swell / 3 * math.sin(x / 13 + 2 * phase)

    canvas.polygon([(x, height(x)) for x in range(241)] + [(240, 113), (0, 113)], colour)
    for x, tall in trees:
        for tier in range(3):
            foot, reach = height(x) + 1 - tier * tall / 4, tall * (.3 - tier * .06)
            canvas.polygon([(x - reach, foot), (x + reach, foot), (x, foot - tall / 2)], colour)


def title():
    canvas = Canvas(240, 113, NIGHT)
    sky = ("#2C2045", "#3A2855", "#4E2F62", "#6A376A", "#8C426C", "#B4526A", "#DA6C62", "#F29460")
    for band, colour in enumerate(sky):
        canvas.box((0, 18 + band * 11 - band * band * .4, 240, 113), colour)
    stars = random.Random(7)
    for _ in range(34):
        x, y = stars.randrange(8, 232), stars.randrange(3, 24)
        canvas.box((x, y, x + 1, y + 1), stars.choice((CREAM, MAUVE, MAUVE)))
    canvas.disc(196, 84, 15, "#FFD48A")
    draw_hills(canvas, 84, 5, 2.6, "#7A3F68")
    draw_hills(canvas, 94, 4, .4, PLUM, ((126, 13), (138, 18), (150, 12), (214, 15), (225, 21)))
    draw_hills(canvas, 103, 3, 3.4, NIGHT)
    draw_sitting_fox(canvas, 36, 102)
    for drop, first, second in ((1.5, SHADOW, SHADOW), (0, CREAM, "#FFA050")):
        canvas.text(182, 44 + drop, "Brindle", 24, first, "rs")
        canvas.text(182, 44 + drop, "fox", 24, second, "ls")

    card = Canvas(240, 113)
    card.box((6, 0, 234, 113), "white", 9)
    page = Image.new("RGB", card.size, "white")
    page.paste(canvas.finished(), mask=card.finished())
    return page


def icon():
    canvas = Canvas(64, 64)
    canvas.box((0, 0, 64, 64), DUSK, 14)
    draw_fox_face(canvas, 32, 33, 25)
    return canvas.finished()


def chooser_arrow(degrees):
    canvas = Canvas(31, 29)
    arrow(canvas, 15.5 - math.cos(math.radians(degrees)), 14.5, 8, degrees, DARK_FUR)
    return canvas.finished()


class Skin:
    """A picture of a joypad, and the map of what each part of it presses."""

    FACES = {"A": "#E8603C", "B": "#F0B040", "X": "#58A8D8", "Y": "#68C090"}
    DIRECTIONS = {270: 0x001F, 90: 0xF800, 180: 0xFFE0, 0: 0x07E0}

    def __init__(self, body, well):
        self.picture, self.well = Canvas(240, 96, SHADOW), well
        self.map = Canvas(240, 96, "white", scale=1)
        self.picture.box((1, 2, 239, 95), body, 12)

    @staticmethod
    def rgb(colour):
        """The 24-bit colour that becomes this RGB565 one when its low bits are dropped."""
        return colour >> 8 & 0xF8, colour >> 3 & 0xFC, colour << 3 & 0xF8

    def cross(self, x, y):
        self.picture.disc(x, y, 36, self.well)
        for drop, colour in ((2, SHADOW), (0, "#E4DCEC")):
            self.picture.box((x - 30, y - 10 + drop, x + 30, y + 10 + drop), colour, 4)
            self.picture.box((x - 10, y - 30 + drop, x + 10, y + 30 + drop), colour, 4)
        self.picture.disc(x, y, 4.5, "#C9BED8")
        for degrees, colour in self.DIRECTIONS.items():
            angle = math.radians(degrees)
            arrow(self.picture, x + 20 * math.cos(angle), y + 20 * math.sin(angle), 5, degrees, PLUM)
            self.map.sector(x, y, 37, degrees - 45, degrees + 45, self.rgb(colour))
        self.map.disc(x, y, 4, "white")

    def round_button(self, name, x, y, radius, colour):
        self.picture.disc(x, y + 2, radius, SHADOW)
        self.picture.disc(x, y, radius, self.FACES.get(name, "#C9BED8"))
        self.picture.text(x, y, name, radius * 1.1, NIGHT)
        self.map.disc(x, y, radius + 3, self.rgb(colour))

    def bar_button(self, name, edges, height, colour):
        left, top, right, bottom = edges
        self.picture.box((left, top + 2, right, bottom + 2), SHADOW, 6)
        self.picture.box(edges, MAUVE, 6)
        self.picture.text((left + right) / 2, (top + bottom) / 2, name, height, "white")
        self.map.box((left - 1, top - 2, right + 1, bottom + 3), self.rgb(colour))

    def finished(self):
        both = Image.new("RGB", (240, 192))
        both.paste(self.picture.finished(), (0, 0))
        both.paste(self.map.finished(), (0, 96))
        return both


def four_button():
    skin = Skin(DUSK, NIGHT)
    skin.cross(42, 52)
    skin.picture.disc(198, 52, 36, NIGHT)
    for name, x, y, colour in (("X", 198, 31, 0x07FF), ("B", 198, 72, 0xFCC0),
                               ("Y", 177, 51.5, 0xF81F), ("A", 219, 51.5, 0x59A0)):
        skin.round_button(name, x, y, 11.5, colour)
    skin.bar_button("L", (74, 8, 116, 22), 10, 0x9800)
    skin.bar_button("R", (124, 8, 166, 22), 10, 0x9B0C)
    skin.bar_button("Select", (78, 73, 118, 87), 9, 0x9DE4)
    skin.bar_button("Start", (122, 73, 162, 87), 9, 0x42C2)
    draw_fox_face(skin.picture, 120, 49, 16)
    return skin.finished()


def six_button():
    skin = Skin("#24485A", "#18323F")
    skin.cross(44, 48)
    draw_fox_face(skin.picture, 103, 49, 14)
    skin.picture.box((125, 9, 233, 88), skin.well, 20)
    for name, x, y, colour in (("Y", 145, 29, 0xFA1F), ("X", 179, 29, 0xE01C), ("L", 213, 29, 0x500B),
                               ("B", 145, 66, 0x07FF), ("A", 179, 66, 0x05D7), ("R", 213, 66, 0x02AB)):
        skin.round_button(name, x, y, 14, colour)
    return skin.finished()


def main():
    pictures = {"title": title(), "icon": icon(), "four_button": four_button(),
                "six_button": six_button(), "previous": chooser_arrow(180), "next": chooser_arrow(0)}
    for name, picture in pictures.items():
        picture.save(Path(__file__).with_name(name + ".png"), optimize=True)


if __name__ == "__main__":
    main()
