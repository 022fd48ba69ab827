/*
 * Checks a board on which the items of a left column are linked to the options of a right one: its
 * geometry, hit testing, input by pointer and keyboard, accessible items and painting. Links, dots
 * and gestures are written as short strings, so a data row reads like a sentence and a failure
 * prints readable text. The Board helper turns those strings into inputs and mouse events, records
 * each map the widget reports and feeds it back through setInputs. A later gesture or key in the
 * same test therefore acts on the result of the earlier ones.
 */
#include "exam_host.h"
#include "focus_guard.h"
#include "kit_rendering.h"
#include "screens/exam/exam_match_board.h"
#include "ui/kit/mivo_focus_highlight.h"
#include "ui/motion.h"

#include <QAccessible>
#include <QTest>

using namespace mivo;
using namespace mivo::test;

namespace {

using Pairs = ExamMatchBoard::Pairs;
using Side = MatchDot::Side;

// Writes a map as "left>right" entries joined by spaces, in the map's own iteration order, so an
// expected string must list its pairs in that order. An empty map gives "".
QString shown(const Pairs& pairs) {
    QStringList texts;
    for (auto it = pairs.cbegin(); it != pairs.cend(); ++it)
        texts.append(it.key() + '>' + it.value());
    return texts.join(' ');
}

// Reads the form that shown() writes, but splits at every space, so texts such as "god morgon"
// can't be used in the starting pairs, only in expected reports. What follows the first '>' is the
// value.
Pairs pairsOf(const QString& text) {
    Pairs pairs;
    for (const QString& pair : text.split(' ', Qt::SkipEmptyParts))
        pairs.insert(pair.section('>', 0, 0), pair.section('>', 1));
    return pairs;
}

// The position is the left row and the number its right row: "0 - 2" links left 0 to right 0 and
// left 2 to right 2, with left 1 free.
QString shown(const QList<std::optional<int>>& links) {
    QStringList texts;
    for (const std::optional<int>& link : links)
        texts.append(link ? QString::number(*link) : "-");
    return texts.join(' ');
}

QString shown(const std::optional<MatchDot>& dot) {
    if (!dot)
        return "none";
    return (dot->side == Side::left ? "L" : "R") + QString::number(dot->row);
}

// A board that, like the exam page, stores every map it reports and is rebuilt with it.
struct Board {
    // The onChanged lambda captures this, so a Board has to stay where it was built: a copy or a
    // move would leave the callback pointing at the old object.
    ExamHost host;
    QStringList reports;
    // Set only once host.put() returns, and onChanged dereferences it, so a report must not come
    // while the widget is still being constructed.
    ExamMatchBoard* board;

    Board(Qt::LayoutDirection direction, QStringList left, QStringList right, const QString& pairs,
          bool enabled = true, int width = 600)
        : host(direction) {
        board = host.put(new ExamMatchBoard(inputs(left, right, pairsOf(pairs), enabled)), width);
    }

    ExamMatchBoard::Inputs inputs(QStringList left, QStringList right, Pairs pairs, bool enabled) {
        return {.leftItems = left,
                .rightOptions = right,
                .pairs = pairs,
                .enabled = enabled,
                .onChanged = [this, left, right, enabled](const Pairs& next) {
                    reports.append(shown(next));
                    // Comes last because it hands the widget a new onChanged while the current one
                    // is still running. The new callback carries the same lists and enabled flag,
                    // so further changes keep being recorded.
                    board->setInputs(inputs(left, right, next, enabled));
                }};
    }

    // "L0", "R2": the dot's centre; "L0+x,y": offset from it; "x,y": a point of the board.
    QPointF point(const QString& where) const {
        // A negative offset still needs the plus sign: "L0+0,-7" splits into "L0" and "0,-7",
        // which at width 600 is (252, 26) moved up to (252, 19).
        const QStringList parts = where.split('+');
        QPointF at;
        if (parts[0].startsWith('L') || parts[0].startsWith('R')) {
            const int row = parts[0].mid(1).toInt();
            at = parts[0].startsWith('L') ? board->leftDot(row) : board->rightDot(row);
        } else {
            at = QPointF(parts[0].section(',', 0, 0).toDouble(),
                         parts[0].section(',', 1).toDouble());
        }
        if (parts.size() > 1)
            at += QPointF(parts[1].section(',', 0, 0).toDouble(),
                          parts[1].section(',', 1).toDouble());
        return at;
    }

