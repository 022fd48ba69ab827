#pragma once

#include "models/lesson_activity.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace mivo {

// The content of one lesson: its activities ordered by sequence.
class Lesson {
public:
    static Lesson fromJson(const QJsonObject& object);

    const QString& title() const { return _title; }
    const QString& summary() const { return _summary; }
    const QList<LessonActivity>& activities() const { return _activities; }

private:
    Lesson() = default;

    QString _title;
    QString _summary;
    QList<LessonActivity> _activities;
};

} // namespace mivo
