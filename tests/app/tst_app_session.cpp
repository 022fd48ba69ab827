/*
 * Runs AppSession against a fake service and checks how start-up, account reloads, locale changes,
 * sign-out, loads and enrolment move its phase and its data. A test builds a Fixture, which
 * answers the paths a session asks for, and usually takes from it a session that has finished
 * restoring. It then replaces a reply where a failure is wanted, runs a task to its end with await
 * or leaves it pending with Started, and compares the session's fields and the fake's request log.
 * Replies meant for start-up have to be set before restored() is called, since making the session
 * starts the requests.
 */
#include "app/app_session.h"
#include "await.h"
#include "service_paths.h"
#include "services/core_api_exception.h"
#include "settle.h"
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

// The answer of GET /me. The flag decides between the phases ready and needsProfile, and the id
// "u1" tells this learner from the "u2" that profileSaved brings in later.
FakeReply account(bool complete) {
    return FakeReply::json(QJsonObject{{"id", "u1"}, {"profile_complete", complete}});
}

// A signed-in client whose service knows one learner, and preferences of the test's own.
struct Fixture : SignedInClient {
    // Declared before the preferences, whose file path is taken from it. Members are destroyed in
    // reverse, so the settings object is gone before its directory is removed.
    QTemporaryDir folder;
    QSettings preferences{folder.filePath(QStringLiteral("preferences.ini")), QSettings::IniFormat};

    Fixture() {
        fake.on("GET", me, account(true));
        fake.on("GET", courses, FakeReply::json(QJsonArray{QJsonObject{{"id", "sv"}}}));
        fake.on("GET", enrollments,
                FakeReply::json(QJsonObject{
                    {"items", QJsonArray{QJsonObject{{"id", "e1"}, {"course_id", "sv"}}}}}));
        // The reply's id is the query it was asked with, so a test can see which of the two plan
        // requests filled which field: the first plan's id becomes "plan=mivo_plus", the other's
        // "plan=tutoring".
        fake.on("GET", subscription, [](const FakeRequest& request) {
            return FakeReply::json(
                QJsonObject{{"id", QString::fromLatin1(request.query())}, {"status", "active"}});
        });
        fake.on("GET", library,
                FakeReply::json(QJsonObject{
                    {"items", QJsonArray{QJsonObject{{"book", QJsonObject{{"id", "b1"}}}}}}}));
        // Refusing the refresh makes a 401 final: no new token arrives to repeat the request with,
        // and the session ends signed out. That is why the row "token refused" counts two
        // requests, the GET /me and this POST.
        fake.on("POST", refresh, failure(401));
    }

    // A session that has finished restoring.
    std::unique_ptr<AppSession> restored() {
        // The restore starts with the constructor, so the session is handed out only once that has
        // ended. The wait looks at it through a plain pointer, which stays valid when the owning
        // pointer is returned.
        auto session = std::make_unique<AppSession>(api, preferences);
        const AppSession* watched = session.get();
        settle(
            [watched] {
                // Only the two passing phases are waited out. Any other phase ends the wait,
                // signedOut and accountError included, so start-ups that fail can be tested
                // through restored() as well.
                return watched->phase() != SessionPhase::restoring &&
                       watched->phase() != SessionPhase::loadingAccount;
            },
            "the session to restore");
        return session;
    }
};

// Names the phase, so that a failed comparison prints a word and the phases can be table data. The
// switch has no default, which lets a compiler warn when a phase is added without a name here.
QString phaseName(SessionPhase phase) {
    switch (phase) {
    case SessionPhase::restoring:
        return QStringLiteral("restoring");
    case SessionPhase::signedOut:
        return QStringLiteral("signedOut");
    case SessionPhase::loadingAccount:
        return QStringLiteral("loadingAccount");
    case SessionPhase::accountError:
        return QStringLiteral("accountError");
    case SessionPhase::needsProfile:
        return QStringLiteral("needsProfile");
    case SessionPhase::ready:
        return QStringLiteral("ready");
    }
    return {};
}

