/*
 * Puts buttons, chips and toggles into a given state and compares single pixels with the colours
 * expected for it, besides checking sizes, focus and signals. Tests that need hover, a press or a
 * disabled state show the control in a window, apply the state through one shared helper and then
 * grab the widget. The toggle, the coloured chip and the long label are painted straight into an
 * image, which also lets a test choose the layout direction. Reduced motion is switched on around
 * each test.
 */
#include "kit_rendering.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_chip.h"
#include "ui/kit/mivo_filter_chip.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/kit/mivo_toggle.h"
#include "ui/motion.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace mivo;

// Test data columns store their values through Qt's meta-type system. The macro has to stand at
// global scope, which is why the enum of the unnamed namespace is declared after that namespace
// closes.
Q_DECLARE_METATYPE(MivoButtonKind)
Q_DECLARE_METATYPE(MivoChipKind)

namespace {

// The states a data row can ask for. One value is applied at a time; combinations such as hovered
// and disabled are not covered.
enum class Interaction { idle, hovered, pressed, disabled, loading };

// Shows the pressable in a window and brings it into the interaction state.
void interact(QWidget& window, MivoPressable& pressable, Interaction interaction) {
    window.show();
    // A failure here returns from this helper alone. The calling test continues, so its later
    // pixel checks may fail as well; the first message is the one to read.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Hover comes from enter and leave events: the pointer of the previous case may still be
    // over the new window, where moving it to the same place does nothing.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&pressable, &leave);
    // A point near the top left corner, in the control's own coordinates. It must lie inside each
    // control passed in, or the press would miss it.
    const QPoint inside(8, 8);
    switch (interaction) {
    case Interaction::hovered: {
        // The event takes the local, the window and the global position. The local point is also
        // passed as the window position, which is not exact for a control placed elsewhere in its
        // window.
        QEnterEvent enter(inside, inside, pressable.mapToGlobal(inside));
        QApplication::sendEvent(&pressable, &enter);
        break;
    }
    case Interaction::pressed:
        // Presses without a release, so the control is still held down when its pixels are read.
        QTest::mousePress(&pressable, Qt::LeftButton, {}, inside);
        break;
    case Interaction::disabled:
        pressable.setEnabled(false);
        break;
    case Interaction::loading:
        // The cast is unchecked, so loading may be asked for only when the control is a
        // MivoButton. Of the data tables here, just the one for button fills has such a row.
        static_cast<MivoButton&>(pressable).setLoading(true);
        break;
    case Interaction::idle:
        break;
    }
}

// Renders the widget anew on each call, so it shows the current state without waiting for a paint
// event. The point is taken in image pixels, which equal widget coordinates at a device pixel
// ratio of 1.
QColor pixel(QWidget& widget, QPoint point) {
    return widget.grab().toImage().pixelColor(point);
}

} // namespace

Q_DECLARE_METATYPE(Interaction)

class TestButtons : public QObject {
    Q_OBJECT

private slots:
    // The setting is static and so shared by the whole process. Qt Test calls this pair around
    // each data row, so a row that fails still leaves the setting off for the next.
    void init() { MivoMotion::setReduced(true); }
    void cleanup() { MivoMotion::setReduced(false); }

    void buttonFill_data();
    void buttonFill();
    void loadingButtonTakesNothing();
    void busyButtonKeepsTheFocus_data();
    void busyButtonKeepsTheFocus();
    void minimumSizes();
    void longLabelIsCutOnOneLine();
    void toggleKnob_data();
    void toggleKnob();
    void toggleAsksForTheOtherValue();
    void filterChipFill_data();
    void filterChipFill();
    void iconButtonOverlay();
    void chipColours_data();
    void chipColours();
};

