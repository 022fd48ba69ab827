/*
 * Drives the exam inputs as widgets: the sentence with blanks, the list to put in order and the
 * true/false statements, and also tests how a text's direction is chosen. Widget tests put an
 * input on an ExamHost window, act on it by mouse or keyboard and look at what its onChanged
 * reported. The inputs take their data at construction or through setInputs(); in the keyboard
 * test the reported order is handed back that way, as a page would do, before the rows are
 * checked.
 */
#include "exam_host.h"
#include "focus_guard.h"
#include "kit_input.h"
#include "kit_rendering.h"
#include "screens/exam/exam_blank_sentence.h"
#include "screens/exam/exam_direction.h"
#include "screens/exam/exam_order_list.h"
#include "screens/exam/exam_true_false.h"
#include "screens/lesson/lesson_text_controller.h"
#include "ui/kit/mivo_line_editor.h"
#include "ui/motion.h"

#include <QAccessible>
#include <QTest>

using namespace mivo;
using namespace mivo::test;

namespace {

using Values = QList<std::optional<bool>>;

// Writes answers as T, F and - for no answer. The optional is tested before it is read, since
// reading an empty one is undefined.
QString shown(const Values& values) {
    QStringList texts;
    for (const std::optional<bool>& value : values)
        texts.append(!value ? "-" : *value ? "T" : "F");
    return texts.join(' ');
}

// The reverse of shown(): "T - F" gives true, none, false. An empty text gives an empty list, and
// an item other than - and T becomes false.
Values valuesOf(const QString& text) {
    Values values;
    for (const QString& item : text.split(' ', Qt::SkipEmptyParts))
        values.append(item == "-" ? std::nullopt : std::optional<bool>(item == "T"));
    return values;
}

// Controllers for the blanks of a prompt, owned by the test as the exam page owns them.
struct Blanks {
    // Parent of the controllers, which are deleted with it; the list below holds plain pointers.
    QObject owner;
    QList<LessonTextController*> controllers;
    QStringList edits; // "index:text" per reported edit

    explicit Blanks(int count) {
        for (int i = 0; i < count; ++i)
            controllers.append(new LessonTextController(QString(), &owner));
    }
    // The callback holds a pointer to this object, so the Blanks must stay in place as long as a
    // sentence can report to it.
    ExamBlankSentence::Inputs inputs(const QString& text, bool enabled = true) {
        return {.text = text,
                .controllers = controllers,
                .enabled = enabled,
                .onChanged = [this](int blank, const QString& typed) {
                    edits.append(QStringLiteral("%1:%2").arg(blank).arg(typed));
                }};
    }
};

} // namespace

class TestExamInputs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void readsTheDirectionOfExamTexts_data();
    void readsTheDirectionOfExamTexts();

    void cutsThePromptAtItsBlanks_data();
    void cutsThePromptAtItsBlanks();
    void blankWidthFollowsItsText_data();
    void blankWidthFollowsItsText();
    void blanksEditTheirControllers();
    void blanksAreHeardByTheirNumber_data();
    void blanksAreHeardByTheirNumber();
    void disabledBlanksTakeNoTyping();
    void samePromptKeepsItsBlanks();

    void keysEqualItemsApart();
    void reportsTheDropIndexAfterRemoval_data();
    void reportsTheDropIndexAfterRemoval();
    void dragsOnlyFromAnEnabledGrip();
    void itemsMoveFromTheKeyboard_data();
    void itemsMoveFromTheKeyboard();

    void tapsBuildAFullList_data();
    void tapsBuildAFullList();
    void pillsStandInTheInterfaceDirection_data();
    void pillsStandInTheInterfaceDirection();
    void pillsShowTheirState();
};

// Q_INIT_RESOURCE registers the mivo_assets resources before the first widget is made, which is
// needed when resources come from a static library.
void TestExamInputs::initTestCase() {
    Q_INIT_RESOURCE(mivo_assets);
    MivoMotion::setReduced(true);
}

void TestExamInputs::cleanup() {
    MivoMotion::setReduced(true);
}

// --- direction ---

