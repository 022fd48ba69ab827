/*
 * Checks how the tutoring overview and single tutor slots are read from JSON, and how a submission
 * is looked up in the overview. Each record type has a helper that renders it as text, and the
 * overview helper nests the others, so one expected string covers the whole tree. The read rows
 * draw the line between input that is defaulted, input that is skipped and input that fails the
 * whole read. Session and slot starts are expected in local time, so the results depend on the
 * zone set at the start.
 */
#include "record_fixtures.h"
#include "services/records/tutor_slot.h"
#include "services/records/tutoring_overview.h"

#include <QTest>

using namespace mivo;
using namespace mivo::test;

namespace {

// The flag is written as a word to keep expected strings readable. A missing link leaves the
// trailing comma, as in "booked,kept,".
QString session(const TutorSession& s) {
    return QStringList{s.id(),
                       describe(s.startsAt()),
                       QString::number(s.minutes()),
                       s.status(),
                       s.timeReturned() ? "returned" : "kept",
                       s.meetingUrl()}
        .join(',');
}

QString sessions(const QList<TutorSession>& list) {
    QStringList shown;
    for (const TutorSession& s : list)
        shown.append(session(s));
    return shown.join(';');
}

// Asset ids are joined with '+' because ',' already splits the fields of an entry.
QString entry(const TutorHistoryEntry& e) {
    return QStringList{QString::number(e.revision()), e.kind(), e.text(), e.assetIds().join('+'),
                       describe(e.createdAt())}
        .join(',');
}

// The history comes last since its entries bring their own commas and are split by ';'.
// Submissions are split by ';' as well, so a string with several of both can only be told apart by
// position.
QString submission(const TutorSubmission& s) {
    QStringList history;
    for (const TutorHistoryEntry& e : s.history())
        history.append(entry(e));
    return QStringList{s.id(),
                       s.enrollmentId(),
                       s.courseTitle(),
                       s.nodeKey(),
                       s.nodeTitle(),
                       s.status(),
                       describe(s.dueAt()),
                       s.overdue() ? "overdue" : "in time",
                       history.join(';')}
        .join(',');
}

// Eight sections split by '|'. The last three are lists, so an overview without sessions and
// submissions ends in "|||".
QString overview(const QJsonObject& json) {
    const TutoringOverview o = TutoringOverview::fromJson(json);
    QString tutor = QStringLiteral("no tutor");
    // The tutor is optional and may be read only when present. Its id is left out of the text, so
    // no row checks that value.
    if (o.tutor())
        tutor = QStringList{o.tutor()->displayName(), o.tutor()->bio(),
                            o.tutor()->languages().join('+')}
                    .join(',');
    QStringList submissions;
    for (const TutorSubmission& s : o.submissions())
        submissions.append(submission(s));
    // The balance reads monthly/purchased/available; in the full row these are 60/30/45, so
    // available is taken from the reply and not worked out as 60 + 30.
    return QStringList{o.active() ? "active" : "inactive",
                       tutor,
                       QStringLiteral("%1/%2/%3")
                           .arg(o.balance().monthlyMinutes())
                           .arg(o.balance().purchasedMinutes())
                           .arg(o.balance().availableMinutes()),
                       QString::number(o.cancelNoticeHours()),
                       QString::number(o.reviewTargetHours()),
                       sessions(o.upcomingSessions()),
                       sessions(o.recentSessions()),
                       submissions.join(';')}
        .join('|');
}

QString slot(const QJsonObject& json) {
    const TutorSlot s = TutorSlot::fromJson(json);
    return s.id() + ',' + describe(s.startsAt());
}

} // namespace

// The `_data` slots fill the tables for the tests they are named after; the gap test has a single
// case and builds its own input.
class TestTutoringRecords : public QObject {
    Q_OBJECT

private slots:
    // The expected strings place 09:30 UTC in January 2025 at 13:00 local time, so they hold only
    // in a zone three and a half hours ahead.
    void initTestCase() { useTestTimeZone(); }
    void reads_data();
    void reads();
    void submissionForMatchesEnrolmentAndNode_data();
    void submissionForMatchesEnrolmentAndNode();
    void skippedLocalStartMovesToTheEndOfTheGap();
};

