#include "accessibility_walk.h"
#include "focus_guard.h"
#include "screens/reader/pdf_heading_scan.h"
#include "screens/reader/pdf_search_view.h"
#include "screens/reader/reader_panel.h"
#include "services/memory_preferences.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_search_field.h"
#include "ui/motion.h"
#include "ui/pdf/pdf_document.h"
#include "ui/pdf/pdf_page_worker.h"
#include "ui/pdf/pdf_text_searcher.h"
#include "written_pdf.h"

#include <QEventLoop>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>

#include <memory>

using namespace mivo;
using namespace mivo::test;

namespace {

// A scan over a written book with the progress it reported.
struct Scan {
    QByteArray bytes;
    std::unique_ptr<PdfDocument> document;
    PdfPageWorker worker;
    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
    ContentsModel model;
    std::unique_ptr<PdfHeadingScan> scan;
    QList<qreal> progress;

    explicit Scan(QByteArray book)
        : bytes(book)
        , document(PdfDocument::open(book))
        , worker(book) {
        scan = std::make_unique<PdfHeadingScan>(&worker, document->pageCount(), preferences,
                                                QStringLiteral("b1"), &model);
        QObject::connect(&model, &ContentsModel::changed, &model, [this] {
            if (progress.isEmpty() || progress.last() != model.scanProgress())
                progress.append(model.scanProgress());
        });
    }

    QString key() const {
        return PdfHeadingScan::cacheKey(QStringLiteral("b1"), document->pageCount());
    }
};

// Title (without blanks: the engine reads the writer's glyph runs with blanks between some of
// them), page and level of each entry.
QStringList titles(const QList<ContentsItem>& items) {
    QStringList shown;
    for (const ContentsItem& item : items)
        shown << QStringLiteral("%1@%2/%3")
                     .arg(QString(item.title).remove(u' '))
                     .arg(item.page)
                     .arg(item.level);
    return shown;
}

// The texts a widget shows now.
QStringList shownTexts(QWidget* widget) {
    QStringList texts;
    for (const DirectedText* text : widget->findChildren<DirectedText*>()) {
        if (text->isVisible())
            texts << text->text();
    }
    return texts;
}

// Two pages: nothing on the first, "river" twice on the second.
QByteArray riverPages() {
    return writtenPdf({
        {.lines = {{QStringLiteral("nothing here"), 100, 12}}},
        {.lines = {{QStringLiteral("the river bend"), 100, 12},
                   {QStringLiteral("another River"), 140, 12}}},
    });
}

// A window in English holding one widget.
struct Window {
    QWidget window;
    explicit Window(QWidget* child) {
        window.setLocale(QLocale(QLocale::English));
        auto* layout = new QVBoxLayout(&window);
        child->setParent(&window);
        layout->addWidget(child);
        window.resize(360, 700);
        window.show();
        QCoreApplication::processEvents();
    }
};

} // namespace

class TestPdfReaderParts : public QObject {
    Q_OBJECT

private slots:
    void init() { MivoMotion::setReduced(true); }
    void cleanup() { MivoMotion::setReduced(false); }

    void scanFindsHeadingsBySize();
    void scanReadsWhatItKept_data();
    void scanReadsWhatItKept();
    void scanGoneStoresNothing();
    void scanAnswersLeftBehindAreDropped_data();
    void scanAnswersLeftBehindAreDropped();
    void workerGoneWhileDetecting();
    void renderGoesBeforeScan();
    void scanOfNoPagesEnds();
    void excerpt_data();
    void excerpt();
    void searchViewShowsMatches();
    void searchViewCapsRows();
    void searchViewClearsAndRestores();
    void searchResultsAreHeard_data();
    void searchResultsAreHeard();
    void searchViewTellsThePagesLeftOut_data();
    void searchViewTellsThePagesLeftOut();
};