void TestExamInputs::readsTheDirectionOfExamTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rightToLeft");
    QTest::newRow("Swedish") << "Jag heter Sara." << false;
    QTest::newRow("Persian") << "سلام" << true;
    // The rule differs from that of textDirectionOf(): a single letter in the range is enough,
    // however many Latin ones stand around it.
    QTest::newRow("one Persian letter decides") << "Hej, سارا!" << true;
    QTest::newRow("Arabic supplement U+08A0") << QString(QChar(0x08A0)) << true;
    QTest::newRow("presentation form U+FB50") << QString(QChar(0xFB50)) << true;
    QTest::newRow("after U+FDFF") << QString(QChar(0xFE70)) << false;
    QTest::newRow("Hebrew is not in the range") << QString(QChar(0x05D0)) << false;
    QTest::newRow("a surrogate pair is one code point")
        << QString::fromUcs4(U"\U0001F600 ok") << false;
    // There is no fallback: a text without letters in the range, the empty one included, is left
    // to right.
    QTest::newRow("empty") << "" << false;
}

void TestExamInputs::readsTheDirectionOfExamTexts() {
    QFETCH(QString, text);
    QFETCH(bool, rightToLeft);
    QCOMPARE(examDirectionOf(text), rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
}

// --- blank sentence ---

void TestExamInputs::cutsThePromptAtItsBlanks_data() {
    // The parts are the raw text around the blanks, so n blanks give n + 1 parts, empty ones at
    // the ends included. The pieces are what the sentence lays out: trimmed runs of text, with
    // "#0" and "#1" standing for the blanks.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<bool>("rightToLeft");

    QTest::newRow("blanks at both ends") << "____ morgon ____" << QStringList{"", " morgon ", ""}
                                         << QStringList{"#0", "morgon", "#1"} << false;
    QTest::newRow("single underscore is text")
        << "snake_case" << QStringList{"snake_case"} << QStringList{"snake_case"} << false;
    QTest::newRow("four underscores are one blank")
        << "Jag ____ Sara." << QStringList{"Jag ", " Sara."} << QStringList{"Jag", "#0", "Sara."}
        << false;
    QTest::newRow("two underscores are a blank")
        << "a__b" << QStringList{"a", "b"} << QStringList{"a", "#0", "b"} << false;
    // The part between the blanks is a lone space; it stays in the parts but gives no piece.
    QTest::newRow("blanks side by side")
        << "__ __" << QStringList{"", " ", ""} << QStringList{"#0", "#1"} << false;
    // Cut word by word and laid out from right to left, "morgon" would stand left of "God" and the
    // Swedish would read backwards, so its words stay in one piece.
    QTest::newRow("Swedish words keep together in a Persian sentence")
        << "«God morgon» یعنی ____." << QStringList{"«God morgon» یعنی ", "."}
        << QStringList{"«God morgon»", "یعنی", "#0", "."} << true;
}

void TestExamInputs::cutsThePromptAtItsBlanks() {
    QFETCH(QString, text);
    QFETCH(QStringList, parts);
    QFETCH(QStringList, pieces);
    QFETCH(bool, rightToLeft);

    QCOMPARE(ExamBlankSentence::parts(text), parts);
    // One controller per blank, hence one less than the parts. Declared before the host, so that
    // the window and its sentence are destroyed before the controllers they use.
    Blanks blanks(int(parts.size()) - 1);
    ExamHost host(Qt::LeftToRight);
    auto* sentence = host.put(new ExamBlankSentence(blanks.inputs(text)));
    QCOMPARE(sentence->pieces(), pieces);
    QCOMPARE(sentence->blanks().size(), parts.size() - 1);
    // The host runs left to right, so the Persian row shows that the sentence takes its direction
    // from its own text.
    QCOMPARE(sentence->layoutDirection(), rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
}

void TestExamInputs::blankWidthFollowsItsText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    // The width is held between 96 and 260: an empty blank still leaves room to type, and a long
    // answer does not widen it further.
    QTest::newRow("empty") << "" << 96;
    QTest::newRow("one letter") << "a" << 96;
    QTest::newRow("long answer") << QString("Det var en gång en mycket lång mening") << 260;
    QTest::newRow("long Persian answer") << QString("این پاسخ برای جای خالی بسیار بلند است") << 260;
}

void TestExamInputs::blankWidthFollowsItsText() {
    QFETCH(QString, text);
    QFETCH(int, width);
    QCOMPARE(ExamInlineBlank::widthFor(text), width);
}

void TestExamInputs::blanksEditTheirControllers() {
    Blanks blanks(2);
    ExamHost host(Qt::LeftToRight);
    auto* sentence = host.put(new ExamBlankSentence(blanks.inputs("____ morgon! Jag ____ Sara.")));
    ExamInlineBlank* second = sentence->blanks().at(1);
    QCOMPARE(second->size().width(), 96);
    QCOMPARE(second->sizeHint().height(), 40);

    // Typing grows the blank, writes the controller and reports the blank's index.
    typeText(second->editor(), "heter heter");
    QCOMPARE(blanks.controllers[1]->text(), QStringLiteral("heter heter"));
    QCOMPARE(blanks.controllers[0]->text(), QString());
    QCOMPARE(blanks.edits.last(), QStringLiteral("1:heter heter"));
    // One report per typed character: "heter heter" has 11, the space included.
    QCOMPARE(blanks.edits.size(), 11);
    const int grown = second->sizeHint().width();
    QVERIFY2(grown > 96 && grown < 260, qPrintable(QString::number(grown)));

    // A controller changed by the page shows in its blank.
    blanks.controllers[0]->setText("God");
    QCOMPARE(sentence->blanks().at(0)->editor()->text(), QStringLiteral("God"));

    // A tap anywhere on the blank focuses its editor.
    ExamInlineBlank* first = sentence->blanks().at(0);
    // A widget gets keyboard focus only in the active window, so the activation must come before
    // the click.
    host.window.activateWindow();
    // The click goes to the blank itself, near its left edge, and not to the editor, so the blank
    // has to pass the focus on.
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(3, first->height() / 2));
    QVERIFY(first->editor()->hasFocus());
}

