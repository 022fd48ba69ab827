/*
 * Checks how a session ends and what is left for whoever signs in next, using a fake service with
 * canned replies. The fixture waits until the session is ready; the tests then end it by a refused
 * request, by signing out or by forgetting it directly. They look at the phase, the loaded data,
 * the signals and the router's place. The last scenario holds replies back so that loads of two
 * learners overlap.
 */
#include "app/app_session.h"
#include "app/mivo_router_delegate.h"
#include "await.h"
#include "focus_guard.h"
#include "service_paths.h"
#include "services/core_api_exception.h"
#include "services/records/badge_collection.h"
#include "signed_in_client.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace mivo;
using namespace mivo::test;
using namespace mivo::test::paths;

namespace {

// A catalogue of one course with nothing but an id, which is enough to tell whose reply was kept.
FakeReply courseList(const QString& id) {
    return FakeReply::json(QJsonArray{QJsonObject{{"id", id}}});
}

// Here the id sits one level deeper, inside the "book" object of each item.
FakeReply bookList(const QString& id) {
    return FakeReply::json(
        QJsonObject{{"items", QJsonArray{QJsonObject{{"book", QJsonObject{{"id", id}}}}}}});
}

// A ready session over a fake service whose renewal always fails.
struct Fixture : SignedInClient {
    // The base class is built first, so the fake service and its client exist before these
    // members. The session comes last because it uses the settings, and it is therefore destroyed
    // before them.
    QTemporaryDir folder;
    QSettings preferences{folder.filePath(QStringLiteral("preferences.ini")), QSettings::IniFormat};
    std::unique_ptr<AppSession> session;

    // The replies are set before the session is made, because it gets to the ready phase without a
    // further call; the constructor only waits for that.
    Fixture() {
        fake.on("GET", me, FakeReply::json(QJsonObject{{"id", "u1"}, {"profile_complete", true}}));
        fake.on("GET", courses, courseList(QStringLiteral("sv")));
        fake.on("GET", enrollments, FakeReply::json(QJsonObject{{"items", QJsonArray{}}}));
        fake.on("GET", subscription, FakeReply::json(QJsonObject{{"status", "active"}}));
        fake.on("GET", library, bookList(QStringLiteral("b1")));
        // With renewal refused, a 401 cannot be cured by fetching a new token, so it ends the
        // session.
        fake.on("POST", refresh, failure(401));
        fake.on("POST", logout, FakeReply::json(QJsonObject{}));
        session = std::make_unique<AppSession>(api, preferences);
        const AppSession* watched = session.get();
        [[maybe_unused]] const bool ready =
            QTest::qWaitFor([watched] { return watched->phase() == SessionPhase::ready; });
    }

    // A new learner signs in on the same client (tokens and account).
    void signInAgain() {
        // The tokens go into the store before the account is reloaded, so that the reload runs as
        // a signed-in learner.
        store->setValue(CoreApi::accessTokenKey, QStringLiteral("a2"));
        store->setValue(CoreApi::refreshTokenKey, QStringLiteral("r2"));
        await(session->reloadAccount());
    }
};

} // namespace

class TestSessionSignOut : public QObject {
    Q_OBJECT

private slots:
    void anyRefusedRequestSignsOut();
    void signOutForgetsOnce_data();
    void signOutForgetsOnce();
    void catalogueRefusedByEitherRequest_data();
    void catalogueRefusedByEitherRequest();
    void nextLearnerNeverJoinsALoadOfTheLast();
    void nextLearnerStartsAtHome_data();
    void nextLearnerStartsAtHome();
};

void TestSessionSignOut::anyRefusedRequestSignsOut() {
    // A request the session did not make: the caller does nothing about the 401.
    Fixture fixture;
    // Fills the courses first; otherwise the checks below that they are gone would hold from the
    // start.
    await(fixture.session->loadCatalog());
    fixture.fake.set("GET", "/api/v1/me/badges", failure(401));
    QVERIFY(failureOf<CoreApiException>(Started(fixture.api.badges())));
    QCOMPARE(fixture.session->phase(), SessionPhase::signedOut);
    QVERIFY(!fixture.session->account());
    QVERIFY(fixture.session->courses().isEmpty());
    QVERIFY(!fixture.session->catalogLoaded());
}

// The learner is signed out locally whatever the service answers to the logout request.
void TestSessionSignOut::signOutForgetsOnce_data() {
    QTest::addColumn<int>("logoutStatus");
    QTest::newRow("accepted") << 200;
    QTest::newRow("refused") << 401;
    QTest::newRow("server error") << 500;
}

void TestSessionSignOut::signOutForgetsOnce() {
    QFETCH(int, logoutStatus);
    Fixture fixture;
    if (logoutStatus != 200)
        fixture.fake.set("POST", logout, failure(logoutStatus));
    QStringList phases;
    // Notes the phase at every change. The list must be exactly one "signedOut", so a second
    // forgetting, as a 401 on logout might cause, or a change in another phase fails the test.
    connect(fixture.session.get(), &AppSession::changed, this, [&] {
        phases.append(fixture.session->phase() == SessionPhase::signedOut ? "signedOut" : "other");
    });
    await(fixture.session->signOut());
    QCOMPARE(phases, QStringList{"signedOut"});
    QVERIFY(!fixture.access());
}

void TestSessionSignOut::catalogueRefusedByEitherRequest_data() {
    QTest::addColumn<int>("coursesStatus");
    QTest::addColumn<int>("enrollmentsStatus");
    QTest::newRow("courses refused") << 401 << 200;
    QTest::newRow("enrolments refused") << 200 << 401;
    // The refusal outweighs the other request's plain failure: the session ends and no catalogue
    // error is left to show.
    QTest::newRow("courses fail, enrolments refused") << 500 << 401;
    QTest::newRow("courses refused, enrolments fail") << 401 << 500;
}

