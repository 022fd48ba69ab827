/*
 * Checks the day statistics of the records module: reading them from JSON, deriving changed
 * copies, summing over the last days and grouping days into bars. The helpers at the top flatten
 * each result into one short string, so a single comparison covers order, count and values
 * together. Most tests build their input through `statsOf`, which goes through the same `fromJson`
 * that the read rows check, so a fault in reading shows up in the later tests too. Expected local
 * times depend on the test time zone, which has to be set before any row is built.
 */
#include "record_fixtures.h"
#include "services/records/local_date_key.h"
#include "services/records/study_stats.h"

#include <QJsonArray>
#include <QTest>

using namespace mivo;
using namespace mivo::test;

namespace {

// Statistics over days from 2025-01-01 on, one per entry of `seconds`, each with one lesson.
StudyStats statsOf(const QList<int>& seconds, int goalMinutes = 10) {
    // The entry at index i falls i days after 2025-01-01, so {100, 0, 600} gives 01, 02 and 03
    // January, oldest first. No "today" key is written; tests that need one build their own JSON.
    QJsonArray days;
    for (qsizetype i = 0; i < seconds.size(); ++i) {
        // The date goes through `localDateKey`, so these fixtures rely on the function that has
        // its own test below.
        days.append(QJsonObject{
            {"date", localDateKey(QDateTime(QDate(2025, 1, 1).addDays(i), QTime(0, 0)))},
            {"seconds", seconds[i]},
            {"lessons", 1}});
    }
    return StudyStats::fromJson(QJsonObject{{"goal_minutes", goalMinutes}, {"days", days}});
}

// Cutting the first eight characters turns "2025-01-04" into "04". The month is lost, so this
// suits only lists that stay within one month.
QString dates(const QList<StudyDay>& days) {
    QStringList shown;
    for (const StudyDay& day : days)
        shown.append(day.date().mid(8) + ':' + QString::number(day.seconds()));
    return shown.join(',');
}

// Month and day are both shown because a bar may stand for a week. No bars give an empty text,
// which the quarter row with 6 days relies on.
QString bars(const QList<StudyBucket>& buckets) {
    QStringList shown;
    for (const StudyBucket& bucket : buckets)
        shown.append(bucket.start().toString(QStringLiteral("MM-dd")) + ':' +
                     QString::number(bucket.seconds()));
    return shown.join(',');
}

// Five sections split by '|': goal, today, days, sources, courses. Within a section ';' splits
// records. An empty section keeps its separator, so "10||||" means a goal of 10 and nothing else.
QString stats(const QJsonObject& json) {
    const StudyStats s = StudyStats::fromJson(json);
    QStringList sources;
    for (const StudySource& source : s.bySource())
        sources.append(source.source() + ':' + QString::number(source.seconds()));
    QStringList courses;
    for (const StudyCourse& course : s.byCourse())
        courses.append(course.courseId() + ',' + course.title() + ':' +
                       QString::number(course.seconds()));
    QStringList days;
    for (const StudyDay& day : s.days())
        days.append(QStringList{day.date(), QString::number(day.seconds()),
                                QString::number(day.lessons()), QString::number(day.exams())}
                        .join(','));
    return QStringList{QString::number(s.goalMinutes()), s.today(), days.join(';'),
                       sources.join(';'), courses.join(';')}
        .join('|');
}

} // namespace

// QTest runs the private slots as tests and feeds each one from the slot with the same name plus
// `_data`, once per row. A renamed test therefore needs its `_data` slot renamed with it.
class TestStudyRecords : public QObject {
    Q_OBJECT

private slots:
    // QTest calls this before any test or `_data` slot, which matters because some rows build
    // local `QDateTime` values while the table is being filled.
    void initTestCase() { useTestTimeZone(); }
    void reads_data();
    void reads();
    void dayKeyIsTakenInTheInstantsZone_data();
    void dayKeyIsTakenInTheInstantsZone();
    void withTodayRaisesOnlyTheLastDay();
    void withGoalKeepsTheDays();
    void goalRatioIsHeldBetweenZeroAndOne_data();
    void goalRatioIsHeldBetweenZeroAndOne();
    void summariesOverTheLastDays();
    void bestDayPrefersTheEarlierOfEqualDays();
    void buckets_data();
    void buckets();
    void unreadableDayStartsIn2000();
    void dayWhoseMidnightIsSkippedStartsAfterTheJump();
};

