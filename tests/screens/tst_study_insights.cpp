// The study insights: the six figures and where the time went.

#include "focus_guard.h"
#include "kit_rendering.h"
#include "language_tables.h"
#include "screen_fixture.h"
#include "screens/home/study_insights.h"
#include "services/clock.h"
#include "services/records/local_date_key.h"
#include "ui/kit/home_section_title.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_progress_bar.h"

#include <QJsonArray>
#include <QTest>

#include <memory>

using namespace mivo;
using namespace mivo::test;
using namespace Qt::StringLiterals;

namespace {

// Tuesday.
const QDateTime today(QDate(2026, 12, 15), QTime(10, 0));

using Figures = QList<QStringList>;

// Statistics of the days up to today, one per entry of `seconds`, oldest first, each with one
// lesson.
StudyStats statsOf(const QList<int>& seconds, int goalMinutes = 10, const QJsonArray& sources = {},
                   const QJsonArray& courses = {}) {
    // As the dates come from Clock::now(), this belongs in a test body, after init(). The JSON
    // helpers below don't read the clock and can be used in _data functions, which run earlier.
    QJsonArray days;
    const QDate last = Clock::now().date();
    for (qsizetype i = 0; i < seconds.size(); ++i) {
        const QDate date = last.addDays(i - seconds.size() + 1);
        // The lesson is counted for a day of zero seconds as well, so the lessons figure follows
        // the number of days and not the time studied.
        days.append(QJsonObject{{"date", localDateKey(QDateTime(date, QTime(0, 0)))},
                                {"seconds", seconds[i]},
                                {"lessons", 1}});
    }
    // Sources and courses are passed on as given and needn't add up to the seconds of the days.
    // That lets a test change one part while the others stay the same.
    return StudyStats::fromJson(QJsonObject{{"goal_minutes", goalMinutes},
                                            {"days", days},
                                            {"by_source", sources},
                                            {"by_course", courses}});
}

// A list of pairs keeps the order of the call, which the weights, the legend and the painted split
// are all expected to follow.
QJsonArray sourcesOf(const QList<std::pair<QString, int>>& seconds) {
    QJsonArray sources;
    for (const auto& [source, time] : seconds)
        sources.append(QJsonObject{{"source", source}, {"seconds", time}});
    return sources;
}

// The ids and titles are numbered from 0. The order counts: the bars of the courses are measured
// against the first one.
QJsonArray coursesOf(const QList<int>& seconds) {
    QJsonArray courses;
    for (qsizetype i = 0; i < seconds.size(); ++i)
        courses.append(QJsonObject{{"course_id", QStringLiteral("c%1").arg(i)},
                                   {"title", QStringLiteral("Course %1").arg(i)},
                                   {"seconds", seconds[i]}});
    return courses;
}

// The insights over canned statistics in a shown window, with readers that turn the widgets into
// plain lists, so a whole view can be compared with one QCOMPARE.
struct Insights {
    ScreenFixture fixture;
    StudyInsights* insights = nullptr;

    // The feed is filled before the widget is made, so the tests start from a view that has read
    // it. The width is that of the window, and tilesPerRow() relies on the widget taking all of
    // it.
    Insights(const StudyStats& stats, Qt::LayoutDirection direction = Qt::LeftToRight,
             int width = 800) {
        fixture.setDirection(direction);
        fixture.feed->setStudy(stats);
        insights = fixture.make<StudyInsights>();
        fixture.show(QSize(width, 900));
    }

    // Each tile gives three texts in a fixed order: heading, value and note. An empty note still
    // counts as the third, as the best day shows when there was no study.
    Figures figures() const {
        Figures all;
        for (int i = 0; i < StudyInsights::tileCount; ++i)
            all.append(insights->tileTexts(i));
        return all;
    }

    // The lines are read from the accessible names of the widgets inside the split, at any depth,
    // so an unnamed child is passed over. The split must exist: callers check that there are
    // sources first.
    QStringList legend() const {
        QStringList lines;
        for (const QWidget* child : insights->sourceSplit()->findChildren<QWidget*>()) {
            if (!child->accessibleName().isEmpty())
                lines.append(child->accessibleName());
        }
        return lines;
    }

