/*
 * Drives CoreApi against a scripted fake service and checks what it sends, returns, throws and
 * stores. Most tests script replies for a method and path, start a call through a signed-in client
 * that holds the tokens a1 and r1, wait for it, then compare the result with the requests the fake
 * recorded and the tokens left behind. Replies are scripted before the call starts, since a call
 * may reach the fake as soon as the event loop runs. Table-driven tests take their rows from the
 * function of the same name ending in _data. Each row builds its own client, so no token or
 * request count carries over from one row to the next.
 */
#include "await.h"
#include "fake_service.h"
#include "message_capture.h"
#include "service_paths.h"
#include "services/core_api.h"
#include "services/core_api_exception.h"
#include "services/failure.h"
#include "services/invalid_argument_exception.h"
#include "services/memory_secure_store.h"
#include "services/record_type_error.h"
#include "services/timeout_exception.h"
#include "services/transport_exception.h"
#include "signed_in_client.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace mivo;
using namespace mivo::test;
using namespace mivo::test::paths;
using namespace std::chrono_literals;

namespace {

// Builds the JSON of a successful renewal, with both fields set. Renewal replies that lack a field
// or have the wrong shape are written out as raw bytes in the table of renewalOutcomes instead.
FakeReply tokens(const QString& access, const QString& refreshToken) {
    return FakeReply::json(QJsonObject{{"access_token", access}, {"refresh_token", refreshToken}});
}

// A refusal with a readable JSON body, which matters because a 401 whose body cannot be decoded
// does not start a renewal. The text lets a test tell which of several refusals reached the
// caller.
FakeReply unauthorized(const QString& message = QStringLiteral("expired")) {
    return FakeReply::json(QJsonObject{{"message", message}}, 401);
}

// Counts the keychain's reads.
class CountingStore : public MemorySecureStore {
public:
    // An ordinary function that hands back the base class's task, so a read is counted when it is
    // asked for, not when it is awaited, and also when the key turns out to have no value.
    QCoro::Task<std::optional<QString>> read(QString key) override {
        ++reads;
        return MemorySecureStore::read(key);
    }
    int reads = 0;
};

// The signed-in client of every test, with the calls they share.
struct Client : SignedInClient {
    // Uses the default options, under which the call needs an access token and a 401 can start a
    // renewal. The returned task is not awaited here, so a test can run several side by side.
    QCoro::Task<QJsonValue> get() {
        return api._send(QStringLiteral("GET"), QStringLiteral("/me"));
    }
};

} // namespace

// Qt Test finds the private slots through the meta-object and runs a slot once for each row of its
// _data partner. A failed check returns from the slot at once, so the lines after it do not run
// for that row.
class TestCoreApi : public QObject {
    Q_OBJECT

private slots:
    void baseUrlIsNormalised_data();
    void baseUrlIsNormalised();
    void referencesResolveAgainstTheBase_data();
    void referencesResolveAgainstTheBase();

    void bodyFollowsTheMethod_data();
    void bodyFollowsTheMethod();
    void unsupportedMethodSendsNothing();
    void missingAccessTokenSendsNothing_data();
    void missingAccessTokenSendsNothing();
    void extraHeadersReplaceDefaults();
    void unauthorizedCallWithoutTokenIsNotRenewed();

    void repliesAreDecodedBeforeTheStatus_data();
    void repliesAreDecodedBeforeTheStatus();
    void errorRepliesBecomeExceptions_data();
    void errorRepliesBecomeExceptions();

    void renewalResendsOnce_data();
    void renewalResendsOnce();
    void concurrentUnauthorizedRequestsShareOneRenewal();
    void renewalOutcomes_data();
    void renewalOutcomes();
    void laterUnauthorizedStartsANewRenewal();
    void lateRenewalKeepsNewerState_data();
    void lateRenewalKeepsNewerState();

    void redirectsStayOnTheOrigin_data();
    void redirectsStayOnTheOrigin();
    void slowExchangesTimeOut_data();
    void slowExchangesTimeOut();
    void unreachableServiceIsATransportFailure();

    void deviceIdIsKeptOrRenewed_data();
    void deviceIdIsKeptOrRenewed();
    void tokensAreReadFromTheKeychainOnce();
    void secretsStayOutOfDiagnostics();
};

void TestCoreApi::baseUrlIsNormalised_data() {
    QTest::addColumn<QString>("given"); // null: none given
    QTest::addColumn<QString>("expected");
    QTest::newRow("trailing slashes") << "https://h.example/api/v1///"
                                      << "https://h.example/api/v1";
    // Only slashes at the end are cut. The doubled ones after the host and before api are part of
    // the address and stay.
    QTest::newRow("inner slashes stay") << "http://h//a//api/v1/"
                                        << "http://h//a//api/v1";
    QTest::newRow("unchanged") << "http://h/api/v1"
                               << "http://h/api/v1";
    // The null string becomes an absent optional in the test, which selects the built-in address.
    QTest::newRow("none: development service") << QString() << "http://127.0.0.1:8080/api/v1";
}

void TestCoreApi::baseUrlIsNormalised() {
    QFETCH(QString, given);
    QFETCH(QString, expected);
    // A null row must become nullopt. Wrapped in an optional as it is, it would count as an
    // address that was given.
    const CoreApi api(given.isNull() ? std::nullopt : std::optional(given),
                      std::make_unique<MemorySecureStore>());
    QCOMPARE(api.baseUrl(), expected);
}

