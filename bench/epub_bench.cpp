// Opening a generated EPUB of 300 sections in the reader page through the bridge, to its first
// "relocated", against the bare EPUB library opening the same book in the same web engine with no
// page or bridge of ours. Prints the ratio of the fastest of a few rounds, and the resident
// memory an open reader adds (this process and the engine's processes together, proportional set
// size), the web engine's start included.

#include "epub_maker.h"
#include "ui/epub/epub_bridge.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QThread>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <unistd.h>

using namespace mivo;

namespace {

constexpr int sections = 300;
constexpr int rounds = 4;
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
// `keep` when given.
qint64 openWithBridge(const QByteArray& book, std::unique_ptr<EpubBridge>* keep = nullptr) {
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<EpubBridge> bridge = createEpubBridge();
    bool located = false;
    QObject::connect(bridge.get(), &EpubBridge::event, bridge.get(),
                     [&located](const QJsonObject& event) {
                         if (event.value(QLatin1String("type")) == QLatin1String("relocated"))
                             located = true;
                     });
    bridge->view()->resize(1000, 700);
    bridge->view()->show();
    bridge->send(
        QJsonObject{{"type", "open"}, {"cfi", QJsonValue()}, {"theme", "dark"}, {"fontSize", 100}},
        book);
    if (!waitFor([&located] { return located; }, timeout))
        std::fprintf(stderr, "the reader page did not open the book\n");
    const qint64 elapsed = timer.nsecsElapsed();
    if (keep)
        *keep = std::move(bridge);
    return elapsed;
}

qint64 openBare(const QByteArray& book) {
    QElapsedTimer timer;
    timer.start();
    QWebEngineView view;
    view.resize(1000, 700);
    view.show();
    view.load(QUrl(QStringLiteral("qrc:/bench/bare.html")));
    if (!waitFor([&view] { return view.title() == QLatin1String("ready"); }, timeout))
        std::fprintf(stderr, "the bare page did not load\n");
    view.page()->runJavaScript(
        QStringLiteral("openBook(\"%1\")").arg(QString::fromLatin1(book.toBase64())));
    if (!waitFor([&view] { return view.title() == QLatin1String("relocated"); }, timeout))
        std::fprintf(stderr, "the bare library did not open the book\n");
    return timer.nsecsElapsed();
}

} // namespace

int main(int argc, char** argv) {
    registerEpubBookScheme();
    QApplication application(argc, argv);
    const QByteArray book = bigBook();
    const qint64 pid = getpid();

    // Memory first, from a process in which the web engine has not started yet.
    const qint64 before = residentTree(pid);
    std::unique_ptr<EpubBridge> open;
    openWithBridge(book, &open);
    pause(1000);
    const qint64 after = residentTree(pid);
    open.reset();
    pause(500);

    qint64 bridged = std::numeric_limits<qint64>::max();
    qint64 bare = std::numeric_limits<qint64>::max();
    for (int round = 0; round < rounds; ++round) {
        bare = std::min(bare, openBare(book));
        bridged = std::min(bridged, openWithBridge(book));
    }
    std::printf("EPUB of %d sections (%lld KB): open to the first location %.1f ms through the "
                "bridge, %.1f ms with the bare library: %.2fx (target <= 1.3x)\n",
                sections, static_cast<long long>(book.size() / 1024), bridged / 1e6, bare / 1e6,
                static_cast<double>(bridged) / static_cast<double>(bare));
    std::printf("Resident memory added by an open reader: %.1f MB (target < 120 MB)\n",
                static_cast<double>(after - before) / 1024.0);
    return 0;
}