    // Takes for granted that each course row holds a progress bar; findChild() gives null
    // otherwise. The values are shares from 0 to 1.
    QList<qreal> courseBars() const {
        QList<qreal> shares;
        for (const QWidget* row : insights->courseRows())
            shares.append(row->findChild<MivoProgressBar*>()->value());
        return shares;
    }
};

} // namespace

class TestStudyInsights : public QObject {
    Q_OBJECT

private slots:
    // Every day is counted back from a fixed today.
    void init() { _clock = std::make_unique<Clock::Fixed>(today); }
    // Also runs when a row fails. Resetting here means the next init() starts without an older
    // clock, and the motion setting can't leak into the following test.
    void cleanup() {
        _clock.reset();
        MivoMotion::setReduced(false);
    }

    void figures_data();
    void figures();
    void nothingWithoutStudyDays();
    void tilesPerRow_data();
    void tilesPerRow();
    void sourceWeights_data();
    void sourceWeights();
    void sourceColours_data();
    void sourceColours();
    void whereTheTimeWent_data();
    void whereTheTimeWent();
    void splitRunsFromTheStartSide_data();
    void splitRunsFromTheStartSide();
    void followsItsPlaceAndLanguage();

private:
    // Made anew for each row and dropped after it, so today is 15 Dec in every one of them.
    std::unique_ptr<Clock::Fixed> _clock;
};

void TestStudyInsights::figures_data() {
    QTest::addColumn<QList<int>>("seconds");
    QTest::addColumn<int>("goalMinutes");
    QTest::addColumn<bool>("persian");
    QTest::addColumn<Figures>("figures");
    const QString last30 = "In the last 30 days";

    // Days exist but hold no time, so the tiles are still filled. The best day has a dot and no
    // date, while the ten lessons count all the same.
    QTest::newRow("days without study") << QList<int>(10, 0) << 10 << false
                                        << Figures{{"Today", "0 min", "Goal: 10 min"},
                                                   {"This week", "0 min", "Days studied: 0"},
                                                   {"This month", "0 min", "Days studied: 0"},
                                                   {"Days at goal", "0", last30},
                                                   {"Best day", "·", ""},
                                                   {"Lessons done", "10", last30}};

    // 40 days of 5 minutes; today 15, three days ago 20, and 35 days ago (too long ago to
    // count) 150.
    QList<int> month(40, 300);
    month[39] = 900;
    month[36] = 1200;
    month[4] = 9000;
    QTest::newRow("more days than a month")
        << month << 10 << false
        << Figures{{"Today", "15 min", "Goal: 10 min"},
                   {"This week", "1 h", "Days studied: 7"},
                   {"This month", "2 h 55 min", "Days studied: 30"},
                   {"Days at goal", "2", last30},
                   {"Best day", "20 min", "Saturday 12 Dec"},
                   {"Lessons done", "30", last30}};

    // Any day would reach a goal of zero, so without a goal the count has to be 0 and not 2.
    QTest::newRow("no goal: no goal days") << QList<int>{600, 1200} << 0 << false
                                           << Figures{{"Today", "20 min", "Goal: 0 min"},
                                                      {"This week", "30 min", "Days studied: 2"},
                                                      {"This month", "30 min", "Days studied: 2"},
                                                      {"Days at goal", "0", last30},
                                                      {"Best day", "20 min", "Tuesday 15 Dec"},
                                                      {"Lessons done", "2", last30}};

    // The days are 12 to 15 Dec. The 13th and the 15th tie at 600 seconds, and both reach the goal
    // exactly, so both count. The 12th has no time: it is left out of the days studied, 3, but not
    // of the lessons, 4.
    QTest::newRow("two best days: the earlier")
        << QList<int>{0, 600, 300, 600} << 10 << false
        << Figures{{"Today", "10 min", "Goal: 10 min"},
                   {"This week", "25 min", "Days studied: 3"},
                   {"This month", "25 min", "Days studied: 3"},
                   {"Days at goal", "2", last30},
                   {"Best day", "10 min", "Sunday 13 Dec"},
                   {"Lessons done", "4", last30}};

    QTest::newRow("Persian") << QList<int>{0, 660} << 10 << true
                             << Figures{{u"امروز"_s, u"۱۱ دقیقه"_s, u"هدف: ۱۰ دقیقه"_s},
                                        {u"این هفته"_s, u"۱۱ دقیقه"_s, u"روزهای مطالعه: ۱"_s},
                                        {u"این ماه"_s, u"۱۱ دقیقه"_s, u"روزهای مطالعه: ۱"_s},
                                        {u"روزهای رسیدن به هدف"_s, u"۱"_s, u"در ۳۰ روز گذشته"_s},
                                        {u"بهترین روز"_s, u"۱۱ دقیقه"_s, u"سه\u200cشنبه ۲۴ آذر"_s},
                                        {u"درس\u200cهای تمام\u200cشده"_s, u"۲"_s,
                                         u"در ۳۰ روز گذشته"_s}};
}

