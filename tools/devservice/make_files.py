#!/usr/bin/env python3
"""Makes the files the development service serves: the book files of the store (two PDFs with
an outline, two EPUB 3 books in Persian), the lesson media (pictures, spoken Swedish, a short
video) and the archive of the offered update. The results are committed; run this again only to
change them (with --books, only the books).

Needs Python 3 and, for the media, espeak-ng (spoken Swedish) and gst-launch-1.0 with the good
plugins (the video): apt-get install espeak-ng gstreamer1.0-tools gstreamer1.0-plugins-good
"""

import gzip
import html
import io
import struct
import subprocess
import sys
import tarfile
import zipfile
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
BOOKS = HERE / "files" / "books"
MEDIA = HERE / "files" / "media"
UPDATES = HERE / "files" / "updates"

# --- PDF ---------------------------------------------------------------------------------------

# Advance widths of Helvetica (per 1000 units of the font size); others count as 600.
WIDTHS = {letter: width for letters, width in (
    (" ,.!:;ftI", 278), ("'", 191), ("-()r", 333), ("ijl", 222), ("mM", 833), ("w", 722),
    ("W", 944), ("–?abdeghnopquåäöé0123456789L", 556), ("cksvxyzJ", 500),
    ("ABEKPSVXYÅÄ", 667), ("CDHNRU", 722), ("GOQÖ", 778), ("FTZ", 611)) for letter in letters}


def text_width(text, size, bold=False):
    return sum(WIDTHS.get(c, 600) for c in text) * size / 1000 * (1.08 if bold else 1)


def wrap(text, size, width):
    lines, line = [], ""
    for word in text.split():
        candidate = f"{line} {word}".strip()
        if line and text_width(candidate, size) > width:
            lines.append(line)
            line = word
        else:
            line = candidate
    return lines + [line] if line else lines


def pdf_text(text):
    raw = text.encode("cp1252")
    return b"(" + raw.replace(b"\\", b"\\\\").replace(b"(", b"\\(").replace(b")", b"\\)") + b")"


def pdf_unicode(text):
    return b"<FEFF" + text.encode("utf-16-be").hex().upper().encode() + b">"