void TestPdfReaderParts::scanFindsHeadingsBySize() {
    // 20 pages, a chapter heading of 18 points over 10-point body text every fifth page.
    Scan scan(bookWithHeadings(20, 5));
    QSignalSpy finished(scan.scan.get(), &PdfHeadingScan::finished);
    scan.scan->start();
    QVERIFY(scan.model.scanning());
    // Roomy: the scan reads each page once, but a loaded machine under the sanitizers is slow.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 120000);
    QCOMPARE(titles(scan.model.headings()),
             (QStringList{"Chapter1Rivers@1/0", "Chapter2Mountains@6/0", "Chapter3Forests@11/0",
                          "Chapter4Deserts@16/0"}));
    QVERIFY(!scan.model.scanning());
    // Progress after the 8th and the 16th page, then the end.
    QCOMPARE(scan.progress, (QList<qreal>{0, 0.4, 0.8, 1}));
    // The heading leads to its place on the page: 80 points down a page of 595, less the
    // heading's ascent.
    const auto target = scan.model.headings().first().target.value<PdfHeadingTarget>();
    QCOMPARE(target.page, 1);
    QVERIFY2(target.y > 0.1 && target.y < 0.135, qPrintable(QString::number(target.y)));
    // Kept for the next opening.
    const auto kept = scan.preferences->text(scan.key());
    QVERIFY(kept);
    QCOMPARE(Heading::decodeAll(*kept).size(), 4);
}

void TestPdfReaderParts::scanReadsWhatItKept_data() {
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("headings") << R"([{"t":"Kept","p":2,"y":0.5,"l":2}])" << QStringList{"Kept@2/1"};
    // A book kept without headings is not scanned again.
    QTest::newRow("none") << "[]" << QStringList{};
    QTest::newRow("damaged") << "{not json" << QStringList{};
}

void TestPdfReaderParts::scanReadsWhatItKept() {
    QFETCH(QString, kept);
    QFETCH(QStringList, shown);
    Scan scan(bookWithHeadings(3, 1));
    scan.preferences->setText(scan.key(), kept);
    QSignalSpy finished(scan.scan.get(), &PdfHeadingScan::finished);
    scan.scan->start();
    QCOMPARE(finished.size(), 1);
    QCOMPARE(titles(scan.model.headings()), shown);
    QVERIFY(!scan.model.scanning());
    QCOMPARE(*scan.preferences->text(scan.key()), kept);
}

void TestPdfReaderParts::scanGoneStoresNothing() {
    Scan scan(bookWithHeadings(40, 4));
    // Gone as soon as the first eight pages are read.
    QSignalSpy progressed(&scan.worker, &PdfPageWorker::scanProgress);
    scan.scan->start();
    QVERIFY(progressed.wait(120000));
    const int changes = int(scan.progress.size());
    QSignalSpy changed(&scan.model, &ContentsModel::changed);
    // The worker stops reading for it, too.
    QSignalSpy found(&scan.worker, &PdfPageWorker::headingsFound);
    scan.scan.reset();
    QTest::qWait(1000);
    QCOMPARE(found.size(), 0);
    QVERIFY(!scan.preferences->text(scan.key()));
    QCOMPARE(changed.size(), 0);
    QCOMPARE(int(scan.progress.size()), changes);
    QVERIFY(scan.model.headings().isEmpty());
}

// A scan that ends on the worker's thread while the interface is busy leaves its answers waiting
// in the queue; stopped or asked again meanwhile, the old scan's answers are never delivered.
void TestPdfReaderParts::scanAnswersLeftBehindAreDropped_data() {
    QTest::addColumn<bool>("again");
    QTest::addColumn<int>("answers");
    QTest::newRow("stopped") << false << 0;
    QTest::newRow("asked again") << true << 1;
}

void TestPdfReaderParts::scanAnswersLeftBehindAreDropped() {
    QFETCH(bool, again);
    QFETCH(int, answers);
    PdfPageWorker worker(bookWithHeadings(16, 4));
    QSignalSpy found(&worker, &PdfPageWorker::headingsFound);
    QSignalSpy progress(&worker, &PdfPageWorker::scanProgress);
    worker.scanHeadings(16);
    // The interface's thread does not turn: the scan of 16 small pages ends meanwhile and its
    // progress and headings wait to be delivered.
    QThread::msleep(1500);
    if (again)
        worker.scanHeadings(16);
    else
        worker.stopScan();
    QTRY_COMPARE_WITH_TIMEOUT(found.size(), answers, 60000);
    QTest::qWait(300);
    QCOMPARE(found.size(), answers);
    // Progress after the 8th page of the scan that counts, if any.
    QCOMPARE(progress.size(), answers);
}

