// Roadmap, lesson, exam, study time, badge, activity, notification and tutoring operations.

#include "services/core_api.h"

#include "services/clock.h"
#include "services/records/badge_collection.h"
#include "services/records/exercise_check.h"
#include "services/records/learner_activity.h"
#include "services/records/learner_lesson.h"
#include "services/records/learner_roadmap.h"
#include "services/records/local_date_key.h"
#include "services/records/node_grade_result.h"
#include "services/records/notification_feed.h"
#include "services/records/study_stats.h"
#include "services/records/tutor_session.h"
#include "services/records/tutor_slot.h"
#include "services/records/tutor_submission.h"
#include "services/records/tutoring_overview.h"
#include "services/reply_records.h"
#include "services/uri_encoding.h"

#include <QJsonArray>

namespace mivo {

namespace {

// Puts the answers under one key, so {"q1": 2} is sent as {"answers": {"q1": 2}}. Lesson,
// placement and section exam submissions share this shape, and a change here alters all three.
SendOptions answersBody(QJsonObject answers) {
    return SendOptions::withBody({{QStringLiteral("answers"), answers}});
}

} // namespace

// As with most operations here, the path is built at once and the task from replies::record is
// returned directly, without a coroutine of its own.
QCoro::Task<LearnerRoadmap> CoreApi::roadmap(QString enrollmentId) {
    return replies::record<LearnerRoadmap>(
        _send(QStringLiteral("GET"), servicePath("/enrollments/%1/roadmap", enrollmentId)));
}

// The ids fill %1 and %2 in argument order. Both are QString, so swapping them still compiles and
// merely asks for the wrong path.
QCoro::Task<LearnerLesson> CoreApi::lesson(QString enrollmentId, QString nodeKey) {
    return replies::record<LearnerLesson>(_send(
        QStringLiteral("GET"), servicePath("/enrollments/%1/nodes/%2", enrollmentId, nodeKey)));
}

QCoro::Task<ExerciseCheck> CoreApi::checkExercise(QString enrollmentId, QString nodeKey,
                                                  QString blockId, std::optional<QJsonValue> answer,
                                                  bool reveal) {
    // Both keys are optional. An absent answer leaves its key out, while an answer holding JSON
    // null is sent as null, so the two reach the service as different requests. With no answer and
    // reveal false the body is {}.
    QJsonObject body;
    if (answer)
        body.insert(QStringLiteral("answer"), *answer);
    // Sent only when true; a false value is expressed by the missing key.
    if (reveal)
        body.insert(QStringLiteral("reveal"), true);
    return replies::record<ExerciseCheck>(_send(
        QStringLiteral("POST"),
        servicePath("/enrollments/%1/nodes/%2/blocks/%3/check", enrollmentId, nodeKey, blockId),
        SendOptions::withBody(body)));
}

// Posts the answers for the whole node in one request, where checkExercise() addresses a single
// block of it. The grade comes back as a typed record, unlike the placement and section exam
// results.
QCoro::Task<NodeGradeResult> CoreApi::submitLesson(QString enrollmentId, QString nodeKey,
                                                   QJsonObject answers) {
    return replies::record<NodeGradeResult>(
        _send(QStringLiteral("POST"),
              servicePath("/enrollments/%1/nodes/%2/submissions", enrollmentId, nodeKey),
              answersBody(answers)));
}

// The placement and section exam calls return the reply object unparsed, so their callers read the
// fields themselves and are the ones affected when a field changes.
QCoro::Task<QJsonObject> CoreApi::placementTest(QString enrollmentId) {
    return replies::object(
        _send(QStringLiteral("GET"), servicePath("/enrollments/%1/placement", enrollmentId)));
}

QCoro::Task<QJsonObject> CoreApi::submitPlacement(QString enrollmentId, QJsonObject answers) {
    return replies::object(_send(QStringLiteral("POST"),
                                 servicePath("/enrollments/%1/placement/attempts", enrollmentId),
                                 answersBody(answers)));
}

// Needs the id of an attempt made earlier. Nothing is remembered between submitPlacement() and
// this call, so the caller has to carry the id over. The ids in the path are all that is sent;
// there is no body.
QCoro::Task<QJsonObject> CoreApi::confirmPlacement(QString enrollmentId, QString attemptId) {
    return replies::object(
        _send(QStringLiteral("POST"), servicePath("/enrollments/%1/placement/attempts/%2/confirm",
                                                  enrollmentId, attemptId)));
}

// Addressed by section key, not by the node key that the lesson calls take.
QCoro::Task<QJsonObject> CoreApi::sectionExam(QString enrollmentId, QString sectionKey) {
    return replies::object(
        _send(QStringLiteral("GET"),
              servicePath("/enrollments/%1/sections/%2/exam", enrollmentId, sectionKey)));
}

QCoro::Task<QJsonObject> CoreApi::submitSectionExam(QString enrollmentId, QString sectionKey,
                                                    QJsonObject answers) {
    return replies::object(
        _send(QStringLiteral("POST"),
              servicePath("/enrollments/%1/sections/%2/exam/submissions", enrollmentId, sectionKey),
              answersBody(answers)));
}

QCoro::Task<> CoreApi::recordStudyTime(QString courseId, int seconds, QString source) {
    // The day is worked out when the call is made, not when the study began. A stretch of 2400
    // seconds reported just after midnight is sent whole under the new day, so a caller that wants
    // it split must report before the date changes.
    const QJsonObject body{{QStringLiteral("day"), localDateKey(Clock::now())},
                           {QStringLiteral("source"), source},
                           {QStringLiteral("course_id"), courseId},
                           {QStringLiteral("seconds"), seconds}};
    return replies::nothing(_send(QStringLiteral("POST"), QStringLiteral("/me/study-time"),
                                  SendOptions::withBody(body)));
}

QCoro::Task<StudyStats> CoreApi::studyStats() {
    // The client names its own today, with the same localDateKey() that recordStudyTime() uses, so
    // both sides of the statistics follow one notion of a day. The key enters the query unencoded
    // and must stay free of characters such as "&". The span is fixed at 120 days.
    return replies::record<StudyStats>(
        _send(QStringLiteral("GET"), QStringLiteral("/me/study-stats?today=") +
                                         localDateKey(Clock::now()) + QStringLiteral("&days=120")));
}

// A coroutine, because one field has to be read from the reply before returning. No member is used
// after the await, so there is no check that the object still exists.
QCoro::Task<int> CoreApi::setStudyGoal(int minutes) {
    const QJsonObject body{{QStringLiteral("minutes"), minutes}};
    const QJsonValue reply = co_await _send(QStringLiteral("PUT"), QStringLiteral("/me/study-goal"),
                                            SendOptions::withBody(body));
    // The service's value wins over the requested one, which serves as the fallback: asking for 30
    // and getting 25 returns 25, while a reply without the field returns 30.
    co_return RecordReader(replies::object(reply)).integer("goal_minutes", minutes);
}

QCoro::Task<BadgeCollection> CoreApi::badges() {
    return replies::record<BadgeCollection>(
        _send(QStringLiteral("GET"), QStringLiteral("/me/badges")));
}

// No badge ids are sent, so a caller cannot mark a single badge.
QCoro::Task<> CoreApi::markBadgesSeen() {
    return replies::nothing(_send(QStringLiteral("POST"), QStringLiteral("/me/badges/seen")));
}

QCoro::Task<LearnerActivity> CoreApi::activity() {
    return replies::record<LearnerActivity>(
        _send(QStringLiteral("GET"), QStringLiteral("/me/activity")));
}

// The limit is fixed at 30 and no offset is sent, so callers cannot page to further entries
// through this method.
QCoro::Task<NotificationFeed> CoreApi::notifications() {
    return replies::record<NotificationFeed>(
        _send(QStringLiteral("GET"), QStringLiteral("/me/notifications?limit=30")));
}

QCoro::Task<> CoreApi::markNotificationRead(QString notificationId) {
    return replies::nothing(
        _send(QStringLiteral("POST"), servicePath("/me/notifications/%1/read", notificationId)));
}

QCoro::Task<> CoreApi::markAllNotificationsRead() {
    return replies::nothing(
        _send(QStringLiteral("POST"), QStringLiteral("/me/notifications/read-all")));
}

QCoro::Task<TutoringOverview> CoreApi::tutoring() {
    return replies::record<TutoringOverview>(
        _send(QStringLiteral("GET"), QStringLiteral("/me/tutoring")));
}

QCoro::Task<QList<TutorSlot>> CoreApi::tutorSlots() {
    return replies::items<TutorSlot>(
        _send(QStringLiteral("GET"), QStringLiteral("/me/tutoring/slots")));
}

// Booking takes a slot id, but cancelTutorSession() needs the id of the session, so the returned
// record is what a later cancellation depends on.
QCoro::Task<TutorSession> CoreApi::bookTutorSession(QString slotId) {
    const QJsonObject body{{QStringLiteral("slot_id"), slotId}};
    return replies::record<TutorSession>(_send(QStringLiteral("POST"),
                                               QStringLiteral("/me/tutoring/sessions"),
                                               SendOptions::withBody(body)));
}

// A POST that returns the session as a record, unlike leaveCourse(), which deletes and returns
// nothing.
QCoro::Task<TutorSession> CoreApi::cancelTutorSession(QString sessionId) {
    return replies::record<TutorSession>(
        _send(QStringLiteral("POST"), servicePath("/me/tutoring/sessions/%1/cancel", sessionId)));
}

QCoro::Task<TutorSubmission> CoreApi::tutorSubmission(QString submissionId) {
    return replies::record<TutorSubmission>(
        _send(QStringLiteral("GET"), servicePath("/me/tutoring/submissions/%1", submissionId)));
}

QCoro::Task<TutorSubmission> CoreApi::submitToTutor(QString enrollmentId, QString nodeKey,
                                                    QString text, QStringList assetIds) {
    // Attachments are named by id only, so they must have their ids before this call. An empty
    // list is still sent, as [].
    const QJsonObject body{{QStringLiteral("enrollment_id"), enrollmentId},
                           {QStringLiteral("node_key"), nodeKey},
                           {QStringLiteral("text"), text},
                           {QStringLiteral("asset_ids"), QJsonArray::fromStringList(assetIds)}};
    return replies::record<TutorSubmission>(_send(QStringLiteral("POST"),
                                                  QStringLiteral("/me/tutoring/submissions"),
                                                  SendOptions::withBody(body)));
}

QCoro::Task<> CoreApi::escalateTutoring(QString kind, QString message, QString submissionId) {
    QJsonObject body{{QStringLiteral("kind"), kind}, {QStringLiteral("message"), message}};
    // An empty or null string means no submission is concerned, and the key is then left out
    // instead of being sent as "".
    if (!submissionId.isEmpty())
        body.insert(QStringLiteral("submission_id"), submissionId);
    return replies::nothing(_send(QStringLiteral("POST"),
                                  QStringLiteral("/me/tutoring/escalations"),
                                  SendOptions::withBody(body)));
}

} // namespace mivo
