// The study chart: what the card shows for the statistics and where its bars stand.

#include "focus_guard.h"
#include "kit_rendering.h"
#include "l10n/date_texts.h"
#include "language_tables.h"
#include "screen_fixture.h"
#include "screens/home/study_bars.h"
#include "screens/home/study_chart_card.h"
#include "services/clock.h"
#include "services/records/local_date_key.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_pressable.h"

#include <QJsonArray>
#include <QTest>

#include <memory>

using namespace mivo;
using namespace mivo::test;
using namespace Qt::StringLiterals;

namespace {

// Tuesday.
const QDateTime today(QDate(2026, 12, 15), QTime(10, 0));

// Statistics of the days up to today, one per entry of `seconds`, oldest first.
StudyStats statsOf(const QList<int>& seconds, int goalMinutes = 10) {
    // The dates hang on Clock::now(), so this may run only once init() has set the clock. QtTest
    // calls a _data function before init(), which is why the data rows carry plain seconds and the
    // tests build the statistics themselves.
    QJsonArray days;
    const QDate last = Clock::now().date();
    for (qsizetype i = 0; i < seconds.size(); ++i) {
        // The last entry falls on today. With 7 entries, i = 0 gives 6 days back, 9 Dec, and i = 6
        // gives 15 Dec. An empty list leaves `days` empty.
        const QDate date = last.addDays(i - seconds.size() + 1);
        days.append(QJsonObject{{"date", localDateKey(QDateTime(date, QTime(0, 0)))},
                                {"seconds", seconds[i]}});
    }
    return StudyStats::fromJson(QJsonObject{
        {"goal_minutes", goalMinutes}, {"today", localDateKey(Clock::now())}, {"days", days}});
}

// `count` days of the same seconds.
QList<int> days(int count, int seconds = 0) {
    // The parentheses matter: with braces, QList would hold the two numbers `count` and `seconds`
    // instead of `count` copies.
    return QList<int>(count, seconds);
}

// A chart card over canned statistics, in Persian right to left or English left to right.
struct Chart {
    ScreenFixture fixture;
    StudyChartCard* card = nullptr;

    // The direction, which also settles the language, and the statistics are in place before the
    // card is made, so a test starts from a card that has already read them. Without a width the
    // window is 640 wide, and it is 520 high in either case.
    Chart(const StudyStats& stats, bool compact, Qt::LayoutDirection direction, int width = 640) {
        fixture.setDirection(direction);
        fixture.feed->setStudy(stats);
        card = fixture.make<StudyChartCard>(compact);
        fixture.show(QSize(width, 520));
    }

    StudyBars* bars() const { return card->bars(); }

    // Goes through the chip as a user would. The number of the range is the place of its chip, so
    // the order week, month, quarter must match in both. Only for the full card: the compact one
    // has no chips and at() would run past the end. Pending events are then handled, so the caller
    // reads a settled card.
    void chooseRange(StudyRange range) {
        card->rangeChips().at(int(range))->activate();
        QCoreApplication::processEvents();
    }

    // The pointer moved over the bars, `x` from their left edge.
    void hover(qreal x) {
        // The height stays at 10, near the top and usually above the bars, so what gets selected
        // is the slot under `x` and not a painted bar. The event goes straight to the widget and
        // is handled before sendEvent() returns; the real cursor doesn't move.
        const QPointF at(x, 10);
        QMouseEvent move(QEvent::MouseMove, at, bars()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(bars(), &move);
    }
};

} // namespace

// QtTest runs each private slot as a test, apart from init(), cleanup() and the _data functions,
// which supply rows. A test with rows runs once per row, with init() before and cleanup() after
// each, so no row sees the clock of another.
class TestStudyChart : public QObject {
    Q_OBJECT

private slots:
    // Every day is counted back from a fixed today.
    void init() { _clock = std::make_unique<Clock::Fixed>(today); }
    // Runs after a failed row too. The old clock is gone before init() makes the next one;
    // otherwise the assignment there would construct the new clock while the old one still lived.
    // Motion goes back to normal, so a test that reduced it leaves no trace.
    void cleanup() {
        _clock.reset();
        MivoMotion::setReduced(false);
    }