void TestExamInputs::blanksAreHeardByTheirNumber_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("Persian") << Qt::RightToLeft << QStringList{"جای خالی ۱", "جای خالی ۲"};
    QTest::newRow("English") << Qt::LeftToRight << QStringList{"Blank 1", "Blank 2"};
}

// A screen reader names each blank by its number in the interface's digits, not as an unnamed
// field.
void TestExamInputs::blanksAreHeardByTheirNumber() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QStringList, names);
    Blanks blanks(2);
    ExamHost host(direction);
    auto* sentence = host.put(new ExamBlankSentence(blanks.inputs("____ morgon! Jag ____ Sara.")));
    QStringList heard;
    // The names may carry the direction isolates U+2068 and U+2069, which have no visible form;
    // they are taken out so that the words and digits alone are compared.
    for (ExamInlineBlank* blank : sentence->blanks())
        heard.append(QAccessible::queryAccessibleInterface(blank->editor())
                         ->text(QAccessible::Name)
                         .remove(QChar(0x2068))
                         .remove(QChar(0x2069)));
    QCOMPARE(heard, names);
}

void TestExamInputs::disabledBlanksTakeNoTyping() {
    Blanks blanks(1);
    blanks.controllers[0]->setText("hej");
    ExamHost host(Qt::RightToLeft);
    auto* sentence = host.put(new ExamBlankSentence(blanks.inputs("Skriv ____.", false)));
    ExamInlineBlank* blank = sentence->blanks().at(0);
    QCOMPARE(blank->editor()->text(), QStringLiteral("hej"));
    QVERIFY(blank->editor()->isReadOnly());
    typeText(blank->editor(), "x");
    QCOMPARE(blanks.controllers[0]->text(), QStringLiteral("hej"));
    QVERIFY(blanks.edits.isEmpty());

    // Enabled again by the page: the same blank takes typing.
    sentence->setInputs(blanks.inputs("Skriv ____."));
    // Enabling must not rebuild the blank. The new character lands after the old text, which gives
    // a single report, "0:hej!".
    QCOMPARE(sentence->blanks().at(0), blank);
    typeText(blank->editor(), "!");
    QCOMPARE(blanks.edits, QStringList{"0:hej!"});
}

