#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace mivo {

// One notification of the learner's feed. Its times are local.
class AppNotification {
public:
    AppNotification(QString id, QString kind, QJsonObject payload, QDateTime createdAt,
                    std::optional<QDateTime> readAt);

    // Without a readable "created_at" the notification dates from the moment of reading.
    static AppNotification fromJson(const QJsonObject& json);

    const QString& id() const { return _id; }
    // The event's kind, such as "badge_earned", "exam_result" or "session_reminder".
    const QString& kind() const { return _kind; }
    // The event's details, keyed by kind.
    const QJsonObject& payload() const { return _payload; }
    const QDateTime& createdAt() const { return _createdAt; }
    // None while unread.
    const std::optional<QDateTime>& readAt() const { return _readAt; }

private:
    QString _id;
    QString _kind;
    QJsonObject _payload;
    QDateTime _createdAt;
    std::optional<QDateTime> _readAt;
};

} // namespace mivo
