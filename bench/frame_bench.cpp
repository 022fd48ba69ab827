// Cold start of the application to the first frame of a screen the learner can act on (sign-in,
// or home for a stored session), against a bare Qt Widgets program that opens one window: both
// are started as new processes, in turn, and timed until they report that frame. Prints the goal
// and the spread of the paired ratios; exits 1 when the median misses.
//
// Both windows are 1200 by 800. On the offscreen platform both programs get a desktop-sized
// screen: its default (800 by 600) would shrink the application's window below the width at
// which pages fade in, while the bare window keeps the size it asks for.

#include "app/main.h"
#include "bench_goals.h"
#include "first_paint.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int rounds = 11;
const char appMode[] = "--app";

// Milliseconds from the start of the program to its report of the first frame.
QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();

double timeToFirstFrame(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessEnvironment(environment);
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

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], appMode) == 0)
        return mivo::main(argc, argv, [](QMainWindow& window, mivo::MivoChannel&) {
            // The boot screen shows while the stored session is checked; the frame that counts
            // paints the sign-in page, or home for a stored session.
            new FirstPaint(&window, [](const QWidget* painted) {
                for (const QWidget* at = painted; at; at = at->parentWidget())
                    if (at->inherits("mivo::SignInScreen") || at->inherits("mivo::HomeScreen"))
                        return true;
                return false;
            });
        });

    QCoreApplication application(argc, argv);
    const QTemporaryDir scratch;
    if (environment.value(QStringLiteral("QT_QPA_PLATFORM")) == u"offscreen") {
        const QString screens = scratch.filePath(QStringLiteral("screens.json"));
        QFile file(screens);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1920,
                          "height": 1080, "logicalDpi": 96, "dpr": 1}]})") < 0)
            qFatal("The offscreen screen's configuration could not be written.");
        file.close();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                           QStringLiteral("offscreen:configfile=") + screens);
    }
    const QString self = QCoreApplication::applicationFilePath();
    const QString bare =
        QCoreApplication::applicationDirPath() + QStringLiteral("/frame_bare_window");

    // One start of each first, so that both run from a warm file cache.
    timeToFirstFrame(bare, {});
    timeToFirstFrame(self, {QString::fromLatin1(appMode)});
    std::vector<double> bareTimes;
    std::vector<double> appTimes;
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        const auto [appTime, bareTime] = mivo::bench::inTurn(
            round, [&] { return timeToFirstFrame(self, {QString::fromLatin1(appMode)}); },
            [&] { return timeToFirstFrame(bare, {}); });
        bareTimes.push_back(bareTime);
        appTimes.push_back(appTime);
        ratios.push_back(appTime / bareTime);
    }
    const QString subject = QStringLiteral("%1 rounds").arg(rounds);
    mivo::bench::Goals::show("bare window to first frame", subject, bareTimes, "ms");
    mivo::bench::Goals::show("application to first usable screen", subject, appTimes, "ms");
    mivo::bench::Goals goals;
    goals.atMost("first usable screen / bare window", subject, ratios, 1.5);
    return goals.exitCode();
}
