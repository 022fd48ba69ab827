/*
 * Checks that a pressable element turns mouse, keyboard and accessibility input into taps, and
 * that its press state, focus ring and press scale follow. A fixture shows two elements side by
 * side in an active window, since focus and Tab need a real neighbour. Tests send input to one
 * element, count the emitted signals with a spy and read the state back. What is drawn is judged
 * by grabbing widgets to an image and comparing single pixels with exact colours. The
 * reduced-motion setting is shared by the whole process, so it is put back after each test.
 */
#include "animation_clock.h"
#include "ui/kit/mivo_pressable.h"
#include "ui/motion.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QHBoxLayout>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using namespace mivo;
using namespace mivo::test;
using namespace std::chrono_literals;

namespace {

// Compared for exact equality with grabbed pixels, so a sample must not fall on a blended edge.
constexpr QColor fill(200, 40, 40);
constexpr QColor ringColor(0x9F, 0xB0, 0xF5);

// Fills itself while enabled, so that the press scale shows at its edges.
class FilledPressable : public MivoPressable {
public:
    using MivoPressable::MivoPressable;

    // The states in the order they were painted, so that a test can check what the last paint was
    // given and not only what pressState() returns.
    QList<MivoPressState> painted;

protected:
    // The fill covers rect() whatever the state, so a bare pixel at the edge comes from the scale
    // of the painter handed in.
    void paintContent(QPainter& painter, const MivoPressState& state) override {
        painted.append(state);
        painter.fillRect(rect(), fill);
    }
};

// A window with two pressables side by side, 20 px apart.
class Fixture {
public:
    // With 20 px margins and spacing, both elements have free ground around them where a ring can
    // be seen.
    Fixture() {
        auto* row = new QHBoxLayout(&window);
        row->setContentsMargins(20, 20, 20, 20);
        row->setSpacing(20);
        for (FilledPressable* pressable : {&first, &second}) {
            pressable->setFixedSize(200, 50);
            pressable->setLabel(QStringLiteral("Continue"));
            pressable->setBorderRadius(MivoCorners::all(12));
            row->addWidget(pressable);
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    // The window must stay declared before its two children. Members are destroyed in reverse
    // order, so the elements leave the window first and it never tries to delete them as its own.
    QWidget window;
    FilledPressable first{&window};
    FilledPressable second{&window};
};

// Grabs the window and not the element, because the ring lies outside the element's own rectangle.
// The cast is needed as grab() is not const. Widget coordinates serve as image coordinates, which
// holds at a device pixel ratio of 1.
bool ringAround(const Fixture& fixture, const QWidget& pressable) {
    // The band from 2 to 5 px outside: sample 3.5 px left of the element's middle.
    const QImage image = const_cast<QWidget&>(fixture.window).grab().toImage();
    const QPoint outside = pressable.mapTo(&fixture.window, QPoint(-4, pressable.height() / 2));
    return image.pixelColor(outside) == ringColor;
}

} // namespace

class TestPressable : public QObject {
    Q_OBJECT

private slots:
    // Runs after each data row too, and also when a check has failed and left the test early.
    void cleanup() { MivoMotion::setReduced(false); }