void TestExamInputs::samePromptKeepsItsBlanks() {
    Blanks blanks(1);
    ExamHost host(Qt::LeftToRight);
    auto* sentence = host.put(new ExamBlankSentence(blanks.inputs("Hej ____!")));
    ExamInlineBlank* blank = sentence->blanks().at(0);
    host.window.activateWindow();
    blank->editor()->setFocus();
    // The inputs are built anew with an equal prompt. Were the blanks rebuilt for it, the pointer
    // would differ and the focus would be lost in the middle of typing.
    sentence->setInputs(blanks.inputs("Hej ____!"));
    QCOMPARE(sentence->blanks().at(0), blank);
    QVERIFY(blank->editor()->hasFocus());

    // Another prompt gets blanks of its own.
    Blanks others(2);
    sentence->setInputs(others.inputs("__ och __"));
    QCOMPARE(sentence->blanks().size(), 2);
    QCOMPARE(sentence->pieces(), (QStringList{"#0", "och", "#1"}));
}

// --- order list ---

void TestExamInputs::keysEqualItemsApart() {
    // The number counts earlier equal items, so the third "hej" is "hej#2". Without it equal items
    // would share a key and their rows could not be told apart.
    QCOMPARE(ExamOrderList::rowKeys({"hej", "tack", "hej", "hej"}),
             (QStringList{"hej#0", "tack#0", "hej#1", "hej#2"}));
    // The target is the index after the item is taken out: removing a leaves b and c, and index 2
    // puts it behind both.
    QCOMPARE(ExamOrderList::moved({"a", "b", "c"}, 0, 2), (QStringList{"b", "c", "a"}));
}

void TestExamInputs::reportsTheDropIndexAfterRemoval_data() {
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("dy");
    QTest::addColumn<QString>("expected"); // empty: nothing reported

    const QStringList four{"a", "b", "c", "d"};
    for (const bool rtl : {false, true}) {
        const QByteArray side = rtl ? " (rtl)" : "";
        QTest::newRow("down one place" + side) << four << 0 << 60 << "b a c d";
        QTest::newRow("up one place" + side) << four << 2 << -60 << "a c b d";
        // Without b the list is a c d, and two places down from index 1 is index 3, behind d.
        QTest::newRow("down two places" + side) << four << 1 << 120 << "a c d b";
        QTest::newRow("past the end" + side) << four << 0 << 900 << "b c d a";
        QTest::newRow("past the top" + side) << four << 3 << -900 << "d a b c";
        // 20 is too short for a change of place; the order stays the same and is not reported.
        QTest::newRow("own place" + side) << four << 1 << 20 << "";
        // Taking out the last x leaves x y, and putting it back at index 0 gives x x y.
        QTest::newRow("equal items move apart" + side)
            << QStringList{"x", "y", "x"} << 2 << -120 << "x x y";
    }
}

