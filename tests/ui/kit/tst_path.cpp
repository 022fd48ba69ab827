/*
 * Checks the rows of a learning path, the exam gate between them and the score bar, by sampling
 * pixels, clicking and reading accessible names. Looks that do not depend on the pointer are
 * painted into an image, often once per layout direction, with positions measured from the start
 * edge and converted by fromStart. Hovering, clicks and changes of inputs use Shown, which puts
 * the element in a real window that then owns it. Tables list the inputs beside the expected
 * colours or parts, and the tests build the element from them. Reduced motion is on around each
 * test, so colours can be read without waiting.
 */
#include "kit_input.h"
#include "kit_rendering.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_chip.h"
#include "ui/kit/mivo_exam_gate.h"
#include "ui/kit/mivo_path_row.h"
#include "ui/kit/mivo_score_bar.h"
#include "ui/motion.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace mivo;

// The test tables store their values through Qt's meta types, so both enums are declared here, at
// global scope and before the first column that uses them.
Q_DECLARE_METATYPE(MivoPathState)
Q_DECLARE_METATYPE(MivoGateState)

namespace {

// The pixel positions in the tests assume this width, for painted images and shown windows alike.
constexpr int rowWidth = 400;
// The node's centre, from the start edge and the top.
constexpr int nodeX = 30;
// Half of the 64 pixels that most rows are painted at, so the node sits midway and leaves the same
// length of rail above and below.
constexpr int nodeY = 32;

// The least a row needs. Fields not named here keep their defaults, and tests change just the ones
// they are about, so those defaults are part of what is tested.
MivoPathRow::Inputs row(MivoPathState state) {
    return {.state = state,
            .title = QStringLiteral("Beställa fika"),
            .subtitle = QStringLiteral("Lesson 3")};
}

// The x of a distance from the start edge.
int fromStart(int x, Qt::LayoutDirection direction, int width = rowWidth) {
    // Columns count from 0, hence the extra 1: in a width of 400, 30 from the start is column 30
    // or, right to left, 369.
    return direction == Qt::LeftToRight ? x : width - 1 - x;
}

// An element shown at the top of a tall window of the page colour, at the height it asks for.
struct Shown {
    // The content must come from the heap, because the layout gives it to the window and it is
    // deleted along with this object. Keep the Shown alive for as long as the content is used.
    explicit Shown(QWidget* content) {
        window.setAutoFillBackground(true);
        // The page colour shows wherever the content paints nothing, which is what the tests
        // expect of a row without a fill.
        window.setPalette(QPalette(MivoColors::ink));
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        content->setFixedWidth(rowWidth);
        layout->addWidget(content);
        // Takes up the spare height. Without it the layout could stretch the content towards 700
        // and move the sampled points.
        layout->addStretch();
        window.resize(rowWidth, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    QWidget window;
};

// How far two crops of the same size differ, the second one read mirrored or not.
qint64 difference(const QImage& a, const QImage& b, bool mirrored) {
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            // Mirrored, the columns of the second crop are read from the far end: in a crop 22
            // wide, 0 is compared with 21.
            const QColor q = b.pixelColor(mirrored ? b.width() - 1 - x : x, y);
            // Absolute values keep a lighter pixel from cancelling out a darker one. The result is
            // 0 when the colours are equal throughout.
            sum += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) +
                   std::abs(p.blue() - q.blue());
        }
    return sum;
}

// Whether a part of this type can be seen inside the parent, at any depth. A part that exists but
// is hidden, or sits in a hidden container, counts as absent, and the parent itself need not be on
// screen.
template <typename Child>
bool shows(const QWidget& parent) {
    const QList<Child*> children = parent.findChildren<Child*>();
    return std::any_of(children.cbegin(), children.cend(),
                       [&](const Child* child) { return child->isVisibleTo(&parent); });
}

} // namespace

class TestPath : public QObject {
    Q_OBJECT

private slots:
    // Runs before each table row, so a hover fill has its final colour when it is grabbed.
    void init() { MivoMotion::setReduced(true); }
    void cleanup() { MivoMotion::setReduced(false); }