    void scaleAndGoalLine_data();
    void scaleAndGoalLine();
    void barUnderThePointer_data();
    void barUnderThePointer();
    void pointerSelectsInBothDirections_data();
    void pointerSelectsInBothDirections();
    void labelsPerRange_data();
    void labelsPerRange();
    void firstGraphemeKeepsItsMarks_data();
    void firstGraphemeKeepsItsMarks();
    void selectedLine_data();
    void selectedLine();
    void figuresFollowTheRange_data();
    void figuresFollowTheRange();
    void noStudyDays();
    void chipsChooseTheRangeAndTheNewestBar();
    void compactCardShowsTheWeekAndLinksToProgress();
    void selectionFallsBackWhenTheBarsShrink();
    void barColoursAndSides_data();
    void barColoursAndSides();
    void repaintsOnlyWhenSomethingChanged();
    void followsItsPlaceAndLanguage();

private:
    // Lives for one row, from init() to cleanup(). Statistics and cards have to be built within
    // that time to agree on what today is.
    std::unique_ptr<Clock::Fixed> _clock;
};

// The expected top is the larger of the longest bar and the goal, with 12 % of room above it, and
// never under 60 seconds. A goal of 600 gives 600 × 1.12 = 672; a single day of 30 seconds would
// give 33.6 and is raised to 60.
void TestStudyChart::scaleAndGoalLine_data() {
    QTest::addColumn<QList<int>>("seconds");
    QTest::addColumn<int>("goalMinutes");
    QTest::addColumn<int>("range");
    QTest::addColumn<qint64>("goalSeconds");
    QTest::addColumn<qreal>("top");
    QTest::newRow("no study, goal 10 min") << days(7) << 10 << 0 << qint64(600) << 672.0;
    QTest::newRow("no study, no goal") << days(7) << 0 << 0 << qint64(0) << 60.0;
    QTest::newRow("a short day, no goal: a minute at least")
        << QList<int>{0, 30, 0} << 0 << 0 << qint64(0) << 60.0;
    // The longest bar sets the scale here: 3000 × 1.12 = 3360. In the month a bar is still one
    // day, so its goal stays at 600.
    QTest::newRow("the longest day above the goal")
        << QList<int>{100, 3000, 200} << 10 << 1 << qint64(600) << 3360.0;
    // Fourteen days make two bars of 700 seconds. The goal for a bar is 7 × 600 = 4200, which is
    // above both, so the top is 4200 × 1.12 = 4704.
    QTest::newRow("quarter: a bar's goal is a week of goals")
        << days(14, 100) << 10 << 2 << qint64(4200) << 4704.0;
}

void TestStudyChart::scaleAndGoalLine() {
    QFETCH(QList<int>, seconds);
    QFETCH(int, goalMinutes);
    QFETCH(int, range);
    QFETCH(qint64, goalSeconds);
    QFETCH(qreal, top);
    Chart chart(statsOf(seconds, goalMinutes), false, Qt::LeftToRight);
    chart.chooseRange(StudyRange(range));
    const StudyBars::Inputs& inputs = chart.bars()->inputs();
    QCOMPARE(inputs.goalSeconds, goalSeconds);
    QCOMPARE(inputs.height, 190);
    QCOMPARE(StudyBars::scaleTop(inputs.buckets, inputs.goalSeconds), top);

    const qreal baseline = chart.bars()->baseline();
    // The bars have 24 left free beneath them and 14 above, so between y = 14 and y = 166 there
    // are 152 for the whole scale.
    QCOMPARE(baseline, 190.0 - 24);
    // Without a goal there is no line at all, rather than one at zero. The value is read only
    // after the QVERIFY, which leaves the test when it fails, so an empty result is never
    // dereferenced.
    if (goalSeconds == 0) {
        QVERIFY(!chart.bars()->goalLineY());
    } else {
        QVERIFY(chart.bars()->goalLineY());
        // The share of the goal is measured down from the top. For 600 of 672 the line stands at
        // 14 + (1 - 0.893) × 152, about 30.3. The division is in floating point because `top` is a
        // qreal.
        QCOMPARE(*chart.bars()->goalLineY(), 14 + (1 - goalSeconds / top) * (baseline - 14));
    }
    // Bars stand on the baseline; a day without study is a stub, any study at least 6 high.
    for (int i = 0; i < inputs.buckets.size(); ++i) {
        const QRectF bar = chart.bars()->barRect(i);
        QCOMPARE(bar.bottom(), baseline);
        const qint64 value = inputs.buckets[i].seconds();
        // The two least heights tell a day without study from a very short one. On a top of 3360,
        // 100 seconds would be 4.5 high, hardly more than the stub of 4, and is raised to 6; 3000
        // seconds come to about 135.7.
        const qreal expected = value == 0 ? 4 : std::max(6.0, value / top * (baseline - 14));
        QCOMPARE(bar.height(), expected);
    }
}

// The test uses a width of 700, so seven bars have slots of 100 and a slot owns its left edge:
// 100.0 is already slot 1, 99.9 still slot 0. Positions outside the width go to the nearest end.
void TestStudyChart::barUnderThePointer_data() {
    QTest::addColumn<qreal>("x");
    QTest::addColumn<int>("count");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<int>("index");
    QTest::newRow("left edge, left to right") << 0.0 << 7 << Qt::LeftToRight << 0;
    QTest::newRow("right edge, left to right: the last bar, none beyond")
        << 700.0 << 7 << Qt::LeftToRight << 6;
    QTest::newRow("past the right edge") << 750.0 << 7 << Qt::LeftToRight << 6;
    QTest::newRow("before the left edge") << -5.0 << 7 << Qt::LeftToRight << 0;
    QTest::newRow("left edge, right to left: the newest") << 0.0 << 7 << Qt::RightToLeft << 6;
    QTest::newRow("right edge, right to left: the oldest") << 700.0 << 7 << Qt::RightToLeft << 0;
    QTest::newRow("just inside the second slot") << 100.0 << 7 << Qt::LeftToRight << 1;
    QTest::newRow("just before the second slot") << 99.9 << 7 << Qt::LeftToRight << 0;
    // Right to left counts from the right edge: 700 - 599 = 101, just inside the second slot,
    // which holds the second oldest day.
    QTest::newRow("second slot from the right, right to left")
        << 599.0 << 7 << Qt::RightToLeft << 1;
    // Slots needn't be whole pixels wide. A third of 700 is 233.3, so the last slot begins at
    // 466.7, between this row and the next.
    QTest::newRow("three bars, a third each") << 466.0 << 3 << Qt::LeftToRight << 1;
    QTest::newRow("three bars, the last third") << 467.0 << 3 << Qt::LeftToRight << 2;
    QTest::newRow("thirty bars") << 350.0 << 30 << Qt::LeftToRight << 15;
    // With no bars there is no nearest end to fall back on, so the answer is -1, the same value
    // the card gives for its selection when it has no days.
    QTest::newRow("no bars") << 10.0 << 0 << Qt::LeftToRight << -1;
}

void TestStudyChart::barUnderThePointer() {
    QFETCH(qreal, x);
    QFETCH(int, count);
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(int, index);
    QCOMPARE(StudyBars::indexAt(x, 700, count, direction), index);
}

void TestStudyChart::pointerSelectsInBothDirections_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<int>("atLeftEdge");
    QTest::newRow("left to right: the oldest at the left") << Qt::LeftToRight << 0;
    QTest::newRow("right to left: today at the left") << Qt::RightToLeft << 6;
}

