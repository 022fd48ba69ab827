#pragma once

#include "services/records/activity_day.h"

#include <QJsonObject>
#include <QList>

namespace mivo {

// The learner's streak of active days.
class LearnerActivity {
public:
    static LearnerActivity fromJson(const QJsonObject& json);

    // Active days in a row up to today.
    int currentStreak() const { return _currentStreak; }
    int longestStreak() const { return _longestStreak; }
    bool activeToday() const { return _activeToday; }
    // Recent days, oldest first.
    const QList<ActivityDay>& days() const { return _days; }

    // The last 7 days.
    QList<ActivityDay> week() const;

private:
    LearnerActivity() = default;

    int _currentStreak = 0;
    int _longestStreak = 0;
    bool _activeToday = false;
    QList<ActivityDay> _days;
};

} // namespace mivo
