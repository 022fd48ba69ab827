/*
 * Checks the account, course, subscription and library calls of `CoreApi` against a fake service.
 * The large table pairs each call with a canned reply, the request it should produce and a short
 * text made from its result, and one shared check runs every row. Separate tests cover what a row
 * can't show: the tokens left in the store after a call, calls that send nothing, and replies of
 * the wrong shape. The calls are coroutines, so they are handed over as lambdas or tasks and
 * awaited by the test helpers.
 */
#include "operation_table.h"
#include "services/core_api_exception.h"
#include "services/record_type_error.h"
#include "services/records/account_profile.h"
#include "services/records/course_summary.h"
#include "services/records/learner_enrollment.h"
#include "services/records/learner_subscription.h"
#include "services/records/library_book.h"

using namespace mivo;
using namespace mivo::test;

namespace {

// Takes any list whose records have an `id()`, so courses, enrolments and books share it. The
// order is kept, which lets a row check sorting and skipped items in one text.
QString ids(const auto& records) {
    QStringList shown;
    for (const auto& record : records)
        shown.append(record.id());
    return shown.join(u',');
}

} // namespace

// Each `_data` slot feeds the test of the same name; the tests for restoring and for the one-time
// code have one case each and need no table.
class TestAccountOperations : public QObject {
    Q_OBJECT

private slots:
    void operationsSendAndRead_data();
    void operationsSendAndRead();
    void restoreSessionWithoutTokenSendsNothing();
    void verifyOtpStoresBothTokens();
    void logoutDeletesTokensEvenWhenItFails_data();
    void logoutDeletesTokensEvenWhenItFails();
    void listRepliesAreStrictAboutTheirShape_data();
    void listRepliesAreStrictAboutTheirShape();
};

