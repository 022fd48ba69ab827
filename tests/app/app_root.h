#pragma once

#include "app/app_session.h"
#include "app/feed_controller.h"
#include "app/mivo_app.h"
#include "app/mivo_channel.h"
#include "app/mivo_navigator.h"
#include "app/mivo_router_delegate.h"
#include "await.h"
#include "settle.h"
#include "signed_in_client.h"
#include "ui/motion.h"

#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace mivo::test {

// The application root in a window, over a service whose learner has a complete profile; signed
// in or not. Once signed in, the feed's first refresh has ended.
struct AppRoot : SignedInClient {
    QTemporaryDir folder;
    QSettings preferences{folder.filePath(QStringLiteral("p.ini")), QSettings::IniFormat};
    MivoChannel channel;
    QWidget window;
    MivoApp* root;

    explicit AppRoot(bool signedIn, QSize size = QSize(1280, 800)) {
        MivoMotion::setReduced(true);
        if (!signedIn)
            store->clear();
        fake.on("GET", "/api/v1/me",
                FakeReply::json(QJsonObject{{"id", "u1"}, {"profile_complete", true}}));
        root = new MivoApp(api, preferences, channel, &window);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(root);
        window.resize(size);
        window.show();
        settle(
            [this, signedIn] {
                return root->session().phase() ==
                       (signedIn ? SessionPhase::ready : SessionPhase::signedOut);
            },
            "the session to restore");
        if (signedIn)
            settle([this] { return root->feed().loaded(); }, "the feed's first refresh");
    }

    ~AppRoot() {
        // Requests the root started by itself (marking badges seen) end before the client goes.
        QCoreApplication::processEvents();
        settle([this] { return noOutstandingReply(api); }, "the root's requests to end");
        MivoMotion::setReduced(false);
    }

    QString uri() const { return root->routerDelegate().currentUri().toString(); }
    QStringList pages() const { return root->navigator().pageNames(); }
    QWidget* top() const { return root->navigator().content(pages().last()); }

    // Signs in the way the sign-in page does: the client holds tokens, the account is loaded
    // again, and the feed refreshes.
    void signIn() {
        api.storeTokens(QStringLiteral("a1"), QStringLiteral("r1"));
        await(root->session().reloadAccount());
        settle([this] { return root->feed().loaded(); }, "the feed's refresh");
    }
};

} // namespace mivo::test
