/*
 * Checks that the learning, exam, progress and tutoring calls of CoreApi send the expected HTTP
 * request and turn the reply into the expected result. A row holds the call, a canned reply, the
 * expected method, path and body, and a short text drawn from the result. The _data slots only
 * build these rows; checkOperationRow, shared by both tests, does the checking. The progress rows
 * also depend on the current day, so their test fixes the clock first.
 */
#include "operation_table.h"
#include "services/clock.h"
#include "services/records/badge_collection.h"
#include "services/records/exercise_check.h"
#include "services/records/learner_activity.h"
#include "services/records/learner_lesson.h"
#include "services/records/learner_roadmap.h"
#include "services/records/node_grade_result.h"
#include "services/records/notification_feed.h"
#include "services/records/study_stats.h"
#include "services/records/tutor_session.h"
#include "services/records/tutor_slot.h"
#include "services/records/tutor_submission.h"
#include "services/records/tutoring_overview.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace mivo;
using namespace mivo::test;

namespace {

// QJsonObject keeps its keys sorted, so the text does not depend on the order of the keys in the
// reply.
QString keysOf(const QJsonObject& object) {
    return object.keys().join(u',');
}

// A named function rather than a lambda, because both the booking and the cancelling row use it.
QString sessionStatus(const TutorSession& session) {
    return session.status();
}

QString submissionId(const TutorSubmission& submission) {
    return submission.id();
}

// Half past midnight on a local day, so that the day key is that local day.
const QDateTime studyMoment(QDate(2026, 3, 21), QTime(0, 30), Qt::LocalTime);

} // namespace

// The calls are split over two tables because just the second needs a fixed clock.
class TestLearningOperations : public QObject {
    Q_OBJECT

private slots:
    void learningAndExams_data();
    void learningAndExams();
    void progressAndTutoring_data();
    void progressAndTutoring();
};

