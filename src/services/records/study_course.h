/*
 * Holds the study seconds of one course as a value that outside code can only read; a new one
 * comes from fromJson, since the default constructor is private.
 */
#pragma once

#include <QJsonObject>
#include <QString>

namespace mivo {

// Study seconds spent on one course.
class StudyCourse {
public:
    static StudyCourse fromJson(const QJsonObject& json);

    const QString& courseId() const { return _courseId; }
    const QString& title() const { return _title; }
    int seconds() const { return _seconds; }

private:
    StudyCourse() = default;

    QString _courseId;
    QString _title;
    int _seconds = 0;
};

} // namespace mivo
