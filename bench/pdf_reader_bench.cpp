// The PDF reader on real typeset books (the system's bash manual set by groff as PDF, cut to 30,
// 300 and 1,000 pages) and on a generated one, each measured in rounds that alternate with their
// baseline, so that both see the same load:
//  1. opening the book in the reader until its first page is drawn, against the bare engine in a
//     process of its own drawn as the reader draws: a fresh page renderer driven directly through
//     PdfRenderProcess, without the viewer, its worker thread or the screen, handed the book's
//     file, asked its first page's size and drawing that page at the reader's scale (goal: at most
//     1.3 times; for the generated book, whose page the engine draws in a few ms, at most 1.3 times
//     or the bare engine and 10 ms, whichever is more: the reader's own steps, the screen, the
//     worker's thread and the answers' way to the interface, cost a few ms that so small a page
//     does not hide). Either side takes a renderer started ahead and left to get ready, as the
//     application's is while the book is on its way;
//  2. the longest stretch the interface's thread was busy without returning to its event loop,
//     counted from the screen's construction through the opening and the first seconds of the
//     heading scan (goal: under 16 ms), in rounds of its own: its watch keeps the interface's
//     thread spinning, which slows the opening measured in 1;
//  3. the whole heading scan (page texts through the reader's worker, detection, cache) against
//     one plain text pass over every page by the same engine (goal: at most 1.5 times) and
//     against `pdftotext -bbox-layout` on the same file (goal: at most 3 times). The scan's worker
//     takes a renderer made ready beforehand, as the reader's has one running by the time its
//     scan starts; the renderer is readied before the plain pass as well, so that both sides run
//     beside the same processes.
// Prints the goal and min / median / max of the paired ratios; exits 1 when a median misses.

#include "app/preferences_scope.h"
#include "bench_goals.h"
#include "screen_fixture.h"
#include "screens/book_reader_screen.h"
#include "screens/reader/pdf_heading_scan.h"
#include "screens/reader/reader_panel.h"
#include "services/memory_preferences.h"
#include "services/preference_writer.h"
#include "ui/pdf/pdf_document.h"
#include "ui/pdf/pdf_page_worker.h"
#include "ui/pdf/pdf_render_process.h"
#include "ui/pdf/pdf_viewer.h"
#include "written_pdf.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace mivo;
using namespace mivo::test;

