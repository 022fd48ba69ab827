#!/usr/bin/python3
"""Draws the brand image, a stylised lion's head, into assets/brand/lion.png.

Run from anywhere: /usr/bin/python3 tools/assets/make_brand.py
Plain Python, no image library: shapes are sampled 4 x 4 per pixel and written as an RGBA PNG.
"""

import math
import pathlib
import struct
import zlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
SIZE = 256
SAMPLES = 4

GOLD = (0xEB, 0xA5, 0x3B)
DEEP_GOLD = (0xC9, 0x7E, 0x1F)
PEACH = (0xF6, 0xDC, 0xC6)
INK = (0x14, 0x12, 0x10)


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


def colour_at(x, y):
    """The colour of the point, or None where the picture is transparent."""
    if in_ellipse(x, y, 102, 160, 7, 9) or in_ellipse(x, y, 154, 160, 7, 9):
        return INK  # eyes, below the brow
    if in_triangle(x, y, (116, 182), (140, 182), (128, 196)):
        return INK  # nose
    if in_ellipse(x, y, 128, 206, 14, 3) and y > 204:
        return INK  # mouth
    if in_ellipse(x, y, 128, 168, 58, 64):
        return PEACH  # face
    if in_ellipse(x, y, 84, 104, 18, 18) or in_ellipse(x, y, 172, 104, 18, 18):
        return PEACH  # ears
    if mane(x, y, 112, 18):
        return DEEP_GOLD if not mane(x, y, 100, 18) else GOLD
    return None


def render():
    rows = []
    step = 1 / SAMPLES
    for py in range(SIZE):
        row = bytearray([0])  # filter: none
        for px in range(SIZE):
            r = g = b = a = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    colour = colour_at(px + (sx + 0.5) * step, py + (sy + 0.5) * step)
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


def png(pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b""))


def main():
    target = ROOT / "assets" / "brand" / "lion.png"
    target.write_bytes(png(render()))
    print("wrote", target)


if __name__ == "__main__":
    main()
