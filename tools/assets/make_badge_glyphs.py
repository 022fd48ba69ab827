#!/usr/bin/python3
"""Fetches the outline drawings of the badge medal's glyphs from the npm registry and regenerates
assets/badges/: glyphs.json (each key's SVG path strings, drawn as strokes in a 24 by 24 box) and
the licence of the drawings.

Run from anywhere: /usr/bin/python3 tools/assets/make_badge_glyphs.py
Needs npm. The build itself never runs this: its output is committed.
"""

import json
import shutil
import tempfile
import pathlib

from make_assets import ROOT, npm_pack

BADGES = ROOT / "assets" / "badges"
TABLER = "@tabler/icons@3.56.0"

# The glyph keys the service names badges by; each is the name of a Tabler outline icon.
GLYPHS = [
    "arrow-back-up", "award", "bolt", "book-2", "bookmark", "books", "calendar-event",
    "certificate", "clipboard-check", "compass", "confetti", "crown", "flame", "highlight", "lock",
    "medal", "messages", "moon-stars", "mountain", "notes", "route", "school", "send",
    "shopping-bag", "sparkles", "star", "sunrise", "target", "target-arrow", "trophy",
    "user-circle", "world",
]


def glyph_paths(nodes, name):
    """The path strings of one icon; every node of the outline set is a path."""
    paths = []
    for tag, attributes in nodes[name]:
        if tag != "path":
            raise SystemExit(f"{name}: a {tag} node, not a path")
        paths.append(attributes["d"])
    return paths


def main():
    BADGES.mkdir(parents=True, exist_ok=True)
    (BADGES / "licences").mkdir(exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        tabler = npm_pack(TABLER, pathlib.Path(scratch))
        nodes = json.loads((tabler / "tabler-nodes-outline.json").read_text())
        table = {name: glyph_paths(nodes, name) for name in GLYPHS}
        text = json.dumps(table, indent=1, ensure_ascii=False) + "\n"
        (BADGES / "glyphs.json").write_text(text)
        shutil.copy(tabler / "LICENSE", BADGES / "licences" / "TablerIcons-LICENSE.txt")

    for path in sorted(BADGES.rglob("*.*")):
        print(f"{path.stat().st_size:>8}  {path.relative_to(ROOT)}")


if __name__ == "__main__":
    main()
