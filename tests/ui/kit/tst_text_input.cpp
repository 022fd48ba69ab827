/*
 * Checks text input from its smallest parts up to whole widgets. The digit formatter and the
 * length filter are called directly on a text and a caret, then a complete field is driven by
 * keys, clipboard and clicks, and the search field, the edit menu's items and the menu's placement
 * follow. Field tests mostly share one fixture window, and a test with a _data slot runs once per
 * row of its table. The clipboard and the reduced-motion setting outlast a single test, so tests
 * that depend on them set them first.
 */
#include "kit_input.h"
#include "kit_rendering.h"
#include "ui/kit/mivo_context_menu.h"
#include "ui/kit/mivo_edit_filter.h"
#include "ui/kit/mivo_latin_digits_formatter.h"
#include "ui/kit/mivo_pressable.h"
#include "ui/kit/mivo_search_field.h"
#include "ui/kit/mivo_text_field.h"
#include "ui/motion.h"

#include <QApplication>
#include <QClipboard>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QVBoxLayout>

using namespace mivo;
using namespace Qt::StringLiterals;

namespace {

// A field in a shown window, so that focus and hover work.
struct Window {
    Window() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(&field);
        layout->addWidget(&other);
        window.resize(400, 220);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The second editor takes the focus so that the field starts without it; the idle and
        // hovered border rows and the tests that expect no focus after a click depend on this.
        other.setFocus();
    }

    // The cast holds because the field is built with 1, 1 below. A field built with 4, 6 has a
    // QTextEdit inside, as the paragraph test shows.
    QLineEdit* editor() const { return static_cast<QLineEdit*>(field.editor()); }

    // The window must stay the first member: members are destroyed in reverse order, so both child
    // widgets leave it before it goes and it never tries to delete them itself.
    QWidget window;
    MivoTextField field{1, 1, &window};
    QLineEdit other{&window};
};

QColor boxBorder(MivoTextField& field) {
    // The box starts after the label; sample its start edge halfway down.
    QWidget* box = field.editor()->parentWidget();
    return box->grab().toImage().pixelColor(0, box->height() / 2);
}

} // namespace

class TestTextInput : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test and every data row. The tests read colours and child widgets straight
    // after a change, without waiting for a transition to end.
    void init() { MivoMotion::setReduced(true); }
    void cleanup() { MivoMotion::setReduced(false); }

    // Qt Test finds the table of a test by its name plus _data, so the two slots must be renamed
    // together.
    void latinDigits_data();
    void latinDigits();
    void lengthLimitAfterFilters_data();
    void lengthLimitAfterFilters();
    void typingAndPastingThroughTheField();
    void paragraphsRunTheWayTheirTextDoes_data();
    void paragraphsRunTheWayTheirTextDoes();
    void borderFollowsState_data();
    void borderFollowsState();
    void errorHidesNote();
    void disabledFieldTakesNoTap();
    void readOnlyFieldWithTapIsAButton();
    void searchClearButton();
    void editMenuItems_data();
    void editMenuItems();
    void menuStaysInsideTheWindow_data();
    void menuStaysInsideTheWindow();
};

void TestTextInput::latinDigits_data() {
    // QFETCH looks columns up by name at run time, so names and types here must match those in
    // latinDigits().
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("expected");
    QTest::newRow("persian digits") << u"۰۹۱۲۳۴۵۶۷۸۹"_s << 11 << u"09123456789"_s;
    QTest::newRow("arabic-indic digits") << u"٠١٢٣٤٥٦٧٨٩"_s << 3 << u"0123456789"_s;
    // Holds digits of both sets among letters and punctuation. Caret 5 stands right after the
    // first digit: two letters, a colon, a blank and the digit.
    QTest::newRow("mixed paste keeps the rest") << u"کد: ۱۲-٣٤ ab"_s << 5 << u"کد: 12-34 ab"_s;
    QTest::newRow("nothing to change") << u"phone 0912"_s << 2 << u"phone 0912"_s;
}

void TestTextInput::latinDigits() {
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(QString, expected);
    const MivoEditValue result = MivoLatinDigitsFormatter().formatEditUpdate({text, cursor});
    QCOMPARE(result.text, expected);
    QCOMPARE(result.cursor, cursor); // each digit is one unit before and after
}

