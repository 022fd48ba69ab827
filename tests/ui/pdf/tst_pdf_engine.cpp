#include "services/reading/detect_headings.h"
#include "settle.h"
#include "ui/pdf/pdf_document.h"
#include "ui/pdf/pdf_open_exception.h"
#include "ui/pdf/pdf_page_view.h"
#include "ui/pdf/pdf_page_worker.h"
#include "ui/pdf/pdf_text_searcher.h"
#include "written_pdf.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <dlfcn.h>

using namespace mivo;
using namespace mivo::test;
using namespace std::chrono_literals;

namespace {

// A line of text drawn on a generated page: its baseline's y in points and its size.
struct Line {
    QString text;
    qreal y = 0;
    int size = 12;
};

struct Page {
    QList<Line> lines;
    QPageSize size = QPageSize(QPageSize::A5);
};

// A PDF drawn with Qt's writer, one point per painter unit, no margins. The text is set in
// DejaVu Sans: Qt's writer maps the contextual Persian forms of that face back to their letters,
// not those of every face (the interface's own loses some medial forms).
QByteArray writtenPdf(const QList<Page>& pages) {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    QPdfWriter writer(&out);
    writer.setResolution(72);
    writer.setPageSize(pages.first().size);
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    for (qsizetype index = 0; index < pages.size(); ++index) {
        if (index > 0) {
            writer.setPageSize(pages.at(index).size);
            writer.newPage();
        }
        for (const Line& line : pages.at(index).lines) {
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(line.size);
            painter.setFont(font);
            painter.drawText(QPointF(40, line.y), line.text);
        }
    }
    painter.end();
    return bytes;
}

// A PDF written out by hand from its objects (numbered from 1), with a correct cross-reference
// table; `trailer` is added to the trailer dictionary.
QByteArray handWrittenPdf(const QList<QByteArray>& objects, const QByteArray& trailer = {}) {
    QByteArray out = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets.append(out.size());
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype table = out.size();
    const QByteArray count = QByteArray::number(objects.size() + 1);
    out += "xref\n0 " + count + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + count + " /Root 1 0 R " + trailer + " >>\nstartxref\n" +
           QByteArray::number(table) + "\n%%EOF\n";
    return out;
}

// Three pages of 200 x 300, 400 x 500 and 200 x 300 points with an outline holding every
// case: a title with blanks around it, an entry without a destination whose child has one, a
// blank title over a child, and a Persian title.
QByteArray pdfWithOutline() {
    return handWrittenPdf({
        "<< /Type /Catalog /Pages 2 0 R /Outlines 6 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 500] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] >>",
        "<< /Type /Outlines /First 7 0 R /Last 9 0 R /Count 3 >>",
        "<< /Title (  Chapter One ) /Parent 6 0 R /Next 8 0 R /Dest [4 0 R /XYZ 10 150 0]"
        " /First 10 0 R /Last 10 0 R /Count 1 >>",
        "<< /Title (No destination) /Parent 6 0 R /Prev 7 0 R /Next 9 0 R /First 11 0 R"
        " /Last 11 0 R /Count 1 >>",
        "<< /Title (   ) /Parent 6 0 R /Prev 8 0 R /Dest [3 0 R /Fit] /First 12 0 R"
        " /Last 12 0 R /Count 1 >>",
        "<< /Title (Section 1.1) /Parent 7 0 R /Dest [4 0 R /Fit] >>",
        "<< /Title (Kept child) /Parent 8 0 R /Dest [5 0 R /Fit] >>",
        // "فصل 1" in UTF-16 with its byte order mark.
        "<< /Title <FEFF06410635064400200031> /Parent 9 0 R /Dest [5 0 R /XYZ 0 100 0] >>",
    });
}

// A one-page PDF that asks for a password: the check values match no password, the empty one
// included.
QByteArray passwordPdf() {
    return handWrittenPdf(
        {
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] >>",
            "<< /Filter /Standard /V 1 /R 2 /P -4"
            " /O <0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef>"
            " /U <fedcba9876543210fedcba9876543210fedcba9876543210fedcba9876543210> >>",
        },
        "/Encrypt 4 0 R /ID [<00112233445566778899aabbccddeeff> "
        "<00112233445566778899aabbccddeeff>]");
}

