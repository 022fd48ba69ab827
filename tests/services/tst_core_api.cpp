#include "await.h"
#include "fake_service.h"
#include "message_capture.h"
#include "services/core_api.h"
#include "services/core_api_exception.h"
#include "services/invalid_argument_exception.h"
#include "services/memory_secure_store.h"
#include "services/record_type_error.h"
#include "services/timeout_exception.h"
#include "services/transport_exception.h"
#include "signed_in_client.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>

using namespace mivo;
using namespace mivo::test;
using namespace std::chrono_literals;

namespace {

const QByteArray me = "/api/v1/me";
const QByteArray refresh = "/api/v1/auth/refresh";

FakeReply tokens(const QString& access, const QString& refreshToken) {
    return FakeReply::json(QJsonObject{{"access_token", access}, {"refresh_token", refreshToken}});
}

FakeReply unauthorized(const QString& message = QStringLiteral("expired")) {
    return FakeReply::json(QJsonObject{{"message", message}}, 401);
}

// The signed-in client of every test, with the calls they share.
struct Client : SignedInClient {
    QCoro::Task<QJsonValue> get() {
        return api._send(QStringLiteral("GET"), QStringLiteral("/me"));
    }
};

} // namespace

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
    void resendAnswered401FailsWithIt();
    void refusedRenewalDeletesBothTokens();
    void refusedRenewalAfterNewerSignInResends();
    void failedRenewalKeepsTokens();
    void renewalWithoutRefreshTokenSignsOut();
    void incompleteRenewalWritesNothing_data();
    void incompleteRenewalWritesNothing();
    void lateRenewalKeepsNewerState_data();
    void lateRenewalKeepsNewerState();

    void redirectsStayOnTheOrigin_data();
    void redirectsStayOnTheOrigin();
    void slowExchangesTimeOut_data();
    void slowExchangesTimeOut();
    void unreachableServiceIsATransportFailure();

    void deviceIdIsKeptOrRenewed_data();
    void deviceIdIsKeptOrRenewed();
    void secretsStayOutOfDiagnostics();
};

void TestCoreApi::baseUrlIsNormalised_data() {
    QTest::addColumn<QString>("given"); // null: none given
    QTest::addColumn<QString>("expected");
    QTest::newRow("trailing slashes") << "https://h.example/api/v1///"
                                      << "https://h.example/api/v1";
    QTest::newRow("inner slashes stay") << "http://h//a//api/v1/"
                                        << "http://h//a//api/v1";
    QTest::newRow("unchanged") << "http://h/api/v1"
                               << "http://h/api/v1";
    QTest::newRow("none: development service") << QString() << "http://127.0.0.1:8080/api/v1";
}

void TestCoreApi::baseUrlIsNormalised() {
    QFETCH(QString, given);
    QFETCH(QString, expected);
    const CoreApi api(given.isNull() ? std::nullopt : std::optional(given),
                      std::make_unique<MemorySecureStore>());
    QCOMPARE(api.baseUrl(), expected);
}

void TestCoreApi::referencesResolveAgainstTheBase_data() {
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("expected");
    QTest::newRow("absolute") << "https://cdn.example/covers/a.jpg"
                              << "https://cdn.example/covers/a.jpg";
    QTest::newRow("rooted path") << "/files/a.jpg"
                                 << "http://host.example:81/files/a.jpg";
    QTest::newRow("relative path") << "files/a.jpg"
                                   << "http://host.example:81/api/files/a.jpg";
    QTest::newRow("empty") << ""
                           << "http://host.example:81/api/v1";
    QTest::newRow("query only") << "?page=2"
                                << "http://host.example:81/api/v1?page=2";
}

void TestCoreApi::referencesResolveAgainstTheBase() {
    QFETCH(QString, reference);
    QFETCH(QString, expected);
    const CoreApi api(QStringLiteral("http://host.example:81/api/v1/"),
                      std::make_unique<MemorySecureStore>());
    QCOMPARE(api.resolve(reference), expected);
}