def make_pdf(path, title, author, chapters):
    """chapters: (outline title, heading, paragraphs); each chapter starts on a new page."""
    width, height, margin = 420, 595, 48
    pages = []  # lists of content stream lines
    starts = []  # index of the first page of each chapter

    title_page = [b"BT /F2 22 Tf", f"{margin} 420 Td".encode(), pdf_text(title) + b" Tj",
                  b"/F1 13 Tf 0 -30 Td", pdf_text(author) + b" Tj", b"ET"]
    pages.append(title_page)
    for _, heading, paragraphs in chapters:
        starts.append(len(pages))
        page = [b"BT /F2 17 Tf", f"{margin} {height - margin - 17} Td".encode(),
                pdf_text(heading) + b" Tj", b"/F1 12 Tf", b"0 -34 Td"]
        y = height - margin - 17 - 34
        for paragraph in paragraphs:
            for line in wrap(paragraph, 12, width - 2 * margin):
                if y < margin:
                    page.append(b"ET")
                    pages.append(page)
                    page = [b"BT /F1 12 Tf", f"{margin} {height - margin - 12} Td".encode()]
                    y = height - margin - 12
                page.append(pdf_text(line) + b" Tj 0 -17 Td")
                y -= 17
            page.append(b"0 -8 Td")
            y -= 8
        page.append(b"ET")
        pages.append(page)

    objects = {}
    page_ids = [10 + 2 * i for i in range(len(pages))]
    outline_ids = [200 + i for i in range(len(chapters))]
    objects[1] = b"<< /Type /Catalog /Pages 2 0 R /Outlines 5 0 R /PageMode /UseOutlines >>"
    kids = b" ".join(f"{i} 0 R".encode() for i in page_ids)
    objects[2] = b"<< /Type /Pages /Kids [" + kids + b"] /Count " + str(len(pages)).encode() + b" >>"
    objects[3] = b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"
    objects[4] = (b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold "
                  b"/Encoding /WinAnsiEncoding >>")
    objects[5] = (f"<< /Type /Outlines /First {outline_ids[0]} 0 R /Last {outline_ids[-1]} 0 R "
                  f"/Count {len(outline_ids)} >>").encode()
    objects[6] = b"<< /Title " + pdf_text(title) + b" /Author " + pdf_text(author) + b" >>"
    for page_id, content in zip(page_ids, pages):
        stream = b"\n".join(content)
        objects[page_id] = (f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 {width} {height}] "
                            f"/Resources << /Font << /F1 3 0 R /F2 4 0 R >> >> "
                            f"/Contents {page_id + 1} 0 R >>").encode()
        objects[page_id + 1] = (b"<< /Length " + str(len(stream)).encode() + b" >>\nstream\n" +
                                stream + b"\nendstream")
    for index, (outline_title, _, _) in enumerate(chapters):
        links = f"/Parent 5 0 R /Dest [{page_ids[starts[index]]} 0 R /XYZ 0 {height} 1]"
        if index > 0:
            links += f" /Prev {outline_ids[index - 1]} 0 R"
        if index + 1 < len(chapters):
            links += f" /Next {outline_ids[index + 1]} 0 R"
        objects[outline_ids[index]] = b"<< /Title " + pdf_unicode(outline_title) + b" " + \
            links.encode() + b" >>"

    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = {}
    for number in sorted(objects):
        offsets[number] = len(out)
        out += f"{number} 0 obj\n".encode() + objects[number] + b"\nendobj\n"
    size = max(objects) + 1
    xref = len(out)
    out += f"xref\n0 {size}\n0000000000 65535 f \n".encode()
    for number in range(1, size):
        out += (f"{offsets[number]:010d} 00000 n \n" if number in offsets
                else "0000000000 65535 f \n").encode()
    out += f"trailer\n<< /Size {size} /Root 1 0 R /Info 6 0 R >>\nstartxref\n{xref}\n%%EOF\n".encode()
    path.write_bytes(out)


# --- EPUB --------------------------------------------------------------------------------------

FIXED_TIME = (2025, 1, 1, 0, 0, 0)

XHTML = """<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE html>
<html xmlns="http://www.w3.org/1999/xhtml" xmlns:epub="http://www.idpf.org/2007/ops" \
lang="{lang}" xml:lang="{lang}" dir="{dir}">
<head><meta charset="utf-8"/><title>{title}</title>\
<link rel="stylesheet" type="text/css" href="style.css"/></head>
<body>
{body}
</body>
</html>
"""

STYLE = """body { font-family: serif; line-height: 1.9; margin: 0 5%; }
h1 { font-size: 1.5em; margin: 1.2em 0 0.8em; }
table { border-collapse: collapse; width: 100%; margin: 1em 0; }
td, th { border-bottom: 1px solid #999; padding: 0.3em 0.6em; text-align: start; }
[lang="sv"] { font-style: italic; }
"""


def sv(text):
    """A Swedish phrase inside Persian text."""
    return f'<span lang="sv" dir="ltr">{html.escape(text)}</span>'


