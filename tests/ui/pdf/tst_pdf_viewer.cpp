#include "services/reading/heading.h"
#include "services/reading/pdf_position.h"
#include "ui/pdf/pdf_document.h"
#include "ui/pdf/pdf_open_exception.h"
#include "ui/pdf/pdf_page_access.h"
#include "ui/pdf/pdf_page_worker.h"
#include "ui/pdf/pdf_text_searcher.h"
#include "ui/pdf/pdf_viewer.h"
#include "written_pdf.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

#include <csignal>
#include <unistd.h>

using namespace mivo;
using namespace mivo::test;
using namespace std::chrono_literals;

namespace {

// Pages of 200 x 300, 400 x 500 and 200 x 300 points, a word on each.
QByteArray threeSizes() {
    return writtenPdf({
        {.lines = {{QStringLiteral("first"), 100, 12}}, .size = QSizeF(200, 300)},
        {.lines = {{QStringLiteral("second"), 100, 12}}, .size = QSizeF(400, 500)},
        {.lines = {{QStringLiteral("third"), 100, 12}}, .size = QSizeF(200, 300)},
    });
}

// A PDF written object by object: `pageCount` pages of 200 x 300 points (a line on each, and
// with `word` a numbered chapter heading over a line of body text holding it) and `heavy` pages
// from page `heavyAt` on, whose content inflates from a few kilobytes to `heavyBytes` of drawing
// (a decompression bomb kept small).
QByteArray rawPdf(int pageCount, int heavy = 0, int heavyBytes = 0, const QByteArray& word = {},
                  int heavyAt = 1) {
    QByteArray out("%PDF-1.4\n");
    QList<qsizetype> offsets;
    const auto object = [&](const QByteArray& body) {
        offsets.append(out.size());
        out += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    const auto stream = [&](const QByteArray& content, const QByteArray& filter = {}) {
        object("<< /Length " + QByteArray::number(content.size()) + filter + " >>\nstream\n" +
               content + "\nendstream");
    };
    // 1 catalog, 2 page tree, 3 the plain content, 4 the heavy content, 5 the font, then the
    // pages, then each light page's own content when it has words.
    const int first = 6;
    const int total = heavy + pageCount;
    const auto isHeavy = [&](int page) { return page >= heavyAt && page < heavyAt + heavy; };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    QByteArray kids;
    for (int page = 1; page <= total; ++page)
        kids += QByteArray::number(first + page - 1) + " 0 R ";
    object("<< /Type /Pages /Count " + QByteArray::number(total) + " /Kids [" + kids + "] >>");
    const QByteArray line("0 0 0 RG 10 10 m 190 290 l S\n");
    stream(line);
    QByteArray drawing;
    drawing.reserve(heavyBytes + 64);
    while (drawing.size() < heavyBytes)
        drawing += "1 1 m 199 299 l S\n";
    // qCompress puts the length ahead of the zlib stream.
    stream(qCompress(drawing, 9).mid(4), " /Filter /FlateDecode");
    object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    static const QList<QByteArray> topics{"Alder", "Birch", "Cedar", "Elm",   "Fir",    "Hazel",
                                          "Larch", "Maple", "Oak",   "Rowan", "Willow", "Yew"};
    int words = first + total;
    for (int page = 1; page <= total; ++page) {
        const QByteArray content = isHeavy(page)    ? "4"
                                   : word.isEmpty() ? "3"
                                                    : QByteArray::number(words++);
        object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Contents " + content +
               " 0 R /Resources << /Font << /F1 5 0 R >> >> >>");
    }
    for (int page = 1; page <= total && !word.isEmpty(); ++page) {
        if (!isHeavy(page)) {
            stream(line + "BT /F1 18 Tf 20 240 Td (Chapter " + QByteArray::number(page) + " " +
                   topics.at((page - 1) % topics.size()) +
                   ") Tj ET\nBT /F1 10 Tf 20 150 Td (by the " + word + " bank) Tj ET\n");
        }
    }
    const qsizetype table = out.size();
    out += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n";
    return out;
}

// The page renderers this process started that hold a book (one more waits for the next book).
QList<pid_t> renderers() {
    QList<pid_t> found;
    const QByteArray parent = "PPid:\t" + QByteArray::number(::getpid()) + "\n";
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly) || !status.readAll().contains(parent))
            continue;
        const QString program = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
        QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
        if (program.endsWith(QStringLiteral("/mivo_pdf_renderer")) &&
            maps.open(QIODevice::ReadOnly) && maps.readAll().contains("memfd:mivo-pdf"))
            found.append(pid);
    }
    return found;
}