    // "A>B": press at A, move to and release at B; "A": a tap.
    void gesture(const QString& step) {
        // Both ends are worked out before the press, so nothing the board does during the gesture
        // can shift the target.
        const QPointF from = point(step.section('>', 0, 0));
        const QPointF to = step.contains('>') ? point(step.section('>', 1)) : from;
        sendMouse(board, QEvent::MouseButtonPress, from);
        // The stop halfway makes the pointer travel in two steps, as a hand would: for "L1>L1+6,0"
        // the moves lie 3 and then 6 pixels from the press. For a tap both moves stay on the
        // pressed point.
        sendMouse(board, QEvent::MouseMove, (from + to) / 2);
        sendMouse(board, QEvent::MouseMove, to);
        sendMouse(board, QEvent::MouseButtonRelease, to);
    }
};

} // namespace

// Qt Test runs the private slots in the order declared here and calls the slot with the suffix
// _data first to get the rows for its namesake.
class TestExamMatchBoard : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void keepsItsGeometry_data();
    void keepsItsGeometry();
    void derivesLinksFromTheAnswer_data();
    void derivesLinksFromTheAnswer();
    void hitsTheDotOfARowAndSide_data();
    void hitsTheDotOfARowAndSide();
    void linksByTapAndDrag_data();
    void linksByTapAndDrag();
    void linksFromTheKeyboard();
    void screenReadersHearEachItem_data();
    void screenReadersHearEachItem();
    void drawsWiresAndDots();
};

void TestExamMatchBoard::initTestCase() {
    // Resources linked in from a static library are not registered by themselves, so this has to
    // run before a widget asks for one.
    Q_INIT_RESOURCE(mivo_assets);
    // drawsWiresAndDots() grabs the board straight after a gesture, without waiting, so the
    // colours must not still be on their way.
    MivoMotion::setReduced(true);
}

// Runs after each data row, failed ones included, so the keyboard highlight switched on by one
// test doesn't leak into the next.
void TestExamMatchBoard::cleanup() {
    MivoFocusHighlight::setKeyboard(false);
}

// The gutter is a fifth of the width but at least 72, and the columns share the rest. At 300 a
// fifth would be 60, so 72 applies and each column gets (300 - 72) / 2 = 114.
void TestExamMatchBoard::keepsItsGeometry_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<qreal>("gutter");
    QTest::addColumn<qreal>("column");
    QTest::newRow("narrow keeps 72") << 300 << 72.0 << 114.0;
    QTest::newRow("at 360 a fifth is 72") << 360 << 72.0 << 144.0;
    QTest::newRow("wide") << 1000 << 200.0 << 400.0;
}

void TestExamMatchBoard::keepsItsGeometry() {
    QFETCH(int, width);
    QFETCH(qreal, gutter);
    QFETCH(qreal, column);
    QCOMPARE(ExamMatchBoard::gutterFor(width), gutter);
    QCOMPARE(ExamMatchBoard::columnWidthFor(width), column);

    // Left to right in both interface directions, as tall as its rows.
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        Board b(direction, {"hej", "tack"}, {"سلام", "ممنون", "صبح بخیر"}, "", true, width);
        QCOMPARE(b.board->width(), width);
        QCOMPARE(b.board->height(), 3 * 52 + 2 * 12);
        // Rows are 52 high with gaps of 12, so row 1 starts at 64 and its middle is 26 lower. Dots
        // sit in the gutter, 12 from their column: at width 300 this is (126, 90).
        QCOMPARE(b.board->leftDot(1), QPointF(column + 12, 64 + 26));
        // Measured from the gutter's far edge: at width 300 this is x = 114 + 72 - 12 = 174.
        QCOMPARE(b.board->rightDot(2), QPointF(column + gutter - 12, 128 + 26));
    }
    // With no items the board keeps the height of one row instead of collapsing to nothing.
    Board empty(Qt::LeftToRight, {}, {}, "");
    QCOMPARE(empty.board->height(), 52);
}