// Every phase the session passes through from its making on, each change of phase once.
class PhaseLog {
public:
    // Reads the phase at each change signal and adds it only when it differs from the last one
    // added. The phase the session is already in is not recorded: a reload from ready logs
    // "loadingAccount", "ready", without a leading "ready".
    explicit PhaseLog(const AppSession& session) {
        _connection = QObject::connect(&session, &AppSession::changed, [this, &session] {
            const QString phase = phaseName(session.phase());
            if (_phases.isEmpty() || _phases.last() != phase)
                _phases.append(phase);
        });
    }
    // The lambda holds this object's address and was connected without a context object, so
    // nothing else ends the connection when the log goes before the session.
    ~PhaseLog() { QObject::disconnect(_connection); }
    // A copy would hold the same connection and cut it on its own destruction, while the lambda
    // would go on filling the first log.
    PhaseLog(const PhaseLog&) = delete;
    PhaseLog& operator=(const PhaseLog&) = delete;

    const QStringList& phases() const { return _phases; }

private:
    QStringList _phases;
    QMetaObject::Connection _connection;
};

// What the session holds, one "name=value" entry per field.
QStringList held(const AppSession& session, const SignedInClient& client) {
    // Flattening the state to strings lets one comparison cover every field listed, and a mismatch
    // names the entry that differs. Errors and tokens are reduced to being there or not, in the
    // order account, catalogue, library and access, refresh.
    const auto yesNo = [](bool yes) { return yes ? QStringLiteral("yes") : QStringLiteral("no"); };
    return {QStringLiteral("phase=") + phaseName(session.phase()),
            QStringLiteral("account=") +
                (session.account() ? session.account()->id() : QStringLiteral("none")),
            QStringLiteral("courses=") + QString::number(session.courses().size()),
            QStringLiteral("enrollments=") + QString::number(session.enrollments().size()),
            QStringLiteral("plus=") + yesNo(session.plusSubscription().has_value()),
            QStringLiteral("tutoring=") + yesNo(session.tutoringSubscription().has_value()),
            QStringLiteral("catalogLoaded=") + yesNo(session.catalogLoaded()),
            QStringLiteral("library=") + QString::number(session.library().size()),
            QStringLiteral("libraryLoaded=") + yesNo(session.libraryLoaded()),
            QStringLiteral("errors=") + yesNo(session.accountError() != nullptr) + u',' +
                yesNo(session.catalogError() != nullptr) + u',' +
                yesNo(session.libraryError() != nullptr),
            QStringLiteral("revision=") + QString::number(session.revision()),
            QStringLiteral("locale=") + session.locale().name(),
            QStringLiteral("tokens=") + yesNo(client.access().has_value()) + u',' +
                yesNo(client.refreshToken().has_value())};
}

} // namespace

class TestAppSession : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls the function ending in _data first and then runs the test of the same name once
    // for each row it added. The two names have to stay in step, or the test runs without its
    // data.
    void startUpEndsInAPhase_data();
    void startUpEndsInAPhase();
    void reloadAccount_data();
    void reloadAccount();
    void signingOutAndSavingTheProfile_data();
    void signingOutAndSavingTheProfile();
    void storedLocaleIsRestored_data();
    void storedLocaleIsRestored();
    void changedLocaleIsStored();

    void catalogLoadIsSharedAndCached();
    void catalogFailures_data();
    void catalogFailures();
    void loadsOfAForgottenLearnerAreDropped();
    void invalidateClearsOnlyTheCatalogError();
    void libraryLoads();
    void enrolAndLeave();
};

// With a stored token, start-up asks GET /me twice, first to try the token and then for the
// account. Both accepted rows therefore count 2 requests. The refused row also counts 2, but there
// the second is the token refresh, so its accountStatus is not reached.
void TestAppSession::startUpEndsInAPhase_data() {
    QTest::addColumn<bool>("tokenStored");
    QTest::addColumn<int>("meStatus");      // of the first GET /me
    QTest::addColumn<int>("accountStatus"); // of the second
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QString>("phase");
    QTest::addColumn<int>("requests");

    QTest::newRow("no token: no request") << false << 200 << 200 << true << "signedOut" << 0;
    QTest::newRow("accepted, complete profile") << true << 200 << 200 << true << "ready" << 2;
    QTest::newRow("accepted, incomplete profile")
        << true << 200 << 200 << false << "needsProfile" << 2;
    QTest::newRow("token refused") << true << 401 << 200 << true << "signedOut" << 2;
    QTest::newRow("account fetch fails") << true << 200 << 500 << true << "signedOut" << 2;
}

