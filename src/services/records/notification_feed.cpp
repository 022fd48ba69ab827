/*
 * Pairs the notification list with its unread count.
 */
#include "services/records/notification_feed.h"

#include "services/record_reader.h"

namespace mivo {

NotificationFeed::NotificationFeed(QList<AppNotification> items, int unreadCount)
    : _items(std::move(items))
    , _unreadCount(unreadCount) {}

NotificationFeed NotificationFeed::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    // The count is read separately, not counted from the items, so the two can differ.
    return NotificationFeed(read.recordList<AppNotification>("items"),
                            read.integer("unread_count"));
}

} // namespace mivo