namespace {

// An opening's time varies with the machine's load by more than the reader's own steps cost, and
// each side of a round draws in a renderer of its own: the median takes many rounds to settle.
constexpr int openRounds = 21;
constexpr int blockRounds = 5;
// What opening the generated book may take beyond the bare engine's, whatever its ratio: the
// reader's own fixed steps.
constexpr double openFixedMs = 10;
// The renderer an opening takes is left to get ready before the opening is timed, as the
// application's is while the book is on its way: getting ready, it touches the memory a drawing
// needs and draws a page of its own, then waits for its book. How often the wait looks, and the
// longest it waits.
constexpr int readyLookMs = 20;
constexpr int readyAtMostMs = 5000;
// A pass over a book's pages takes either of two speeds, a third to a half apart, from one round to
// the next on the shared machine, whichever side it is: the median wants more than a few rounds.
constexpr int scanRounds = 9;
// How long the block is watched once the first page is drawn, while the scan runs.
constexpr int watchedScanMs = 3000;

// The longest gap between two turns of the event loop, the first counted from start(). Its timer,
// due at once, keeps the thread turning its loop without a pause: a core the application never
// takes, whose spinning beside the renderer slowed the drawing of a first page by a quarter on
// the shared machine. A thread waiting asleep instead would count the system's delay in waking
// it (up to 12 ms there, for a thread doing nothing but sleeping 1 ms at a time).
class BlockWatch : public QObject {
public:
    BlockWatch() {
        _tick.setInterval(0);
        connect(&_tick, &QTimer::timeout, this, [this] {
            _longest = std::max(_longest, _since.nsecsElapsed());
            _since.start();
        });
    }
    void start() {
        _longest = 0;
        _since.start();
        _tick.start();
    }
    qint64 stop() {
        _tick.stop();
        return _longest;
    }

private:
    QTimer _tick;
    QElapsedTimer _since;
    qint64 _longest = 0;
};

// Handles events until `done`, looked at after every turn of the event loop; between turns the
// thread waits asleep for the next event, as the application's does, unless a watch keeps it
// turning. So an answer is seen in the turn that handles it, not at the end of a slice of polling.
template <typename Done>
void runUntil(Done done) {
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

struct Book {
    QString name;
    QString path;
    QByteArray bytes;
    int pages = 0;
    // Pages the engine draws in a few ms: the opening's goal allows the renderer's fixed cost.
    bool light = false;
};

// The bash manual set by groff as a PDF, its source repeated `copies` times and the output cut
// to `pages` pages.
std::optional<Book> typeset(const QString& folder, int pages, int copies) {
    const QString source = QStringLiteral("/usr/share/man/man1/bash.1.gz");
    if (!QFile::exists(source) || QStandardPaths::findExecutable(QStringLiteral("groff")).isEmpty())
        return std::nullopt;
    const QString path = folder + QStringLiteral("/typeset-%1.pdf").arg(pages);
    const QString script = QStringLiteral("for i in $(seq %1); do zcat %2; done | "
                                          "groff -Tpdf -man -o1-%3 > %4")
                               .arg(copies)
                               .arg(source)
                               .arg(pages)
                               .arg(path);
    if (QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), script}) != 0)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    Book book{.name = QString(), .path = path, .bytes = file.readAll()};
    book.pages = PdfDocument::open(book.bytes)->pageCount();
    book.name = QStringLiteral("typeset %1").arg(book.pages);
    return book;
}

Book generated(const QString& folder, int pages) {
    Book book{.name = QStringLiteral("written %1").arg(pages),
              .path = folder + QStringLiteral("/written.pdf"),
              .bytes = bookWithHeadings(pages, 4),
              .pages = pages,
              .light = true};
    QFile file(book.path);
    file.open(QIODevice::WriteOnly);
    file.write(book.bytes);
    return book;
}

// The time the processes this one started have run, in ns, when all of them are asleep; -1
// while one is not (Linux: their states and times are read from /proc).
qint64 childrenRunTime() {
    qint64 total = 0;
    const QDir threads(QStringLiteral("/proc/self/task"));
    for (const QString& thread : threads.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(threads.filePath(thread + QStringLiteral("/children")));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& child : children.readAll().split(' ')) {
            if (child.trimmed().isEmpty())
                continue;
            const QString folder = QStringLiteral("/proc/") + QString::fromLatin1(child.trimmed());
            QFile stat(folder + QStringLiteral("/stat"));
            QFile schedule(folder + QStringLiteral("/schedstat"));
            if (!stat.open(QIODevice::ReadOnly) || !schedule.open(QIODevice::ReadOnly))
                continue; // gone meanwhile
            const QByteArray status = stat.readAll();
            // The state follows the program's name, in parentheses.
            const qsizetype named = status.lastIndexOf(')');
            const char state = named >= 0 && named + 2 < status.size() ? status[named + 2] : '?';
            if (state == 'Z')
                continue;
            if (state != 'S')
                return -1;
            total += schedule.readAll().split(' ').value(0).toLongLong();
        }
    }
    return total;
}

// Starts the renderer the next opening takes, as the reader's viewer does, unless one is ready,
// and waits, handling events, until it is ready: asleep, having not run since the last look.
void readyRenderer() {
    PdfRenderProcess::prepare();
    QElapsedTimer waited;
    waited.start();
    qint64 before = -1;
    while (waited.elapsed() < readyAtMostMs) {
        QEventLoop waiting;
        QTimer::singleShot(readyLookMs, &waiting, &QEventLoop::quit);
        waiting.exec();
        const qint64 now = childrenRunTime();
        if (now >= 0 && now == before)
            return;
        before = now;
    }
}