void TestLearningOperations::learningAndExams_data() {
    addOperationColumns();
    // As an expected body, none goes with the GET rows and empty with the POST rows that have no
    // fields to send. The two are not interchangeable: "{}" is a JSON object of two bytes, none is
    // a null array.
    const QByteArray none;
    const QByteArray empty = "{}";
    // The five rows that use this reply get a plain QJsonObject back, so it is enough to compare
    // the key names, "id,items".
    const QByteArray exam = R"({"id":"x1","items":[]})";
    const QByteArray answersBody = R"({"answers":{"b1":"hej"}})";

    // The slash in the id has to be sent as %2F. Left as it is, "e/1" would add a segment to the
    // path and address something else.
    QTest::newRow("roadmap") << Operation([](CoreApi& api) {
        return shown<LearnerRoadmap>(api.roadmap("e/1"),
                                     [](const LearnerRoadmap& r) { return r.placementState(); });
    }) << QByteArray(R"({"placement_state":"available"})")
                             << QByteArray("GET") << QByteArray("/api/v1/enrollments/e%2F1/roadmap")
                             << none << true << none << "available";
    // The space in the node key becomes %20, while the dot stays. The reply names no access mode,
    // so "interactive" in the result shows the value a lesson takes when that field is absent.
    QTest::newRow("lesson") << Operation([](CoreApi& api) {
        return shown<LearnerLesson>(api.lesson("e1", "s1.n 2"), [](const LearnerLesson& l) {
            return l.enrollmentId() + u':' + l.accessMode();
        });
    }) << QByteArray(R"({"enrollment_id":"e1","node":{"key":"s1.n 2"}})")
                            << QByteArray("GET")
                            << QByteArray("/api/v1/enrollments/e1/nodes/s1.n%202") << none << true
                            << none << "e1:interactive";
    // With no answer and reveal off, both fields are left out and the body is "{}", not an object
    // with a null answer and a false flag.
    QTest::newRow("checkExercise: nothing to send")
        << Operation([](CoreApi& api) {
               return shown<ExerciseCheck>(
                   api.checkExercise("e1", "n1", "b1", std::nullopt, false),
                   [](const ExerciseCheck& c) { return c.correct() ? "right" : "wrong"; });
           })
        << QByteArray(R"({"correct":false})") << QByteArray("POST")
        << QByteArray("/api/v1/enrollments/e1/nodes/n1/blocks/b1/check") << empty << true << none
        << "wrong";
    // The answer can be any JSON value. An array is sent as an array, not as text, and reveal
    // appears in the body because it is true here.
    QTest::newRow("checkExercise: answer and reveal")
        << Operation([](CoreApi& api) {
               return shown<ExerciseCheck>(
                   api.checkExercise("e1", "n1", "b1", QJsonValue(QJsonArray{"a", "b"}), true),
                   [](const ExerciseCheck& c) { return c.correct() ? "right" : "wrong"; });
           })
        << QByteArray(R"({"correct":true})") << QByteArray("POST")
        << QByteArray("/api/v1/enrollments/e1/nodes/n1/blocks/b1/check")
        << QByteArray(R"({"answer":["a","b"],"reveal":true})") << true << none << "right";
    // The caller passes just the map from block to answer; the call wraps it in an "answers"
    // object. The 80 comes from the reply, not from anything computed on this side.
    QTest::newRow("submitLesson") << Operation([](CoreApi& api) {
        return shown<NodeGradeResult>(
            api.submitLesson("e1", "n1", QJsonObject{{"b1", "hej"}}),
            [](const NodeGradeResult& r) { return QString::number(r.score()); });
    }) << QByteArray(R"({"score":80,"completed":true})")
                                  << QByteArray("POST")
                                  << QByteArray("/api/v1/enrollments/e1/nodes/n1/submissions")
                                  << answersBody << true << none << "80";
    QTest::newRow("placementTest") << Operation([](CoreApi& api) {
        return shown<QJsonObject>(api.placementTest("e1"), keysOf);
    }) << exam << QByteArray("GET") << QByteArray("/api/v1/enrollments/e1/placement")
                                   << none << true << none << "id,items";
    // Same wrapping of the answers as for a lesson, but the path ends in "attempts" and the result
    // stays raw JSON.
    QTest::newRow("submitPlacement") << Operation([](CoreApi& api) {
        return shown<QJsonObject>(api.submitPlacement("e1", QJsonObject{{"b1", "hej"}}), keysOf);
    }) << exam << QByteArray("POST") << QByteArray("/api/v1/enrollments/e1/placement/attempts")
                                     << answersBody << true << none << "id,items";
    // The attempt id is escaped like the other path parts: "at 1" becomes at%201. A confirmation
    // has no fields, yet it still sends an empty JSON object.
    QTest::newRow("confirmPlacement")
        << Operation([](CoreApi& api) {
               return shown<QJsonObject>(api.confirmPlacement("e1", "at 1"), keysOf);
           })
        << exam << QByteArray("POST")
        << QByteArray("/api/v1/enrollments/e1/placement/attempts/at%201/confirm") << empty << true
        << none << "id,items";
    // The slash sits in the second id this time, so escaping has to be applied to each id and not
    // just to the first: "s/1" gives s%2F1.
    QTest::newRow("sectionExam") << Operation([](CoreApi& api) {
        return shown<QJsonObject>(api.sectionExam("e1", "s/1"), keysOf);
    }) << exam << QByteArray("GET")
                                 << QByteArray("/api/v1/enrollments/e1/sections/s%2F1/exam") << none
                                 << true << none << "id,items";
    // Reading the exam and submitting it share the path up to "exam"; the submission adds a
    // segment and the wrapped answers.
    QTest::newRow("submitSectionExam")
        << Operation([](CoreApi& api) {
               return shown<QJsonObject>(
                   api.submitSectionExam("e1", "s1", QJsonObject{{"b1", "hej"}}), keysOf);
           })
        << exam << QByteArray("POST")
        << QByteArray("/api/v1/enrollments/e1/sections/s1/exam/submissions") << answersBody << true
        << none << "id,items";
}

void TestLearningOperations::learningAndExams() {
    checkOperationRow();
}

