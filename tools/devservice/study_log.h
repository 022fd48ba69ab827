#pragma once

#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

namespace mivo::dev {

// A learner's study time per day, source and course, the daily goal, and the statistics and
// streaks that follow from them.
class StudyLog {
public:
    // The sources study time is counted under, in the order the statistics list them.
    static const QStringList sources;

    // From the seed's "goal_minutes", "course_id" and "days" (each with "days_ago", seconds per
    // source under the source's name, "lessons" and "exams").
    explicit StudyLog(const QJsonObject& seed);

    int goalMinutes() const { return _goalMinutes; }
    void setGoalMinutes(int minutes) { _goalMinutes = minutes; }

    void addSeconds(const QDate& day, const QString& source, const QString& courseId, int seconds);
    void countLesson(const QDate& day) { ++_days[day].lessons; }
    void countExam(const QDate& day) { ++_days[day].exams; }

    // The statistics of the `days` days up to `today`, oldest first; `titles` names the courses.
    QJsonObject stats(const QDate& today, int days, const QHash<QString, QString>& titles) const;
    QJsonObject activity(const QDate& today) const;

private:
    struct Day {
        QHash<QString, int> seconds; // by source
        int lessons = 0;
        int exams = 0;

        int total() const;
        bool active() const { return total() > 0 || lessons > 0 || exams > 0; }
    };

    int _goalMinutes;
    QMap<QDate, Day> _days;
    QHash<QString, int> _courseSeconds;
};

} // namespace mivo::dev