// The process's resident memory, in bytes.
qint64 residentBytes() {
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return qint64(resident) * ::sysconf(_SC_PAGESIZE);
}

// Watches the process while it lives: how far its resident memory grew above where it was at
// the start, sampled on a thread of its own (the interface's thread may be the one held up), and
// the longest the interface's event loop went without a turn.
class Watch {
public:
    Watch()
        : _base(residentBytes())
        , _peak(_base)
        , _sampler([this] {
            while (!_done) {
                const qint64 now = residentBytes();
                qint64 peak = _peak;
                while (now > peak && !_peak.compare_exchange_weak(peak, now)) {
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }) {
        _timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&_timer, &QTimer::timeout, [this] { _turn(); });
        _sinceTurn.start();
        _timer.start(5);
    }
    ~Watch() {
        _done = true;
        _sampler.join();
    }

    qint64 grown() const { return _peak - _base; }
    qint64 longestWithoutTurnMs() {
        _turn();
        return _longest;
    }

private:
    void _turn() { _longest = std::max(_longest, _sinceTurn.restart()); }

    const qint64 _base;
    std::atomic<qint64> _peak;
    std::atomic<bool> _done = false;
    std::thread _sampler;
    QTimer _timer;
    QElapsedTimer _sinceTurn;
    qint64 _longest = 0;
};

// Whether any pixel within `area` of the image is dark.
bool hasInk(const QImage& image, const QRect& area) {
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (image.pixelColor(x, y).lightness() < 128)
                return true;
        }
    }
    return false;
}

// How many descriptors of this process hold a copy of a book in memory for its page renderers.
int booksCopiedForRenderers() {
    int copies = 0;
    const QDir folder(QStringLiteral("/proc/self/fd"));
    for (const QString& entry :
         folder.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[256] = {};
        const QByteArray path = QFile::encodeName(folder.filePath(entry));
        if (::readlink(path.constData(), target, sizeof target - 1) > 0 &&
            QByteArray(target).startsWith("/memfd:mivo-pdf "))
            ++copies;
    }
    return copies;
}

// A viewer of 600 x 400 at one pixel per point over the three pages: the document is 600 wide
// (the view's width) and 1148 high; pages stand at y 12, 324 and 836.
std::unique_ptr<PdfViewer> viewerAtOne(int initialPage = 1) {
    auto viewer = std::make_unique<PdfViewer>();
    viewer->resize(600, 400);
    viewer->show();
    viewer->open(threeSizes(), initialPage);
    if (!QTest::qWaitFor([&] { return viewer->hasAllSizes(); }, 30000))
        qWarning("The sizes of the pages did not arrive");
    viewer->setZoom(1);
    viewer->goToPage(initialPage);
    return viewer;
}

} // namespace

class TestPdfViewer : public QObject {
    Q_OBJECT

private slots:
    void layoutCentresPagesUnderEachOther();
    void goToPage_data();
    void goToPage();
    void centreOn_data();
    void centreOn();
    void centreOnAnimates();
    void zoomKeepsThePlace();
    void fitsTheWidthUntilZoomed();
    void drawsPagesAwayFromTheInterface();
    void refusesWhatIsNoPdf();
    void opensAwayFromTheInterface();
    void drawsTheShownPageBeforeItIsAskedFor();
    void aLargerPageThanTheFirstComesWhole();
    void theRenderersMapTheFileTheBookWasReadFrom_data();
    void theRenderersMapTheFileTheBookWasReadFrom();
    void opensItsOwnCopyOnlyAfterTheFirstDrawing();
    void aPageTooSlowToDrawShowsAsUnreadable();
    void aPageBeyondTheMemoryLimitShowsAsUnreadable();
    void textBeyondTheLimitsIsLeftOut_data();
    void textBeyondTheLimitsIsLeftOut();
    void searchFindsTheMatchesOfATypesetBookInOrder();
    void aRendererThatDiesLeavesItsPageUnreadableOnly();
    void aRendererThatDiesBetweenPagesIsReplaced();
    void goesAwayWithRendersAndTextsWaiting();
    void aPageTextWaitsForTheFirstDrawing();
};