void TestTutoringRecords::reads_data() {
    addReadColumns();

    // An empty object is a valid overview: notice and review times fall back to 24 and 48 hours,
    // everything else to nothing.
    QTest::newRow("overview defaults")
        << QByteArray("{}") << Render(overview) << "inactive|no tutor|0/0/0|24|48|||";
    // One row covers the tolerant side. Null list entries and the numbers among languages and
    // asset ids are dropped. Session s1 has no length or status and gets 15 minutes and "booked";
    // the first history entry gets revision 1 and "submitted". Starts are turned into local time,
    // while the due date stays in UTC, and the history date without a time becomes local midnight.
    QTest::newRow("overview")
        << QByteArray(R"({"active":true,"tutor":{"id":"t1","display_name":"Anna","bio":"b",
            "languages":["sv",2,"en"]},"balance":{"monthly_minutes":60,"purchased_minutes":30,
            "available_minutes":45},"settings":{"cancel_notice_hours":12,"review_target_hours":24},
            "upcoming_sessions":[{"id":"s1","starts_at":"2025-01-10T09:30:00Z"},null],
            "recent_sessions":[{"id":"s0","starts_at":"2025-01-03T09:30:00Z","minutes":30,
            "status":"cancelled","time_returned":true,"meeting_url":"https://meet/1"}],
            "submissions":[{"id":"p1","enrollment_id":"e1","course_title":"Swedish",
            "node_key":"n1","node_title":"Hej","status":"approved","due_at":"2025-01-12T00:00:00Z",
            "overdue":true,"revision":2,"submitted_at":"2025-01-10T00:00:00Z",
            "history":[{"text":"hej","asset_ids":["a1",3]},null,{"revision":2,"kind":"approved",
            "created_at":"2025-01-11"}]}]})")
        << Render(overview)
        << "active|Anna,b,sv+en|60/30/45|12|24|s1,local 2025-01-10 13:00:00.000,15,booked,kept,|"
           "s0,local 2025-01-03 13:00:00.000,30,cancelled,returned,https://meet/1|"
           "p1,e1,Swedish,n1,Hej,approved,utc 2025-01-12 00:00:00.000,overdue,"
           "1,submitted,hej,a1,none;2,approved,,,local 2025-01-11 00:00:00.000";
    // A tutor that is not an object counts as no tutor, and the rest of the overview is still
    // read.
    QTest::newRow("tutor of wrong type is none")
        << QByteArray(R"({"tutor":"none","active":true})") << Render(overview)
        << "active|no tutor|0/0/0|24|48|||";
    // Once the tutor is an object, its fields are checked strictly, and one wrong type fails
    // everything.
    QTest::newRow("tutor field of wrong type")
        << QByteArray(R"({"tutor":{"id":7}})") << Render(overview) << typeFailure;
    // Settings, unlike the tutor, may be missing but not of another type; the same goes for the
    // balance below.
    QTest::newRow("settings as text")
        << QByteArray(R"({"settings":"none"})") << Render(overview) << typeFailure;
    QTest::newRow("balance as text")
        << QByteArray(R"({"balance":"0"})") << Render(overview) << typeFailure;
    QTest::newRow("sessions as object")
        << QByteArray(R"({"recent_sessions":{}})") << Render(overview) << typeFailure;
    // A start is required, and a single session without one costs the whole overview, not just
    // that entry. Compare the null entry in the full row, which is skipped.
    QTest::newRow("session without start fails the overview")
        << QByteArray(R"({"upcoming_sessions":[{"id":"s1"}]})") << Render(overview) << typeFailure;
    // An explicit null is treated like a missing start.
    QTest::newRow("session with null start")
        << QByteArray(R"({"recent_sessions":[{"starts_at":null}]})") << Render(overview)
        << typeFailure;
    // A text that is no date is reported as a format failure, apart from the type failure for a
    // value that is no text at all.
    QTest::newRow("session with unreadable start")
        << QByteArray(R"({"upcoming_sessions":[{"starts_at":"tomorrow"}]})") << Render(overview)
        << formatFailure;
    QTest::newRow("submission revision as text")
        << QByteArray(R"({"submissions":[{"revision":"2"}]})") << Render(overview) << typeFailure;
    // A due date is optional, so an unreadable one becomes "none" where a session start would
    // fail. The five leading commas stand for the empty id, enrolment, course title, node key and
    // node title.
    QTest::newRow("submission with unreadable due date")
        << QByteArray(R"({"submissions":[{"due_at":"soon"}]})") << Render(overview)
        << "inactive|no tutor|0/0/0|24|48|||,,,,,submitted,none,in time,";

    // The compact form without dashes and colons is accepted too, and 09:30 UTC again becomes
    // 13:00.
    QTest::newRow("slot") << QByteArray(R"({"id":"x1","starts_at":"20250110T093000Z"})")
                          << Render(slot) << "x1,local 2025-01-10 13:00:00.000";
    // Without a zone the clock time is kept as it is. The space instead of 'T' is accepted, and a
    // missing id becomes an empty text rather than a failure.
    QTest::newRow("slot start without zone stays local")
        << QByteArray(R"({"starts_at":"2025-01-10 09:30"})") << Render(slot)
        << ",local 2025-01-10 09:30:00.000";
    QTest::newRow("slot without start")
        << QByteArray(R"({"id":"x1"})") << Render(slot) << typeFailure;
    // A number is not taken as a point in time; only text is.
    QTest::newRow("slot start as number")
        << QByteArray(R"({"starts_at":1736501400})") << Render(slot) << typeFailure;
    // The shape is right but 30 February does not exist. It must fail and not roll over into
    // March.
    QTest::newRow("slot with unreadable start")
        << QByteArray(R"({"starts_at":"2025-02-30T10:00:00Z"})") << Render(slot) << formatFailure;
}

