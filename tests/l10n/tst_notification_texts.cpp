/*
 * Checks how a notification's kind and payload become a title, body, tone and route, and how its
 * age is worded. The describe rows use a made-up table whose titles are the keys and whose bodies
 * list the placeholders, so a row shows both which text was picked and which values went into it.
 * A further test runs the texts the application ships through the same call, and the age test
 * builds small tables of its own.
 */
#include "l10n/app_strings.h"
#include "l10n/notification_texts.h"
#include "services/records/app_notification.h"

#include <QJsonObject>
#include <QTest>
#include <QTimeZone>

using namespace mivo;
using namespace Qt::StringLiterals;

namespace {

const QLocale persian(QLocale::Persian, QLocale::Iran);
const QLocale english(QLocale::English);

// The order here is the order of the expected values in describe_data: a row must write plan
// before days, and section before score and passing.
const QStringList placeholders{"plan",  "days",    "tutor", "node",  "section",
                               "score", "passing", "name",  "course"};

// Every notification's title is its key; its body lists every placeholder a notification may
// fill, so that the test sees which ones a kind fills and with what.
AppStrings table(const QLocale& locale) {
    // Builds one body shared by the kinds below: "plan={plan};days={days};..." and so on.
    QStringList fields;
    for (const QString& name : placeholders)
        fields.append(name + "={" + name + "}");
    // The plan names end in a digit so that the Persian rows can show digits being changed inside
    // a filled value too: "Tutoring 2" comes out with a Persian 2.
    QJsonObject map{{"planMivoPlus", "Plus 1"}, {"planTutoring", "Tutoring 2"}};
    // A kind with a new text key needs that key here, or this table has no title and body for it.
    // "other" serves the kinds that are not recognised.
    for (const char* key :
         {"renewalReminderAuto", "renewalReminderManual", "renewalDue", "paymentFailed", "renewed",
          "expired", "cancelled", "tutorAssigned", "reviewReady", "correctionRequested",
          "sessionBooked", "sessionCancelled", "sessionReminder", "examPassed", "examFailed",
          "badgeEarned", "courseCompleted", "placementResult", "other"}) {
        const QString prefix = u"notif."_s + QLatin1String(key);
        map.insert(prefix + ".title", QLatin1String(key));
        map.insert(prefix + ".body", fields.join(u';'));
    }
    return AppStrings(locale, map);
}

// The placeholders the body shows filled: "name=value" for each, in the table's order.
QString filled(const QString& body) {
    QStringList parts;
    for (const QString& part : body.split(u';')) {
        const QString name = part.section(u'=', 0, 0);
        // A part still reading "days={days}" was left alone and is dropped. A placeholder filled
        // with empty text gives "node=", which differs from "node={node}" and is kept, so rows can
        // tell an empty value from an unfilled one.
        if (part != name + "={" + name + "}")
            parts.append(part);
    }
    return parts.join(u';');
}

// Only the kind and the payload vary between rows; the id, the null date and the empty optional
// stay the same.
AppNotification notification(const QString& kind, const QJsonObject& payload) {
    return AppNotification(QStringLiteral("n1"), kind, payload, QDateTime(), std::nullopt);
}

} // namespace

// Lets the tone be a column of test data. The macro specialises a Qt template, so it stands
// outside any namespace and before the first use of the column.
Q_DECLARE_METATYPE(NotificationTone)

class TestNotificationTexts : public QObject {
    Q_OBJECT

private slots:
    void describe_data();
    void describe();
    void shippedTextsTakeValuesOnce();
    void age_data();
    void age();
};