void TestButtons::buttonFill_data() {
    QTest::addColumn<MivoButtonKind>("kind");
    QTest::addColumn<Interaction>("interaction");
    QTest::addColumn<QColor>("fill");

    using enum Interaction;
    const QColor ink = MivoColors::ink;
    // Each row names the kind, the state and the fill expected. Where the fill is the ink of the
    // page, the button paints nothing of its own: an outline or ghost button at rest, and a
    // disabled ghost, which does not turn raised as the other disabled kinds do.
    const QList<std::tuple<const char*, MivoButtonKind, Interaction, QColor>> rows{
        {"primary idle", MivoButtonKind::primary, idle, MivoColors::blue},
        {"primary hovered", MivoButtonKind::primary, hovered, MivoColors::blueHover},
        {"primary pressed", MivoButtonKind::primary, pressed, MivoColors::blueHover},
        {"primary disabled", MivoButtonKind::primary, disabled, MivoColors::raised},
        {"primary loading", MivoButtonKind::primary, loading, MivoColors::raised},
        {"secondary idle", MivoButtonKind::secondary, idle, MivoColors::surface},
        {"secondary hovered", MivoButtonKind::secondary, hovered, MivoColors::raised},
        {"outline idle", MivoButtonKind::outline, idle, ink},
        {"outline pressed", MivoButtonKind::outline, pressed,
         over(MivoColors::hoveredOutline, ink)},
        {"outline disabled", MivoButtonKind::outline, disabled, MivoColors::raised},
        {"ghost idle", MivoButtonKind::ghost, idle, ink},
        {"ghost hovered", MivoButtonKind::ghost, hovered, MivoColors::blueDeep},
        {"ghost disabled", MivoButtonKind::ghost, disabled, ink},
    };
    for (const auto& [name, kind, interaction, fill] : rows)
        QTest::newRow(name) << kind << interaction << fill;
}

void TestButtons::buttonFill() {
    QFETCH(MivoButtonKind, kind);
    QFETCH(Interaction, interaction);
    QFETCH(QColor, fill);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* button = new MivoButton(QStringLiteral("Go"), kind);
    // The layout hands the button to the window as its parent, so the window on the stack deletes
    // it at the end of the test.
    layout->addWidget(button);
    window.setAutoFillBackground(true);
    // Buttons without a fill let the page through, and the rows expect ink there, so the page must
    // have that colour and not the default of the platform's style.
    window.setPalette(QPalette(MivoColors::ink));
    interact(window, *button, interaction);
    // Inside the rounding and the border, clear of the label.
    QVERIFY(near(pixel(*button, QPoint(12, 12)), fill));
}

void TestButtons::loadingButtonTakesNothing() {
    QWidget window;
    auto* button = new MivoButton(QStringLiteral("Send"), MivoButtonKind::primary, &window);
    button->setLoading(true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Counts from here through both halves of the test, so the final count of 1 also shows that
    // nothing tapped while loading was saved up and sent later.
    QSignalSpy tapped(button, &MivoPressable::tapped);
    QTest::mouseClick(button, Qt::LeftButton);
    // The key events are sent to the button directly, whether or not it has the focus. They
    // therefore test the button's own refusal and not just the lack of focus.
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Space);
    QCOMPARE(tapped.count(), 0);
    // A loading button cannot be given the focus. Focus it already has is another matter, which
    // busyButtonKeepsTheFocus covers.
    QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    // Screen readers have to hear the button as disabled, although the test never disables the
    // widget itself.
    QVERIFY(QAccessible::queryAccessibleInterface(button)->state().disabled);

    button->setLoading(false);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(tapped.count(), 1);
}

void TestButtons::busyButtonKeepsTheFocus_data() {
    QTest::addColumn<bool>("disabled");
    QTest::newRow("loading") << false;
    QTest::newRow("disabled") << true;
}

void TestButtons::busyButtonKeepsTheFocus() {
    // A button spinning over its work keeps the keyboard for when it is done; a disabled one
    // gives it up.
    QFETCH(bool, disabled);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* button = new MivoButton(QStringLiteral("Send"), MivoButtonKind::primary);
    layout->addWidget(button);
    window.show();
    // Waits for an active window, not just an exposed one: a widget reports focus only while its
    // window is active.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    button->setFocus(Qt::TabFocusReason);
    // Makes sure the starting point holds. Otherwise the disabled row would pass for a button that
    // never had the focus.
    QVERIFY(button->hasFocus());
    if (disabled)
        button->setEnabled(false);
    else
        button->setLoading(true);
    // The two rows expect opposite results: Qt takes the focus from a widget that is disabled,
    // while loading must leave it where it is.
    QCOMPARE(button->hasFocus(), !disabled);
}