void TestAppSession::startUpEndsInAPhase() {
    QFETCH(bool, tokenStored);
    QFETCH(int, meStatus);
    QFETCH(int, accountStatus);
    QFETCH(bool, complete);
    QFETCH(QString, phase);
    QFETCH(int, requests);

    Fixture fixture;
    // The fixture comes signed in, so the token has to go before the session is made and looks for
    // it.
    if (!tokenStored)
        fixture.store->clear();
    // The first call replaces the fixture's reply and the second queues the one that follows it.
    // Swapping set and on would lose the difference between the two GET /me requests that the rows
    // depend on.
    fixture.fake.set("GET", me, meStatus == 200 ? account(complete) : failure(meStatus));
    fixture.fake.on("GET", me, accountStatus == 200 ? account(complete) : failure(accountStatus));

    const auto session = fixture.restored();
    QCOMPARE(phaseName(session->phase()), phase);
    // An account is held in exactly the two phases that follow a successful fetch. After a failed
    // one the session must not show a learner it is no longer signed in as.
    QCOMPARE(session->account().has_value(), phase == u"ready" || phase == u"needsProfile");
    QCOMPARE(int(fixture.fake.requests().size()), requests);
}

// A server error on a reload keeps the account already held, unlike the same error at start-up,
// which ends signed out with no account. A 401 drops it, because the refresh is refused too.
void TestAppSession::reloadAccount_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("phases");
    QTest::addColumn<bool>("keepsAccount");
    QTest::newRow("complete") << 200 << QStringList{"loadingAccount", "ready"} << true;
    QTest::newRow("server error") << 500 << QStringList{"loadingAccount", "accountError"} << true;
    QTest::newRow("signed out elsewhere")
        << 401 << QStringList{"loadingAccount", "signedOut"} << false;
}

void TestAppSession::reloadAccount() {
    QFETCH(int, status);
    QFETCH(QStringList, phases);
    QFETCH(bool, keepsAccount);

    Fixture fixture;
    const auto session = fixture.restored();
    QCOMPARE(session->phase(), SessionPhase::ready);
    fixture.fake.set("GET", me, status == 200 ? account(true) : failure(status));

    // The log starts only after the restore, so it holds the phases of the reload alone.
    const PhaseLog seen(*session);
    await(session->reloadAccount());
    QCOMPARE(seen.phases(), phases);
    QCOMPARE(session->account().has_value(), keepsAccount);
    // Only the server error leaves an accountError. The 401 row ends signed out with none, as
    // being signed out is an outcome of its own and not a failed load.
    QCOMPARE(session->accountError() != nullptr, status == 500);
}

void TestAppSession::signingOutAndSavingTheProfile_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("after");
    // Signed out: the learner's data goes; the locale, the errors, the revision and the stored
    // tokens (which only the service's logout removes) stay.
    const auto signedOut = [](const char* tokens) {
        return QStringList{"phase=signedOut",
                           "account=none",
                           "courses=0",
                           "enrollments=0",
                           "plus=no",
                           "tutoring=no",
                           "catalogLoaded=no",
                           "library=0",
                           "libraryLoaded=no",
                           "errors=yes,yes,yes",
                           "revision=1",
                           "locale=en_US",
                           QStringLiteral("tokens=") + QLatin1String(tokens)};
    };
    // The first two rows expect the same state: a logout that the service refuses still signs out
    // here and removes both tokens. _forget sends no logout and leaves the tokens, hence
    // "yes,yes".
    QTest::newRow("signOut") << "signOut" << signedOut("no,no");
    QTest::newRow("signOut, the service refusing") << "signOut refused" << signedOut("no,no");
    QTest::newRow("_forget") << "_forget" << signedOut("yes,yes");
    // The saved profile has an id and nothing about being complete, so the phase is needsProfile.
    // Courses, library and the three errors stay as they were; just the account and the phase
    // change.
    QTest::newRow("profileSaved, incomplete")
        << "profileSaved u2" << QStringList{"phase=needsProfile", "account=u2", "courses=1",
                                            "enrollments=1",      "plus=yes",   "tutoring=yes",
                                            "catalogLoaded=yes",  "library=1",  "libraryLoaded=yes",
                                            "errors=yes,yes,yes", "revision=1", "locale=en_US",
                                            "tokens=yes,yes"};
}

