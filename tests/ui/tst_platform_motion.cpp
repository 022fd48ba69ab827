/*
 * Checks how the desktop's wish for reduced motion is read and carried into MivoMotion. The two
 * parsers are given raw text, ScriptedMotion gives prepared answers to test when follow() asks
 * again, and the Linux tests run the real reader against a small gsettings script and a kdeglobals
 * file reached through environment variables. MivoMotion's setting is shared by all the tests, so
 * cleanup() clears it after each one.
 */
#include "message_capture.h"
#include "ui/motion.h"
#include "ui/platform_motion.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>

using namespace mivo;

// Test data columns are passed as Qt metatypes. An empty optional in them means that the desktop
// gave no answer, which differs from an answer of false.
Q_DECLARE_METATYPE(std::optional<bool>)

namespace {

// A reader whose desktop gives the answers in turn, then none.
class ScriptedMotion : public PlatformMotion {
public:
    QList<bool> answers;
    int asked = 0;

protected:
    // Each call is counted, but once the list is empty answer() is not called, as with a desktop
    // that has no such setting.
    void ask() override {
        ++asked;
        if (!answers.isEmpty())
            answer(answers.takeFirst());
    }
};

// Sets an environment variable for the life of the object.
class Environment {
public:
    // The old value is saved before the new one is written. _had is needed because qgetenv() gives
    // an empty array both for an unset variable and for one set to nothing.
    Environment(const char* name, const QByteArray& value)
        : _name(name)
        , _old(qgetenv(name))
        , _had(qEnvironmentVariableIsSet(name)) {
        qputenv(name, value);
    }
    ~Environment() {
        if (_had)
            qputenv(_name, _old);
        else
            qunsetenv(_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char* _name;
    QByteArray _old;
    bool _had;
};

} // namespace

class TestPlatformMotion : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { MivoMotion::setReduced(false); }

    void gnomeKey_data();
    void gnomeKey();
    void kdeGlobals_data();
    void kdeGlobals();
    void followsOnEveryActivation();
    void desktopReader_data();
    void desktopReader();
    void anUnansweredReadEndsWithTheReader();
};

void TestPlatformMotion::gnomeKey_data() {
    QTest::addColumn<QByteArray>("printed");
    QTest::addColumn<std::optional<bool>>("reduced");
    QTest::newRow("animations on") << QByteArray("true\n") << std::optional(false);
    // GNOME's key says whether animations are on, so the answer is its opposite: "false" means
    // reduced.
    QTest::newRow("animations off") << QByteArray("false\n") << std::optional(true);
    QTest::newRow("nothing printed") << QByteArray() << std::optional<bool>();
    QTest::newRow("something else") << QByteArray("'maybe'\n") << std::optional<bool>();
}

void TestPlatformMotion::gnomeKey() {
    QFETCH(QByteArray, printed);
    QFETCH(std::optional<bool>, reduced);
    QCOMPARE(DesktopMotion::gnomeReduced(printed), reduced);
}

void TestPlatformMotion::kdeGlobals_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<std::optional<bool>>("reduced");
    QTest::newRow("instant") << QByteArray("[KDE]\nAnimationDurationFactor=0\n")
                             << std::optional(true);
    // Only a factor of 0 counts as reduced; 0.25 still moves.
    QTest::newRow("faster but moving")
        << QByteArray("[KDE]\nAnimationDurationFactor=0.25\n") << std::optional(false);
    // KConfig's [$i] marks a group or key as immutable. It must not be taken for part of the key's
    // name, nor for a subgroup such as [KDE][Sub] below, which gives no answer.
    QTest::newRow("immutable flags")
        << QByteArray("[KDE][$i]\nAnimationDurationFactor[$i]=0\n") << std::optional(true);
    QTest::newRow("spaces and line feeds of another system")
        << QByteArray("  [KDE]  \r\n AnimationDurationFactor = 0 \r\n") << std::optional(true);
    // The KDE group appears twice: 0 alone would give true, but the later 1 replaces it and gives
    // false.
    QTest::newRow("the last one counts")
        << QByteArray("[KDE]\nAnimationDurationFactor=0\n[General]\nx=1\n[KDE]\n"
                      "AnimationDurationFactor=1\n")
        << std::optional(false);
    QTest::newRow("another group")
        << QByteArray("[General]\nAnimationDurationFactor=0\n") << std::optional<bool>();
    QTest::newRow("a group inside KDE's")
        << QByteArray("[KDE][Sub]\nAnimationDurationFactor=0\n") << std::optional<bool>();
    QTest::newRow("not set") << QByteArray("[KDE]\nSingleClick=false\n") << std::optional<bool>();
    // Qt's number conversions return 0 on failure, which would read as instant, so the failure
    // itself has to be noticed.
    QTest::newRow("not a number") << QByteArray("[KDE]\nAnimationDurationFactor=fast\n")
                                  << std::optional<bool>();
    QTest::newRow("commented out")
        << QByteArray("[KDE]\n#AnimationDurationFactor=0\n") << std::optional<bool>();
}

void TestPlatformMotion::kdeGlobals() {
    QFETCH(QByteArray, file);
    QFETCH(std::optional<bool>, reduced);
    QCOMPARE(DesktopMotion::kdeReduced(file), reduced);
}

void TestPlatformMotion::followsOnEveryActivation() {
    ScriptedMotion desktop;
    desktop.answers = {true, false};
    // follow() asks at once, before any activation, and takes the first answer, true.
    desktop.follow();
    QCOMPARE(desktop.asked, 1);
    QVERIFY(MivoMotion::reduced());

    // The signal is emitted by hand, so no window has to change state. Going inactive must not
    // ask.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    QCOMPARE(desktop.asked, 1);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    QCOMPARE(desktop.asked, 2);
    QVERIFY(!MivoMotion::reduced());
    // No answer leaves the setting as it is.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    QVERIFY(!MivoMotion::reduced());
}