void TestStudyChart::pointerSelectsInBothDirections() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(int, atLeftEdge);
    // Every day has a different time, so two different bars can't give the same selected line and
    // the text comparison below means something.
    Chart chart(statsOf({60, 120, 180, 240, 300, 360, 420}), false, direction);
    StudyBars* bars = chart.bars();
    // The newest bar is selected until the pointer comes.
    QCOMPARE(chart.card->selectedIndex(), 6);
    // Both sides are booleans: the newest bar must be in the right half exactly when the direction
    // is left to right.
    QCOMPARE(bars->centreOf(6) > bars->width() / 2, direction == Qt::LeftToRight);

    // One pixel from the left edge lies in the outermost slot. The card and the bars each report
    // the selection, and both must have moved.
    chart.hover(1);
    QCOMPARE(chart.card->selectedIndex(), atLeftEdge);
    QCOMPARE(bars->inputs().selected, atLeftEdge);
    const QString line = chart.card->selectedLine()->text();

    // A press above a short bar selects too; leaving keeps the selection.
    const int other = 6 - atLeftEdge;
    QTest::mousePress(bars, Qt::LeftButton, {}, QPoint(bars->width() - 2, 2));
    QTest::mouseRelease(bars, Qt::LeftButton, {}, QPoint(bars->width() - 2, 2));
    QCOMPARE(chart.card->selectedIndex(), other);
    QVERIFY(chart.card->selectedLine()->text() != line);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(bars, &leave);
    QCOMPARE(chart.card->selectedIndex(), other);
}

