#!/usr/bin/python3
"""Fetches the fonts and the icon webfont from the npm registry and regenerates assets/fonts/.

Run from anywhere: /usr/bin/python3 tools/assets/make_assets.py
Needs npm and Debian's python3-fonttools (with brotli to read woff2). The fonts are written as
plain TrueType: the interface makes faces from them at start-up, and a WOFF2 face is unpacked
again each time one is made. The build itself never runs this: its output is committed, so a
normal build needs no network.
"""

import pathlib
import shutil
import subprocess
import sys
import tarfile
import tempfile

from fontTools import subset
from fontTools.ttLib import TTFont

ROOT = pathlib.Path(__file__).resolve().parents[2]
FONTS = ROOT / "assets" / "fonts"

VAZIRMATN = "vazirmatn@33.0.3"
NUNITO = "@fontsource/nunito@5.3.0"
NOTO_SERIF = "@fontsource/noto-serif@5.3.0"
NOTO_KUFI = "@fontsource/noto-kufi-arabic@5.3.0"
TABLER = "@tabler/icons-webfont@3.49.0"
NOTO_SERIF_KR = "@fontsource/noto-serif-kr@5.3.0"

WEIGHT_NAMES = {400: "Regular", 500: "Medium", 600: "SemiBold", 700: "Bold", 800: "ExtraBold"}

# Interface text: every weight the theme and the screens ask for. The fallback and the two display
# families only in the weights their styles use. The npm files of the last three are split by
# script; one file per weight keeps one file per family and style, which the font matcher needs.
VAZIRMATN_WEIGHTS = [400, 500, 600, 700, 800]
FONTSOURCE = [
    # package, file stem, subset, family, weights
    (NUNITO, "nunito", "latin", "Nunito", [400, 700]),
    (NOTO_SERIF, "noto-serif", "latin", "Noto Serif", [500, 700]),
    (NOTO_KUFI, "noto-kufi-arabic", "arabic", "Noto Kufi Arabic", [500]),
]

# Every icon the interface draws, by code point, with its Tabler name. All but the last come from
# the outline font; the filled bookmark from the filled one.
OUTLINE_ICONS = {
    0xEA05: "alert-circle", 0xEA09: "align-left", 0xEA19: "arrow-left", 0xEA1F: "arrow-right",
    0xEA2C: "award", 0xEA39: "book", 0xEA3A: "bookmark", 0xEA51: "bulb", 0xEA53: "calendar",
    0xEA59: "chart-bar", 0xEA5E: "check", 0xEA5F: "chevron-down", 0xEA60: "chevron-left",
    0xEA61: "chevron-right", 0xEA62: "chevron-up", 0xEA67: "circle-check", 0xEA6A: "circle-x",
    0xEA6B: "circle", 0xEA8A: "device-mobile", 0xEA96: "download", 0xEAA6: "flag",
    0xEAC1: "home", 0xEAC5: "info-circle", 0xEAE1: "lock-open", 0xEAE2: "lock",
    0xEAF0: "microphone", 0xEAF2: "minus", 0xEB04: "pencil", 0xEB0B: "plus", 0xEB13: "refresh",
    0xEB1C: "search", 0xEB1E: "send", 0xEB28: "square-check", 0xEB2C: "square", 0xEB41: "trash",
    0xEB4D: "user", 0xEB54: "world", 0xEB55: "x", 0xEB56: "zoom-in", 0xEB57: "zoom-out",
    0xEB6A: "list-check", 0xEB6B: "list", 0xEB6D: "note", 0xEBA8: "logout", 0xEBBE: "language",
    0xEBC5: "typography", 0xEBEA: "history", 0xEC2C: "flame", 0xECF7: "school",
    0xED08: "bookmarks", 0xED12: "crown", 0xED3E: "cloud-off", 0xED46: "player-play",
    0xED49: "player-skip-forward", 0xEECB: "report-analytics", 0xEF3F: "highlight",
    0xEFB1: "circle-dot", 0xEFF2: "books", 0xF1F8: "rosette-discount-check", 0xFB10: "file-type-pdf",
    0xFB65: "shopping-cart-plus",
}
FILLED_ICONS = {0xFA88: "bookmark"}

# The Korean the sign-in page shows (its phrases and the language's native name): the Hangul face
# of the target-language style keeps only these syllables, which keeps it a few kilobytes.
KOREAN_SHOWN = "매일 조금씩. 안녕하세요, 저는 사라입니다. 정말 감사합니다. 커피 한 잔 주세요. 한국어"
ICON_FAMILY = "MivoIcons"


def npm_pack(spec, into):
    """Unpacks one npm package (no dependency tree) and returns its folder."""
    out = subprocess.run(["npm", "pack", "--silent", spec], cwd=into, check=True,
                         capture_output=True, text=True).stdout.strip().splitlines()[-1]
    folder = into / out.removesuffix(".tgz")
    with tarfile.open(into / out) as archive:
        archive.extractall(folder)
    return folder / "package"