    void tapCallsOnce();
    void dragOffCancels();
    void activationKeys_data();
    void activationKeys();
    void disabledTakesNothing();
    void disablingWhilePressedClearsState();
    void focusRingOnlyAfterKeyboardFocus();
    void pressScale_data();
    void pressScale();
    void accessibilityNode();
};

// The press and the release are sent apart so that the state between them can be seen; without a
// position, both land in the element's centre.
void TestPressable::tapCallsOnce() {
    Fixture fixture;
    QSignalSpy tapped(&fixture.first, &MivoPressable::tapped);
    QTest::mousePress(&fixture.first, Qt::LeftButton);
    QVERIFY(fixture.first.pressState().pressed);
    QTest::mouseRelease(&fixture.first, Qt::LeftButton);
    QCOMPARE(tapped.count(), 1);
    QVERIFY(!fixture.first.pressState().pressed);

    // The count stays at 1 from the left button, so the right one adds nothing.
    QTest::mouseClick(&fixture.first, Qt::RightButton);
    QCOMPARE(tapped.count(), 1);
}

// x = 260 is 60 px past the right edge of the 200 px wide element and, after the 20 px gap, 40 px
// into its neighbour.
void TestPressable::dragOffCancels() {
    Fixture fixture;
    QSignalSpy tapped(&fixture.first, &MivoPressable::tapped);
    QTest::mousePress(&fixture.first, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(&fixture.first, QPoint(260, 10));
    QVERIFY(!fixture.first.pressState().pressed);
    // Coming back does not re-arm the press.
    QTest::mouseMove(&fixture.first, QPoint(10, 10));
    // The release lands inside the element, so only the earlier cancelling can keep the count at
    // 0.
    QTest::mouseRelease(&fixture.first, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(tapped.count(), 0);
}

void TestPressable::activationKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // Taps expected in total from the three key presses that activationKeys() sends: 3 when
    // repeats count as well, 0 when the key is refused.
    QTest::addColumn<int>("taps");
    QTest::newRow("return") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << 3;
    // Qt marks keys of the keypad with this modifier, so it must not block activation as Control,
    // Shift and Meta do.
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                  << 3;
    QTest::newRow("space") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << 3;
    QTest::newRow("control return")
        << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier) << 0;
    QTest::newRow("shift space") << int(Qt::Key_Space) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                 << 0;
    QTest::newRow("meta enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::MetaModifier)
                                << 0;
    QTest::newRow("letter") << int(Qt::Key_A) << Qt::KeyboardModifiers() << 0;
}

void TestPressable::activationKeys() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, taps);
    Fixture fixture;
    fixture.first.setFocus(Qt::TabFocusReason);
    QSignalSpy tapped(&fixture.first, &MivoPressable::tapped);
    // One press and two repeats, as holding the key gives.
    for (const bool repeat : {false, true, true}) {
        // Built by hand to set the auto-repeat flag. No key release follows, so the taps must come
        // from the presses alone, and sendEvent() delivers at once, so the count is ready after
        // the loop.
        QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(), repeat);
        QApplication::sendEvent(&fixture.first, &press);
    }
    QCOMPARE(tapped.count(), taps);
}

