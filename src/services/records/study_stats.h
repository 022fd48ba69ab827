#pragma once

#include "services/records/study_bucket.h"
#include "services/records/study_course.h"
#include "services/records/study_day.h"
#include "services/records/study_range.h"
#include "services/records/study_source.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace mivo {

// The learner's study time per day. Everything that speaks of the last days relies on the
// service's order of `days`: oldest first, today last.
class StudyStats {
public:
    static StudyStats fromJson(const QJsonObject& json);

    // Minutes a day.
    int goalMinutes() const { return _goalMinutes; }
    // The day key the service counted as today.
    const QString& today() const { return _today; }
    const QList<StudyDay>& days() const { return _days; }
    const QList<StudySource>& bySource() const { return _bySource; }
    const QList<StudyCourse>& byCourse() const { return _byCourse; }

    // Today raised by seconds counted on this machine; the per-source and per-course lists stay.
    StudyStats withToday(int seconds) const;
    StudyStats withGoal(int minutes) const;

    bool isEmpty() const;
    int todaySeconds() const;
    // Today's share of the goal, 0 to 1.
    double goalRatio() const;
    QList<StudyDay> last(int count) const;
    qint64 secondsIn(int count) const;
    int activeDaysIn(int count) const;
    // Over the active days only; whole seconds.
    qint64 averageSecondsIn(int count) const;
    // Over the last 30 days.
    qint64 lessonsIn() const;
    int goalDaysIn() const;
    // The earlier day wins a tie; none when no day has seconds.
    std::optional<StudyDay> bestDayIn() const;
    QList<StudyBucket> buckets(StudyRange range) const;

private:
    StudyStats() = default;

    int _goalMinutes = 0;
    QString _today;
    QList<StudyDay> _days;
    QList<StudySource> _bySource;
    QList<StudyCourse> _byCourse;
};

} // namespace mivo
