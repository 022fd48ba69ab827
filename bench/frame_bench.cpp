// Cold start of the application to its first painted frame, against a bare Qt Widgets program
// that opens one window: both are started as new processes, in turn, and timed until they report
// their first frame. Prints the ratio of the medians.

#include "app/main.h"
#include "first_paint.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int rounds = 11;
const char appMode[] = "--app";

// Milliseconds from the start of the program to its report of the first frame.
double timeToFirstFrame(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    while (!process.readAllStandardOutput().contains("painted")) {
        if (!process.waitForReadyRead(30000))
            qFatal("%s did not report its first frame.", qPrintable(program));
    }
    const double elapsed = timer.nsecsElapsed() / 1e6;
    if (!process.waitForFinished(10000))
        process.kill();
    return elapsed;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], appMode) == 0)
        return mivo::main(argc, argv,
                          [](QMainWindow& window, mivo::MivoChannel&) { new FirstPaint(&window); });

    QCoreApplication application(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    const QString bare =
        QCoreApplication::applicationDirPath() + QStringLiteral("/frame_bare_window");

    // One start of each first, so that both run from a warm file cache.
    timeToFirstFrame(bare, {});
    timeToFirstFrame(self, {QString::fromLatin1(appMode)});
    std::vector<double> bareTimes;
    std::vector<double> appTimes;
    for (int round = 0; round < rounds; ++round) {
        bareTimes.push_back(timeToFirstFrame(bare, {}));
        appTimes.push_back(timeToFirstFrame(self, {QString::fromLatin1(appMode)}));
    }
    const double app = median(appTimes);
    const double baseline = median(bareTimes);
    std::printf("start to first frame, median of %d: application %.1f ms, bare window %.1f ms\n",
                rounds, app, baseline);
    std::printf("ratio %.3f (target at most 1.5)\n", app / baseline);
    return 0;
}