void TestSessionSignOut::catalogueRefusedByEitherRequest() {
    QFETCH(int, coursesStatus);
    QFETCH(int, enrollmentsStatus);
    Fixture fixture;
    if (coursesStatus != 200)
        fixture.fake.set("GET", courses, failure(coursesStatus));
    if (enrollmentsStatus != 200)
        fixture.fake.set("GET", enrollments, failure(enrollmentsStatus));
    // Drops the requests made so far, so the check on the subscription below sees only what
    // loadCatalog sends.
    fixture.fake.clearLog();

    await(fixture.session->loadCatalog());
    QCOMPARE(fixture.session->phase(), SessionPhase::signedOut);
    QVERIFY(!fixture.session->catalogLoading());
    QVERIFY(!fixture.session->catalogError());
    // Once the catalogue is refused, the load must not go on to ask for the subscription.
    QVERIFY(fixture.fake.requestsTo(subscription).isEmpty());
}

void TestSessionSignOut::nextLearnerStartsAtHome_data() {
    QTest::addColumn<bool>("signedOutByLearner"); // else the session ended with a 401
    QTest::addColumn<QString>("nextLearner");
    QTest::addColumn<QString>("expectedUri");
    QTest::addColumn<int>("expectedHistory");
    QTest::newRow("signed out") << true << "u2"
                                << "/" << 0;
    QTest::newRow("session ended, another learner") << false << "u2"
                                                    << "/" << 0;
    // Three go calls from "/" leave /account current and "/", /notifications and /progress in the
    // history, hence 3.
    QTest::newRow("session ended, the same learner back where they were") << false << "u1"
                                                                          << "/account" << 3;
}

void TestSessionSignOut::nextLearnerStartsAtHome() {
    QFETCH(bool, signedOutByLearner);
    QFETCH(QString, nextLearner);
    QFETCH(QString, expectedUri);
    QFETCH(int, expectedHistory);
    Fixture fixture;
    // Made while the learner is signed in, so that it lives through the end of the session. It
    // needs no pages, as only its URI and history are read.
    MivoRouterDelegate router(*fixture.session,
                              [](QWidget*, const QUrl&) { return QList<MivoRoutePage>(); });
    for (const char* path : {"/notifications", "/progress", "/account"})
        router.go(QString::fromLatin1(path));

    if (signedOutByLearner) {
        // Signing out leaves nothing of the learner's pages behind, whoever comes next.
        await(fixture.session->signOut());
        QCOMPARE(router.currentUri(), QUrl(expectedUri));
        QCOMPARE(router.history().size(), expectedHistory);
        return;
    }
    // Ends the session without the learner asking for it, which is the case where the router may
    // keep its place for the same account.
    fixture.session->_forget();
    // The account reply must be changed before signing in again, since the reload reads the id
    // from it.
    fixture.fake.set("GET", me,
                     FakeReply::json(QJsonObject{{"id", nextLearner}, {"profile_complete", true}}));
    fixture.signInAgain();
    QCOMPARE(fixture.session->phase(), SessionPhase::ready);
    QCOMPARE(router.currentUri(), QUrl(expectedUri));
    QCOMPARE(router.history().size(), expectedHistory);
}

void TestSessionSignOut::nextLearnerNeverJoinsALoadOfTheLast() {
    Fixture fixture;
    // A parked reply is held by the fake service until releaseHeld, which keeps these loads
    // running while the learner changes.
    fixture.fake.set("GET", courses, courseList(QStringLiteral("old")).parked());
    fixture.fake.set("GET", library, bookList(QStringLiteral("old")).parked());
    Started catalog(fixture.session->loadCatalog());
    Started books(fixture.session->loadLibrary());
    // Both requests must have reached the service before the session is forgotten, or they would
    // not be the last learner's.
    QTRY_COMPARE(fixture.fake.heldCount(), 2);

    fixture.session->_forget();
    // The two held requests keep their "old" replies; only requests made from here on get "new".
    fixture.fake.set("GET", courses, courseList(QStringLiteral("new")).parked());
    fixture.fake.set("GET", library, bookList(QStringLiteral("new")).parked());
    fixture.signInAgain();
    Started nextCatalog(fixture.session->loadCatalog());
    Started nextBooks(fixture.session->loadLibrary());
    // Two old and two new requests make four. Had the new loads joined the running ones, the count
    // would stay at 2.
    QTRY_COMPARE(fixture.fake.heldCount(), 4); // the next learner's loads went out on their own

    // The last learner's results are dropped; the next learner's are kept.
    fixture.fake.releaseHeld();
    // All four loads are finished before anything is checked, so an old result that came through
    // would show up as the id "old".
    catalog.result();
    books.result();
    nextCatalog.result();
    nextBooks.result();
    QVERIFY(fixture.session->catalogLoaded());
    QCOMPARE(fixture.session->courses().size(), 1);
    QCOMPARE(fixture.session->courses().first().id(), QStringLiteral("new"));
    QVERIFY(fixture.session->libraryLoaded());
    QCOMPARE(fixture.session->library().first().id(), QStringLiteral("new"));
    // The dropped loads must not leave a loading flag set for the next learner.
    QVERIFY(!fixture.session->catalogLoading());
    QVERIFY(!fixture.session->libraryLoading());
}

MIVO_GUARDED_TEST_MAIN(TestSessionSignOut)
#include "tst_session_sign_out.moc"