void TestExamMatchBoard::derivesLinksFromTheAnswer_data() {
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QStringList>("right");
    QTest::addColumn<QString>("pairs");
    QTest::addColumn<QString>("links");

    QTest::newRow("none") << QStringList{"a", "b"} << QStringList{"x", "y"} << ""
                          << "- -";
    QTest::newRow("crossed") << QStringList{"a", "b"} << QStringList{"x", "y"} << "a>y b>x"
                             << "1 0";
    // "a" takes the "x" in row 0, so "c" gets the next unused one, in row 2.
    QTest::newRow("equal options handed out top to bottom")
        << QStringList{"a", "b", "c"} << QStringList{"x", "y", "x"} << "a>x c>x"
        << "0 - 2";
    // The only "x" goes to "a", the upper row. "b" keeps its entry in the answer but has no option
    // left to link to.
    QTest::newRow("more takers than equal options")
        << QStringList{"a", "b"} << QStringList{"x", "y"} << "a>x b>x"
        << "0 -";
    QTest::newRow("a value that matches no option") << QStringList{"a"} << QStringList{"x"} << "a>z"
                                                    << "-";
    // A map holds one value per key, so both rows look up the same "a>x". Each then takes an "x"
    // of its own.
    QTest::newRow("equal left texts share one entry")
        << QStringList{"a", "a"} << QStringList{"x", "x"} << "a>x"
        << "0 1";
}

void TestExamMatchBoard::derivesLinksFromTheAnswer() {
    QFETCH(QStringList, left);
    QFETCH(QStringList, right);
    QFETCH(QString, pairs);
    QFETCH(QString, links);
    Board b(Qt::LeftToRight, left, right, pairs);
    QCOMPARE(shown(b.board->links()), links);
}

void TestExamMatchBoard::hitsTheDotOfARowAndSide_data() {
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<int>("only"); // -1 none, 0 left, 1 right
    QTest::addColumn<QString>("dot");

    // Width 600: columns of 240, gutter 120 (240..360), the halves meet at 300.
    QTest::newRow("on a left dot") << QPointF(252, 26) << -1 << "L0";
    // A hit needn't be near the dot: the cell and its half of the gutter both lead to it. Here y =
    // 74 falls in row 1, which covers 64 to 116.
    QTest::newRow("on the text of a left cell") << QPointF(20, 64 + 10) << -1 << "L1";
    QTest::newRow("left half of the gutter") << QPointF(299, 26) << -1 << "L0";
    QTest::newRow("right half of the gutter") << QPointF(300, 26) << -1 << "R0";
    QTest::newRow("right cell") << QPointF(590, 128 + 50) << -1 << "R2";
    // A row also answers for the first half of the gap below it: 52 + 6 = 58.
    QTest::newRow("last pixel of the band") << QPointF(20, 58) << -1 << "L0";
    QTest::newRow("gap between rows") << QPointF(20, 59) << -1 << "none";
    // Rounding this to 64 would land in row 1, so fractional positions must be judged as they are.
    QTest::newRow("end of the gap") << QPointF(20, 63.5) << -1 << "none";
    // Only the right column has a third item, so row 2 exists on one side and not on the other.
    QTest::newRow("beside a missing left cell") << QPointF(20, 128 + 20) << -1 << "none";
    QTest::newRow("above the board counts as the first row") << QPointF(20, -5) << -1 << "L0";
    // The point lies over L0, but the filter asks for right dots. The answer is none, not the
    // right dot of the same row.
    QTest::newRow("only the other side") << QPointF(20, 26) << 1 << "none";
    QTest::newRow("only this side") << QPointF(590, 26) << 1 << "R0";
}

void TestExamMatchBoard::hitsTheDotOfARowAndSide() {
    QFETCH(QPointF, at);
    QFETCH(int, only);
    QFETCH(QString, dot);
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        Board b(direction, {"hej", "tack"}, {"سلام", "ممنون", "صبح بخیر"}, "");
        // An empty side lets either column answer. With a side given, a dot of the other column
        // doesn't count.
        const std::optional<Side> side =
            only < 0 ? std::nullopt : std::optional<Side>(only == 0 ? Side::left : Side::right);
        QCOMPARE(shown(b.board->hit(at, side)), dot);
    }
}

