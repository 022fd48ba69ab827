#include "app/feed_controller.h"

#include "app/app_session.h"
#include "services/core_api.h"
#include "services/core_api_exception.h"

#include <QPointer>
#include <QTimer>

namespace mivo {

namespace {

// The load's value; none when it failed, noting a failure that means the learner is signed out.
template <typename T>
QCoro::Task<std::optional<T>> attempt(QCoro::Task<T> load, bool* signedOut) {
    try {
        co_return co_await std::move(load);
    } catch (const CoreApiException& failure) {
        *signedOut = *signedOut || failure.isSignedOut();
    } catch (...) {
        // The feed keeps what it showed.
    }
    co_return std::nullopt;
}

} // namespace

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
    // Both requests go out at once.
    bool signedOut = false;
    QCoro::Task<std::optional<NotificationFeed>> notificationsLoad =
        attempt(_session.api().notifications(), &signedOut);
    QCoro::Task<std::optional<BadgeCollection>> badgesLoad =
        attempt(_session.api().badges(), &signedOut);
    const std::optional<NotificationFeed> notifications = co_await std::move(notificationsLoad);
    const std::optional<BadgeCollection> badges = co_await std::move(badgesLoad);
    // A result for a learner who has gone since is dropped.
    if (!self || _accountId != account)
        co_return;
    if (signedOut) {
        _session._forget();
        co_return;
    }
    if (notifications)
        _notifications = *notifications;
    if (badges)
        _badges = *badges;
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
