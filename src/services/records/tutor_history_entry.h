#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace mivo {

// One event of a practice submission.
class TutorHistoryEntry {
public:
    static TutorHistoryEntry fromJson(const QJsonObject& json);

    // The revision of the work the event belongs to.
    int revision() const { return _revision; }
    // "submitted", "changes_requested" or "approved".
    const QString& kind() const { return _kind; }
    // The learner's answer or the tutor's comment.
    const QString& text() const { return _text; }
    // Ids of the attached files.
    const QStringList& assetIds() const { return _assetIds; }
    const std::optional<QDateTime>& createdAt() const { return _createdAt; }

private:
    TutorHistoryEntry() = default;

    int _revision = 0;
    QString _kind;
    QString _text;
    QStringList _assetIds;
    std::optional<QDateTime> _createdAt;
};

} // namespace mivo