void TestAccountOperations::operationsSendAndRead_data() {
    // The cells of a row are read in this order: call, reply, method, path, body, flag, extra
    // header, result text. They must stay in step with the columns added here.
    addOperationColumns();
    // `none` stands for no body or no extra header, while `empty` is a JSON object without
    // members. The difference matters in the body cell: a POST without arguments still sends "{}",
    // a GET or DELETE sends nothing. As a reply, `empty` makes a record fall back to its defaults.
    const QByteArray none;
    const QByteArray empty = "{}";

    // The only row that expects an extra header: asking for a code carries the device id.
    QTest::newRow("startOtp") << Operation([](CoreApi& api) { return done(api.startOtp("0912")); })
                              << empty << QByteArray("POST") << QByteArray("/api/v1/auth/start")
                              << QByteArray(R"({"phone":"0912"})") << false
                              << QByteArray("X-Device-ID: device-0001") << "done";
    QTest::newRow("logout") << Operation([](CoreApi& api) { return done(api.logout()); }) << empty
                            << QByteArray("POST") << QByteArray("/api/v1/auth/logout") << empty
                            << true << none << "done";
    // `co_await` binds tighter than `?:`, so the condition is the awaited bool and not the task.
    QTest::newRow("restoreSession") << Operation([](CoreApi& api) -> QCoro::Task<QString> {
        co_return co_await api.restoreSession() ? "yes" : "no";
    }) << QByteArray(R"({"id":"u1"})")
                                    << QByteArray("GET") << QByteArray("/api/v1/me") << none << true
                                    << none << "yes";
    // A name outside ASCII shows that the reply is decoded as UTF-8 on its way into the record.
    QTest::newRow("account") << Operation([](CoreApi& api) -> QCoro::Task<QString> {
        co_return (co_await api.account()).displayName();
    }) << QByteArray(R"({"display_name":"سارا"})")
                             << QByteArray("GET") << QByteArray("/api/v1/me") << none << true
                             << none << "سارا";
    QTest::newRow("updateProfile")
        << Operation([](CoreApi& api) -> QCoro::Task<QString> {
               // The struct is filled by position, so reordering its fields would silently swap
               // values here; the expected body, which names each field, would catch it. The
               // number "0012" is sent as text and keeps its leading zeros.
               const ProfileUpdate update{"Sara",    "Ahmadi", "1370-01-02", "Tehran",
                                          "student", "female", "IR",         "0012"};
               // The result comes from the service's reply, not from the values just sent.
               const AccountProfile profile = co_await api.updateProfile(update);
               co_return profile.profileComplete() ? "complete" : "incomplete";
           })
        << QByteArray(R"({"profile_complete":true})") << QByteArray("PUT")
        << QByteArray("/api/v1/me/profile")
        << QByteArray(R"({"first_name":"Sara","last_name":"Ahmadi","birth_date":"1370-01-02",)"
                      R"("city":"Tehran","occupation":"student","gender":"female",)"
                      R"("nationality":"IR","national_id":"0012"})")
        << true << none << "complete";
    QTest::newRow("sendDeletionCode")
        << Operation([](CoreApi& api) { return done(api.sendDeletionCode()); }) << empty
        << QByteArray("POST") << QByteArray("/api/v1/me/deletion/code") << empty << true << none
        << "done";
    // The code travels in the body, not in the path, and stays text.
    QTest::newRow("deleteAccount")
        << Operation([](CoreApi& api) { return done(api.deleteAccount("4821")); }) << empty
        << QByteArray("POST") << QByteArray("/api/v1/me/deletion")
        << QByteArray(R"({"code":"4821"})") << true << none << "done";
    // The catalogue is a plain array, while enrolments and library come wrapped in "items".
    QTest::newRow("courses: bare list, null items skipped")
        << Operation(
               [](CoreApi& api) -> QCoro::Task<QString> { co_return ids(co_await api.courses()); })
        << QByteArray(R"([null, {"id":"sv"}, {"id":"de"}])") << QByteArray("GET")
        << QByteArray("/api/v1/courses") << none << false << none << "sv,de";
    QTest::newRow("enrollments") << Operation([](CoreApi& api) -> QCoro::Task<QString> {
        co_return ids(co_await api.enrollments());
    }) << QByteArray(R"({"items":[{"id":"e1"},null,{"id":"e2"}]})")
                                 << QByteArray("GET") << QByteArray("/api/v1/me/enrollments")
                                 << none << true << none << "e1,e2";
    // A missing "items" means an empty list. Present but of another type, it is an error, as the
    // strictness table below shows.
    QTest::newRow("enrollments without items")
        << Operation([](CoreApi& api) -> QCoro::Task<QString> {
               co_return QString::number((co_await api.enrollments()).size());
           })
        << empty << QByteArray("GET") << QByteArray("/api/v1/me/enrollments") << none << true
        << none << "0";
    // The id is escaped as a single path segment: '/' becomes %2F and the space %20. Left as it
    // is, the slash would split the id and address another path.
    QTest::newRow("enroll: id as one segment")
        << Operation([](CoreApi& api) -> QCoro::Task<QString> {
               co_return (co_await api.enroll("sv/fa 1")).id();
           })
        << QByteArray(R"({"id":"e9"})") << QByteArray("POST")
        << QByteArray("/api/v1/courses/sv%2Ffa%201/enrollments") << empty << true << none << "e9";
    // '+' is escaped as well, since some servers read a bare one as a space.
    QTest::newRow("leaveCourse") << Operation([](CoreApi& api) {
        return done(api.leaveCourse("e+1"));
    }) << empty << QByteArray("DELETE")
                                 << QByteArray("/api/v1/enrollments/e%2B1") << none << true << none
                                 << "done";
    // Called without an argument, the plan still appears in the query, filled from the default
    // parameter.
    QTest::newRow("subscription default plan")
        << Operation([](CoreApi& api) -> QCoro::Task<QString> {
               co_return (co_await api.subscription()).status();
           })
        << QByteArray(R"({"status":"active"})") << QByteArray("GET")
        << QByteArray("/api/v1/me/subscription?plan=mivo_plus") << none << true << none << "active";
    // The reply has no status, and the record then reads as "inactive", so a missing status never
    // looks like a paid plan.
    QTest::newRow("subscription tutoring") << Operation([](CoreApi& api) -> QCoro::Task<QString> {
        co_return (co_await api.subscription("tutoring")).status();
    }) << empty << QByteArray("GET") << QByteArray("/api/v1/me/subscription?plan=tutoring")
                                           << none << true << none << "inactive";
    // Of five items two remain. A null item and an envelope whose "book" is null or not an object
    // are skipped, while an item that is itself a number or flag fails the read (see the last rows
    // of the strictness table).
    QTest::newRow("library: books inside envelopes")
        << Operation(
               [](CoreApi& api) -> QCoro::Task<QString> { co_return ids(co_await api.library()); })
        << QByteArray(R"({"items":[{"book":{"id":"b1"}},{"book":null},null,{"book":"b"},)"
                      R"({"book":{"id":"b2"}}]})")
        << QByteArray("GET") << QByteArray("/api/v1/me/library") << none << true << none << "b1,b2";
}

void TestAccountOperations::operationsSendAndRead() {
    checkOperationRow();
}

void TestAccountOperations::restoreSessionWithoutTokenSendsNothing() {
    SignedInClient client;
    // Only the access token is blanked; the refresh token is left alone, and even so no request
    // goes out.
    client.store->setValue(CoreApi::accessTokenKey, QString());
    // The missing token is an ordinary "false", not an exception.
    QCOMPARE(await(client.api.restoreSession()), false);
    QVERIFY(client.fake.requests().isEmpty());
}

