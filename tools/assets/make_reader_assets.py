#!/usr/bin/python3
"""Fetches the EPUB rendering library from the npm registry into assets/web/reader/foliate/.

Run from anywhere: /usr/bin/python3 tools/assets/make_reader_assets.py
Needs npm. The build never runs this: its output is committed, so a normal build needs no
network, and the reader page loads nothing from the network.

Only the modules the reader page uses are kept (EPUB only: no MOBI, FB2 or comic books), with the
licence. One change is made to the library: its section frames are sandboxed without scripts, so
that a book's own scripts never run (the page reaches into the frames from outside, which needs
only the same origin).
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
    print(f"{PACKAGE} -> {OUT.relative_to(ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
