#include "animation_clock.h"
#include "ui/kit/mivo_keyboard_inset.h"
#include "ui/motion.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace mivo;
using namespace mivo::test;
using namespace std::chrono_literals;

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
    void movesTakeTheirTimes();
};

void TestKeyboardInset::firstOpeningGuessesThenSettles() {
    AnimationClock clock;
    Window w;
    w.inset->setReportedInset(100);
    QCOMPARE(w.inset->target(), 380.0); // 38 % of the window
    QCOMPARE(w.inset->padding(), 380.0);
    QCOMPARE(w.inset->duration(), 260);
    QCOMPARE(w.inset->findChild<QWidget*>()->height(), 620);
    w.inset->setReportedInset(420); // grows past the guess
    QCOMPARE(w.inset->target(), 420.0);
    w.inset->setReportedInset(300);
    w.inset->setReportedInset(340);
    // The settle step comes 220 ms after the inset last grew.
    clock.advance(210ms);
    QCOMPARE(MivoKeyboardInset::rememberedHeight(), 0.0);
    clock.advance(10ms);
    QCOMPARE(MivoKeyboardInset::rememberedHeight(), 340.0);
    QCOMPARE(w.inset->target(), 340.0);
    QCOMPARE(w.inset->duration(), 120);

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
    AnimationClock clock;
    Window w;
    w.inset->setReportedInset(300);
    if (remembered > 0) {
        clock.advance(220ms);
        QCOMPARE(MivoKeyboardInset::rememberedHeight(), remembered);
    }
    w.inset->setReportedInset(to);
    QCOMPARE(w.inset->target(), 0.0);
    QCOMPARE(w.inset->padding(), 0.0);
    QCOMPARE(w.inset->duration(), 200);
    QCOMPARE(w.input->hasFocus(), true); // only after the frame
    QApplication::processEvents();
    QCOMPARE(w.input->hasFocus(), !unfocused);
    // A keyboard that closes before it settled is not remembered.
    clock.advance(220ms);
    QCOMPARE(MivoKeyboardInset::rememberedHeight(), remembered);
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

void TestKeyboardInset::movesTakeTheirTimes() {
    MivoMotion::setReduced(false);
    AnimationClock clock;
    Window w;
    const auto padding = [&w] { return w.inset->padding(); };

    // Opening: 260 ms towards the first guess; a growth on the way keeps the move going and puts
    // the settle step off.
    w.inset->setReportedInset(100);
    clock.advance(200ms);
    QVERIFY(padding() > 0 && padding() < 380);
    w.inset->setReportedInset(120);
    clock.advance(50ms);
    QVERIFY(padding() < 380);
    clock.advance(10ms);
    QCOMPARE(padding(), 380.0);

    // Settling 220 ms after the last growth: 120 ms onto the real height.
    clock.advance(150ms);
    QCOMPARE(w.inset->target(), 380.0);
    clock.advance(10ms);
    QCOMPARE(w.inset->target(), 120.0);
    QCOMPARE(MivoKeyboardInset::rememberedHeight(), 120.0);
    clock.advance(110ms);
    QVERIFY(padding() > 120);
    clock.advance(10ms);
    QCOMPARE(padding(), 120.0);

    // Closing: 200 ms back to 0.
    w.inset->setReportedInset(0);
    clock.advance(190ms);
    QVERIFY(padding() > 0);
    clock.advance(10ms);
    QCOMPARE(padding(), 0.0);
}

QTEST_MAIN(TestKeyboardInset)
#include "tst_keyboard_inset.moc"