void TestCoreApi::bodyFollowsTheMethod_data() {
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("withBody");
    QTest::addColumn<QByteArray>("sentBody");
    QTest::addColumn<QByteArray>("contentType"); // empty: no header

    QTest::newRow("GET") << "GET" << false << QByteArray() << QByteArray();
    QTest::newRow("DELETE") << "DELETE" << false << QByteArray() << QByteArray();
    QTest::newRow("POST with body")
        << "POST" << true << QByteArray(R"({"name":"Sara"})") << QByteArray("application/json");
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
    client.fake.on(method.toLatin1(), "/api/v1/profile", FakeReply::json(QJsonObject{{"id", 1}}));
    SendOptions options;
    if (withBody)
        options.body = QJsonObject{{"name", "Sara"}};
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

void TestCoreApi::unsupportedMethodSendsNothing() {
    Client client;
    const auto failure = failureOf<InvalidArgumentException>(
        client.api._send(QStringLiteral("PATCH"), QStringLiteral("/me")));
    QVERIFY(failure);
    QCOMPARE(failure->name(), QStringLiteral("method"));
    QCOMPARE(failure->message(), QStringLiteral("Unsupported method"));
    QVERIFY(client.fake.requests().isEmpty());
}

void TestCoreApi::missingAccessTokenSendsNothing_data() {
    QTest::addColumn<bool>("stored");
    QTest::newRow("missing") << false;
    QTest::newRow("empty") << true;
}

void TestCoreApi::missingAccessTokenSendsNothing() {
    QFETCH(bool, stored);
    Client client;
    client.store->clear();
    if (stored)
        client.store->setValue(CoreApi::accessTokenKey, QString());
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
    options.authorized = false;
    options.extraHeaders = {{"X-Device-ID", "d-123456"}, {"accept", "text/plain"}};
    await(client.api._send(QStringLiteral("POST"), QStringLiteral("/auth/start"), options));

    const FakeRequest& sent = client.fake.requests().first();
    QCOMPARE(sent.header("X-Device-ID"), QByteArray("d-123456"));
    QCOMPARE(sent.header("Accept"), QByteArray("text/plain"));
    QVERIFY(!sent.hasHeader("Authorization"));
}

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

    QTest::newRow("204 empty") << 204 << QByteArray() << QByteArray() << QJsonValue(QJsonObject());
    QTest::newRow("scalar") << 200 << QByteArray("application/json") << QByteArray("42")
                            << QJsonValue(42);
    QTest::newRow("Latin-1 named") << 200 << QByteArray("application/json; charset=latin1")
                                   << QByteArray("\"\xE4\"") << QJsonValue(QStringLiteral("ä"));
    QTest::newRow("html 200") << 200 << QByteArray("text/html") << QByteArray("<p>hi</p>")
                              << QJsonValue(QJsonValue::Undefined);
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

    const QString fallback = QStringLiteral("The request could not be completed.");
    QTest::newRow("message and code")
        << 422 << QByteArray(R"({"message":"x","code":"invalid_code"})") << false << "x"
        << "invalid_code";
    QTest::newRow("list body") << 500 << QByteArray("[1,2]") << false << fallback << QString();
    QTest::newRow("nulls") << 404 << QByteArray(R"({"message":null,"code":null})") << false
                           << fallback << QString();
    QTest::newRow("empty body") << 503 << QByteArray() << false << fallback << QString();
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
    QCOMPARE(failure->code().has_value(), !code.isNull());
}

void TestCoreApi::renewalResendsOnce_data() {
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("renews");

    QTest::newRow("JSON 401") << QByteArray("application/json") << QByteArray(R"({"code":"x"})")
                              << true;
    QTest::newRow("empty 401") << QByteArray() << QByteArray() << true;
    QTest::newRow("HTML 401") << QByteArray("text/html") << QByteArray("<h1>401</h1>") << false;
}

void TestCoreApi::renewalResendsOnce() {
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(bool, renews);

    Client client;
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
    QVERIFY(!renewals.first().hasHeader("Authorization"));
    QCOMPARE(renewals.first().header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(client.fake.requestsTo(me).size(), 2);
    QCOMPARE(client.access(), QStringLiteral("a2"));
    QCOMPARE(client.refreshToken(), QStringLiteral("r2"));
}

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
    renewed.delay = 100ms;
    client.fake.on("POST", refresh, renewed);

    QList<Started<QJsonValue>> calls;
    for (int i = 0; i < 3; ++i)
        calls.append(Started(client.get()));
    QTRY_COMPARE(client.fake.heldCount(), 3);
    client.fake.releaseHeld();

    for (Started<QJsonValue>& call : calls)
        QCOMPARE(call.result(), QJsonValue(QJsonObject{{"ok", true}}));
    QCOMPARE(client.fake.requestsTo(refresh).size(), 1);
    QCOMPARE(client.fake.requestsTo(me).size(), 6);
}