void TestPdfViewer::layoutCentresPagesUnderEachOther() {
    auto viewer = viewerAtOne();
    const QList<QRectF> expected{QRectF(200, 12, 200, 300), QRectF(100, 324, 400, 500),
                                 QRectF(200, 836, 200, 300)};
    QCOMPARE(viewer->pageLayout(), expected);
    QCOMPARE(viewer->visibleRect(), QRectF(0, 12, 600, 400));

    // Zoomed past the view's width, the document widens and keeps its margin on both sides.
    viewer->setZoom(2);
    QCOMPARE(viewer->pageLayout().at(1), QRectF(12, 24 + 600, 800, 1000));
    QCOMPARE(viewer->pageLayout().at(0).left(), 12 + 200.0);
}

void TestPdfViewer::goToPage_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<qreal>("top");
    QTest::addColumn<QString>("locator");
    QTest::newRow("first") << 1 << 12.0 << "1";
    QTest::newRow("second") << 2 << 324.0 << "2";
    // The document ends 748 px down: the last page cannot reach the top of the view, and a view
    // that sees the end of the book is on its last page.
    QTest::newRow("last, held by the end") << 3 << 748.0 << "3";
    QTest::newRow("below the first") << 0 << 12.0 << "1";
    QTest::newRow("beyond the last") << 99 << 748.0 << "3";
}

void TestPdfViewer::goToPage() {
    QFETCH(int, page);
    QFETCH(qreal, top);
    QFETCH(QString, locator);
    auto viewer = viewerAtOne();
    viewer->goToPage(page);
    QCOMPARE(viewer->visibleRect().top(), top);
    const auto position = pdfview::positionOf(viewer->pageLayout(), viewer->visibleRect());
    QVERIFY(position);
    QCOMPARE(position->locator(), locator);
}

void TestPdfViewer::centreOn_data() {
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QPointF>("topLeft");
    QTest::newRow("inside") << QPointF(300, 600) << QPointF(0, 400);
    QTest::newRow("above the start") << QPointF(300, 50) << QPointF(0, 0);
    QTest::newRow("below the end") << QPointF(300, 1140) << QPointF(0, 748);
}

void TestPdfViewer::centreOn() {
    QFETCH(QPointF, point);
    QFETCH(QPointF, topLeft);
    auto viewer = viewerAtOne();
    QSignalSpy changed(viewer.get(), &PdfViewer::viewChanged);
    viewer->centreOn(point);
    QCOMPARE(viewer->visibleRect().topLeft(), topLeft);
    QCOMPARE(changed.size(), 1);
}

void TestPdfViewer::centreOnAnimates() {
    auto viewer = viewerAtOne();
    QSignalSpy changed(viewer.get(), &PdfViewer::viewChanged);
    viewer->centreOn(QPointF(300, 600), PdfViewer::animation);
    QCOMPARE(viewer->visibleRect().top(), 12.0);
    QTRY_COMPARE_WITH_TIMEOUT(viewer->visibleRect().top(), 400.0, 2000);
    QVERIFY(changed.size() > 1);
    // A new move stops the running one where it is.
    viewer->centreOn(QPointF(300, 200), PdfViewer::animation);
    viewer->goToPage(2);
    QTest::qWait(400);
    QCOMPARE(viewer->visibleRect().top(), 324.0);
}

void TestPdfViewer::zoomKeepsThePlace() {
    auto viewer = viewerAtOne();
    // 40 % down the second page.
    viewer->centreOn(QPointF(300, 324 + 200 + 200));
    QCOMPARE(pdfview::positionOf(viewer->pageLayout(), viewer->visibleRect())->locator(),
             QStringLiteral("2.40"));
    for (const auto zoom : {&PdfViewer::zoomIn, &PdfViewer::zoomIn, &PdfViewer::zoomOut}) {
        (viewer.get()->*zoom)();
        QCOMPARE(pdfview::positionOf(viewer->pageLayout(), viewer->visibleRect())->locator(),
                 QStringLiteral("2.40"));
    }
    QVERIFY(qFuzzyCompare(viewer->zoom(), 1.2));
    // The zoom stays within its bounds.
    for (int i = 0; i < 30; ++i)
        viewer->zoomIn();
    QCOMPARE(viewer->zoom(), PdfViewer::maxZoom);
}

