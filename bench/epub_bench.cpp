// Opening a generated EPUB of 300 sections in the reader page through the bridge, to its first
// "relocated", against the bare EPUB library opening the same book in the same web engine with no
// page or bridge of ours, in alternating rounds (goal: at most 1.3 times). And the resident memory
// an open reader adds (this process and the engine's processes together, proportional set size,
// the web engine's start included) against what the bare library's page adds, each measured in a
// fresh process of its own a second after the work of the opening is done (for the reader, its
// heading scan), in alternating rounds (goal: at most 1.2 times). Prints the goals and
// the spread of the paired ratios; exits 1 when a median misses.

#include "bench_goals.h"
#include "epub_maker.h"
#include "ui/epub/native_epub_bridge.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

using namespace mivo;

namespace {

constexpr int sections = 300;
constexpr int rounds = 5;
constexpr int memoryRounds = 3;
const char bareMemoryMode[] = "--memory-bare";
const char readerMemoryMode[] = "--memory-reader";
constexpr int timeout = 120000;

QByteArray bigBook() {
    QList<test::EpubChapter> chapters;
    const QString paragraph = QStringLiteral(
        "<p>Reza tar tunnelbanan till Gamla stan. Gatorna är smala och husen är gula, röda och "
        "orange. Många turister tar bilder, och båtarna åker förbi på vattnet.</p>");
    for (int i = 1; i <= sections; ++i)
        chapters.append({QStringLiteral("Section %1").arg(i),
                         QStringLiteral("<h1>Section %1</h1>").arg(i) + paragraph.repeated(12)});
    return test::makeEpub(QStringLiteral("Three hundred sections"), chapters);
}

// Runs the event loop until `done` holds or `milliseconds` pass; false on the time-out.
template <typename Done>
bool waitFor(Done done, int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

void pause(int milliseconds) {
    waitFor([] { return false; }, milliseconds);
}

// Resident kilobytes of a process and all its descendants, shared pages divided among the
// processes sharing them (proportional set size), so that the engine's libraries mapped in each
// of its processes count once.
qint64 residentTree(qint64 pid) {
    qint64 total = 0;
    QFile status(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Pss:"))
                total += line.mid(4).trimmed().split(' ').value(0).toLongLong();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 child = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // The parent's id is the second field after the command's closing parenthesis.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.value(1).toLongLong() == pid)
            total += residentTree(child);
    }
    return total;
}

// Opens the book through the bridge and waits for the first location; the bridge is kept in
// `keep` when given, and then after the time taken also for the end of the work the page does on
// opening a book (its heading scan reads every section), which the bare page does not do.
qint64 openWithBridge(const QByteArray& book, std::unique_ptr<EpubBridge>* keep = nullptr) {
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<EpubBridge> bridge = std::make_unique<NativeEpubBridge>();
    bool located = false;
    bool scanned = false;
    QObject::connect(bridge.get(), &EpubBridge::event, bridge.get(),
                     [&located, &scanned](const QJsonObject& event) {
                         const QJsonValue type = event.value(QLatin1String("type"));
                         located = located || type == QLatin1String("relocated");
                         scanned = scanned || type == QLatin1String("headings");
                     });
    bridge->view()->resize(1000, 700);
    bridge->view()->show();
    bridge->send(
        QJsonObject{{"type", "open"}, {"cfi", QJsonValue()}, {"theme", "dark"}, {"fontSize", 100}},
        book);
    if (!waitFor([&located] { return located; }, timeout))
        std::fprintf(stderr, "the reader page did not open the book\n");
    const qint64 elapsed = timer.nsecsElapsed();
    if (keep) {
        if (!waitFor([&scanned] { return scanned; }, timeout))
            std::fprintf(stderr, "the reader page did not report the book's headings\n");
        *keep = std::move(bridge);
    }
    return elapsed;
}

qint64 openBare(const QByteArray& book, std::unique_ptr<QWebEngineView>* keep = nullptr) {
    QElapsedTimer timer;
    timer.start();
    auto owned = std::make_unique<QWebEngineView>();
    QWebEngineView& view = *owned;
    view.resize(1000, 700);
    view.show();
    view.load(QUrl(QStringLiteral("qrc:/bench/bare.html")));
    if (!waitFor([&view] { return view.title() == QLatin1String("ready"); }, timeout))
        std::fprintf(stderr, "the bare page did not load\n");
    view.page()->runJavaScript(
        QStringLiteral("openBook(\"%1\")").arg(QString::fromLatin1(book.toBase64())));
    if (!waitFor([&view] { return view.title() == QLatin1String("relocated"); }, timeout))
        std::fprintf(stderr, "the bare library did not open the book\n");
    const qint64 elapsed = timer.nsecsElapsed();
    if (keep)
        *keep = std::move(owned);
    return elapsed;
}

// In a process of its own, from before the web engine starts: the kilobytes one open book adds
// once its opening's work is done, printed for the parent.
int addedMemory(bool reader) {
    const QByteArray book = bigBook();
    const qint64 pid = getpid();
    const qint64 before = residentTree(pid);
    std::unique_ptr<EpubBridge> bridge;
    std::unique_ptr<QWebEngineView> view;
    if (reader)
        openWithBridge(book, &bridge);
    else
        openBare(book, &view);
    pause(1000);
    std::printf("added %lld\n", static_cast<long long>(residentTree(pid) - before));
    return 0;
}

double addedMemoryOf(const char* mode) {
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(mode)});
    if (!process.waitForFinished(timeout) || process.exitCode() != 0)
        qFatal("The memory measure %s did not finish.", mode);
    const QByteArray output = process.readAllStandardOutput();
    const qsizetype at = output.lastIndexOf("added ");
    return at < 0 ? 0 : output.mid(at + 6).trimmed().toDouble() / 1024.0;
}

} // namespace