void TestStudyChart::labelsPerRange_data() {
    QTest::addColumn<int>("range");
    QTest::addColumn<int>("dayCount");
    QTest::addColumn<bool>("persian");
    QTest::addColumn<QStringList>("labels");
    // A null string stands for a bar without a label. QString counts null and empty as equal, so
    // either form from the chart matches.
    const QString none;
    QTest::newRow("week: the weekday's first letter")
        << 0 << 120 << false << QStringList{"W", "T", "F", "S", "S", "M", "T"};
    QTest::newRow("week in Persian")
        << 0 << 120 << true << QStringList{u"چ"_s, u"پ"_s, u"ج"_s, u"ش"_s, u"ی"_s, u"د"_s, u"س"_s};
    QTest::newRow("three days give three bars") << 0 << 3 << false << QStringList{"S", "M", "T"};
    // Thirty days start on 16 Nov, so index 4 is 20 Nov. The labels are counted back from index
    // 29, not forward from the first bar, which puts them on 29, 24, 19, 14, 9 and 4.
    QStringList month(30);
    month[4] = "20";
    month[9] = "25";
    month[14] = "30";
    month[19] = "5";
    month[24] = "10";
    month[29] = "15";
    QTest::newRow("month: the newest and every fifth before it") << 1 << 120 << false << month;
    QStringList persianMonth(30);
    // 20 Nov is 29 Aban, 25 Nov 4 Azar, ..., 15 Dec 24 Azar.
    persianMonth[4] = u"۲۹"_s;
    persianMonth[9] = u"۴"_s;
    persianMonth[14] = u"۹"_s;
    persianMonth[19] = u"۱۴"_s;
    persianMonth[24] = u"۱۹"_s;
    persianMonth[29] = u"۲۴"_s;
    QTest::newRow("month in Persian: Jalali days") << 1 << 120 << true << persianMonth;
    QTest::newRow("month of 8 days: counted from the newest")
        << 1 << 8 << false << QStringList{none, none, "10", none, none, none, none, "15"};
    // 91 days from 16 Sep: weeks start on 16, 23, 30 Sep, 7 Oct, ..., 2 and 9 Dec.
    QStringList quarter(13);
    quarter[3] = "Oct";
    quarter[7] = "Nov";
    quarter[11] = "Dec";
    QTest::newRow("quarter: the month on its first week's bar") << 2 << 120 << false << quarter;
    QStringList persianQuarter(13);
    // The weeks of 23 Sep, 28 Oct and 25 Nov start on days 1, 6 and 4 of Mehr, Aban and Azar.
    persianQuarter[1] = u"مهر"_s;
    persianQuarter[6] = u"آبان"_s;
    persianQuarter[10] = u"آذر"_s;
    QTest::newRow("quarter in Persian: Jalali months") << 2 << 120 << true << persianQuarter;
    // Twenty days hold two whole weeks, starting on 2 and 9 Dec. The six oldest days don't fill a
    // week and get no bar.
    QTest::newRow("quarter of 20 days: whole weeks ending today")
        << 2 << 20 << false << QStringList{"Dec", none};
}

