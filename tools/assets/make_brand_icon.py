#!/usr/bin/python3
"""Draws the brand glyph, a pomegranate, and writes assets/brand/icon/icon-fg.png: white on a
transparent ground, so that the interface can tint it.

Run from anywhere: /usr/bin/python3 tools/assets/make_brand_icon.py
Needs nothing beyond Python. The build itself never runs this: its output is committed.
"""

import math
import pathlib
import struct
import zlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
OUT = ROOT / "assets" / "brand" / "icon" / "icon-fg.png"

SIZE = 380
SAMPLES = 4  # per axis, for smooth edges

# The fruit's round body and the crown of three points on top, in pixels of the image.
BODY = (190, 222, 146)
CROWN = [(146, 98), (140, 34), (170, 70), (190, 26), (210, 70), (240, 34), (234, 98)]
# A shine cut out of the body: an arc at the upper left, as radii and angles (degrees, y down).
SHINE = (104, 120, 198, 248)


def inside_polygon(x, y, points):
    inside = False
    for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return inside


def covered(x, y):
    cx, cy, r = BODY
    distance = math.hypot(x - cx, y - cy)
    inner, outer, start, end = SHINE
    angle = math.degrees(math.atan2(y - cy, x - cx)) % 360
    if inner < distance < outer and start < angle < end:
        return False
    return distance < r or inside_polygon(x, y, CROWN)


def coverage(px, py):
    hits = 0
    for i in range(SAMPLES):
        for j in range(SAMPLES):
            hits += covered(px + (i + 0.5) / SAMPLES, py + (j + 0.5) / SAMPLES)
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
