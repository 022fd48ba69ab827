/*
 * Checks how often the API client emits signedOut when a request is answered 401. A table drives
 * one request through up to three scripted replies, the first answer, the renewal of the token and
 * the answer to the resend, and states how many signals and which failure must follow. A second
 * test lets three requests fail together and share a renewal. Replies have to be scripted and the
 * signal spy created before a request starts.
 */
#include "await.h"
#include "service_paths.h"
#include "services/core_api_exception.h"
#include "signed_in_client.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <vector>

using namespace mivo;
using namespace mivo::test;
using namespace mivo::test::paths;

namespace {

const QByteArray media = "/api/v1/enrollments/e1/media/m1";

FakeReply refused() {
    return FakeReply::json(QJsonObject{{"message", "expired"}}, 401);
}

FakeReply tokens() {
    return FakeReply::json(QJsonObject{{"access_token", "a2"}, {"refresh_token", "r2"}});
}

// One request of the client; it completes either way.
using Request = std::function<QCoro::Task<>(TestApi& api)>;

// The task is taken by value, so the coroutine owns the call until it ends. Its value is dropped,
// while an exception still passes through co_await to the caller.
QCoro::Task<> done(QCoro::Task<QJsonValue> task) {
    co_await std::move(task);
}

QCoro::Task<> done(QCoro::Task<QByteArray> task) {
    co_await std::move(task);
}

Request get() {
    return
        [](TestApi& api) { return done(api._send(QStringLiteral("GET"), QStringLiteral("/me"))); };
}

Request downloadMedia() {
    return [](TestApi& api) {
        return done(api.lessonMedia(QStringLiteral("e1"), QStringLiteral("m1")));
    };
}

Request verify() {
    return
        [](TestApi& api) { return api.verifyOtp(QStringLiteral("0912"), QStringLiteral("1234")); };
}

} // namespace

// Lets a std::function be a column of the test table. The macro specialises a Qt template, so it
// has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Request)

class TestCoreApiSignedOut : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs a slot ending in _data first and then the slot of the same name once per row.
    void signalledOncePerRefusedRequest_data();
    void signalledOncePerRefusedRequest();
    void everyRefusedRequestSignalsOnce();
};

void TestCoreApiSignedOut::signalledOncePerRefusedRequest_data() {
    QTest::addColumn<Request>("request");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("tokenStored");
    QTest::addColumn<int>("first");   // status of the first reply
    QTest::addColumn<int>("renewal"); // status of the renewal's reply
    QTest::addColumn<int>("resend");  // status of the reply to the resend
    QTest::addColumn<int>("emitted");
    QTest::addColumn<int>("failure"); // status of the failure; 0: none

    // The resend would be answered 200, so a client that resent after the refused renewal would
    // show failure 0 instead of 401.
    QTest::newRow("renewal refused") << get() << me << true << 401 << 401 << 200 << 1 << 401;
    QTest::newRow("renewed, resend refused")
        << get() << me << true << 401 << 200 << 401 << 1 << 401;
    QTest::newRow("renewed, resend accepted") << get() << me << true << 401 << 200 << 200 << 0 << 0;
    // A renewal that ends in 500 does not prove the session lost: no signal, and the caller gets
    // the 500 rather than the first 401.
    QTest::newRow("renewal fails") << get() << me << true << 401 << 500 << 200 << 0 << 500;
    QTest::newRow("other status") << get() << me << true << 403 << 401 << 200 << 0 << 403;
    // The scripted replies are all 200 here, so the 401 can only come from the client itself.
    QTest::newRow("no token stored") << get() << me << false << 200 << 200 << 200 << 1 << 401;
    // An HTML page: not renewed, and still the end of the session.
    QTest::newRow("unreadable 401") << get() << me << true << -401 << 200 << 200 << 1 << 401;
    QTest::newRow("media, renewal refused")
        << downloadMedia() << media << true << 401 << 401 << 200 << 1 << 401;
    QTest::newRow("media, renewed, resend refused")
        << downloadMedia() << media << true << 401 << 200 << 401 << 1 << 401;
    // A sign-in answered 401 is a wrong code, not a lost session.
    QTest::newRow("sign-in refused")
        << verify() << QByteArray("/api/v1/auth/verify") << true << 401 << 401 << 401 << 0 << 401;
}

void TestCoreApiSignedOut::signalledOncePerRefusedRequest() {
    QFETCH(Request, request);
    QFETCH(QByteArray, path);
    QFETCH(bool, tokenStored);
    QFETCH(int, first);
    QFETCH(int, renewal);
    QFETCH(int, resend);
    QFETCH(int, emitted);
    QFETCH(int, failure);

    SignedInClient client;
    if (!tokenStored)
        client.store->setValue(CoreApi::accessTokenKey, QString());
    // A negative status is that status with a body that is not JSON.
    const auto reply = [](int status) {
        if (status < 0)
            return FakeReply::text(-status, "text/html", "<h1>no</h1>");
        return status == 200 ? FakeReply::json(QJsonObject{})
                             : FakeReply::json(QJsonObject{{"message", "no"}}, status);
    };
    const QByteArray method = path.endsWith("verify") ? "POST" : "GET";
    // Replies to one path are served in the order they are added, so the second answers the
    // resend.
    client.fake.on(method, path, reply(first));
    client.fake.on(method, path, reply(resend));
    client.fake.on("POST", refresh, renewal == 200 ? tokens() : reply(renewal));
    QSignalSpy signedOut(&client.api, &CoreApi::signedOut);

    Started<void> started(request(client.api));
    int failed = 0;
    try {
        started.result();
    } catch (const CoreApiException& exception) {
        // A failure without a status becomes -1, which matches no row, so it cannot pass for 0, no
        // failure.
        failed = exception.statusCode().value_or(-1);
    }
    QCOMPARE(failed, failure);
    QCOMPARE(signedOut.size(), emitted);
    if (first < 0)
        QVERIFY(client.fake.requestsTo(refresh).isEmpty());
}

void TestCoreApiSignedOut::everyRefusedRequestSignalsOnce() {
    // Three requests refused together share one renewal, and each says so once.
    SignedInClient client;
    // Held replies keep all three requests open with the old token until the test lets them go, so
    // their refusals arrive together and none starts after the renewal.
    FakeReply held = refused();
    held.held = true;
    client.fake.on("GET", me, held);
    client.fake.on("POST", refresh, refused());
    QSignalSpy signedOut(&client.api, &CoreApi::signedOut);
    std::vector<Started<QJsonValue>> requests;
    for (int i = 0; i < 3; ++i)
        requests.emplace_back(client.api._send(QStringLiteral("GET"), QStringLiteral("/me")));
    QTRY_COMPARE(client.fake.heldCount(), 3);
    client.fake.releaseHeld();
    for (Started<QJsonValue>& request : requests)
        QCOMPARE(failureOf<CoreApiException>(request)->statusCode(), 401);
    QCOMPARE(signedOut.size(), 3);
    QCOMPARE(client.fake.requestsTo(refresh).size(), 1);
}

QTEST_GUILESS_MAIN(TestCoreApiSignedOut)
#include "tst_core_api_signed_out.moc"
