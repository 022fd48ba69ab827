#!/usr/bin/python3
"""Fetches the EPUB rendering library from the npm registry into assets/web/reader/foliate/.

Run from anywhere: /usr/bin/python3 tools/assets/make_reader_assets.py
Needs npm. The build never runs this: its output is committed, so a normal build needs no
network, and the reader page loads nothing from the network.

Only the modules the reader page uses are kept (EPUB only: no MOBI, FB2 or comic books), with the
licence. Two changes are made to the library:
- its section frames are sandboxed without scripts, so that a book's own scripts never run (the
  page reaches into the frames from outside, which needs only the same origin);
- its overlay paints a highlight over every text node the highlight covers, where the library cut
  it into paragraphs and left out what lies outside them (a heading the highlight starts in).
"""

import pathlib
import shutil
import subprocess
import sys
import tarfile
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
OUT = ROOT / "assets" / "web" / "reader" / "foliate"

PACKAGE = "foliate-js@1.0.1"
FILES = [
    "LICENSE", "view.js", "epub.js", "epubcfi.js", "paginator.js", "progress.js",
    "overlayer.js", "search.js", "text-walker.js", "vendor/zip.js",
]
SANDBOX_OLD = "setAttribute('sandbox', 'allow-same-origin allow-scripts')"
SANDBOX_NEW = "setAttribute('sandbox', 'allow-same-origin')"
SPLIT_OLD = """    #splitRangeByParagraph(range) {
        const ancestor = range.commonAncestorContainer
        const paragraphs = Array.from(ancestor.querySelectorAll?.('p') || [])
        if (paragraphs.length === 0) return [range]

        const splitRanges = []
        paragraphs.forEach((p) => {
            const pRange = document.createRange()
            if (range.intersectsNode(p)) {
                pRange.selectNodeContents(p)
                if (pRange.compareBoundaryPoints(Range.START_TO_START, range) < 0) {
                    pRange.setStart(range.startContainer, range.startOffset)
                }
                if (pRange.compareBoundaryPoints(Range.END_TO_END, range) > 0) {
                    pRange.setEnd(range.endContainer, range.endOffset)
                }
                splitRanges.push(pRange)
            }
        })
        return splitRanges
    }
"""
# The part of the range in each text node it covers, whatever element holds the text: the client
# rects of such a part are its line boxes, while a range over whole elements also gives their
# boxes, which would paint the blocks' margins.
SPLIT_NEW = """    #splitRangeByText(range) {
        const root = range.commonAncestorContainer
        if (root.nodeType === 3) return [range]
        const doc = root.ownerDocument ?? root
        const walker = doc.createTreeWalker(root, 4)
        const parts = []
        for (let node = walker.nextNode(); node; node = walker.nextNode()) {
            if (range.comparePoint(node, 0) > 0) break
            if (!range.intersectsNode(node)) continue
            const part = doc.createRange()
            part.selectNodeContents(node)
            if (node === range.startContainer) part.setStart(node, range.startOffset)
            if (node === range.endContainer) part.setEnd(node, range.endOffset)
            parts.push(part)
        }
        return parts
    }
"""
SPLIT_CALL_OLD = "this.#splitRangeByParagraph(range)"
SPLIT_CALL_NEW = "this.#splitRangeByText(range)"


def main() -> int:
    with tempfile.TemporaryDirectory() as scratch:
        subprocess.run(["npm", "pack", PACKAGE, "--silent"], cwd=scratch, check=True,
                       stdout=subprocess.DEVNULL)
        tarball = next(pathlib.Path(scratch).glob("*.tgz"))
        with tarfile.open(tarball) as archive:
            archive.extractall(scratch, filter="data")
        package = pathlib.Path(scratch) / "package"
        if OUT.exists():
            shutil.rmtree(OUT)
        for name in FILES:
            target = OUT / name
            target.parent.mkdir(parents=True, exist_ok=True)
            shutil.copyfile(package / name, target)
    paginator = OUT / "paginator.js"
    text = paginator.read_text(encoding="utf-8")
    if text.count(SANDBOX_OLD) != 1:
        print("paginator.js: the frame sandbox line was not found", file=sys.stderr)
        return 1
    paginator.write_text(text.replace(SANDBOX_OLD, SANDBOX_NEW), encoding="utf-8")
    overlayer = OUT / "overlayer.js"
    text = overlayer.read_text(encoding="utf-8")
    if text.count(SPLIT_OLD) != 1 or text.count(SPLIT_CALL_OLD) != 2:
        print("overlayer.js: the split of a range into paragraphs was not found", file=sys.stderr)
        return 1
    text = text.replace(SPLIT_OLD, SPLIT_NEW).replace(SPLIT_CALL_OLD, SPLIT_CALL_NEW)
    overlayer.write_text(text, encoding="utf-8")
    print(f"{PACKAGE} -> {OUT.relative_to(ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