void TestStudyInsights::figures() {
    QFETCH(QList<int>, seconds);
    QFETCH(int, goalMinutes);
    QFETCH(bool, persian);
    QFETCH(Figures, figures);
    Insights view(statsOf(seconds, goalMinutes), persian ? Qt::RightToLeft : Qt::LeftToRight);
    QCOMPARE(view.figures(), figures);
    // The texts could be right on hidden tiles, so it is checked that they show;
    // nothingWithoutStudyDays() covers the opposite case.
    QVERIFY(view.insights->tiles().first()->isVisible());
}

void TestStudyInsights::nothingWithoutStudyDays() {
    const auto sources = sourcesOf({{"lesson", 600}});
    const auto courses = coursesOf({600});
    // Sources and courses are there, yet without day entries nothing may show. The tiles exist but
    // are hidden, while the title and the card of the lower section are null.
    Insights view(statsOf({}, 10, sources, courses));
    for (const MivoCard* tile : view.insights->tiles())
        QVERIFY(!tile->isVisible());
    QVERIFY(!view.insights->whereTitle());
    QVERIFY(!view.insights->whereCard());

    // The next feed notification brings days, and the one after takes them away again.
    view.fixture.feed->setStudy(statsOf({600}, 10, sources, courses));
    QVERIFY(view.insights->tiles().first()->isVisible());
    QVERIFY(view.insights->whereTitle());
    QCOMPARE(view.insights->tileTexts(0).at(1), "10 min");
    view.fixture.feed->setStudy(statsOf({}, 10, sources, courses));
    QVERIFY(!view.insights->tiles().first()->isVisible());
    QVERIFY(!view.insights->whereTitle());
}

void TestStudyInsights::tilesPerRow_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<int>("columns");
    // The change from two to three columns lies exactly between 639 and 640, and the direction has
    // no part in it.
    QTest::newRow("639: two") << 639 << Qt::LeftToRight << 2;
    QTest::newRow("640: three") << 640 << Qt::LeftToRight << 3;
    QTest::newRow("640 right to left") << 640 << Qt::RightToLeft << 3;
    QTest::newRow("420 right to left") << 420 << Qt::RightToLeft << 2;
    QTest::newRow("1000") << 1000 << Qt::LeftToRight << 3;
}

void TestStudyInsights::tilesPerRow() {
    QFETCH(int, width);
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(int, columns);
    Insights view(statsOf({300, 600}), direction, width);
    // The widths below are worked out from the window's width, so the widget must fill it without
    // margins.
    QCOMPARE(view.insights->width(), width);
    QCOMPARE(view.insights->columns(), columns);
    const QList<MivoCard*>& tiles = view.insights->tiles();
    // The gaps of 12 come off first. Three columns in 640 leave (640 - 24) / 3 = 205.3, which
    // whole pixels can't meet, hence the tolerance of 1 below.
    const qreal tileWidth = (width - (columns - 1) * 12.0) / columns;
    for (int i = 0; i < tiles.size(); ++i) {
        const QRect at = tiles[i]->geometry();
        QVERIFY2(std::abs(at.width() - tileWidth) <= 1, qPrintable(QString::number(at.width())));
        // The first tile of the same row: with three columns, i = 4 gives 4 - 1 = 3. Tiles in a
        // row must share their top.
        const QRect first = tiles[i - i % columns]->geometry();
        QCOMPARE(at.top(), first.top());
        // QRect::bottom() is the last row inside the rectangle, so 1 is added to reach its edge
        // before the gap of 12.
        if (i >= columns)
            QCOMPARE(at.top(), tiles[i - columns]->geometry().bottom() + 1 + 12);
    }
    // The first tile stands at the start side.
    const bool rightToLeft = direction == Qt::RightToLeft;
    // Both edges are checked: a tile that filled the whole row would touch the right side in
    // either direction and fail one of the two.
    QCOMPARE(tiles[0]->geometry().right() > width - 10, rightToLeft);
    QCOMPARE(tiles[0]->geometry().left() < 10, !rightToLeft);
}