def set_names(font, family, style):
    """One family name (plain and typographic) for every weight, so that each file registers the
    same family and is matched by its weight."""
    names = font["name"]
    postscript = family.replace(" ", "") + "-" + style
    for name_id, value in [(1, family), (2, "Regular"), (4, f"{family} {style}"),
                           (6, postscript), (16, family), (17, style)]:
        names.setName(value, name_id, 3, 1, 0x409)
        names.setName(value, name_id, 1, 0, 0)


def check_icons(font, icons, source):
    cmap = font.getBestCmap()
    missing = [f"U+{cp:04X} {name}" for cp, name in icons.items() if cmap.get(cp) != name]
    if missing:
        sys.exit(f"{source} lacks: {', '.join(missing)}")


def subset_font(path, code_points):
    font = TTFont(path)
    options = subset.Options()
    options.notdef_outline = True
    options.name_IDs = ["*"]
    options.layout_features = []
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=code_points)
    subsetter.subset(font)
    return font


def make_icon_font(tabler, licences):
    fonts = tabler / "dist" / "fonts"
    outline = TTFont(fonts / "tabler-icons.ttf")
    filled = TTFont(fonts / "tabler-icons-filled.ttf")
    check_icons(outline, OUTLINE_ICONS, "tabler-icons.ttf")
    check_icons(filled, FILLED_ICONS, "tabler-icons-filled.ttf")

    font = subset_font(fonts / "tabler-icons.ttf", OUTLINE_ICONS.keys())
    extra = subset_font(fonts / "tabler-icons-filled.ttf", FILLED_ICONS.keys())
    # Both glyph sets share a 1000 unit em; the filled glyphs get a suffix since the outline
    # font has glyphs of the same names.
    order = font.getGlyphOrder()
    for code_point, name in FILLED_ICONS.items():
        new_name = name + "-filled"
        order.append(new_name)
        font["glyf"].glyphs[new_name] = extra["glyf"][name]
        font["hmtx"].metrics[new_name] = extra["hmtx"].metrics[name]
        for table in font["cmap"].tables:
            if table.isUnicode():
                table.cmap[code_point] = new_name
    font.setGlyphOrder(order)
    font["maxp"].numGlyphs = len(order)
    set_names(font, ICON_FAMILY, "Regular")
    font.save(FONTS / "MivoIcons.ttf")
    shutil.copy(tabler / "LICENSE", licences / "TablerIcons-LICENSE.txt")


def make_korean_font(folder, licences):
    """Noto Serif KR, medium, subset to the Hangul the interface shows."""
    font = subset_font(folder / "files" / "noto-serif-kr-korean-500-normal.woff2",
                       {ord(c) for c in KOREAN_SHOWN if "\uac00" <= c <= "\ud7a3"})
    set_names(font, "Noto Serif KR", "Medium")
    font.flavor = None
    font.save(FONTS / "NotoSerifKR-Medium.ttf")
    shutil.copy(folder / "LICENSE", licences / "NotoSerifKR-OFL.txt")


def main():
    if FONTS.exists():
        shutil.rmtree(FONTS)
    licences = FONTS / "licences"
    licences.mkdir(parents=True)
    with tempfile.TemporaryDirectory() as scratch:
        scratch = pathlib.Path(scratch)

        vazirmatn = npm_pack(VAZIRMATN, scratch)
        for weight in VAZIRMATN_WEIGHTS:
            name = f"Vazirmatn-{WEIGHT_NAMES[weight]}"
            font = TTFont(vazirmatn / "fonts" / "webfonts" / f"{name}.woff2")
            font.flavor = None
            font.save(FONTS / f"{name}.ttf")
        shutil.copy(vazirmatn / "OFL.txt", licences / "Vazirmatn-OFL.txt")

        for package, stem, script, family, weights in FONTSOURCE:
            folder = npm_pack(package, scratch)
            file_family = family.replace(" ", "")
            for weight in weights:
                font = TTFont(folder / "files" / f"{stem}-{script}-{weight}-normal.woff2")
                set_names(font, family, WEIGHT_NAMES[weight])
                font.flavor = None
                font.save(FONTS / f"{file_family}-{WEIGHT_NAMES[weight]}.ttf")
            shutil.copy(folder / "LICENSE", licences / f"{file_family}-OFL.txt")

        make_icon_font(npm_pack(TABLER, scratch), licences)
        make_korean_font(npm_pack(NOTO_SERIF_KR, scratch), licences)

    for path in sorted(FONTS.rglob("*.*")):
        print(f"{path.stat().st_size:>8}  {path.relative_to(ROOT)}")


if __name__ == "__main__":
    main()