void TestExamMatchBoard::linksByTapAndDrag_data() {
    QTest::addColumn<QString>("pairs");
    QTest::addColumn<QStringList>("gestures");
    // Each entry is the whole map after one change. A list holding "" means one report of an empty
    // map, while an empty list means that nothing was reported.
    QTest::addColumn<QStringList>("reports");
    QTest::addColumn<QString>("selected");

    QTest::newRow("tap left then right")
        << "" << QStringList{"L0", "R1"} << QStringList{"hej>ممنون"} << "none";
    QTest::newRow("tap right then left")
        << "" << QStringList{"R2", "L1"} << QStringList{"tack>صبح بخیر"} << "none";
    // The second tap on a selected dot takes the selection back.
    QTest::newRow("same dot twice") << "" << QStringList{"L0", "L0"} << QStringList{} << "none";
    QTest::newRow("two left dots") << "" << QStringList{"L0", "L2"} << QStringList{} << "L2";
    // At width 600 these points fall in row 1 on the left and row 0 on the right, so text and dot
    // act alike.
    QTest::newRow("tap on the text of a cell")
        << "" << QStringList{"20,90", "590,20"} << QStringList{"tack>سلام"} << "none";
    QTest::newRow("drag to a right dot")
        << "" << QStringList{"L0>R2"} << QStringList{"hej>صبح بخیر"} << "none";
    QTest::newRow("drag from right to left")
        << "" << QStringList{"R0>L2"} << QStringList{"god morgon>سلام"} << "none";
    QTest::newRow("six pixels is a tap") << "" << QStringList{"L1>L1+6,0"} << QStringList{} << "L1";
    // Released at (252, 19), the pointer is still over L0, yet past six pixels the gesture is a
    // drag, and one that doesn't end on the other side unlinks the dot.
    QTest::newRow("seven pixels is a drag")
        << "hej>سلام" << QStringList{"L0>L0+0,-7"} << QStringList{""} << "none";
    // (300, 60) is in the gap between rows 0 and 1, past the 58 that still counts as row 0.
    // Pulling from the right end removes the pair of whichever left item holds that option.
    QTest::newRow("linked dot dragged into empty space")
        << "hej>سلام tack>ممنون" << QStringList{"R1>300,60"} << QStringList{"hej>سلام"} << "none";
    QTest::newRow("dragged onto its own side")
        << "hej>سلام" << QStringList{"L0>L1"} << QStringList{""} << "none";
    QTest::newRow("unlinked right dot dragged away clears nothing")
        << "hej>سلام" << QStringList{"R2>300,60"} << QStringList{} << "none";
    // An option serves one item at a time, so "hej" loses it. Both changes arrive in a single
    // report, with no in-between map.
    QTest::newRow("a taken option moves")
        << "hej>سلام" << QStringList{"L1", "R0"} << QStringList{"tack>سلام"} << "none";
    QTest::newRow("a new link replaces the old one")
        << "hej>سلام" << QStringList{"L0>R1"} << QStringList{"hej>ممنون"} << "none";
    QTest::newRow("a drag clears the selection")
        << "" << QStringList{"L2", "R0>L0"} << QStringList{"hej>سلام"} << "none";
    // Had the first press selected something, the tap on L0 would have moved or cleared that
    // selection.
    QTest::newRow("a press in the gap does nothing")
        << "" << QStringList{"20,60", "L0"} << QStringList{} << "L0";
}

void TestExamMatchBoard::linksByTapAndDrag() {
    QFETCH(QString, pairs);
    QFETCH(QStringList, gestures);
    QFETCH(QStringList, reports);
    QFETCH(QString, selected);
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        Board b(direction, {"hej", "tack", "god morgon"}, {"سلام", "ممنون", "صبح بخیر"}, pairs);
        for (const QString& gesture : gestures)
            b.gesture(gesture);
        QCOMPARE(b.reports, reports);
        QCOMPARE(shown(b.board->selected()), selected);

        // Disabled, the same gestures do nothing.
        Board locked(direction, {"hej", "tack", "god morgon"}, {"سلام", "ممنون", "صبح بخیر"}, pairs,
                     false);
        for (const QString& gesture : gestures)
            locked.gesture(gesture);
        QVERIFY(locked.reports.isEmpty());
        QCOMPARE(shown(locked.board->selected()), QStringLiteral("none"));
    }
}

