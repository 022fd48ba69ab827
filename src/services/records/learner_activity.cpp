/*
 * Reads the streak record and cuts the latest days out of its list.
 */
#include "services/records/learner_activity.h"

#include "services/record_reader.h"

#include <algorithm>

namespace mivo {

LearnerActivity LearnerActivity::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    LearnerActivity activity;
    activity._currentStreak = read.integer("current_streak");
    activity._longestStreak = read.integer("longest_streak");
    activity._activeToday = read.flag("active_today");
    activity._days = read.recordList<ActivityDay>("days");
    return activity;
}

QList<ActivityDay> LearnerActivity::week() const {
    // With 10 days the cut starts at index 3; with 4 it starts at 0, not -3, and returns all 4.
    return _days.mid(std::max<qsizetype>(0, _days.size() - 7));
}

} // namespace mivo
