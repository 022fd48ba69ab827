/*
 * Checks how dates, times of day and study durations are written in English and Persian. English
 * rows expect Gregorian dates, Persian rows Jalali dates with Persian digits, and many rows sit on
 * a boundary: the turn of a year or month, midnight, or the point where rounding changes. Tables
 * filled by the `_data` slots drive the slots they are named after. Dates and times use the
 * translations loaded for the locale, while the durations use a small table written in the test
 * itself.
 */
#include "l10n/app_strings.h"
#include "l10n/date_texts.h"
#include "l10n/study_duration.h"
#include "l10n/tutor_time_texts.h"

#include <QTest>
#include <QTimeZone>

using namespace mivo;
using namespace Qt::StringLiterals;

namespace {

const QLocale persian(QLocale::Persian, QLocale::Iran);
const QLocale english(QLocale::English);

// Local time, at noon unless a row asks otherwise, which keeps a plain row far from a change of
// day.
QDateTime at(int year, int month, int day, int hour = 12, int minute = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

} // namespace

class TestTimeTexts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void dateTexts_data();
    void dateTexts();
    void tutorDay_data();
    void tutorDay();
    void tutorTime_data();
    void tutorTime();
    void tutorDateTimeJoinsDayAndTime();
    void studyDuration_data();
    void studyDuration();
};

void TestTimeTexts::initTestCase() {
    // Names the resource so that the linker keeps it; the macro can't be used inside a namespace,
    // but a member of a global class may hold it.
    Q_INIT_RESOURCE(mivo_assets);
}

// The one way each language writes a date, as the screens show it: the plan, the orders and the
// date of birth (dateText), the study chart and its best day (weekdayDateText, dayMonthText).
void TestTimeTexts::dateTexts_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("full");
    QTest::addColumn<QString>("weekdayDate");
    QTest::addColumn<QString>("dayMonth");

    QTest::newRow("en: a plan's end") << english << QDate(2027, 1, 5) << "5 Jan 2027"
                                      << "Tuesday 5 Jan"
                                      << "5 Jan";
    // The weekday holds a zero-width non-joiner, written as an escape because it can't be seen in
    // the source.
    QTest::newRow("fa: the same day in Dey")
        << persian << QDate(2027, 1, 5) << u"۱۵ دی ۱۴۰۵"_s << u"سه\u200Cشنبه ۱۵ دی"_s << u"۱۵ دی"_s;
    QTest::newRow("en: an order's day") << english << QDate(2026, 12, 4) << "4 Dec 2026"
                                        << "Friday 4 Dec"
                                        << "4 Dec";
    QTest::newRow("fa: a day of the study chart")
        << persian << QDate(2026, 12, 16) << u"۲۵ آذر ۱۴۰۵"_s << u"چهارشنبه ۲۵ آذر"_s
        << u"۲۵ آذر"_s;
    // Esfand has 29 days in 1404, a common year, so 20 March 2026 closes the year and 21 March
    // opens 1405. A slip of one day in the conversion would show in the day, the month and the
    // year at once.
    QTest::newRow("fa: the last day of a Jalali year")
        << persian << QDate(2026, 3, 20) << u"۲۹ اسفند ۱۴۰۴"_s << u"جمعه ۲۹ اسفند"_s
        << u"۲۹ اسفند"_s;
    QTest::newRow("fa: the first day of the next")
        << persian << QDate(2026, 3, 21) << u"۱ فروردین ۱۴۰۵"_s << u"شنبه ۱ فروردین"_s
        << u"۱ فروردین"_s;
    QTest::newRow("en: a date of birth") << english << QDate(1996, 9, 2) << "2 Sep 1996"
                                         << "Monday 2 Sep"
                                         << "2 Sep";
    QTest::newRow("fa: the same day in Shahrivar")
        << persian << QDate(1996, 9, 2) << u"۱۲ شهریور ۱۳۷۵"_s << u"دوشنبه ۱۲ شهریور"_s
        << u"۱۲ شهریور"_s;
    // A default QDate is invalid; all three functions must give an empty text for it, in either
    // language.
    QTest::newRow("en: no date") << english << QDate() << ""
                                 << ""
                                 << "";
    QTest::newRow("fa: no date") << persian << QDate() << ""
                                 << ""
                                 << "";
}

void TestTimeTexts::dateTexts() {
    QFETCH(QLocale, locale);
    QFETCH(QDate, day);
    QFETCH(QString, full);
    QFETCH(QString, weekdayDate);
    QFETCH(QString, dayMonth);
    // One table serves all three forms, so each row checks that they agree on the same day.
    const AppStrings strings = AppStrings::load(locale);
    QCOMPARE(dateText(strings, day), full);
    QCOMPARE(weekdayDateText(strings, day), weekdayDate);
    QCOMPARE(dayMonthText(strings, day), dayMonth);
}