// The values column names the filled placeholders and no others, so a kind that fills one too many
// fails its row just like one that fills too few.
void TestNotificationTexts::describe_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QJsonObject>("payload");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("values");
    QTest::addColumn<NotificationTone>("tone");
    QTest::addColumn<QString>("route");

    using T = NotificationTone;
    const auto en = english;
    // clang-format off
    QTest::newRow("automatic renewal") << en << "renewal_reminder"
        << QJsonObject{{"payment_mode", "automatic"}, {"days", 3}, {"plan", "plus"}}
        << "renewalReminderAuto" << "plan=Plus 1;days=3" << T::warn << "/plus";
    QTest::newRow("manual renewal by default, days missing") << en << "renewal_reminder"
        << QJsonObject{{"plan", "tutoring"}}
        << "renewalReminderManual" << "plan=Tutoring 2;days=0" << T::warn << "/plus";
    // The capital A is enough to miss "automatic", so the manual text is chosen. Days are cut to a
    // whole number, 2.9 to 2, and a missing plan is named as Plus.
    QTest::newRow("payment mode compared exactly") << en << "renewal_reminder"
        << QJsonObject{{"payment_mode", "Automatic"}, {"days", 2.9}}
        << "renewalReminderManual" << "plan=Plus 1;days=2" << T::warn << "/plus";
    // The days placeholder takes grace_days here: 5 is shown and the 9 under "days" is ignored.
    QTest::newRow("renewal due counts grace days") << en << "renewal_due"
        << QJsonObject{{"days", 9}, {"grace_days", 5}}
        << "renewalDue" << "plan=Plus 1;days=5" << T::warn << "/plus";
    QTest::newRow("payment failed") << en << "payment_failed" << QJsonObject{{"plan", "tutoring"}}
        << "paymentFailed" << "plan=Tutoring 2" << T::bad << "/plus";
    // "Tutoring" with a capital does not match "tutoring" and falls back to Plus, as does the
    // number 7 in the next row.
    QTest::newRow("renewed") << en << "renewed" << QJsonObject{{"plan", "Tutoring"}}
        << "renewed" << "plan=Plus 1" << T::good << "/plus";
    QTest::newRow("expired") << en << "expired" << QJsonObject{{"plan", 7}}
        << "expired" << "plan=Plus 1" << T::bad << "/plus";
    QTest::newRow("cancelled") << en << "cancelled" << QJsonObject{}
        << "cancelled" << "plan=Plus 1" << T::info << "/plus";
    QTest::newRow("tutor assigned") << en << "tutor_assigned" << QJsonObject{{"tutor", "Sara"}}
        << "tutorAssigned" << "tutor=Sara" << T::info << "/tutor";
    QTest::newRow("review ready") << en << "review_ready" << QJsonObject{{"node", "Hej"}}
        << "reviewReady" << "node=Hej" << T::good << "/tutor";
    QTest::newRow("correction requested, node missing") << en << "correction_requested"
        << QJsonObject{} << "correctionRequested" << "node=" << T::warn << "/tutor";
    // The plan in the payload leaves no trace, since this kind fills no placeholder.
    QTest::newRow("session booked") << en << "session_booked" << QJsonObject{{"plan", "x"}}
        << "sessionBooked" << "" << T::info << "/tutor";
    QTest::newRow("session cancelled") << en << "session_cancelled" << QJsonObject{}
        << "sessionCancelled" << "" << T::info << "/tutor";
    QTest::newRow("session reminder") << en << "session_reminder" << QJsonObject{}
        << "sessionReminder" << "" << T::warn << "/tutor";
    QTest::newRow("exam passed") << en << "exam_result"
        << QJsonObject{{"passed", true}, {"section", "Greetings"}, {"score", 92}, {"passing_score", 70}}
        << "examPassed" << "section=Greetings;score=92;passing=70" << T::good << "/progress";
    // The score is truncated, not rounded: 79.6 shows as 79, never as 80.
    QTest::newRow("exam failed, score truncated, passing missing") << en << "exam_result"
        << QJsonObject{{"passed", false}, {"score", 79.6}}
        << "examFailed" << "section=;score=79;passing=0" << T::info << "/progress";
    QTest::newRow("exam passed missing is a fail") << en << "exam_result"
        << QJsonObject{{"score", 90}} << "examFailed" << "section=;score=90;passing=0"
        << T::info << "/progress";
    // The text "true" is not the boolean true, so it counts as a fail. Truncation goes towards
    // zero: -3.7 becomes -3, not -4.
    QTest::newRow("exam passed as text is a fail") << en << "exam_result"
        << QJsonObject{{"passed", "true"}, {"score", -3.7}}
        << "examFailed" << "section=;score=-3;passing=0" << T::info << "/progress";
    // The number is held at 2 to the power 53. Converting a double far outside an integer's range
    // is undefined in C++, so the limit has to come before the conversion.
    QTest::newRow("a huge score stays a number") << en << "placement_result"
        << QJsonObject{{"score", 1e300}} << "placementResult" << "score=9007199254740992"
        << T::info << "/progress";
    // Filling the placeholders one after another could turn the title into "Part 80 {plan}". The
    // expected text keeps both braces, so inserted values must not be searched again.
    QTest::newRow("a title is never substituted twice") << en << "exam_result"
        << QJsonObject{{"passed", true}, {"section", "Part {score} {plan}"}, {"score", 80}}
        << "examPassed" << "section=Part {score} {plan};score=80;passing=0" << T::good
        << "/progress";
    // Only name_fa is given, so the English name is empty instead of borrowing the Persian one.
    QTest::newRow("badge in English ignores the Persian name") << en << "badge_earned"
        << QJsonObject{{"name_fa", u"ستاره"_s}} << "badgeEarned" << "name=" << T::good << "/badges";
    QTest::newRow("badge in Persian") << persian << "badge_earned"
        << QJsonObject{{"name_fa", u"ستاره ۳"_s}, {"name_en", "Star"}}
        << "badgeEarned" << u"name=ستاره ۳"_s << T::good << "/badges";
    // In a Persian text the Latin value is wrapped in the isolate marks U+2068 and U+2069, which
    // keep its word order apart from the sentence around it. The Persian badge name above is
    // expected without them.
    QTest::newRow("Persian digits in numbers and texts") << persian << "exam_result"
        << QJsonObject{{"passed", true}, {"section", "Part 2"}, {"score", 85}, {"passing_score", 70}}
        << "examPassed" << u"section=\u2068Part ۲\u2069;score=۸۵;passing=۷۰"_s << T::good << "/progress";
    QTest::newRow("Persian plan text") << persian << "renewal_due"
        << QJsonObject{{"grace_days", 14}, {"plan", "tutoring"}}
        << "renewalDue" << u"plan=\u2068Tutoring ۲\u2069;days=۱۴"_s << T::warn << "/plus";
    QTest::newRow("course completed") << en << "course_completed" << QJsonObject{{"course", "Svenska 1"}}
        << "courseCompleted" << "course=Svenska 1" << T::good << "/progress";
    QTest::newRow("placement result") << en << "placement_result" << QJsonObject{{"score", 64}}
        << "placementResult" << "score=64" << T::info << "/progress";
    // Kinds that are not recognised get the "other" text, the info tone and the route "/", and
    // their payload is not used.
    QTest::newRow("empty kind") << en << "" << QJsonObject{{"score", 1}}
        << "other" << "" << T::info << "/";
    QTest::newRow("unknown kind") << en << "streak_lost" << QJsonObject{}
        << "other" << "" << T::info << "/";
    QTest::newRow("kinds compared exactly") << en << "Exam_Result" << QJsonObject{{"passed", true}}
        << "other" << "" << T::info << "/";
    // clang-format on
}

