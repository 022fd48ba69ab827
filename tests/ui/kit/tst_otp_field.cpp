/*
 * Tests the one-time code field: which digits it keeps, how often it reports completion, which box
 * is active, and the colours of its boxes. Each test starts from a Window whose focus rests on
 * another line edit, so the field begins without focus. The completion test replays lists of Steps
 * through run(), as a learner or the owning code would act. The other tests set the text directly
 * and sample single pixels of a grabbed picture, with motion reduced so that colours need no
 * animation time.
 */
#include "kit_input.h"
#include "kit_rendering.h"
#include "ui/kit/mivo_otp_field.h"
#include "ui/motion.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace mivo;
using namespace Qt::StringLiterals;

namespace {

// One step of the learner or the owner.
struct Step {
    // text is unused for backspace. set goes through the field's own setText(), the other kinds
    // through its editor.
    enum Kind { type, paste, backspace, set } kind;
    QString text;
};

struct Window {
    Window() {
        window.resize(420, 100);
        field.setGeometry(10, 10, 400, 64);
        window.show();
        // Focus is only given within an active window, so this has to come before setFocus().
        QVERIFY(QTest::qWaitForWindowActive(&window));
        elsewhere.setFocus();
    }

    // Declared first so that it is destroyed last. The field and the line edit are its children
    // but also members, and must leave it before it would delete them.
    QWidget window;
    MivoOtpField field{u"One-time code"_s, 6, &window};
    QLineEdit elsewhere{&window};
};

void run(MivoOtpField& field, const Step& step) {
    QLineEdit* editor = field.editor();
    switch (step.kind) {
    case Step::type:
        typeText(editor, step.text);
        break;
    case Step::paste:
        // Goes through the real clipboard and replaces what was on it.
        QApplication::clipboard()->setText(step.text);
        editor->paste();
        break;
    case Step::backspace:
        QTest::keyClick(editor, Qt::Key_Backspace);
        break;
    case Step::set:
        field.setText(step.text);
        break;
    }
}

// Reads the left edge at half height, away from the corners. Picture and field coordinates agree
// at a device pixel ratio of 1.
QColor borderOf(MivoOtpField& field, int box) {
    const QRectF rect = field.boxRect(box);
    // The 1.5 px stroke fully covers the box's first column.
    return field.grab().toImage().pixelColor(int(rect.left()), int(rect.center().y()));
}

} // namespace

// Makes the list a metatype, so that it can be a column of the test table.
Q_DECLARE_METATYPE(QList<Step>)

class TestOtpField : public QObject {
    Q_OBJECT

private slots:
    void init() { MivoMotion::setReduced(true); }
    // Runs after a failed test too, so the shared motion setting does not leak into the next one.
    void cleanup() { MivoMotion::setReduced(false); }

    void completion_data();
    void completion();
    void activeBoxRunsLeftToRight_data();
    void activeBoxRunsLeftToRight();
    void failedCodeShowsRedBoxes();
    void disabledFieldKeepsItsDigits();
};

void TestOtpField::completion_data() {
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("completions");
    using enum Step::Kind;
    QTest::newRow("typing six digits") << QList<Step>{{type, u"123456"_s}} << u"123456"_s << 1;
    // The refused key must not report the code a second time.
    QTest::newRow("a seventh digit is refused")
        << QList<Step>{{type, u"1234567"_s}} << u"123456"_s << 1;
    QTest::newRow("eight pasted digits keep six")
        << QList<Step>{{paste, u"12345678"_s}} << u"123456"_s << 1;
    // The digits are stored as ASCII, and the space takes up no place among the six.
    QTest::newRow("persian digits with spaces")
        << QList<Step>{{paste, u"۱۲۳ ۴۵۶"_s}} << u"123456"_s << 1;
    QTest::newRow("dashes and letters are dropped")
        << QList<Step>{{paste, u"code: 12-34-5a6"_s}} << u"123456"_s << 1;
    QTest::newRow("too few digits do not complete")
        << QList<Step>{{paste, u"12 ab 34"_s}} << u"1234"_s << 0;
    // Completes at 123456, drops to 12345, then completes again at 123457: two in all.
    QTest::newRow("editing a digit completes again")
        << QList<Step>{{type, u"123456"_s}, {backspace, {}}, {type, u"7"_s}} << u"123457"_s << 2;
    QTest::newRow("the same text set again does nothing")
        << QList<Step>{{type, u"123456"_s}, {set, u"123456"_s}} << u"123456"_s << 1;
    // Completion is reported for text set by code as well, not only for typing.
    QTest::newRow("the owner setting a complete code")
        << QList<Step>{{set, u"654321"_s}} << u"654321"_s << 1;
}