    void nodeByState_data();
    void nodeByState();
    void railTurnsBlueUpToTheLastDoneLesson_data();
    void railTurnsBlueUpToTheLastDoneLesson();
    void highlightAndHover_data();
    void highlightAndHover();
    void inertRowTakesNoTaps();
    void currentNodeShowsIconOverNumber();
    void ctaHidesTheChip();
    void gateParts_data();
    void gateParts();
    void gateButtonTakesTheExam();
    void rowAndGateAreHeardWithOneStop_data();
    void rowAndGateAreHeardWithOneStop();
    void scoreBar_data();
    void scoreBar();
    void directedGlyphsMirror_data();
    void directedGlyphsMirror();
};

void TestPath::nodeByState_data() {
    QTest::addColumn<MivoPathState>("state");
    QTest::addColumn<bool>("side");
    QTest::addColumn<QRgb>("fill");
    using enum MivoPathState;
    // A main node and a side node in the same state have different fills when done or current.
    // Locked and skipped ones share the raised colour.
    QTest::newRow("done") << done << false << MivoColors::blue.rgba();
    QTest::newRow("done side") << done << true << MivoColors::teal.rgba();
    QTest::newRow("current") << current << false << MivoColors::gold.rgba();
    QTest::newRow("current side") << current << true << MivoColors::tealDeep.rgba();
    QTest::newRow("locked") << locked << false << MivoColors::raised.rgba();
    QTest::newRow("skipped side") << skipped << true << MivoColors::raised.rgba();
}

void TestPath::nodeByState() {
    QFETCH(MivoPathState, state);
    QFETCH(bool, side);
    QFETCH(QRgb, fill);
    for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        MivoPathRow::Inputs inputs = row(state);
        inputs.side = side;
        // A row that is both first and last has no rail, so the pixel just above a small node
        // shows the page.
        inputs.isFirst = inputs.isLast = true;
        MivoPathRow pathRow(inputs);
        const QImage image = paintedIn(pathRow, direction, QSize(rowWidth, 64));
        // Inside the node, clear of its glyph: 14 from the centre reaches a side node (34) but
        // not a main node's glyph (22).
        const int radius = side ? 17 : 22;
        // Checks the fill beside the glyph, then 2 pixels inside the top rim: row 12 for a main
        // node of radius 22, row 17 for a side node of radius 17.
        QCOMPARE(image.pixelColor(fromStart(nodeX - 14, direction), nodeY).rgba(), fill);
        QCOMPARE(image.pixelColor(fromStart(nodeX, direction), nodeY - radius + 2).rgba(), fill);
        // Just outside the node: a side node is smaller.
        const bool outside =
            image.pixelColor(fromStart(nodeX, direction), nodeY - 19).rgba() != fill;
        // The sample lies 19 from the centre, between the two radii, so it misses the fill of a
        // side node and hits that of a main one.
        QCOMPARE(outside, side);
    }
}

void TestPath::railTurnsBlueUpToTheLastDoneLesson_data() {
    QTest::addColumn<MivoPathState>("state");
    QTest::addColumn<bool>("isFirst");
    QTest::addColumn<bool>("isLast");
    QTest::addColumn<bool>("previousDone");
    QTest::addColumn<QColor>("upper");
    QTest::addColumn<QColor>("lower");
    using enum MivoPathState;
    const QColor blue = MivoColors::blue, neutral = MivoColors::divider, none = MivoColors::ink;
    // The upper half of the rail takes its colour from previousDone and the lower half from the
    // row's own state. A current row after a done one is therefore blue above and neutral below.
    QTest::newRow("done after done") << done << false << false << true << blue << blue;
    QTest::newRow("current after done") << current << false << false << true << blue << neutral;
    QTest::newRow("locked after current")
        << locked << false << false << false << neutral << neutral;
    // The ends of the path win over the colours: a first row has no upper half and a last row no
    // lower one, even when previousDone is set, as in the last case.
    QTest::newRow("first") << done << true << false << false << none << blue;
    QTest::newRow("last") << current << false << true << true << blue << none;
    QTest::newRow("alone") << done << true << true << true << none << none;
}