void TestCoreApi::resendAnswered401FailsWithIt() {
    Client client;
    client.fake.on("GET", me, unauthorized("again"));
    client.fake.on("POST", refresh, tokens("a2", "r2"));

    const auto failure = failureOf<CoreApiException>(client.get());
    QVERIFY(failure);
    QCOMPARE(failure->statusCode(), 401);
    QCOMPARE(failure->message(), QStringLiteral("again"));
    QCOMPARE(client.fake.requestsTo(refresh).size(), 1);
    QCOMPARE(client.fake.requestsTo(me).size(), 2);
}

void TestCoreApi::refusedRenewalDeletesBothTokens() {
    Client client;
    client.fake.on("GET", me, unauthorized("first"));
    client.fake.on("POST", refresh, unauthorized("refused"));

    const auto failure = failureOf<CoreApiException>(client.get());
    QVERIFY(failure);
    QCOMPARE(failure->statusCode(), 401);
    QCOMPARE(failure->message(), QStringLiteral("first"));
    QVERIFY(!client.access());
    QVERIFY(!client.refreshToken());
    QCOMPARE(client.fake.requestsTo(me).size(), 1);
}

void TestCoreApi::refusedRenewalAfterNewerSignInResends() {
    Client client;
    client.fake.on("GET", me, acceptOnly("a9", FakeReply::json(QJsonObject{{"ok", true}})));
    client.fake.on("POST", refresh, [&client](const FakeRequest&) {
        // A sign-in completes while the renewal is under way.
        client.store->setValue(CoreApi::accessTokenKey, QStringLiteral("a9"));
        client.store->setValue(CoreApi::refreshTokenKey, QStringLiteral("r9"));
        return unauthorized();
    });

    QCOMPARE(await(client.get()), QJsonValue(QJsonObject{{"ok", true}}));
    QCOMPARE(client.access(), QStringLiteral("a9"));
    QCOMPARE(client.refreshToken(), QStringLiteral("r9"));
}

void TestCoreApi::failedRenewalKeepsTokens() {
    Client client;
    client.fake.on("GET", me, unauthorized());
    client.fake.on("POST", refresh,
                   FakeReply::json(QJsonObject{{"message", "down"}, {"code", "maintenance"}}, 500));

    const auto failure = failureOf<CoreApiException>(client.get());
    QVERIFY(failure);
    QCOMPARE(failure->statusCode(), 500);
    QCOMPARE(failure->message(), QStringLiteral("down"));
    QCOMPARE(client.access(), QStringLiteral("a1"));
    QCOMPARE(client.refreshToken(), QStringLiteral("r1"));
}

void TestCoreApi::renewalWithoutRefreshTokenSignsOut() {
    Client client;
    client.store->setValue(CoreApi::refreshTokenKey, QString());
    client.fake.on("GET", me, unauthorized("first"));

    const auto failure = failureOf<CoreApiException>(client.get());
    QVERIFY(failure);
    QCOMPARE(failure->statusCode(), 401);
    QCOMPARE(failure->message(), QStringLiteral("first"));
    QVERIFY(client.fake.requestsTo(refresh).isEmpty());
    QVERIFY(!client.access());
    QVERIFY(!client.refreshToken());
}

void TestCoreApi::incompleteRenewalWritesNothing_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("refresh token missing") << QByteArray(R"({"access_token":"a2"})");
    QTest::newRow("access token null")
        << QByteArray(R"({"access_token":null,"refresh_token":"r2"})");
    QTest::newRow("not an object") << QByteArray(R"(["a2","r2"])");
}

void TestCoreApi::incompleteRenewalWritesNothing() {
    QFETCH(QByteArray, body);
    Client client;
    client.fake.on("GET", me, unauthorized());
    client.fake.on("POST", refresh, FakeReply::text(200, "application/json", body));

    const auto failure = failureOf<CoreApiException>(client.get());
    QVERIFY(failure);
    QCOMPARE(failure->message(), QStringLiteral("The API returned an incomplete session."));
    QVERIFY(!failure->statusCode());
    QCOMPARE(client.access(), QStringLiteral("a1"));
    QCOMPARE(client.refreshToken(), QStringLiteral("r1"));
}

void TestCoreApi::lateRenewalKeepsNewerState_data() {
    QTest::addColumn<bool>("signedInAgain"); // otherwise signed out
    QTest::newRow("signed out meanwhile") << false;
    QTest::newRow("signed in again meanwhile") << true;
}

