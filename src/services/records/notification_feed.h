#pragma once

#include "services/records/app_notification.h"

#include <QJsonObject>
#include <QList>

namespace mivo {

// The learner's notifications, newest first as the service sends them.
class NotificationFeed {
public:
    explicit NotificationFeed(QList<AppNotification> items = {}, int unreadCount = 0);

    static NotificationFeed fromJson(const QJsonObject& json);

    const QList<AppNotification>& items() const { return _items; }
    // As counted by the service.
    int unreadCount() const { return _unreadCount; }

private:
    QList<AppNotification> _items;
    int _unreadCount;
};

} // namespace mivo
