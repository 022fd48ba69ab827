#include "ui/kit/mivo_keyboard_inset.h"
#include "ui/motion.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace mivo;

namespace {

// A window 1000 high with a text input under the inset.
struct Window {
    Window() {
        auto* page = new QWidget;
        input = new QLineEdit(page);
        button = new QPushButton(page);
        button->move(0, 40);
        inset = new MivoKeyboardInset(page, &window);
        window.resize(600, 1000);
        inset->resize(600, 1000);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        input->setFocus();
    }

    QWidget window;
    QLineEdit* input;
    QPushButton* button;
    MivoKeyboardInset* inset;
};

} // namespace

class TestKeyboardInset : public QObject {
    Q_OBJECT

private slots:
    void init() {
        MivoMotion::setReduced(true);
        MivoKeyboardInset::forgetRememberedHeight();
    }
    void cleanup() { MivoMotion::setReduced(false); }

    void firstOpeningGuessesThenSettles();
    void closing_data();
    void closing();
    void smallChangesDoNothing();
    void animatesUnlessMotionIsReduced();
};

void TestKeyboardInset::firstOpeningGuessesThenSettles() {
    Window w;
    w.inset->setReportedInset(100);
    QCOMPARE(w.inset->target(), 380.0); // 38 % of the window
    QCOMPARE(w.inset->padding(), 380.0);
    QCOMPARE(w.inset->duration(), MivoKeyboardInset::openDuration);
    QCOMPARE(w.inset->findChild<QWidget*>()->height(), 620);
    w.inset->setReportedInset(420); // grows past the guess
    QCOMPARE(w.inset->target(), 420.0);
    w.inset->setReportedInset(300);
    w.inset->setReportedInset(340);
    QTest::qWait(MivoKeyboardInset::settleDelay - 80);
    QCOMPARE(MivoKeyboardInset::rememberedHeight(), 0.0); // still growing recently
    QTRY_COMPARE(MivoKeyboardInset::rememberedHeight(), 340.0);
    QCOMPARE(w.inset->target(), 340.0);
    QCOMPARE(w.inset->duration(), MivoKeyboardInset::settleDuration);

    // The next opening heads straight for the height remembered.
    w.inset->setReportedInset(0);
    w.inset->setReportedInset(50);
    QCOMPARE(w.inset->target(), 340.0);
}

void TestKeyboardInset::closing_data() {
    QTest::addColumn<qreal>("remembered");
    QTest::addColumn<qreal>("to");
    QTest::addColumn<bool>("unfocused");
    QTest::newRow("300 to 250 keeps the focus") << 300.0 << 250.0 << false;
    QTest::newRow("300 to 150 unfocuses") << 300.0 << 150.0 << true;
    QTest::newRow("300 to 0 unfocuses") << 300.0 << 0.0 << true;
    QTest::newRow("nothing remembered compares with the last inset") << 0.0 << 200.0 << false;
}

void TestKeyboardInset::closing() {
    QFETCH(qreal, remembered);
    QFETCH(qreal, to);
    QFETCH(bool, unfocused);
    Window w;
    w.inset->setReportedInset(300);
    if (remembered > 0)
        QTRY_COMPARE(MivoKeyboardInset::rememberedHeight(), remembered);
    w.inset->setReportedInset(to);
    QCOMPARE(w.inset->target(), 0.0);
    QCOMPARE(w.inset->padding(), 0.0);
    QCOMPARE(w.inset->duration(), MivoKeyboardInset::closeDuration);
    QCOMPARE(w.input->hasFocus(), true); // only after the frame
    QApplication::processEvents();
    QCOMPARE(w.input->hasFocus(), !unfocused);
}

void TestKeyboardInset::smallChangesDoNothing() {
    Window w;
    w.inset->setReportedInset(0.4);
    QCOMPARE(w.inset->target(), 0.0);
    w.inset->setReportedInset(300);
    w.inset->setReportedInset(299.6);
    QCOMPARE(w.inset->target(), 380.0);
    // A button keeps its focus when the keyboard goes.
    w.button->setFocus();
    w.inset->setReportedInset(0);
    QApplication::processEvents();
    QVERIFY(w.button->hasFocus());
}

void TestKeyboardInset::animatesUnlessMotionIsReduced() {
    MivoMotion::setReduced(false);
    Window w;
    w.inset->setReportedInset(200);
    QCOMPARE(w.inset->padding(), 0.0); // heading for the first guess of 380, step by step
    QCOMPARE(w.inset->target(), 380.0);
    QTRY_COMPARE(w.inset->padding(), 200.0); // settled on the real height
}

QTEST_MAIN(TestKeyboardInset)
#include "tst_keyboard_inset.moc"
