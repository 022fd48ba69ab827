#pragma once

#include <QJsonObject>
#include <QString>

namespace mivo {

// Study seconds of one kind: "lesson", "exam", "reading" or "tutor".
class StudySource {
public:
    static StudySource fromJson(const QJsonObject& json);

    const QString& source() const { return _source; }
    int seconds() const { return _seconds; }

private:
    StudySource() = default;

    QString _source;
    int _seconds = 0;
};

} // namespace mivo