void TestPlatformMotion::desktopReader_data() {
    QTest::addColumn<QByteArray>("gsettings");  // the script's body; empty: not installed
    QTest::addColumn<QByteArray>("kdeglobals"); // empty: no file
    QTest::addColumn<std::optional<bool>>("reduced");
    // The last script prints nothing and fails, so it gives no answer of its own.
    const QByteArray on("echo true"), off("echo false"), noSchema("exit 1");
    const QByteArray instant("[KDE]\nAnimationDurationFactor=0\n");
    const QByteArray slower("[KDE]\nAnimationDurationFactor=2\n");
    QTest::newRow("GNOME without animations") << off << QByteArray() << std::optional(true);
    QTest::newRow("GNOME with animations") << on << QByteArray() << std::optional(false);
    // GNOME's answer alone would be false; KDE's instant setting must win over it.
    QTest::newRow("KDE instant beside GNOME's default") << on << instant << std::optional(true);
    QTest::newRow("KDE without gsettings") << QByteArray() << instant << std::optional(true);
    QTest::newRow("KDE slower") << QByteArray() << slower << std::optional(false);
    QTest::newRow("no GNOME schema") << noSchema << instant << std::optional(true);
    QTest::newRow("neither") << noSchema << QByteArray() << std::optional<bool>();
}

void TestPlatformMotion::desktopReader() {
#ifndef Q_OS_LINUX
    QSKIP("The desktop reader of Linux.");
#else
    QFETCH(QByteArray, gsettings);
    QFETCH(QByteArray, kdeglobals);
    QFETCH(std::optional<bool>, reduced);
    QTemporaryDir bin;
    QTemporaryDir config;
    QTemporaryDir systemConfig;
    if (!gsettings.isEmpty()) {
        QFile script(bin.filePath(QStringLiteral("gsettings")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n" + gsettings + "\n");
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    if (!kdeglobals.isEmpty()) {
        QFile file(config.filePath(QStringLiteral("kdeglobals")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kdeglobals);
    }
    // PATH is replaced rather than extended, so a gsettings installed on the machine cannot answer
    // when the row has none. The scripts manage without it, as echo and exit are built into the
    // shell.
    const Environment path("PATH", bin.path().toLocal8Bit());
    const Environment home("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    // An empty folder keeps the machine's own system-wide settings out of the result.
    const Environment system("XDG_CONFIG_DIRS", systemConfig.path().toLocal8Bit());

    // Start from the other value, so that an answer shows.
    const bool before = !reduced.value_or(false);
    // A row that expects true starts from false. A row with no answer starts from true and must
    // still be true at the end.
    MivoMotion::setReduced(before);
    // Declared after the variables and folders, so the reader is destroyed before they are
    // restored and removed.
    const std::unique_ptr<PlatformMotion> desktop = PlatformMotion::make();
    QVERIFY(desktop);
    desktop->follow();
    if (reduced) {
        QTRY_COMPARE(MivoMotion::reduced(), *reduced);
    } else {
        // There is no event to wait for when no answer comes, so the reader gets a fixed time in
        // which a wrong one would show.
        QTest::qWait(300);
        QCOMPARE(MivoMotion::reduced(), before);
    }
#endif
}

// GNOME's tool that has not answered when the reader goes (the application quits) ends with it,
// at once and without a word in the log, rather than running on after the application.
void TestPlatformMotion::anUnansweredReadEndsWithTheReader() {
#ifndef Q_OS_LINUX
    QSKIP("The desktop reader of Linux.");
#else
    using namespace mivo::test;
    QTemporaryDir bin;
    QTemporaryDir config;
    const QString pidFile = bin.filePath(QStringLiteral("pid"));
    {
        // The block closes the file before the reader starts: the text must be on disk, and Linux
        // can refuse to run a file still open for writing.
        QFile script(bin.filePath(QStringLiteral("gsettings")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // exec puts sleep in the shell's place under the same process id, so the number noted is
        // that of the process that keeps running.
        script.write("#!/bin/sh\necho $$ > '" + pidFile.toLocal8Bit() + "'\nexec sleep 60\n");
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The old PATH stays at the end because the script needs sleep; the test's folder comes first
    // so that its gsettings is the one found.
    const Environment path("PATH", bin.path().toLocal8Bit() + ':' + qgetenv("PATH"));
    const Environment home("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    std::unique_ptr<PlatformMotion> desktop = PlatformMotion::make();
    QVERIFY(desktop);
    desktop->follow();
    // The tool must be running before the reader is destroyed, or the test would prove nothing.
    QTRY_VERIFY(QFile(pidFile).size() > 0);
    QFile noted(pidFile);
    QVERIFY(noted.open(QIODevice::ReadOnly));
    const pid_t pid = pid_t(noted.readAll().trimmed().toLongLong());
    QVERIFY(pid > 0);

    // Capturing starts only now, so the log covers just the end of the reader.
    MessageCapture log;
    QElapsedTimer going;
    going.start();
    desktop.reset();
    QVERIFY2(going.elapsed() < 2000, qPrintable(QString::number(going.elapsed())));
    QCOMPARE(log.messages(), QStringList());
    // Signal 0 delivers nothing and only tests whether the process exists. An ended child that has
    // not been waited for still exists, so the reader must have collected it too.
    QVERIFY2(::kill(pid, 0) != 0, "the tool still runs");
#endif
}

QTEST_MAIN(TestPlatformMotion)
#include "tst_platform_motion.moc"