void TestStudyChart::labelsPerRange() {
    QFETCH(int, range);
    QFETCH(int, dayCount);
    QFETCH(bool, persian);
    QFETCH(QStringList, labels);
    Chart chart(statsOf(days(dayCount, 60)), false, persian ? Qt::RightToLeft : Qt::LeftToRight);
    chart.chooseRange(StudyRange(range));
    QCOMPARE(chart.bars()->labels(), labels);
    // The static function, given the same buckets, must agree with what the widget holds. The
    // language table is written with its full name because the local boolean `persian` hides the
    // function.
    QCOMPARE(StudyBars::labelsOf(persian ? mivo::test::persian() : english(),
                                 chart.bars()->inputs().buckets, StudyRange(range)),
             labels);
}

// The first letter of a weekday is one grapheme, which can be several UTF-16 units. The accented e
// is two code points and the mathematical A is a surrogate pair; cutting after one QChar would
// lose the accent or leave half a character.
void TestStudyChart::firstGraphemeKeepsItsMarks_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("first");
    QTest::newRow("latin") << "Monday"
                           << "M";
    QTest::newRow("a letter with a combining accent") << u"e\u0301ta"_s << u"e\u0301"_s;
    QTest::newRow("persian with a half space") << u"یک\u200cشنبه"_s << u"ی"_s;
    QTest::newRow("a letter outside the basic plane") << u"\U0001D400x"_s << u"\U0001D400"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestStudyChart::firstGraphemeKeepsItsMarks() {
    QFETCH(QString, text);
    QFETCH(QString, first);
    QCOMPARE(firstGrapheme(text), first);
}

// A `pointAt` of -1 means the pointer never comes, so the line speaks of the newest bar. The times
// follow from the test's statistics: this week is 6 × 2 + 20 = 32 minutes, any earlier week 7 × 2
// = 14.
void TestStudyChart::selectedLine_data() {
    QTest::addColumn<int>("range");
    QTest::addColumn<bool>("persian");
    QTest::addColumn<int>("pointAt");
    QTest::addColumn<QString>("line");
    QTest::newRow("week: today") << 0 << false << -1 << "Tuesday 15 Dec · 20 min";
    QTest::newRow("week: the oldest") << 0 << false << 0 << "Wednesday 9 Dec · 2 min";
    QTest::newRow("month: today") << 1 << false << -1 << "Tuesday 15 Dec · 20 min";
    QTest::newRow("month: the oldest") << 1 << false << 0 << "Monday 16 Nov · 2 min";
    QTest::newRow("quarter: this week") << 2 << false << -1 << "Week of 9 Dec · 32 min";
    QTest::newRow("quarter: the first week") << 2 << false << 0 << "Week of 16 Sep · 14 min";
    // A Persian comma, not a middle dot, which reads as a zero beside Persian digits.
    QTest::newRow("week in Persian") << 0 << true << -1 << u"سه\u200cشنبه ۲۴ آذر، ۲۰ دقیقه"_s;
    QTest::newRow("quarter in Persian") << 2 << true << 0 << u"هفتهٔ ۲۵ شهریور، ۱۴ دقیقه"_s;
}

void TestStudyChart::selectedLine() {
    QFETCH(int, range);
    QFETCH(bool, persian);
    QFETCH(int, pointAt);
    QFETCH(QString, line);
    // Two minutes a day, twenty today.
    QList<int> seconds = days(120, 120);
    // Today differs from the other days, so a line that took its time from the wrong bar would
    // show.
    seconds.last() = 1200;
    Chart chart(statsOf(seconds), false, persian ? Qt::RightToLeft : Qt::LeftToRight);
    chart.chooseRange(StudyRange(range));
    if (pointAt >= 0) {
        // Asking the bars for the centre keeps the rows free of direction: index 0 is the oldest
        // bar whether it stands at the left or at the right.
        const qreal centre = chart.bars()->centreOf(pointAt);
        chart.hover(centre);
    }
    QCOMPARE(chart.card->selectedLine()->text(), line);
    QCOMPARE(chart.card->selectedLine()->height(), 20);
}