void TestPath::railTurnsBlueUpToTheLastDoneLesson() {
    QFETCH(MivoPathState, state);
    QFETCH(bool, isFirst);
    QFETCH(bool, isLast);
    QFETCH(bool, previousDone);
    QFETCH(QColor, upper);
    QFETCH(QColor, lower);
    for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        MivoPathRow::Inputs inputs = row(state);
        inputs.side = true; // a small node leaves rail to sample on both sides
        inputs.isFirst = isFirst;
        inputs.isLast = isLast;
        inputs.previousDone = previousDone;
        MivoPathRow pathRow(inputs);
        const QImage image = paintedIn(pathRow, direction, QSize(rowWidth, 64));
        // The rail is 2 wide through the node column's centre.
        const int x = direction == Qt::LeftToRight ? nodeX - 1 : rowWidth - nodeX;
        // The side node covers about 15 to 49 of the 64 rows, so rows 4 and 60 are on bare rail.
        QCOMPARE(image.pixelColor(x, 4), upper);
        QCOMPARE(image.pixelColor(x, 60), lower);
    }
}

void TestPath::highlightAndHover_data() {
    QTest::addColumn<MivoPathState>("state");
    QTest::addColumn<bool>("side");
    QTest::addColumn<bool>("tappable");
    QTest::addColumn<QColor>("idle");
    QTest::addColumn<QColor>("hovered");
    using enum MivoPathState;
    const QColor ink = MivoColors::ink, warm = MivoColors::warm;
    // The hover colour is blended over the warm fill if the row has one, and otherwise over the
    // surface colour, not over the page that shows while idle.
    QTest::newRow("current") << current << false << true << warm
                             << over(MivoColors::hoveredCard, warm);
    QTest::newRow("current side has no fill")
        << current << true << true << ink << over(MivoColors::hoveredCard, MivoColors::surface);
    QTest::newRow("done") << done << false << true << ink
                          << over(MivoColors::hoveredCard, MivoColors::surface);
    // Without tappable the pointer changes nothing, and a current row still keeps its warm fill.
    QTest::newRow("inert") << done << false << false << ink << ink;
    QTest::newRow("inert current") << current << false << false << warm << warm;
}

void TestPath::highlightAndHover() {
    QFETCH(MivoPathState, state);
    QFETCH(bool, side);
    QFETCH(bool, tappable);
    QFETCH(QColor, idle);
    QFETCH(QColor, hovered);
    MivoPathRow::Inputs inputs = row(state);
    inputs.side = side;
    inputs.tappable = tappable;
    auto* pathRow = new MivoPathRow(inputs);
    Shown shown(pathRow);
    // Above the text, clear of the rail and the rounded corners.
    const QPoint probe(200, 3);
    // The pointer of an earlier case may lie where the new window opened.
    hoverOver(pathRow, false);
    QVERIFY(near(pathRow->grab().toImage().pixelColor(probe), idle));
    hoverOver(pathRow);
    QVERIFY(near(pathRow->grab().toImage().pixelColor(probe), hovered));
}

void TestPath::inertRowTakesNoTaps() {
    // Relies on rows not being tappable unless asked, as row() leaves that field alone.
    auto* pathRow = new MivoPathRow(row(MivoPathState::locked));
    Shown shown(pathRow);
    QSignalSpy tapped(pathRow, &MivoPressable::tapped);
    QTest::mouseClick(pathRow, Qt::LeftButton);
    // Activating the row directly has to be refused just like the click, and neither may emit the
    // signal.
    QVERIFY(!pathRow->activate());
    QCOMPARE(tapped.count(), 0);

    MivoPathRow::Inputs inputs = row(MivoPathState::locked);
    inputs.tappable = true;
    // The row is still locked, so it is tappable and not the state that lets taps through. The
    // same spy goes on counting, from 0 to 1.
    pathRow->setInputs(inputs);
    QTest::mouseClick(pathRow, Qt::LeftButton);
    QCOMPARE(tapped.count(), 1);
}

void TestPath::currentNodeShowsIconOverNumber() {
    // Paints a current row and cuts out the square around its main node: 8 is 30 - 22, 10 is 32 -
    // 22, and 44 is twice the radius.
    const auto node = [](std::optional<QString> number, std::optional<MivoIcon> icon) {
        MivoPathRow::Inputs inputs = row(MivoPathState::current);
        inputs.number = std::move(number);
        inputs.icon = icon;
        MivoPathRow pathRow(inputs);
        return paintedIn(pathRow, Qt::LeftToRight, QSize(rowWidth, 64)).copy(8, 10, 44, 44);
    };
    const QImage number = node(QStringLiteral("3"), std::nullopt);
    const QImage icon = node(std::nullopt, MivoIcon::flag);
    // Given both, the icon is drawn and the number dropped.
    QCOMPARE(node(QStringLiteral("3"), MivoIcon::flag), icon);
    // Makes sure the two really look different. If neither were drawn, the comparison above would
    // pass on two empty nodes.
    QVERIFY(number != icon);
    // With neither given, the node falls back to the play icon.
    QCOMPARE(node(std::nullopt, std::nullopt), node(std::nullopt, MivoIcon::playerPlay));
}