void TestStudyRecords::reads_data() {
    addReadColumns();

    QTest::newRow("defaults") << QByteArray("{}") << Render(stats) << "10||||";
    // The null entries in days and courses are skipped instead of failing the read. The second day
    // has only a date, so its seconds, lessons and exams read as 0.
    QTest::newRow("stats")
        << QByteArray(R"({"goal_minutes":15,"today":"2025-01-02","days":[{"date":"2025-01-01",
            "seconds":600,"lessons":2,"exams":1},null,{"date":"2025-01-02"}],
            "by_source":[{"source":"lesson","seconds":500},{"source":"reading","seconds":100}],
            "by_course":[{"course_id":"c1","title":"Swedish","seconds":600},null]})")
        << Render(stats)
        << "15|2025-01-02|2025-01-01,600,2,1;2025-01-02,0,0,0|lesson:500;reading:100|"
           "c1,Swedish:600";
    // Text holding digits is not converted to a number; a present value of the wrong type fails
    // the whole read, while a missing one takes its default.
    QTest::newRow("day seconds as text")
        << QByteArray(R"({"days":[{"seconds":"600"}]})") << Render(stats) << typeFailure;
    QTest::newRow("source of wrong type")
        << QByteArray(R"({"by_source":[{"source":1}]})") << Render(stats) << typeFailure;
    QTest::newRow("by course as object")
        << QByteArray(R"({"by_course":{}})") << Render(stats) << typeFailure;
}

void TestStudyRecords::reads() {
    // `QTEST` compares the outcome with the column named "expected" of the current row, so
    // failures are covered by the same line as successful reads.
    QTEST(currentReadOutcome(), "expected");
}

void TestStudyRecords::dayKeyIsTakenInTheInstantsZone_data() {
    QTest::addColumn<QDateTime>("instant");
    QTest::addColumn<QString>("key");

    // One moment with two keys: 21:00 UTC on 4 March is already 5 March on a clock at least three
    // hours ahead. The two rows using it fail if the key is taken after a conversion to either
    // fixed zone.
    const QDateTime lateUtc(QDate(2025, 3, 4), QTime(21, 0), Qt::UTC);
    QTest::newRow("local just after midnight")
        << QDateTime(QDate(2025, 3, 5), QTime(0, 10)) << "2025-03-05";
    QTest::newRow("local just before midnight")
        << QDateTime(QDate(2025, 3, 4), QTime(23, 59, 59, 999)) << "2025-03-04";
    QTest::newRow("UTC evening keeps its own day") << lateUtc << "2025-03-04";
    QTest::newRow("the same moment in local time is the next day")
        << lateUtc.toLocalTime() << "2025-03-05";
    // Four digits keep each key at the same width, which cutting by position, as `dates` does,
    // depends on.
    QTest::newRow("year padded to four digits")
        << QDateTime(QDate(987, 6, 7), QTime(12, 0)) << "0987-06-07";
}

void TestStudyRecords::dayKeyIsTakenInTheInstantsZone() {
    QFETCH(QDateTime, instant);
    QFETCH(QString, key);
    QCOMPARE(localDateKey(instant), key);
}

void TestStudyRecords::withTodayRaisesOnlyTheLastDay() {
    // With no days there is nothing to raise, and no day is made up to hold the 120 seconds.
    const StudyStats none = statsOf({});
    QVERIFY(none.withToday(120).isEmpty());

    const StudyStats before = StudyStats::fromJson(jsonObject(R"({"today":"2025-01-02",
        "days":[{"date":"2025-01-01","seconds":60},{"date":"2025-01-02","seconds":30,"lessons":2,
        "exams":1}],"by_source":[{"source":"lesson","seconds":90}]})"));
    // The seconds are added to the last day, not put in its place: 30 + 120 = 150. Lessons, exams
    // and the per-source sum of 90 stay as read, so the sources no longer add up to the days.
    const StudyStats after = before.withToday(120);
    QCOMPARE(dates(after.days()), "01:60,02:150");
    QCOMPARE(after.days().last().lessons(), 2);
    QCOMPARE(after.days().last().exams(), 1);
    QCOMPARE(after.today(), "2025-01-02");
    QCOMPARE(after.bySource().first().seconds(), 90);
    // The source object still shows 30 seconds, so the change lives only in the returned copy.
    QCOMPARE(dates(before.days()), "01:60,02:30");
}