// Counting today, 7 days hold 4 study days, 30 hold 15 and 91 hold 46, which gives 40, 150 and 460
// minutes. The average divides by the study days only: 40 / 4 is 10, while 40 / 7 would be under
// 6.
void TestStudyChart::figuresFollowTheRange_data() {
    QTest::addColumn<int>("range");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("average");
    // Every other day 10 minutes, from the newest back.
    QTest::newRow("week") << 0 << "40 min"
                          << "Average 10 min per study day";
    QTest::newRow("month") << 1 << "2 h 30 min"
                           << "Average 10 min per study day";
    QTest::newRow("quarter") << 2 << "7 h 40 min"
                             << "Average 10 min per study day";
}

void TestStudyChart::figuresFollowTheRange() {
    QFETCH(int, range);
    QFETCH(QString, total);
    QFETCH(QString, average);
    QList<int> seconds(120);
    // `i` counts days back from today at index 119, so today is a study day and the even distances
    // from it are the others.
    for (int i = 0; i < 120; ++i)
        seconds[119 - i] = i % 2 == 0 ? 600 : 0;
    Chart chart(statsOf(seconds), false, Qt::LeftToRight);
    chart.chooseRange(StudyRange(range));
    QCOMPARE(chart.card->totalText()->text(), total);
    QCOMPARE(chart.card->averageText()->text(), average);
}

void TestStudyChart::noStudyDays() {
    for (const bool compact : {true, false}) {
        // No day entries at all, which is not the same as days of zero seconds: those still make
        // buckets, and scaleAndGoalLine() expects a stub for each.
        Chart chart(statsOf({}), compact, Qt::LeftToRight);
        QVERIFY(chart.card->emptyText()->isVisible());
        QCOMPARE(chart.card->emptyText()->text(), english().text("studyEmpty"));
        QCOMPARE(chart.card->emptyText()->height(), 140);
        QVERIFY(!chart.bars()->isVisible());
        QCOMPARE(chart.card->totalText()->text(), "0 min");
        QCOMPARE(chart.card->averageText()->text(), "Average 0 min per study day");
        QCOMPARE(chart.card->selectedLine()->text(), QString());
        QCOMPARE(chart.card->selectedIndex(), -1);

        // Study arrives with the next feed notification.
        chart.fixture.feed->setStudy(statsOf({0, 300}));
        QVERIFY(!chart.card->emptyText()->isVisible());
        QVERIFY(chart.bars()->isVisible());
        QCOMPARE(chart.card->selectedLine()->text(), "Tuesday 15 Dec · 5 min");
    }
}

void TestStudyChart::chipsChooseTheRangeAndTheNewestBar() {
    Chart chart(statsOf(days(120, 60)), false, Qt::RightToLeft);
    const QList<MivoPressable*>& chips = chart.card->rangeChips();
    QCOMPARE(chips.size(), 3);
    QCOMPARE(chips[0]->label(), u"هفته"_s);
    QVERIFY(!chart.card->seeAllLink());
    // The chips stand at the end side (the left in Persian), week first.
    QVERIFY(chips[0]->mapTo(chart.card, QPoint()).x() > chips[2]->mapTo(chart.card, QPoint()).x());
    QVERIFY(chips[2]->mapTo(chart.card, QPoint()).x() < chart.card->width() / 2);
    // The mark is optional, so comparing with a filled optional tells a chip that is not chosen
    // (false) from one that has no mark at all.
    QCOMPARE(chips[0]->selectedMark(), std::optional<bool>(true));

    // Index 2 would also fit among the thirty bars of the month. That the selection is 29
    // afterwards shows that a new range drops the old choice instead of carrying it over.
    chart.hover(chart.bars()->centreOf(2));
    QCOMPARE(chart.card->selectedIndex(), 2);
    chart.chooseRange(StudyRange::month);
    QCOMPARE(chart.card->range(), StudyRange::month);
    QCOMPARE(chart.bars()->inputs().buckets.size(), 30);
    QCOMPARE(chart.card->selectedIndex(), 29);
    QCOMPARE(chips[0]->selectedMark(), std::optional<bool>(false));
    QCOMPARE(chips[1]->selectedMark(), std::optional<bool>(true));

    chart.hover(chart.bars()->centreOf(3));
    chart.chooseRange(StudyRange::quarter);
    QCOMPARE(chart.bars()->inputs().buckets.size(), 13);
    QCOMPARE(chart.card->selectedIndex(), 12);
    // Choosing the range shown again also goes back to the newest bar.
    chart.hover(chart.bars()->centreOf(3));
    chart.chooseRange(StudyRange::quarter);
    QCOMPARE(chart.card->selectedIndex(), 12);
}