void TestTutoringRecords::reads() {
    QTEST(currentReadOutcome(), "expected");
}

void TestTutoringRecords::submissionForMatchesEnrolmentAndNode_data() {
    QTest::addColumn<QString>("enrollmentId");
    QTest::addColumn<QString>("nodeKey");
    QTest::addColumn<QString>("found"); // the submission's id, or empty for none

    // p1 and p2 share enrolment and node; the one listed first wins.
    QTest::newRow("first of two matches") << "e1"
                                          << "n1"
                                          << "p1";
    QTest::newRow("other enrolment") << "e2"
                                     << "n1"
                                     << "p3";
    // Node n2 exists, but only under e1, so both keys have to match in the same submission.
    QTest::newRow("node of another enrolment") << "e2"
                                               << "n2"
                                               << "";
    // "n" is the beginning of "n1" and would match if keys were compared by prefix.
    QTest::newRow("whole texts only") << "e1"
                                      << "n"
                                      << "";
}

void TestTutoringRecords::submissionForMatchesEnrolmentAndNode() {
    QFETCH(QString, enrollmentId);
    QFETCH(QString, nodeKey);
    QFETCH(QString, found);

    // p1 and p2 are deliberate duplicates, while p3 and p4 each differ from them in one key only.
    const TutoringOverview overview = TutoringOverview::fromJson(jsonObject(R"({"submissions":[
        {"id":"p1","enrollment_id":"e1","node_key":"n1"},
        {"id":"p2","enrollment_id":"e1","node_key":"n1"},
        {"id":"p3","enrollment_id":"e2","node_key":"n1"},
        {"id":"p4","enrollment_id":"e1","node_key":"n2"}]})"));
    // No match gives an empty optional. Every fixture has an id, so the empty text in the next
    // line can stand for "none" without being mistaken for a hit.
    const std::optional<TutorSubmission> submission = overview.submissionFor(enrollmentId, nodeKey);
    QCOMPARE(submission ? submission->id() : QString(), found);
}

void TestTutoringRecords::skippedLocalStartMovesToTheEndOfTheGap() {
    const LocalZone tehran("Asia/Tehran"); // 2021-03-22 began at 01:00
    // 00:30 did not exist that day. The start moves to 01:00, the first valid moment, and does not
    // keep its half hour to become 01:30.
    QCOMPARE(slot(jsonObject(R"({"id":"t1","starts_at":"2021-03-22T00:30:00"})")),
             "t1,local 2021-03-22 01:00:00.000");
}

QTEST_GUILESS_MAIN(TestTutoringRecords)
#include "tst_tutoring_records.moc"
