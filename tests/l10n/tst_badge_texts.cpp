// The texts badges share: category and tier names and the day a badge was earned.

#include "l10n/app_strings.h"
#include "l10n/badge_texts.h"
#include "language_tables.h"

#include <QTest>
#include <QTimeZone>

#include <ctime>

using namespace mivo;
using namespace mivo::test;

// Checks the names of badge categories and tiers and the earned date against the English and
// Persian tables. Each data function fills the rows that the slot of the same name reads. Expected
// names are looked up by key in the tables themselves, so the name tests pin which key is chosen,
// not its wording. The earned date depends on local time, so the process runs in a fixed zone from
// initTestCase until cleanupTestCase puts the old one back.
class TestBadgeTexts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void categoryNames_data();
    void categoryNames();
    void tierNames_data();
    void tierNames();
    void earnedDate_data();
    void earnedDate();

private:
    // TZ as it was before the run. Null means it was not set at all, which is not the same as set
    // to an empty value.
    QByteArray _zone;
};

void TestBadgeTexts::initTestCase() {
    Q_INIT_RESOURCE(mivo_assets);
    // Local time three and a half hours ahead of UTC, as in Iran.
    _zone = qgetenv("TZ");
    // POSIX counts the offset westwards, so the minus sign means ahead of UTC. The zone's name
    // needs the angle brackets because it holds a sign and digits.
    qputenv("TZ", "<+0330>-03:30");
    // Makes the C library read TZ again; a zone it has already taken up could otherwise stay in
    // force.
    tzset();
}

void TestBadgeTexts::cleanupTestCase() {
    if (_zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", _zone);
    tzset();
}

void TestBadgeTexts::categoryNames_data() {
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("key");
    QTest::newRow("consistency") << "consistency"
                                 << "badgeCatConsistency";
    QTest::newRow("progress") << "progress"
                              << "badgeCatProgress";
    QTest::newRow("mastery") << "mastery"
                             << "badgeCatMastery";
    QTest::newRow("reading") << "reading"
                             << "badgeCatReading";
    QTest::newRow("tutoring") << "tutoring"
                              << "badgeCatTutoring";
    QTest::newRow("milestones") << "milestones"
                                << "badgeCatMilestones";
    // Anything else is named like the last category.
    QTest::newRow("other") << "social"
                           << "badgeCatMilestones";
    QTest::newRow("empty") << ""
                           << "badgeCatMilestones";
    QTest::newRow("case differs") << "Reading"
                                  << "badgeCatMilestones";
}

void TestBadgeTexts::categoryNames() {
    QFETCH(QString, category);
    QFETCH(QString, key);
    QCOMPARE(badgeCategoryName(english(), category), english().text(key));
    QCOMPARE(badgeCategoryName(persian(), category), persian().text(key));
    // The comparisons above would also agree if both sides came back as the bare key, so this
    // rules that out.
    QVERIFY(badgeCategoryName(english(), category) != key); // the table holds it
}

void TestBadgeTexts::tierNames_data() {
    QTest::addColumn<QString>("tier");
    QTest::addColumn<QString>("key"); // empty: no name
    QTest::newRow("bronze") << "bronze"
                            << "badgeTierBronze";
    QTest::newRow("silver") << "silver"
                            << "badgeTierSilver";
    QTest::newRow("gold") << "gold"
                          << "badgeTierGold";
    QTest::newRow("diamond") << "diamond"
                             << "badgeTierDiamond";
    QTest::newRow("none") << ""
                          << "";
    QTest::newRow("other") << "platinum"
                           << "";
}

void TestBadgeTexts::tierNames() {
    QFETCH(QString, tier);
    QFETCH(QString, key);
    QCOMPARE(badgeTierName(persian(), tier), key.isEmpty() ? QString() : persian().text(key));
    QCOMPARE(badgeTierName(english(), tier), key.isEmpty() ? QString() : english().text(key));
}

void TestBadgeTexts::earnedDate_data() {
    QTest::addColumn<QDateTime>("earnedAt");
    QTest::addColumn<QString>("persianText");
    QTest::addColumn<QString>("englishText");
    const QStringList months = persian().list(QStringLiteral("jalaliMonths"));
    // 22:00 UTC is already the next day here: the first day of the Jalali year 1403.
    QTest::newRow("new year by local time")
        << QDateTime(QDate(2024, 3, 19), QTime(22, 0), Qt::UTC)
        << QStringLiteral("۱ ") + months.at(0) + QStringLiteral(" ۱۴۰۳") << "20 Mar 2024";
    // 20:00 UTC is 23:30 local time, still the last day of 1402; the row above, two hours later,
    // falls at 01:30 on the 20th. Month indexes start at 0, so 11 is the twelfth month.
    QTest::newRow("the evening before")
        << QDateTime(QDate(2024, 3, 19), QTime(20, 0), Qt::UTC)
        << QStringLiteral("۲۹ ") + months.at(11) + QStringLiteral(" ۱۴۰۲") << "19 Mar 2024";
    QTest::newRow("two-digit day")
        << QDateTime(QDate(2026, 11, 25), QTime(9, 5), Qt::UTC)
        << QStringLiteral("۴ ") + months.at(8) + QStringLiteral(" ۱۴۰۵") << "25 Nov 2026";
}

void TestBadgeTexts::earnedDate() {
    QFETCH(QDateTime, earnedAt);
    QFETCH(QString, persianText);
    QFETCH(QString, englishText);
    // Expects 12600 seconds. If the zone did not take effect, the row stops here instead of
    // showing a puzzling wrong date.
    QCOMPARE(earnedAt.toLocalTime().offsetFromUtc(), 3 * 3600 + 1800);
    QCOMPARE(badgeEarnedDate(persian(), earnedAt), persianText);
    QCOMPARE(badgeEarnedDate(english(), earnedAt), englishText);
}

QTEST_MAIN(TestBadgeTexts)
#include "tst_badge_texts.moc"