void TestNotificationTexts::describe() {
    QFETCH(QLocale, locale);
    QFETCH(QString, kind);
    QFETCH(QJsonObject, payload);
    QFETCH(QString, key);
    QFETCH(QString, values);
    QFETCH(NotificationTone, tone);
    QFETCH(QString, route);

    const NotificationView view = describeNotification(table(locale), notification(kind, payload));
    QCOMPARE(view.title, key);
    QCOMPARE(filled(view.body), values);
    QCOMPARE(view.tone, tone);
    QCOMPARE(view.route, route);
}

// With the texts the application ships: a section title that holds a placeholder of the same
// text reaches the learner as it is, and the numbers get Persian digits.
void TestNotificationTexts::shippedTextsTakeValuesOnce() {
    // Needed before the shipped texts are loaded below; the other tests build their tables in
    // memory.
    Q_INIT_RESOURCE(mivo_assets);
    // The section holds the names of two placeholders that the same body fills. A second pass
    // would turn it into "70 61".
    const AppNotification exam = notification("exam_result", {{"passed", false},
                                                              {"section", "{passing} {score}"},
                                                              {"score", 61},
                                                              {"passing_score", 70}});
    for (const QLocale& locale : {persian, english}) {
        const NotificationView view = describeNotification(AppStrings::load(locale), exam);
        QVERIFY2(view.body.contains("{passing} {score}"), qPrintable(view.body));
        // The section's own placeholder must be gone, which shows that the braces found above came
        // from the value and not from an unfilled text.
        QVERIFY(!view.body.contains(u'{' + QString("section")));
        const QString score = locale == persian ? u"۶۱"_s : u"61"_s;
        const QString passing = locale == persian ? u"۷۰"_s : u"70"_s;
        QVERIFY2(view.body.contains(score) && view.body.contains(passing), qPrintable(view.body));
        // A title still starting with "notif." would be a key shown in place of its text.
        QVERIFY(!view.title.isEmpty() && !view.title.startsWith("notif."));
    }
}