void TestPdfViewer::fitsTheWidthUntilZoomed() {
    PdfViewer viewer;
    viewer.resize(224, 400);
    viewer.show();
    viewer.open(threeSizes());
    QTRY_VERIFY_WITH_TIMEOUT(viewer.hasAllSizes(), 30000);
    // The widest page (400 points) fills the width inside the margins.
    QCOMPARE(viewer.zoom(), 0.5);
    viewer.resize(1600, 400);
    QCOMPARE(viewer.zoom(), PdfViewer::largestFitZoom);
    viewer.zoomOut();
    const qreal zoomed = viewer.zoom();
    viewer.resize(224, 400);
    QCOMPARE(viewer.zoom(), zoomed);
}

void TestPdfViewer::drawsPagesAwayFromTheInterface() {
    auto viewer = viewerAtOne();
    viewer->show();
    QSignalSpy drawn(viewer.get(), &PdfViewer::pageDrawn);
    QTRY_VERIFY(viewer->isDrawn(1));
    QTRY_VERIFY(viewer->isDrawn(2));
    QVERIFY(!viewer->isDrawn(3) || viewer->drawnPages() == 3);

    // The view's top is the first page's top (12 px down the document).
    const QImage shown = viewer->viewport()->grab().toImage();
    // Paper on the page, the dark background in the margin beside it.
    QCOMPARE(shown.pixelColor(210, 20), QColor(Qt::white));
    QCOMPARE(shown.pixelColor(100, 20), QColor(0x0E, 0x0D, 0x0C));
    // Some ink of the word "first", on its baseline 100 points down the page.
    QVERIFY(hasInk(shown, QRect(240, 88, 40, 12)));
}

void TestPdfViewer::refusesWhatIsNoPdf() {
    PdfViewer viewer;
    QSignalSpy failed(&viewer, &PdfViewer::failed);
    viewer.open("not a pdf");
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 30000);
    QVERIFY(!viewer.isReady());
    QCOMPARE(viewer.pageCount(), 0);
    viewer.goToPage(1);
    viewer.centreOn(QPointF(10, 10));
}