void TestPath::ctaHidesTheChip() {
    MivoPathRow::Inputs inputs = row(MivoPathState::current);
    auto* pathRow = new MivoPathRow(inputs);
    pathRow->setChip(new MivoChip(QStringLiteral("Optional"), MivoChipKind::optional));
    Shown shown(pathRow);
    // Proves that the chip was on view, so its absence below is the work of the call to action.
    QVERIFY(shows<MivoChip>(*pathRow));

    inputs.cta = QStringLiteral("Continue");
    // The chip is not taken away here. Setting a call to action is enough to hide it.
    pathRow->setInputs(inputs);
    QVERIFY(!shows<MivoChip>(*pathRow));
    // The pill at the trailing edge, on the node's centre line.
    QCOMPARE(pathRow->grab().toImage().pixelColor(rowWidth - 18, nodeY), QColor(MivoColors::gold));
}

void TestPath::gateParts_data() {
    QTest::addColumn<MivoGateState>("state");
    QTest::addColumn<bool>("optional");
    QTest::addColumn<bool>("tappable");
    QTest::addColumn<bool>("chip");
    QTest::addColumn<bool>("bar");
    QTest::addColumn<bool>("button");
    QTest::addColumn<QRgb>("fill");
    using enum MivoGateState;
    // The chip needs an available gate with an optional label, and the button an available gate
    // that is tappable. The bar also stays on a passed gate, while locked and skipped ones have
    // none of the three.
    QTest::newRow("available") << available << true << true << true << true << true
                               << MivoColors::warm.rgba();
    QTest::newRow("available, no action")
        << available << false << false << false << true << false << MivoColors::warm.rgba();
    QTest::newRow("passed") << passed << true << true << false << true << false
                            << MivoColors::blueDeep.rgba();
    QTest::newRow("locked") << locked << true << true << false << false << false
                            << MivoColors::raised.rgba();
    QTest::newRow("skipped") << skipped << true << true << false << false << false
                             << MivoColors::raised.rgba();
}

void TestPath::gateParts() {
    QFETCH(MivoGateState, state);
    QFETCH(bool, optional);
    QFETCH(bool, tappable);
    QFETCH(bool, chip);
    QFETCH(bool, bar);
    QFETCH(bool, button);
    QFETCH(QRgb, fill);
    // The action label is set in all cases, so a missing button comes from the state or from
    // tappable and not from a missing label.
    MivoExamGate::Inputs inputs{.state = state,
                                .title = QStringLiteral("Section exam"),
                                .subtitle = QStringLiteral("Score 70% to pass."),
                                .passingScore = 70,
                                .actionLabel = QStringLiteral("Start exam"),
                                .tappable = tappable};
    if (optional)
        inputs.optionalLabel = QStringLiteral("Optional");
    // Built in another state first: the parts follow every change of the inputs.
    MivoExamGate::Inputs first = inputs;
    // Each case starts in a state other than its own: available ones start locked and have to gain
    // parts, the others start available with chip, bar and button and have to lose some.
    first.state =
        state == MivoGateState::available ? MivoGateState::locked : MivoGateState::available;
    first.optionalLabel = QStringLiteral("Optional");
    first.tappable = true;
    auto* gate = new MivoExamGate(first);
    Shown shown(gate);
    gate->setInputs(inputs);

    QCOMPARE(shows<MivoChip>(*gate), chip);
    QCOMPARE(shows<MivoScoreBar>(*gate), bar);
    QCOMPARE(shows<MivoButton>(*gate), button);
    // The new height arrives through the layout once events are processed, so this waits for it.
    // The colour is grabbed after that, when the gate has its final size.
    QTRY_COMPARE(gate->height(), gate->heightForWidth(rowWidth));
    QCOMPARE(gate->grab().toImage().pixelColor(rowWidth / 2, 6).rgba(), fill);
    // The name is made of title and subtitle alone, in every state. The title has no stop of its
    // own, so one is put between them.
    QCOMPARE(gate->accessibleName(), QStringLiteral("Section exam. Score 70% to pass."));
}