void TestCoreApi::referencesResolveAgainstTheBase_data() {
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("expected");
    QTest::newRow("absolute") << "https://cdn.example/covers/a.jpg"
                              << "https://cdn.example/covers/a.jpg";
    // A leading slash replaces the whole path of the base, so /api/v1 disappears while host and
    // port 81 stay.
    QTest::newRow("rooted path") << "/files/a.jpg"
                                 << "http://host.example:81/files/a.jpg";
    // The last segment of the base path, v1, is replaced, as in ordinary URL resolution against an
    // address with no slash at its end: /api/v1 and files/a.jpg give /api/files/a.jpg.
    QTest::newRow("relative path") << "files/a.jpg"
                                   << "http://host.example:81/api/files/a.jpg";
    QTest::newRow("empty") << ""
                           << "http://host.example:81/api/v1";
    // A reference that is only a query keeps the full base path, v1 included.
    QTest::newRow("query only") << "?page=2"
                                << "http://host.example:81/api/v1?page=2";
}

void TestCoreApi::referencesResolveAgainstTheBase() {
    QFETCH(QString, reference);
    QFETCH(QString, expected);
    // The slash at the end is given on purpose: it is cut before resolving. Were it kept,
    // files/a.jpg would resolve to /api/v1/files/a.jpg and the relative row would fail.
    const CoreApi api(QStringLiteral("http://host.example:81/api/v1/"),
                      std::make_unique<MemorySecureStore>());
    QCOMPARE(api.resolve(reference), expected);
}

void TestCoreApi::bodyFollowsTheMethod_data() {
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("withBody");
    QTest::addColumn<QByteArray>("sentBody");
    QTest::addColumn<QByteArray>("contentType"); // empty: no header

    // GET and DELETE carry neither a body nor a Content-Type.
    QTest::newRow("GET") << "GET" << false << QByteArray() << QByteArray();
    QTest::newRow("DELETE") << "DELETE" << false << QByteArray() << QByteArray();
    QTest::newRow("POST with body")
        << "POST" << true << QByteArray(R"({"name":"Sara"})") << QByteArray("application/json");
    // A POST or PUT without a body still sends an empty JSON object, but labelled as plain text.
    // The label is therefore what distinguishes it from a body the caller supplied.
    QTest::newRow("POST without body")
        << "POST" << false << QByteArray("{}") << QByteArray("text/plain; charset=utf-8");
    QTest::newRow("PUT with body")
        << "PUT" << true << QByteArray(R"({"name":"Sara"})") << QByteArray("application/json");
    QTest::newRow("PUT without body")
        << "PUT" << false << QByteArray("{}") << QByteArray("text/plain; charset=utf-8");
}

void TestCoreApi::bodyFollowsTheMethod() {
    QFETCH(QString, method);
    QFETCH(bool, withBody);
    QFETCH(QByteArray, sentBody);
    QFETCH(QByteArray, contentType);

    Client client;
    // The fake picks the reply by path alone. The query that the call adds does not take part in
    // the match and is checked through the recorded target.
    client.fake.on(method.toLatin1(), "/api/v1/profile", FakeReply::json(QJsonObject{{"id", 1}}));
    SendOptions options;
    // Without a body the option stays unset. An empty object here would be a supplied body and
    // would test a different case.
    if (withBody)
        options.body = QJsonObject{{"name", "Sara"}};
    // The query holds an encoded plus (%2B) and a bare one. It must arrive byte for byte: decoding
    // the first would make the two look the same to the service, and encoding the percent sign
    // again would give %252B.
    const QJsonValue result =
        await(client.api._send(method, QStringLiteral("/profile?x=%2B+1"), options));
    QCOMPARE(result, QJsonValue(QJsonObject{{"id", 1}}));

    QCOMPARE(client.fake.requests().size(), 1);
    const FakeRequest& sent = client.fake.requests().first();
    QCOMPARE(sent.method, method.toLatin1());
    QCOMPARE(sent.target, QByteArray("/api/v1/profile?x=%2B+1"));
    QCOMPARE(sent.body, sentBody);
    QCOMPARE(sent.header("Content-Type"), contentType);
    QCOMPARE(sent.header("Accept"), QByteArray("application/json"));
    QCOMPARE(sent.header("Authorization"), QByteArray("Bearer a1"));
}

// The client has a valid token here, so the absence of requests can only come from the check of
// the method, not from a missing sign-in.
void TestCoreApi::unsupportedMethodSendsNothing() {
    Client client;
    const auto failure = failureOf<InvalidArgumentException>(
        client.api._send(QStringLiteral("PATCH"), QStringLiteral("/me")));
    QVERIFY(failure);
    QCOMPARE(failure->name(), QStringLiteral("method"));
    QCOMPARE(failure->message(), QStringLiteral("Unsupported method"));
    QVERIFY(client.fake.requests().isEmpty());
}

// An empty stored access token must count as none. Otherwise the call would go out with a bearer
// header that has no token in it.
void TestCoreApi::missingAccessTokenSendsNothing_data() {
    QTest::addColumn<bool>("stored");
    QTest::newRow("missing") << false;
    QTest::newRow("empty") << true;
}

