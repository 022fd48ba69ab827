#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace mivo {

class StudyStats;

// The study of one day.
class StudyDay {
public:
    static StudyDay fromJson(const QJsonObject& json);

    // A day key.
    const QString& date() const { return _date; }
    int seconds() const { return _seconds; }
    // Lessons completed that day.
    int lessons() const { return _lessons; }
    // Exams taken that day.
    int exams() const { return _exams; }

    // Local midnight of the day; of 1 January 2000 when the key cannot be read.
    QDateTime day() const;

private:
    friend class StudyStats; // adds the seconds counted on this machine to today
    StudyDay() = default;

    QString _date;
    int _seconds = 0;
    int _lessons = 0;
    int _exams = 0;
};

} // namespace mivo
