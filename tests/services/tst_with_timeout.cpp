/*
 * Runs withTimeout against coroutine loads of known length and checks the three ways the race can
 * go: the load gives its value in time, the load throws in time, or the limit passes first. The
 * loads report through a flag as well as a result, so a test can tell giving up on a load from
 * stopping it.
 */
#include "await.h"
#include "services/with_timeout.h"

#include <QCoro/QCoroTimer>
#include <QTest>

#include <stdexcept>

using namespace mivo;
using namespace mivo::test;
using namespace std::chrono_literals;

namespace {

// A load that ends after the delay with the value, or with a failure.
QCoro::Task<int> after(std::chrono::milliseconds delay, int value, bool fail, bool* ended) {
    co_await QCoro::sleepFor(delay);
    *ended = true;
    if (fail)
        throw std::runtime_error("load failed");
    co_return value;
}

QCoro::Task<int> atOnce() {
    co_return 5;
}

} // namespace

class TestWithTimeout : public QObject {
    Q_OBJECT

private slots:
    void outcomeWithinTheLimit_data();
    void outcomeWithinTheLimit();
    void limitPassesFirst();
    void loadThatEndsAtOnce();
};

void TestWithTimeout::outcomeWithinTheLimit_data() {
    QTest::addColumn<bool>("fail");
    QTest::newRow("value") << false;
    QTest::newRow("failure") << true;
}

void TestWithTimeout::outcomeWithinTheLimit() {
    QFETCH(bool, fail);
    bool ended = false;
    // 10 ms against 2 s leaves a wide margin, so a slow machine does not turn the expected outcome
    // into a timeout.
    Started<int> started(withTimeout(after(10ms, 7, fail, &ended), 2s));
    if (fail)
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, started.result());
    else
        QCOMPARE(started.result(), 7);
}

void TestWithTimeout::limitPassesFirst() {
    // The load writes here through a pointer after the timeout, so this function has to wait for
    // it before its stack frame goes.
    bool ended = false;
    QVERIFY(failureOf<TimeoutException>(withTimeout(after(300ms, 7, false, &ended), 20ms)));
    QVERIFY(!ended);
    // The load runs on and its late value goes nowhere.
    QTRY_VERIFY(ended);
}

void TestWithTimeout::loadThatEndsAtOnce() {
    QCOMPARE(await(withTimeout(atOnce(), 1ms)), 5);
}

QTEST_MAIN(TestWithTimeout)
#include "tst_with_timeout.moc"