// The pages are read and the headings found on the worker's thread; a worker that goes before
// answering ends the scan without headings instead of leaving it scanning for ever.
void TestPdfReaderParts::workerGoneWhileDetecting() {
    const QByteArray book = bookWithHeadings(3, 1);
    auto worker = std::make_unique<PdfPageWorker>(book);
    auto preferences = std::make_shared<MemoryPreferences>();
    ContentsModel model;
    PdfHeadingScan scan(worker.get(), 3, preferences, QStringLiteral("b1"), &model);
    QSignalSpy finished(&scan, &PdfHeadingScan::finished);
    scan.start();
    QVERIFY(scan.isRunning());
    worker.reset();
    QVERIFY(!scan.isRunning());
    QVERIFY(!model.scanning());
    QTest::qWait(50);
    QCOMPARE(finished.size(), 0);
    QVERIFY(model.headings().isEmpty());
    QVERIFY(!preferences->text(PdfHeadingScan::cacheKey(QStringLiteral("b1"), 3)));
}

// A page asked for while the scan reads is drawn between two of the scan's pages, not after the
// scan.
void TestPdfReaderParts::renderGoesBeforeScan() {
    Scan scan(bookWithHeadings(120, 4));
    std::optional<bool> scanningWhenDrawn;
    QObject::connect(&scan.worker, &PdfPageWorker::scanProgress, &scan.model, [&](int read) {
        if (read == PdfPageWorker::scanProgressEvery)
            scan.worker.render(30, 1.0);
    });
    QObject::connect(&scan.worker, &PdfPageWorker::rendered, &scan.model,
                     [&] { scanningWhenDrawn = scan.scan->isRunning(); });
    QSignalSpy finished(scan.scan.get(), &PdfHeadingScan::finished);
    scan.scan->start();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 120000);
    QCOMPARE(scanningWhenDrawn, std::optional<bool>(true));
}

// A book of no pages has no headings; the scan ends all the same, and keeps that.
void TestPdfReaderParts::scanOfNoPagesEnds() {
    PdfPageWorker worker(bookWithHeadings(3, 1));
    auto preferences = std::make_shared<MemoryPreferences>();
    ContentsModel model;
    PdfHeadingScan scan(&worker, 0, preferences, QStringLiteral("b1"), &model);
    QSignalSpy finished(&scan, &PdfHeadingScan::finished);
    scan.start();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
    QVERIFY(!model.scanning());
    QCOMPARE(preferences->text(PdfHeadingScan::cacheKey(QStringLiteral("b1"), 0)),
             std::optional<QString>(QStringLiteral("[]")));
}

void TestPdfReaderParts::excerpt_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("excerpt");
    const QString line = QString(50, u'a') + QStringLiteral("MATCH") + QString(80, u'b');
    QTest::newRow("middle") << line << 50 << 55
                            << QString(40, u'a') + QStringLiteral("MATCH") + QString(70, u'b');
    QTest::newRow("near the start")
        << QStringLiteral("xx MATCH yy") << 3 << 8 << QStringLiteral("xx MATCH yy");
    QTest::newRow("at the end") << QString(45, u'c') + QStringLiteral("END") << 45 << 48
                                << QString(40, u'c') + QStringLiteral("END");
    // Line ends and a dotted leader are tidied; the ellipsis keeps to the word before it.
    QTest::newRow("contents line")
        << QStringLiteral("Rivers\r\n........ 12") << 0 << 6 << QStringLiteral("Rivers\u00A0… 12");
}

void TestPdfReaderParts::excerpt() {
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, excerpt);
    QCOMPARE(PdfSearchView::excerptOf({.page = 1, .pageText = text, .start = start, .end = end}),
             excerpt);
}