void TestTextInput::lengthLimitAfterFilters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("expectedCursor");
    // A paste lands before the caret; what does not fit is cut from its end.
    QTest::newRow("persian digits count once converted")
        << u"۱۲۳۴۵۶۷۸۹۰"_s << 10 << 10 << u"1234567890"_s << 10;
    // Two units too many: the two before the caret go, and the caret moves from 12 to 10.
    QTest::newRow("long paste keeps its start")
        << u"123456789012"_s << 12 << 10 << u"1234567890"_s << 10;
    // Eleven units with a limit of 10: the unit before caret 6 is the X just typed, so it goes and
    // the caret falls back to 5.
    QTest::newRow("typing into a full field changes nothing")
        << u"12345X67890"_s << 6 << 10 << u"1234567890"_s << 5;
    // Three units must go but one stands before the caret. The a is cut first, which puts the
    // caret at 0, then e and f go from the end.
    QTest::newRow("caret too near the start cuts the end")
        << u"abcdef"_s << 1 << 3 << u"bcd"_s << 0;
    // The emoji takes two units, so the text has four. Cutting the one unit in excess would split
    // the pair; both halves go, leaving two units although three are allowed.
    QTest::newRow("never half a surrogate pair") << u"ab\U0001F600"_s << 4 << 3 << u"ab"_s << 2;
}

void TestTextInput::lengthLimitAfterFilters() {
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(int, maxLength);
    QFETCH(QString, expected);
    QFETCH(int, expectedCursor);
    // The formatters and the limit go into one filter, so a row sees the result of both steps
    // together.
    const MivoEditFilter filter({MivoLatinDigitsFormatter()}, maxLength);
    const MivoEditValue result = filter.apply({text, cursor});
    QCOMPARE(result.text, expected);
    QCOMPARE(result.cursor, expectedCursor);
}

void TestTextInput::typingAndPastingThroughTheField() {
    Window w;
    w.field.setFormatters({MivoLatinDigitsFormatter()}, 11);
    QSignalSpy edited(&w.field, &MivoTextField::textEdited);
    w.editor()->setFocus();
    typeText(w.editor(), u"۰۹۱۲"_s);
    QCOMPARE(w.field.text(), u"0912"_s);
    // The signal must carry the converted text, not the Persian digits that were typed.
    QCOMPARE(edited.last().first().toString(), u"0912"_s);

    // A paste in the middle converts only its digits and leaves the caret after it.
    w.editor()->setCursorPosition(2);
    // Four units go in at caret 2 of 0912: 09, then 34 5, then 12. The caret ends at 2 + 4 = 6.
    QApplication::clipboard()->setText(u"٣٤ ۵"_s);
    w.editor()->paste();
    QCOMPARE(w.field.text(), u"0934 512"_s);
    QCOMPARE(w.editor()->cursorPosition(), 6);

    // Pasting past the limit keeps what fits.
    w.editor()->end(false);
    // The field holds 8 units of the 11 allowed, so three of the five pasted digits fit.
    QApplication::clipboard()->setText(u"۹۹۹۹۹"_s);
    w.editor()->paste();
    QCOMPARE(w.field.text(), u"0934 512999"_s);
}

// A multi-line field in the Persian interface: a paragraph typed in the language being learnt
// keeps its closing mark after its words; a Persian one, or one without letters, runs right to
// left. `left` is drawn to the left of `right` in the paragraph that holds both.
void TestTextInput::paragraphsRunTheWayTheirTextDoes_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    // Laid out right to left, the full stop would be drawn to the left of the J, and the
    // comparison would fail.
    QTest::newRow("swedish answer") << u"Jag mår bra."_s << "J"
                                    << ".";
    QTest::newRow("swedish after a persian paragraph") << u"سلام\nHur mår du?"_s << "du"
                                                       << "?";
    QTest::newRow("persian answer") << u"خوبم."_s << "." << u"خ"_s;
    // Digits and a full stop give no direction of their own, so 12. is drawn with its mark to the
    // left of the 1.
    QTest::newRow("digits only follow the field") << u"12."_s << "."
                                                  << "1";
}

