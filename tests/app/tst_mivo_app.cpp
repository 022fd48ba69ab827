#include "app/app_session.h"
#include "app/mivo_app.h"
#include "app/mivo_channel.h"
#include "app/mivo_navigator.h"
#include "app/mivo_router_delegate.h"
#include "await.h"
#include "signed_in_client.h"

#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace mivo;
using namespace mivo::test;

namespace {

// The root in a window, over a service whose learner has the profile state given.
struct Root : SignedInClient {
    QTemporaryDir folder;
    QSettings preferences{folder.filePath(QStringLiteral("p.ini")), QSettings::IniFormat};
    MivoChannel channel;
    QWidget window;
    MivoApp* root;

    explicit Root(bool signedIn) {
        if (!signedIn)
            store->clear();
        fake.on("GET", "/api/v1/me", FakeReply::json(QJsonObject{{"profile_complete", true}}));
        root = new MivoApp(api, preferences, channel, &window);
        window.resize(1280, 800);
        window.show();
        [[maybe_unused]] const bool settled = QTest::qWaitFor([this] {
            return root->session().phase() == SessionPhase::ready ||
                   root->session().phase() == SessionPhase::signedOut;
        });
    }

    QString uri() const { return root->routerDelegate().currentUri().toString(); }
};

} // namespace

class TestMivoApp : public QObject {
    Q_OBJECT

private slots:
    void pagesFollowThePhase();
    void showAboutOnlyWhenReady_data();
    void showAboutOnlyWhenReady();
    void languageSwitchMirrorsTheInterface();
    void topPaddingClearsTheWindowButtons_data();
    void topPaddingClearsTheWindowButtons();
};

void TestMivoApp::pagesFollowThePhase() {
    Root app(false);
    QCOMPARE(app.root->navigator().pageNames(), QStringList{"sign-in"});
    app.root->routerDelegate().go(QStringLiteral("/library"));
    QCOMPARE(app.root->navigator().pageNames(), QStringList{"sign-in"});

    app.root->session().profileSaved(
        AccountProfile::fromJson(QJsonObject{{"profile_complete", true}}));
    QCOMPARE(app.root->navigator().pageNames(), (QStringList{"home", "library"}));
}

void TestMivoApp::showAboutOnlyWhenReady_data() {
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("uri");
    QTest::newRow("signed out") << false << "/";
    QTest::newRow("ready") << true << "/about";
}

void TestMivoApp::showAboutOnlyWhenReady() {
    QFETCH(bool, signedIn);
    QFETCH(QString, uri);
    Root app(signedIn);
    app.channel.invoke(QStringLiteral("showAbout"));
    QCOMPARE(app.uri(), uri);
    app.channel.invoke(QStringLiteral("somethingElse"));
    QCOMPARE(app.uri(), uri);
}

void TestMivoApp::languageSwitchMirrorsTheInterface() {
    Root app(true);
    QCOMPARE(app.root->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(app.root->navigator().content("home")->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(app.window.windowTitle(), QStringLiteral("میوو"));

    await(app.root->session().changeLocale(QLocale(QLocale::English)));
    QCOMPARE(app.root->layoutDirection(), Qt::LeftToRight);
    QCOMPARE(app.root->navigator().content("home")->layoutDirection(), Qt::LeftToRight);
    QCOMPARE(app.root->navigator().content("home")->locale().language(), QLocale::English);
    QCOMPARE(app.window.windowTitle(), QStringLiteral("Mivo"));
}

void TestMivoApp::topPaddingClearsTheWindowButtons_data() {
    QTest::addColumn<QMargins>("padding");
    QTest::addColumn<QMargins>("clear");
    QTest::newRow("none") << QMargins() << QMargins(0, 32, 0, 0);
    QTest::newRow("taller") << QMargins(4, 40, 6, 8) << QMargins(4, 40, 6, 8);
    QTest::newRow("shorter") << QMargins(0, 12, 0, 20) << QMargins(0, 32, 0, 20);
}

void TestMivoApp::topPaddingClearsTheWindowButtons() {
    QFETCH(QMargins, padding);
    QFETCH(QMargins, clear);
    QCOMPARE(MivoApp::clearOfTrafficLights(padding), clear);
}

QTEST_MAIN(TestMivoApp)
#include "tst_mivo_app.moc"
