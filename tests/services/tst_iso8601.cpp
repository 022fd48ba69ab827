/*
 * Checks how ISO 8601 text is read into a QDateTime and written back. Each _data slot fills a
 * table, and the slot of the same name runs once per row. Text with Z or an offset has to come
 * back as UTC, text without a zone as local time, and unreadable text as no value at all. The last
 * table covers local times that a clock change skips, so its test sets the process's local zone
 * before it reads.
 */
#include "record_fixtures.h"
#include "services/iso8601.h"

#include <QTest>
#include <QTimeZone>

using namespace mivo;

class TestIso8601 : public QObject {
    Q_OBJECT

private slots:
    void formsAreRead_data();
    void formsAreRead();
    void writingGivesUtcWithMilliseconds_data();
    void writingGivesUtcWithMilliseconds();
    void skippedLocalTimesGiveTheEndOfTheGap_data();
    void skippedLocalTimesGiveTheEndOfTheGap();
};

void TestIso8601::formsAreRead_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected"); // invalid: unreadable

    const auto utc = [](int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
    };
    const auto local = [](int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
    };

    QTest::newRow("extended with Z") << "2024-03-01T10:00:00Z" << utc(2024, 3, 1, 10);
    QTest::newRow("basic with Z") << "20240301T100000Z" << utc(2024, 3, 1, 10);
    QTest::newRow("space separator") << "2024-03-01 10:00:00z" << utc(2024, 3, 1, 10);
    // The fourth fraction digit is cut, not rounded: .1239 s is 123.9 ms and has to give 123, not
    // 124.
    QTest::newRow("fraction to the millisecond")
        << "2024-03-01T10:00:00.1239Z" << utc(2024, 3, 1, 10, 0, 0, 123);
    // A single fraction digit counts tenths, so ",5" is 500 ms and not 5 ms.
    QTest::newRow("comma fraction") << "2024-03-01T10:00:00,5Z" << utc(2024, 3, 1, 10, 0, 0, 500);
    // 13:30 minus 3 h 30 min is 10:00 UTC. The offset itself is not kept, because the expected
    // value has the UTC time spec.
    QTest::newRow("positive offset keeps the instant")
        << "2024-03-01T13:30:00+03:30" << utc(2024, 3, 1, 10);
    QTest::newRow("basic negative offset") << "2024-03-01T05:00:00-0500" << utc(2024, 3, 1, 10);
    QTest::newRow("hours-only offset") << "2024-03-01T12+02" << utc(2024, 3, 1, 10);
    // Three hours before 01:00 is 22:00 on the previous day, which in the leap year 2024 is 29
    // February.
    QTest::newRow("offset across midnight") << "2024-03-01T01:00:00+03:00" << utc(2024, 2, 29, 22);
    QTest::newRow("hours only, no zone") << "2024-03-01T14" << local(2024, 3, 1, 14);
    QTest::newRow("date alone is local midnight") << "2024-03-01" << local(2024, 3, 1);
    QTest::newRow("basic date alone") << "20240301" << local(2024, 3, 1);
    QTest::newRow("leap day") << "2024-02-29T00:00:00" << local(2024, 2, 29);

    // The rows from here on expect an invalid QDateTime, which formsAreRead takes to mean that
    // nothing was read.
    QTest::newRow("word") << "yesterday" << QDateTime();
    QTest::newRow("empty") << "" << QDateTime();
    QTest::newRow("no such day") << "2023-02-29" << QDateTime();
    QTest::newRow("month 13") << "2024-13-01" << QDateTime();
    QTest::newRow("hour 25") << "2024-03-01T25:00:00Z" << QDateTime();
    QTest::newRow("offset hours 24") << "2024-03-01T10:00:00+24:00" << QDateTime();
    QTest::newRow("two zones") << "2024-03-01T10:00:00Z+01:00" << QDateTime();
    QTest::newRow("separator without time") << "2024-03-01T" << QDateTime();
    QTest::newRow("trailing text") << "2024-03-01T10:00:00Z and more" << QDateTime();
    QTest::newRow("single-digit month") << "2024-3-01" << QDateTime();
}

void TestIso8601::formsAreRead() {
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);

    const std::optional<QDateTime> read = readIsoInstant(text);
    QCOMPARE(read.has_value(), expected.isValid());
    // A failed QCOMPARE has already left the function, so an empty result here is a rejection the
    // row asked for.
    if (!read)
        return;
    // QDateTime's == compares instants only. Without this check, a local value for the same moment
    // would pass as UTC.
    QCOMPARE(read->timeSpec(), expected.timeSpec());
    QCOMPARE(*read, expected);
}

void TestIso8601::writingGivesUtcWithMilliseconds_data() {
    QTest::addColumn<QDateTime>("instant");
    QTest::addColumn<QString>("expected");
    QTest::newRow("utc") << QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC)
                         << "2024-03-01T10:00:00.000Z";
    // The offset is 3 * 3600 + 1800 = 12600 seconds, or +03:30, so 13:30:05 becomes 10:00:05, and
    // 42 ms is padded to "042".
    QTest::newRow("offset converted")
        << QDateTime(QDate(2024, 3, 1), QTime(13, 30, 5, 42), QTimeZone(3 * 3600 + 1800))
        << "2024-03-01T10:00:05.042Z";
}

void TestIso8601::writingGivesUtcWithMilliseconds() {
    QFETCH(QDateTime, instant);
    QFETCH(QString, expected);
    QCOMPARE(writeIsoInstant(instant), expected);
    QCOMPARE(readIsoInstant(writeIsoInstant(instant)), instant.toUTC());
}

// The expected time is text, not a QDateTime, because the table is filled before the test slot
// sets the row's zone.
void TestIso8601::skippedLocalTimesGiveTheEndOfTheGap_data() {
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // local wall time

    // Tehran's clocks went from 2021-03-22 00:00 straight to 01:00, Havana's on 2024-03-10.
    QTest::newRow("skipped midnight") << QByteArray("Asia/Tehran") << "2021-03-22"
                                      << "2021-03-22 01:00";
    QTest::newRow("basic date") << QByteArray("Asia/Tehran") << "20210322"
                                << "2021-03-22 01:00";
    // The position inside the gap is lost: 00:30:15 is not moved on by an hour to 01:30:15 but
    // lands on 01:00.
    QTest::newRow("time inside the gap") << QByteArray("Asia/Tehran") << "2021-03-22T00:30:15"
                                         << "2021-03-22 01:00";
    QTest::newRow("end of the gap stays") << QByteArray("Asia/Tehran") << "2021-03-22T01:00"
                                          << "2021-03-22 01:00";
    QTest::newRow("before the gap stays") << QByteArray("Asia/Tehran") << "2021-03-21T23:59"
                                          << "2021-03-21 23:59";
    QTest::newRow("another zone") << QByteArray("America/Havana") << "2024-03-10T00:00:00"
                                  << "2024-03-10 01:00";
}

void TestIso8601::skippedLocalTimesGiveTheEndOfTheGap() {
    QFETCH(QByteArray, zone);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    // This has to come before the read, since text without an offset is resolved against the local
    // zone in force at that time.
    const mivo::test::LocalZone local(zone.constData());
    const std::optional<QDateTime> read = readIsoInstant(text);
    QVERIFY(read);
    QVERIFY(read->isValid());
    QCOMPARE(read->timeSpec(), Qt::LocalTime);
    QCOMPARE(read->toString(QStringLiteral("yyyy-MM-dd HH:mm")), expected);
}

QTEST_GUILESS_MAIN(TestIso8601)
#include "tst_iso8601.moc"