void TestPdfReaderParts::searchViewShowsMatches() {
    const QByteArray bytes = riverPages();
    const auto document = PdfDocument::open(bytes);
    PdfPageWorker worker(bytes);
    PdfTextSearcher searcher(&worker, document->pageCount());
    QList<int> selected;
    QTemporaryDir folder;
    QSettings preferences(folder.filePath(QStringLiteral("p.ini")), QSettings::IniFormat);
    auto* view = new PdfSearchView(
        &searcher, [&selected](int index) { selected << index; },
        RecentSearches(preferences, QStringLiteral("u1")));
    Window window(view);
    view->panel()->setText(QStringLiteral("  river "));
    view->panel()->submit();
    QCOMPARE(view->query(), QStringLiteral("river"));
    QTRY_VERIFY(!searcher.searching());
    QTRY_COMPARE(view->panel()->rows().size(), 2);
    const auto* row = qobject_cast<SearchResultRow*>(view->panel()->rows().first());
    QVERIFY(row);
    // Each match on its page, the excerpt from the page's own text.
    QCOMPARE(searcher.matches().at(0).page, 2);
    QCOMPARE(searcher.matches().at(1).page, 2);
    QVERIFY(view->findChildren<SearchExcerpt*>().first()->text().contains(u"the river bend"));
    QTRY_VERIFY(shownTexts(view).contains(QStringLiteral("2 results")));
    // Recorded without the blanks around it.
    QCOMPARE(RecentSearches(preferences, QStringLiteral("u1")).load(),
             QStringList{QStringLiteral("river")});

    QMetaObject::invokeMethod(view->panel()->rows().at(1), "tapped");
    QTRY_COMPARE(selected, QList<int>{1});

    // Nothing found.
    view->panel()->setText(QStringLiteral("ocean"));
    view->panel()->submit();
    QTRY_VERIFY(!searcher.searching());
    QTRY_COMPARE(view->panel()->rows().size(), 0);
    QTRY_VERIFY(shownTexts(view).contains(QStringLiteral("No results")));
}

void TestPdfReaderParts::searchViewCapsRows() {
    // 35 lines of ten words: 350 matches on one page.
    QList<WrittenLine> lines;
    for (int i = 0; i < 35; ++i)
        lines.append(
            {QStringLiteral("cat cat cat cat cat cat cat cat cat cat"), 30.0 + i * 15, 10});
    const QByteArray bytes = writtenPdf({{.lines = lines}});
    const auto document = PdfDocument::open(bytes);
    PdfPageWorker worker(bytes);
    PdfTextSearcher searcher(&worker, document->pageCount());
    auto* view = new PdfSearchView(&searcher, {}, std::nullopt);
    Window window(view);
    view->panel()->setText(QStringLiteral("cat"));
    view->panel()->submit();
    QTRY_VERIFY(!searcher.searching());
    QCOMPARE(searcher.matches().size(), 350);
    QTRY_COMPARE(view->panel()->rows().size(), PdfSearchView::maxRows);
}

void TestPdfReaderParts::searchViewClearsAndRestores() {
    const QByteArray bytes = writtenPdf({{.lines = {{QStringLiteral("a river"), 100, 12}}}});
    const auto document = PdfDocument::open(bytes);
    PdfPageWorker worker(bytes);
    PdfTextSearcher searcher(&worker, document->pageCount());
    {
        auto* view = new PdfSearchView(&searcher, {}, std::nullopt);
        Window window(view);
        view->panel()->setText(QStringLiteral("river"));
        view->panel()->submit();
        QTRY_VERIFY(!searcher.searching());
        QTRY_COMPARE(view->panel()->rows().size(), 1);
    }
    // Opened again: the last query, its results and the field focused.
    {
        auto* view = new PdfSearchView(&searcher, {}, std::nullopt);
        Window window(view);
        QCOMPARE(view->query(), QStringLiteral("river"));
        QCOMPARE(view->panel()->text(), QStringLiteral("river"));
        QCOMPARE(view->panel()->rows().size(), 1);
        QTRY_VERIFY(view->panel()->field()->isFocused());
        // Emptying the field drops the search.
        view->panel()->setText(QString());
        emit view->panel()->field()->textEdited(QString());
        QCOMPARE(view->query(), QString());
        QVERIFY(!searcher.pattern());
        QVERIFY(searcher.matches().isEmpty());
    }
}