// Weights are thousandths of the total, rounded, and at least 1. One second beside 100000 rounds
// to 0 and is raised to 1, so the source doesn't vanish from the split.
void TestStudyInsights::sourceWeights_data() {
    QTest::addColumn<QJsonArray>("sources");
    QTest::addColumn<QList<qint64>>("weights");
    QTest::newRow("one source") << sourcesOf({{"lesson", 900}}) << QList<qint64>{1000};
    QTest::newRow("a source without time keeps a sliver")
        << sourcesOf({{"lesson", 600}, {"exam", 0}}) << QList<qint64>{1000, 1};
    QTest::newRow("a tiny source keeps a sliver")
        << sourcesOf({{"lesson", 100000}, {"reading", 1}}) << QList<qint64>{1000, 1};
    QTest::newRow("thirds to the nearest")
        << sourcesOf({{"lesson", 1}, {"exam", 2}}) << QList<qint64>{333, 667};
    // 1 of 16 is 62.5 and 15 of 16 is 937.5; both go up, to 63 and 938. The sum is 1001, so
    // nothing may count on the weights adding up to 1000.
    QTest::newRow("halves away from zero")
        << sourcesOf({{"lesson", 1}, {"exam", 15}}) << QList<qint64>{63, 938};
    // A total of zero gives an empty list, not a row of slivers, and there is no division by it.
    QTest::newRow("no time at all") << sourcesOf({{"lesson", 0}, {"exam", 0}}) << QList<qint64>{};
    QTest::newRow("no sources") << QJsonArray() << QList<qint64>{};
}

void TestStudyInsights::sourceWeights() {
    QFETCH(QJsonArray, sources);
    QFETCH(QList<qint64>, weights);
    QCOMPARE(StudyInsights::sourceWeights(statsOf({}, 10, sources).bySource()), weights);
}

void TestStudyInsights::sourceColours_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("key");
    // The leading FF is the alpha of the usual notation; QColor made from such a number ignores it
    // and is opaque.
    QTest::newRow("lesson") << "lesson" << QColor(0xFF7489DA) << "studySrc.lesson";
    QTest::newRow("exam") << "exam" << QColor(0xFFEBA53B) << "studySrc.exam";
    QTest::newRow("reading") << "reading" << QColor(0xFF4CC4C4) << "studySrc.reading";
    QTest::newRow("tutor") << "tutor" << QColor(0xFFE86A60) << "studySrc.tutor";
    // An unknown source shares the colour of the tutor but keeps a key of its own. With no text
    // for that key, the legend shows the key itself, as whereTheTimeWent_data() expects.
    QTest::newRow("any other") << "podcast" << QColor(0xFFE86A60) << "studySrc.podcast";
}

void TestStudyInsights::sourceColours() {
    QFETCH(QString, source);
    QFETCH(QColor, colour);
    QFETCH(QString, key);
    QCOMPARE(StudyInsights::sourceColor(source), colour);
    QCOMPARE(StudyInsights::sourceKey(source), key);
}

void TestStudyInsights::whereTheTimeWent_data() {
    QTest::addColumn<QJsonArray>("sources");
    QTest::addColumn<QJsonArray>("courses");
    QTest::addColumn<bool>("section");
    QTest::addColumn<QStringList>("legend");
    QTest::addColumn<QList<qreal>>("courseBars");
    QTest::newRow("neither") << QJsonArray() << QJsonArray() << false << QStringList()
                             << QList<qreal>();
    // The section depends on there being entries, not time. So the title and the card appear
    // although the weights are empty and the legend has no line.
    QTest::newRow("sources without time: an empty split")
        << sourcesOf({{"lesson", 0}, {"exam", 0}}) << QJsonArray() << true << QStringList()
        << QList<qreal>();
    QTest::newRow("a source without time keeps its line")
        << sourcesOf({{"lesson", 3600}, {"exam", 0}, {"podcast", 600}}) << QJsonArray() << true
        << QStringList{"Lessons · 1 h", "Exams · 0 min", "studySrc.podcast · 10 min"}
        << QList<qreal>();
    // The first course is the full bar, even when a later one is longer: 600 / 1200 is 0.5, while
    // 2400 / 1200 would be 2 and is held to 1.
    QTest::newRow("courses against the first")
        << QJsonArray() << coursesOf({1200, 600, 0, 2400}) << true << QStringList()
        << QList<qreal>{1, 0.5, 0, 1};
    // With a first course of zero there is nothing to measure against, so every bar is 0, also
    // that of the course with 600 seconds.
    QTest::newRow("a first course without time fills nothing")
        << sourcesOf({{"reading", 60}}) << coursesOf({0, 600}) << true
        << QStringList{"Reading · 1 min"} << QList<qreal>{0, 0};
}

