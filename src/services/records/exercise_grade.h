#pragma once

#include <QJsonObject>

namespace mivo {

// The grade of one exercise of a lesson submission.
class ExerciseGrade {
public:
    static ExerciseGrade fromJson(const QJsonObject& json);

    bool correct() const { return _correct; }
    int earnedPoints() const { return _earnedPoints; }

private:
    ExerciseGrade() = default;

    bool _correct = false;
    int _earnedPoints = 0;
};

} // namespace mivo