def make_epub(path, identifier, title, author, chapters):
    """chapters: (title, XHTML body inside the chapter's section[, language]); a chapter is in
    Persian, right to left, unless it names another language (then it reads left to right)."""
    files = {"META-INF/container.xml": """<?xml version="1.0" encoding="utf-8"?>
<container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container">
  <rootfiles>
    <rootfile full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/>
  </rootfiles>
</container>
""", "OEBPS/style.css": STYLE}
    manifest, spine, toc = [], [], []
    for index, (chapter_title, body, *language) in enumerate(chapters, start=1):
        name = f"chapter-{index}.xhtml"
        lang = language[0] if language else "fa"
        section = f'<section epub:type="chapter">\n<h1>{html.escape(chapter_title)}</h1>\n{body}\n</section>'
        files[f"OEBPS/{name}"] = XHTML.format(title=html.escape(chapter_title), body=section,
                                              lang=lang, dir="rtl" if lang == "fa" else "ltr")
        manifest.append(f'    <item id="c{index}" href="{name}" media-type="application/xhtml+xml"/>')
        spine.append(f'    <itemref idref="c{index}"/>')
        toc.append(f'      <li><a href="{name}">{html.escape(chapter_title)}</a></li>')
    nav_body = ('<nav epub:type="toc" id="toc">\n<h1>فهرست مطالب</h1>\n<ol>\n' + "\n".join(toc) +
                "\n</ol>\n</nav>")
    files["OEBPS/nav.xhtml"] = XHTML.format(title="فهرست مطالب", body=nav_body, lang="fa",
                                            dir="rtl")
    files["OEBPS/content.opf"] = f"""<?xml version="1.0" encoding="utf-8"?>
<package xmlns="http://www.idpf.org/2007/opf" version="3.0" unique-identifier="book-id" \
xml:lang="fa" dir="rtl">
  <metadata xmlns:dc="http://purl.org/dc/elements/1.1/">
    <dc:identifier id="book-id">{identifier}</dc:identifier>
    <dc:title>{html.escape(title)}</dc:title>
    <dc:creator>{html.escape(author)}</dc:creator>
    <dc:language>fa</dc:language>
    <meta property="dcterms:modified">2025-01-01T00:00:00Z</meta>
  </metadata>
  <manifest>
    <item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" properties="nav"/>
    <item id="style" href="style.css" media-type="text/css"/>
{chr(10).join(manifest)}
  </manifest>
  <spine page-progression-direction="rtl">
{chr(10).join(spine)}
  </spine>
</package>
"""
    with zipfile.ZipFile(path, "w") as archive:
        # The mimetype comes first and uncompressed, as readers expect.
        archive.writestr(zipfile.ZipInfo("mimetype", FIXED_TIME), "application/epub+zip",
                         compress_type=zipfile.ZIP_STORED)
        for name, text in files.items():
            archive.writestr(zipfile.ZipInfo(name, FIXED_TIME), text.encode("utf-8"),
                             compress_type=zipfile.ZIP_DEFLATED)


def paragraphs(*texts):
    return "\n".join(f"<p>{text}</p>" for text in texts)


def word_table(rows, heads=("سوئدی", "فارسی")):
    cells = "\n".join(f"<tr><td>{sv(swedish)}</td><td>{html.escape(persian)}</td></tr>"
                      for swedish, persian in rows)
    return (f"<table>\n<tr><th>{heads[0]}</th><th>{heads[1]}</th></tr>\n{cells}\n</table>")


# --- Pictures ----------------------------------------------------------------------------------