// A book of many pages opens without its pages' sizes read on the interface's thread: the view
// is ready once the shown page's size is known, draws that page, and lays the others out when
// their sizes arrive, at the same place.
void TestPdfViewer::opensAwayFromTheInterface() {
    constexpr int pages = 6000;
    PdfViewer viewer;
    viewer.resize(600, 400);
    viewer.show();
    QSignalSpy opened(&viewer, &PdfViewer::opened);
    viewer.open(rawPdf(pages), 3000);
    QVERIFY(!viewer.isReady());
    QCOMPARE(viewer.pageCount(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 30000);
    QCOMPARE(viewer.pageCount(), pages);
    QTRY_VERIFY_WITH_TIMEOUT(viewer.isDrawn(3000), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(viewer.hasAllSizes(), 60000);
    QCOMPARE(pdfview::positionOf(viewer.pageLayout(), viewer.visibleRect())->locator(),
             QStringLiteral("3000"));
}

// Given the scale the shown page will be asked for, the worker draws it right after opening; the
// request for it that follows is answered by that drawing, not by a second one, while a request
// at another scale is drawn anew.
void TestPdfViewer::drawsTheShownPageBeforeItIsAskedFor() {
    PdfPageWorker worker(threeSizes(), 2, [](QSizeF size) { return 300 / size.width(); });
    QSignalSpy rendered(&worker, &PdfPageWorker::rendered);
    QTRY_COMPARE_WITH_TIMEOUT(rendered.size(), 1, 30000);
    QCOMPARE(rendered.at(0).at(0).toInt(), 2);
    QCOMPARE(rendered.at(0).at(1).toReal(), 0.75); // 300 px over 400 points
    QCOMPARE(rendered.at(0).at(2).value<QImage>().width(), 300);

    worker.render(2, 0.75);
    worker.render(2, 0.5);
    QTRY_COMPARE_WITH_TIMEOUT(rendered.size(), 2, 30000);
    QCOMPARE(rendered.at(1).at(1).toReal(), 0.5);
    // Room for a second drawing at 0.75 that must not come.
    QTest::qWait(200);
    QCOMPARE(rendered.size(), 2);
}

// The pages come back through memory made ready as far as the first page reached: the second,
// larger page and a larger scale reach beyond it and still arrive whole, ink and paper to the last
// row.
void TestPdfViewer::aLargerPageThanTheFirstComesWhole() {
    PdfPageWorker worker(threeSizes(), 1, [](QSizeF) { return 1.0; });
    QSignalSpy rendered(&worker, &PdfPageWorker::rendered);
    QTRY_COMPARE_WITH_TIMEOUT(rendered.size(), 1, 30000);
    worker.render(2, 3);
    QTRY_COMPARE_WITH_TIMEOUT(rendered.size(), 2, 30000);
    const QImage page = rendered.at(1).at(2).value<QImage>();
    QCOMPARE(page.size(), QSize(1200, 1500));
    // The word "second" stands 40 points in, on its baseline 100 points down.
    QVERIFY(hasInk(page, QRect(120, 264, 120, 36)));
    for (const int y : {600, 1499}) {
        for (int x = 0; x < page.width(); x += 7)
            QCOMPARE(page.pixelColor(x, y), QColor(Qt::white));
    }
}

void TestPdfViewer::theRenderersMapTheFileTheBookWasReadFrom_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("copied");
    QTest::newRow("no file") << "none" << true;
    QTest::newRow("the book's file") << "book" << false;
    QTest::newRow("the book's file, closed and removed at once") << "gone" << false;
    // A file of another size cannot be the book's: its pages would be drawn in place of the book's.
    QTest::newRow("another book's file") << "other" << true;
}

// The renderers map the file the book was read from instead of a copy of its bytes, whatever
// becomes of the caller's descriptor and of its folder meanwhile.
void TestPdfViewer::theRenderersMapTheFileTheBookWasReadFrom() {
    QFETCH(QString, given);
    QFETCH(bool, copied);
    const QByteArray bytes = threeSizes();
    auto folder = std::make_unique<QTemporaryDir>();
    QFile file(folder->filePath(QStringLiteral("book")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(given == u"other" ? rawPdf(2) : bytes);
    file.close();
    QVERIFY(file.open(QIODevice::ReadOnly));
    const int before = booksCopiedForRenderers();
    PdfPageWorker worker(
        bytes, 2, [](QSizeF size) { return 300 / size.width(); },
        given == u"none" ? -1 : file.handle());
    if (given == u"gone") {
        file.close();
        folder.reset();
    }
    QSignalSpy rendered(&worker, &PdfPageWorker::rendered);
    QTRY_COMPARE_WITH_TIMEOUT(rendered.size(), 1, 30000);
    // The book's page 2 (400 x 500 points) at 300 px wide.
    QCOMPARE(rendered.at(0).at(2).value<QImage>().size(), QSize(300, 375));
    QCOMPARE(booksCopiedForRenderers() - before, copied ? 1 : 0);
}

// The renderer tells the page count and the shown page's size and draws that page before the
// worker's thread opens its own copy of the book: on a long book that opening and the reading of
// every size would hold the first page up. (The first page here takes a while to draw.)
void TestPdfViewer::opensItsOwnCopyOnlyAfterTheFirstDrawing() {
    PdfPageWorker worker(rawPdf(2, 1, 4 << 20), 1, [](QSizeF) { return 1.0; });
    worker.setRenderTimeLimit(PdfPageWorker::renderTimeLimit * 8);
    QList<bool> ownCopyWhen; // at opened(), then at rendered()
    connect(&worker, &PdfPageWorker::opened, this,
            [&] { ownCopyWhen.append(worker.hasOpenedOwnCopy()); });
    connect(&worker, &PdfPageWorker::rendered, this,
            [&] { ownCopyWhen.append(worker.hasOpenedOwnCopy()); });
    QSignalSpy sizes(&worker, &PdfPageWorker::sizesRead);
    QTRY_COMPARE_WITH_TIMEOUT(ownCopyWhen.size(), 2, 60000);
    QCOMPARE(ownCopyWhen.constFirst(), false);
    QTRY_COMPARE_WITH_TIMEOUT(sizes.size(), 1, 30000);
    QVERIFY(worker.hasOpenedOwnCopy());
    QCOMPARE(sizes.at(0).at(0).value<QList<QSizeF>>().size(), 3);
}

// A page whose drawing runs past the time limit (here a page of a few kilobytes inflating to
// megabytes of lines, against a limit made short) shows as unreadable, and a later page is drawn
// once the engine is free. The view asks for the screen below the one shown as well, so the page
// after the slow one may be drawn under the short limit on a busy machine; the page checked is
// one far below, asked for only when it is scrolled to, after the limit is given room again.
void TestPdfViewer::aPageTooSlowToDrawShowsAsUnreadable() {
    PdfViewer viewer;
    viewer.resize(600, 300);
    viewer.show();
    viewer.open(rawPdf(12, 1, 256 << 10));
    PdfPageWorker* worker = viewer.worker();
    worker->setRenderTimeLimit(10ms);
    // The pages after it are drawn with room.
    connect(worker, &PdfPageWorker::unreadable, worker,
            [worker] { worker->setRenderTimeLimit(PdfPageWorker::renderTimeLimit * 4); });
    QTRY_VERIFY_WITH_TIMEOUT(viewer.isUnreadable(1), 30000);
    QVERIFY(!viewer.isDrawn(1));
    // Grey paper, crossed out, stands where the page is.
    const QColor shown = viewer.viewport()->grab().toImage().pixelColor(300, 14);
    QVERIFY2(shown != QColor(Qt::white) && shown.lightness() > 40, qPrintable(shown.name()));
    viewer.goToPage(10);
    QTRY_VERIFY_WITH_TIMEOUT(viewer.isDrawn(10), 60000);
    QVERIFY(!viewer.isUnreadable(10));
}

// A page whose content inflates from a few kilobytes to tens of megabytes of drawing runs into
// the memory limit long before the time limit: it shows as unreadable, and the pages after it
// are drawn.
void TestPdfViewer::aPageBeyondTheMemoryLimitShowsAsUnreadable() {
    PdfViewer viewer;
    viewer.resize(600, 1000);
    viewer.show();
    viewer.open(rawPdf(2, 1, 32 << 20));
    PdfPageWorker* worker = viewer.worker();
    worker->setRenderTimeLimit(PdfPageWorker::renderTimeLimit * 8);
    worker->setRenderMemoryLimit(96 << 20);
    QTRY_VERIFY_WITH_TIMEOUT(viewer.isUnreadable(1), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(viewer.isDrawn(2), 20000);
    QVERIFY(!viewer.isDrawn(1));
}

// A page's text is read within the same limits as its drawing: a search and a heading scan over
// a book with a page that inflates when read end within the time limit and leave that page out,
// never holding up the interface's thread past a frame (a busy machine given room) nor growing the
// application's memory. The texts are read several pages to a request: a page past a limit amid
// them costs only itself, its neighbours on either side are read.
void TestPdfViewer::textBeyondTheLimitsIsLeftOut_data() {
    QTest::addColumn<bool>("search");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<int>("heavyPage");
    QTest::newRow("search") << true << 3 << 1;
    QTest::newRow("heading scan") << false << 3 << 1;
    QTest::newRow("search, amid its neighbours") << true << 9 << 5;
    QTest::newRow("heading scan, amid its neighbours") << false << 9 << 5;
}

void TestPdfViewer::textBeyondTheLimitsIsLeftOut() {
    QFETCH(bool, search);
    QFETCH(int, pageCount);
    QFETCH(int, heavyPage);
    PdfViewer viewer;
    viewer.resize(600, 1000);
    viewer.show();
    viewer.open(rawPdf(pageCount - 1, 1, 32 << 20, "river", heavyPage));
    PdfPageWorker* worker = viewer.worker();
    worker->setRenderMemoryLimit(96 << 20);
    if (heavyPage == 1)
        QTRY_VERIFY_WITH_TIMEOUT(viewer.isUnreadable(1), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(viewer.isDrawn(heavyPage == 1 ? 2 : 1), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(viewer.hasAllSizes(), 30000);
    QList<int> readable;
    for (int page = 1; page <= pageCount; ++page) {
        if (page != heavyPage)
            readable.append(page);
    }

    Watch watch;
    QElapsedTimer clock;
    clock.start();
    if (search) {
        PdfTextSearcher searcher(worker, viewer.pageCount());
        searcher.search(QStringLiteral("river"));
        QTRY_VERIFY_WITH_TIMEOUT(!searcher.searching(), 60000);
        QList<int> pages;
        for (const PdfSearchMatch& match : searcher.matches())
            pages.append(match.page);
        QCOMPARE(pages, readable);
        QCOMPARE(searcher.skippedPages(), QList<int>{heavyPage});
    } else {
        QList<int> headed;
        connect(worker, &PdfPageWorker::headingsFound, worker,
                [&headed](const QList<Heading>& headings) {
                    for (const Heading& heading : headings)
                        headed.append(heading.page());
                });
        QSignalSpy found(worker, &PdfPageWorker::headingsFound);
        QSignalSpy unreadable(worker, &PdfPageWorker::textUnreadable);
        worker->scanHeadings(pageCount);
        QTRY_COMPARE_WITH_TIMEOUT(found.size(), 1, 60000);
        QCOMPARE(unreadable.size(), 1);
        QCOMPARE(unreadable.first().first().toInt(), heavyPage);
        QCOMPARE(headed, readable);
    }
    const auto took = std::chrono::milliseconds(clock.elapsed());
    const qint64 longest = watch.longestWithoutTurnMs();
    const QString measured =
        QStringLiteral("took %1 ms, longest without a turn %2 ms, memory grown "
                       "%3 MiB")
            .arg(took.count())
            .arg(longest)
            .arg(watch.grown() >> 20);
    qDebug().noquote() << measured;
    QVERIFY2(took < PdfPageWorker::renderTimeLimit, qPrintable(measured));
    QVERIFY2(longest < 200, qPrintable(measured));
    QVERIFY2(watch.grown() < (64 << 20), qPrintable(measured));
}

// A search over a typeset book (the bash manual set by groff) finds every match the engine's
// text of its pages holds, in page order and in order on each page, and the interface's thread
// stays free while it runs.
void TestPdfViewer::searchFindsTheMatchesOfATypesetBookInOrder() {
    const QString manual = QStringLiteral("/usr/share/man/man1/bash.1.gz");
    if (!QFile::exists(manual) || QStandardPaths::findExecutable(QStringLiteral("groff")).isEmpty())
        QSKIP("groff or the bash manual is missing (scripts/install.sh)");
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("typeset.pdf"));
    QCOMPARE(QProcess::execute(
                 QStringLiteral("sh"),
                 {QStringLiteral("-c"),
                  QStringLiteral("zcat %1 | groff -Tpdf -man -o1-12 > %2").arg(manual, path)}),
             0);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const auto document = PdfDocument::open(bytes);
    const int pages = document->pageCount();
    QCOMPARE(pages, 12);
    const QString query = QStringLiteral("shell");
    QList<std::pair<int, int>> expected;
    for (int page = 1; page <= pages; ++page) {
        for (const PdfTextSpan& span : PdfSearchText(document->plainText(page)).find(query))
            expected.append({page, span.start});
    }
    QVERIFY(expected.size() > 20);

    PdfPageWorker worker(bytes);
    PdfTextSearcher searcher(&worker, pages);
    Watch watch;
    searcher.search(query);
    QTRY_VERIFY_WITH_TIMEOUT(!searcher.searching(), 60000);
    const qint64 longest = watch.longestWithoutTurnMs();
    QList<std::pair<int, int>> found;
    for (const PdfSearchMatch& match : searcher.matches())
        found.append({match.page, match.start});
    QCOMPARE(found, expected);
    QVERIFY(searcher.skippedPages().isEmpty());
    QVERIFY2(longest < 100, qPrintable(QStringLiteral("%1 ms").arg(longest)));
    qDebug().noquote() << "longest without a turn" << longest << "ms";
}

// The renderer ends while it draws a page (as when the system ends it): that page shows as
// unreadable, a fresh renderer draws the next ones, and none is left once the viewer goes.
void TestPdfViewer::aRendererThatDiesLeavesItsPageUnreadableOnly() {
    auto viewer = std::make_unique<PdfViewer>();
    viewer->resize(600, 1000);
    viewer->show();
    viewer->open(rawPdf(2, 1, 8 << 20));
    viewer->worker()->setRenderTimeLimit(PdfPageWorker::renderTimeLimit * 8);
    QSignalSpy opened(viewer->worker(), &PdfPageWorker::opened);
    QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(renderers().size(), 1, 10000);
    QTest::qWait(100); // the first page is being drawn
    QVERIFY(!viewer->isDrawn(1));
    QCOMPARE(::kill(renderers().constFirst(), SIGKILL), 0);
    QTRY_VERIFY_WITH_TIMEOUT(viewer->isUnreadable(1), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(viewer->isDrawn(2), 20000);
    QVERIFY(!viewer->isUnreadable(2));
    viewer.reset();
    QCOMPARE(renderers(), QList<pid_t>());
}

// A renderer that ends while it waits for the next page costs no page.
void TestPdfViewer::aRendererThatDiesBetweenPagesIsReplaced() {
    auto viewer = viewerAtOne();
    QTRY_VERIFY_WITH_TIMEOUT(viewer->isDrawn(1), 30000);
    QCOMPARE(renderers().size(), 1);
    QCOMPARE(::kill(renderers().constFirst(), SIGKILL), 0);
    QTest::qWait(100);
    viewer->goToPage(3);
    QTRY_VERIFY_WITH_TIMEOUT(viewer->isDrawn(3), 30000);
    QVERIFY(!viewer->isUnreadable(3));
}

void TestPdfViewer::goesAwayWithRendersAndTextsWaiting() {
    const QByteArray book = bookWithHeadings(60, 5);
    for (int round = 0; round < 3; ++round) {
        auto viewer = std::make_unique<PdfViewer>();
        viewer->resize(800, 3000);
        viewer->show();
        viewer->open(book);
        for (int page = 1; page <= 60; ++page)
            viewer->worker()->loadText(page);
        viewer->setZoom(0.3); // a new round of renders over the waiting ones
        QTest::qWait(round * 5);
        viewer.reset();
    }
    // The answers of a worker that went are never delivered.
    QTest::qWait(50);
}

QTEST_MAIN(TestPdfViewer)
// A screen reader that asks for a page's text as the book opens gets it from the worker once the
// first page is drawn, never ahead of it; a page nobody asks about is not read.
void TestPdfViewer::aPageTextWaitsForTheFirstDrawing() {
    PdfViewer viewer;
    viewer.resize(600, 400);
    viewer.show();
    viewer.open(threeSizes());
    QStringList answers;
    connect(viewer.worker(), &PdfPageWorker::rendered, &viewer,
            [&answers](int page) { answers << QStringLiteral("drawn %1").arg(page); });
    connect(viewer.worker(), &PdfPageWorker::textLoaded, &viewer,
            [&answers](int page) { answers << QStringLiteral("text %1").arg(page); });
    std::optional<QString> asked;
    connect(&viewer, &PdfViewer::opened, &viewer,
            [&] { asked = viewer.pageAccess()->pageText(1); });
    QTRY_VERIFY_WITH_TIMEOUT(answers.contains(QStringLiteral("text 1")), 30000);
    QVERIFY(!asked);
    QVERIFY2(answers.indexOf(QRegularExpression(QStringLiteral("^drawn "))) <
                 answers.indexOf(QStringLiteral("text 1")),
             qPrintable(answers.join(u", ")));
    QVERIFY(viewer.pageAccess()->pageText(1).value_or(QString()).contains(u"first"));
    QVERIFY(!viewer.pageAccess()->wasAsked(2));
    QCOMPARE(answers.filter(QStringLiteral("text")).size(), 1);
}

#include "tst_pdf_viewer.moc"