void TestExamInputs::reportsTheDropIndexAfterRemoval() {
    QFETCH(QStringList, items);
    QFETCH(int, from);
    QFETCH(int, dy);
    QFETCH(QString, expected);
    // The end of the row's name picks the layout direction, so it has to match the suffix added in
    // the data function.
    const bool rtl = QString(QTest::currentDataTag()).endsWith("(rtl)");

    ExamHost host(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    QStringList reported;
    int calls = 0;
    auto* list =
        host.put(new ExamOrderList({.items = items, .onChanged = [&](const QStringList& order) {
                                        reported = order;
                                        ++calls;
                                    }}));
    QCOMPARE(list->rows().at(from)->height(), 52);
    ExamOrderGrip* grip = list->rows().at(from)->grip();
    // The grip is at the start side.
    QCOMPARE(grip->geometry().center().x() > list->width() / 2, rtl);

    // Taken once in screen coordinates, because the grip moves along with its lifted row; points
    // in the grip's own coordinates would shift with it.
    const QPointF start = grip->mapToGlobal(QRectF(grip->rect()).center());
    sendMouseAtScreen(grip, QEvent::MouseButtonPress, start);
    QVERIFY(list->rows().at(from)->isLifted());
    // Two moves, so that the offset has to be measured from the press: for 60 the pointer goes to
    // 30 and then to 60. Adding the offsets up would give 90.
    sendMouseAtScreen(grip, QEvent::MouseMove, start + QPointF(0, dy / 2));
    sendMouseAtScreen(grip, QEvent::MouseMove, start + QPointF(0, dy));
    sendMouseAtScreen(grip, QEvent::MouseButtonRelease, start + QPointF(0, dy));
    QVERIFY(!list->rows().at(from)->isLifted());
    // One report for the whole drag, not one per move, and none for a drop on the row's own place.
    QCOMPARE(calls, expected.isEmpty() ? 0 : 1);
    QCOMPARE(reported.join(' '), expected);
}

void TestExamInputs::dragsOnlyFromAnEnabledGrip() {
    ExamHost host(Qt::LeftToRight);
    int calls = 0;
    const auto inputs = [&](bool enabled) {
        return ExamOrderList::Inputs{.items = {"hej", "tack", "god morgon"},
                                     .enabled = enabled,
                                     .onChanged = [&](const QStringList&) { ++calls; }};
    };
    auto* list = host.put(new ExamOrderList(inputs(true)));
    QCOMPARE(list->rows().at(0)->grip()->cursor().shape(), Qt::OpenHandCursor);

    // A press on the row's text moves nothing.
    ExamOrderRow* row = list->rows().at(0);
    const QPointF text(row->width() / 2.0, row->height() / 2.0);
    sendMouse(row, QEvent::MouseButtonPress, text);
    sendMouse(row, QEvent::MouseMove, text + QPointF(0, 120));
    sendMouse(row, QEvent::MouseButtonRelease, text + QPointF(0, 120));
    QVERIFY(!row->isLifted());
    QCOMPARE(calls, 0);

    // Disabled, the grip shows the arrow and does not lift its row.
    list->setInputs(inputs(false));
    ExamOrderGrip* grip = list->rows().at(0)->grip();
    QCOMPARE(grip->cursor().shape(), Qt::ArrowCursor);
    const QPointF start = QRectF(grip->rect()).center();
    sendMouse(grip, QEvent::MouseButtonPress, start);
    QVERIFY(!list->rows().at(0)->isLifted());
    sendMouse(grip, QEvent::MouseMove, start + QPointF(0, 120));
    sendMouse(grip, QEvent::MouseButtonRelease, start + QPointF(0, 120));
    QCOMPARE(calls, 0);

    // Rows keep their widgets by key when the order changes.
    list->setInputs({.items = {"tack", "hej", "god morgon"}});
    // The key of this row is still "hej#0", so the widget taken at index 0 is now found at index
    // 1. position() counts from 1, hence 2 below.
    QCOMPARE(list->rows().at(1), row);
    QCOMPARE(row->position(), 2);
}

void TestExamInputs::itemsMoveFromTheKeyboard_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QStringList>("names"); // after "hej" moved down one place
    QTest::newRow("Persian") << Qt::RightToLeft
                             << QStringList{"tack، ۱ از ۳", "hej، ۲ از ۳", "god morgon، ۳ از ۳"};
    QTest::newRow("English") << Qt::LeftToRight
                             << QStringList{"tack, 1 of 3", "hej, 2 of 3", "god morgon, 3 of 3"};
}