def write_png(path, width, height, paint):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(paint(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    path.write_bytes(b"\x89PNG\r\n\x1a\n" +
                     chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                     chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def flag(x, y):
    """The Swedish flag, 5:2:9 across and 4:2:4 down."""
    on_cross = 50 <= x < 70 or 40 <= y < 60
    return (254, 204, 2) if on_cross else (0, 106, 167)


def fika(x, y):
    """A cup of coffee and a cinnamon bun on a warm table."""
    def inside(cx, cy, rx, ry):
        return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1
    if inside(96, 74, 44, 14) and not inside(96, 74, 38, 10):
        return (245, 243, 240)  # cup rim
    if inside(96, 74, 38, 10):
        return (92, 58, 33)  # coffee
    if 58 <= x <= 134 and 74 <= y <= 136 and inside(96, 74, 44, 200):
        return (245, 243, 240)  # cup
    if inside(150, 100, 18, 16) and not inside(150, 100, 10, 8):
        return (245, 243, 240)  # handle
    if inside(218, 128, 46, 26):
        ring = int(((x - 218) ** 2 + ((y - 128) * 1.7) ** 2) ** 0.5) // 9
        return (196, 124, 60) if ring % 2 else (222, 160, 92)  # bun
    if inside(110, 142, 70, 10):
        return (226, 220, 210)  # saucer
    return (58, 40, 30) if y > 150 else (246, 220, 198)


# --- Sound and video ---------------------------------------------------------------------------

def say(name, text):
    subprocess.run(["espeak-ng", "-v", "sv", "-s", "125", "-w", str(MEDIA / name), text],
                   check=True)


def video(name, caption):
    subprocess.run(["gst-launch-1.0", "-q", "videotestsrc", "pattern=ball", "num-buffers=72", "!",
                    "video/x-raw,width=320,height=180,framerate=24/1", "!", "textoverlay",
                    f"text={caption}", "font-desc=Sans 18", "!", "videoconvert", "!", "vp8enc",
                    "deadline=1", "!", "webmmux", "!", "filesink",
                    f"location={MEDIA / name}"], check=True)


# --- The files ---------------------------------------------------------------------------------

def books():
    make_pdf(BOOKS / "bk-sma-berattelser.pdf", "Små berättelser på lätt svenska", "Lena Berg", [
        ("فصل ۱: آنا و گربه", "Anna och katten", [
            "Anna bor i en liten lägenhet i Uppsala. Hon har en katt. Katten heter Moses. "
            "Moses är svart och vit och mycket nyfiken.",
            "Varje morgon dricker Anna kaffe vid fönstret. Moses sitter bredvid henne och "
            "tittar på fåglarna. – Ser du fågeln där? frågar Anna. Moses svarar inte. Han är en "
            "katt.",
            "En dag är fönstret öppet. Moses hoppar ut! Anna springer ner för trappan. Där, "
            "under ett träd, sitter Moses och väntar. – Du är en busig katt, säger Anna och "
            "skrattar."]),
        ("فصل ۲: یک روز در استکهلم", "En dag i Stockholm", [
            "Reza kommer från Shiraz. Nu bor han i Stockholm och läser svenska. I dag är det "
            "lördag och solen skiner.",
            "Han tar tunnelbanan till Gamla stan. Gatorna är smala och husen är gula, röda och "
            "orange. Många turister tar bilder.",
            "Reza köper en glass och går ner till vattnet. Båtarna åker förbi. – Stockholm är "
            "vackert, tänker han. Men jag saknar min mammas mat."]),
        ("فصل ۳: فیکا با اریک", "Fika med Erik", [
            "Erik är Rezas kollega. På fredag frågar Erik: – Ska vi fika? Reza vet inte vad "
            "fika är. Erik förklarar: – Vi dricker kaffe, äter en bulle och pratar lite.",
            "De går till ett litet kafé. Erik tar en kanelbulle och en kopp kaffe. Reza tar te "
            "och en kardemummabulle. – Tack för att du bjuder, säger Reza.",
            "– Varsågod, säger Erik. Nästa gång bjuder du! Båda skrattar. Nu vet Reza vad fika "
            "är, och han tycker mycket om det."]),
        ("واژه‌نامه", "Ordlista", [
            "katt – cat", "nyfiken – curious", "fönster – window", "tunnelbana – metro",
            "glass – ice cream", "kollega – colleague", "bulle – bun",
            "varsågod – here you are"]),
    ])
    make_pdf(BOOKS / "bk-vardag.pdf", "Svenska i vardagen", "Johan Lind", [
        ("صبح", "På morgonen", [
            "Klockan är sju. Sara vaknar och tittar ut genom fönstret. Det regnar. Hon dricker "
            "en kopp te och äter en smörgås med ost.",
            "Klockan halv åtta tar hon bussen till jobbet. Bussen är full, men Sara hittar en "
            "plats längst bak."]),
        ("در فروشگاه", "I affären", [
            "Efter jobbet går Sara till affären. Hon köper mjölk, bröd, äpplen och en bit lax.",
            "– Vill du ha en påse? frågar kassören. – Nej tack, jag har en egen, svarar Sara. "
            "Det blir hundratjugo kronor."]),
        ("شب", "På kvällen", [
            "På kvällen lagar Sara mat. Hon ringer sin bror Omid och de pratar länge.",
            "Klockan tio läser hon en bok på svenska. Hon förstår nästan allt. – I morgon blir "
            "en bra dag, tänker hon och släcker lampan."]),
    ])
    make_pdf(BOOKS / "bk-fika.pdf", "Fika på svenska", "Lena Berg", [
        ("کافه", "På kaféet", [
            "Anna och Reza sitter på ett kafé i Göteborg. Anna tar en kaffe och Reza tar en "
            "kopp te med mjölk.",
            "– Vad vill du äta? frågar Anna. – En kanelbulle, tack, svarar Reza."]),
        ("گفت‌وگو", "Ett samtal", [
            "De pratar om vädret, om jobbet och om helgen. Reza berättar om sin familj i Shiraz.",
            "– Nästa gång fikar vi hos mig, säger Anna. – Gärna! svarar Reza."]),
    ])
    make_epub(BOOKS / "bk-resguide.epub", "urn:mivo:book:bk-resguide", "راهنمای سفر به سوئد",
              "مریم احمدی", [
        ("پیش از سفر", paragraphs(
            "سوئد کشوری پهناور در شمال اروپاست و هوایش در هر فصل چهره‌ای دیگر دارد. اگر "
            "تابستان سفر می‌کنید، روزها بسیار بلندند و خورشید تا نزدیک نیمه‌شب در آسمان "
            "می‌ماند. زمستان اما هوا زود تاریک می‌شود و لباس گرم ضروری است.",
            "پول رایج سوئد کرون است، ولی بیشتر فروشگاه‌ها و کافه‌ها کارت می‌پذیرند و بعضی "
            "جاها اصلاً پول نقد نمی‌گیرند. پیش از سفر مطمئن شوید کارت بانکی‌تان در خارج از "
            "کشور کار می‌کند.")),
        ("استکهلم، شهر جزیره‌ها", paragraphs(
            "استکهلم روی چهارده جزیره ساخته شده و بیش از پنجاه پل این جزیره‌ها را به هم وصل "
            f"می‌کند. قدم زدن در {sv('Gamla stan')}، محلهٔ قدیمی شهر، با کوچه‌های سنگ‌فرش و "
            "خانه‌های رنگارنگش، تجربه‌ای فراموش‌نشدنی است.",
            "مترو استکهلم را «بلندترین نمایشگاه هنری جهان» می‌نامند؛ بسیاری از ایستگاه‌ها با "
            "نقاشی و مجسمه آراسته شده‌اند. با یک بلیت روزانه می‌توانید با مترو، اتوبوس و "
            "قایق‌های شهری رفت‌وآمد کنید.")),
        ("فیکا و آداب سوئدی", paragraphs(
            "فیکا یعنی دست کشیدن از کار برای نوشیدن قهوه و خوردن شیرینی در کنار دیگران. برای "
            "سوئدی‌ها فیکا فقط یک نوشیدنی نیست؛ فرصتی است برای گفت‌وگو و آشنایی.",
            "سوئدی‌ها برای وقت‌شناسی ارزش زیادی قائل‌اند. اگر به خانهٔ کسی دعوت شدید، سر وقت "
            f"برسید و کفش‌هایتان را دم در درآورید. گفتن {sv('Tack för maten!')} (ممنون بابت "
            "غذا) پس از غذا میزبان را خوشحال می‌کند.")),
        ("چند جملهٔ کاربردی", paragraphs("این جمله‌ها در روزهای اول سفر به کارتان می‌آیند:") +
         "\n" + word_table([("Hej!", "سلام!"), ("Tack!", "ممنون!"), ("Ursäkta!", "ببخشید!"),
                            ("Var ligger stationen?", "ایستگاه کجاست؟"),
                            ("Jag förstår inte.", "متوجه نمی‌شوم."),
                            ("En kaffe, tack.", "یک قهوه، لطفاً.")])),
        ("Ett vykort från Stockholm", paragraphs(
            "Hej Mina! Nu är jag i Stockholm. Staden ligger på fjorton öar och det finns broar "
            "överallt. I dag promenerade jag i Gamla stan och drack kaffe på ett litet kafé.",
            "I morgon tar jag båten till Djurgården och besöker ett museum. Vädret är fint, men "
            "det blåser lite. Vi ses snart! Kram, Reza"), "sv"),
    ])
    make_epub(BOOKS / "bk-ordlista.epub", "urn:mivo:book:bk-ordlista",
              "واژه‌های پرکاربرد سوئدی", "گروه آموزشی میوو", [
        ("سلام و احوال‌پرسی", paragraphs(
            "با همین چند واژه می‌توانید اولین گفت‌وگوی کوتاهتان را به سوئدی شروع کنید.") +
         "\n" + word_table([("hej", "سلام"), ("hej då", "خداحافظ"), ("god morgon", "صبح بخیر"),
                            ("tack", "ممنون"), ("varsågod", "بفرمایید"),
                            ("ursäkta", "ببخشید")])),
        ("اعداد", paragraphs("اعداد یک تا ده را بلند تکرار کنید تا در ذهنتان بمانند.") + "\n" +
         word_table([("ett", "یک"), ("två", "دو"), ("tre", "سه"), ("fyra", "چهار"),
                     ("fem", "پنج"), ("sex", "شش"), ("sju", "هفت"), ("åtta", "هشت"),
                     ("nio", "نه"), ("tio", "ده")])),
        ("در شهر", paragraphs("وقتی در شهر راه را گم کرده‌اید، این واژه‌ها کمکتان می‌کنند.") +
         "\n" + word_table([("gata", "خیابان"), ("station", "ایستگاه"), ("buss", "اتوبوس"),
                            ("affär", "فروشگاه"), ("kafé", "کافه"),
                            ("sjukhus", "بیمارستان")])),
    ])


def media():
    write_png(MEDIA / "img-flagga.png", 180, 100, flag)
    write_png(MEDIA / "img-fika.png", 280, 180, fika)
    say("aud-hej.wav", "Hej! God morgon.")
    say("aud-jag-heter.wav", "Jag heter Sara. Jag kommer från Iran.")
    say("aud-siffror.wav", "ett, två, tre, fyra, fem, sex, sju, åtta, nio, tio")
    say("aud-klockan.wav", "Klockan är halv tre.")
    say("aud-fika.wav", "En kaffe och en kanelbulle, tack.")
    say("aud-bestalla.wav", "Jag vill ha ett te, tack.")
    video("vid-stockholm.webm", "Välkommen till Stockholm!")


# --- Update archive ----------------------------------------------------------------------------

def update_archive(version="0.2.0"):
    """A small tar.gz standing in for the archive of a newer version; the same bytes every time,
    so that its hash changes only with its contents."""
    text = (f"Mivo {version}: the development service's stand-in for an update archive.\n"
            .encode())
    tar = io.BytesIO()
    with tarfile.open(fileobj=tar, mode="w", format=tarfile.USTAR_FORMAT) as archive:
        info = tarfile.TarInfo(f"mivo-{version}/README.txt")
        info.size, info.mode, info.mtime = len(text), 0o644, 0
        archive.addfile(info, io.BytesIO(text))
    (UPDATES / f"mivo-{version}.tar.gz").write_bytes(gzip.compress(tar.getvalue(), mtime=0))


if __name__ == "__main__":
    BOOKS.mkdir(parents=True, exist_ok=True)
    MEDIA.mkdir(parents=True, exist_ok=True)
    UPDATES.mkdir(parents=True, exist_ok=True)
    books()
    if "--books" not in sys.argv:
        media()
        update_archive()