void TestOtpField::completion() {
    QFETCH(QList<Step>, steps);
    QFETCH(QString, text);
    QFETCH(int, completions);
    Window w;
    w.field.editor()->setFocus();
    // Must exist before the first step, since a complete code can be reported during that step.
    QSignalSpy completed(&w.field, &MivoOtpField::completed);
    for (const Step& step : steps)
        run(w.field, step);
    QCOMPARE(w.field.text(), text);
    QCOMPARE(completed.count(), completions);
}

void TestOtpField::activeBoxRunsLeftToRight_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("active");
    QTest::newRow("empty, right to left") << Qt::RightToLeft << QString() << 0;
    // The active box is the next one to fill: two digits make it index 2. With six digits there is
    // no box 6, so the last one, 5, stays active.
    QTest::newRow("two digits, left to right") << Qt::LeftToRight << u"12"_s << 2;
    QTest::newRow("complete, right to left") << Qt::RightToLeft << u"123456"_s << 5;
}

void TestOtpField::activeBoxRunsLeftToRight() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QString, text);
    QFETCH(int, active);
    Window w;
    w.window.setLayoutDirection(direction);
    w.field.setPersianDigits(direction == Qt::RightToLeft);
    w.field.setText(text);
    QCOMPARE(w.field.activeIndex(), -1); // no focus, no highlight
    QVERIFY(near(borderOf(w.field, active), MivoColors::line));
    // The same point is clicked for every row while the expected box differs, so the active box
    // follows the length of the text and not the place clicked.
    QTest::mouseClick(&w.field, Qt::LeftButton, {}, QPoint(200, 30));
    QCOMPARE(w.field.activeIndex(), active);
    QVERIFY(w.field.boxRect(0).left() < w.field.boxRect(5).left()); // the first box is leftmost
    for (int box = 0; box < 6; ++box)
        QVERIFY(
            near(borderOf(w.field, box), box == active ? MivoColors::blueLight : MivoColors::line));
    QCOMPARE(w.field.text(), text); // the controller keeps ASCII digits
}

void TestOtpField::failedCodeShowsRedBoxes() {
    Window w;
    w.field.setText(u"123456"_s);
    w.field.setError(true);
    for (int box = 0; box < 6; ++box)
        QVERIFY(near(borderOf(w.field, box), MivoColors::fieldError));
    const QRectF first = w.field.boxRect(0);
    // Six pixels in from the box's left edge is past the 1.5 px stroke, so this reads the fill and
    // not the border.
    QVERIFY(near(w.field.grab().toImage().pixelColor(int(first.left()) + 6, 6),
                 MivoColors::dangerFill));
}

void TestOtpField::disabledFieldKeepsItsDigits() {
    Window w;
    w.field.setText(u"12"_s);
    w.field.setEnabled(false);
    QTest::mouseClick(&w.field, Qt::LeftButton, {}, QPoint(200, 30));
    QVERIFY(!w.field.editor()->hasFocus());
    // Sent straight to the editor although it has no focus, so the digits are kept because it is
    // disabled and not because the keys went elsewhere.
    QTest::keyClicks(w.field.editor(), u"34"_s);
    QCOMPARE(w.field.text(), u"12"_s);
    // Box 3 is empty with two digits entered, so no glyph can cover the pixel sampled.
    const QRectF box = w.field.boxRect(3);
    QVERIFY(near(w.field.grab().toImage().pixelColor(int(box.left()) + 6, 6), MivoColors::raised));
}

QTEST_MAIN(TestOtpField)
#include "tst_otp_field.moc"