void TestCoreApi::missingAccessTokenSendsNothing() {
    QFETCH(bool, stored);
    Client client;
    // The store has to be changed before the first call, because the client reads the tokens once
    // and then works from its own copy.
    client.store->clear();
    if (stored)
        client.store->setValue(CoreApi::accessTokenKey, QString());
    // With a refresh token present a renewal would be possible. The test shows that a missing
    // access token does not lead to one: nothing is sent and r1 is left as it was.
    client.store->setValue(CoreApi::refreshTokenKey, QStringLiteral("r1"));

    const auto failure = failureOf<CoreApiException>(client.get());
    QVERIFY(failure);
    QCOMPARE(failure->statusCode(), 401);
    QCOMPARE(failure->message(), QStringLiteral("Sign in to continue."));
    QVERIFY(!failure->code());
    QVERIFY(client.fake.requests().isEmpty());
    QCOMPARE(client.refreshToken(), QStringLiteral("r1"));
}

void TestCoreApi::extraHeadersReplaceDefaults() {
    Client client;
    client.fake.on("POST", "/api/v1/auth/start", FakeReply::json(QJsonObject{}));
    SendOptions options;
    // The client does hold a token, so the missing Authorization header below is the effect of
    // this option.
    options.authorized = false;
    // The lower-case accept must replace the default Accept header rather than join it, which
    // shows that header names are matched without regard to case.
    options.extraHeaders = {{"X-Device-ID", "d-123456"}, {"accept", "text/plain"}};
    await(client.api._send(QStringLiteral("POST"), QStringLiteral("/auth/start"), options));

    const FakeRequest& sent = client.fake.requests().first();
    QCOMPARE(sent.header("X-Device-ID"), QByteArray("d-123456"));
    QCOMPARE(sent.header("Accept"), QByteArray("text/plain"));
    QVERIFY(!sent.hasHeader("Authorization"));
}

// On a call made without a token a 401 is the service's answer about the request, here a wrong
// code, and not a sign of an expired token. The caller must receive it with its code, and the
// refresh token must not be used.
void TestCoreApi::unauthorizedCallWithoutTokenIsNotRenewed() {
    Client client;
    client.fake.on("POST", "/api/v1/auth/verify",
                   FakeReply::json(QJsonObject{{"code", "invalid_code"}}, 401));
    SendOptions options;
    options.authorized = false;
    const auto failure = failureOf<CoreApiException>(
        client.api._send(QStringLiteral("POST"), QStringLiteral("/auth/verify"), options));
    QVERIFY(failure);
    QCOMPARE(failure->statusCode(), 401);
    QCOMPARE(failure->code(), QStringLiteral("invalid_code"));
    QVERIFY(client.fake.requestsTo(refresh).isEmpty());
}

void TestCoreApi::repliesAreDecodedBeforeTheStatus_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QJsonValue>("expected"); // undefined: unreadable

    // An empty body decodes to an empty object, not to null or to a failure, so callers can treat
    // such a reply like any other object.
    QTest::newRow("204 empty") << 204 << QByteArray() << QByteArray() << QJsonValue(QJsonObject());
    // The top level may be a bare value. It need not be an object or a list.
    QTest::newRow("scalar") << 200 << QByteArray("application/json") << QByteArray("42")
                            << QJsonValue(42);
    // The single byte E4 is ä in Latin-1 but is not valid UTF-8 on its own, so this row passes
    // only if the charset in the header is used.
    QTest::newRow("Latin-1 named") << 200 << QByteArray("application/json; charset=latin1")
                                   << QByteArray("\"\xE4\"") << QJsonValue(QStringLiteral("ä"));
    // A success status does not rescue a body that is not JSON.
    QTest::newRow("html 200") << 200 << QByteArray("text/html") << QByteArray("<p>hi</p>")
                              << QJsonValue(QJsonValue::Undefined);
    // Decoding comes before the status is looked at, so this 500 is reported as unreadable and not
    // with the general failure text.
    QTest::newRow("html 500") << 500 << QByteArray("text/html") << QByteArray("<p>down</p>")
                              << QJsonValue(QJsonValue::Undefined);
}

void TestCoreApi::repliesAreDecodedBeforeTheStatus() {
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QJsonValue, expected);

    Client client;
    client.fake.on("GET", me, FakeReply::text(status, contentType, body));
    // An undefined value cannot be the result of a readable reply, so it marks the rows that must
    // fail.
    if (!expected.isUndefined()) {
        QCOMPARE(await(client.get()), expected);
        return;
    }
    const auto failure = failureOf<CoreApiException>(client.get());
    QVERIFY(failure);
    QCOMPARE(failure->statusCode(), status);
    QCOMPARE(failure->message(),
             QStringLiteral("The API returned an unreadable response (%1).").arg(status));
    QVERIFY(!failure->code());
}

void TestCoreApi::errorRepliesBecomeExceptions_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("typeFailure");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("code"); // null: none

    // The text used when an error body is readable but holds no message of its own.
    const QString fallback = QStringLiteral("The request could not be completed.");
    QTest::newRow("message and code")
        << 422 << QByteArray(R"({"message":"x","code":"invalid_code"})") << false << "x"
        << "invalid_code";
    // A 403 is passed on with its message and code like other errors. It is not treated as an
    // expired sign-in.
    QTest::newRow("forbidden is the service's answer")
        << 403 << QByteArray(R"({"message":"not yours","code":"forbidden"})") << false
        << "not yours"
        << "forbidden";
    // A list is valid JSON but has no fields to take a message or code from, so the fallback is
    // used instead of a type failure.
    QTest::newRow("list body") << 500 << QByteArray("[1,2]") << false << fallback << QString();
    // A null field counts as absent, unlike a field of the wrong type in the last two rows.
    QTest::newRow("nulls") << 404 << QByteArray(R"({"message":null,"code":null})") << false
                           << fallback << QString();
    QTest::newRow("empty body") << 503 << QByteArray() << false << fallback << QString();
    // A field that is present with the wrong type breaks the format the client expects. That
    // surfaces as a RecordTypeError, which replaces the error for status 400.
    QTest::newRow("message not text")
        << 400 << QByteArray(R"({"message":3})") << true << QString() << QString();
    QTest::newRow("code not text")
        << 400 << QByteArray(R"({"code":true})") << true << QString() << QString();
}

