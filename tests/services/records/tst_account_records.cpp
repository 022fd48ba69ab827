/*
 * Checks how JSON objects become account, course, roadmap, subscription and price records. A
 * render function reads one object and flattens the record into a line of text, its fields joined
 * by '|'. Each data row pairs JSON bytes with a render function and the expected line, or with
 * typeFailure where the read must be refused. The single test slot runs the current row and
 * compares the outcome. Only its position identifies a field in the line, so reordering or adding
 * one in a render function means changing the expected text of its rows too.
 */
#include "record_fixtures.h"
#include "services/records/account_profile.h"
#include "services/records/billing_price.h"
#include "services/records/course_summary.h"
#include "services/records/learner_roadmap.h"
#include "services/records/learner_subscription.h"

#include <QTest>

using namespace mivo;
using namespace mivo::test;

namespace {

// Words keep a flag distinct from a neighbouring count, which may be 0 or 1.
QString yesNo(bool value) {
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

// The nested skill object is flattened into two fields, its name before its id. The version is not
// rendered, so only its type check shows in the rows.
QString course(const QJsonObject& json) {
    const CourseSummary c = CourseSummary::fromJson(json);
    return QStringList{c.id(),
                       c.code(),
                       c.title(),
                       c.description(),
                       c.skillName(),
                       c.skillId(),
                       QString::number(c.freeNodeCount()),
                       QString::number(c.lessonCount()),
                       QString::number(c.bonusCount()),
                       QString::number(c.sectionCount())}
        .join('|');
}

// Gives six fields, the last a time that describe writes as "none" or with a "utc" or "local"
// prefix. An empty enrolment reads "|||0|0|none".
QString enrollment(const LearnerEnrollment& e) {
    return QStringList{e.id(),
                       e.courseId(),
                       e.currentNodeKey(),
                       QString::number(e.completedCount()),
                       QString::number(e.requiredCount()),
                       describe(e.lastActivityAt())}
        .join('|');
}

// The enrolment's six fields come first, then node keys and exam section keys, each joined by
// commas, then the placement state. Keys are enough here, as the node and exam renderers cover the
// other fields.
QString roadmap(const QJsonObject& json) {
    const LearnerRoadmap r = LearnerRoadmap::fromJson(json);
    QStringList nodes;
    for (const RoadmapNode& node : r.nodes())
        nodes.append(node.key());
    QStringList exams;
    for (const RoadmapExam& exam : r.exams())
        exams.append(exam.sectionKey());
    return QStringList{enrollment(r.enrollment()), nodes.join(','), exams.join(','),
                       r.placementState()}
        .join('|');
}

// The order is optional: "none" stands for an absent value, which keeps it apart from a real 0.
QString node(const QJsonObject& json) {
    const RoadmapNode n = RoadmapNode::fromJson(json);
    return QStringList{
        n.key(),          n.title(),
        n.summary(),      n.kind(),
        n.parentKey(),    n.sectionKey(),
        n.sectionTitle(), n.state(),
        yesNo(n.free()),  n.requiredOrder() ? QString::number(*n.requiredOrder()) : "none"}
        .join('|');
}

QString exam(const QJsonObject& json) {
    const RoadmapExam e = RoadmapExam::fromJson(json);
    return QStringList{e.sectionKey(),
                       e.title(),
                       e.state(),
                       QString::number(e.passingScore()),
                       QString::number(e.attempts()),
                       QString::number(e.bestScore()),
                       yesNo(e.required())}
        .join('|');
}

// The last field comes from pastDue(), which has no JSON field of its own in the rows; they show
// it following the status text.
QString subscription(const QJsonObject& json) {
    const LearnerSubscription s = LearnerSubscription::fromJson(json);
    return QStringList{s.id(),
                       s.status(),
                       describe(s.currentPeriodEnd()),
                       yesNo(s.cancelAtPeriodEnd()),
                       yesNo(s.access()),
                       describe(s.accessUntil()),
                       describe(s.nextAttemptAt()),
                       yesNo(s.renewalOpen()),
                       yesNo(s.automaticRenewal()),
                       s.pastDue() ? "past due" : "in order"}
        .join('|');
}

QString price(const QJsonObject& json) {
    const BillingPrice p = BillingPrice::fromJson(json);
    return QStringList{p.productCode(),
                       p.title(),
                       QString::number(p.amountRial()),
                       QString::number(p.amountToman()),
                       yesNo(p.active()),
                       yesNo(p.checkoutAvailable()),
                       QString::number(p.automaticDiscountBps()),
                       QString::number(p.automaticAmountToman())}
        .join('|');
}

// The avatar id is left out of the line, so a row can only show whether its type was accepted.
QString profile(const QJsonObject& json) {
    const AccountProfile p = AccountProfile::fromJson(json);
    return QStringList{p.id(),         p.displayName(), p.firstName(),
                       p.lastName(),   p.birthDate(),   p.city(),
                       p.occupation(), p.gender(),      yesNo(p.profileComplete()),
                       p.phone(),      p.nationality(), p.nationalId()}
        .join('|');
}

} // namespace

class TestAccountRecords : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the rows are built and read. Dates without a zone are taken as local time,
    // so the zone has to be fixed for their results not to depend on the machine.
    void initTestCase() { useTestTimeZone(); }
    void reads_data();
    void reads();
};