void TestStudyChart::compactCardShowsTheWeekAndLinksToProgress() {
    // There are 120 days in the feed, but the compact card counts only the last 7: seven bars, and
    // a total of 7 × 60 seconds, 7 minutes.
    Chart chart(statsOf(days(120, 60)), true, Qt::RightToLeft);
    QVERIFY(chart.card->rangeChips().isEmpty());
    QCOMPARE(chart.card->range(), StudyRange::week);
    QCOMPARE(chart.bars()->inputs().buckets.size(), 7);
    QCOMPARE(chart.bars()->height(), 150);
    QCOMPARE(chart.card->totalText()->text(), u"۷ دقیقه"_s);
    MivoPressable* link = chart.card->seeAllLink();
    QVERIFY(link);
    QCOMPARE(link->label(), persian().text("studySeeAll"));
    // The link at the end side: the left in Persian.
    QVERIFY(link->mapTo(chart.card, QPoint()).x() < chart.card->width() / 2);
    DirectedText* title = chart.card->titleText();
    // The right edge of the title is mapped, not its left, because in Persian the title starts at
    // the right and must end within 30 of the card's edge.
    QVERIFY(title->mapTo(chart.card, QPoint(title->width(), 0)).x() > chart.card->width() - 30);
    link->activate();
    QCOMPARE(chart.fixture.uri(), "/progress");
}

void TestStudyChart::selectionFallsBackWhenTheBarsShrink() {
    Chart chart(statsOf(days(30, 60)), false, Qt::LeftToRight);
    chart.chooseRange(StudyRange::month);
    chart.hover(chart.bars()->centreOf(20));
    QCOMPARE(chart.card->selectedIndex(), 20);
    // The same selection stays while it still fits.
    chart.fixture.feed->setStudy(statsOf(days(25, 120)));
    QCOMPARE(chart.card->selectedIndex(), 20);
    chart.fixture.feed->setStudy(statsOf(days(5, 120)));
    QCOMPARE(chart.card->selectedIndex(), 4);
    QCOMPARE(chart.bars()->inputs().selected, 4);
    QCOMPARE(chart.card->selectedLine()->text(), "Tuesday 15 Dec · 2 min");
}

// Today's 600 seconds are exactly the 10 minute goal, so reaching it is enough to change the
// colour. With a goal of 0 the same day keeps the ordinary colour.
void TestStudyChart::barColoursAndSides_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<int>("goalMinutes");
    QTest::addColumn<QColor>("longDay");
    QTest::newRow("goal reached, left to right")
        << Qt::LeftToRight << 10 << QColor(MivoColors::gold);
    QTest::newRow("goal reached, right to left")
        << Qt::RightToLeft << 10 << QColor(MivoColors::gold);
    QTest::newRow("no goal: never amber") << Qt::LeftToRight << 0 << QColor(MivoColors::progress);
}