int main(int argc, char** argv) {
    registerEpubBookScheme();
    QApplication application(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], bareMemoryMode) == 0)
        return addedMemory(false);
    if (argc > 1 && std::strcmp(argv[1], readerMemoryMode) == 0)
        return addedMemory(true);

    const QByteArray book = bigBook();
    const QString subject =
        QStringLiteral("%1 sections, %2 KB").arg(sections).arg(book.size() / 1024);
    // One of each first, so that both run on a started engine and a warm cache.
    openBare(book);
    openWithBridge(book);
    std::vector<double> bareTimes;
    std::vector<double> readerTimes;
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        const auto [bridged, bare] = bench::inTurn(
            round, [&] { return openWithBridge(book); }, [&] { return openBare(book); });
        bareTimes.push_back(bare / 1e6);
        readerTimes.push_back(bridged / 1e6);
        ratios.push_back(double(bridged) / double(bare));
    }

    std::vector<double> bareMemory;
    std::vector<double> readerMemory;
    std::vector<double> memoryRatios;
    for (int round = 0; round < memoryRounds; ++round) {
        const auto [reader, bare] = bench::inTurn(
            round, [] { return addedMemoryOf(readerMemoryMode); },
            [] { return addedMemoryOf(bareMemoryMode); });
        bareMemory.push_back(bare);
        readerMemory.push_back(reader);
        memoryRatios.push_back(reader / bare);
    }

    bench::Goals goals;
    bench::Goals::show("bare library to first location", subject, bareTimes, "ms");
    bench::Goals::show("reader to first location", subject, readerTimes, "ms");
    goals.atMost("reader open / bare library open", subject, ratios, 1.3);
    bench::Goals::show("memory the bare library page adds", subject, bareMemory, "MB");
    bench::Goals::show("memory an open reader adds", subject, readerMemory, "MB");
    goals.atMost("reader memory / bare library memory", subject, memoryRatios, 1.2);
    return goals.exitCode();
}