void TestAccountRecords::reads_data() {
    // The columns must exist before the first row is added.
    addReadColumns();

    // An empty object is accepted: texts come out empty and the flag as "no".
    QTest::newRow("profile defaults") << QByteArray("{}") << Render(profile) << "||||||||no|||";
    QTest::newRow("profile") << QByteArray(R"({"id":"u1","display_name":"سارا","first_name":"سارا",
        "last_name":"احمدی","birth_date":"1370/01/05","city":"تهران","occupation":"student",
        "gender":"female","profile_complete":true,"phone":"+989121234567","nationality":"IR",
        "national_id":"0012345678","avatar_asset_id":"a1"})")
                             << Render(profile)
                             << "u1|سارا|سارا|احمدی|1370/01/05|تهران|student|female|yes|"
                                "+989121234567|IR|0012345678";
    // A field of the wrong type fails the whole read even though the rendered line does not
    // contain it.
    QTest::newRow("profile avatar id as number")
        << QByteArray(R"({"avatar_asset_id":7})") << Render(profile) << typeFailure;
    // The text "true" is not converted to a flag.
    QTest::newRow("profile flag as text")
        << QByteArray(R"({"profile_complete":"true"})") << Render(profile) << typeFailure;

    // The title falls back to "Course", while the other texts stay empty and the counts are 0.
    QTest::newRow("course defaults") << QByteArray("{}") << Render(course) << "||Course||||0|0|0|0";
    // A fractional count loses its fraction and is not rounded: 2.9 gives 2.
    QTest::newRow("course") << QByteArray(R"({"id":"c1","code":"SV-A1","title":"Swedish",
        "description":"d","skill":{"id":"s1","name":"سوئدی"},"free_node_count":3,
        "lesson_count":40,"bonus_count":2.9,"section_count":5,"version":4})")
                            << Render(course) << "c1|SV-A1|Swedish|d|سوئدی|s1|3|40|2|5";
    QTest::newRow("course skill as text")
        << QByteArray(R"({"skill":"Swedish"})") << Render(course) << typeFailure;
    // Type checks reach into the nested skill object as well.
    QTest::newRow("course skill name as number")
        << QByteArray(R"({"skill":{"name":1}})") << Render(course) << typeFailure;
    QTest::newRow("course version as text")
        << QByteArray(R"({"version":"4"})") << Render(course) << typeFailure;

    // A missing enrolment gives an empty one and not a failure, and the placement state falls back
    // to "disabled".
    QTest::newRow("roadmap without enrolment")
        << QByteArray(R"({"nodes":[]})") << Render(roadmap) << "|||0|0|none|||disabled";
    // Null entries are dropped and the rest keep their order, so four entries leave "a,b".
    QTest::newRow("roadmap skips null nodes")
        << QByteArray(R"({"nodes":[null,{"key":"a"},null,{"key":"b"}],
            "exams":[{"section_key":"s1"}],"placement_state":"available"})")
        << Render(roadmap) << "|||0|0|none|a,b|s1|available";
    // One bad node fails the entire roadmap; the good node "a" before it is not kept.
    QTest::newRow("roadmap node field of wrong type fails it")
        << QByteArray(R"({"nodes":[{"key":"a"},{"free":"yes"}]})") << Render(roadmap)
        << typeFailure;
    // Only null is skipped in the list; a number in a node's place is a failure.
    QTest::newRow("roadmap node a number")
        << QByteArray(R"({"nodes":[{"key":"a"},1]})") << Render(roadmap) << typeFailure;
    QTest::newRow("roadmap nodes as object")
        << QByteArray(R"({"nodes":{}})") << Render(roadmap) << typeFailure;
    // JSON numbers with a zero fraction are whole counts: 5.0 prints as 5.
    QTest::newRow("enrolment counts from 5.0")
        << QByteArray(R"({"enrollment":{"id":"e1","course_id":"c1","current_node_key":"n2",
            "completed_count":5.0,"required_count":12,"title":"t","status":"active"}})")
        << Render(roadmap) << "e1|c1|n2|5|12|none|||disabled";
    QTest::newRow("enrolment count as text")
        << QByteArray(R"({"enrollment":{"completed_count":"5"}})") << Render(roadmap)
        << typeFailure;
    QTest::newRow("enrolment status as number")
        << QByteArray(R"({"enrollment":{"status":1}})") << Render(roadmap) << typeFailure;
    // A time with a zone is shown in UTC, whereas the date alone in the next row becomes local
    // midnight.
    QTest::newRow("enrolment activity with zone")
        << QByteArray(R"({"enrollment":{"last_activity_at":"2024-03-01T10:00:00Z"}})")
        << Render(roadmap) << "|||0|0|utc 2024-03-01 10:00:00.000|||disabled";
    QTest::newRow("enrolment activity date alone")
        << QByteArray(R"({"enrollment":{"last_activity_at":"2024-03-01"}})") << Render(roadmap)
        << "|||0|0|local 2024-03-01 00:00:00.000|||disabled";
    // Text that is no date counts as no time, but a number in the same field, as in the next row,
    // is a type failure.
    QTest::newRow("enrolment activity unreadable")
        << QByteArray(R"({"enrollment":{"last_activity_at":"yesterday"}})") << Render(roadmap)
        << "|||0|0|none|||disabled";
    QTest::newRow("enrolment activity as number")
        << QByteArray(R"({"enrollment":{"last_activity_at":1709287200}})") << Render(roadmap)
        << typeFailure;

    // Kind and state have defaults of their own, "required" and "locked", and the missing order
    // shows as "none".
    QTest::newRow("node defaults")
        << QByteArray("{}") << Render(node) << "|||required||||locked|no|none";
    // The order is cut like the counts, so 3.7 gives 3.
    QTest::newRow("node") << QByteArray(R"({"key":"n1","title":"Hej","summary":"s",
        "kind":"bonus","parent_key":"n0","section_key":"s1","section_title":"Start",
        "state":"current","free":true,"required_order":3.7})")
                          << Render(node) << "n1|Hej|s|bonus|n0|s1|Start|current|yes|3";
    QTest::newRow("node order as text")
        << QByteArray(R"({"required_order":"3"})") << Render(node) << typeFailure;

    // Here the flag defaults to "yes", unlike the flags of the other records, and the passing
    // score to 70.
    QTest::newRow("exam defaults")
        << QByteArray("{}") << Render(exam) << "|Section exam|locked|70|0|0|yes";
    QTest::newRow("exam") << QByteArray(R"({"section_key":"s1","title":"Exam","state":"passed",
        "passing_score":60,"attempts":2,"best_score":88,"required":false})")
                          << Render(exam) << "s1|Exam|passed|60|2|88|no";

    QTest::newRow("subscription defaults") << QByteArray("{}") << Render(subscription)
                                           << "|inactive|none|no|no|none|none|no|no|in order";
    // Covers three ways of writing a time: a compact one with Z, a date alone, which becomes local
    // midnight, and one with an offset, where 09:30 at +03:30 becomes 06:00 UTC.
    QTest::newRow("subscription past due")
        << QByteArray(R"({"id":"p1","status":"past_due","current_period_end":"20250110T093000Z",
            "cancel_at_period_end":true,"access":true,"access_until":"2025-01-17",
            "next_attempt_at":"2025-01-11 09:30:00+03:30","renewal_open":true,
            "automatic_renewal":true,"payment_mode":"automatic","failed_attempts":1})")
        << Render(subscription)
        << "p1|past_due|utc 2025-01-10 09:30:00.000|yes|yes|local 2025-01-17 00:00:00.000|"
           "utc 2025-01-11 06:00:00.000|yes|yes|past due";
    // The status is compared with case and kept as it was written, so "PAST_DUE" still reads "in
    // order".
    QTest::newRow("subscription status in capitals is not past due")
        << QByteArray(R"({"status":"PAST_DUE"})") << Render(subscription)
        << "|PAST_DUE|none|no|no|none|none|no|no|in order";
    // Neither the failed attempts nor the payment mode is rendered, so this row and the next are
    // what show that their types are checked.
    QTest::newRow("subscription failed attempts as text")
        << QByteArray(R"({"failed_attempts":"1"})") << Render(subscription) << typeFailure;
    QTest::newRow("subscription payment mode as flag")
        << QByteArray(R"({"payment_mode":true})") << Render(subscription) << typeFailure;

    QTest::newRow("price defaults") << QByteArray("{}") << Render(price) << "||0|0|no|no|0|0";
    // The rial amount of 12000000000 is beyond a 32-bit integer, so narrowing the type would break
    // this row. The figures agree with each other: 1500 parts in 10000 off 1200000000 leaves
    // 1020000000.
    QTest::newRow("price")
        << QByteArray(R"({"product_code":"mivo_plus_monthly","title":"Plus",
        "amount_rial":12000000000,"amount_toman":1200000000,"active":true,
        "checkout_available":true,"automatic_discount_bps":1500,
        "automatic_amount_toman":1020000000})")
        << Render(price) << "mivo_plus_monthly|Plus|12000000000|1200000000|yes|yes|1500|1020000000";
    // An amount must be a plain number; an object holding one is not unpacked.
    QTest::newRow("price amount as money object")
        << QByteArray(R"({"amount_toman":{"toman":5}})") << Render(price) << typeFailure;
}

void TestAccountRecords::reads() {
    // QTEST compares with the "expected" column of the current row, so one body serves both
    // rendered lines and refused reads.
    QTEST(currentReadOutcome(), "expected");
}

QTEST_GUILESS_MAIN(TestAccountRecords)
#include "tst_account_records.moc"
