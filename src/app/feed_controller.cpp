#include "app/feed_controller.h"

#include "app/app_session.h"
#include "services/core_api.h"
#include "services/load_outcome.h"

#include <QPointer>
#include <QTimer>

namespace mivo {

FeedController::FeedController(AppSession& session, QObject* parent)
    : QObject(parent)
    , _session(session)
    , _timer(new QTimer(this)) {
    _timer->setInterval(refreshInterval);
    connect(_timer, &QTimer::timeout, this, [this] { refresh(); });
    connect(&session, &AppSession::changed, this, &FeedController::_followSession);
    _followSession();
}

void FeedController::_followSession() {
    const std::optional<AccountProfile>& account = _session.account();
    if (_session.phase() == SessionPhase::ready && account) {
        if (_accountId == account->id())
            return;
        _accountId = account->id();
        _timer->start();
        // After the session's notification: a refresh that fails at once must not sign out
        // inside it. The refresh runs on by itself and reports through changed().
        QMetaObject::invokeMethod(
            this, [this] { refresh(); }, Qt::QueuedConnection);
        return;
    }
    if (!_accountId)
        return;
    _accountId.reset();
    _timer->stop();
    _clear();
}

void FeedController::_clear() {
    _notifications = NotificationFeed();
    _badges = BadgeCollection();
    emit changed();
}

QCoro::Task<> FeedController::refresh() {
    const QPointer<FeedController> self(this);
    const std::optional<QString> account = _accountId;
    if (!account)
        co_return;
    // Both requests go out at once. A load that fails leaves what the feed showed.
    QCoro::Task<LoadOutcome<NotificationFeed>> notificationsLoad =
        outcomeOf(_session.api().notifications());
    QCoro::Task<LoadOutcome<BadgeCollection>> badgesLoad = outcomeOf(_session.api().badges());
    const LoadOutcome<NotificationFeed> notifications = co_await std::move(notificationsLoad);
    const LoadOutcome<BadgeCollection> badges = co_await std::move(badgesLoad);
    // A result for a learner who has gone since is dropped; a 401 has signed the learner out
    // through the client already.
    if (!self || _accountId != account)
        co_return;
    if (notifications.value)
        _notifications = *notifications.value;
    if (badges.value)
        _badges = *badges.value;
    emit changed();
}

QCoro::Task<> FeedController::badgesSeen() {
    QList<BadgeItem> seen;
    for (const BadgeItem& item : _badges.items()) {
        BadgeItem::Fields fields = item.fields();
        fields.unseen = false;
        seen.append(BadgeItem(fields));
    }
    _badges = BadgeCollection(seen);
    emit changed();
    try {
        co_await _session.api().markBadgesSeen();
    } catch (...) {
        // Swallowed: the badges stay seen here.
    }
}

} // namespace mivo