void TestPath::gateButtonTakesTheExam() {
    auto* gate = new MivoExamGate({.state = MivoGateState::available,
                                   .title = QStringLiteral("Section exam"),
                                   .actionLabel = QStringLiteral("Start exam"),
                                   .tappable = true});
    Shown shown(gate);
    QSignalSpy tapped(gate, &MivoExamGate::tapped);
    // Clicks the button inside, not the gate around it. The gate must pass this on as one tap and
    // not count the same click a second time.
    QTest::mouseClick(gate->findChild<MivoButton*>(), Qt::LeftButton);
    QCOMPARE(tapped.count(), 1);
}

void TestPath::rowAndGateAreHeardWithOneStop_data() {
    // Text columns are QString, and plain literals put into them are read as UTF-8, which keeps
    // the Swedish and Persian titles intact.
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QString>("heard");
    // The invisible characters that open and close a first strong isolate, which keeps the
    // direction of the enclosed text apart from its surroundings.
    const QString fsi = QChar(0x2068);
    const QString pdi = QChar(0x2069);
    QTest::newRow("title without a stop: one added") << "Beställa fika"
                                                     << "Lesson 3"
                                                     << "Beställa fika. Lesson 3";
    QTest::newRow("ellipsis") << "My name is…"
                              << "Lesson 2"
                              << "My name is… Lesson 2";
    QTest::newRow("full stop") << "Hej då."
                               << "Lesson 2"
                               << "Hej då. Lesson 2";
    QTest::newRow("question") << "Vad heter du?"
                              << "Lesson 2"
                              << "Vad heter du? Lesson 2";
    QTest::newRow("Persian ellipsis") << "اسم من…"
                                      << "درس ۲"
                                      << "اسم من… درس ۲";
    QTest::newRow("Persian question") << "اسمت چیست؟"
                                      << "درس ۲"
                                      << "اسمت چیست؟ درس ۲";
    // The title ends in the closing isolate mark, so the search for a stop has to look past it to
    // the ellipsis. The case below does the same with a closing quotation mark.
    QTest::newRow("stop inside an isolate")
        << fsi + "My name is…" + pdi << "درس ۲" << fsi + "My name is…" + pdi + " درس ۲";
    QTest::newRow("stop inside quotes") << "«Tack.»"
                                        << "درس ۲"
                                        << "«Tack.» درس ۲";
}

// A title that ends in a stop of its own is not given a second one before what follows it.
void TestPath::rowAndGateAreHeardWithOneStop() {
    QFETCH(QString, title);
    QFETCH(QString, subtitle);
    QFETCH(QString, heard);
    MivoPathRow pathRow({.state = MivoPathState::current, .title = title, .subtitle = subtitle});
    // Read from the accessible node without showing the widget. Row and gate are held to the same
    // expected text, so the joining rule cannot drift apart between them.
    QCOMPARE(QAccessible::queryAccessibleInterface(&pathRow)->text(QAccessible::Name), heard);
    MivoExamGate gate({.state = MivoGateState::available, .title = title, .subtitle = subtitle});
    QCOMPARE(QAccessible::queryAccessibleInterface(&gate)->text(QAccessible::Name), heard);
}

void TestPath::scoreBar_data() {
    QTest::addColumn<int>("score");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<bool>("passed");
    QTest::addColumn<int>("filledTo"); // share of the width filled, in percent
    QTest::addColumn<int>("tickFrom"); // start of the tick, from the start edge
    // The tick is 2 wide and centred on its threshold: 70 percent of 200 is 140, so it starts at
    // 139. At the ends it is moved inside the bar, to 0 instead of -1 and to 198 instead of 199.
    QTest::newRow("half, not passed") << 50 << 70 << false << 50 << 139;
    // A score above 100 fills the bar and goes no further.
    QTest::newRow("130 fills completely") << 130 << 70 << true << 100 << 139;
    QTest::newRow("no attempts") << 0 << 70 << false << 0 << 139;
    QTest::newRow("threshold 0 at the start") << 40 << 0 << false << 40 << 0;
    QTest::newRow("threshold 100 at the end") << 40 << 100 << false << 40 << 198;
}