void TestTextInput::paragraphsRunTheWayTheirTextDoes() {
    QFETCH(QString, typed);
    QFETCH(QString, left);
    QFETCH(QString, right);
    QWidget window;
    // Set on the window, from which the field inherits it.
    window.setLayoutDirection(Qt::RightToLeft);
    auto* layout = new QVBoxLayout(&window);
    auto* field = new MivoTextField(4, 6, &window);
    layout->addWidget(field);
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    field->editor()->setFocus();
    // Each line break is entered as a press of Return, the way a user starts a new paragraph.
    const QStringList paragraphs = typed.split(u'\n');
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        if (i > 0)
            QTest::keyClick(field->editor(), Qt::Key_Return);
        typeText(field->editor(), paragraphs[i]);
    }
    // Beyond checking the text, this makes offsets in typed valid as document positions, since a
    // paragraph break counts as one position in both.
    QCOMPARE(field->text(), typed);

    auto* editor = static_cast<QTextEdit*>(field->editor());
    const QTextBlock block = editor->document()->findBlock(int(typed.indexOf(right)));
    // Only the first line is measured, so the paragraph under test has to fit the width without
    // wrapping.
    const QTextLine line = block.layout()->lineAt(0);
    // Gives the horizontal centre of the first character of a piece. The layout counts from the
    // start of its block, so the block's position is taken off: in the Swedish question after the
    // Persian greeting the block starts at 5 and the question mark is at 15, which gives offset
    // 10.
    const auto xOf = [&](const QString& piece) {
        QRectF box;
        for (const QGlyphRun& run : line.glyphRuns(int(typed.indexOf(piece)) - block.position(), 1))
            box |= run.boundingRect();
        return box.center().x();
    };
    QVERIFY2(xOf(left) < xOf(right), qPrintable(QStringLiteral("%1 at %2, %3 at %4")
                                                    .arg(left)
                                                    .arg(xOf(left))
                                                    .arg(right)
                                                    .arg(xOf(right))));
}

void TestTextInput::borderFollowsState_data() {
    QTest::addColumn<bool>("error");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<QColor>("border");
    QTest::newRow("idle") << false << false << false << QColor(MivoColors::line);
    QTest::newRow("hovered") << false << false << true << QColor(MivoColors::text);
    // Hover is on here too, so the row also shows that focus outranks hover.
    QTest::newRow("focused") << false << true << true << QColor(MivoColors::blueLight);
    QTest::newRow("error beats focus") << true << true << false << QColor(MivoColors::fieldError);
}

void TestTextInput::borderFollowsState() {
    QFETCH(bool, error);
    QFETCH(bool, focused);
    QFETCH(bool, hovered);
    QFETCH(QColor, border);
    Window w;
    if (error)
        w.field.setError(u"Wrong"_s);
    if (focused)
        w.editor()->setFocus();
    // Called for the false rows as well, so that the pointer state is set explicitly in each row.
    hoverOver(w.editor()->parentWidget(), hovered);
    QVERIFY(near(boxBorder(w.field), border));
}

void TestTextInput::errorHidesNote() {
    Window w;
    w.field.setNote(u"A note"_s);
    w.field.setError(u"An error"_s);
    // The search goes through all levels, so the loop keeps direct children of the field and
    // leaves out the box around the editor. A note still on show would make the count 2.
    const auto texts = w.field.findChildren<QWidget*>();
    int shownMessages = 0;
    for (QWidget* child : texts) {
        if (child->isVisible() && child->parentWidget() == &w.field &&
            child != w.editor()->parentWidget())
            ++shownMessages;
    }
    QCOMPARE(shownMessages, 1); // the error only; no label was given
}

void TestTextInput::disabledFieldTakesNoTap() {
    Window w;
    w.field.setEnabled(false);
    QWidget* box = w.editor()->parentWidget();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(!w.editor()->hasFocus());
    QCOMPARE(box->cursor().shape(), Qt::ArrowCursor);
    // The point lies inside the border, and the field is empty, so the pixel shows the fill and no
    // glyph.
    QVERIFY(near(box->grab().toImage().pixelColor(20, box->height() / 2), MivoColors::raised));
    // The keys are sent to the editor itself, without regard to focus, so it is the disabled state
    // that has to reject them.
    QTest::keyClicks(w.editor(), u"abc"_s);
    QCOMPARE(w.field.text(), QString());
}

void TestTextInput::readOnlyFieldWithTapIsAButton() {
    Window w;
    w.field.setText(u"1996-09-02"_s);
    w.field.setReadOnly(true);
    w.field.setTapAction(true);
    QSignalSpy tapped(&w.field, &MivoTextField::tapped);
    QWidget* box = w.editor()->parentWidget();
    QCOMPARE(box->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 2, box->height() / 2));
    QCOMPARE(tapped.count(), 1);
    QVERIFY(!w.editor()->hasFocus());
    // The click above is sent to the box directly. For a real pointer over the text, this
    // attribute is what lets the click pass through the editor to the box.
    QVERIFY(w.editor()->testAttribute(Qt::WA_TransparentForMouseEvents)); // no mouse selection
}

