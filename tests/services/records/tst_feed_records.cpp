/*
 * Checks how JSON for badges, learner activity and notifications is turned into records. The rows
 * in reads_data() pair raw JSON with a render function and the text it should give, and reads()
 * compares the two for the current row. Render functions flatten a record into one line, so a
 * single comparison covers many fields and their defaults. Rows that expect typeFailure hold a
 * value of the wrong JSON type. The expected times depend on the zone set in initTestCase() and on
 * the clock that reads() fixes.
 */
#include "record_fixtures.h"
#include "services/clock.h"
#include "services/records/badge_collection.h"
#include "services/records/learner_activity.h"
#include "services/records/notification_feed.h"

#include <QTest>

using namespace mivo;
using namespace mivo::test;

namespace {

// Noon UTC is 15:30 in the test time zone, the local time that notification rows expect when a
// creation time is missing or unreadable.
const QDateTime readingTime(QDate(2025, 1, 10), QTime(12, 0), Qt::UTC);

// Empty fields keep their separators, so a value that lands in the wrong field changes the text.
// The order here must match the expected strings in reads_data().
QString badge(const BadgeItem& b) {
    return QStringList{b.code(),
                       b.family(),
                       b.category(),
                       b.glyph(),
                       QString::number(b.threshold()),
                       QString::number(b.progress()),
                       b.nameEn(),
                       b.nameFa(),
                       b.descEn(),
                       b.descFa(),
                       b.tier(),
                       b.hidden() ? "hidden" : "shown",
                       describe(b.earnedAt()),
                       b.unseen() ? "unseen" : "seen"}
        .join(',');
}

QString codes(const QList<BadgeItem>& items) {
    QStringList shown;
    for (const BadgeItem& item : items)
        shown.append(item.code());
    return shown.join(',');
}

// A list entry dropped while reading leaves no separator behind: the "badge" row ends its items
// with null and still expects one badge without a trailing ';'.
QString badges(const QJsonObject& json) {
    const BadgeCollection collection = BadgeCollection::fromJson(json);
    QStringList shown;
    for (const BadgeItem& item : collection.items())
        shown.append(badge(item));
    return shown.join(';');
}

QString ratio(const QJsonObject& json) {
    return QString::number(BadgeItem::fromJson(json).ratio());
}

// Week entries are the day of the month and a sign: mid(8) cuts "2025-01-04" to "04", and "+"
// marks an active day. The count of all days stands beside the week because the two differ beyond
// seven days.
QString activity(const QJsonObject& json) {
    const LearnerActivity a = LearnerActivity::fromJson(json);
    QStringList week;
    for (const ActivityDay& day : a.week())
        week.append(day.date().mid(8) + (day.active() ? "+" : "-"));
    return QStringList{QString::number(a.currentStreak()), QString::number(a.longestStreak()),
                       a.activeToday() ? "active" : "idle", QString::number(a.days().size()),
                       week.join(',')}
        .join('|');
}

// The payload is written back as compact JSON, so one that was not an object shows up as {}.
QString feed(const QJsonObject& json) {
    const NotificationFeed f = NotificationFeed::fromJson(json);
    QStringList items;
    for (const AppNotification& n : f.items()) {
        items.append(QStringList{
            n.id(), n.kind(),
            QString::fromUtf8(QJsonDocument(n.payload()).toJson(QJsonDocument::Compact)),
            describe(n.createdAt()), describe(n.readAt())}
                         .join(','));
    }
    return QString::number(f.unreadCount()) + '|' + items.join(';');
}

} // namespace

class TestFeedRecords : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this once before the test functions. The expected local times lie 3:30 ahead of
    // UTC and hold only in this zone.
    void initTestCase() { useTestTimeZone(); }
    void reads_data();
    void reads();
    void collectionViews();
    void namesDoNotFallBack();
};

