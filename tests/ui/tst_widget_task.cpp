/*
 * Checks that runFor hands a task's value or exception to its callbacks while the widget exists,
 * and calls neither once the widget has been deleted. The helper tasks suspend on a short timer
 * before they return or throw, which leaves a stretch where the task is still pending. One test
 * keeps its probe alive through the wait; the other deletes it within that stretch and counts the
 * callback calls.
 */
#include "await.h"
#include "ui/widget_task.h"

#include <QCoro/QCoroTimer>
#include <QTest>

#include <memory>
#include <stdexcept>

using namespace mivo;
using namespace mivo::test;
using namespace std::chrono_literals;

namespace {

// A widget that records what reached it.
class Probe : public QWidget {
public:
    int value = 0;
    int applied = 0;
    QString failure;
};

QCoro::Task<int> valueLater(int value) {
    co_await QCoro::sleepFor(20ms);
    co_return value;
}

QCoro::Task<> doneLater() {
    co_await QCoro::sleepFor(20ms);
}

QCoro::Task<int> failLater() {
    co_await QCoro::sleepFor(20ms);
    throw std::runtime_error("refused");
}

// Rethrows because an exception_ptr gives no other access to what it holds. The pointer must not
// be null, and an exception not derived from std::exception leaves this function uncaught.
QString messageOf(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& exception) {
        return QString::fromUtf8(exception.what());
    }
}

// Runs the task for the probe with callbacks that record into it.
QCoro::Task<> recorded(Probe* probe, QCoro::Task<int> task) {
    return runFor(
        probe, std::move(task),
        [](Probe& widget, int value) {
            widget.value = value;
            // Counted apart from the value, so a second delivery would show as 2.
            ++widget.applied;
        },
        [](Probe& widget, std::exception_ptr failure) { widget.failure = messageOf(failure); });
}

} // namespace

class TestWidgetTask : public QObject {
    Q_OBJECT

private slots:
    void appliesWhileTheWidgetLives_data();
    void appliesWhileTheWidgetLives();
    void appliesNothingOnceTheWidgetWent_data();
    void appliesNothingOnceTheWidgetWent();
};

void TestWidgetTask::appliesWhileTheWidgetLives_data() {
    QTest::addColumn<bool>("fails");
    QTest::newRow("result") << false;
    QTest::newRow("failure") << true;
}

void TestWidgetTask::appliesWhileTheWidgetLives() {
    QFETCH(bool, fails);
    Probe probe;
    await(recorded(&probe, fails ? failLater() : valueLater(7)));
    QCOMPARE(probe.applied, fails ? 0 : 1);
    QCOMPARE(probe.value, fails ? 0 : 7);
    QCOMPARE(probe.failure, fails ? QStringLiteral("refused") : QString());

    // A task without a value hands over the widget alone.
    bool done = false;
    await(runFor(
        &probe, doneLater(), [&done](Probe&) { done = true; }, [](Probe&, std::exception_ptr) {}));
    QVERIFY(done);
}

void TestWidgetTask::appliesNothingOnceTheWidgetWent_data() {
    QTest::addColumn<bool>("fails");
    QTest::newRow("result") << false;
    QTest::newRow("failure") << true;
}

void TestWidgetTask::appliesNothingOnceTheWidgetWent() {
    // Under the address sanitizer a callback that reached the freed widget would stop the test.
    QFETCH(bool, fails);
    int calls = 0;
    auto* probe = new Probe;
    Started<void> running(runFor(
        probe, fails ? failLater() : valueLater(7), [&calls](Probe&, int) { ++calls; },
        [&calls](Probe&, std::exception_ptr) { ++calls; }));
    // Deleting the probe after the task had finished would prove nothing, so it must still be
    // suspended here.
    QVERIFY(!running.isDone());
    delete probe;
    running.result();
    // Longer than the 20 ms timer of the tasks, so a late callback would have time to be counted.
    QTest::qWait(50); // nothing arrives later either
    QCOMPARE(calls, 0);
}

QTEST_MAIN(TestWidgetTask)
#include "tst_widget_task.moc"