void TestAccountOperations::verifyOtpStoresBothTokens() {
    SignedInClient client;
    // Emptying the store makes the checks below meaningful: tokens found afterwards can only come
    // from the reply.
    client.store->clear();
    client.fake.on("POST", "/api/v1/auth/verify",
                   FakeReply::json(QJsonObject{{"access_token", "n1"}, {"refresh_token", "n2"}}));
    await(client.api.verifyOtp("0912", "123456"));

    const FakeRequest sent = client.fake.requests().first();
    QCOMPARE(sent.json(), QJsonValue(QJsonObject{{"phone", "0912"}, {"code", "123456"}}));
    // There is no token yet, so the request must go out without this header.
    QVERIFY(!sent.hasHeader("Authorization"));
    // With the store emptied, the device id sent is 32 characters long, not the "device-0001" that
    // the `startOtp` row expects.
    QCOMPARE(sent.header("X-Device-ID").size(), 32);
    QCOMPARE(client.access(), QStringLiteral("n1"));
    QCOMPARE(client.refreshToken(), QStringLiteral("n2"));
}

void TestAccountOperations::logoutDeletesTokensEvenWhenItFails_data() {
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<int>("status");
    // The status is the one the caller should see in the exception.
    QTest::newRow("service refuses") << true << 500;
    // The fake answers 500 in both rows, so a 401 here can only be raised by the client itself.
    QTest::newRow("no token stored") << false << 401;
}

void TestAccountOperations::logoutDeletesTokensEvenWhenItFails() {
    QFETCH(bool, signedIn);
    QFETCH(int, status);
    SignedInClient client;
    if (!signedIn)
        client.store->setValue(CoreApi::accessTokenKey, QString());
    client.fake.on("POST", "/api/v1/auth/logout", FakeReply::json(QJsonObject{}, 500));

    // The failure must still reach the caller; deleting the tokens does not hide it.
    const auto failure = failureOf<CoreApiException>(client.api.logout());
    QVERIFY(failure);
    QCOMPARE(failure->statusCode(), status);
    // Both tokens have to go in either case, so a failed logout never leaves the user half signed
    // in.
    QVERIFY(!client.access());
    QVERIFY(!client.refreshToken());
}

void TestAccountOperations::listRepliesAreStrictAboutTheirShape_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("reply");
    // Each list call accepts one shape only: the catalogue refuses the wrapper that enrolments
    // need, and the third row shows the reverse.
    QTest::newRow("catalogue wrapped in items")
        << QByteArray("/api/v1/courses") << QByteArray(R"({"items":[]})");
    QTest::newRow("items not a list")
        << QByteArray("/api/v1/me/enrollments") << QByteArray(R"({"items":{}})");
    QTest::newRow("list reply not an object")
        << QByteArray("/api/v1/me/enrollments") << QByteArray("[]");
    QTest::newRow("record reply not an object") << QByteArray("/api/v1/me") << QByteArray("[]");
    // List items that are not records.
    QTest::newRow("catalogue of numbers") << QByteArray("/api/v1/courses") << QByteArray("[1,2,3]");
    // The first item is a valid course, yet the whole call fails; no shortened list is returned.
    // Only null items are skipped.
    QTest::newRow("catalogue item a text")
        << QByteArray("/api/v1/courses") << QByteArray(R"([{"id":"sv"},"de"])");
    QTest::newRow("enrolment item a list")
        << QByteArray("/api/v1/me/enrollments") << QByteArray(R"({"items":[{"id":"e1"},[]]})");
    QTest::newRow("library item a number")
        << QByteArray("/api/v1/me/library") << QByteArray(R"({"items":[3]})");
    QTest::newRow("library item a flag")
        << QByteArray("/api/v1/me/library") << QByteArray(R"({"items":[true]})");
}

void TestAccountOperations::listRepliesAreStrictAboutTheirShape() {
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, reply);
    SignedInClient client;
    // Status and content type are those of a good reply and the body is valid JSON, so only its
    // shape can cause the failure.
    client.fake.on("GET", path, FakeReply::text(200, "application/json", reply));
    // The lambda is a coroutine that captures by reference, so it is kept in a variable: the
    // closure, the client and the path must all outlive the running task. The call is chosen by
    // the end of the path, and "/api/v1/me" falls through to `account`; a row with a new path
    // needs its own branch.
    const auto run = [&]() -> QCoro::Task<> {
        if (path.endsWith("courses"))
            co_await client.api.courses();
        else if (path.endsWith("enrollments"))
            co_await client.api.enrollments();
        else if (path.endsWith("library"))
            co_await client.api.library();
        else
            co_await client.api.account();
    };
    // A wrong shape is reported as a record type error, not as the `CoreApiException` used for a
    // failed logout.
    QVERIFY(failureOf<RecordTypeError>(run()));
}

QTEST_GUILESS_MAIN(TestAccountOperations)
#include "tst_account_operations.moc"