void TestCoreApi::lateRenewalKeepsNewerState() {
    QFETCH(bool, signedInAgain);
    Client client;
    client.fake.on("GET", me, acceptOnly("a9", FakeReply::json(QJsonObject{{"ok", true}})));
    client.fake.on("POST", refresh, [&](const FakeRequest&) {
        client.store->clear();
        if (signedInAgain) {
            client.store->setValue(CoreApi::accessTokenKey, QStringLiteral("a9"));
            client.store->setValue(CoreApi::refreshTokenKey, QStringLiteral("r9"));
        }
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
    elsewhere.setFallback([](const FakeRequest&) { return tokens("stolen", "stolen"); });
    const QByteArray target =
        (sameOrigin ? client.fake.origin() : elsewhere.origin()) + "/api/v1/moved";
    FakeReply redirect = FakeReply::text(307, QByteArray(), QByteArray());
    redirect.headers = {{"Location", target}};
    client.fake.on("GET", "/api/v1/moved", FakeReply::json(QJsonObject{{"moved", true}}));
    if (duringRenewal) {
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
    QVERIFY(elsewhere.requests().isEmpty());
    QCOMPARE(client.access(), QStringLiteral("a1"));
    QCOMPARE(client.refreshToken(), QStringLiteral("r1"));
}

void TestCoreApi::slowExchangesTimeOut_data() {
    QTest::addColumn<QByteArray>("slowPath");
    QTest::addColumn<bool>("stallAfterHead");
    QTest::newRow("no head") << me << false;
    QTest::newRow("body stalls") << me << true;
    QTest::newRow("renewal") << refresh << false;
}

void TestCoreApi::slowExchangesTimeOut() {
    QFETCH(QByteArray, slowPath);
    QFETCH(bool, stallAfterHead);

    Client client;
    client.api.setTimeouts(allTimeouts(300ms));
    FakeReply slow =
        slowPath == refresh ? tokens("a2", "r2") : FakeReply::json(QJsonObject{{"ok", true}});
    (stallAfterHead ? slow.stall : slow.delay) = 3s;
    if (slowPath == refresh)
        client.fake.on("GET", me, unauthorized());
    client.fake.on(slowPath == refresh ? "POST" : "GET", slowPath, slow);

    QVERIFY(failureOf<TimeoutException>(client.get()));
    QCOMPARE(client.access(), QStringLiteral("a1"));
    QCOMPARE(client.refreshToken(), QStringLiteral("r1"));
}

void TestCoreApi::unreachableServiceIsATransportFailure() {
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();

    TestApi api(QStringLiteral("http://127.0.0.1:%1/api/v1").arg(port),
                std::make_unique<MemorySecureStore>());
    SendOptions options;
    options.authorized = false;
    const auto failure = failureOf<TransportException>(
        api._send(QStringLiteral("GET"), QStringLiteral("/catalog"), options));
    QVERIFY(failure);
    QCOMPARE(failure->error(), QNetworkReply::ConnectionRefusedError);
}

void TestCoreApi::deviceIdIsKeptOrRenewed_data() {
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
    QCOMPARE(await(client.api._deviceID()), id);
}

void TestCoreApi::secretsStayOutOfDiagnostics() {
    MessageCapture capture;
    Client client;
    client.store->setValue(CoreApi::accessTokenKey, QStringLiteral("secret-access"));
    client.store->setValue(CoreApi::refreshTokenKey, QStringLiteral("secret-refresh"));
    client.fake.on("GET", me,
                   acceptOnly("secret-renewed", FakeReply::json(QJsonObject{{"ok", true}})));
    client.fake.on("POST", refresh, tokens("secret-renewed", "secret-refresh-2"));
    client.fake.on("POST", "/api/v1/auth/verify", unauthorized("secret-reply"));
    SendOptions options;
    options.body = QJsonObject{{"code", "secret-code"}};
    options.authorized = false;
    await(client.get());
    failureOf<CoreApiException>(
        client.api._send(QStringLiteral("POST"), QStringLiteral("/auth/verify"), options));

    for (const QString& message : capture.messages())
        QVERIFY2(!message.contains(QStringLiteral("secret")), qPrintable(message));
}

QTEST_GUILESS_MAIN(TestCoreApi)
#include "tst_core_api.moc"
