/*
 * Runs the generated swap scripts under a real bash in throwaway folders and checks what is left
 * on disk. Each swap test starts from a version in use and a staging folder beside it, writes the
 * script into that staging folder, and passes it a process id and the paths as arguments. One form
 * of the script swaps a bundle; the other swaps an install folder and may also start the program
 * in it. Status 0 goes with the new version in place, status 1 with a swap that did not go
 * through. After every run the staging folder has to be gone, script included.
 */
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
        // If the backquoted command ran, it would leave a file called pwned in the script's
        // working folder, which is root; two of the tests look for it there.
        base = root.path() + QStringLiteral("/it's a $HOME `touch pwned` \"dir\"");
        target = base + QStringLiteral("/Mivo.app");
        staging = target + QStringLiteral(".update-new");
        fresh = staging + QStringLiteral("/Mivo.app");
        script = staging + QStringLiteral("/swap.sh");
        // Only this file tells the two bundles apart, so reading it at the target shows which one
        // ended up in place.
        writeFile(target + QStringLiteral("/Contents/version"), "old");
        writeFile(fresh + QStringLiteral("/Contents/version"), "new");
    }
};

// An install folder in use and a new one in the staging folder, whose programs are bash scripts
// that note their version in "launched" beside the folder.
struct FolderLayout {
    QTemporaryDir root;
    // Member initialisers run in declaration order, so root has to stay first and each path has to
    // follow the one it extends.
    QString base = root.path() + QStringLiteral("/it's a $HOME `touch pwned` \"dir\"");
    QString target = base + QStringLiteral("/Mivo");
    QString staging = target + QStringLiteral(".update-new");
    QString fresh = staging + QStringLiteral("/Mivo");
    QString script = staging + QStringLiteral("/swap.sh");

    FolderLayout() {
        writeFile(target + QStringLiteral("/version"), "old");
        writeFile(fresh + QStringLiteral("/version"), "new");
    }
};

// The execute permission matters because these programs are started by their path, unlike the swap
// script, which is handed to bash as an argument.
void writeProgram(const QString& path, const QByteArray& text) {
    writeFile(path, text);
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

} // namespace

// Qt Test runs the private slots in this order and feeds each test from the `_data` slot of the
// same name. The runScript helpers stay out of the slots section, or they would count as tests.
class TestSwapScript : public QObject {
    Q_OBJECT

private slots:
    void quotesEveryWord_data();
    void quotesEveryWord();
    void swapsOnceTheProgramHasQuit();
    void leavesAStuckProgramAlone();
    void movesTheOldBundleBackWhenTheNewOneCannotMove();
    void givesUpWhenTheBundleCannotMoveAside();
    void swapsAnInstallFolder_data();
    void swapsAnInstallFolder();

private:
    // Runs the script against `pid` and gives its exit status; `whileWaiting` runs once it has
    // started.
    int runScript(const Layout& layout, qint64 pid, SwapTiming timing,
                  const std::function<void()>& whileWaiting = {});
    // Runs bash with the arguments (the script first) in the folder, with MIVO_UPDATE_NO_RELAUNCH
    // set unless `relaunch`.
    int runScript(const QString& folder, const QStringList& arguments, bool relaunch,
                  const std::function<void()>& whileWaiting = {});
};

int TestSwapScript::runScript(const Layout& layout, qint64 pid, SwapTiming timing,
                              const std::function<void()>& whileWaiting) {
    // The timing is part of the script's text, so each run writes its own. The script is expected
    // to remove the staging folder, and so the very file bash is running.
    writeFile(layout.script, swapScript(timing).toUtf8());
    // The order is fixed: process id, target, new bundle, staging folder. They reach bash as a
    // list, with no shell in between to split them.
    return runScript(
        layout.root.path(),
        {layout.script, QString::number(pid), layout.target, layout.fresh, layout.staging}, false,
        whileWaiting);
}

int TestSwapScript::runScript(const QString& folder, const QStringList& arguments, bool relaunch,
                              const std::function<void()>& whileWaiting) {
    QProcess script;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removed rather than just not set: the variable may be in the environment the tests run in,
    // and would then suppress the relaunch under test.
    if (relaunch)
        environment.remove(QStringLiteral("MIVO_UPDATE_NO_RELAUNCH"));
    else
        environment.insert(QStringLiteral("MIVO_UPDATE_NO_RELAUNCH"), QStringLiteral("1"));
    script.setProcessEnvironment(environment);
    script.setWorkingDirectory(folder);
    script.start(QStringLiteral("/bin/bash"), arguments);
    // The negative results cannot be mistaken for an exit status of the script, which is 0 to 255.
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
    // Without the quotes an empty word would vanish from the command and the arguments after it
    // would move up one place.
    QTest::newRow("empty") << ""
                           << "''";
    // Nothing can be escaped inside single quotes, so the word is closed, an escaped quote added
    // and the word reopened: 'it' then \' then 's' join to it's.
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
    // printf adds no newline, so the output can be compared with the text byte for byte.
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
    // Sleeps longer than the 200 tries at 50 ms, about 10 s, so the swap can only go ahead because
    // of the kill below.
    program.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    QVERIFY(program.waitForStarted());

    const int status =
        runScript(layout, program.processId(), {.tries = 200, .intervalMs = 50}, [&program] {
            // About three intervals of 50 ms, so the script finds the program still running before
            // it quits.
            QTest::qWait(150);
            program.kill();
            // Reaps the child. Until then its id stays in use and the script would go on waiting.
            program.waitForFinished();
        });
    QCOMPARE(status, 0);
    QCOMPARE(readFile(layout.target + QStringLiteral("/Contents/version")), QByteArray("new"));
    QVERIFY(!QFileInfo::exists(layout.target + QStringLiteral(".update-old")));
    QVERIFY(!QFileInfo::exists(layout.staging));
    QVERIFY(!QFileInfo::exists(layout.root.path() + QStringLiteral("/pwned")));
    // Hidden entries are listed too, so nothing at all may be left beside the bundle.
    QCOMPARE(QDir(layout.base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("Mivo.app")});
}