void TestPressable::disabledTakesNothing() {
    Fixture fixture;
    fixture.first.setEnabled(false);
    QSignalSpy tapped(&fixture.first, &MivoPressable::tapped);

    QTest::mouseMove(&fixture.first, QPoint(10, 10));
    QTest::mousePress(&fixture.first, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(fixture.first.pressState(), (MivoPressState{false, false, false}));
    QTest::mouseRelease(&fixture.first, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::keyClick(&fixture.first, Qt::Key_Return);
    QCOMPARE(tapped.count(), 0);
    QCOMPARE(fixture.first.cursor().shape(), Qt::ArrowCursor);
    // The enabled neighbour shows that the arrow above comes from disabling and is not the usual
    // cursor.
    QCOMPARE(fixture.second.cursor().shape(), Qt::PointingHandCursor);

    // Tab passes over it.
    fixture.window.setFocus();
    // The key goes to the window, which stands before both elements in the tab order, so landing
    // on the second means the first was skipped.
    QTest::keyClick(&fixture.window, Qt::Key_Tab);
    QVERIFY(!fixture.first.hasFocus());
    QVERIFY(fixture.second.hasFocus());
}

void TestPressable::disablingWhilePressedClearsState() {
    Fixture fixture;
    QTest::mouseMove(&fixture.first, QPoint(10, 10));
    QTest::mousePress(&fixture.first, Qt::LeftButton, {}, QPoint(10, 10));
    // All three flags are set here, so the comparison after disabling shows that each one was
    // cleared.
    QCOMPARE(fixture.first.pressState(), (MivoPressState{true, true, true}));
    fixture.first.setEnabled(false);
    QCOMPARE(fixture.first.pressState(), (MivoPressState{false, false, false}));
    // Forces a paint now, so that the last recorded state is from after the disabling.
    fixture.first.grab();
    QCOMPARE(fixture.first.painted.last(), (MivoPressState{false, false, false}));
}

void TestPressable::focusRingOnlyAfterKeyboardFocus() {
    Fixture fixture;
    QVERIFY(!ringAround(fixture, fixture.first));

    // A click neither focuses the element nor shows a ring.
    QTest::mouseClick(&fixture.second, Qt::LeftButton);
    // isFocusRingShown() tells the state and ringAround() the pixels; both are checked, as either
    // could be wrong alone.
    QVERIFY(!fixture.second.isFocusRingShown());
    QVERIFY(!ringAround(fixture, fixture.second));

    // Focus from the program shows none until a key is used.
    fixture.first.setFocus(Qt::OtherFocusReason);
    QVERIFY(!fixture.first.isFocusRingShown());
    // Shift moves no focus, so the ring appears merely because a key was used.
    QTest::keyClick(&fixture.first, Qt::Key_Shift);
    QVERIFY(fixture.first.isFocusRingShown());

    // Focus and ring must move together: the first element loses its ring as the second gains one.
    QTest::keyClick(&fixture.first, Qt::Key_Tab);
    QVERIFY(fixture.second.hasFocus());
    QVERIFY(!fixture.first.isFocusRingShown());
    QVERIFY(fixture.second.isFocusRingShown());
    QVERIFY(ringAround(fixture, fixture.second));
    QVERIFY(!ringAround(fixture, fixture.first));

    // The ring follows the element and goes when it is disabled.
    fixture.second.setEnabled(false);
    QVERIFY(!ringAround(fixture, fixture.second));
}

void TestPressable::pressScale_data() {
    QTest::addColumn<bool>("reduced");
    QTest::newRow("animated") << false;
    QTest::newRow("reduced motion") << true;
}

void TestPressable::pressScale() {
    QFETCH(bool, reduced);
    MivoMotion::setReduced(reduced);
    // Time moves by advance(), so a grab right after a press sees the animation before it has gone
    // anywhere, with no real waiting.
    AnimationClock clock;
    Fixture fixture;
    fixture.first.setPressScale(0.98);
    // Column 1 is the inner of the two columns bared at full press: 200 * 0.98 = 196, which leaves
    // columns 0 and 1 empty on the left. Row 25 is the middle of the height, away from the rounded
    // corners.
    const auto edgeFilled = [&] {
        return fixture.first.grab().toImage().pixelColor(1, 25) == fill;
    };
    QVERIFY(edgeFilled());

    QTest::mousePress(&fixture.first, Qt::LeftButton);
    // 98 % of 200 px leaves 2 px on each side.
    QCOMPARE(edgeFilled(), !reduced);
    clock.advance(120ms);
    QVERIFY(!edgeFilled());
    QTest::mouseRelease(&fixture.first, Qt::LeftButton);
    // The mirror of the press: reduced motion is back at full size at once, while the animated
    // element is still shrunk until the clock moves on.
    QCOMPARE(edgeFilled(), reduced);
    clock.advance(120ms);
    QVERIFY(edgeFilled());
}

void TestPressable::accessibilityNode() {
    Fixture fixture;
    // The node belongs to Qt's accessibility cache and must not be deleted here. The same pointer
    // is read again after disabling, so it has to report the element's present state.
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(&fixture.first);
    QVERIFY(node);
    QCOMPARE(node->role(), QAccessible::Button);
    QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Continue"));
    QVERIFY(!node->state().disabled);
    QSignalSpy tapped(&fixture.first, &MivoPressable::tapped);
    // An assistive tool's press goes out through the same signal as a mouse tap.
    node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(tapped.count(), 1);

    fixture.first.setEnabled(false);
    QVERIFY(node->state().disabled);
    QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Continue"));
    QVERIFY(node->actionInterface()->actionNames().isEmpty());
    // A tool may call the action although none is listed, and the count must still stay at 1.
    node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(tapped.count(), 1);
}

QTEST_MAIN(TestPressable)
#include "tst_pressable.moc"