// Seconds run from the creation to now, so a negative number means a notification dated in the
// future, which reads "now". Most rows sit on or just before the point where the wording changes.
void TestNotificationTexts::age_data() {
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("expected");

    const qint64 minute = 60;
    const qint64 hour = 60 * minute;
    const qint64 day = 24 * hour;
    QTest::newRow("59 s") << qint64(59) << "now";
    QTest::newRow("60 s") << minute << "1 min";
    // 3599 seconds hold 59 whole minutes; units are cut down, not rounded up to an hour.
    QTest::newRow("59 min 59 s") << 60 * minute - 1 << "59 min";
    QTest::newRow("1 h") << hour << "1 h";
    QTest::newRow("23 h 59 min") << day - minute << "23 h";
    // "Yesterday" goes by elapsed time, from 24 up to 48 hours, not by the calendar. The row
    // above, created at 22:00, is read at 21:59 the next day and still says 23 h.
    QTest::newRow("24 h") << day << "yesterday";
    QTest::newRow("47 h 59 min") << 2 * day - minute << "yesterday";
    QTest::newRow("48 h") << 2 * day << "2 days";
    QTest::newRow("6 days 23 h") << 7 * day - hour << "6 days";
    // From seven full days on there is no age text at all, and the result is empty.
    QTest::newRow("7 days") << 7 * day << "";
    QTest::newRow("a year") << 365 * day << "";
    QTest::newRow("5 min in the future") << -5 * minute << "now";
    QTest::newRow("2 days in the future") << -2 * day << "now";
}

void TestNotificationTexts::age() {
    QFETCH(qint64, seconds);
    QFETCH(QString, expected);
    const AppStrings strings(english, QJsonObject{{"timeNow", "now"},
                                                  {"timeMinutesAgo", "{n} min"},
                                                  {"timeHoursAgo", "{n} h"},
                                                  {"timeYesterday", "yesterday"},
                                                  {"timeDaysAgo", "{n} days"}});
    // Instants: the zone of each time does not matter.
    const QDateTime created(QDate(2026, 3, 20), QTime(22, 0), QTimeZone::utc());
    // The same instant written in a zone 12600 seconds ahead of UTC. Comparing clock readings
    // instead of instants would add three and a half hours to each age.
    const QDateTime now = created.addSecs(seconds).toTimeZone(QTimeZone(12600));
    QCOMPARE(notificationAge(strings, created, now), expected);
    // 18000 seconds make 5 hours; the number gets a Persian digit while the rest of the template
    // stays as written.
    const AppStrings inPersian(persian, QJsonObject{{"timeHoursAgo", "{n} h"}});
    QCOMPARE(notificationAge(inPersian, created, created.addSecs(5 * 3600)), u"۵ h"_s);
}

QTEST_MAIN(TestNotificationTexts)
#include "tst_notification_texts.moc"
