#pragma once

#include <QJsonObject>

namespace mivo {

// The learner's tutoring minutes.
class TutorBalance {
public:
    static TutorBalance fromJson(const QJsonObject& json);

    // Granted by the plan each month.
    int monthlyMinutes() const { return _monthlyMinutes; }
    // Bought as extra hours.
    int purchasedMinutes() const { return _purchasedMinutes; }
    // Left to book.
    int availableMinutes() const { return _availableMinutes; }

private:
    TutorBalance() = default;

    int _monthlyMinutes = 0;
    int _purchasedMinutes = 0;
    int _availableMinutes = 0;
};

} // namespace mivo