void TestAppSession::signingOutAndSavingTheProfile() {
    QFETCH(QString, action);
    QFETCH(QStringList, after);
    Fixture fixture;
    const auto session = fixture.restored();
    // A learner with everything loaded once, each load then failing once: every field is set.
    await(session->changeLocale(QLocale(QLocale::English)));
    // Raises the revision from 0 to 1, so the expected "revision=1" shows that signing out does
    // not reset it. It comes before the loads, because it also marks the catalogue and the library
    // as not loaded.
    session->invalidate();
    await(session->loadCatalog());
    await(session->loadLibrary());
    fixture.fake.set("GET", courses, failure(500));
    fixture.fake.set("GET", library, failure(500));
    fixture.fake.set("GET", me, failure(500));
    // Passing true asks the service again although the data is loaded. The failing answers set the
    // errors and leave the loaded data in place, which gives a state where data and errors are
    // both present.
    await(session->loadCatalog(true));
    await(session->loadLibrary(true));
    await(session->reloadAccount());
    // Checks the starting point first. Without it, a field that was never filled would pass as one
    // that sign-out had cleared.
    QCOMPARE(
        held(*session, fixture),
        (QStringList{"phase=accountError", "account=u1", "courses=1", "enrollments=1", "plus=yes",
                     "tutoring=yes", "catalogLoaded=yes", "library=1", "libraryLoaded=yes",
                     "errors=yes,yes,yes", "revision=1", "locale=en_US", "tokens=yes,yes"}));

    fixture.fake.on("POST", "/api/v1/auth/logout",
                    action == u"signOut refused" ? failure(500) : FakeReply::json(QJsonObject{}));
    QSignalSpy changes(session.get(), &AppSession::changed);
    if (action.startsWith(u"signOut"))
        await(session->signOut());
    else if (action == u"_forget")
        session->_forget();
    else
        session->profileSaved(AccountProfile::fromJson(QJsonObject{{"id", "u2"}}));
    QCOMPARE(held(*session, fixture), after);
    // The whole change is announced by a single signal, so a listener does not see the learner's
    // data half removed.
    QCOMPARE(changes.size(), 1);
    QCOMPARE(fixture.fake.requestsTo("/api/v1/auth/logout").size(),
             action.startsWith(u"signOut") ? 1 : 0);
}

void TestAppSession::storedLocaleIsRestored_data() {
    QTest::addColumn<QString>("stored"); // null: none
    QTest::addColumn<QLocale::Language>("language");
    QTest::newRow("none") << QString() << QLocale::Persian;
    QTest::newRow("en") << "en" << QLocale::English;
    QTest::newRow("fa") << "fa" << QLocale::Persian;
    QTest::newRow("de") << "de" << QLocale::Persian;
}

void TestAppSession::storedLocaleIsRestored() {
    QFETCH(QString, stored);
    QFETCH(QLocale::Language, language);
    Fixture fixture;
    // A null string means that nothing is written, which is not the same as storing an empty
    // value. With no stored value, or with "de", the session falls back to Persian.
    if (!stored.isNull())
        fixture.preferences.setValue(AppSession::localeKey, stored);
    QCOMPARE(fixture.restored()->locale().language(), language);
}

void TestAppSession::changedLocaleIsStored() {
    Fixture fixture;
    const auto session = fixture.restored();
    QSignalSpy changes(session.get(), &AppSession::changed);
    await(session->changeLocale(QLocale(QLocale::English)));
    QCOMPARE(changes.size(), 1);
    QCOMPARE(session->locale().language(), QLocale::English);
    // The stored value is the bare language code, "en", although the session's locale has the full
    // name "en_US". The restore test feeds the same short form back in.
    QCOMPARE(fixture.preferences.value(AppSession::localeKey).toString(), QStringLiteral("en"));
}

