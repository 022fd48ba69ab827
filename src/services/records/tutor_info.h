#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace mivo {

// The learner's assigned tutor.
class TutorInfo {
public:
    static TutorInfo fromJson(const QJsonObject& json);

    const QString& displayName() const { return _displayName; }
    const QString& bio() const { return _bio; }
    // The languages the tutor teaches.
    const QStringList& languages() const { return _languages; }

private:
    TutorInfo() = default;

    QString _displayName;
    QString _bio;
    QStringList _languages;
};

} // namespace mivo
