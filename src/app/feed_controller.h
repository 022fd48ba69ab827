#pragma once

#include "services/records/badge_collection.h"
#include "services/records/notification_feed.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <optional>

class QTimer;

namespace mivo {

class AppSession;

// The learner's feed: the notifications and the badges. It follows the session by itself: while
// a learner is signed in and ready it refreshes at once and then every 300 s; otherwise it holds
// nothing.
class FeedController : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds refreshInterval{300};

    // The session must outlive the controller.
    explicit FeedController(AppSession& session, QObject* parent = nullptr);

    // Never absent: empty with no unread item until the first refresh.
    const NotificationFeed& notifications() const { return _notifications; }
    const BadgeCollection& badges() const { return _badges; }

    // Fetches the notifications and the badges again; failures keep what was there (a 401 signs
    // the learner out through the client).
    QCoro::Task<> refresh();
    // Marks every badge seen at once, then tells the service; its failures are swallowed.
    QCoro::Task<> badgesSeen();

signals:
    void changed();

private:
    void _followSession();
    void _clear();

    AppSession& _session;
    QTimer* _timer;

protected:
    // The state, open to subclasses so that screen tests can start from a canned one.
    // The learner the feed belongs to; none while nobody is ready.
    std::optional<QString> _accountId;
    NotificationFeed _notifications;
    BadgeCollection _badges;
};

} // namespace mivo
