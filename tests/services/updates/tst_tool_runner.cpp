/*
 * Runs real system tools through ProcessToolRunner and checks what it reports. Each data row goes
 * through both the awaited and the blocking call, which have to agree on status and output. A
 * separate test covers detached starts, where only the start itself is reported.
 */
#include "await.h"
#include "services/updates/platform/tool_runner.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace mivo;
using namespace mivo::test;
using namespace std::chrono_literals;

class TestToolRunner : public QObject {
    Q_OBJECT

private slots:
    void reportsHowAToolEnded_data();
    void reportsHowAToolEnded();
    void startsToolsThatOutliveTheCall();
};

void TestToolRunner::reportsHowAToolEnded_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("output");

    // The text sent to standard error must not show up in the output.
    QTest::newRow("success") << "/bin/sh" << QStringList{"-c", "echo out; echo err >&2"} << 0
                             << QByteArray("out\n");
    QTest::newRow("exit status") << "/bin/sh" << QStringList{"-c", "printf x; exit 3"} << 3
                                 << QByteArray("x");
    // The shell kills itself with a signal, so there is no exit status to pass on and -1 stands
    // in.
    QTest::newRow("crash") << "/bin/sh" << QStringList{"-c", "kill -SEGV $$"} << -1 << QByteArray();
    QTest::newRow("missing tool") << "/nonexistent/tool" << QStringList{} << -1 << QByteArray();
    // Five seconds against the runner's limit of 500 ms.
    QTest::newRow("out of time") << "/bin/sleep" << QStringList{"5"} << -1 << QByteArray();
}

void TestToolRunner::reportsHowAToolEnded() {
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, output);

    ProcessToolRunner runner(500ms);
    const ToolResult waited = await(runner.run(program, arguments));
    QCOMPARE(waited.exitStatus, status);
    QCOMPARE(waited.output, output);
    const ToolResult blocked = runner.runNow(program, arguments);
    QCOMPARE(blocked.exitStatus, status);
    QCOMPARE(blocked.output, output);
}

void TestToolRunner::startsToolsThatOutliveTheCall() {
    QTemporaryDir folder;
    const QString mark = folder.filePath(QStringLiteral("it ran"));
    ProcessToolRunner runner;
    // With `sh -c` the argument after the command text becomes $0, so the path with its space
    // needs no quoting here.
    QVERIFY(runner.startDetached(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("sleep 0.2; touch \"$0\""), mark}));
    // The tool sleeps 0.2 s first, so a missing mark shows that the call did not wait for it.
    QVERIFY(!QFileInfo::exists(mark));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(mark), 10000);
    QVERIFY(!runner.startDetached(QStringLiteral("/nonexistent/tool"), {}));
}

QTEST_GUILESS_MAIN(TestToolRunner)
#include "tst_tool_runner.moc"