void TestCoreApi::errorRepliesBecomeExceptions() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, typeFailure);
    QFETCH(QString, message);
    QFETCH(QString, code);

    Client client;
    client.fake.on("GET", me, FakeReply::text(status, "application/json", body));
    if (typeFailure) {
        QVERIFY(failureOf<RecordTypeError>(client.get()));
        return;
    }
    const auto failure = failureOf<CoreApiException>(client.get());
    QVERIFY(failure);
    QCOMPARE(failure->statusCode(), status);
    QCOMPARE(failure->message(), message);
    QCOMPARE(failure->code().value_or(QString()), code);
    // A null QString equals an empty one, so the comparison above cannot tell no code from an
    // empty code. This line does.
    QCOMPARE(failure->code().has_value(), !code.isNull());
}

void TestCoreApi::renewalResendsOnce_data() {
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("renews");

    QTest::newRow("JSON 401") << QByteArray("application/json") << QByteArray(R"({"code":"x"})")
                              << true;
    // An empty body decodes to an empty object, so this 401 is readable and renews like the JSON
    // one.
    QTest::newRow("empty 401") << QByteArray() << QByteArray() << true;
    // The page fails to decode before its status is considered. The caller gets the unreadable
    // failure, no renewal is sent and the tokens stay.
    QTest::newRow("HTML 401") << QByteArray("text/html") << QByteArray("<h1>401</h1>") << false;
}

void TestCoreApi::renewalResendsOnce() {
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(bool, renews);

    Client client;
    // The answer depends on the token that was sent, so the call can succeed only if the resend
    // carries the renewed a2 and not the old a1.
    client.fake.on("GET", me, [&](const FakeRequest& request) {
        return request.header("Authorization") == "Bearer a2"
                   ? FakeReply::json(QJsonObject{{"ok", true}})
                   : FakeReply::text(401, contentType, body);
    });
    client.fake.on("POST", refresh, tokens("a2", "r2"));

    if (!renews) {
        const auto failure = failureOf<CoreApiException>(client.get());
        QVERIFY(failure);
        QCOMPARE(failure->statusCode(), 401);
        QVERIFY(failure->message().startsWith("The API returned an unreadable response (401)"));
        QVERIFY(client.fake.requestsTo(refresh).isEmpty());
        QCOMPARE(client.access(), QStringLiteral("a1"));
        return;
    }
    QCOMPARE(await(client.get()), QJsonValue(QJsonObject{{"ok", true}}));
    const QList<FakeRequest> renewals = client.fake.requestsTo(refresh);
    QCOMPARE(renewals.size(), 1);
    QCOMPARE(renewals.first().json(), QJsonValue(QJsonObject{{"refresh_token", "r1"}}));
    // The renewal is identified by the refresh token in its body. The access token that was just
    // refused is not sent along.
    QVERIFY(!renewals.first().hasHeader("Authorization"));
    QCOMPARE(renewals.first().header("Content-Type"), QByteArray("application/json"));
    // Two requests: the refused one with a1 and the single resend with a2.
    QCOMPARE(client.fake.requestsTo(me).size(), 2);
    QCOMPARE(client.access(), QStringLiteral("a2"));
    QCOMPARE(client.refreshToken(), QStringLiteral("r2"));
}

// Checks that calls refused at the same time wait for one common renewal. With one renewal each,
// the later ones would send r1 again after it had already been exchanged for r2.
void TestCoreApi::concurrentUnauthorizedRequestsShareOneRenewal() {
    Client client;
    client.fake.on("GET", me, [](const FakeRequest& request) {
        if (request.header("Authorization") == "Bearer a2")
            return FakeReply::json(QJsonObject{{"ok", true}});
        FakeReply reply = unauthorized();
        reply.held = true; // the three 401s go out together
        return reply;
    });
    FakeReply renewed = tokens("a2", "r2");
    // The delay keeps the renewal running while the other two refusals arrive, so they have to
    // join it instead of finding it finished.
    renewed.delay = 100ms;
    client.fake.on("POST", refresh, renewed);

    // Started lets each call run without waiting for its result, so all three are under way
    // together.
    QList<Started<QJsonValue>> calls;
    for (int i = 0; i < 3; ++i)
        calls.append(Started(client.get()));
    // Runs the event loop until the fake holds all three refusals. Releasing them earlier could
    // let the first call renew before the others had even been sent with a1.
    QTRY_COMPARE(client.fake.heldCount(), 3);
    client.fake.releaseHeld();

    for (Started<QJsonValue>& call : calls)
        QCOMPARE(call.result(), QJsonValue(QJsonObject{{"ok", true}}));
    QCOMPARE(client.fake.requestsTo(refresh).size(), 1);
    // Three refused requests and three resends make six.
    QCOMPARE(client.fake.requestsTo(me).size(), 6);
}