void TestPath::scoreBar() {
    QFETCH(int, score);
    QFETCH(int, threshold);
    QFETCH(bool, passed);
    QFETCH(int, filledTo);
    QFETCH(int, tickFrom);
    constexpr int width = 200;
    const QColor fill = passed ? MivoColors::blueLight : MivoColors::progress;
    const QColor track = MivoColors::raised;
    for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        MivoScoreBar bar({score, threshold, passed, track});
        const QImage image = paintedIn(bar, direction, QSize(width, MivoScoreBar::barHeight));
        const auto at = [&](int x) { return fromStart(x, direction, width); };
        // The track's middle line, clear of the tick and the rounded ends.
        for (const int x : {10, 60, 100, 160, 190}) {
            if (std::abs(x - tickFrom) <= 3)
                continue;
            // Points within 3 pixels of the end of the fill are left out, as its rounded edge
            // blends there. At 50 percent the fill ends at 100: 10 and 60 must be filled, 160 and
            // 190 empty, and 100 is not checked.
            const bool filled = x < filledTo * width / 100 - 3;
            const bool empty = x > filledTo * width / 100 + 3;
            if (filled || empty)
                QCOMPARE(image.pixelColor(at(x), 13), filled ? fill : track);
        }
        // The tick stands above and below the track.
        QCOMPARE(image.pixelColor(at(tickFrom), 4), QColor(MivoColors::text));
        // One sample takes the first column above the track, the other the second column below it,
        // so together they cover both the width and the height of the tick.
        QCOMPARE(image.pixelColor(at(tickFrom + 1), 21), QColor(MivoColors::text));
    }
}

void TestPath::directedGlyphsMirror_data() {
    QTest::addColumn<QString>("element");
    QTest::addColumn<QRect>("glyph"); // a box around the glyph, from the start edge
    QTest::addColumn<bool>("mirrors");
    // A box of 22 by 22 around the node's centre, columns 19 to 40, which stays inside the round
    // fill.
    const QRect node(nodeX - 11, nodeY - 11, 22, 22);
    const QRect head(14, 14, 32, 36);
    QTest::newRow("skip mark") << "skipped row" << node << true;
    QTest::newRow("play") << "current row" << node << false;
    QTest::newRow("checklist") << "available gate" << head << true;
    QTest::newRow("gate skip mark") << "skipped gate" << head << true;
}

void TestPath::directedGlyphsMirror() {
    QFETCH(QString, element);
    QFETCH(QRect, glyph);
    QFETCH(bool, mirrors);
    const auto painted = [&](Qt::LayoutDirection direction) {
        std::unique_ptr<QWidget> widget;
        // The element name is also the switch: its ending chooses row or gate and its beginning
        // the state, so a new name in the table has to follow the same pattern.
        if (element.endsWith(u"row")) {
            MivoPathRow::Inputs inputs = row(
                element.startsWith(u"skipped") ? MivoPathState::skipped : MivoPathState::current);
            inputs.isFirst = inputs.isLast = true;
            widget = std::make_unique<MivoPathRow>(inputs);
        } else {
            widget = std::make_unique<MivoExamGate>(MivoExamGate::Inputs{
                .state = element.startsWith(u"available") ? MivoGateState::available
                                                          : MivoGateState::skipped,
                .title = QStringLiteral("Section exam"),
                .subtitle = QStringLiteral("Score 70% to pass."),
                .passingScore = 70});
        }
        const QImage image = paintedIn(*widget, direction, QSize(rowWidth, 160));
        // QRect::right() is the last column inside the box, hence the extra 1. The node box from
        // 19 to 40 is cut from 359 to 380 in right-to-left.
        const int x = direction == Qt::LeftToRight ? glyph.x() : rowWidth - glyph.right() - 1;
        return image.copy(QRect(QPoint(x, glyph.y()), glyph.size()));
    };
    const QImage ltr = painted(Qt::LeftToRight);
    const QImage rtl = painted(Qt::RightToLeft);
    // A glyph that carries a direction is drawn mirrored in right-to-left; others as they are.
    const qint64 asMirror = difference(ltr, rtl, true);
    const qint64 asIs = difference(ltr, rtl, false);
    // The better match must differ less than a quarter as much as the other, which leaves room for
    // small differences in smoothing. Two empty boxes give 0 for both and fail, so a glyph that is
    // not drawn cannot pass.
    QVERIFY2(mirrors ? asMirror < asIs / 4 : asIs < asMirror / 4,
             qPrintable(QStringLiteral("mirrored %1, as is %2").arg(asMirror).arg(asIs)));
}

QTEST_MAIN(TestPath)
#include "tst_path.moc"