// Each item is a Tab stop heard by its text and place; Alt with an arrow moves it, and the page's
// new order is what is then shown, heard and walked by Tab.
void TestExamInputs::itemsMoveFromTheKeyboard() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QStringList, names);
    ExamHost host(direction);
    QStringList reported;
    // Declared first and filled from put() below, as the callback needs it; the callback runs on a
    // key press, when the list is set.
    ExamOrderList* list = nullptr;
    bool enabled = true;
    // A std::function with its type written out, because the lambda calls itself, which a variable
    // declared with auto cannot do in its own initializer.
    const std::function<ExamOrderList::Inputs(QStringList)> inputs = [&](QStringList items) {
        return ExamOrderList::Inputs{
            .items = items, .enabled = enabled, .onChanged = [&](const QStringList& order) {
                // The page stores the order and hands it back.
                reported = order;
                // The list gets new inputs while it is still inside its own report, so it must not
                // rely on its old order after calling onChanged.
                list->setInputs(inputs(order));
            }};
    };
    list = host.put(new ExamOrderList(inputs({"hej", "tack", "god morgon"})));
    host.window.activateWindow();
    // Focus and Tab need the active window, and the platform may take a while to activate it, so
    // the test waits.
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
    const auto heard = [](QWidget* widget, QAccessible::Text text = QAccessible::Name) {
        return QAccessible::queryAccessibleInterface(widget)
            ->text(text)
            .remove(QChar(0x2068))
            .remove(QChar(0x2069));
    };

    ExamOrderRow* hej = list->rows().at(0);
    QVERIFY(hej->focusPolicy() & Qt::TabFocus);
    QCOMPARE(QAccessible::queryAccessibleInterface(list)->role(), QAccessible::List);
    QCOMPARE(QAccessible::queryAccessibleInterface(hej)->role(), QAccessible::ListItem);
    QVERIFY(heard(hej, QAccessible::Description).contains("Alt"));
    hej->setFocus(Qt::TabFocusReason);

    // Nothing above the first item.
    QTest::keyClick(hej, Qt::Key_Up, Qt::AltModifier);
    QVERIFY(reported.isEmpty());

    QTest::keyClick(hej, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(reported, (QStringList{"tack", "hej", "god morgon"}));
    QCOMPARE(list->rows().at(1), hej);
    // The moved row keeps its widget and its focus, so a further Alt and arrow would move the same
    // item again.
    QVERIFY(hej->hasFocus());
    QStringList shownNames;
    for (ExamOrderRow* row : list->rows())
        shownNames.append(heard(row));
    QCOMPARE(shownNames, names);

    // Tab walks the items in their new order.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The focus was on index 1, so Tab leads to 2, and the two steps back that follow lead to 0.
    QCOMPARE(QApplication::focusWidget(), list->rows().at(2));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), list->rows().at(0));

    // Nothing below the last item, and nothing moves once the answers are in.
    reported.clear();
    list->rows().at(2)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list->rows().at(2), Qt::Key_Down, Qt::AltModifier);
    QVERIFY(reported.isEmpty());
    enabled = false;
    list->setInputs(inputs({"tack", "hej", "god morgon"}));
    // Up from the last place would be a valid move, so the silence comes from the list being
    // disabled.
    QTest::keyClick(list->rows().at(2), Qt::Key_Up, Qt::AltModifier);
    QVERIFY(reported.isEmpty());
}

// --- true / false ---

void TestExamInputs::tapsBuildAFullList_data() {
    QTest::addColumn<QString>("values");
    QTest::addColumn<int>("statement");
    QTest::addColumn<bool>("value");
    QTest::addColumn<QString>("sent");

    QTest::newRow("nothing answered") << "" << 1 << true << "- T -";
    // The reported list has one value per statement: "F" is filled up to F - - and the tap on the
    // third statement gives F - F.
    QTest::newRow("shorter values padded") << "F" << 2 << false << "F - F";
    QTest::newRow("changing an answer") << "T T T" << 0 << false << "F T T";
    // A second tap does not clear the answer; it reports the same list again.
    QTest::newRow("tapping the chosen pill keeps it") << "- F -" << 1 << false << "- F -";
    QTest::newRow("longer values cut to the statements") << "T T T T" << 0 << true << "T T T";
}

