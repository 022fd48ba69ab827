#!/usr/bin/python3
"""Draws the brand glyph, the lion's head as one-colour shapes, into assets/brand/icon/icon-fg.png:
white on a transparent ground, so that the interface can tint it.

Run from anywhere: /usr/bin/python3 tools/assets/make_brand_icon.py
Plain Python, no image library: shapes are sampled 4 x 4 per pixel and written as an RGBA PNG.
The build itself never runs this: its output is committed.
"""

import math
import pathlib
import struct
import zlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
OUT = ROOT / "assets" / "brand" / "icon" / "icon-fg.png"

SIZE = 380
SAMPLES = 4
# The drawing is made on a 256 unit square.
UNIT = 256 / SIZE


def in_ellipse(x, y, cx, cy, rx, ry):
    return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def in_mane(x, y):
    """A sun-ray mane: the edge swings between 18 rays around the centre."""
    dx, dy = x - 128, y - 128
    edge = 120 - 18 * abs(math.cos(9 * math.atan2(dy, dx))) ** 0.7
    return math.hypot(dx, dy) <= edge


def in_face(x, y, grow=0):
    return in_ellipse(x, y, 128, 150, 60 + grow, 66 + grow)


def in_feature(x, y):
    """Eyes, nose and mouth: cut out of the face."""
    return (in_ellipse(x, y, 104, 142, 8, 10) or in_ellipse(x, y, 152, 142, 8, 10) or
            (abs(x - 128) <= (182 - y) * 0.8 and 166 <= y <= 182) or
            (in_ellipse(x, y, 128, 192, 16, 5) and y >= 190))


def covered(x, y):
    if in_face(x, y):
        return not in_feature(x, y)
    # A gap between the face and the mane.
    return in_mane(x, y) and not in_face(x, y, grow=7)


def coverage(px, py):
    hits = 0
    for i in range(SAMPLES):
        for j in range(SAMPLES):
            hits += covered((px + (i + 0.5) / SAMPLES) * UNIT, (py + (j + 0.5) / SAMPLES) * UNIT)
    return round(255 * hits / (SAMPLES * SAMPLES))


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    rows = []
    for y in range(SIZE):
        row = bytearray()
        for x in range(SIZE):
            row += bytes((255, 255, 255, coverage(x, y)))
        rows.append(bytes(row))
    OUT.parent.mkdir(parents=True, exist_ok=True)
    OUT.write_bytes(png(SIZE, SIZE, rows))
    print(f"{OUT.stat().st_size:>8}  {OUT.relative_to(ROOT)}")


if __name__ == "__main__":
    main()