// Three callers, the last of them forcing a reload, share one load. The log then shows one request
// for courses, one for enrolments and two for subscriptions, one per plan. Later calls are
// answered from what is held until invalidate() is called.
void TestAppSession::catalogLoadIsSharedAndCached() {
    Fixture fixture;
    const auto session = fixture.restored();
    fixture.fake.clearLog();
    QSignalSpy changes(session.get(), &AppSession::changed);

    QList<Started<void>> callers;
    // Started begins the task without waiting for it, so the three calls overlap. Awaiting each in
    // turn would finish the first load before the second call and test the cache instead.
    for (int i = 0; i < 3; ++i)
        callers.append(Started(session->loadCatalog(i == 2)));
    // The first notification waits for a turn of the event loop.
    QCOMPARE(changes.size(), 0);
    QVERIFY(session->catalogLoading());
    for (Started<void>& caller : callers)
        caller.result();

    QCOMPARE(fixture.fake.requestsTo(courses).size(), 1);
    QCOMPARE(fixture.fake.requestsTo(enrollments).size(), 1);
    QCOMPARE(fixture.fake.requestsTo(subscription).size(), 2);
    QVERIFY(session->catalogLoaded());
    QVERIFY(!session->catalogLoading());
    QCOMPARE(session->courses().first().id(), QStringLiteral("sv"));
    QCOMPARE(session->plusSubscription()->id(), QStringLiteral("plan=mivo_plus"));
    QCOMPARE(session->tutoringSubscription()->id(), QStringLiteral("plan=tutoring"));

    fixture.fake.clearLog();
    changes.clear();
    // A load that finds its data in place sends no request and no change signal, so views can call
    // it freely without setting off redraws.
    await(session->loadCatalog());
    QVERIFY(fixture.fake.requests().isEmpty());
    QCOMPARE(changes.size(), 0);

    session->invalidate();
    QCOMPARE(session->revision(), 1);
    await(session->loadCatalog());
    QCOMPARE(fixture.fake.requestsTo(courses).size(), 1);
}

// The plans are asked for only after the courses have been answered, so a 401 on the courses
// leaves 0 subscription requests. The error column is false for that row: signing out replaces the
// error. A failing plan is treated as no plan and is not an error either.
void TestAppSession::catalogFailures_data() {
    QTest::addColumn<int>("coursesStatus");
    QTest::addColumn<int>("tutoringStatus");
    QTest::addColumn<QString>("phase");
    QTest::addColumn<int>("subscriptionRequests");
    QTest::addColumn<bool>("error");
    QTest::newRow("server error keeps the catalogue") << 500 << 200 << "ready" << 2 << true;
    QTest::newRow("signed out: no plans asked") << 401 << 200 << "signedOut" << 0 << false;
    QTest::newRow("a plan that fails is none") << 200 << 500 << "ready" << 2 << false;
}

void TestAppSession::catalogFailures() {
    QFETCH(int, coursesStatus);
    QFETCH(int, tutoringStatus);
    QFETCH(QString, phase);
    QFETCH(int, subscriptionRequests);
    QFETCH(bool, error);

    Fixture fixture;
    const auto session = fixture.restored();
    await(session->loadCatalog()); // an earlier catalogue that a failure keeps
    fixture.fake.clearLog();
    if (coursesStatus != 200)
        fixture.fake.set("GET", courses, failure(coursesStatus));
    fixture.fake.on("GET", subscription, [tutoringStatus](const FakeRequest& request) {
        const bool tutoring = request.query().contains("tutoring");
        return tutoring && tutoringStatus != 200
                   ? failure(tutoringStatus)
                   : FakeReply::json(QJsonObject{{"status", "active"}});
    });

    await(session->loadCatalog(true));
    QCOMPARE(phaseName(session->phase()), phase);
    QCOMPARE(int(fixture.fake.requestsTo(subscription).size()), subscriptionRequests);
    QCOMPARE(session->catalogError() != nullptr, error);
    // In the 500 row the one course comes from the earlier load. In the 401 row the sign-out has
    // emptied the list.
    QCOMPARE(session->courses().size(), phase == u"ready" ? 1 : 0);
    QCOMPARE(session->plusSubscription().has_value(), phase == u"ready");
    QCOMPARE(session->tutoringSubscription().has_value(),
             phase == u"ready" && tutoringStatus == 200);
}

// The learner is forgotten while the answers for courses and library are still held. When they
// arrive, the session must throw them away, or the next learner would see the data of the one
// before. Both tasks must still end, and neither loading flag may stay set.
void TestAppSession::loadsOfAForgottenLearnerAreDropped() {
    Fixture fixture;
    const auto session = fixture.restored();
    FakeReply held = FakeReply::json(QJsonArray{QJsonObject{{"id", "sv"}}});
    held.held = true;
    fixture.fake.set("GET", courses, held);
    FakeReply heldLibrary =
        FakeReply::json(QJsonObject{{"items", QJsonArray{QJsonObject{{"book", QJsonObject{}}}}}});
    heldLibrary.held = true;
    fixture.fake.set("GET", library, heldLibrary);

    Started catalog(session->loadCatalog());
    Started books(session->loadLibrary());
    // Both requests have to have reached the service before the learner is forgotten. Forgetting
    // earlier would test loads that were never under way.
    QTRY_COMPARE(fixture.fake.heldCount(), 2);
    session->_forget();
    fixture.fake.releaseHeld();
    catalog.result();
    books.result();

    QCOMPARE(session->phase(), SessionPhase::signedOut);
    QVERIFY(session->courses().isEmpty());
    QVERIFY(session->enrollments().isEmpty());
    QVERIFY(!session->catalogLoaded());
    QVERIFY(!session->catalogLoading());
    QVERIFY(session->library().isEmpty());
    QVERIFY(!session->libraryLoading());
    QVERIFY(!session->plusSubscription());
}