void TestSwapScript::leavesAStuckProgramAlone() {
    Layout layout;
    QProcess program;
    program.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    QVERIFY(program.waitForStarted());

    // Three tries at 20 ms are over long before the 30 s sleep, so the script has to give up.
    const int status = runScript(layout, program.processId(), {.tries = 3, .intervalMs = 20});
    // Ended before the checks, because a failed check returns from the test at once.
    program.kill();
    program.waitForFinished();
    QCOMPARE(status, 1);
    QCOMPARE(readFile(layout.target + QStringLiteral("/Contents/version")), QByteArray("old"));
    QVERIFY(!QFileInfo::exists(layout.staging));
    QVERIFY(!QFileInfo::exists(layout.target + QStringLiteral(".update-old")));
}

void TestSwapScript::movesTheOldBundleBackWhenTheNewOneCannotMove() {
    Layout layout;
    // The staging folder itself stays, so the first move works and only the second fails, which
    // forces the way back.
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
    // The process has already ended, so the status comes from the failed move and not from the
    // wait.
    QCOMPARE(runScript(layout, endedProcessId(), {.tries = 3, .intervalMs = 20}), 1);
    QVERIFY(!QFileInfo::exists(layout.target));
    QVERIFY(!QFileInfo::exists(layout.staging));
}

void TestSwapScript::swapsAnInstallFolder_data() {
    QTest::addColumn<QByteArray>("freshProgram"); // empty: none
    QTest::addColumn<bool>("relaunch");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("inPlace");
    // The notes land beside the install folder only when a program is started from its final
    // place; from the staging folder, `..` would be the staging folder itself. They are appended,
    // so the text also gives the order of the starts.
    QTest::addColumn<QByteArray>("launched");

    // Each program notes its version where the test finds it; the new one then keeps running.
    const QByteArray starts =
        "#!/bin/bash\necho new >>\"$(dirname \"$0\")/../launched\"\nsleep 2\n";
    // Ends at once with a failure, whereas the good program's two seconds far outlast the 10 start
    // tries at 20 ms.
    const QByteArray failsAtStart =
        "#!/bin/bash\necho new >>\"$(dirname \"$0\")/../launched\"\nexit 3\n";
    QTest::newRow("starts the new version")
        << starts << true << 0 << QByteArray("new") << QByteArray("new\n");
    QTest::newRow("no relaunch") << starts << false << 0 << QByteArray("new") << QByteArray();
    QTest::newRow("new version fails at start: the old one comes back")
        << failsAtStart << true << 1 << QByteArray("old") << QByteArray("new\nold\n");
    // The new program never ran, so only the old one leaves a note.
    QTest::newRow("new folder without the program: the old one comes back")
        << QByteArray() << true << 1 << QByteArray("old") << QByteArray("old\n");
    // Still status 1 although nothing is started: the missing program alone has to undo the swap.
    QTest::newRow("without the program and no relaunch")
        << QByteArray() << false << 1 << QByteArray("old") << QByteArray();
}

void TestSwapScript::swapsAnInstallFolder() {
    QFETCH(QByteArray, freshProgram);
    QFETCH(bool, relaunch);
    QFETCH(int, status);
    QFETCH(QByteArray, inPlace);
    QFETCH(QByteArray, launched);

    FolderLayout layout;
    const QString program = QStringLiteral("Mivo_Tarvoli");
    writeProgram(layout.target + QLatin1Char('/') + program,
                 "#!/bin/bash\necho old >>\"$(dirname \"$0\")/../launched\"\n");
    if (!freshProgram.isEmpty())
        writeProgram(layout.fresh + QLatin1Char('/') + program, freshProgram);
    // The folder form takes one more timing value, startTries, and the program's name as a fifth
    // argument after the staging folder.
    writeFile(layout.script,
              folderSwapScript({.tries = 3, .intervalMs = 20, .startTries = 10}).toUtf8());

    QCOMPARE(runScript(layout.root.path(),
                       {layout.script, QString::number(endedProcessId()), layout.target,
                        layout.fresh, layout.staging, program},
                       relaunch),
             status);
    QCOMPARE(readFile(layout.target + QStringLiteral("/version")), inPlace);
    const QString marks = layout.base + QStringLiteral("/launched");
    // A program started last may still be on its way to its note.
    QVERIFY2(QTest::qWaitFor([&] { return readFile(marks) == launched; }, 5000),
             readFile(marks).constData());
    // Only folders are listed, since the launched file may rightly lie here too.
    QCOMPARE(QDir(layout.base).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("Mivo")});
    QVERIFY(!QFileInfo::exists(layout.root.path() + QStringLiteral("/pwned")));
}

// A core application is enough: qWait and qWaitFor need an event loop but no display.
QTEST_GUILESS_MAIN(TestSwapScript)
#include "tst_swap_script.moc"
