/*
 * Checks that calls to one SingleFlight share a running load, receive its value or exception
 * alike, and start a new load once it has ended. join starts a coroutine that runs until the load
 * waits for Gate::opened, so a test can line up callers before emitting the signal. The returned
 * tasks are dropped; results come back through references, so those locals must outlive the load.
 */
#include "await.h"
#include "services/single_flight.h"

#include <QCoro/QCoroSignal>
#include <QTest>

#include <stdexcept>

using namespace mivo;
using mivo::test::await;

namespace {

// A load that ends when the test opens the gate.
class Gate : public QObject {
    Q_OBJECT
signals:
    void opened();
};

// The signal must come after the wait has begun, since an earlier emission is not remembered.
QCoro::Task<int> loadThrough(Gate* gate, int value, bool fail) {
    co_await qCoro(gate, &Gate::opened);
    if (fail)
        throw std::runtime_error("load failed");
    co_return value;
}

QCoro::Task<int> immediately(int value) {
    co_return value;
}

// Awaits the shared load and records what it received.
QCoro::Task<> join(SingleFlight<int>& flight, int& starts, Gate* gate, bool fail, QString& seen) {
    try {
        const int value = co_await flight.run([&starts, gate, fail] {
            ++starts;
            return loadThrough(gate, 7, fail);
        });
        seen = QString::number(value);
    } catch (const std::runtime_error& error) {
        seen = QString::fromUtf8(error.what());
    }
}

} // namespace

class TestSingleFlight : public QObject {
    Q_OBJECT

private slots:
    void callersShareOneLoad_data();
    void callersShareOneLoad();
    void nextCallStartsAfresh();
    void loadThatEndsAtOnce();
    void waitersOutliveTheHolder();
};

void TestSingleFlight::callersShareOneLoad_data() {
    QTest::addColumn<bool>("fail");
    QTest::addColumn<QString>("expected");
    QTest::newRow("value") << false << QStringLiteral("7");
    QTest::newRow("failure") << true << QStringLiteral("load failed");
}

void TestSingleFlight::callersShareOneLoad() {
    QFETCH(bool, fail);
    QFETCH(QString, expected);

    SingleFlight<int> flight;
    Gate gate;
    int starts = 0;
    QString seen[3];
    for (QString& slot : seen)
        join(flight, starts, &gate, fail, slot);
    // The first join starts the load and the next two find it pending, so the count stays at 1.
    QCOMPARE(starts, 1);
    QVERIFY(flight.isPending());

    emit gate.opened();
    QTRY_VERIFY(!flight.isPending());
    for (const QString& slot : seen)
        QCOMPARE(slot, expected);
}

void TestSingleFlight::nextCallStartsAfresh() {
    SingleFlight<int> flight;
    Gate gate;
    int starts = 0;
    QString first;
    join(flight, starts, &gate, false, first);
    emit gate.opened();
    QTRY_COMPARE(first, QStringLiteral("7"));

    QString second;
    join(flight, starts, &gate, false, second);
    // An ended load is not kept as a cache: the count goes from 1 to 2.
    QCOMPARE(starts, 2);
    emit gate.opened();
    QTRY_COMPARE(second, QStringLiteral("7"));
}

void TestSingleFlight::loadThatEndsAtOnce() {
    SingleFlight<int> flight;
    // This load ends without suspending, so run must not leave it marked as pending.
    QCOMPARE(await(flight.run([] { return immediately(3); })), 3);
    QVERIFY(!flight.isPending());
    QCOMPARE(await(flight.run([] { return immediately(4); })), 4);
}

void TestSingleFlight::waitersOutliveTheHolder() {
    Gate gate;
    int starts = 0;
    QString seen;
    {
        // Destroyed at the closing brace while the load still waits, so neither load nor waiter
        // may depend on it.
        SingleFlight<int> flight;
        join(flight, starts, &gate, false, seen);
    }
    emit gate.opened();
    QTRY_COMPARE(seen, QStringLiteral("7"));
}

QTEST_GUILESS_MAIN(TestSingleFlight)
#include "tst_single_flight.moc"