void TestExamMatchBoard::linksFromTheKeyboard() {
    // Right to left is the harder case: the columns don't mirror, so the arrow keys must not
    // either.
    Board b(Qt::RightToLeft, {"hej", "tack"}, {"سلام", "ممنون"}, "");
    b.host.window.activateWindow();
    // Focus is only granted in an active window, hence the activation before it. The keyboard dot
    // starts at L0, so one Down reaches L1.
    b.board->setFocus(Qt::TabFocusReason);
    QVERIFY(b.board->hasFocus());
    QTest::keyClick(b.board, Qt::Key_Down);
    QTest::keyClick(b.board, Qt::Key_Space);
    QCOMPARE(shown(b.board->selected()), QStringLiteral("L1"));
    // Changing column keeps the row: L1 becomes R1, and Up then leads to R0.
    QTest::keyClick(b.board, Qt::Key_Right); // the right column, whatever the language
    QTest::keyClick(b.board, Qt::Key_Up);
    QCOMPARE(shown(b.board->keyboardDot()), QStringLiteral("R0"));
    QTest::keyClick(b.board, Qt::Key_Return);
    QCOMPARE(b.reports, QStringList{"tack>سلام"});
    // Acts on the dot the keys are on, R0, and works from the option's side too. The extra
    // brackets below keep the comma in the list from splitting the macro's arguments.
    QTest::keyClick(b.board, Qt::Key_Delete);
    QCOMPARE(b.reports, (QStringList{"tack>سلام", ""}));
    QTest::keyClick(b.board, Qt::Key_Down);
    QTest::keyClick(b.board, Qt::Key_Down); // stays on the last row
    QCOMPARE(shown(b.board->keyboardDot()), QStringLiteral("R1"));
}

void TestExamMatchBoard::screenReadersHearEachItem_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QString>("board");
    QTest::addColumn<QString>("paired"); // the description of "hej" and of its option
    QTest::newRow("Persian") << Qt::RightToLeft << "جفت‌ها را به هم وصل کنید"
                             << "جفت‌شده با سلام|جفت‌شده با hej";
    QTest::newRow("English") << Qt::LeftToRight << "Match the pairs"
                             << "Paired with سلام|Paired with hej";
}