void TestStudyRecords::withGoalKeepsTheDays() {
    // The goal starts at the helper's 10 minutes, so reading 5 afterwards proves the change.
    const StudyStats stats = statsOf({300, 600}).withGoal(5);
    QCOMPARE(stats.goalMinutes(), 5);
    QCOMPARE(dates(stats.days()), "01:300,02:600");
}

void TestStudyRecords::goalRatioIsHeldBetweenZeroAndOne_data() {
    QTest::addColumn<int>("goalMinutes");
    QTest::addColumn<QList<int>>("seconds");
    QTest::addColumn<double>("ratio");

    // Only the last day counts: 450 seconds of a 15 * 60 = 900 second goal is 0.5. Counting the
    // first day as well would reach 1.
    QTest::newRow("half") << 15 << QList<int>{900, 450} << 0.5;
    // 1200 / 900 would be 1.33 and is cut to 1.
    QTest::newRow("above the goal") << 15 << QList<int>{1200} << 1.0;
    // A goal of 0 gives 0 and not a division by zero.
    QTest::newRow("no goal") << 0 << QList<int>{1200} << 0.0;
    QTest::newRow("no days") << 15 << QList<int>{} << 0.0;
    QTest::newRow("negative seconds") << 15 << QList<int>{-60} << 0.0;
}

void TestStudyRecords::goalRatioIsHeldBetweenZeroAndOne() {
    QFETCH(int, goalMinutes);
    QFETCH(QList<int>, seconds);
    QFETCH(double, ratio);
    QCOMPARE(statsOf(seconds, goalMinutes).goalRatio(), ratio);
}

void TestStudyRecords::summariesOverTheLastDays() {
    const StudyStats five = statsOf({100, 0, 0, 600, 300});
    QCOMPARE(five.todaySeconds(), 300);
    QCOMPARE(dates(five.last(7)), "01:100,02:0,03:0,04:600,05:300");
    // A window shorter than the list keeps the newest days in their old order; a longer one, as
    // above, returns what there is without padding.
    QCOMPARE(dates(five.last(3)), "03:0,04:600,05:300");
    QCOMPARE(five.secondsIn(3), 900);
    QCOMPARE(five.activeDaysIn(3), 2);
    // The average is taken over active days: 900 seconds / 2 days = 450, where dividing by all 3
    // days would give 300.
    QCOMPARE(five.averageSecondsIn(3), 450);
    // With no active day the divisor would be 0, so the result is fixed at 0.
    QCOMPARE(statsOf({0, 0}).averageSecondsIn(7), 0);

    // 31 days: the oldest falls out of the 30-day summaries.
    QList<int> month(31, 600);
    // The large value sits on the day outside the window, so counting it by mistake would change
    // the goal counts below.
    month[0] = 6000;
    month[5] = 0;
    const StudyStats stats = statsOf(month, 10);
    // Each day carries one lesson, including the day without seconds, so 30 is simply the window
    // length.
    QCOMPARE(stats.lessonsIn(), 30);
    // A day of exactly 600 seconds meets the 10 minute goal. Of the 30 days one has 0 seconds,
    // leaving 29.
    QCOMPARE(stats.goalDaysIn(), 29);
    // 11 minutes are 660 seconds, above the 600 of the ordinary days; the 6000 second day would
    // make this 1 if it were inside the window.
    QCOMPARE(stats.withGoal(11).goalDaysIn(), 0);
    // Without a goal no day counts as reached, although every day has at least 0 seconds.
    QCOMPARE(stats.withGoal(0).goalDaysIn(), 0);
    QCOMPARE(statsOf({0, 0}, 0).goalDaysIn(), 0);
}