// The bare engine in a process of its own, drawing as the reader's worker has it draw: the
// renderer made ready is handed the book's file, asked the first page's size and then to draw
// that page at the reader's scale (its largest fit: the window is wide enough for these pages).
// Gives the time until the drawn page is in hand. Then, as the worker does, a renderer is started
// for the next opening.
qint64 bareOpen(const Book& book) {
    QFile file(book.path);
    file.open(QIODevice::ReadOnly);
    const auto timeLimit = [] { return PdfPageWorker::renderTimeLimit; };
    const auto going = [] { return false; };
    QElapsedTimer timer;
    timer.start();
    PdfRenderProcess renderer(book.bytes, int(file.handle()));
    renderer.start();
    const PdfRenderProcess::Drawing told =
        renderer.measure(1, timeLimit, PdfPageWorker::renderMemoryLimit, going);
    const PdfRenderProcess::Drawing page = renderer.render(1, PdfViewer::largestFitZoom, timeLimit,
                                                           PdfPageWorker::renderMemoryLimit, going);
    const qint64 elapsed = timer.nsecsElapsed();
    if (told.outcome != PdfRenderProcess::Outcome::drawn ||
        page.outcome != PdfRenderProcess::Outcome::drawn) {
        std::printf("the renderer did not draw the first page of %s\n", qPrintable(book.name));
        std::exit(1);
    }
    renderer.replaceSpare();
    return elapsed;
}

// The reader made, shown and opened until its first page is drawn; then, when `watched`, its scan
// runs for a while. Gives the time to the first page and, when `watched`, the longest block. The
// book comes as the application hands it over: its bytes, and the file they were read from, open.
std::pair<qint64, qint64> readerOpen(const Book& book, int round, bool watched) {
    auto file = std::make_shared<QFile>(book.path);
    file->open(QIODevice::ReadOnly);
    ScreenFixture fixture;
    fixture.setDirection(Qt::LeftToRight);
    PreferencesScope::provide(&fixture.window, &fixture.preferences);
    BlockWatch watch;
    QElapsedTimer timer;
    if (watched)
        watch.start();
    timer.start();
    auto* screen = fixture.make<BookReaderScreen>(
        LibraryBook::fromJson(
            QJsonObject{{"id", QStringLiteral("bench-%1-%2").arg(book.pages).arg(round)},
                        {"title", "Bench"},
                        {"formats", QJsonArray{"pdf"}}}),
        book.bytes, file);
    fixture.show(QSize(1280, 800));
    runUntil([&] { return screen->viewer() && screen->viewer()->isDrawn(1); });
    const qint64 opened = timer.nsecsElapsed();
    QElapsedTimer scanning;
    scanning.start();
    // Wakes the wait at the end of the watch when nothing else does.
    QTimer end;
    end.setSingleShot(true);
    end.start(watchedScanMs + 1);
    runUntil([&] {
        return !watched || scanning.elapsed() > watchedScanMs ||
               (screen->contents() && !screen->contents()->scanning() &&
                !screen->contents()->headings().isEmpty());
    });
    const qint64 longest = watch.stop();
    // What the screen leaves to the preferences' writer (the headings found) is written before
    // the fixture's folder, which holds the preferences' file, goes.
    delete screen;
    PreferenceWriter::shared().flush();
    return {opened, longest};
}

qint64 plainPass(const Book& book) {
    QElapsedTimer timer;
    timer.start();
    const auto document = PdfDocument::open(book.bytes);
    qsizetype characters = 0;
    for (int page = 1; page <= document->pageCount(); ++page)
        characters += document->plainText(page).size();
    Q_UNUSED(characters);
    return timer.nsecsElapsed();
}