void TestButtons::minimumSizes() {
    // Empty labels leave only the lower limits of the size, 64 px wide and 56 high, or 40 when
    // compact.
    MivoButton normal(QString{});
    MivoButton compact(QString{});
    compact.setCompact(true);
    QCOMPARE(normal.sizeHint(), QSize(64, 56));
    QCOMPARE(compact.sizeHint(), QSize(64, 40));
    QCOMPARE(normal.minimumSizeHint(), QSize(64, 56));
}

void TestButtons::longLabelIsCutOnOneLine() {
    for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        MivoButton button(QStringLiteral("Continue with the next lesson of this course"),
                          MivoButtonKind::primary);
        // The label must be wider than the 160 px given below, or nothing would have to be cut and
        // the test would prove nothing.
        QVERIFY(button.sizeHint().width() > 160);
        const QImage image = paintedIn(button, direction, QSize(160, 56));
        // Nothing but the fill in the 24 px padding at both ends (clear of the rounded corners),
        // or above and below one line.
        for (int y = 18; y < 38; ++y) {
            // With 24 px of padding the label may use columns 24 to 135 of 160. Columns 4 and 20
            // lie in the left padding, 140 and 155 in the right, so ink in them means the label
            // ran over.
            for (const int x : {4, 20, 140, 155})
                QCOMPARE(image.pixelColor(x, y), QColor(MivoColors::blue));
        }
        // Scans across the label's width at two heights, 10 px from the top and about as far from
        // the bottom. A label wrapped onto a second line would leave ink in one of them.
        for (int x = 30; x < 130; ++x) {
            QCOMPARE(image.pixelColor(x, 10), QColor(MivoColors::blue));
            QCOMPARE(image.pixelColor(x, 46), QColor(MivoColors::blue));
        }
    }
}

// A toggle that is on has its knob at the end side, which is the right in left-to-right and the
// left in right-to-left; off is the reverse. The colours depend on the value and not on the
// direction.
void TestButtons::toggleKnob_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<bool>("value");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("knobOnTheLeft");
    QTest::addColumn<QColor>("knob");
    QTest::addColumn<QColor>("track");
    QTest::newRow("ltr on") << Qt::LeftToRight << true << true << false << QColor(MivoColors::white)
                            << QColor(MivoColors::blue);
    QTest::newRow("ltr off") << Qt::LeftToRight << false << true << true << QColor(MivoColors::text)
                             << QColor(MivoColors::line);
    QTest::newRow("rtl on") << Qt::RightToLeft << true << true << true << QColor(MivoColors::white)
                            << QColor(MivoColors::blue);
    QTest::newRow("rtl off") << Qt::RightToLeft << false << true << false
                             << QColor(MivoColors::text) << QColor(MivoColors::line);
    // A disabled toggle keeps its track, faded: the blue at 45 % over the dark page.
    QTest::newRow("disabled") << Qt::LeftToRight << true << false << false
                              << QColor(MivoColors::white) << QColor(0xff15215b);
}

void TestButtons::toggleKnob() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(bool, value);
    QFETCH(bool, enabled);
    QFETCH(bool, knobOnTheLeft);
    QFETCH(QColor, knob);
    QFETCH(QColor, track);
    MivoToggle toggle(value, QStringLiteral("Notifications"));
    toggle.setEnabled(enabled);
    const QImage image = paintedIn(toggle, direction);
    // No size is passed for painting, so this checks the toggle's own size. The sample points
    // below depend on it.
    QCOMPARE(image.size(), QSize(42, 24));
    // Knob centres lie 12 px in from either end.
    const QPoint left(12, 12), right(30, 12);
    QCOMPARE(image.pixelColor(knobOnTheLeft ? left : right), knob);
    QCOMPARE(image.pixelColor(knobOnTheLeft ? right : left), track);
}