void TestStudyRecords::bestDayPrefersTheEarlierOfEqualDays() {
    // The 2nd and the 4th of January both have 900 seconds.
    QCOMPARE(statsOf({300, 900, 100, 900}).bestDayIn()->date(), "2025-01-02");
    // Days without study never make a best day, so the result is empty here just as it is for an
    // empty list.
    QVERIFY(!statsOf({0, 0}).bestDayIn());
    QVERIFY(!statsOf({}).bestDayIn());
}

void TestStudyRecords::buckets_data() {
    QTest::addColumn<int>("dayCount");
    QTest::addColumn<StudyRange>("range");
    QTest::addColumn<QString>("bars");

    // Day n has n seconds (see `buckets`), so each sum shows which days went into it. A week gives
    // one bar per day for the last seven.
    QTest::newRow("week of 10 days")
        << 10 << StudyRange::week << "01-04:4,01-05:5,01-06:6,01-07:7,01-08:8,01-09:9,01-10:10";
    QTest::newRow("week of 3 days") << 3 << StudyRange::week << "01-01:1,01-02:2,01-03:3";
    // Weeks are counted back from the newest day and only full ones are kept: 20 = 2 * 7 + 6. Days
    // 7 to 13 add up to 70, days 14 to 20 to 119.
    QTest::newRow("quarter of 20 days leaves out the oldest 6")
        << 20 << StudyRange::quarter << "01-07:70,01-14:119";
    // 30 = 4 * 7 + 2, so days 1 and 2 drop out and the first bar is 3 + 4 + ... + 9 = 42.
    QTest::newRow("quarter of 30 days gives 4 weeks")
        << 30 << StudyRange::quarter << "01-03:42,01-10:91,01-17:140,01-24:189";
    QTest::newRow("quarter of 6 days has no bar") << 6 << StudyRange::quarter << "";
}

void TestStudyRecords::buckets() {
    QFETCH(int, dayCount);
    QFETCH(StudyRange, range);
    QFETCH(QString, bars);

    QList<int> seconds;
    for (int day = 1; day <= dayCount; ++day)
        seconds.append(day);
    // The fetched column `bars` hides the helper of the same name, hence the leading `::`.
    QCOMPARE(::bars(statsOf(seconds).buckets(range)), bars);
}

void TestStudyRecords::unreadableDayStartsIn2000() {
    // Neither the text "today" nor a missing date can be read as a day, yet the read succeeds and
    // both days fall back to the same start.
    const StudyStats stats =
        StudyStats::fromJson(jsonObject(R"({"days":[{"date":"today","seconds":5},{}]})"));
    QCOMPARE(describe(stats.days().first().day()), "local 2000-01-01 00:00:00.000");
    // Bars are made per entry and not merged by date, so two days with the same start stay two
    // bars.
    QCOMPARE(bars(stats.buckets(StudyRange::month)), "01-01:5,01-01:0");
    QCOMPARE(describe(statsOf({1}).days().first().day()), "local 2025-01-01 00:00:00.000");
}

void TestStudyRecords::dayWhoseMidnightIsSkippedStartsAfterTheJump() {
    // A named object lives to the end of the test, so the zone covers reading as well as both
    // checks.
    const LocalZone tehran("Asia/Tehran"); // 2021-03-22 began at 01:00
    const StudyStats stats =
        StudyStats::fromJson(jsonObject(R"({"days":[{"date":"2021-03-22","seconds":5}]})"));
    QCOMPARE(describe(stats.days().first().day()), "local 2021-03-22 01:00:00.000");
    // The bar has to start where its day does, at the first moment that exists on that date.
    QCOMPARE(describe(stats.buckets(StudyRange::week).first().start()),
             "local 2021-03-22 01:00:00.000");
}

// This main runs without a GUI application object. The moc include after it is needed because the
// `Q_OBJECT` class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestStudyRecords)
#include "tst_study_records.moc"