// The painted items are heard one by one: by their text, chosen and paired as states, the pair
// in words; the one the arrows are on is the focused one.
void TestExamMatchBoard::screenReadersHearEachItem() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QString, board);
    QFETCH(QString, paired);
    Board b(direction, {"hej", "tack", "god morgon"}, {"ممنون", "سلام"}, "hej>سلام");
    b.host.window.activateWindow();
    // Unlike a bare activateWindow(), this waits until the window really is active, which the
    // focused states checked below depend on.
    QVERIFY(QTest::qWaitForWindowActive(&b.host.window));
    // Drops the invisible Unicode isolate marks, U+2068 and U+2069, which keep mixed left-to-right
    // and right-to-left text in order, so that the visible words can be compared.
    const auto plain = [](QString text) {
        return text.remove(QChar(0x2068)).remove(QChar(0x2069));
    };
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(b.board);
    QCOMPARE(node->text(QAccessible::Name), board);
    QVERIFY(!node->text(QAccessible::Description).isEmpty());
    // The left items come first, then the options: option row r is child 3 + r, so "سلام" in row 1
    // is child 4.
    QCOMPARE(node->childCount(), 5);
    QStringList names;
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* item = node->child(i);
        QCOMPARE(node->indexOfChild(item), i);
        QCOMPARE(item->parent(), node);
        QVERIFY(item->state().focusable);
        // Accessible rectangles are in screen coordinates and have to be mapped back before
        // comparing with the widget.
        QVERIFY(b.board->rect().contains(b.board->mapFromGlobal(item->rect().center())));
        names.append(item->text(QAccessible::Name));
    }
    QCOMPARE(names, (QStringList{"hej", "tack", "god morgon", "ممنون", "سلام"}));
    QAccessibleInterface* hej = node->child(0);
    QAccessibleInterface* salam = node->child(4);
    QVERIFY(hej->state().checked && salam->state().checked);
    QVERIFY(!node->child(1)->state().checked && !node->child(3)->state().checked);
    QCOMPARE(plain(hej->text(QAccessible::Description)) + '|' +
                 plain(salam->text(QAccessible::Description)),
             paired);
    QVERIFY(node->child(1)->text(QAccessible::Description).isEmpty());

    // The keyboard's item is the focused one; Space chooses it, Enter on an option pairs them.
    b.board->setFocus(Qt::TabFocusReason);
    QCOMPARE(node->focusChild(), hej);
    QVERIFY(hej->state().focused);
    QTest::keyClick(b.board, Qt::Key_Down);
    QAccessibleInterface* tack = node->child(1);
    QCOMPARE(node->focusChild(), tack);
    QVERIFY(!hej->state().focused);
    QTest::keyClick(b.board, Qt::Key_Space);
    QVERIFY(tack->state().selected);
    QTest::keyClick(b.board, Qt::Key_Right);
    QTest::keyClick(b.board, Qt::Key_Up);
    QCOMPARE(node->focusChild(), node->child(3));
    QTest::keyClick(b.board, Qt::Key_Return);
    // The earlier pair is still there, because a report carries the whole answer.
    QCOMPARE(b.reports, QStringList{"hej>سلام tack>ممنون"});
    QVERIFY(!tack->state().selected);
    // tack was fetched before the pairing rebuilt the board through setInputs(), so an item's
    // interface has to outlive a rebuild and show the new state.
    QVERIFY(tack->state().checked && node->child(3)->state().checked);
}

void TestExamMatchBoard::drawsWiresAndDots() {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        Board b(direction, {"hej", "tack", "god morgon"}, {"سلام", "ممنون", "صبح بخیر"},
                "hej>سلام");
        b.gesture("L1"); // selected
        // pixelColor() counts device pixels while the dots are given in widget coordinates, so the
        // two agree only at a device pixel ratio of 1.
        const QImage image = b.board->grab().toImage();
        // A link at one height is a straight wire across the gutter.
        QVERIFY(near(image.pixelColor(300, 26), MivoColors::blueLight));
        QVERIFY(near(image.pixelColor(b.board->leftDot(0).toPoint()), MivoColors::blueLight));
        QVERIFY(near(image.pixelColor(b.board->rightDot(0).toPoint()), MivoColors::blueLight));
        // Three dot states are told apart: linked, selected and, below, free.
        QVERIFY(near(image.pixelColor(b.board->leftDot(1).toPoint()), MivoColors::gold));
        QVERIFY(near(image.pixelColor(b.board->leftDot(2).toPoint()), MivoColors::ink));
        QVERIFY(near(image.pixelColor(b.board->rightDot(2).toPoint()), MivoColors::ink));
        // The chosen dot's cell is outlined; the others keep the quiet border.
        QVERIFY(near(image.pixelColor(120, 64), MivoColors::blueLight));
        // Both border probes lie on the top edge of a left cell, halfway along its 240 pixels: row
        // 2 starts at 2 * 64 = 128.
        QVERIFY(near(image.pixelColor(120, 128), MivoColors::divider));
    }
    // The wire is the same curve both ways.
    const QPainterPath there = ExamMatchBoard::wire({0, 0}, {100, 50});
    const QPainterPath back = ExamMatchBoard::wire({100, 50}, {0, 0});
    // Percentages run from each path's own start, so the two directions can be compared directly
    // only at the middle: 0.25 of one corresponds to 0.75 of the other.
    QCOMPARE(there.pointAtPercent(0.5), back.pointAtPercent(0.5));
    QCOMPARE(there.pointAtPercent(0.25).y() < 25, true);
}

// The include after it is needed because the Q_OBJECT class is declared in a .cpp file, so its
// meta-object code must be compiled here.
MIVO_GUARDED_TEST_MAIN(TestExamMatchBoard)
#include "tst_exam_match_board.moc"
