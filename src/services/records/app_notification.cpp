/*
 * Builds a notification from JSON, strict about the type of its texts and times but not of its
 * payload, which reads as an empty object when it is anything else.
 */
#include "services/records/app_notification.h"

#include "services/clock.h"
#include "services/record_reader.h"

namespace mivo {

AppNotification::AppNotification(QString id, QString kind, QJsonObject payload, QDateTime createdAt,
                                 std::optional<QDateTime> readAt)
    : _id(std::move(id))
    , _kind(std::move(kind))
    , _payload(std::move(payload))
    , _createdAt(std::move(createdAt))
    , _readAt(std::move(readAt)) {}

AppNotification AppNotification::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    // Only "created_at" gets a substitute time; an absent or unreadable "read_at" stays none,
    // which means unread.
    return AppNotification(read.text("id"), read.text("kind"), read.looseObject("payload"),
                           read.localInstant("created_at").value_or(Clock::now()),
                           read.localInstant("read_at"));
}

} // namespace mivo
