/*
 * Serves the roadmap, lessons, section exams and placement test of one enrollment. Handlers reach
 * the learner's progress through the call, where path value 0 is the enrollment and value 1 the
 * node, section or attempt. A request is checked first and refused by throwing a DevError, so a
 * refusal in these functions comes before they change progress. Both kinds of exam are scored by
 * gradeExam. A section exam with recorded answers is parked in the progress until the review route
 * settles it, and a placement attempt is parked until the confirm route applies its starting node.
 */
#include "learning_operations.h"

#include "answer_grader.h"
#include "dev_call.h"
#include "dev_error.h"
#include "dev_router.h"
#include "learner.h"

#include <QJsonArray>

#include <algorithm>

namespace mivo::dev {

using test::FakeReply;
using Access = DevRouter::Access;

namespace {

// An exam definition as the learner sees it: without the answers and the placement rules.
QJsonObject withoutAnswers(QJsonObject exam) {
    // The exam is a by-value copy, so removing members here leaves the course's definition, which
    // grading still needs, complete.
    exam.remove("recommendations");
    QJsonArray items;
    // JSON values read from the array are copies, so each item is rebuilt without its answer and
    // the new array has to be put back below.
    for (const QJsonValue& item : exam.value("items").toArray()) {
        QJsonObject shown = item.toObject();
        shown.remove("answer");
        items.append(shown);
    }
    exam.insert("items", items);
    return exam;
}

// What gradeExam finds. The total includes the unchecked points, so the score is a lower bound
// while a review is open: 6 earned and 2 unchecked of 10 give 60 now and 80 once a tutor accepts.
struct Grade {
    int score = 0; // percent of the points
    int earned = 0;
    int total = 0;
    int unchecked = 0; // points of spoken answers left to a tutor
    QJsonArray results;
};

// A spoken answer: an object naming an audio file this learner uploaded.
bool isRecording(const Learner* learner, const QJsonValue& answer) {
    // An answer that is not an object, such as plain text, turns into an empty object here and so
    // yields an empty id.
    const QString id = answer.toObject().value("asset_id").toString();
    if (!learner || id.isEmpty())
        return false;
    // Looking only in this learner's uploads keeps another learner's file id from counting, and an
    // upload of another kind is no recording either.
    const auto upload = learner->uploads.constFind(id);
    return upload != learner->uploads.constEnd() && upload->kind == u"audio";
}

// Integer division drops the fraction, so 2 of 3 points give 66. An exam worth no points scores 0
// instead of dividing by zero.
int percentOf(int earned, int total) {
    return total > 0 ? earned * 100 / total : 0;
}

// Spoken answers are left to a tutor when the learner recorded one (given a learner); without a
// recording they count as wrong.
Grade gradeExam(const QJsonObject& exam, const QJsonObject& answers,
                const Learner* learner = nullptr) {
    Grade grade;
    for (const QJsonValue& value : exam.value("items").toArray()) {
        const QJsonObject item = value.toObject();
        const QString key = item.value("key").toString();
        // An item that states no points is worth one.
        const int points = item.value("points").toInt(1);
        // Added before the branch for spoken answers, so the total also covers points that are
        // still unchecked.
        grade.total += points;
        if (item.value("type").toString() == u"speaking" &&
            isRecording(learner, answers.value(key))) {
            // This result carries a "status" in place of "correct". _reviewSectionExam finds the
            // entries to settle by that status, so the two must stay in step.
            grade.unchecked += points;
            grade.results.append(QJsonObject{
                {"key", key}, {"status", "unchecked"}, {"points", 0}, {"max_points", points}});
            continue;
        }
        // A speaking item without a recording also ends up here. An answer that was not sent
        // arrives as an undefined value.
        const bool right = AnswerGrader::examItemIsRight(item, answers.value(key));
        grade.earned += right ? points : 0;
        grade.results.append(QJsonObject{{"key", key},
                                         {"correct", right},
                                         {"points", right ? points : 0},
                                         {"max_points", points}});
    }
    grade.score = percentOf(grade.earned, grade.total);
    return grade;
}

// Gathers the exercises of all activities in lesson order. The check route and _submitLesson both
// use it, so what can be checked is also what is scored. A lesson without activities gives an
// empty list.
QList<QJsonObject> exerciseBlocks(const QJsonObject& lesson) {
    QList<QJsonObject> blocks;
    for (const QJsonValue& activity : lesson.value("activities").toArray()) {
        for (const QJsonValue& block : activity["blocks"].toArray()) {
            if (block["type"].toString() == u"exercise")
                blocks.append(block.toObject());
        }
    }
    return blocks;
}

// Finds the exam of the section in path value 1 for the routes that show, submit and review it.
// The result is the full definition with its answers, so it must pass through withoutAnswers
// before it is sent.
const QJsonObject& sectionExam(const DevCall& call) {
    CourseProgress& progress = call.enrollment();
    const QJsonObject* exam = progress.course().exam(call.value(1));
    if (!exam)
        throw DevError{404, QStringLiteral("exam_not_found"), QStringLiteral("No such exam.")};
    // Tested after the lookup, so an unknown section answers 404 and only an existing exam can
    // answer 403.
    if (progress.examState(call.value(1)) == u"locked")
        throw DevError{403, QStringLiteral("exam_locked"),
                       QStringLiteral("Complete the section's lessons first.")};
    return *exam;
}

// Guards both reading and submitting the test. An attempt that is pending but not confirmed does
// not close it, so the learner may still submit again.
void requirePlacementOpen(const CourseProgress& progress) {
    if (progress.placementState() == u"confirmed")
        throw DevError{409, QStringLiteral("placement_used"),
                       QStringLiteral("The placement test has been used; buy a retake.")};
}

} // namespace

// Each "{}" in a path becomes a numbered value of the call, counted from 0 in path order. The
// handlers capture nothing from this object, since the state they work on is reached through the
// call.
void LearningOperations::addTo(DevRouter& router) {
    router.add("GET", "/api/v1/enrollments/{}/roadmap", Access::Learner, [](DevCall& call) {
        return FakeReply::json(call.enrollment().roadmap(call.learner->plans()));
    });
    router.add("GET", "/api/v1/enrollments/{}/nodes/{}", Access::Learner, [](DevCall& call) {
        bool viewOnly = false;
        // Passing viewOnly is what lets a lesson skipped by the placement test open here. The flag
        // then becomes the access mode in the reply.
        const QJsonObject lesson = _lesson(call, &viewOnly);
        return FakeReply::json(
            QJsonObject{{"enrollment_id", call.value(0)},
                        {"node", lesson},
                        {"access_mode", viewOnly ? "view_only" : "interactive"}});
    });
    router.add("POST", "/api/v1/enrollments/{}/nodes/{}/blocks/{}/check", Access::Learner,
               [](DevCall& call) {
                   // Kept in a local because the iterator found below points into this list.
                   // Without a viewOnly argument, _lesson refuses a skipped lesson.
                   const QList<QJsonObject> blocks = exerciseBlocks(_lesson(call));
                   const auto block =
                       std::find_if(blocks.begin(), blocks.end(), [&call](const QJsonObject& b) {
                           return b.value("key") == call.value(2);
                       });
                   if (block == blocks.end())
                       throw DevError{404, QStringLiteral("block_not_found"),
                                      QStringLiteral("No such exercise.")};
                   const QJsonObject payload = block->value("payload").toObject();
                   QJsonObject check{{"feedback", payload.value("feedback").toString()}};
                   // Asking for the solution reports the exercise as not correct without looking
                   // at any answer sent along.
                   if (call.body.value("reveal").toBool()) {
                       check.insert("correct", false);
                       check.insert("solution", AnswerGrader::exerciseSolution(payload));
                   } else {
                       check.insert("correct", AnswerGrader::exerciseIsRight(
                                                   payload, call.body.value("answer")));
                   }
                   // Nothing is stored by a check. Points and completion come from _submitLesson
                   // alone, which grades the answers again.
                   return FakeReply::json(check);
               });
    router.add("POST", "/api/v1/enrollments/{}/nodes/{}/submissions", Access::Learner,
               [](DevCall& call) { return FakeReply::json(_submitLesson(call), 201); });

    router.add("GET", "/api/v1/enrollments/{}/placement", Access::Learner, [](DevCall& call) {
        const CourseProgress& progress = call.enrollment();
        requirePlacementOpen(progress);
        QJsonObject placement = withoutAnswers(progress.course().placement());
        // An attempt still waiting for confirmation is sent with the test, so its id and
        // recommended node remain available to the client.
        if (!progress.pendingPlacement().isEmpty())
            placement.insert("pending_attempt", progress.pendingPlacement());
        return FakeReply::json(placement);
    });
    router.add("POST", "/api/v1/enrollments/{}/placement/attempts", Access::Learner,
               [](DevCall& call) { return FakeReply::json(_submitPlacement(call), 201); });
    router.add("POST", "/api/v1/enrollments/{}/placement/attempts/{}/confirm", Access::Learner,
               [](DevCall& call) {
                   CourseProgress& progress = call.enrollment();
                   const QJsonObject attempt = progress.pendingPlacement();
                   // The id must be that of the attempt now held in the progress. Any other id, or
                   // no held attempt, answers 404.
                   if (attempt.isEmpty() || attempt.value("attempt_id") != call.value(1))
                       throw DevError{404, QStringLiteral("attempt_not_found"),
                                      QStringLiteral("No such placement attempt.")};
                   // The starting node comes from the stored attempt and not from the request, so
                   // the client cannot choose its own.
                   progress.confirmPlacement(attempt.value("recommended_node_key").toString());
                   return FakeReply::json(QJsonObject{{"status", "confirmed"},
                                                      {"placement_state", "confirmed"},
                                                      {"enrollment", progress.enrollment()}});
               });

    router.add("GET", "/api/v1/enrollments/{}/sections/{}/exam", Access::Learner,
               [](DevCall& call) {
                   QJsonObject exam = withoutAnswers(sectionExam(call));
                   exam.insert("section_key", call.value(1));
                   // Only the "attempt" part goes out. The point tally stored beside it is for
                   // _reviewSectionExam.
                   const QJsonObject pending = call.enrollment().pendingReview(call.value(1));
                   if (!pending.isEmpty())
                       exam.insert("pending_review", pending.value("attempt"));
                   return FakeReply::json(exam);
               });
    router.add("POST", "/api/v1/enrollments/{}/sections/{}/exam/submissions", Access::Learner,
               [](DevCall& call) { return FakeReply::json(_submitSectionExam(call), 201); });
    // Development only: the tutor's review of the spoken answers that wait.
    router.add("POST", "/api/v1/enrollments/{}/sections/{}/exam/review", Access::Learner,
               [](DevCall& call) { return FakeReply::json(_reviewSectionExam(call)); });
}

// Turns the node's state into a lesson or an error, and is the gate for viewing, checking and
// submitting. The existence test comes first, so that an unknown key answers 404 whatever the
// learner's plans are.
QJsonObject LearningOperations::_lesson(const DevCall& call, bool* viewOnly) {
    const CourseProgress& progress = call.enrollment();
    const QString key = call.value(1);
    if (!progress.course().node(key))
        throw DevError{404, QStringLiteral("node_not_found"), QStringLiteral("No such lesson.")};
    const QString state = progress.nodeState(key, call.learner->plans());
    if (state == u"locked")
        throw DevError{403, QStringLiteral("node_locked"),
                       QStringLiteral("Finish the lessons before this one first.")};
    // The state itself serves as the error code, which lets the client tell a missing subscription
    // from a lesson for tutoring only.
    if (state == u"subscription_required" || state == u"tutor_only")
        throw DevError{403, state, QStringLiteral("This lesson needs a plan.")};
    // Skipped lessons open only for a caller that takes the flag. The check and submission routes
    // pass none and get a 403, so a skipped lesson can be seen but not worked on.
    if (viewOnly)
        *viewOnly = state == u"placed";
    else if (state == u"placed")
        throw DevError{403, QStringLiteral("view_only"),
                       QStringLiteral("The placement test skipped this lesson.")};
    return progress.course().lesson(key);
}

// Grades each exercise of the lesson, including those left unanswered, and completes the lesson
// when the score reaches lessonPassScore. A failed attempt changes no progress but still gets an
// id and its results.
QJsonObject LearningOperations::_submitLesson(DevCall& call) {
    const QJsonObject lesson = _lesson(call);
    const QJsonObject answers = call.body.value("answers").toObject();
    int earned = 0;
    int total = 0;
    QJsonArray results;
    for (const QJsonObject& block : exerciseBlocks(lesson)) {
        const QJsonObject payload = block.value("payload").toObject();
        const QString key = block.value("key").toString();
        const int points = payload.value("points").toInt(1);
        const bool right = AnswerGrader::exerciseIsRight(payload, answers.value(key));
        total += points;
        earned += right ? points : 0;
        results.append(QJsonObject{{"block_key", key},
                                   {"correct", right},
                                   {"earned_points", right ? points : 0},
                                   {"max_points", points}});
    }
    // A lesson without exercises scores 100, so submitting it completes it. percentOf would give 0
    // here and such a lesson could not be passed.
    const int score = total > 0 ? earned * 100 / total : 100;
    // With one-point exercises, 3 of 5 give 60 and pass, while 4 of 7 give 57 and do not.
    const bool completed = score >= lessonPassScore;
    CourseProgress& progress = call.enrollment();
    // The state has to be read before complete() changes it. This way a lesson passed again adds
    // nothing more to the study log or the badges.
    if (completed && progress.nodeState(call.value(1), call.learner->plans()) != u"completed") {
        progress.complete(call.value(1));
        call.learner->study.countLesson(QDate::currentDate());
        call.learner->countForBadges(QStringLiteral("lesson_completed"));
    }
    return QJsonObject{{"attempt_id", call.learner->nextId(QStringLiteral("attempt"))},
                       {"score", score},
                       {"passed", completed},
                       {"completed", completed},
                       {"results", results}};
}

// Grades an attempt at once when no recording is involved, and otherwise parks it for
// _reviewSectionExam. Only the first path records a result here.
QJsonObject LearningOperations::_submitSectionExam(DevCall& call) {
    const QJsonObject& exam = sectionExam(call);
    CourseProgress& progress = call.enrollment();
    // One attempt per section may wait at a time, so a new submission cannot take the place of a
    // tally that is not settled yet.
    if (!progress.pendingReview(call.value(1)).isEmpty())
        throw DevError{409, QStringLiteral("exam_pending_review"),
                       QStringLiteral("A tutor is still reviewing your last attempt.")};
    // Handing over the learner is what allows recordings to be set aside. Without it gradeExam
    // treats them like other answers.
    const Grade grade = gradeExam(exam, call.body.value("answers").toObject(), call.learner);
    // The fallback of 70 is repeated in _reviewSectionExam. Both must agree, or one attempt would
    // be judged by two limits.
    const int passingScore = exam.value("passing_score").toInt(70);
    const QString attemptId = call.learner->nextId(QStringLiteral("attempt"));
    // The exam counts as study on the day it is submitted, whether passed, failed or pending. The
    // review does not count it again.
    call.learner->study.countExam(QDate::currentDate());
    if (grade.unchecked > 0) {
        // Reported as not passed even if the score already reaches the limit, because the result
        // is only recorded after the review.
        const QJsonObject attempt{
            {"attempt_id", attemptId}, {"status", "pending_review"},    {"passed", false},
            {"score", grade.score},    {"passing_score", passingScore}, {"results", grade.results}};
        // Raw points are stored because the rounded-down percentage is not enough to work out the
        // final score.
        progress.setPendingReview(call.value(1), QJsonObject{{"attempt", attempt},
                                                             {"earned", grade.earned},
                                                             {"total", grade.total},
                                                             {"unchecked", grade.unchecked}});
        return attempt;
    }
    const bool passed = grade.score >= passingScore;
    progress.recordExam(call.value(1), grade.score, passed);
    return QJsonObject{{"attempt_id", attemptId},
                       {"status", "graded"},
                       {"passed", passed},
                       {"score", grade.score},
                       {"passing_score", passingScore},
                       {"results", grade.results}};
}

// Finishes a parked attempt: adds the spoken points if accepted, records the exam, and returns the
// attempt with its open results filled in.
QJsonObject LearningOperations::_reviewSectionExam(DevCall& call) {
    const QJsonObject& exam = sectionExam(call);
    CourseProgress& progress = call.enrollment();
    const QJsonObject pending = progress.pendingReview(call.value(1));
    if (pending.isEmpty())
        throw DevError{404, QStringLiteral("review_not_found"),
                       QStringLiteral("No attempt of this exam waits for a review.")};
    // The tutor accepts the spoken answers unless told otherwise.
    const bool accepted = call.body.value("accepted").toBool(true);
    // With 5 earned, 3 unchecked and 10 in total, acceptance gives 8 points and 80 percent,
    // refusal 5 points and 50. Under the default limit of 70 only the first passes.
    const int earned =
        pending.value("earned").toInt() + (accepted ? pending.value("unchecked").toInt() : 0);
    const int score = percentOf(earned, pending.value("total").toInt());
    const int passingScore = exam.value("passing_score").toInt(70);
    const bool passed = score >= passingScore;
    // Clearing the entry lets the learner submit this exam again. The tally and attempt are still
    // at hand in the local copy.
    progress.clearPendingReview(call.value(1));
    progress.recordExam(call.value(1), score, passed);
    QJsonObject attempt = pending.value("attempt").toObject();
    QJsonArray results;
    for (const QJsonValue& value : attempt.value("results").toArray()) {
        QJsonObject result = value.toObject();
        // Results graded at submission pass through unchanged. An open one is replaced whole, so
        // it loses its "status" and takes the shape gradeExam gives other items.
        if (result.value("status").toString() == u"unchecked") {
            const int points = result.value("max_points").toInt();
            result = QJsonObject{{"key", result.value("key")},
                                 {"correct", accepted},
                                 {"points", accepted ? points : 0},
                                 {"max_points", points}};
        }
        results.append(result);
    }
    attempt.insert("results", results);
    attempt.insert("status", "graded");
    attempt.insert("passed", passed);
    attempt.insert("score", score);
    attempt.insert("feedback", call.body.value("feedback").toString());
    return attempt;
}

// Scores the placement test and proposes a starting node. The course position does not move until
// the confirm route is called with this attempt's id.
QJsonObject LearningOperations::_submitPlacement(DevCall& call) {
    CourseProgress& progress = call.enrollment();
    requirePlacementOpen(progress);
    const QJsonObject& placement = progress.course().placement();
    // No learner is passed, so a spoken answer is never left to a tutor and the score is final.
    const Grade grade = gradeExam(placement, call.body.value("answers").toObject());
    // The starting point is that of the highest score band the learner reached.
    QString start;
    // Starting below zero lets a band with a minimum of 0 be chosen. With bands at 0, 40 and 70, a
    // score of 55 ends on 40.
    int reached = -1;
    for (const QJsonValue& band : placement.value("recommendations").toArray()) {
        const int minimum = band["min_score"].toInt();
        // The bands may come in any order. Of two with the same minimum the first is kept, and if
        // none is reached the node key stays empty.
        if (grade.score >= minimum && minimum > reached) {
            reached = minimum;
            start = band["node_key"].toString();
        }
    }
    const QJsonObject attempt{{"attempt_id", call.learner->nextId(QStringLiteral("placement"))},
                              {"status", "completed"},
                              {"passed", true},
                              {"score", grade.score},
                              {"recommended_node_key", start},
                              {"results", grade.results}};
    progress.setPendingPlacement(attempt);
    return attempt;
}

} // namespace mivo::dev