void TestAppSession::invalidateClearsOnlyTheCatalogError() {
    Fixture fixture;
    const auto session = fixture.restored();
    fixture.fake.set("GET", courses, failure(500));
    fixture.fake.set("GET", library, failure(500));
    // A failed load ends normally and leaves its exception in the session, so await does not throw
    // here. This differs from leaveCourse, whose failure reaches the caller.
    await(session->loadCatalog());
    await(session->loadLibrary());
    QVERIFY(session->catalogError());
    QVERIFY(session->libraryError());

    session->invalidate();
    QVERIFY(!session->catalogError());
    QVERIFY(session->libraryError());
    QVERIFY(!session->catalogLoaded());
    QVERIFY(!session->libraryLoaded());
}

// Two overlapping loads share one request, and bookById gives nothing for an id that is not in the
// library. A forced load answered with 401 signs the learner out, as it does for the catalogue.
void TestAppSession::libraryLoads() {
    Fixture fixture;
    const auto session = fixture.restored();
    Started first(session->loadLibrary());
    Started second(session->loadLibrary());
    first.result();
    second.result();
    QCOMPARE(fixture.fake.requestsTo(library).size(), 1);
    QVERIFY(session->libraryLoaded());
    QCOMPARE(session->bookById(QStringLiteral("b1"))->id(), QStringLiteral("b1"));
    QVERIFY(!session->bookById(QStringLiteral("b2")));

    fixture.fake.set("GET", library, failure(401));
    await(session->loadLibrary(true));
    QCOMPARE(session->phase(), SessionPhase::signedOut);
}

void TestAppSession::enrolAndLeave() {
    Fixture fixture;
    const auto session = fixture.restored();
    await(session->loadCatalog());
    fixture.fake.clearLog();

    // The learner already has the enrolment "e1" in this course, so enroll returns it and sends
    // nothing.
    const CourseSummary swedish = *session->courseById(QStringLiteral("sv"));
    QCOMPARE(await(session->enroll(swedish)).id(), QStringLiteral("e1"));
    QVERIFY(fixture.fake.requests().isEmpty());

    // This course is not in the catalogue. enroll works from the summary it is given, and the
    // enrolment the service returns is added to the list, which grows from 1 to 2.
    const CourseSummary german = CourseSummary::fromJson(QJsonObject{{"id", "de"}});
    fixture.fake.on("POST", "/api/v1/courses/de/enrollments",
                    FakeReply::json(QJsonObject{{"id", "e2"}, {"course_id", "de"}}));
    QCOMPARE(await(session->enroll(german)).id(), QStringLiteral("e2"));
    QCOMPARE(session->enrollments().size(), 2);
    QCOMPARE(session->enrollmentFor(QStringLiteral("de"))->id(), QStringLiteral("e2"));

    fixture.fake.on("DELETE", "/api/v1/enrollments/e1", FakeReply::json(QJsonObject{}));
    await(session->leaveCourse(*session->enrollmentFor(QStringLiteral("sv"))));
    QCOMPARE(session->enrollments().size(), 1);
    QVERIFY(!session->enrollmentFor(QStringLiteral("sv")));

    fixture.fake.on("DELETE", "/api/v1/enrollments/e2", failure(500));
    // A refused DELETE is thrown to the caller and the enrolment stays. The list is changed only
    // after the service has agreed, so it holds 1 entry before and after.
    QVERIFY(failureOf<CoreApiException>(session->leaveCourse(session->enrollments().first())));
    QCOMPARE(session->enrollments().size(), 1);
}

QTEST_GUILESS_MAIN(TestAppSession)
#include "tst_app_session.moc"