void TestPdfReaderParts::searchResultsAreHeard_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("told");
    QTest::addColumn<QString>("rowStart");
    const QLocale persian(QLocale::Persian, QLocale::Iran);
    const QLocale english(QLocale::English);
    QTest::newRow("Persian, two") << persian << QStringLiteral("river") << QStringLiteral("۲ نتیجه")
                                  << QStringLiteral("صفحهٔ ۲: ");
    QTest::newRow("English, two") << english << QStringLiteral("river")
                                  << QStringLiteral("2 results") << QStringLiteral("Page 2: ");
    QTest::newRow("English, one") << english << QStringLiteral("bend") << QStringLiteral("1 result")
                                  << QStringLiteral("Page 2: ");
    QTest::newRow("Persian, none")
        << persian << QStringLiteral("ocean") << QStringLiteral("نتیجه‌ای پیدا نشد")
        << QString();
    QTest::newRow("English, none")
        << english << QStringLiteral("ocean") << QStringLiteral("No results") << QString();
}

// Each result is heard with its page before its excerpt; the count is told once, when the search
// ends, and not again as the results change their marks.
void TestPdfReaderParts::searchResultsAreHeard() {
    QFETCH(QLocale, locale);
    QFETCH(QString, query);
    QFETCH(QString, told);
    QFETCH(QString, rowStart);
    EventRecorder recorder;
    const QByteArray bytes = riverPages();
    const auto document = PdfDocument::open(bytes);
    PdfPageWorker worker(bytes);
    PdfTextSearcher searcher(&worker, document->pageCount());
    auto* view = new PdfSearchView(&searcher, {}, std::nullopt);
    Window window(view);
    window.window.setLocale(locale);
    const auto toldCount = [&told] {
        int count = 0;
        for (const RecordedEvent& event : EventRecorder::events())
            count += event.type == QAccessible::ObjectShow &&
                     event.role == QAccessible::AlertMessage && event.name == told;
        return count;
    };
    view->panel()->setText(query);
    view->panel()->submit();
    QTRY_VERIFY(!searcher.searching());
    QTRY_COMPARE(toldCount(), 1);
    for (QWidget* row : view->panel()->rows()) {
        const QString name = QAccessible::queryAccessibleInterface(row)->text(QAccessible::Name);
        QVERIFY2(!rowStart.isEmpty() && name.startsWith(rowStart), qPrintable(name));
        QVERIFY2(name.size() > rowStart.size() + 3, qPrintable(name));
    }
    QVERIFY(rowStart.isEmpty() == view->panel()->rows().isEmpty());
    // Going to a match changes the marks, not the search.
    searcher.goToMatch(0);
    QCoreApplication::processEvents();
    QTest::qWait(50);
    QCOMPARE(toldCount(), 1);
}

void TestPdfReaderParts::searchViewTellsThePagesLeftOut_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("note");
    QTest::newRow("Persian")
        << QLocale(QLocale::Persian, QLocale::Iran)
        << QStringLiteral(
               "۲ صفحه جست‌وجو نشد، چون خواندن متن آن‌ها "
               "حافظه "
               "یا "
               "زمان زیادی می‌خواهد.");
    QTest::newRow("English") << QLocale(QLocale::English)
                             << QStringLiteral("2 pages were not searched: reading their text "
                                               "takes too much memory or time.");
}

// Pages whose text runs past the reading limits (here a limit no page can meet) are left out of
// the search, which ends and says so under its count.
void TestPdfReaderParts::searchViewTellsThePagesLeftOut() {
    QFETCH(QLocale, locale);
    QFETCH(QString, note);
    const QByteArray bytes = riverPages();
    PdfPageWorker worker(bytes);
    worker.setRenderTimeLimit(std::chrono::milliseconds(0));
    PdfTextSearcher searcher(&worker, 2);
    auto* view = new PdfSearchView(&searcher, {}, std::nullopt);
    Window window(view);
    window.window.setLocale(locale);
    view->panel()->setText(QStringLiteral("river"));
    view->panel()->submit();
    QTRY_VERIFY_WITH_TIMEOUT(!searcher.searching(), 30000);
    QCOMPARE(searcher.skippedPages(), (QList<int>{1, 2}));
    QVERIFY(searcher.matches().isEmpty());
    QTRY_VERIFY2(shownTexts(view).contains(note), qPrintable(shownTexts(view).join(u'|')));
}

MIVO_GUARDED_TEST_MAIN(TestPdfReaderParts)
#include "tst_pdf_reader_parts.moc"