void TestTextInput::searchClearButton() {
    QWidget window;
    auto* search = new MivoSearchField(u"Search"_s, u"Clear"_s, MivoColors::surface, &window);
    window.resize(360, 80);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The button exists only while there is text, so the test asks for it again at each step
    // instead of keeping the pointer.
    QVERIFY(!search->clearButton());
    QSignalSpy edited(search, &MivoSearchField::textEdited);
    search->editor()->setFocus();
    QTest::keyClicks(search->editor(), u"sv"_s);
    QVERIFY(search->clearButton());
    // Drops the signals from typing, so that the count below belongs to the click alone.
    edited.clear();
    QTest::mouseClick(search->clearButton(), Qt::LeftButton);
    QCOMPARE(edited.count(), 1);
    QCOMPARE(edited.first().first().toString(), QString());
    QCOMPARE(search->text(), QString());
    QVERIFY(search->isFocused());
    QVERIFY(!search->clearButton());
}

void TestTextInput::editMenuItems_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<int>("selectionLength");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("clipboard");
    QTest::addColumn<QList<int>>("types");
    using enum MivoMenuItemType;
    // With no text there is nothing to select either, so the menu comes out empty.
    QTest::newRow("empty, nothing to paste")
        << QString() << 0 << 0 << false << false << QList<int>{};
    QTest::newRow("caret only") << u"hello"_s << 0 << 0 << false << true
                                << QList<int>{int(paste), int(selectAll)};
    // Paste is absent because the clipboard is empty; select all stays, as 2 of 5 characters are
    // selected.
    QTest::newRow("part selected") << u"hello"_s << 1 << 2 << false << false
                                   << QList<int>{int(cut), int(copy), int(selectAll)};
    // The selection already covers all 5 characters, so select all is left out.
    QTest::newRow("all selected") << u"hello"_s << 0 << 5 << false << true
                                  << QList<int>{int(cut), int(copy), int(paste)};
    // The clipboard holds text, yet paste is missing, as is cut: both would change the text.
    QTest::newRow("read-only") << u"hello"_s << 1 << 2 << true << true
                               << QList<int>{int(copy), int(selectAll)};
}

void TestTextInput::editMenuItems() {
    QFETCH(QString, text);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionLength);
    QFETCH(bool, readOnly);
    QFETCH(bool, clipboard);
    QFETCH(QList<int>, types);
    // The clipboard is shared by the whole process and may still hold what an earlier test or row
    // put there, so both cases set it.
    QApplication::clipboard()->setText(clipboard ? u"x"_s : QString());
    if (!clipboard)
        QApplication::clipboard()->clear();
    QLineEdit editor(text);
    editor.setReadOnly(readOnly);
    // A length of 0 selects nothing and just places the caret.
    editor.setSelection(selectionStart, selectionLength);
    QList<int> shown;
    for (const MivoMenuItem& item : mivoEditMenuItems(&editor))
        shown.append(int(item.type));
    // Compares the order of the items as well as which ones are there.
    QCOMPARE(shown, types);
}

void TestTextInput::menuStaysInsideTheWindow_data() {
    QTest::addColumn<QPoint>("anchor");
    QTest::addColumn<QSize>("menu");
    QTest::addColumn<QPoint>("placed");
    // The area of a 400 x 300 window less 8 on each side: (8, 8, 384, 284).
    QTest::newRow("room enough") << QPoint(50, 60) << QSize(200, 44) << QPoint(50, 60);
    // The area ends at x = 8 + 384 = 392, so a menu 200 wide can start at 192 at most.
    QTest::newRow("near the right edge") << QPoint(350, 60) << QSize(200, 44) << QPoint(192, 60);
    // The area ends at y = 8 + 284 = 292, and 292 - 44 = 248.
    QTest::newRow("near the bottom") << QPoint(50, 280) << QSize(200, 44) << QPoint(50, 248);
    // Wider than the window: kept to the area's start rather than a reversed range.
    QTest::newRow("wider than the area") << QPoint(100, 60) << QSize(500, 44) << QPoint(8, 60);
}

void TestTextInput::menuStaysInsideTheWindow() {
    QFETCH(QPoint, anchor);
    QFETCH(QSize, menu);
    QFETCH(QPoint, placed);
    // The placement is computed from the area, size and anchor alone, with no menu shown. For the
    // widest row the right limit is 392 - 500 = -108, which lies before the area's start, so the
    // start, 8, wins.
    QCOMPARE(MivoContextMenu::placed(QRect(8, 8, 384, 284), menu, anchor), placed);
}

QTEST_MAIN(TestTextInput)
#include "tst_text_input.moc"
