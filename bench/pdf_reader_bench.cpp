// The PDF reader on a generated book of 300 pages with chapter headings, measured in one run
// against baselines measured in the same run:
//  1. opening the book in the reader until its first page is drawn, against the bare engine
//     loading the file and rendering page 1;
//  2. the whole heading scan (page texts through the reader's worker, detection, cache), against
//     the text extractor `pdftotext -bbox-layout` on the same file;
//  3. the longest stretch the interface's thread was busy without returning to its event loop
//     while the reader opened and scanned.
// Prints the ratios and the block.

#include "app/preferences_scope.h"
#include "screen_fixture.h"
#include "screens/book_reader_screen.h"
#include "screens/reader/pdf_heading_scan.h"
#include "screens/reader/reader_panel.h"
#include "services/memory_preferences.h"
#include "ui/pdf/pdf_document.h"
#include "ui/pdf/pdf_page_worker.h"
#include "ui/pdf/pdf_viewer.h"
#include "written_pdf.h"

#include <QApplication>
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
#include <limits>

using namespace mivo;
using namespace mivo::test;

namespace {

constexpr int pages = 300;
constexpr int rounds = 3;

// The longest gap between two turns of the event loop while it runs.
class BlockWatch : public QObject {
public:
    BlockWatch() {
        _tick.setInterval(0);
        connect(&_tick, &QTimer::timeout, this, [this] {
            if (_since.isValid())
                _longest = std::max(_longest, _since.nsecsElapsed());
            _since.start();
        });
    }
    void start() {
        _longest = 0;
        _since.invalidate();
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

template <typename Done>
void runUntil(Done done) {
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QByteArray book = bookWithHeadings(pages, 4);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("book.pdf"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(book);
    }

    // 1. The bare engine: load and render page 1 at the reader's scale.
    qint64 bare = std::numeric_limits<qint64>::max();
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const auto document = PdfDocument::open(book);
        const QImage page = document->render(1, PdfViewer::largestFitZoom);
        bare = std::min(bare, timer.nsecsElapsed());
        Q_UNUSED(page);
    }

    // The reader: made, shown and open until its first page is drawn, and then its scan.
    qint64 opened = std::numeric_limits<qint64>::max();
    qint64 longestBlock = 0;
    for (int round = 0; round < rounds; ++round) {
        ScreenFixture fixture;
        fixture.setDirection(Qt::LeftToRight);
        PreferencesScope::provide(&fixture.window, &fixture.preferences);
        BlockWatch watch;
        watch.start();
        QElapsedTimer timer;
        timer.start();
        auto* screen = fixture.make<BookReaderScreen>(
            LibraryBook::fromJson(QJsonObject{{"id", QStringLiteral("bench-%1").arg(round)},
                                              {"title", "Bench"},
                                              {"formats", QJsonArray{"pdf"}}}),
            book);
        fixture.show(QSize(1280, 800));
        runUntil([&] { return screen->viewer() && screen->viewer()->isDrawn(1); });
        opened = std::min(opened, timer.nsecsElapsed());
        runUntil([&] {
            return screen->contents() && !screen->contents()->scanning() &&
                   !screen->contents()->headings().isEmpty();
        });
        longestBlock = std::max(longestBlock, watch.stop());
    }

    // 2. The scan alone, against the text extractor on the same file.
    qint64 scanned = std::numeric_limits<qint64>::max();
    int found = 0;
    for (int round = 0; round < rounds; ++round) {
        PdfPageWorker worker(book);
        ContentsModel model;
        auto preferences = std::make_shared<MemoryPreferences>();
        PdfHeadingScan scan(&worker, pages, preferences, QStringLiteral("bench"), &model);
        bool finished = false;
        QObject::connect(&scan, &PdfHeadingScan::finished, [&] { finished = true; });
        QElapsedTimer timer;
        timer.start();
        scan.start();
        runUntil([&] { return finished; });
        scanned = std::min(scanned, timer.nsecsElapsed());
        found = int(model.headings().size());
    }
    const QString extractor = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    qint64 extracted = 0;
    if (!extractor.isEmpty()) {
        extracted = std::numeric_limits<qint64>::max();
        for (int round = 0; round < rounds; ++round) {
            QElapsedTimer timer;
            timer.start();
            QProcess::execute(extractor, {QStringLiteral("-bbox-layout"), path,
                                          folder.filePath(QStringLiteral("book.html"))});
            extracted = std::min(extracted, timer.nsecsElapsed());
        }
    }

    std::printf("open to first page in the reader: %.1f ms, %.2f x the bare engine (%.1f ms)\n",
                opened / 1e6, double(opened) / double(bare), bare / 1e6);
    if (extracted > 0)
        std::printf("heading scan of %d pages (%d headings): %.1f ms, %.2f x pdftotext "
                    "-bbox-layout (%.1f ms)\n",
                    pages, found, scanned / 1e6, double(scanned) / double(extracted),
                    extracted / 1e6);
    else
        std::printf("heading scan of %d pages (%d headings): %.1f ms; pdftotext not installed "
                    "(scripts/install.sh)\n",
                    pages, found, scanned / 1e6);
    std::printf("longest interface block while opening and scanning: %.1f ms (target 16 ms)\n",
                longestBlock / 1e6);
    return 0;
}