// Each row scripts the answer to the renewal and states what the caller sees, which tokens remain
// and how often /me was asked. Only a 401 from the renewal, or having no refresh token, signs the
// user out. Other failures keep the tokens, so a passing fault of the service does not end the
// session.
void TestCoreApi::renewalOutcomes_data() {
    QTest::addColumn<QString>("storedRefresh"); // empty: none stored
    QTest::addColumn<int>("renewalStatus");     // 0: no renewal is sent
    QTest::addColumn<QByteArray>("renewalType");
    QTest::addColumn<QByteArray>("renewalBody");
    QTest::addColumn<bool>("signInMeanwhile"); // a9 and r9 are stored while the renewal runs
    QTest::addColumn<QString>("outcome");      // "ok", or the failure: "status: message"
    QTest::addColumn<QString>("tokens");       // "access/refresh" afterwards, "-" for none
    QTest::addColumn<int>("sends");            // requests to /me

    const QByteArray json = "application/json";
    const QByteArray renewed = R"({"access_token":"a2","refresh_token":"r2"})";
    const QString unreadable = QStringLiteral("The API returned an unreadable response (%1).");
    // The prefix none means that the exception has no status code, although the renewal itself was
    // answered with 200.
    const QString incomplete = QStringLiteral("none: The API returned an incomplete session.");

    QTest::newRow("renewed: one resend") << "r1" << 200 << json << renewed << false << "ok"
                                         << "a2/r2" << 2;
    // The fake does not accept a3, so the resend is refused too. The second refusal goes to the
    // caller without another renewal, which rules out an endless loop, and the new pair a3/r3
    // stays stored.
    QTest::newRow("renewed, resend refused again")
        << "r1" << 200 << json << QByteArray(R"({"access_token":"a3","refresh_token":"r3"})")
        << false << "401: again"
        << "a3/r3" << 2;
    // The caller gets the refusal of its own request, not the answer to the renewal, and both
    // tokens are removed.
    QTest::newRow("refused: signed out")
        << "r1" << 401 << json << QByteArray(R"({"code":"x"})") << false << "401: first"
        << "-/-" << 1;
    // For the renewal the status 401 is enough, even with an unreadable body. This differs from a
    // 401 on an ordinary request, where such a body prevents a renewal.
    QTest::newRow("refused with a page that is not JSON: signed out")
        << "r1" << 401 << QByteArray("text/html") << QByteArray("<h1>401</h1>") << false
        << "401: first"
        << "-/-" << 1;
    // The refusal concerns r1, which is no longer the current refresh token. It must not remove a9
    // and r9, and the request goes out again with a9.
    QTest::newRow("refused after a newer sign-in: resent with it")
        << "r1" << 401 << QByteArray("text/html") << QByteArray("<h1>401</h1>") << true << "ok"
        << "a9/r9" << 2;
    QTest::newRow("no refresh token: signed out without asking")
        << "" << 0 << json << QByteArray() << false << "401: first"
        << "-/-" << 1;
    // The failure of the renewal takes the place of the first refusal, so the caller learns that
    // the service is down and is not asked to sign in.
    QTest::newRow("renewal fails: its failure, tokens kept")
        << "r1" << 500 << json << QByteArray(R"({"message":"down","code":"maintenance"})") << false
        << "500: down"
        << "a1/r1" << 1;
    QTest::newRow("renewal answers 403: its failure, tokens kept")
        << "r1" << 403 << json << QByteArray(R"({"message":"banned"})") << false << "403: banned"
        << "a1/r1" << 1;
    QTest::newRow("renewal 2xx not JSON: unreadable, tokens kept")
        << "r1" << 200 << QByteArray("text/html") << QByteArray("<p>ok</p>") << false
        << "200: " + unreadable.arg(200) << "a1/r1" << 1;
    // Both tokens are needed. The a2 that did arrive is not stored, because half a pair would
    // leave an access token beside a refresh token from an earlier renewal.
    QTest::newRow("renewal lacks the refresh token")
        << "r1" << 200 << json << QByteArray(R"({"access_token":"a2"})") << false << incomplete
        << "a1/r1" << 1;
    QTest::newRow("renewal's access token null")
        << "r1" << 200 << json << QByteArray(R"({"access_token":null,"refresh_token":"r2"})")
        << false << incomplete << "a1/r1" << 1;
    QTest::newRow("renewal not an object") << "r1" << 200 << json << QByteArray(R"(["a2","r2"])")
                                           << false << incomplete << "a1/r1" << 1;
}