void TestStudyChart::barColoursAndSides() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(int, goalMinutes);
    QFETCH(QColor, longDay);
    // The oldest day without study, then a short one, then today at the goal.
    Chart chart(statsOf({0, 0, 0, 0, 0, 120, 600}, goalMinutes), false, direction);
    StudyBars* bars = chart.bars();
    QCOMPARE(bars->barRect(6).center().x() < bars->width() / 2, direction == Qt::RightToLeft);
    // Painted on the card, whose surface shows through.
    const QImage image = chart.card->grab().toImage();
    // Positions in the bars are mapped to the card, because the image is of the card. They are
    // used directly as image pixels, which holds at a device pixel ratio of 1.
    const auto pixel = [&](qreal x, qreal y) {
        return image.pixelColor(bars->mapTo(chart.card, QPoint(int(x), int(y))));
    };
    // Measured up from the foot of the bar, so one helper serves every height: 2 is the middle of
    // the stub of 4, and 3 lies inside the two taller bars.
    const auto colourAbove = [&](int index, qreal up) {
        const QRectF bar = bars->barRect(index);
        return pixel(bar.center().x(), bar.bottom() - up);
    };
    QVERIFY(near(colourAbove(0, 2), MivoColors::raised));
    QVERIFY(near(colourAbove(5, 3), MivoColors::progress));
    QVERIFY(near(colourAbove(6, 3), longDay));
    // The newest bar is selected: its slot is lit above the bar, another slot is not.
    const int top = int(bars->barRect(6).top()) - 10;
    const QColor lit = pixel(bars->centreOf(6), top);
    const QColor unlit = pixel(bars->centreOf(3), top);
    // The unlit slot at the same height serves as the background, and white at 8 % over it must
    // give the lit one. The second check makes sure that the tolerance of near() isn't what lets
    // the first one pass.
    QVERIFY(near(lit, over(mivoFaded(MivoColors::white, 0.08), unlit)));
    QVERIFY(!near(lit, unlit));
}

void TestStudyChart::repaintsOnlyWhenSomethingChanged() {
    Chart chart(statsOf(days(7, 60)), false, Qt::LeftToRight);
    StudyBars* bars = chart.bars();
    // Making and showing the card has already asked for repaints, so only the difference from here
    // on is compared.
    const int before = bars->repaintsAsked();
    // The same statistics again: nothing painted differs.
    chart.fixture.feed->setStudy(statsOf(days(7, 60)));
    bars->setInputs(bars->inputs());
    QCOMPARE(bars->repaintsAsked(), before);
    chart.hover(bars->centreOf(2));
    QCOMPARE(bars->repaintsAsked(), before + 1);
    // One pixel further is still the same slot, so the selection stays and no repaint may follow.
    // After this the goal alone changes, then the seconds alone, and each must cost exactly one
    // repaint.
    chart.hover(bars->centreOf(2) + 1);
    QCOMPARE(bars->repaintsAsked(), before + 1);
    chart.fixture.feed->setStudy(statsOf(days(7, 60), 20));
    QCOMPARE(bars->repaintsAsked(), before + 2);
    chart.fixture.feed->setStudy(statsOf(days(7, 90), 20));
    QCOMPARE(bars->repaintsAsked(), before + 3);
}

void TestStudyChart::followsItsPlaceAndLanguage() {
    ScreenFixture fixture;
    fixture.feed->setStudy(statsOf({60, 600}));
    // Made before it has a place under the root: it reads the feed once it is placed there.
    auto* card = new StudyChartCard(false);
    QCOMPARE(card->totalText()->text(), QString());
    card->setParent(&fixture.window);
    fixture.show(QSize(640, 520));
    QCOMPARE(card->totalText()->text(), u"۱۱ دقیقه"_s);
    QCOMPARE(card->rangeChips().at(2)->label(), u"سه ماه"_s);
    // The extra parentheses keep the commas of the list from being read as further arguments of
    // the macro.
    QCOMPARE(card->bars()->labels(), (QStringList{u"د"_s, u"س"_s}));

    // A fixture whose direction was never set speaks Persian, as the lines above show. Turning it
    // to left to right must rewrite every text of the living card; the events are processed first
    // so that the change has arrived.
    fixture.setDirection(Qt::LeftToRight);
    QCoreApplication::processEvents();
    QCOMPARE(card->totalText()->text(), "11 min");
    QCOMPARE(card->titleText()->text(), "Study time");
    QCOMPARE(card->rangeChips().at(2)->label(), "3 months");
    QCOMPARE(card->selectedLine()->text(), "Tuesday 15 Dec · 10 min");
    QCOMPARE(card->bars()->labels(), (QStringList{"M", "T"}));
}

// The class with Q_OBJECT stands in a .cpp file, so its generated .moc has to be included after
// it, or the program won't link.
MIVO_GUARDED_TEST_MAIN(TestStudyChart)
#include "tst_study_chart.moc"