void TestStudyInsights::whereTheTimeWent() {
    QFETCH(QJsonArray, sources);
    QFETCH(QJsonArray, courses);
    QFETCH(bool, section);
    QFETCH(QStringList, legend);
    QFETCH(QList<qreal>, courseBars);
    Insights view(statsOf({600}, 10, sources, courses));
    QCOMPARE(bool(view.insights->whereTitle()), section);
    QCOMPARE(bool(view.insights->whereCard()), section);
    QCOMPARE(bool(view.insights->sourceSplit()), !sources.isEmpty());
    // Without sources there is no split, and legend() would go through a null pointer.
    if (!sources.isEmpty())
        QCOMPARE(view.legend(), legend);
    QCOMPARE(view.courseBars(), courseBars);
    if (section)
        QVERIFY(view.insights->whereCard()->isVisible());
}

void TestStudyInsights::splitRunsFromTheStartSide_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("left to right") << Qt::LeftToRight;
    QTest::newRow("right to left") << Qt::RightToLeft;
}

void TestStudyInsights::splitRunsFromTheStartSide() {
    QFETCH(Qt::LayoutDirection, direction);
    // The two equal sources weigh 500 each and the exam without time a sliver of 1, so a quarter
    // and three quarters of the width fall well inside the first two parts.
    Insights view(statsOf({600}, 10, sourcesOf({{"lesson", 600}, {"tutor", 600}, {"exam", 0}})),
                  direction);
    MivoCard* card = view.insights->whereCard();
    QWidget* split = view.insights->sourceSplit();
    const QImage image = card->grab().toImage();
    // Takes a share of the split's width from its left edge, whatever the direction. The point is
    // mapped to the card, whose image is being read.
    const auto pixel = [&](qreal share) {
        return image.pixelColor(split->mapTo(card, QPoint(int(split->width() * share), 7)));
    };
    const bool rightToLeft = direction == Qt::RightToLeft;
    // Lessons first from the start side, then tutoring.
    QVERIFY(near(pixel(rightToLeft ? 0.75 : 0.25), MivoColors::progress));
    QVERIFY(near(pixel(rightToLeft ? 0.25 : 0.75), MivoColors::fieldError));
}

void TestStudyInsights::followsItsPlaceAndLanguage() {
    ScreenFixture fixture;
    fixture.feed->setStudy(statsOf({60, 600}, 10, sourcesOf({{"lesson", 600}})));
    // Made before it has a place under the root: it reads the feed once it is placed there.
    auto* insights = new StudyInsights;
    QVERIFY(!insights->whereTitle());
    insights->setParent(&fixture.window);
    fixture.show(QSize(640, 900));
    QCOMPARE(insights->tileTexts(0), (QStringList{u"امروز"_s, u"۱۰ دقیقه"_s, u"هدف: ۱۰ دقیقه"_s}));
    QVERIFY(insights->whereTitle());

    // The change of language must reach texts made earlier, including the date in the best day
    // tile, which is put together from the words of the language and not looked up whole.
    fixture.setDirection(Qt::LeftToRight);
    QCoreApplication::processEvents();
    QCOMPARE(insights->tileTexts(0), (QStringList{"Today", "10 min", "Goal: 10 min"}));
    QCOMPARE(insights->tileTexts(4), (QStringList{"Best day", "10 min", "Tuesday 15 Dec"}));
}

// The generated .moc comes last because it needs the complete class, which is declared in this
// .cpp and not in a header.
MIVO_GUARDED_TEST_MAIN(TestStudyInsights)
#include "tst_study_insights.moc"
