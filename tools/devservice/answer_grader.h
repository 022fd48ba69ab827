#pragma once

#include <QJsonObject>
#include <QJsonValue>

namespace mivo::dev {

// Grades answers the way the service does. Lesson exercises follow the application's own rules
// for grading without the service; exam items compare texts without regard to case,
// punctuation and spacing, and choices, orders and pairs exactly.
class AnswerGrader {
public:
    // A lesson exercise, by its block payload ("question_type", "options", "accepted_answers",
    // "gap_answers", "pairs", "sentence", "is_true").
    static bool exerciseIsRight(const QJsonObject& payload, const QJsonValue& answer);
    // The answer a reveal shows, in the shape the learner answers in.
    static QJsonValue exerciseSolution(const QJsonObject& payload);

    // An exam item, by its "type" and the "answer" the seed keeps beside it (alternatives for
    // typed answers, one list of alternatives per blank for fill-ins). Speaking is never right.
    static bool examItemIsRight(const QJsonObject& item, const QJsonValue& answer);
};

} // namespace mivo::dev