void TestButtons::toggleAsksForTheOtherValue() {
    QWidget window;
    auto* toggle = new MivoToggle(false, QStringLiteral("Notifications"), &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy changed(toggle, &MivoToggle::changed);
    QTest::mouseClick(toggle, Qt::LeftButton);
    // Exactly one signal for a click, carrying the value asked for: true, as the toggle was made
    // with false.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toBool(), true);
    QCOMPARE(toggle->value(), false); // the owner decides
}

// A selected chip keeps its fill under the pointer, whereas an unselected one turns raised. A
// disabled one has the same fill as at rest.
void TestButtons::filterChipFill_data() {
    QTest::addColumn<bool>("selected");
    QTest::addColumn<Interaction>("interaction");
    QTest::addColumn<QColor>("fill");
    QTest::newRow("selected") << true << Interaction::idle << QColor(MivoColors::text);
    QTest::newRow("selected hovered") << true << Interaction::hovered << QColor(MivoColors::text);
    QTest::newRow("idle") << false << Interaction::idle << QColor(MivoColors::surface);
    QTest::newRow("hovered") << false << Interaction::hovered << QColor(MivoColors::raised);
    QTest::newRow("disabled") << false << Interaction::disabled << QColor(MivoColors::surface);
}

void TestButtons::filterChipFill() {
    QFETCH(bool, selected);
    QFETCH(Interaction, interaction);
    QFETCH(QColor, fill);
    QWidget window;
    auto* chip = new MivoFilterChip(QStringLiteral("All"), selected, &window);
    // No layout manages the chip here, so it has to be given its size by hand; the default size of
    // a child widget has nothing to do with its label.
    chip->resize(chip->sizeHint());
    interact(window, *chip, interaction);
    QCOMPARE(pixel(*chip, QPoint(5, 18)), fill);
}

void TestButtons::iconButtonOverlay() {
    QWidget window;
    auto* button = new MivoIconButton(MivoIcon::search, QStringLiteral("Search"), &window);
    button->setFill(MivoColors::raised);
    // Shows the window and clears any hover, so the first pixel is the plain fill. The hover is
    // then sent by hand, which lets one test compare the same point before and after.
    interact(window, *button, Interaction::idle);
    const QPoint inside(8, 22);
    QCOMPARE(pixel(*button, inside), QColor(MivoColors::raised));
    QEnterEvent enter(inside, inside, button->mapToGlobal(inside));
    QApplication::sendEvent(button, &enter);
    // White at an alpha of 31 out of 255, about 12 %, laid over the fill. The comparison is not
    // exact because blending rounds.
    QVERIFY(near(pixel(*button, inside), over(QColor(255, 255, 255, 31), MivoColors::raised)));
}

void TestButtons::chipColours_data() {
    QTest::addColumn<MivoChipKind>("kind");
    QTest::addColumn<QRgb>("fill");
    QTest::newRow("plus") << MivoChipKind::plus << MivoColors::warm.rgba();
    QTest::newRow("optional") << MivoChipKind::optional << MivoColors::blueDeep.rgba();
    QTest::newRow("free") << MivoChipKind::free << MivoColors::tealDeep.rgba();
}

void TestButtons::chipColours() {
    QFETCH(MivoChipKind, kind);
    QFETCH(QRgb, fill);
    // The label and the icon are the same in all three rows, so the fill can differ only through
    // the kind.
    MivoChip chip(QStringLiteral("Free"), kind, MivoIcon::lock);
    const QImage image = paintedIn(chip, Qt::LeftToRight);
    // Five pixels in at half the height, a point that has to be plain fill: the comparison is
    // exact, so antialiased edges or a part of the icon would fail it.
    QCOMPARE(image.pixel(5, image.height() / 2), fill);
}

QTEST_MAIN(TestButtons)
#include "tst_buttons.moc"