void TestFeedRecords::reads_data() {
    addReadColumns();

    QTest::newRow("badge defaults")
        << QByteArray(R"({"items":[{}]})") << Render(badges) << ",,,,1,0,,,,,,shown,none,seen";
    QTest::newRow("badge")
        << QByteArray(R"({"items":[{"code":"streak_7","family":"streak","category":"habit",
            "glyph":"flame","threshold":7,"progress":7,"name_en":"Week","name_fa":"هفته",
            "desc_en":"7 days","desc_fa":"۷ روز","tier":"silver","hidden":true,
            "earned_at":"2025-05-01T08:00:00Z","unseen":true},null]})")
        << Render(badges)
        << "streak_7,streak,habit,flame,7,7,Week,هفته,7 days,۷ روز,silver,hidden,"
           "utc 2025-05-01 08:00:00.000,unseen";
    // A number as the earning date means not earned, whereas a number as a notification's
    // created_at is a type failure in a row further down.
    QTest::newRow("badge earned at as number is not earned")
        << QByteArray(R"({"items":[{"code":"a","earned_at":1746086400}]})") << Render(badges)
        << "a,,,,1,0,,,,,,shown,none,seen";
    QTest::newRow("badge earned at unreadable is not earned")
        << QByteArray(R"({"items":[{"code":"a","earned_at":"recently"}]})") << Render(badges)
        << "a,,,,1,0,,,,,,shown,none,seen";
    QTest::newRow("badge threshold as text")
        << QByteArray(R"({"items":[{"threshold":"7"}]})") << Render(badges) << typeFailure;
    QTest::newRow("badge items as object")
        << QByteArray(R"({"items":{}})") << Render(badges) << typeFailure;

    // The threshold defaults to 1, so 3 / 1 = 3 is capped at 1.
    QTest::newRow("ratio without threshold")
        << QByteArray(R"({"progress":3})") << Render(ratio) << "1";
    // A threshold of 0 gives 0 instead of a division by zero.
    QTest::newRow("ratio of threshold 0")
        << QByteArray(R"({"threshold":0,"progress":3})") << Render(ratio) << "0";
    QTest::newRow("ratio") << QByteArray(R"({"threshold":10,"progress":4})") << Render(ratio)
                           << "0.4";
    // -4 / 10 = -0.4 is raised to 0, so the ratio stays within 0 and 1.
    QTest::newRow("ratio of negative progress")
        << QByteArray(R"({"threshold":10,"progress":-4})") << Render(ratio) << "0";

    QTest::newRow("activity defaults") << QByteArray("{}") << Render(activity) << "0|0|idle|0|";
    // All ten days are kept, but the week holds the last seven of them, 4 to 10 January, in their
    // original order.
    QTest::newRow("activity week of the last 7 of 10")
        << QByteArray(R"({"current_streak":3,"longest_streak":9,"active_today":true,"days":[
            {"date":"2025-01-01"},{"date":"2025-01-02"},{"date":"2025-01-03"},
            {"date":"2025-01-04","active":true},{"date":"2025-01-05"},{"date":"2025-01-06"},
            {"date":"2025-01-07"},{"date":"2025-01-08","active":true},
            {"date":"2025-01-09","active":true},{"date":"2025-01-10","active":true}]})")
        << Render(activity) << "3|9|active|10|04+,05-,06-,07-,08+,09+,10+";
    // The null entry is dropped before days are counted, so five entries give four days. With
    // fewer than seven, the week holds them all.
    QTest::newRow("activity week of 4")
        << QByteArray(R"({"days":[{"date":"2025-01-01"},{"date":"2025-01-02"},null,
            {"date":"2025-01-03"},{"date":"2025-01-04","active":true}]})")
        << Render(activity) << "0|0|idle|4|01-,02-,03-,04+";
    QTest::newRow("activity day flag as text")
        << QByteArray(R"({"days":[{"active":"yes"}]})") << Render(activity) << typeFailure;

    QTest::newRow("notification defaults") << QByteArray(R"({"items":[{}]})") << Render(feed)
                                           << "0|,,{},local 2025-01-10 15:30:00.000,none";
    // 09:30 UTC becomes 13:00 local. For n2 the text payload gives an empty object, and the
    // unreadable date gives the fixed clock's 15:30 local.
    QTest::newRow("notification times are made local")
        << QByteArray(R"({"unread_count":1,"items":[{"id":"n1","kind":"badge_earned",
            "payload":{"code":"streak_7"},"created_at":"2025-01-10T09:30:00Z",
            "read_at":"2025-01-10T10:00:00+00:00"},{"id":"n2","payload":"x",
            "created_at":"not a date"}]})")
        << Render(feed)
        << R"(1|n1,badge_earned,{"code":"streak_7"},local 2025-01-10 13:00:00.000,)"
           R"(local 2025-01-10 13:30:00.000;n2,,{},local 2025-01-10 15:30:00.000,none)";
    QTest::newRow("notification created at as number")
        << QByteArray(R"({"items":[{"created_at":5}]})") << Render(feed) << typeFailure;
    QTest::newRow("unread count as text")
        << QByteArray(R"({"unread_count":"1"})") << Render(feed) << typeFailure;
}

void TestFeedRecords::reads() {
    // The object needs a name: a temporary would be destroyed at the end of this line, before the
    // row is read below.
    const Clock::Fixed now(readingTime);
    QTEST(currentReadOutcome(), "expected");
}

// The badges are listed in an order that no sorted view shares, so a view that sorts can be told
// from one that keeps the list order.
void TestFeedRecords::collectionViews() {
    const BadgeCollection collection = BadgeCollection::fromJson(jsonObject(R"({"items":[
        {"code":"may1","earned_at":"2025-05-01T08:00:00Z","progress":5,"threshold":5},
        {"code":"half","threshold":10,"progress":5},
        {"code":"hidden","threshold":10,"progress":9,"hidden":true},
        {"code":"may3","earned_at":"2025-05-03T08:00:00Z","unseen":true},
        {"code":"idle","threshold":10,"progress":0},
        {"code":"most","threshold":10,"progress":8},
        {"code":"apr","earned_at":"2025-04-30","unseen":true}]})"));
    QCOMPARE(collection.total(), 7);
    // Earned badges keep the list order, while recent() puts the latest earning date first.
    QCOMPARE(codes(collection.earned()), "may1,may3,apr");
    QCOMPARE(codes(collection.recent()), "may3,may1,apr");
    QCOMPARE(codes(collection.unseen()), "may3,apr");
    // Badges are ordered by ratio, 0.8 before 0.5. Left out are the earned ones, "idle" with no
    // progress, and "hidden", although its 0.9 would come first.
    QCOMPARE(codes(collection.nextUp()), "most,half");
    QCOMPARE(BadgeCollection().total(), 0);
}

// An empty text in the requested language is returned as it is, even when the other language has
// one. A code that is neither "fa" nor "en" gets English.
void TestFeedRecords::namesDoNotFallBack() {
    const BadgeItem item = BadgeItem::fromJson(
        jsonObject(R"({"name_fa":"","name_en":"Week","desc_fa":"ف","desc_en":""})"));
    QCOMPARE(item.name(u"fa"), "");
    QCOMPARE(item.name(u"en"), "Week");
    QCOMPARE(item.name(u"de"), "Week");
    QCOMPARE(item.description(u"fa"), "ف");
    QCOMPARE(item.description(u"en"), "");
}

// Runs without a GUI application, as no test here needs one. The moc file has to be included
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestFeedRecords)
#include "tst_feed_records.moc"