// Body lines long enough to count as body text.
QList<Line> bodyLines(qreal from, int count, const QString& words) {
    QList<Line> lines;
    for (int i = 0; i < count; ++i)
        lines.append({words, from + i * 16, 11});
    return lines;
}

// A small book: English on pages 1 and 3, Persian on page 2.
QList<Page> sampleBook() {
    Page first{.lines = {{QStringLiteral("Chapter One"), 80, 22}}};
    first.lines += bodyLines(120, 6, QStringLiteral("the quiet river runs past the old mill"));
    first.lines.append({QStringLiteral("The River keeps its RIVER name"), 230, 11});
    Page second{.lines = {{QStringLiteral("فصل دوم"), 80, 22}}};
    second.lines += bodyLines(120, 6, QStringLiteral("این کتاب درباره رودخانه است"));
    Page third{.lines = {{QStringLiteral("Chapter Two"), 80, 22}},
               .size = QPageSize(QPageSize::A4)};
    third.lines += bodyLines(120, 6, QStringLiteral("a river again and the end of it"));
    return {first, second, third};
}

// One page of 200 x 300 points as a typesetter writes it, its text in Helvetica (/F1) drawn by
// the given content stream.
QByteArray typesetPage(const QByteArray& content) {
    return handWrittenPdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300]"
        " /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
            "endstream",
    });
}

// One text object per line: a page number one glyph wide in the top corner, a heading and two
// lines of body text, the first ending in a hyphenated word.
QByteArray pageWithContents() {
    return typesetPage("BT /F1 8 Tf 180 285 Td (i) Tj ET\n"
                       "BT /F1 18 Tf 20 250 Td (Table of Contents) Tj ET\n"
                       "BT /F1 10 Tf 20 220 Td (The river runs past the mill-) Tj\n"
                       "0 -14 Td (stone and keeps its name.) Tj ET\n");
}

// A heading, a line carrying a raised exponent, which the engine keeps on the line but whose box
// stands apart from it, then two plain lines.
QByteArray pageWithExponent() {
    return typesetPage("BT /F1 18 Tf 20 250 Td (Energy) Tj ET\n"
                       "BT /F1 10 Tf 20 220 Td (We write E = mc) Tj 6 Ts /F1 5 Tf (2) Tj\n"
                       "0 Ts /F1 10 Tf ( for it.) Tj ET\n"
                       "BT /F1 10 Tf 20 206 Td (The river runs past the mill.) Tj\n"
                       "0 -14 Td (It keeps its name all year.) Tj ET\n");
}

std::unique_ptr<PdfDocument> openSample() {
    return PdfDocument::open(writtenPdf(sampleBook()));
}

// A search over the sample book, whose pages' texts a worker of its own reads.
struct SampleSearch {
    std::unique_ptr<PdfPageWorker> worker =
        std::make_unique<PdfPageWorker>(writtenPdf(sampleBook()));
    PdfTextSearcher searcher{worker.get(), 3};
};

QRectF boxOfWord(const PdfPageText& page, const QString& word) {
    for (const PdfTextFragment& fragment : page.fragments) {
        if (page.text.mid(fragment.start, fragment.length) == word)
            return fragment.box;
    }
    return {};
}

void waitForSearch(const PdfTextSearcher& searcher) {
    settle([&] { return !searcher.searching(); }, "the search to end");
}

double meanBlue(const QImage& image, const QRect& area) {
    double sum = 0;
    int count = 0;
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            sum += image.pixelColor(x, y).blue();
            ++count;
        }
    }
    return count ? sum / count : 0;
}

QStringList matchedTexts(const PdfTextSearcher& searcher) {
    QStringList texts;
    for (const PdfSearchMatch& match : searcher.matches())
        texts.append(QString::number(match.page) + ":" +
                     match.pageText.mid(match.start, match.end - match.start));
    return texts;
}

} // namespace

class TestPdfEngine : public QObject {
    Q_OBJECT

private slots:
    // Qt Pdf comes with the engine library, loaded by the first document, not with the program.
    void qtPdfArrivesWithTheFirstDocument() {
        const auto loaded = [] {
            void* handle = dlopen("libQt6Pdf.so.6", RTLD_LAZY | RTLD_NOLOAD);
            if (handle)
                dlclose(handle);
            return handle != nullptr;
        };
        QVERIFY(!loaded());
        QCOMPARE(PdfDocument::open(writtenPdf(sampleBook()))->pageCount(), 3);
        QVERIFY(loaded());
    }

