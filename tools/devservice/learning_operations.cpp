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
    exam.remove("recommendations");
    QJsonArray items;
    for (const QJsonValue& item : exam.value("items").toArray()) {
        QJsonObject shown = item.toObject();
        shown.remove("answer");
        items.append(shown);
    }
    exam.insert("items", items);
    return exam;
}

struct Grade {
    int score = 0; // percent of the points
    QJsonArray results;
};

Grade gradeExam(const QJsonObject& exam, const QJsonObject& answers) {
    int earned = 0;
    int total = 0;
    Grade grade;
    for (const QJsonValue& value : exam.value("items").toArray()) {
        const QJsonObject item = value.toObject();
        const QString key = item.value("key").toString();
        const int points = item.value("points").toInt(1);
        const bool right = AnswerGrader::examItemIsRight(item, answers.value(key));
        total += points;
        earned += right ? points : 0;
        grade.results.append(QJsonObject{{"key", key},
                                         {"correct", right},
                                         {"points", right ? points : 0},
                                         {"max_points", points}});
    }
    grade.score = total > 0 ? earned * 100 / total : 0;
    return grade;
}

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

const QJsonObject& sectionExam(const DevCall& call) {
    CourseProgress& progress = call.enrollment();
    const QJsonObject* exam = progress.course().exam(call.value(1));
    if (!exam)
        throw DevError{404, QStringLiteral("exam_not_found"), QStringLiteral("No such exam.")};
    if (progress.examState(call.value(1)) == u"locked")
        throw DevError{403, QStringLiteral("exam_locked"),
                       QStringLiteral("Complete the section's lessons first.")};
    return *exam;
}

void requirePlacementOpen(const CourseProgress& progress) {
    if (progress.placementState() == u"confirmed")
        throw DevError{409, QStringLiteral("placement_used"),
                       QStringLiteral("The placement test has been used; buy a retake.")};
}

} // namespace

void LearningOperations::addTo(DevRouter& router) {
    router.add("GET", "/api/v1/enrollments/{}/roadmap", Access::Learner, [](DevCall& call) {
        return FakeReply::json(call.enrollment().roadmap(call.learner->plans()));
    });
    router.add("GET", "/api/v1/enrollments/{}/nodes/{}", Access::Learner, [](DevCall& call) {
        bool viewOnly = false;
        const QJsonObject lesson = _lesson(call, &viewOnly);
        return FakeReply::json(
            QJsonObject{{"enrollment_id", call.value(0)},
                        {"node", lesson},
                        {"access_mode", viewOnly ? "view_only" : "interactive"}});
    });
    router.add("POST", "/api/v1/enrollments/{}/nodes/{}/blocks/{}/check", Access::Learner,
               [](DevCall& call) {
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
                   if (call.body.value("reveal").toBool()) {
                       check.insert("correct", false);
                       check.insert("solution", AnswerGrader::exerciseSolution(payload));
                   } else {
                       check.insert("correct", AnswerGrader::exerciseIsRight(
                                                   payload, call.body.value("answer")));
                   }
                   return FakeReply::json(check);
               });
    router.add("POST", "/api/v1/enrollments/{}/nodes/{}/submissions", Access::Learner,
               [](DevCall& call) { return FakeReply::json(_submitLesson(call), 201); });

    router.add("GET", "/api/v1/enrollments/{}/placement", Access::Learner, [](DevCall& call) {
        const CourseProgress& progress = call.enrollment();
        requirePlacementOpen(progress);
        QJsonObject placement = withoutAnswers(progress.course().placement());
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
                   if (attempt.isEmpty() || attempt.value("attempt_id") != call.value(1))
                       throw DevError{404, QStringLiteral("attempt_not_found"),
                                      QStringLiteral("No such placement attempt.")};
                   progress.confirmPlacement(attempt.value("recommended_node_key").toString());
                   return FakeReply::json(QJsonObject{{"status", "confirmed"},
                                                      {"placement_state", "confirmed"},
                                                      {"enrollment", progress.enrollment()}});
               });

    router.add("GET", "/api/v1/enrollments/{}/sections/{}/exam", Access::Learner,
               [](DevCall& call) {
                   QJsonObject exam = withoutAnswers(sectionExam(call));
                   exam.insert("section_key", call.value(1));
                   return FakeReply::json(exam);
               });
    router.add("POST", "/api/v1/enrollments/{}/sections/{}/exam/submissions", Access::Learner,
               [](DevCall& call) { return FakeReply::json(_submitSectionExam(call), 201); });
}

QJsonObject LearningOperations::_lesson(const DevCall& call, bool* viewOnly) {
    const CourseProgress& progress = call.enrollment();
    const QString key = call.value(1);
    if (!progress.course().node(key))
        throw DevError{404, QStringLiteral("node_not_found"), QStringLiteral("No such lesson.")};
    const QString state = progress.nodeState(key, call.learner->plans());
    if (state == u"locked")
        throw DevError{403, QStringLiteral("node_locked"),
                       QStringLiteral("Finish the lessons before this one first.")};
    if (state == u"subscription_required" || state == u"tutor_only")
        throw DevError{403, state, QStringLiteral("This lesson needs a plan.")};
    if (viewOnly)
        *viewOnly = state == u"placed";
    else if (state == u"placed")
        throw DevError{403, QStringLiteral("view_only"),
                       QStringLiteral("The placement test skipped this lesson.")};
    return progress.course().lesson(key);
}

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
    const int score = total > 0 ? earned * 100 / total : 100;
    const bool completed = score >= lessonPassScore;
    CourseProgress& progress = call.enrollment();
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

QJsonObject LearningOperations::_submitSectionExam(DevCall& call) {
    const QJsonObject& exam = sectionExam(call);
    const Grade grade = gradeExam(exam, call.body.value("answers").toObject());
    const int passingScore = exam.value("passing_score").toInt(70);
    const bool passed = grade.score >= passingScore;
    call.enrollment().recordExam(call.value(1), grade.score, passed);
    call.learner->study.countExam(QDate::currentDate());
    return QJsonObject{{"attempt_id", call.learner->nextId(QStringLiteral("attempt"))},
                       {"status", "graded"},
                       {"passed", passed},
                       {"score", grade.score},
                       {"passing_score", passingScore},
                       {"results", grade.results}};
}

QJsonObject LearningOperations::_submitPlacement(DevCall& call) {
    CourseProgress& progress = call.enrollment();
    requirePlacementOpen(progress);
    const QJsonObject& placement = progress.course().placement();
    const Grade grade = gradeExam(placement, call.body.value("answers").toObject());
    // The starting point is that of the highest score band the learner reached.
    QString start;
    int reached = -1;
    for (const QJsonValue& band : placement.value("recommendations").toArray()) {
        const int minimum = band["min_score"].toInt();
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
