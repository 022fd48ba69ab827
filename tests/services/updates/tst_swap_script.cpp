#include "scratch_files.h"
#include "services/updates/platform/swap_script.h"
#include "updater_fakes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace mivo;
using namespace mivo::test;

namespace {

// A bundle in use, a new one in the staging folder and the script there, in a folder whose name
// a shell would split, expand and run if it ever saw it as text.
struct Layout {
    QTemporaryDir root;
    QString base;
    QString target;
    QString staging;
    QString fresh;
    QString script;

    Layout() {
        base = root.path() + QStringLiteral("/it's a $HOME `touch pwned` \"dir\"");
        target = base + QStringLiteral("/Mivo.app");
        staging = target + QStringLiteral(".update-new");
        fresh = staging + QStringLiteral("/Mivo.app");
        script = staging + QStringLiteral("/swap.sh");
        writeFile(target + QStringLiteral("/Contents/version"), "old");
        writeFile(fresh + QStringLiteral("/Contents/version"), "new");
    }
};

} // namespace

class TestSwapScript : public QObject {
    Q_OBJECT

private slots:
    void quotesEveryWord_data();
    void quotesEveryWord();
    void swapsOnceTheProgramHasQuit();
    void leavesAStuckProgramAlone();
    void movesTheOldBundleBackWhenTheNewOneCannotMove();
    void givesUpWhenTheBundleCannotMoveAside();

private:
    // Runs the script against `pid` and gives its exit status; `whileWaiting` runs once it has
    // started.
    int runScript(const Layout& layout, qint64 pid, SwapTiming timing,
                  const std::function<void()>& whileWaiting = {});
};

int TestSwapScript::runScript(const Layout& layout, qint64 pid, SwapTiming timing,
                              const std::function<void()>& whileWaiting) {
    writeFile(layout.script, swapScript(timing).toUtf8());
    QProcess script;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MIVO_UPDATE_NO_RELAUNCH"), QStringLiteral("1"));
    script.setProcessEnvironment(environment);
    script.setWorkingDirectory(layout.root.path());
    script.start(QStringLiteral("/bin/bash"), {layout.script, QString::number(pid), layout.target,
                                               layout.fresh, layout.staging});
    if (!script.waitForStarted())
        return -2;
    if (whileWaiting)
        whileWaiting();
    // The program was reaped already, so blocking here cannot keep it a zombie.
    if (!script.waitForFinished(20000))
        return -3;
    return script.exitCode();
}

void TestSwapScript::quotesEveryWord_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("plain") << "0.200"
                           << "'0.200'";
    QTest::newRow("empty") << ""
                           << "''";
    QTest::newRow("single quote") << "it's"
                                  << R"('it'\''s')";
    QTest::newRow("expansions") << "$HOME `id` $(id)"
                                << "'$HOME `id` $(id)'";
}

void TestSwapScript::quotesEveryWord() {
    QFETCH(QString, text);
    QFETCH(QString, quoted);
    QCOMPARE(shellQuote(text), quoted);
    // What bash makes of the word is the text itself.
    QProcess echo;
    echo.start(QStringLiteral("/bin/bash"),
               {QStringLiteral("-c"), QStringLiteral("printf %s ") + quoted});
    QVERIFY(echo.waitForFinished());
    QCOMPARE(QString::fromUtf8(echo.readAllStandardOutput()), text);
}

void TestSwapScript::swapsOnceTheProgramHasQuit() {
    Layout layout;
    // What an earlier update left behind goes first.
    writeFile(layout.target + QStringLiteral(".update-old/Contents/version"), "older");
    QProcess program;
    program.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    QVERIFY(program.waitForStarted());

    const int status =
        runScript(layout, program.processId(), {.tries = 200, .intervalMs = 50}, [&program] {
            QTest::qWait(150);
            program.kill();
            program.waitForFinished();
        });
    QCOMPARE(status, 0);
    QCOMPARE(readFile(layout.target + QStringLiteral("/Contents/version")), QByteArray("new"));
    QVERIFY(!QFileInfo::exists(layout.target + QStringLiteral(".update-old")));
    QVERIFY(!QFileInfo::exists(layout.staging));
    QVERIFY(!QFileInfo::exists(layout.root.path() + QStringLiteral("/pwned")));
    QCOMPARE(QDir(layout.base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("Mivo.app")});
}

void TestSwapScript::leavesAStuckProgramAlone() {
    Layout layout;
    QProcess program;
    program.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    QVERIFY(program.waitForStarted());

    const int status = runScript(layout, program.processId(), {.tries = 3, .intervalMs = 20});
    program.kill();
    program.waitForFinished();
    QCOMPARE(status, 1);
    QCOMPARE(readFile(layout.target + QStringLiteral("/Contents/version")), QByteArray("old"));
    QVERIFY(!QFileInfo::exists(layout.staging));
    QVERIFY(!QFileInfo::exists(layout.target + QStringLiteral(".update-old")));
}

void TestSwapScript::movesTheOldBundleBackWhenTheNewOneCannotMove() {
    Layout layout;
    QVERIFY(QDir(layout.fresh).removeRecursively());
    QCOMPARE(runScript(layout, endedProcessId(), {.tries = 3, .intervalMs = 20}), 1);
    QCOMPARE(readFile(layout.target + QStringLiteral("/Contents/version")), QByteArray("old"));
    QVERIFY(!QFileInfo::exists(layout.target + QStringLiteral(".update-old")));
    QVERIFY(!QFileInfo::exists(layout.staging));
}

void TestSwapScript::givesUpWhenTheBundleCannotMoveAside() {
    Layout layout;
    // Moving the bundle aside fails when it is not there.
    QVERIFY(QDir(layout.target).removeRecursively());
    QCOMPARE(runScript(layout, endedProcessId(), {.tries = 3, .intervalMs = 20}), 1);
    QVERIFY(!QFileInfo::exists(layout.target));
    QVERIFY(!QFileInfo::exists(layout.staging));
}

QTEST_GUILESS_MAIN(TestSwapScript)
#include "tst_swap_script.moc"