void TestExamInputs::tapsBuildAFullList() {
    QFETCH(QString, values);
    QFETCH(int, statement);
    QFETCH(bool, value);
    QFETCH(QString, sent);

    ExamHost host(Qt::RightToLeft);
    QStringList reported;
    auto* input = host.put(new ExamTrueFalse(
        {.statements = {"«Hej» یعنی سلام.", "Tack betyder ممنون.", "God natt."},
         .values = valuesOf(values),
         .onChanged = [&](const Values& list) { reported.append(shown(list)); }}));
    // What is given shows; nothing else is selected.
    const Values given = valuesOf(values);
    for (int i = 0; i < 3; ++i) {
        // An empty optional equals neither true nor false, so an unanswered statement leaves both
        // pills unselected. value() also covers lists shorter than the statements.
        const std::optional<bool> shownValue = given.value(i, std::nullopt);
        QCOMPARE(input->pills(i).at(0)->isSelected(), shownValue == true);
        QCOMPARE(input->pills(i).at(1)->isSelected(), shownValue == false);
    }
    ExamChoicePill* pill = input->pills(statement).at(value ? 0 : 1);
    QTest::mouseClick(pill, Qt::LeftButton, {}, pill->rect().center());
    QCOMPARE(reported, QStringList{sent});

    // Disabled: the pills do not react.
    reported.clear();
    input->setInputs({.statements = {"«Hej» یعنی سلام.", "Tack betyder ممنون.", "God natt."},
                      .values = valuesOf(values),
                      .enabled = false,
                      .onChanged = [&](const Values& list) { reported.append(shown(list)); }});
    QTest::mouseClick(pill, Qt::LeftButton, {}, pill->rect().center());
    QVERIFY(reported.isEmpty());
}

void TestExamInputs::pillsStandInTheInterfaceDirection_data() {
    QTest::addColumn<bool>("rtl");
    QTest::addColumn<QString>("trueLabel");
    QTest::addColumn<QString>("falseLabel");
    QTest::addColumn<QString>("trueName");
    QTest::addColumn<QString>("falseName");
    // The isolates around the statement keep its mixed text from changing the order of the comma
    // and the label after it. They are part of the expected name here and are not taken out.
    const QString statement = QStringLiteral("\u2068Hej betyder سلام.\u2069");
    QTest::newRow("Persian") << true << "درست"
                             << "نادرست" << statement + "، درست" << statement + "، نادرست";
    QTest::newRow("English") << false << "True"
                             << "False" << statement + ", True" << statement + ", False";
}

void TestExamInputs::pillsStandInTheInterfaceDirection() {
    QFETCH(bool, rtl);
    QFETCH(QString, trueLabel);
    QFETCH(QString, falseLabel);
    QFETCH(QString, trueName);
    QFETCH(QString, falseName);
    ExamHost host(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    auto* input = host.put(new ExamTrueFalse({.statements = {"Hej betyder سلام."}}));
    ExamChoicePill* yes = input->pills(0).at(0);
    ExamChoicePill* no = input->pills(0).at(1);
    QCOMPARE(yes->label(), trueLabel);
    QCOMPARE(no->label(), falseLabel);
    // Heard with the statement they answer, as the pills of every statement read alike.
    QCOMPARE(QAccessible::queryAccessibleInterface(yes)->text(QAccessible::Name), trueName);
    QCOMPARE(QAccessible::queryAccessibleInterface(no)->text(QAccessible::Name), falseName);
    QCOMPARE(yes->height(), 48);
    QCOMPARE(yes->width(), no->width());
    // The true pill comes first in reading order, so it is on the right in Persian. Both positions
    // are mapped to the window, to have one common origin.
    QCOMPARE(yes->mapTo(&host.window, QPoint()).x() > no->mapTo(&host.window, QPoint()).x(), rtl);
}

void TestExamInputs::pillsShowTheirState() {
    ExamHost host(Qt::LeftToRight);
    auto* input = host.put(new ExamTrueFalse({.statements = {"A", "B"}, .values = {true, false}}));
    const auto fillOf = [](ExamChoicePill* pill) {
        const QImage image = pill->grab().toImage();
        return image.pixelColor(image.width() / 2, 6); // above the label, inside the border
    };
    QVERIFY(near(fillOf(input->pills(0).at(0)), mivoArgb(0xFFD3E8DB)));
    QVERIFY(near(fillOf(input->pills(0).at(1)), MivoColors::field));
    QVERIFY(near(fillOf(input->pills(1).at(1)), MivoColors::dangerFill));
    // An unselected pill still gives a mark, false and not none, so both states can be told from a
    // pill that has no mark.
    QCOMPARE(input->pills(0).at(0)->checkedMark(), std::optional<bool>(true));
    QCOMPARE(input->pills(0).at(1)->checkedMark(), std::optional<bool>(false));
}

MIVO_GUARDED_TEST_MAIN(TestExamInputs)
#include "tst_exam_inputs.moc"