void TestCoreApi::renewalOutcomes() {
    QFETCH(QString, storedRefresh);
    QFETCH(int, renewalStatus);
    QFETCH(QByteArray, renewalType);
    QFETCH(QByteArray, renewalBody);
    QFETCH(bool, signInMeanwhile);
    QFETCH(QString, outcome);
    // From here on the name means this column and hides the helper function tokens(), so the
    // renewal reply below is built from the raw columns.
    QFETCH(QString, tokens);
    QFETCH(int, sends);

    Client client;
    if (storedRefresh.isEmpty())
        client.store->setValue(CoreApi::refreshTokenKey, QString());
    // The renewed tokens (a2, a9) are accepted; the first answer is "first", later ones "again".
    client.fake.on("GET", me, [&client](const FakeRequest& request) {
        const QByteArray token = request.header("Authorization");
        if (token == "Bearer a2" || token == "Bearer a9")
            return FakeReply::json(QJsonObject{{"ok", true}});
        // The fake records a request before it calls the handler, so the count is already 1 for
        // the first request and 2 for the resend.
        return unauthorized(client.fake.requestsTo(me).size() == 1 ? "first" : "again");
    });
    // Runs while the client waits for the renewal, so tokens stored here are newer than the
    // request being answered.
    client.fake.on("POST", refresh, [&](const FakeRequest&) {
        if (signInMeanwhile)
            client.api.storeTokens(QStringLiteral("a9"), QStringLiteral("r9"));
        return FakeReply::text(renewalStatus, renewalType, renewalBody);
    });

    QString result = QStringLiteral("ok");
    // Turns success and failure into one string to compare with the row. Exceptions of other types
    // are not caught and fail the test.
    try {
        QCOMPARE(await(client.get()), QJsonValue(QJsonObject{{"ok", true}}));
    } catch (const CoreApiException& failure) {
        result = (failure.statusCode() ? QString::number(*failure.statusCode())
                                       : QStringLiteral("none")) +
                 QStringLiteral(": ") + failure.message();
    }
    QCOMPARE(result, outcome);
    const auto shown = [](const std::optional<QString>& token) {
        return token.value_or(QStringLiteral("-"));
    };
    QCOMPARE(shown(client.access()) + u'/' + shown(client.refreshToken()), tokens);
    QCOMPARE(client.fake.requestsTo(me).size(), sends);
    const QList<FakeRequest> renewals = client.fake.requestsTo(refresh);
    // A status of 0 marks the row where no renewal may be sent at all.
    QCOMPARE(renewals.size(), renewalStatus ? 1 : 0);
    if (renewalStatus)
        QCOMPARE(renewals.first().json(), QJsonValue(QJsonObject{{"refresh_token", "r1"}}));
}

void TestCoreApi::laterUnauthorizedStartsANewRenewal() {
    Client client;
    // The handler captures this by reference, so changing it between the two calls makes the fake
    // refuse the token it accepted before.
    QByteArray valid = "a2";
    client.fake.on("GET", me, [&valid](const FakeRequest& request) {
        return request.header("Authorization") == "Bearer " + valid
                   ? FakeReply::json(QJsonObject{{"ok", true}})
                   : unauthorized();
    });
    client.fake.on("POST", refresh, tokens("a2", "r2"));
    // The two replies are used in order: the first renewal yields a2 and r2, the second a3 and r3.
    client.fake.on("POST", refresh, tokens("a3", "r3"));

    QCOMPARE(await(client.get()), QJsonValue(QJsonObject{{"ok", true}}));
    valid = "a3"; // the renewed token expires in turn
    QCOMPARE(await(client.get()), QJsonValue(QJsonObject{{"ok", true}}));
    const QList<FakeRequest> renewals = client.fake.requestsTo(refresh);
    QCOMPARE(renewals.size(), 2);
    // The second renewal must send r2. Sending r1 would mean that the first had replaced only the
    // access token.
    QCOMPARE(renewals.last().json(), QJsonValue(QJsonObject{{"refresh_token", "r2"}}));
    QCOMPARE(client.access(), QStringLiteral("a3"));
}

// Covers a renewal that succeeds after the session it belongs to has ended. Its tokens must be
// dropped in both rows.
void TestCoreApi::lateRenewalKeepsNewerState_data() {
    QTest::addColumn<bool>("signedInAgain"); // otherwise signed out
    QTest::newRow("signed out meanwhile") << false;
    QTest::newRow("signed in again meanwhile") << true;
}

void TestCoreApi::lateRenewalKeepsNewerState() {
    QFETCH(bool, signedInAgain);
    Client client;
    // Only a9 is accepted, so a resend with the late a2 would be refused and the test would fail.
    client.fake.on("GET", me, acceptOnly("a9", FakeReply::json(QJsonObject{{"ok", true}})));
    client.fake.on("POST", refresh, [&](const FakeRequest&) {
        // Clearing has to come before storing. The other way round, the new sign-in would be
        // erased with the old one.
        client.api._clearTokens(); // the memory store deletes at once
        if (signedInAgain)
            client.api.storeTokens(QStringLiteral("a9"), QStringLiteral("r9"));
        return tokens("a2", "r2");
    });

    if (signedInAgain) {
        QCOMPARE(await(client.get()), QJsonValue(QJsonObject{{"ok", true}}));
        QCOMPARE(client.access(), QStringLiteral("a9"));
        QCOMPARE(client.refreshToken(), QStringLiteral("r9"));
    } else {
        const auto failure = failureOf<CoreApiException>(client.get());
        QVERIFY(failure);
        QCOMPARE(failure->statusCode(), 401);
        QVERIFY(!client.access());
        QVERIFY(!client.refreshToken());
    }
}

void TestCoreApi::redirectsStayOnTheOrigin_data() {
    QTest::addColumn<bool>("duringRenewal");
    QTest::addColumn<bool>("sameOrigin");
    QTest::newRow("request to another origin") << false << false;
    QTest::newRow("renewal to another origin") << true << false;
    QTest::newRow("request on the same origin") << false << true;
}