// The last row is 00:30 on 21 March at UTC+3:30 (12600 seconds), which is 21:00 on 20 March in
// UTC. Converting to UTC first would give 29 Esfand instead of 1 Farvardin.
void TestTimeTexts::tutorDay_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("expected");

    QTest::newRow("en: Wednesday 5 March") << english << at(2025, 3, 5) << "Wednesday 5 Mar";
    // QDate numbers Monday 1 and Sunday 7, so this row and the next reach both ends of a list of
    // names that begins on Monday. The Persian rows do the same, although the Persian week begins
    // on Saturday.
    QTest::newRow("en: Monday is the first name") << english << at(2026, 3, 23) << "Monday 23 Mar";
    QTest::newRow("en: Sunday is the seventh") << english << at(2026, 3, 22) << "Sunday 22 Mar";
    QTest::newRow("en: the last day of a year")
        << english << at(2026, 12, 31, 23, 59) << "Thursday 31 Dec";
    QTest::newRow("fa: the same Wednesday in Esfand")
        << persian << at(2025, 3, 5) << u"چهارشنبه ۱۵ اسفند"_s;
    QTest::newRow("fa: the last day of a Jalali year")
        << persian << at(2026, 3, 20, 23, 59) << u"جمعه ۲۹ اسفند"_s;
    QTest::newRow("fa: the first day of the Jalali year")
        << persian << at(2026, 3, 21, 0, 0) << u"شنبه ۱ فروردین"_s;
    QTest::newRow("fa: Sunday is the seventh")
        << persian << at(2026, 3, 22) << u"یک\u200Cشنبه ۲ فروردین"_s;
    QTest::newRow("fa: Monday is the first name")
        << persian << at(2026, 3, 23) << u"دوشنبه ۳ فروردین"_s;
    // Farvardin has 31 days: 11 of them fall in March, from the 21st, and 20 in April.
    QTest::newRow("fa: a month of 31 days ends")
        << persian << at(2026, 4, 20) << u"دوشنبه ۳۱ فروردین"_s;
    QTest::newRow("fa: and the next begins")
        << persian << at(2026, 4, 21) << u"سه\u200Cشنبه ۱ اردیبهشت"_s;
    // The time's own calendar fields count, whatever its zone.
    QTest::newRow("fa: the day of the time's own zone")
        << persian << QDateTime(QDate(2026, 3, 21), QTime(0, 30), QTimeZone(12600))
        << u"شنبه ۱ فروردین"_s;
}

void TestTimeTexts::tutorDay() {
    QFETCH(QLocale, locale);
    QFETCH(QDateTime, time);
    QFETCH(QString, expected);
    // Qualified, because the plain name would find this slot and not the function under test.
    QCOMPARE(mivo::tutorDay(AppStrings::load(locale), time), expected);
}

void TestTimeTexts::tutorTime_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("expected");

    QTest::newRow("en: five past nine") << english << QTime(9, 5) << "09:05";
    QTest::newRow("fa: five past nine") << persian << QTime(9, 5) << u"۰۹:۰۵"_s;
    QTest::newRow("en: midnight") << english << QTime(0, 0) << "00:00";
    QTest::newRow("en: a quarter to midnight") << english << QTime(23, 45) << "23:45";
    // The 59 seconds are dropped, not rounded up to 23:46.
    QTest::newRow("fa: a quarter to midnight") << persian << QTime(23, 45, 59) << u"۲۳:۴۵"_s;
}

void TestTimeTexts::tutorTime() {
    QFETCH(QLocale, locale);
    QFETCH(QTime, time);
    QFETCH(QString, expected);
    // The date is only there to complete the QDateTime; the expected text holds no part of it.
    QCOMPARE(mivo::tutorTime(AppStrings::load(locale), QDateTime(QDate(2026, 1, 1), time)),
             expected);
}

void TestTimeTexts::tutorDateTimeJoinsDayAndTime() {
    QCOMPARE(tutorDateTime(AppStrings::load(english), at(2025, 3, 5, 9, 5)),
             u"Wednesday 5 Mar \u00B7 09:05"_s);
    QCOMPARE(tutorDateTime(AppStrings::load(persian), at(2026, 3, 21, 18, 30)),
             u"شنبه ۱ فروردین، ۱۸:۳۰"_s); // no middle dot, read as a zero beside the digits
}

// Seconds are rounded to the nearest minute, halves up, and anything above zero shows at least one
// minute: 29 seconds would round to 0 but give 1m, 89 give 1m and 90 give 2m.
void TestTimeTexts::studyDuration_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("expected");

    QTest::newRow("nothing") << english << qint64(0) << "0m";
    QTest::newRow("one second is a minute") << english << qint64(1) << "1m";
    QTest::newRow("29 seconds are a minute") << english << qint64(29) << "1m";
    QTest::newRow("89 seconds round down") << english << qint64(89) << "1m";
    QTest::newRow("90 seconds round up") << english << qint64(90) << "2m";
    QTest::newRow("59 minutes 29 seconds") << english << qint64(3569) << "59m";
    // The rounding has to come before the split into hours: 3570 seconds are 59.5 minutes, which
    // become 60 and so 1h, never 60m. A full hour leaves out its minutes.
    QTest::newRow("59 minutes 30 seconds round to an hour") << english << qint64(3570) << "1h";
    QTest::newRow("an hour") << english << qint64(3600) << "1h";
    QTest::newRow("an hour and a minute") << english << qint64(3660) << "1h 1m";
    // 26 * 3600 + 300 seconds are 26 hours and 5 minutes; there is no unit above the hour.
    QTest::newRow("more than a day stays in hours")
        << english << qint64(26 * 3600 + 300) << "26h 5m";
    QTest::newRow("Persian digits") << persian << qint64(2 * 3600 + 12 * 60) << u"۲h ۱۲m"_s;
}

void TestTimeTexts::studyDuration() {
    QFETCH(QLocale, locale);
    QFETCH(qint64, seconds);
    QFETCH(QString, expected);
    // Written out here so that the expected texts don't change with the translation files. The
    // locale still decides the digits, which is why the Persian row has Persian digits beside
    // Latin letters.
    const AppStrings strings(locale, QJsonObject{{"durationMinutes", "{m}m"},
                                                 {"durationHours", "{h}h"},
                                                 {"durationHoursMinutes", "{h}h {m}m"}});
    QCOMPARE(mivo::studyDuration(strings, seconds), expected);
}

QTEST_MAIN(TestTimeTexts)
#include "tst_time_texts.moc"