    void openFailures_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<PdfOpenException::Reason>("reason");
        QTest::newRow("nothing") << QByteArray() << PdfOpenException::Reason::notPdf;
        QTest::newRow("text") << QByteArray("Hello, this is no PDF\n")
                              << PdfOpenException::Reason::notPdf;
        QTest::newRow("picture") << QByteArray::fromHex("89504e470d0a1a0a0000000d49484452")
                                 << PdfOpenException::Reason::notPdf;
        QTest::newRow("header only")
            << QByteArray("%PDF-1.4\n%%EOF\n") << PdfOpenException::Reason::notPdf;
        QTest::newRow("password") << passwordPdf() << PdfOpenException::Reason::passwordProtected;
    }
    void openFailures() {
        QFETCH(QByteArray, bytes);
        QFETCH(PdfOpenException::Reason, reason);
        try {
            PdfDocument::open(bytes);
            QFAIL("the document opened");
        } catch (const PdfOpenException& failure) {
            QCOMPARE(failure.reason(), reason);
            QVERIFY(!failure.message().isEmpty());
        }
    }

    // Without its engine library a book fails to open as an unreadable one does.
    void anEngineThatCannotLoadRefusesTheBook_data() {
        QTest::addColumn<QString>("engine");
        QTest::newRow("no such library") << QStringLiteral("mivo_no_such_engine");
        // A library of the application's beside the engine's, without the engine's entry.
        QTest::newRow("a library without the entry") << QStringLiteral("MivoCore");
    }
    void anEngineThatCannotLoadRefusesTheBook() {
        QFETCH(QString, engine);
        try {
            PdfDocument::open(writtenPdf(sampleBook()), engine);
            QFAIL("the document opened");
        } catch (const PdfOpenException& failure) {
            QCOMPARE(failure.reason(), PdfOpenException::Reason::engineUnavailable);
            QVERIFY(!failure.message().isEmpty());
        }
    }

    // The bytes are copied into the document: the caller's array may go at once.
    void bytesOutliveTheCaller() {
        std::unique_ptr<PdfDocument> document;
        {
            QByteArray bytes = writtenPdf(sampleBook());
            document = PdfDocument::open(bytes);
            bytes.fill('x');
        }
        QCOMPARE(document->pageCount(), 3);
        QVERIFY(document->plainText(3).contains(QStringLiteral("Chapter Two")));
    }

    void pageSizes() {
        const auto document = openSample();
        QCOMPARE(document->pageCount(), 3);
        QCOMPARE(document->pageSize(1).toSize(), QPageSize(QPageSize::A5).sizePoints());
        QCOMPARE(document->pageSize(3).toSize(), QPageSize(QPageSize::A4).sizePoints());
        QVERIFY(document->pageSize(0).isEmpty());
        QVERIFY(document->pageSize(4).isEmpty());
        const auto outlined = PdfDocument::open(pdfWithOutline());
        QCOMPARE(outlined->pageSize(2), QSizeF(400, 500));
    }

    void outlineRules() {
        const auto document = PdfDocument::open(pdfWithOutline());
        const QList<PdfOutlineEntry> expected{
            {.title = QStringLiteral("Chapter One"), .page = 2, .location = {10, 350}, .depth = 0},
            {.title = QStringLiteral("Section 1.1"), .page = 2, .location = {}, .depth = 1},
            {.title = QStringLiteral("Kept child"), .page = 3, .location = {}, .depth = 1},
            {.title = QStringLiteral("فصل 1"), .page = 3, .location = {0, 200}, .depth = 1},
        };
        const QList<PdfOutlineEntry> outline = document->outline();
        QCOMPARE(outline.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QCOMPARE(outline.at(i).title, expected.at(i).title);
            QCOMPARE(outline.at(i).page, expected.at(i).page);
            QCOMPARE(outline.at(i).depth, expected.at(i).depth);
        }
        // The point of a destination is measured from the page's top.
        QCOMPARE(outline.at(0).location, QPointF(10, 350));
        QCOMPARE(outline.at(3).location, QPointF(0, 200));
        QVERIFY(openSample()->outline().isEmpty());
    }

    void textsAndRuns() {
        const auto document = openSample();
        const PdfPageText first = document->pageText(1);
        QCOMPARE(first.pageNumber, 1);
        QVERIFY(first.text.startsWith(QStringLiteral("Chapter One")));
        // Words in the order of the text, with boxes measured from the page's top.
        const QRectF heading = boxOfWord(first, QStringLiteral("Chapter"));
        const QRectF body = boxOfWord(first, QStringLiteral("quiet"));
        QVERIFY2(heading.top() > 50 && heading.bottom() <= 85,
                 qPrintable(QDebug::toString(heading)));
        QVERIFY2(body.top() > 100 && body.bottom() <= 125, qPrintable(QDebug::toString(body)));
        QVERIFY(heading.height() > body.height() * 1.5);
        QVERIFY(boxOfWord(first, QStringLiteral("One")).left() > heading.right());
        for (const PdfTextFragment& fragment : first.fragments) {
            const QString word = first.text.mid(fragment.start, fragment.length);
            QVERIFY(!word.isEmpty());
            QVERIFY(!word.contains(QRegularExpression(QStringLiteral("\\s"))));
        }

        // Persian comes in logical order; its first word stands to the right of the second.
        const PdfPageText persian = document->pageText(2);
        QVERIFY2(persian.text.contains(QStringLiteral("این کتاب درباره رودخانه است")),
                 qPrintable(persian.text));
        QVERIFY(boxOfWord(persian, QStringLiteral("این")).left() >
                boxOfWord(persian, QStringLiteral("کتاب")).right());

        const PageText runs = first.toPageText();
        QCOMPARE(runs.pageNumber, 1);
        QCOMPARE(runs.height, document->pageSize(1).height());
        QCOMPARE(runs.runs.size(), first.fragments.size());
        QCOMPARE(runs.runs.first().text, QStringLiteral("Chapter"));
        QCOMPARE(runs.runs.first().top, heading.top());
        QCOMPARE(runs.runs.first().bottom, heading.bottom());

        QVERIFY(document->plainText(0).isEmpty());
        QVERIFY(document->pageText(9).fragments.isEmpty());
    }

    // One fragment per visual line, top to bottom, holding exactly that line's text, when the
    // engine's own line ends follow the lines.
    void linesOfAPage_data() {
        QTest::addColumn<QByteArray>("pdf");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("typeset, with a one-glyph page number and a hyphenated word")
            << pageWithContents()
            << QStringList{QStringLiteral("i"), QStringLiteral("Table of Contents"),
                           QStringLiteral("The river runs past the mill-"),
                           QStringLiteral("stone and keeps its name.")};
        QStringList sample{QStringLiteral("Chapter One")};
        for (int i = 0; i < 6; ++i)
            sample.append(QStringLiteral("the quiet river runs past the old mill"));
        sample.append(QStringLiteral("The River keeps its RIVER name"));
        QTest::newRow("Qt's writer") << writtenPdf(sampleBook()) << sample;
    }

    void linesOfAPage() {
        QFETCH(QByteArray, pdf);
        QFETCH(QStringList, lines);
        const auto document = PdfDocument::open(pdf);
        const PdfPageText page = document->lineText(1);
        QStringList found;
        qreal above = -1;
        for (const PdfTextFragment& fragment : page.fragments) {
            found.append(page.text.mid(fragment.start, fragment.length));
            QVERIFY(fragment.box.top() > above);
            above = fragment.box.top();
        }
        QCOMPARE(found, lines);
        QCOMPARE(page.text, lines.join(u'\n'));
        QVERIFY(document->lineText(document->pageCount() + 1).fragments.isEmpty());
    }

    // Where the engine breaks the text otherwise than the boxes (an exponent raised off its
    // line), each line is selected: no character is lost or moved to another line, and the
    // lines after it come out whole.
    void linesWhereTheEngineBreaksOtherwise() {
        const auto document = PdfDocument::open(pageWithExponent());
        const PdfPageText page = document->lineText(1);
        QStringList found;
        for (const PdfTextFragment& fragment : page.fragments)
            found.append(page.text.mid(fragment.start, fragment.length));
        QVERIFY2(found.size() >= 4, qPrintable(found.join(u'|')));
        QCOMPARE(found.first(), QStringLiteral("Energy"));
        QCOMPARE(found.mid(found.size() - 2),
                 (QStringList{QStringLiteral("The river runs past the mill."),
                              QStringLiteral("It keeps its name all year.")}));
        const QRegularExpression blanks(QStringLiteral("\\s"));
        QCOMPARE(found.join(QString()).remove(blanks), document->plainText(1).remove(blanks));
    }

    // A page whose engine gives its text a few glyphs at a time, in more pieces than its lines
    // could take: every piece is kept, in reading order, on one of the page's lines.
    void piecesBeyondPairingStayOnTheirLines() {
        const auto document = PdfDocument::open(bookWithHeadings(2));
        const PdfPageText page = document->lineText(2);
        QVERIFY2(page.fragments.size() > 16 * 20, "the engine no longer breaks these lines up");
        QString found;
        QSet<qreal> lines;
        qreal above = -1;
        for (const PdfTextFragment& fragment : page.fragments) {
            found += page.text.mid(fragment.start, fragment.length);
            QVERIFY(fragment.box.top() >= above);
            above = fragment.box.top();
            lines.insert(above);
        }
        QCOMPARE(lines.size(), 20);
        const QRegularExpression blanks(QStringLiteral("\\s"));
        QCOMPARE(found.remove(blanks), document->plainText(2).remove(blanks));
    }

    // The runs are what the heading detection needs: it finds the chapters of every page.
    void runsFeedHeadingDetection() {
        const auto document = openSample();
        QList<PageText> pages;
        for (int page = 1; page <= document->pageCount(); ++page)
            pages.append(document->pageText(page).toPageText());
        QStringList found;
        for (const Heading& heading : detectHeadings(pages))
            found.append(QString::number(heading.page()) + ":" + heading.text());
        QCOMPARE(found, (QStringList{QStringLiteral("1:Chapter One"), QStringLiteral("2:فصل دوم"),
                                     QStringLiteral("3:Chapter Two")}));
    }

    void rendering() {
        const auto document = openSample();
        const QImage image = document->render(1, 2);
        QCOMPARE(image.size(), (document->pageSize(1) * 2).toSize());
        // The paper is white, not transparent; text is dark.
        QCOMPARE(image.pixelColor(4, 4), QColor(Qt::white));
        const QRectF word = boxOfWord(document->pageText(1), QStringLiteral("Chapter"));
        int dark = 0;
        for (int x = int(word.left() * 2); x < int(word.right() * 2); ++x) {
            for (int y = int(word.top() * 2); y < int(word.bottom() * 2); ++y)
                dark += qGray(image.pixel(x, y)) < 100;
        }
        QVERIFY(dark > 50);
        QVERIFY(document->render(0, 1).isNull());
        QVERIFY(document->render(1, 0).isNull());
        QVERIFY(document->render(1, -1).isNull());
        QVERIFY(document->render(1, std::numeric_limits<qreal>::quiet_NaN()).isNull());
        QVERIFY(document->render(1, 1000).isNull()); // far beyond any screen
    }

    void spansOfQueries_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("case") << QStringLiteral("River river RIVER") << QStringLiteral("rIVer")
                              << QStringList{"River", "river", "RIVER"};
        QTest::newRow("no overlap")
            << QStringLiteral("aaaa") << QStringLiteral("aa") << QStringList{"aa", "aa"};
        QTest::newRow("across a line end")
            << QStringLiteral("the old\r\nmill") << QStringLiteral("old  mill")
            << QStringList{QStringLiteral("old\r\nmill")};
        QTest::newRow("blanks around the query")
            << QStringLiteral("a mill") << QStringLiteral("  mill ") << QStringList{"mill"};
        QTest::newRow("arabic letters")
            << QStringLiteral("كتاب و كتاب") << QStringLiteral("کتاب")
            << QStringList{QStringLiteral("كتاب"), QStringLiteral("كتاب")};
        QTest::newRow("zero-width non-joiner")
            << QStringLiteral("درس‌ها") << QStringLiteral("درسها")
            << QStringList{QStringLiteral("درس‌ها")};
        QTest::newRow("persian digits") << QStringLiteral("صفحه ۱۲") << QStringLiteral("12")
                                        << QStringList{QStringLiteral("۱۲")};
        // Lower case makes two units of one here; the offsets still point into the text.
        QTest::newRow("longer lower case")
            << QStringLiteral("xİstanbul") << QStringLiteral("stan") << QStringList{"stan"};
        QTest::newRow("blank query")
            << QStringLiteral("some text") << QStringLiteral(" \n") << QStringList{};
        QTest::newRow("absent") << QStringLiteral("some text") << QStringLiteral("other")
                                << QStringList{};
    }
    void spansOfQueries() {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(QStringList, found);
        QStringList texts;
        for (const PdfTextSpan& span : PdfSearchText(text).find(query))
            texts.append(text.mid(span.start, span.end - span.start));
        QCOMPARE(texts, found);
    }

    void searchAcrossPages() {
        const auto document = openSample();
        SampleSearch sample;
        PdfTextSearcher& searcher = sample.searcher;
        QSignalSpy searching(&searcher, &PdfTextSearcher::searchingChanged);
        searcher.search(QStringLiteral("river"));
        QVERIFY(searcher.searching());
        QCOMPARE(searcher.pattern(), std::optional<QString>(QStringLiteral("river")));
        waitForSearch(searcher);
        QCOMPARE(searching.size(), 2);
        // Six body lines of page 1 hold one each, its closing line two in capitals; page 3 has six.
        const QStringList found = matchedTexts(searcher);
        QCOMPARE(found.size(), 6 + 2 + 6);
        QCOMPARE(found.count(QStringLiteral("1:river")), 6);
        QVERIFY(found.contains(QStringLiteral("1:River")));
        QVERIFY(found.contains(QStringLiteral("1:RIVER")));
        QCOMPARE(found.count(QStringLiteral("3:river")), 6);
        QCOMPARE(searcher.matchesOn(2), QList<int>{});
        QCOMPARE(searcher.matchesOn(3).size(), 6);
        const PdfSearchMatch& last = searcher.matches().last();
        QCOMPARE(last.pageText, document->plainText(3));

        searcher.search(QStringLiteral("رودخانه"));
        waitForSearch(searcher);
        QCOMPARE(matchedTexts(searcher), QStringList(6, QStringLiteral("2:رودخانه")));
    }

    void newSearchCancelsTheRunningOne() {
        SampleSearch sample;
        PdfTextSearcher& searcher = sample.searcher;
        searcher.search(QStringLiteral("river"));
        settle([&] { return !searcher.matches().isEmpty(); }, "the first page's matches");
        QVERIFY(searcher.searching());
        QVERIFY(searcher.matchesOn(3).isEmpty());
        searcher.search(QStringLiteral("chapter"));
        QVERIFY(searcher.matches().isEmpty());
        waitForSearch(searcher);
        QCOMPARE(matchedTexts(searcher),
                 (QStringList{QStringLiteral("1:Chapter"), QStringLiteral("3:Chapter")}));
        QCOMPARE(searcher.pattern(), std::optional<QString>(QStringLiteral("chapter")));
    }

    void resetStopsAndForgets() {
        SampleSearch sample;
        PdfTextSearcher& searcher = sample.searcher;
        QSignalSpy changed(&searcher, &PdfTextSearcher::changed);
        searcher.search(QStringLiteral("river"));
        settle([&] { return !searcher.matches().isEmpty(); }, "the first page's matches");
        searcher.reset();
        QVERIFY(!searcher.searching());
        QVERIFY(!searcher.pattern());
        QVERIFY(searcher.matches().isEmpty());
        QCOMPARE(searcher.currentIndex(), -1);
        // Nothing of the stopped search arrives later.
        const qsizetype notified = changed.size();
        QTest::qWait(int(PdfTextSearcher::tellEvery.count()) * 2);
        QCOMPARE(changed.size(), notified);
        QVERIFY(searcher.matches().isEmpty());

        // A blank query is a reset too.
        searcher.search(QStringLiteral("river"));
        searcher.search(QStringLiteral("   "));
        QVERIFY(!searcher.searching());
        QVERIFY(!searcher.pattern());
    }

    void goToMatchAndItsBoxes() {
        const auto document = openSample();
        SampleSearch sample;
        PdfTextSearcher& searcher = sample.searcher;
        searcher.search(QStringLiteral("chapter two"));
        waitForSearch(searcher);
        QCOMPARE(searcher.matches().size(), 1);
        // The worker reads them when first asked for.
        QVERIFY(searcher.matchBoxes(0).isEmpty());
        QSignalSpy changed(&searcher, &PdfTextSearcher::changed);
        QTRY_VERIFY(!searcher.matchBoxes(0).isEmpty());
        QCOMPARE(changed.size(), 1);
        const QList<QRectF> boxes = searcher.matchBoxes(0);
        QRectF whole;
        for (const QRectF& box : boxes)
            whole |= box;
        const PdfPageText third = document->pageText(3);
        const QRectF chapter = boxOfWord(third, QStringLiteral("Chapter"));
        const QRectF two = boxOfWord(third, QStringLiteral("Two"));
        QVERIFY2(whole.adjusted(-1, -1, 1, 1).contains(chapter | two),
                 qPrintable(QDebug::toString(whole)));
        QVERIFY(whole.bottom() < 100);

        QSignalSpy goTo(&searcher, &PdfTextSearcher::goTo);
        searcher.goToMatch(0);
        QCOMPARE(searcher.currentIndex(), 0);
        QCOMPARE(goTo.size(), 1);
        QCOMPARE(goTo.first().at(1).toInt(), 3);
        searcher.goToMatch(1);
        searcher.goToMatch(-1);
        QCOMPARE(goTo.size(), 1);
        QCOMPARE(searcher.currentIndex(), 0);
        QVERIFY(searcher.matchBoxes(5).isEmpty());

        // A match gone to before its boxes are read is shown once they are.
        searcher.search(QStringLiteral("chapter"));
        waitForSearch(searcher);
        QCOMPARE(searcher.matches().size(), 2);
        goTo.clear();
        searcher.goToMatch(1);
        QCOMPARE(searcher.currentIndex(), 1);
        QTRY_COMPARE(goTo.size(), 1);
        QCOMPARE(goTo.first().at(0).toInt(), 1);
        QCOMPARE(goTo.first().at(1).toInt(), 3);
        QCOMPARE(goTo.first().at(2).value<QList<QRectF>>(), searcher.matchBoxes(1));
        QVERIFY(!searcher.matchBoxes(1).isEmpty());
    }

    void searcherOutlivesItsWorker() {
        SampleSearch sample;
        PdfTextSearcher& searcher = sample.searcher;
        searcher.search(QStringLiteral("river"));
        settle([&] { return !searcher.matches().isEmpty(); }, "the first page's matches");
        sample.worker.reset();
        waitForSearch(searcher);
        QVERIFY(searcher.matchBoxes(0).isEmpty());
    }

    void pageViewMarksMatches() {
        const auto document = openSample();
        SampleSearch sample;
        PdfTextSearcher& searcher = sample.searcher;
        searcher.search(QStringLiteral("chapter"));
        waitForSearch(searcher);
        settle([&] { return !searcher.matchBoxes(0).isEmpty(); }, "the match's boxes");
        PdfPageView view(document.get(), 1);
        view.setScale(1.5);
        view.setSearcher(&searcher);
        QCOMPARE(view.sizeHint(), (document->pageSize(1) * 1.5).toSize());
        view.resize(view.sizeHint());
        view.setLayoutDirection(Qt::RightToLeft); // the page is never mirrored
        const QRectF box = searcher.matchBoxes(0).first();
        const QRect area = QRectF(box.topLeft() * 1.5, box.size() * 1.5).toAlignedRect();

        QImage image = view.grab().toImage();
        QCOMPARE(image.pixelColor(4, 4), QColor(Qt::white));
        const double marked = meanBlue(image, area);
        searcher.goToMatch(0);
        const double current = meanBlue(view.grab().toImage(), area);
        searcher.reset();
        image = view.grab().toImage();
        const double plain = meanBlue(image, area);
        // Gold over the page takes blue away, the current match more than the others.
        QVERIFY2(plain > marked + 30 && marked > current + 20,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(plain).arg(marked).arg(current)));
        // The page is drawn as it is, not mirrored: the heading stands near the left edge.
        QVERIFY(meanBlue(image, area) < 250);
    }
};

QTEST_MAIN(TestPdfEngine)
#include "tst_pdf_engine.moc"