void TestCoreApi::redirectsStayOnTheOrigin() {
    QFETCH(bool, duringRenewal);
    QFETCH(bool, sameOrigin);

    Client client;
    FakeService elsewhere;
    // The second service answers every request with a valid pair of tokens. If a renewal were
    // redirected there, it would succeed and leave its mark in the stored tokens.
    elsewhere.setFallback([](const FakeRequest&) { return tokens("stolen", "stolen"); });
    const QByteArray target =
        (sameOrigin ? client.fake.origin() : elsewhere.origin()) + "/api/v1/moved";
    // Status 307 asks the client to repeat the request with the same method and body, so a renewal
    // that followed it would hand the refresh token to the other origin.
    FakeReply redirect = FakeReply::text(307, QByteArray(), QByteArray());
    redirect.headers = {{"Location", target}};
    client.fake.on("GET", "/api/v1/moved", FakeReply::json(QJsonObject{{"moved", true}}));
    if (duringRenewal) {
        // The refusal is needed first, since only it makes the client send the renewal that gets
        // redirected.
        client.fake.on("GET", me, unauthorized());
        client.fake.on("POST", refresh, redirect);
    } else {
        client.fake.on("GET", me, redirect);
    }

    if (sameOrigin) {
        QCOMPARE(await(client.get()), QJsonValue(QJsonObject{{"moved", true}}));
        return;
    }
    QVERIFY(failureOf<TransportException>(client.get()));
    // It is not enough that the call fails: the other origin must not have been contacted at all.
    QVERIFY(elsewhere.requests().isEmpty());
    QCOMPARE(client.access(), QStringLiteral("a1"));
    QCOMPARE(client.refreshToken(), QStringLiteral("r1"));
}

void TestCoreApi::slowExchangesTimeOut_data() {
    QTest::addColumn<QByteArray>("slowPath");
    // Chooses where the reply hangs: after the head has arrived, or before anything is sent. A
    // limit that covered only the wait for the head would miss the first case.
    QTest::addColumn<bool>("stallAfterHead");
    QTest::newRow("no head") << me << false;
    QTest::newRow("body stalls") << me << true;
    QTest::newRow("renewal") << refresh << false;
}

void TestCoreApi::slowExchangesTimeOut() {
    QFETCH(QByteArray, slowPath);
    QFETCH(bool, stallAfterHead);

    Client client;
    // The limit of 300 ms is a tenth of the 3 s the reply takes, which leaves room for a slow
    // machine while keeping the test short.
    client.api.setTimeouts(allTimeouts(300ms));
    FakeReply slow =
        slowPath == refresh ? tokens("a2", "r2") : FakeReply::json(QJsonObject{{"ok", true}});
    (stallAfterHead ? slow.stall : slow.delay) = 3s;
    if (slowPath == refresh)
        client.fake.on("GET", me, unauthorized());
    client.fake.on(slowPath == refresh ? "POST" : "GET", slowPath, slow);

    QVERIFY(failureOf<TimeoutException>(client.get()));
    // A timeout says nothing about whether the tokens are valid, so they stay even when the
    // renewal was the slow part.
    QCOMPARE(client.access(), QStringLiteral("a1"));
    QCOMPARE(client.refreshToken(), QStringLiteral("r1"));
}

void TestCoreApi::unreachableServiceIsATransportFailure() {
    // Listening without a port number makes the system choose a free one. Closing the server again
    // leaves an address where connections are refused.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    // The port must be read before closing, as a server that is not listening reports 0.
    const quint16 port = closed.serverPort();
    closed.close();

    TestApi api(QStringLiteral("http://127.0.0.1:%1/api/v1").arg(port),
                std::make_unique<MemorySecureStore>());
    SendOptions options;
    // The store is empty, so a call that needs a token would fail with the sign-in message before
    // it reached the network.
    options.authorized = false;
    const auto failure = failureOf<TransportException>(
        api._send(QStringLiteral("GET"), QStringLiteral("/catalog"), options));
    QVERIFY(failure);
    QCOMPARE(failure->error(), QNetworkReply::ConnectionRefusedError);
}

void TestCoreApi::deviceIdIsKeptOrRenewed_data() {
    // The accepted length runs from 8 to 128 characters, both included. The rows sit on each limit
    // and one step outside it.
    QTest::addColumn<int>("storedLength"); // -1: none stored
    QTest::addColumn<bool>("kept");
    QTest::newRow("none") << -1 << false;
    QTest::newRow("7 characters") << 7 << false;
    QTest::newRow("8 characters") << 8 << true;
    QTest::newRow("128 characters") << 128 << true;
    QTest::newRow("129 characters") << 129 << false;
}

void TestCoreApi::deviceIdIsKeptOrRenewed() {
    QFETCH(int, storedLength);
    QFETCH(bool, kept);

    Client client;
    // The marker -1 is raised to 0 to give a valid length. The empty string that results is not
    // stored in that row.
    const QString stored(qMax(storedLength, 0), QLatin1Char('d'));
    if (storedLength >= 0)
        client.store->setValue(CoreApi::deviceIdKey, stored);

    const QString id = await(client.api._deviceID());
    if (kept) {
        QCOMPARE(id, stored);
        return;
    }
    static const QRegularExpression lowerHex(QStringLiteral("^[0-9a-f]{32}$"));
    QVERIFY2(lowerHex.match(id).hasMatch(), qPrintable(id));
    QCOMPARE(client.store->value(CoreApi::deviceIdKey), id);
    // The new id must be stable. Its 32 characters lie within the accepted length, so the second
    // call returns it and does not make another.
    QCOMPARE(await(client.api._deviceID()), id);
}

