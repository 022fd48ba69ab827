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
#include "await.h"
#include "page_window.h"
#include "settle.h"
#include "signed_in_client.h"
#include "ui/motion.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace mivo::test {

// An update controller that has found an offer.
class OfferingUpdates : public UpdateController {
public:
    void offer(const QString& version, UpdatePhase phase) {
        _offer = UpdateOffer(version, QString(), QUrl(), std::nullopt, true);
        _set(phase);
    }
};

// A window that provides every scope of the application root, over a signed-in learner whose
// account the fake service answers with `account`; the feed's first refresh has ended. Pages
// are put into `window` by the test; the router's own page list stays empty.
struct FrameHost : SignedInClient {
    QTemporaryDir folder;
    QSettings preferences{folder.filePath(QStringLiteral("p.ini")), QSettings::IniFormat};
    OfferingUpdates updates;
    std::unique_ptr<AppSession> session;
    std::unique_ptr<FeedController> feed;
    std::unique_ptr<StoreController> store;
    std::unique_ptr<MivoRouterDelegate> router;
    PageWindow window;

    explicit FrameHost(QJsonObject account = {}) {
        MivoMotion::setReduced(true);
        account.insert(QStringLiteral("profile_complete"), true);
        fake.on("GET", "/api/v1/me", FakeReply::json(account));
        session = std::make_unique<AppSession>(api, preferences);
        feed = std::make_unique<FeedController>(*session);
        store = std::make_unique<StoreController>(*session);
        router = std::make_unique<MivoRouterDelegate>(
            *session, [](QWidget*, const QUrl&) { return QList<MivoRoutePage>{}; });
        settle([this] { return feed->loaded(); }, "the feed's first refresh");

        UpdateScope::provide(&window, &updates);
        FeedScope::provide(&window, feed.get());
        StoreScope::provide(&window, store.get());
        SessionScope::provide(&window, session.get());
        MivoNavScope::provide(&window, router.get());
        setDirection(Qt::RightToLeft);
    }

    ~FrameHost() {
        // Held requests end, and every request ends before the client goes.
        fake.releaseHeld();
        QCoreApplication::processEvents();
        settle([this] { return noOutstandingReply(api); }, "the requests to end");
        MivoMotion::setReduced(false);
    }

    // The Persian interface right to left, or the English one left to right.
    void setDirection(Qt::LayoutDirection direction) {
        const bool persian = direction == Qt::RightToLeft;
        window.setLocale(persian ? QLocale(QLocale::Persian, QLocale::Iran)
                                 : QLocale(QLocale::English));
        window.setLayoutDirection(direction);
    }

    // The window shown at the size, with its events handled.
    void show(QSize size) {
        window.resize(size);
        window.show();
        QCoreApplication::processEvents();
    }

    QString uri() const { return router->currentUri().toString(); }

    // Loads the catalogue with the two plans answered as given: access or not, none failing.
    void plans(std::optional<bool> plusAccess, std::optional<bool> tutoringAccess) {
        fake.set("GET", "/api/v1/courses", FakeReply::json(QJsonArray{}));
        fake.set("GET", "/api/v1/me/enrollments",
                 FakeReply::json(QJsonObject{{"items", QJsonArray{}}}));
        fake.on("GET", "/api/v1/me/subscription", [=](const FakeRequest& request) {
            const std::optional<bool> access =
                request.query().contains("tutoring") ? tutoringAccess : plusAccess;
            if (!access)
                return FakeReply::json(QJsonObject{{"error", "down"}}, 500);
            return FakeReply::json(QJsonObject{{"status", "active"}, {"access", *access}});
        });
        await(session->loadCatalog(true)); // the plans included
    }
};

} // namespace mivo::test
