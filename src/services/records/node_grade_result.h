#pragma once

#include "services/records/exercise_grade.h"

#include <QJsonObject>
#include <QList>

namespace mivo {

// The service's grade of a whole lesson submission.
class NodeGradeResult {
public:
    static NodeGradeResult fromJson(const QJsonObject& json);

    // Percent, 0 to 100.
    int score() const { return _score; }
    bool completed() const { return _completed; }
    // One per graded exercise, in the service's order.
    const QList<ExerciseGrade>& results() const { return _results; }

private:
    NodeGradeResult() = default;

    int _score = 0;
    bool _completed = false;
    QList<ExerciseGrade> _results;
};

} // namespace mivo
