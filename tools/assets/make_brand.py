#!/usr/bin/python3
"""Draws the brand image, a stylised lion's head, into assets/brand/lion.png, and the brand
glyph, the same head in one colour (white, for the interface to tint), into
assets/brand/icon/icon-fg.png.

Run from anywhere: /usr/bin/python3 tools/assets/make_brand.py
Plain Python, no image library: shapes are sampled 4 x 4 per pixel and written as an RGBA PNG.
"""

import math
import pathlib
import struct
import zlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
# The drawing's square, in units; each image is rendered from it at its own size.
UNITS = 256
SAMPLES = 4

GOLD = (0xEB, 0xA5, 0x3B)
DEEP_GOLD = (0xC9, 0x7E, 0x1F)
PEACH = (0xF6, 0xDC, 0xC6)
INK = (0x14, 0x12, 0x10)
WHITE = (0xFF, 0xFF, 0xFF)


def in_ellipse(x, y, cx, cy, rx, ry):
    return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def mane(x, y, outer, points):
    """A sun-ray mane: the edge swings between rays around the centre."""
    dx, dy = x - 128, y - 132
    r = math.hypot(dx, dy)
    angle = math.atan2(dy, dx)
    edge = outer - 18 * abs(math.cos(points * angle / 2)) ** 0.7
    return r <= edge


def in_triangle(x, y, a, b, c):
    def side(p, q):
        return (x - q[0]) * (p[1] - q[1]) - (p[0] - q[0]) * (y - q[1])

    d1, d2, d3 = side(a, b), side(b, c), side(c, a)
    negative = d1 < 0 or d2 < 0 or d3 < 0
    positive = d1 > 0 or d2 > 0 or d3 > 0
    return not (negative and positive)


def in_feature(x, y):
    """The eyes below the brow, the nose and the mouth."""
    return (in_ellipse(x, y, 102, 160, 7, 9) or in_ellipse(x, y, 154, 160, 7, 9) or
            in_triangle(x, y, (116, 182), (140, 182), (128, 196)) or
            (in_ellipse(x, y, 128, 206, 14, 3) and y > 204))


def colour_at(x, y):
    """The colour of the point, or None where the picture is transparent."""
    if in_feature(x, y):
        return INK
    if in_ellipse(x, y, 128, 168, 58, 64):
        return PEACH  # face
    if in_ellipse(x, y, 84, 104, 18, 18) or in_ellipse(x, y, 172, 104, 18, 18):
        return PEACH  # ears
    if mane(x, y, 112, 18):
        return DEEP_GOLD if not mane(x, y, 100, 18) else GOLD
    return None


def glyph_at(x, y):
    """The head in one colour: the face with its features cut out and the ears, a gap around
    them, the mane."""
    if in_ellipse(x, y, 128, 168, 58, 64):
        return None if in_feature(x, y) else WHITE
    if in_ellipse(x, y, 84, 104, 18, 18) or in_ellipse(x, y, 172, 104, 18, 18):
        return WHITE
    if (in_ellipse(x, y, 128, 168, 65, 71) or in_ellipse(x, y, 84, 104, 25, 25) or
            in_ellipse(x, y, 172, 104, 25, 25)):
        return None
    return WHITE if mane(x, y, 112, 18) else None


def render(shape, size):
    rows = []
    step = 1 / SAMPLES
    unit = UNITS / size
    for py in range(size):
        row = bytearray([0])  # filter: none
        for px in range(size):
            r = g = b = a = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    colour = shape((px + (sx + 0.5) * step) * unit,
                                   (py + (sy + 0.5) * step) * unit)
                    if colour:
                        r += colour[0]
                        g += colour[1]
                        b += colour[2]
                        a += 1
            if a:
                row += bytes((r // a, g // a, b // a, 255 * a // (SAMPLES * SAMPLES)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return b"".join(rows)


def png(pixels, size):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b""))


def main():
    # The glyph is drawn large (a watermark 190 to 300 wide) and scaled down.
    for shape, size, name in [(colour_at, 256, "lion.png"), (glyph_at, 380, "icon/icon-fg.png")]:
        target = ROOT / "assets" / "brand" / name
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(png(render(shape, size), size))
        print("wrote", target)


if __name__ == "__main__":
    main()
