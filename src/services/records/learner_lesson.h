#pragma once

#include "models/lesson.h"

#include <QJsonObject>
#include <QString>

namespace mivo {

// A roadmap node opened as a lesson.
class LearnerLesson {
public:
    static LearnerLesson fromJson(const QJsonObject& json);

    const QString& enrollmentId() const { return _enrollmentId; }
    // The lesson's content.
    const Lesson& node() const { return _node; }
    // "view_only" opens the lesson read-only; any other value for answering.
    const QString& accessMode() const { return _accessMode; }

private:
    LearnerLesson(QString enrollmentId, Lesson node, QString accessMode);

    QString _enrollmentId;
    Lesson _node;
    QString _accessMode;
};

} // namespace mivo