void TestLearningOperations::progressAndTutoring_data() {
    addOperationColumns();
    const QByteArray none;
    const QByteArray empty = "{}";
    // Reply for both session rows. Its status is fixed, so it says nothing about what the call was
    // meant to change.
    const QByteArray session =
        R"({"id":"t1","starts_at":"2026-03-22T10:00:00Z","status":"booked"})";
    const QByteArray submission = R"({"id":"ts1"})";

    // The day is the local one at the fixed moment, 00:30 on 21 March. In a zone at +03:30 the UTC
    // date is then still 2026-03-20, so a key taken from UTC would fail there.
    QTest::newRow("recordStudyTime on today's local day")
        << Operation([](CoreApi& api) { return done(api.recordStudyTime("sv", 95, "lesson")); })
        << empty << QByteArray("POST") << QByteArray("/api/v1/me/study-time")
        << QByteArray(R"({"day":"2026-03-21","source":"lesson","course_id":"sv","seconds":95})")
        << true << none << "done";
    // The caller passes no arguments: the call itself adds the local day and a span of 120 days to
    // the query. The date matches because progressAndTutoring fixes the clock.
    QTest::newRow("studyStats") << Operation([](CoreApi& api) {
        return shown<StudyStats>(
            api.studyStats(), [](const StudyStats& s) { return QString::number(s.goalMinutes()); });
    }) << QByteArray(R"({"goal_minutes":20})")
                                << QByteArray("GET")
                                << QByteArray("/api/v1/me/study-stats?today=2026-03-21&days=120")
                                << none << true << none << "20";
    // The result is the goal in the reply, not the 15 that was asked for, and its fraction is cut:
    // 20.7 gives 20, where rounding would give 21.
    QTest::newRow("setStudyGoal: the echo, cut") << Operation([](CoreApi& api) {
        return shown<int>(api.setStudyGoal(15), [](int goal) { return QString::number(goal); });
    }) << QByteArray(R"({"goal_minutes":20.7})") << QByteArray("PUT")
                                                 << QByteArray("/api/v1/me/study-goal")
                                                 << QByteArray(R"({"minutes":15})") << true << none
                                                 << "20";
    // When the reply has no goal_minutes, the requested value is returned, so the result is 15 and
    // not 0.
    QTest::newRow("setStudyGoal: no echo") << Operation([](CoreApi& api) {
        return shown<int>(api.setStudyGoal(15), [](int goal) { return QString::number(goal); });
    }) << empty << QByteArray("PUT") << QByteArray("/api/v1/me/study-goal")
                                           << QByteArray(R"({"minutes":15})") << true << none
                                           << "15";
    // The list is unwrapped from "items"; a badge that carries nothing but a key still counts,
    // hence "1".
    QTest::newRow("badges") << Operation([](CoreApi& api) {
        return shown<BadgeCollection>(api.badges(), [](const BadgeCollection& b) {
            return QString::number(b.items().size());
        });
    }) << QByteArray(R"({"items":[{"key":"streak-3"}]})")
                            << QByteArray("GET") << QByteArray("/api/v1/me/badges") << none << true
                            << none << "1";
    // There is no record to read from the reply, so done stands in for shown and the row ends in a
    // fixed "done".
    QTest::newRow("markBadgesSeen")
        << Operation([](CoreApi& api) { return done(api.markBadgesSeen()); }) << empty
        << QByteArray("POST") << QByteArray("/api/v1/me/badges/seen") << empty << true << none
        << "done";
    QTest::newRow("activity") << Operation([](CoreApi& api) {
        return shown<LearnerActivity>(api.activity(), [](const LearnerActivity& a) {
            return QString::number(a.currentStreak());
        });
    }) << QByteArray(R"({"current_streak":4})")
                              << QByteArray("GET") << QByteArray("/api/v1/me/activity") << none
                              << true << none << "4";
    // The call adds the limit of 30 by itself. The unread count is taken from its own field and
    // not counted from the list: the items are empty here, yet the result is 2.
    QTest::newRow("notifications")
        << Operation([](CoreApi& api) {
               return shown<NotificationFeed>(api.notifications(), [](const NotificationFeed& f) {
                   return QString::number(f.unreadCount());
               });
           })
        << QByteArray(R"({"items":[],"unread_count":2})") << QByteArray("GET")
        << QByteArray("/api/v1/me/notifications?limit=30") << none << true << none << "2";
    // The id is part of the path, so its slash has to be escaped, "n/1" to n%2F1. The body stays
    // an empty object.
    QTest::newRow("markNotificationRead")
        << Operation([](CoreApi& api) { return done(api.markNotificationRead("n/1")); }) << empty
        << QByteArray("POST") << QByteArray("/api/v1/me/notifications/n%2F1/read") << empty << true
        << none << "done";
    QTest::newRow("markAllNotificationsRead")
        << Operation([](CoreApi& api) { return done(api.markAllNotificationsRead()); }) << empty
        << QByteArray("POST") << QByteArray("/api/v1/me/notifications/read-all") << empty << true
        << none << "done";
    QTest::newRow("tutoring") << Operation([](CoreApi& api) {
        return shown<TutoringOverview>(api.tutoring(), [](const TutoringOverview& t) {
            return t.active() ? "active" : "inactive";
        });
    }) << QByteArray(R"({"active":true})")
                              << QByteArray("GET") << QByteArray("/api/v1/me/tutoring") << none
                              << true << none << "active";
    // The lambda calls first(), which must not be used on an empty list, so the reply has to hold
    // at least one slot that can be read.
    QTest::newRow("tutorSlots") << Operation([](CoreApi& api) {
        return shown<QList<TutorSlot>>(
            api.tutorSlots(), [](const QList<TutorSlot>& list) { return list.first().id(); });
    }) << QByteArray(R"({"items":[{"id":"sl1","starts_at":"2026-03-22T10:00:00Z"}]})")
                                << QByteArray("GET") << QByteArray("/api/v1/me/tutoring/slots")
                                << none << true << none << "sl1";
    // The slot id travels in the body, while cancelling puts the session id in the path.
    QTest::newRow("bookTutorSession")
        << Operation([](CoreApi& api) {
               return shown<TutorSession>(api.bookTutorSession("sl1"), sessionStatus);
           })
        << session << QByteArray("POST") << QByteArray("/api/v1/me/tutoring/sessions")
        << QByteArray(R"({"slot_id":"sl1"})") << true << none << "booked";
    // The canned reply still says "booked", so this text shows that the status is read from the
    // reply and is not set to a cancelled state by the call.
    QTest::newRow("cancelTutorSession") << Operation([](CoreApi& api) {
        return shown<TutorSession>(api.cancelTutorSession("t 1"), sessionStatus);
    }) << session << QByteArray("POST") << QByteArray("/api/v1/me/tutoring/sessions/t%201/cancel")
                                        << empty << true << none << "booked";
    QTest::newRow("tutorSubmission") << Operation([](CoreApi& api) {
        return shown<TutorSubmission>(api.tutorSubmission("ts1"), submissionId);
    }) << submission << QByteArray("GET")
                                     << QByteArray("/api/v1/me/tutoring/submissions/ts1") << none
                                     << true << none << "ts1";
    // The two raw strings are joined into one body by the compiler. The asset ids have to arrive
    // as a JSON array in the order given.
    QTest::newRow("submitToTutor")
        << Operation([](CoreApi& api) {
               return shown<TutorSubmission>(
                   api.submitToTutor("e1", "n4", "Jag heter Sara.", {"up1", "up2"}), submissionId);
           })
        << submission << QByteArray("POST") << QByteArray("/api/v1/me/tutoring/submissions")
        << QByteArray(R"({"enrollment_id":"e1","node_key":"n4","text":"Jag heter Sara.",)"
                      R"("asset_ids":["up1","up2"]})")
        << true << none << "ts1";
    // Without a submission the body holds kind and message alone; the submission_id key is absent.
    // The Persian message has to get through unchanged.
    QTest::newRow("escalateTutoring without a submission")
        << Operation([](CoreApi& api) {
               return done(api.escalateTutoring("overdue_review", "هنوز پاسخی نیامده", ""));
           })
        << empty << QByteArray("POST") << QByteArray("/api/v1/me/tutoring/escalations")
        << QByteArray(R"({"kind":"overdue_review","message":"هنوز پاسخی نیامده"})") << true << none
        << "done";
    // With a submission given, its id is added as a third field. Together with the row before,
    // this covers both shapes of the body.
    QTest::newRow("escalateTutoring about a submission")
        << Operation([](CoreApi& api) {
               return done(api.escalateTutoring("unsatisfactory_review", "x", "ts1"));
           })
        << empty << QByteArray("POST") << QByteArray("/api/v1/me/tutoring/escalations")
        << QByteArray(R"({"kind":"unsatisfactory_review","message":"x","submission_id":"ts1"})")
        << true << none << "done";
}

void TestLearningOperations::progressAndTutoring() {
    // Has to stand before the check, because the row's call asks for the current day while it
    // runs. Without it, the recordStudyTime and studyStats rows would match on one date only.
    const Clock::Fixed today(studyMoment);
    checkOperationRow();
}

QTEST_GUILESS_MAIN(TestLearningOperations)
#include "tst_learning_operations.moc"
