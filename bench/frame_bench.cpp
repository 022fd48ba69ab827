// Cold start of the application to the first frame of a screen the learner can act on (sign-in,
// or home for a stored session), against a bare Qt Widgets program that opens one window with a
// line of text: each is started as a new process, in turn, and timed until it reports that frame.
// Prints the goal and the spread of the paired ratios; exits 1 when the median misses, or when
// there is no Xvfb to judge it on.
//
// The baseline shows text because a screen one can act on cannot do without: its first line
// brings up the font system (the system's font configuration read, its fonts listed, a face
// found for the script, the line shaped and its glyphs drawn), which a blank window never does.
// The blank window is timed as well, in the same rounds, and its ratio printed for information.
//
// The goal is judged on an X11 server (Xvfb, started here), the platform a Linux desktop runs the
// application on, where the display connection and the platform's OpenGL take part. The same
// programs are measured on the offscreen platform the other benchmarks use, and printed for
// information only: no learner sees it. All windows are 1200 by 800: the offscreen platform gets
// a desktop-sized screen, as its default (800 by 600) would shrink the application's window below
// the width at which pages fade in, while the bare windows keep the size they ask for.

#include "app/main.h"
#include "bench_goals.h"
#include "first_paint.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The two starts of a round move apart on a shared machine (single rounds' ratios from 0.8 to
// 2.4 in one run), so that the median of eleven rounds moved by up to two tenths either side of
// its centre from run to run: the median wants more of them.
constexpr int rounds = 21;
const char appMode[] = "--app";

QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();

// An X11 server of the benchmark's own on a free display, for as long as it lives.
class VirtualDisplay {
public:
    VirtualDisplay() {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty())
            return;
        // -displayfd: the server picks a free display and writes its number once it listens.
        _server.start(program,
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), QStringLiteral("1920x1080x24"),
                       QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        while (_server.waitForReadyRead(10000)) {
            _output += _server.readAllStandardOutput();
            if (_output.endsWith('\n')) {
                _name = QStringLiteral(":") + QString::fromLatin1(_output.trimmed());
                return;
            }
        }
    }
    ~VirtualDisplay() {
        _server.terminate();
        _server.waitForFinished(5000);
    }
    // ":N", or empty when there is no server.
    const QString& name() const { return _name; }

private:
    QProcess _server;
    QByteArray _output;
    QString _name;
};

// Milliseconds from the start of the program to its report of the first frame.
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
    const QString screens = scratch.filePath(QStringLiteral("screens.json"));
    QFile file(screens);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1920,
                      "height": 1080, "logicalDpi": 96, "dpr": 1}]})") < 0)
        qFatal("The offscreen screen's configuration could not be written.");
    file.close();
    const VirtualDisplay display;
    if (display.name().isEmpty()) {
        std::printf("Xvfb is missing (scripts/install.sh): the start cannot be judged on X11\n");
        return 1;
    }

    const QString self = QCoreApplication::applicationFilePath();
    const QString bare =
        QCoreApplication::applicationDirPath() + QStringLiteral("/frame_bare_window");
    mivo::bench::Goals goals;
    for (const bool x11 : {false, true}) {
        if (x11) {
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            environment.insert(QStringLiteral("DISPLAY"), display.name());
        } else {
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                               QStringLiteral("offscreen:configfile=") + screens);
        }
        // One start of each first, so that all run from a warm file cache.
        const QStringList textWindow{QStringLiteral("--text")};
        timeToFirstFrame(bare, {});
        timeToFirstFrame(bare, textWindow);
        timeToFirstFrame(self, {QString::fromLatin1(appMode)});
        std::vector<double> blankTimes;
        std::vector<double> textTimes;
        std::vector<double> appTimes;
        std::vector<double> ratios;
        std::vector<double> blankRatios;
        for (int round = 0; round < rounds; ++round) {
            const auto [appTime, textTime] = mivo::bench::inTurn(
                round, [&] { return timeToFirstFrame(self, {QString::fromLatin1(appMode)}); },
                [&] { return timeToFirstFrame(bare, textWindow); });
            const double blankTime = timeToFirstFrame(bare, {});
            blankTimes.push_back(blankTime);
            textTimes.push_back(textTime);
            appTimes.push_back(appTime);
            ratios.push_back(appTime / textTime);
            blankRatios.push_back(appTime / blankTime);
        }
        const QString subject =
            QStringLiteral("%1, %2 rounds").arg(x11 ? u"X11" : u"offscreen").arg(rounds);
        mivo::bench::Goals::show("blank window to first frame", subject, blankTimes, "ms");
        mivo::bench::Goals::show("window with a line of text to first frame", subject, textTimes,
                                 "ms");
        mivo::bench::Goals::show("application to first usable screen", subject, appTimes, "ms");
        mivo::bench::Goals::show("first usable screen / blank window", subject, blankRatios, "x");
        if (x11)
            goals.atMost("first usable screen / window with text", subject, ratios, 1.5);
        else
            mivo::bench::Goals::show("first usable screen / window with text", subject, ratios,
                                     "x");
    }
    return goals.exitCode();
}