void TestCoreApi::tokensAreReadFromTheKeychainOnce() {
    // The keychain answers over IPC: it is asked once, then the client keeps the tokens in step
    // with every renewal and sign-out.
    FakeService fake;
    // The client takes ownership of the store just below. This pointer is kept only to look at the
    // counter and must not be used after api is gone.
    auto* store = new CountingStore;
    store->setValue(CoreApi::accessTokenKey, QStringLiteral("a1"));
    store->setValue(CoreApi::refreshTokenKey, QStringLiteral("r1"));
    TestApi api(fake.baseUrl(), std::unique_ptr<SecureStore>(store));
    // The stored a1 is refused, so the first call renews, and the next two must use a2 without
    // going back to the keychain.
    fake.on("GET", me, acceptOnly("a2", FakeReply::json(QJsonObject{{"ok", true}})));
    fake.on("POST", refresh, tokens("a2", "r2"));
    const auto get = [&api] { return api._send(QStringLiteral("GET"), QStringLiteral("/me")); };

    for (int i = 0; i < 3; ++i)
        QCOMPARE(await(get()), QJsonValue(QJsonObject{{"ok", true}}));
    // One read for each of the two token keys, however many calls follow. Looking at the store
    // through value() is not counted.
    QCOMPARE(store->reads, 2);
    QCOMPARE(fake.requestsTo(refresh).size(), 1);
    QCOMPARE(fake.requestsTo(me).last().header("Authorization"), QByteArray("Bearer a2"));
    QCOMPARE(store->value(CoreApi::accessTokenKey), QStringLiteral("a2"));

    await(api._clearTokens());
    // After signing out, the client knows that it has no token and fails without reading the store
    // again, as the unchanged count at the end confirms.
    const auto failure = failureOf<CoreApiException>(get());
    QVERIFY(failure);
    QCOMPARE(failure->message(), QStringLiteral("Sign in to continue."));
    api.storeTokens(QStringLiteral("a2"), QStringLiteral("r2"));
    QCOMPARE(await(get()), QJsonValue(QJsonObject{{"ok", true}}));
    QCOMPARE(store->reads, 2);
}

void TestCoreApi::secretsStayOutOfDiagnostics() {
    // Qt's own network diagnostics on, and every failure reported the way the application reports
    // one (its message in a diagnostic line), so that there is something to read.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.network.*=true"));
    MessageCapture capture;
    // Takes any kind of task, since the calls below return different types. A failure ends up as a
    // diagnostic line and does not stop the test.
    const auto report = [](auto task) {
        try {
            Started(std::move(task)).result();
        } catch (const Failure& failure) {
            qDebug().noquote() << "The request failed:" << failure.what();
        }
    };
    {
        // The inner block destroys the client and its fake while capturing is still on, so
        // messages written during their teardown are checked too.
        Client client;
        // Each planted value contains the word secret, so a single search at the end finds any of
        // them.
        client.store->setValue(CoreApi::accessTokenKey, QStringLiteral("secret-access"));
        client.store->setValue(CoreApi::refreshTokenKey, QStringLiteral("secret-refresh"));
        client.fake.on("GET", me,
                       acceptOnly("secret-renewed", FakeReply::json(QJsonObject{{"ok", true}})));
        client.fake.on("POST", refresh, tokens("secret-renewed", "secret-refresh-2"));
        client.fake.on("POST", "/api/v1/auth/verify", unauthorized());
        await(client.get());
        SendOptions options;
        options.body = QJsonObject{{"code", "secret-code"}};
        options.authorized = false;
        report(client.api._send(QStringLiteral("POST"), QStringLiteral("/auth/verify"), options));

        // Requests that fail on their way: a signed address, a token and a code in the query.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QString nowhere = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
        closed.close();
        // The link request succeeds and returns a signed address where nothing listens. The
        // download then fails, and its message is tempted to name that address.
        client.fake.on("POST", "/api/v1/me/library/b1/download-link",
                       FakeReply::json(QJsonObject{{"url", nowhere + "/b1.pdf?sig=secret-sig"}}));
        const QTemporaryDir folder;
        report(client.api.downloadBook(QStringLiteral("b1"), QStringLiteral("pdf"),
                                       folder.filePath(QStringLiteral("b1.pdf"))));
        TestApi unreachable(nowhere + QStringLiteral("/api/v1"),
                            std::make_unique<MemorySecureStore>());
        // Sent without a token, as this client has none and would otherwise stop before the
        // network failure whose message is of interest.
        report(unreachable._send(QStringLiteral("GET"), QStringLiteral("/me?code=secret-query"),
                                 SendOptions::anonymous()));
    }
    // The filter rules apply to the whole process, so they are put back to the default before the
    // checks.
    QLoggingCategory::setFilterRules(QString());

    // Each of the three reported failures must have left a line. Without this check the loop would
    // also pass if nothing had been captured.
    QVERIFY(capture.messages().size() >= 3);
    for (const QString& message : capture.messages())
        QVERIFY2(!message.contains(QStringLiteral("secret")), qPrintable(message));
}

// Starts the tests with a QCoreApplication, which supplies the event loop for networking and needs
// no display.
QTEST_GUILESS_MAIN(TestCoreApi)
#include "tst_core_api.moc"
