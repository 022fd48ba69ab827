/*
 * Throws a RecordTypeError out of four kinds of Qt callback and checks that the run continues,
 * with one log line and a toast on the window. main creates the GuardedApplication before any
 * widget exists, then QTest::qExec runs the single test once per data row. The row's "where"
 * string picks the route by which the exception reaches Qt.
 */
#include "app/guarded_application.h"
#include "l10n/app_strings.h"
#include "message_capture.h"
#include "services/record_type_error.h"
#include "settle.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_toast.h"

#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace mivo;
using namespace mivo::test;

namespace {

// A page whose own event handler fails when it is clicked.
class FailingPage : public QWidget {
protected:
    // A click is a press followed by a release, so throwing on the press alone gives one failure
    // per click.
    void mousePressEvent(QMouseEvent*) override {
        throw RecordTypeError(QStringLiteral("A member of the wrong type."));
    }
};

void fail() {
    throw RecordTypeError(QStringLiteral("A member of the wrong type."));
}

QStringList toasts(const QWidget& window) {
    QStringList shown;
    // The search is recursive, so toasts nested at any depth below the window count.
    for (const MivoToast* toast : window.findChildren<MivoToast*>())
        shown << toast->message();
    return shown;
}

} // namespace

class TestGuardedApplication : public QObject {
    Q_OBJECT

private slots:
    void failureLeavingQtIsStoppedAndShown_data();
    void failureLeavingQtIsStoppedAndShown();
};

void TestGuardedApplication::failureLeavingQtIsStoppedAndShown_data() {
    QTest::addColumn<QString>("where");
    QTest::newRow("event handler") << "handler";
    QTest::newRow("slot of a pressed button") << "slot";
    QTest::newRow("queued call") << "queued";
    QTest::newRow("timer") << "timer";
}

void TestGuardedApplication::failureLeavingQtIsStoppedAndShown() {
    QFETCH(QString, where);
    QWidget window;
    window.setLocale(QLocale(QLocale::English));
    auto* layout = new QVBoxLayout(&window);
    auto* page = new FailingPage;
    page->setMinimumSize(200, 100);
    auto* button = new MivoButton(QStringLiteral("Check"), MivoButtonKind::primary);
    QObject::connect(button, &MivoPressable::tapped, button, [] { fail(); });
    layout->addWidget(page);
    layout->addWidget(button);
    window.resize(600, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Capturing must start before the trigger, since the two direct clicks throw inside mouseClick
    // itself.
    MessageCapture messages;
    if (where == u"handler") {
        QTest::mouseClick(page, Qt::LeftButton);
    } else if (where == u"slot") {
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    } else if (where == u"queued") {
        // Nothing throws here yet: this call and the timer below run only once settle lets the
        // event loop turn.
        QMetaObject::invokeMethod(
            button, [] { fail(); }, Qt::QueuedConnection);
    } else {
        QTimer::singleShot(0, button, [] { fail(); });
    }
    // The run goes on: the failure is written down once and shown on the window.
    const QString shown = AppStrings::of(&window).error(
        std::make_exception_ptr(RecordTypeError(QStringLiteral("A member of the wrong type."))));
    settle([&] { return toasts(window).contains(shown); }, "the error notice");
    const QStringList written =
        messages.messages().filter(QStringLiteral("An action failed and was stopped:"));
    QCOMPARE(written.size(), 1);
    QVERIFY(!written.first().contains(u"wrong type")); // the kind, not the message
    // The button still works, and fails the same way again without ending the run.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    // Two toasts are expected because the first must still exist and an identical message must add
    // another: in the "handler" row, one from the page and one from the button.
    settle([&] { return toasts(window).size() == 2; }, "the second notice");
}

int main(int argc, char** argv) {
    GuardedApplication application(argc, argv);
    Q_INIT_RESOURCE(mivo_assets);
    TestGuardedApplication test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_guarded_application.moc"
