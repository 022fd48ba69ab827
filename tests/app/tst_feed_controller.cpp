#include "app/app_session.h"
#include "app/feed_controller.h"
#include "await.h"
#include "signed_in_client.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace mivo;
using namespace mivo::test;

namespace {

// A feed over a session that signs in as the learner u1 when asked.
struct Feed : SignedInClient {
    QTemporaryDir folder;
    QSettings preferences{folder.filePath(QStringLiteral("p.ini")), QSettings::IniFormat};
    std::unique_ptr<AppSession> session;
    std::unique_ptr<FeedController> feed;

    Feed() {
        fake.on("GET", "/api/v1/me",
                FakeReply::json(QJsonObject{{"id", "u1"}, {"profile_complete", true}}));
        fake.set("GET", "/api/v1/me/notifications",
                 FakeReply::json(QJsonObject{{"items", QJsonArray{}}, {"unread_count", 3}}));
        fake.set("GET", "/api/v1/me/badges",
                 FakeReply::json(QJsonObject{
                     {"items", QJsonArray{QJsonObject{{"code", "first"},
                                                      {"earned_at", "2024-03-01T10:00:00Z"},
                                                      {"unseen", true}}}}}));
        session = std::make_unique<AppSession>(api, preferences);
        feed = std::make_unique<FeedController>(*session);
    }

    // Waits for the feed's next notification.
    bool notified() {
        QSignalSpy changes(feed.get(), &FeedController::changed);
        return changes.wait(10000);
    }
};

} // namespace

class TestFeedController : public QObject {
    Q_OBJECT

private slots:
    void refreshesOnceReadyAndClearsWhenSignedOut();
    void unauthorizedRefreshSignsOut();
    void badgesSeenAtOnceWhateverTheService_data();
    void badgesSeenAtOnceWhateverTheService();
};

void TestFeedController::refreshesOnceReadyAndClearsWhenSignedOut() {
    Feed feed;
    QVERIFY(feed.notified());
    QCOMPARE(feed.feed->notifications().unreadCount(), 3);
    QCOMPARE(feed.feed->badges().unseen().size(), 1);

    feed.session->_forget();
    QCOMPARE(feed.feed->notifications().unreadCount(), 0);
    QVERIFY(feed.feed->badges().items().isEmpty());
}

void TestFeedController::unauthorizedRefreshSignsOut() {
    Feed feed;
    QVERIFY(feed.notified());
    feed.fake.set("GET", "/api/v1/me/notifications",
                  FakeReply::json(QJsonObject{{"code", "unauthorized"}}, 401));
    feed.fake.set("POST", "/api/v1/auth/refresh",
                  FakeReply::json(QJsonObject{{"code", "invalid_session"}}, 401));
    await(feed.feed->refresh());
    QCOMPARE(feed.session->phase(), SessionPhase::signedOut);
}

void TestFeedController::badgesSeenAtOnceWhateverTheService_data() {
    QTest::addColumn<int>("status");
    QTest::newRow("accepted") << 204;
    QTest::newRow("failed") << 500;
}

void TestFeedController::badgesSeenAtOnceWhateverTheService() {
    QFETCH(int, status);
    Feed feed;
    QVERIFY(feed.notified());
    feed.fake.set("POST", "/api/v1/me/badges/seen", FakeReply::text(status, "", ""));
    QSignalSpy changes(feed.feed.get(), &FeedController::changed);
    Started<void> marking(feed.feed->badgesSeen());
    QCOMPARE(changes.size(), 1);
    QVERIFY(feed.feed->badges().unseen().isEmpty());
    marking.result();
    QCOMPARE(feed.fake.requestsTo("/api/v1/me/badges/seen").size(), 1);
    QVERIFY(feed.feed->badges().unseen().isEmpty());
}

QTEST_MAIN(TestFeedController)
#include "tst_feed_controller.moc"
