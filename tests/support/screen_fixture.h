#pragma once

#include "app/app_session.h"
#include "app/feed_controller.h"
#include "app/feed_scope.h"
#include "app/mivo_nav.h"
#include "app/mivo_router_delegate.h"
#include "app/session_scope.h"
#include "app/store_controller.h"
#include "app/store_scope.h"
#include "app/update_controller.h"
#include "app/update_scope.h"
#include "page_window.h"
#include "services/core_api.h"
#include "services/memory_secure_store.h"
#include "services/records/account_profile.h"
#include "services/records/badge_collection.h"
#include "services/records/learner_subscription.h"
#include "services/records/notification_feed.h"
#include "ui/motion.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace mivo::test {

// What the holders hold when a screen test starts: a ready learner by default.
struct CannedState {
    SessionPhase phase = SessionPhase::ready;
    std::optional<AccountProfile> account =
        AccountProfile::fromJson(QJsonObject{{"id", "u1"}, {"profile_complete", true}});
    QList<CourseSummary> courses{};
    QList<LearnerEnrollment> enrollments{};
    std::optional<LearnerSubscription> plus{};
    std::optional<LearnerSubscription> tutoring{};
    QList<LibraryBook> library{};
    NotificationFeed notifications = NotificationFeed();
    BadgeCollection badges = BadgeCollection();
    // Whether the feed counts as loaded once (pages that wait for its first load).
    bool feedLoaded = false;
    // The service the client talks to (a fake service's base URL); none: a port where nothing
    // listens.
    std::optional<QString> service{};
    // The feed's study statistics and activity; none keeps the feed's initial ones.
    std::optional<StudyStats> study{};
    std::optional<LearnerActivity> activity{};
};

// A plan's state with access or without.
inline LearnerSubscription plan(bool access) {
    return LearnerSubscription::fromJson(QJsonObject{{"status", "active"}, {"access", access}});
}

// A session that starts from canned state instead of the service.
class CannedSession : public AppSession {
public:
    using AppSession::AppSession;

    // The catalogue and the library count as loaded, so a screen's load asks nothing.
    void seed(const CannedState& state) {
        ++_generation; // the start-up restore that is still running is dropped
        _phase = state.phase;
        _account = state.account;
        _courses = state.courses;
        _enrollments = state.enrollments;
        _catalogLoaded = true;
        _plus = state.plus;
        _tutoring = state.tutoring;
        _library = state.library;
        _libraryLoaded = true;
        emit changed();
    }
};

class CannedFeed : public FeedController {
public:
    using FeedController::FeedController;

    // Before the session is seeded: the feed then counts as refreshed for its learner and asks
    // the service for nothing.
    void seed(const CannedState& state) {
        if (state.phase == SessionPhase::ready && state.account)
            _learnerId = state.account->id();
        _tutoringAccess = state.tutoring && state.tutoring->access();
        _notifications = state.notifications;
        _badges = state.badges;
        if (state.study)
            _study = *state.study;
        if (state.activity)
            _activity = *state.activity;
        _loaded = state.feedLoaded;
        emit changed();
    }

    // New study statistics, as a load of them would store and announce.
    void setStudy(const StudyStats& study) {
        _study = study;
        emit changed();
    }
};

// One screen over holders fed canned state: nothing is asked of a service and nothing waits for
// a first refresh (unless the state names a service, the client's address is a port where nothing
// listens, so a request a screen makes fails as a transport failure; a test that lets one go out
// waits for its end). `window`
// provides every scope of the application root; make the screen with it as the parent, then show
// it:
//
//     ScreenFixture fixture({.plus = plan(false)});
//     auto* screen = fixture.make<LibraryScreen>();
//     fixture.show(QSize(600, 800));
//
// The end-to-end tests keep the real development service (AppRoot, FrameHost).
struct ScreenFixture {
    QTemporaryDir folder;
    QSettings preferences{folder.filePath(QStringLiteral("p.ini")), QSettings::IniFormat};
    MemorySecureStore* tokens = new MemorySecureStore; // owned by the client
    CoreApi api;
    UpdateController updates;
    std::unique_ptr<CannedSession> session;
    std::unique_ptr<CannedFeed> feed;
    std::unique_ptr<StoreController> store;
    std::unique_ptr<MivoRouterDelegate> router;
    PageWindow window;

    explicit ScreenFixture(const CannedState& state = CannedState())
        : api(state.service.value_or(QStringLiteral("http://127.0.0.1:9/api/v1")),
              std::unique_ptr<SecureStore>(tokens)) {
        MivoMotion::setReduced(true);
        // Without a stored token the session's restore ends at once, asking nothing.
        session = std::make_unique<CannedSession>(api, preferences);
        feed = std::make_unique<CannedFeed>(*session);
        store = std::make_unique<StoreController>(*session);
        router = std::make_unique<MivoRouterDelegate>(
            *session, [](QWidget*, const QUrl&) { return QList<MivoRoutePage>{}; });
        feed->seed(state);
        session->seed(state);
        // A token, so that a request a screen makes fails by transport, never as a sign-out.
        tokens->setValue(CoreApi::accessTokenKey, QStringLiteral("canned"));

        UpdateScope::provide(&window, &updates);
        FeedScope::provide(&window, feed.get());
        StoreScope::provide(&window, store.get());
        SessionScope::provide(&window, session.get());
        MivoNavScope::provide(&window, router.get());
        setDirection(Qt::RightToLeft);
    }

    // The window goes first (it is the last member), and its screens with it.
    ~ScreenFixture() { MivoMotion::setReduced(false); }

    template <typename Screen, typename... Arguments>
    Screen* make(Arguments&&... arguments) {
        return new Screen(std::forward<Arguments>(arguments)..., &window);
    }

    // The Persian interface right to left, or the English one left to right.
    void setDirection(Qt::LayoutDirection direction) {
        const bool persian = direction == Qt::RightToLeft;
        window.setLocale(persian ? QLocale(QLocale::Persian, QLocale::Iran)
                                 : QLocale(QLocale::English));
        window.setLayoutDirection(direction);
    }

    // The window shown at the size, its first screen laid out to fill it.
    void show(QSize size) {
        window.resize(size);
        for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->setGeometry(window.rect());
        window.show();
        QCoreApplication::processEvents();
    }

    QString uri() const { return router->currentUri().toString(); }
};

} // namespace mivo::test