qint64 readerScan(const Book& book) {
    QElapsedTimer timer;
    timer.start();
    PdfPageWorker worker(book.bytes);
    ContentsModel model;
    auto preferences = std::make_shared<MemoryPreferences>();
    PdfHeadingScan scan(&worker, book.pages, preferences, QStringLiteral("bench"), &model);
    // Waits asleep, as an interface thread does between its events. A loop that spins here takes
    // a core from the scan's thread, and makes every page's memory the engine gives back cost a
    // round to that core to flush its address cache, which the plain pass on this thread never
    // pays.
    bool finished = false;
    QEventLoop waiting;
    QObject::connect(&scan, &PdfHeadingScan::finished, &waiting, [&] {
        finished = true;
        waiting.quit();
    });
    scan.start();
    if (!finished)
        waiting.exec();
    return timer.nsecsElapsed();
}

qint64 extractorPass(const Book& book, const QString& extractor, const QString& folder) {
    QElapsedTimer timer;
    timer.start();
    QProcess::execute(extractor, {QStringLiteral("-bbox-layout"), book.path,
                                  folder + QStringLiteral("/extracted.html")});
    return timer.nsecsElapsed();
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    bench::Goals goals;
    QTemporaryDir folder;
    QList<Book> books;
    for (const auto& [pages, copies] : {std::pair{30, 1}, std::pair{300, 4}, std::pair{1000, 12}}) {
        std::optional<Book> book = typeset(folder.path(), pages, copies);
        if (!book) {
            std::printf("groff or the bash manual is missing (scripts/install.sh): no typeset "
                        "books\n");
            return 1;
        }
        books.append(*book);
    }
    books.append(generated(folder.path(), 300));

    for (const Book& book : std::as_const(books)) {
        std::vector<double> ratios;
        std::vector<double> blocks;
        std::vector<double> readerTimes;
        std::vector<double> bareTimes;
        for (int round = 0; round < openRounds; ++round) {
            const auto [reader, bare] = bench::inTurn(
                round,
                [&] {
                    readyRenderer();
                    return readerOpen(book, round, false).first;
                },
                [&] {
                    readyRenderer();
                    return bareOpen(book);
                });
            ratios.push_back(double(reader) / double(bare));
            readerTimes.push_back(reader / 1e6);
            bareTimes.push_back(bare / 1e6);
        }
        for (int round = 0; round < blockRounds; ++round)
            blocks.push_back(readerOpen(book, openRounds + round, true).second / 1e6);
        bench::Goals::show("bare engine, own process: page 1 drawn", book.name, bareTimes, "ms");
        bench::Goals::show("reader open to first page drawn", book.name, readerTimes, "ms");
        const double bareMs = bench::spreadOf(bareTimes).median;
        goals.atMost("open to first page / bare, own process", book.name, ratios,
                     book.light ? std::max(1.3, (bareMs + openFixedMs) / bareMs) : 1.3);
        goals.atMost("longest interface block from construction", book.name, blocks, 16, "ms");
    }

    if (qEnvironmentVariableIsSet("MIVO_BENCH_OPEN_ONLY"))
        return goals.exitCode();
    const QString extractor = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    for (const Book& book : std::as_const(books)) {
        if (book.pages > 600)
            continue; // the scan's cost is per page: the books of 30 and about 300 pages show it
        std::vector<double> againstEngine;
        std::vector<double> againstExtractor;
        for (int round = 0; round < scanRounds; ++round) {
            const auto [scan, plain] = bench::inTurn(
                round,
                [&] {
                    readyRenderer();
                    return readerScan(book);
                },
                [&] {
                    readyRenderer();
                    return plainPass(book);
                });
            againstEngine.push_back(double(scan) / double(plain));
            if (!extractor.isEmpty())
                againstExtractor.push_back(double(scan) /
                                           double(extractorPass(book, extractor, folder.path())));
        }
        goals.atMost("heading scan / one plain text pass", book.name, againstEngine, 1.5);
        if (!againstExtractor.empty())
            goals.atMost("heading scan / pdftotext -bbox-layout", book.name, againstExtractor, 3);
    }
    return goals.exitCode();
}
