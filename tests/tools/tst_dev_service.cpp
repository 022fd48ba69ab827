/*
 * Runs the development service inside the test process and checks its HTTP replies, with one test
 * apart for the time expressions in seed files. Each test that talks to the service builds its own
 * Service, so tokens, carts and grades changed in one test do not reach another. A request goes
 * from send or fetch through the coroutine exchange and comes back as an Answer, a plain copy of
 * status, type and body. Codes do not come back in the replies: the service hands them to a
 * callback that fills Service::codes, and signIn takes the last one to get its tokens. The
 * expected ids, prices and states belong to the seed data, so a change to the seed can call for a
 * change here.
 */
#include "await.h"
#include "dev_service.h"
#include "seed_file.h"

#include <QCoro/QCoroNetworkReply>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>

using namespace mivo;
using namespace mivo::test;
using namespace std::chrono_literals;

namespace {

// Sixteen characters, which the service accepts in X-Device-ID; signInRefusals_data shows that
// seven are refused.
const QByteArray deviceId = "0123456789abcdef";

// The parts of a reply the tests look at, copied out so that they outlive the QNetworkReply. A
// status of 0 means that no HTTP status was received, for example after a failed connection.
struct Answer {
    int status = 0;
    QByteArray contentType;
    QByteArray body;

    // The brackets let a bare value parse as well as an object or array: a body of `true` becomes
    // `[true]`, and at(0) takes it out again. An empty or malformed body gives an undefined value,
    // not an error, so a test that cares about well-formed JSON has to parse the body itself.
    QJsonValue json() const { return QJsonDocument::fromJson("[" + body + "]").array().at(0); }
    // Empty when the reply has no "code" string, also when it is an array or no JSON at all. The
    // route test relies on this: a success is expected to have the code "".
    QString code() const { return json()["code"].toString(); }
};

// The request, method and body are taken by value because the coroutine suspends, and references
// to the caller's temporaries could dangle by then. The form stays the caller's and must live
// until the exchange is over. With a form the request is a POST, whatever `method` says.
QCoro::Task<Answer> exchange(QNetworkAccessManager* network, QNetworkRequest request,
                             QByteArray method, QByteArray body, QHttpMultiPart* form) {
    QNetworkReply* reply =
        form ? network->post(request, form) : network->sendCustomRequest(request, method, body);
    // Gives up waiting after ten seconds and goes on either way. A reply without a status by then
    // reads as 0, so the caller's status check fails instead of the test hanging.
    co_await qCoro(reply).waitForFinished(10s);
    // Everything is read before the reply is given up below, since the headers and the body are
    // its own.
    const Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                        reply->rawHeader("Content-Type"), reply->readAll()};
    // Deleted later, not at once, because the coroutine may have been resumed from within one of
    // the reply's own signals.
    reply->deleteLater();
    co_return answer;
}

// The development service on a free port, a client of it and the codes it sends.
struct Service {
    // One call of the service's callback. The purpose tells sign-in codes from those for account
    // deletion, and the phone is in the service's normalised form, not as the test typed it.
    struct Code {
        QString purpose;
        QString phone;
        QString code;
    };

    // In order of sending, the newest last. Declared before `service` so that the list exists
    // before the callback can run and is destroyed after the service.
    QList<Code> codes;
    // Port 0 leaves the choice of a free port to the system, so test runs side by side do not
    // collide; requests find it through baseUrl(). The callback captures `this`, so a Service has
    // to stay where it was built.
    dev::DevService service{
        QStringLiteral(MIVO_DEVSERVICE_DIR), 0,
        [this](const QString& purpose, const QString& phone, const QString& code) {
            codes.append({purpose, phone, code});
        }};
    // Declared after the service, so it is destroyed first and the client is gone before the
    // server.
    QNetworkAccessManager network;
    // While this is empty, send() leaves the Authorization header out. Tests assign it directly to
    // act as signed out, as a stranger or with an outdated token.
    QString accessToken;
    // Kept by signIn() for tests that renew the session; send() does not add it to a request by
    // itself.
    QString refreshToken;

    // Blocks until the exchange is over. The path starts with a slash, may carry a query and must
    // already be percent-encoded. `body` is not sent with GET, DELETE or a form.
    Answer send(const QByteArray& method, const QString& path, const QJsonObject& body = {},
                const QList<QPair<QByteArray, QByteArray>>& headers = {},
                QHttpMultiPart* form = nullptr) {
        // Base and path are parsed as one URL, so a query in the path stays a query and an encoded
        // slash (%2F) stays encoded, which the route tests need.
        QNetworkRequest request(QUrl(service.baseUrl() + path));
        if (!accessToken.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + accessToken.toLatin1());
        // A form gets its content type from QNetworkAccessManager, together with the boundary that
        // separates the parts. A type set here would take its place and the boundary would be
        // missing.
        if (!form)
            request.setRawHeader("Content-Type", "application/json");
        // Applied last, so a header given by the caller replaces a default of the same name.
        for (const auto& [name, value] : headers)
            request.setRawHeader(name, value);
        // A POST without a body still sends the empty object `{}`, so the service gets valid JSON
        // to match the content type.
        const QByteArray sent = method == "GET" || method == "DELETE"
                                    ? QByteArray()
                                    : QJsonDocument(body).toJson(QJsonDocument::Compact);
        return await(exchange(&network, request, method, sent, form));
    }

    // An address the service handed out, resolved against its base URL, fetched bare.
    Answer fetch(const QString& address) {
        // A relative address such as /downloads/... takes scheme, host and port from the base URL,
        // and an absolute one stays as it is. Neither token nor device id is sent, so the address
        // alone must open the resource.
        const QUrl url = QUrl(service.baseUrl()).resolved(QUrl(address));
        return await(exchange(&network, QNetworkRequest(url), "GET", {}, nullptr));
    }

    // Signs the phone in and keeps the tokens.
    void signIn(const QString& phone = QStringLiteral("0912 345 6789")) {
        // The start has to come before the verification, since it makes the service send the code
        // read below. A failing check in here returns from signIn() and not from the calling test,
        // which then goes on without tokens; the first failure in the log is the one to look at.
        const Answer started =
            send("POST", "/auth/start", {{"phone", phone}}, {{"X-Device-ID", deviceId}});
        QCOMPARE(started.status, 200);
        // codes.last() must not be called on an empty list.
        QVERIFY(!codes.isEmpty());
        const Answer verified =
            send("POST", "/auth/verify", {{"phone", phone}, {"code", codes.last().code}},
                 {{"X-Device-ID", deviceId}});
        QCOMPARE(verified.status, 200);
        accessToken = verified.json()["access_token"].toString();
        refreshToken = verified.json()["refresh_token"].toString();
    }

    // The id of the learner's first enrolment, asked anew at each call. Needs signIn() first;
    // without an enrolment in the reply the result is an empty string, and paths built from it
    // lead nowhere.
    QString enrollmentId() {
        return send("GET", "/me/enrollments").json()["items"][0]["id"].toString();
    }
};

} // namespace

// Qt Test calls the private slots in the order of their declaration. A slot whose name ends in
// _data fills a table, and the slot of the same name without the suffix then runs once per row.
// There is no init or cleanup slot: what a test needs it creates as local variables, so tests can
// be added, removed or run alone.
class TestDevService : public QObject {
    Q_OBJECT

private slots:
    void seedInstantsAreRelativeToNow_data();
    void seedInstantsAreRelativeToNow();
    void signInRoundTrip();
    void signInRefusals_data();
    void signInRefusals();
    void routesTakeOneEncodedSegmentPerValue_data();
    void routesTakeOneEncodedSegmentPerValue();
    void catalogueQueries_data();
    void catalogueQueries();
    void seedRepliesHaveTheirShape_data();
    void seedRepliesHaveTheirShape();
    void lessonAndExamAreGradedAndUnlock();
    void spokenExamAnswerWaitsForTheReview();
    void purchasedBookIsDownloadedOnce();
    void storeCouponsAndFreeBook();
    void uploadsAndMediaTransfer();
    void wrongDeletionCodeKeepsTheSession();
    void firstCompletedLessonEarnsABadge();
    void tutorReviewsAPracticeSubmission();
};

// `now` is taken once for the whole table, a little before the rows run, so the test compares with
// a tolerance.
void TestDevService::seedInstantsAreRelativeToNow_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected"); // invalid: the text stays as it is
    const QDateTime now = QDateTime::currentDateTime();
    QTest::newRow("now") << "now" << now;
    QTest::newRow("days back") << "now-3d" << now.addDays(-3);
    QTest::newRow("hours ahead") << "now+2h" << now.addSecs(2 * 3600);
    QTest::newRow("minutes back") << "now-90m" << now.addSecs(-90 * 60);
    // A time of day replaces the current one after the days are added, in local time: on 10 May at
    // 09:00 the text means 11 May, 18:30.
    QTest::newRow("day at a time")
        << "now+1d at 18:30" << QDateTime(now.date().addDays(1), QTime(18, 30));
    // Begins with "now" but is an ordinary word; a reader that looked at the first three letters
    // alone would damage such text.
    QTest::newRow("other text") << "nowhere" << QDateTime();
    // Looks like an offset, but with a unit outside the days, hours and minutes used above, so it
    // has to come back unchanged.
    QTest::newRow("unknown unit") << "now+1w" << QDateTime();
}

// Writes a seed file with the text inside an object in a list, so that the replacement has to
// reach nested values, and reads it back through readSeedFile.
void TestDevService::seedInstantsAreRelativeToNow() {
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    QTemporaryDir directory;
    QFile file(directory.filePath(QStringLiteral("seed.json")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        QJsonDocument(QJsonObject{{"list", QJsonArray{QJsonObject{{"at", text}}}}}).toJson());
    // Flushes the buffered bytes to disk before the file is opened again by name.
    file.close();

    const QString read = dev::readSeedFile(file.fileName())["list"][0]["at"].toString();
    if (!expected.isValid()) {
        QCOMPARE(read, text);
        return;
    }
    // The instant is read back as UTC while the expected one is in local time. secsTo() compares
    // points in time, so the zones do not matter: "now-90m" must lie 5400 seconds before `now`,
    // give or take less than five seconds for the time that passed in between.
    const QDateTime instant = QDateTime::fromString(read, Qt::ISODateWithMs);
    QCOMPARE(instant.timeSpec(), Qt::UTC);
    QVERIFY2(qAbs(instant.secsTo(expected)) < 5, qPrintable(read));
}

// Follows one session through its whole life: code, tokens, renewal and logout. The tokens are
// handled by hand here instead of through signIn(), since the steps in between are what is being
// tested.
void TestDevService::signInRoundTrip() {
    Service s;
    // A port other than 0 shows that the service is really listening.
    QVERIFY(s.service.port() != 0);
    QCOMPARE(s.send("GET", "/me").status, 401);

    QCOMPARE(
        s.send("POST", "/auth/start", {{"phone", "0912 345 6789"}}, {{"X-Device-ID", deviceId}})
            .status,
        200);
    QCOMPARE(s.codes.size(), 1);
    QCOMPARE(s.codes[0].purpose, QStringLiteral("sign-in"));
    // The spaces are dropped and the leading 0 gives way to the country code: 0912 345 6789
    // becomes +989123456789.
    QCOMPARE(s.codes[0].phone, QStringLiteral("+989123456789"));
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{6}$")).match(s.codes[0].code).hasMatch());

    // The real code is random to the test, so a fixed wrong one could be right by chance. The
    // second choice is used in just that case.
    const QString wrong =
        s.codes[0].code == u"000000" ? QStringLiteral("111111") : QStringLiteral("000000");
    const Answer refused =
        s.send("POST", "/auth/verify", {{"phone", "+989123456789"}, {"code", wrong}},
               {{"X-Device-ID", deviceId}});
    // A wrong try must not use up the pending code, since the same code has to succeed below.
    QCOMPARE(refused.status, 401);
    QCOMPARE(refused.code(), QStringLiteral("invalid_code"));

    // The same phone written another way reaches the same pending code.
    const Answer verified =
        s.send("POST", "/auth/verify", {{"phone", "+98 912 345 6789"}, {"code", s.codes[0].code}},
               {{"X-Device-ID", deviceId}});
    QCOMPARE(verified.status, 200);
    const QString access = verified.json()["access_token"].toString();
    const QString refresh = verified.json()["refresh_token"].toString();
    // Both tokens have a minimum length of 32 characters and must differ, so that one cannot stand
    // in for the other.
    QVERIFY(access.size() >= 32);
    QVERIFY(refresh.size() >= 32 && refresh != access);
    // A code is used up by signing in.
    QCOMPARE(s.send("POST", "/auth/verify", {{"phone", "09123456789"}, {"code", s.codes[0].code}},
                    {{"X-Device-ID", deviceId}})
                 .status,
             401);

    s.accessToken = access;
    const Answer me = s.send("GET", "/me");
    QCOMPARE(me.status, 200);
    QCOMPARE(me.json()["phone"].toString(), QStringLiteral("+989123456789"));
    // A token the service never issued is treated like no token at all.
    s.accessToken = QStringLiteral("not-a-token");
    QCOMPARE(s.send("GET", "/me").status, 401);

    // Without an Authorization header the renewal has to work from the refresh token alone, as it
    // must once an access token has run out.
    s.accessToken.clear();
    const Answer renewed = s.send("POST", "/auth/refresh", {{"refresh_token", refresh}});
    QCOMPARE(renewed.status, 200);
    const QString newAccess = renewed.json()["access_token"].toString();
    QVERIFY(!newAccess.isEmpty() && newAccess != access);
    // A refresh token works once: the renewal above has replaced it.
    QCOMPARE(s.send("POST", "/auth/refresh", {{"refresh_token", refresh}}).code(),
             QStringLiteral("invalid_refresh_token"));
    // Renewing also ends the access token issued before it, and the new one takes over.
    s.accessToken = access;
    QCOMPARE(s.send("GET", "/me").status, 401);
    s.accessToken = newAccess;
    QCOMPARE(s.send("GET", "/me").status, 200);

    // Logout ends the session of the token that sends it, so the same token is refused right
    // after.
    QCOMPARE(s.send("POST", "/auth/logout").status, 200);
    QCOMPARE(s.send("GET", "/me").status, 401);
}

// Each row breaks one thing and keeps the other valid, so the expected code can come from that one
// alone.
void TestDevService::signInRefusals_data() {
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QByteArray>("device");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");
    QTest::newRow("letters") << "0912abc4567" << deviceId << 422 << "invalid_phone";
    QTest::newRow("too short") << "+98912" << deviceId << 422 << "invalid_phone";
    QTest::newRow("empty") << "" << deviceId << 422 << "invalid_phone";
    // An empty device id here means that the header is not sent at all.
    QTest::newRow("no device id") << "09123456789" << QByteArray() << 400 << "device_id_required";
    QTest::newRow("short device id")
        << "09123456789" << QByteArray("1234567") << 400 << "device_id_required";
}

void TestDevService::signInRefusals() {
    QFETCH(QString, phone);
    QFETCH(QByteArray, device);
    QFETCH(int, status);
    QFETCH(QString, code);
    Service s;
    // Leaving the header out and sending it empty are different requests, so the empty case passes
    // no headers. Both branches name the list type because a conditional expression cannot take
    // bare braces.
    const Answer answer =
        s.send("POST", "/auth/start", {{"phone", phone}},
               device.isEmpty() ? QList<QPair<QByteArray, QByteArray>>{}
                                : QList<QPair<QByteArray, QByteArray>>{{"X-Device-ID", device}});
    QCOMPARE(answer.status, status);
    QCOMPARE(answer.code(), code);
    // A refused start must not have sent a code to anyone.
    QVERIFY(s.codes.isEmpty());
}

void TestDevService::routesTakeOneEncodedSegmentPerValue_data() {
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code"); // empty: a success
    QTest::newRow("encoded slug") << QByteArray("GET") << "/store/books/svenska%2Di%2Dvardagen"
                                  << 200 << "";
    // The encoded slash belongs to the value. The path has one segment after /books, the book
    // route takes it and looks for "bk-vardag/x", and the error is about the book. Decoding before
    // splitting would turn this row into the next one.
    QTest::newRow("slash inside a value")
        << QByteArray("GET") << "/store/books/bk-vardag%2Fx" << 404 << "book_not_found";
    // A real slash makes two segments, which fit no route, so the general not_found answers and
    // not the one about books.
    QTest::newRow("slash between values")
        << QByteArray("GET") << "/store/books/bk-vardag/x" << 404 << "not_found";
    // The path is known and the method is not, which gives 405 where an unknown path gives 404.
    QTest::newRow("other method") << QByteArray("DELETE") << "/courses" << 405
                                  << "method_not_allowed";
    QTest::newRow("form-encoded query")
        << QByteArray("GET") << "/store/books?q=lind+johan&page=1" << 200 << "";
}

// No signIn() here: the store's books are open to visitors, so the successful rows need no token.
void TestDevService::routesTakeOneEncodedSegmentPerValue() {
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QString, code);
    Service s;
    const Answer answer = s.send(method, path);
    QCOMPARE(answer.status, status);
    QCOMPARE(answer.code(), code);
}

// The ids are listed in the order the reply must have, so each row checks filter and sorting
// together.
void TestDevService::catalogueQueries_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("plus is a space") << "q=Everyday+Life" << QStringList{"bk-vardag"};
    // Together with the row above this fixes the order of decoding: plus signs become spaces
    // first, and %2B becomes a plus afterwards. The other way round both queries would search for
    // "Everyday Life".
    QTest::newRow("encoded plus is a plus") << "q=Everyday%2BLife" << QStringList{};
    QTest::newRow("category with its subcategories, newest first")
        << "category=language-learning"
        << QStringList{"bk-vardag", "bk-ordlista", "bk-sma-berattelser"};
    QTest::newRow("free") << "free=1" << QStringList{"bk-ordlista"};
    QTest::newRow("on sale, biggest discount first")
        << "on_sale=1&sort=biggest_discount" << QStringList{"bk-vardag", "bk-resguide"};
    // The same three books as in the category row above, so a difference in the result comes from
    // the sorting alone.
    QTest::newRow("cheapest first")
        << "category=language-learning&sort=price_asc"
        << QStringList{"bk-ordlista", "bk-vardag", "bk-sma-berattelser"};
    // Page 2 at 24 books a page starts with the 25th, so the ids also show which order applies
    // when the query names none.
    QTest::newRow("newest first without an order") << "category=graded-readers&page=2&page_size=24"
                                                   << QStringList{"bk-lasbok-25", "bk-lasbok-26"};
    QTest::newRow("a text that only an English title holds")
        << "q=Reader+26" << QStringList{"bk-lasbok-26"};
    // Three books at two a page leave one for the second page: the last of the category row above.
    QTest::newRow("second page") << "category=language-learning&sort=newest&page=2&page_size=2"
                                 << QStringList{"bk-sma-berattelser"};
}

void TestDevService::catalogueQueries() {
    QFETCH(QString, query);
    QFETCH(QStringList, ids);
    Service s;
    // Queries that name no page get the first one with 12 books, more than any of those rows
    // expects. "page=" does not occur in "page_size=", so a row has to give `page` itself to keep
    // this default away.
    const QJsonObject page =
        s.send("GET",
               "/store/books?" + query + (query.contains("page=") ? "" : "&page=1&page_size=12"))
            .json()
            .toObject();
    QStringList found;
    for (const QJsonValue& book : page["items"].toArray())
        found.append(book["id"].toString());
    QCOMPARE(found, ids);
    // The total counts the matches on all pages, while `ids` holds one page. In the rows for page
    // 2 they differ by the books of the first page, so the check is left out there.
    if (!query.contains(u"page=2"))
        QCOMPARE(page["total"].toInt(), ids.size());
}

// A list index also demands a minimum length, since a missing element is undefined:
// "days.119.date=string" needs at least 120 days. The type "undefined" says that a member must be
// absent, which is how a row checks the end of a list or a value that must not be sent.
void TestDevService::seedRepliesHaveTheirShape_data() {
    QTest::addColumn<QString>("path"); // "{enrollment}" stands for the learner's enrolment
    QTest::addColumn<QStringList>("shape");
    // Each entry: a member path (dot-separated names and list indices, "." for the reply
    // itself) and the JSON type it must have.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // Gives the braced lists below a type. They become a QStringList as arguments, which they
    // could not when streamed into a row directly.
    const auto row = [](const char* name, const QString& path, const QStringList& shape) {
        QTest::newRow(name) << path << shape;
    };
    row("courses", "/courses",
        {".=array", "0.id=string", "0.title=string", "0.skill.name=string", "0.lesson_count=number",
         "0.section_count=number"});
    row("me", "/me", {"id=string", "phone=string", "profile_complete=bool", "first_name=string"});
    row("enrollments", "/me/enrollments",
        {"items.0.id=string", "items.0.course_id=string", "items.0.current_node_key=string",
         "items.0.completed_count=number", "items.0.required_count=number",
         "items.0.last_activity_at=string"});
    row("roadmap", "/enrollments/{enrollment}/roadmap",
        {"enrollment.id=string", "nodes.0.key=string", "nodes.0.state=string",
         "nodes.0.section_key=string", "nodes.0.section_title=string",
         "nodes.0.required_order=number", "nodes.0.free=bool", "nodes.2.parent_key=string",
         "exams.0.section_key=string", "exams.0.passing_score=number", "exams.0.required=bool",
         "placement_state=string"});
    row("lesson", "/enrollments/{enrollment}/nodes/s1-hej",
        {"enrollment_id=string", "access_mode=string", "node.title=string",
         "node.activities.0.config.instruction=string", "node.activities.0.blocks.0.key=string",
         "node.activities.0.blocks.0.sequence=number", "node.activities.0.blocks.0.payload=object",
         "node.activities.1.blocks.0.payload.options.0.is_correct=bool"});
    // A learner could read the solutions in the reply, so the answers and the recommendations must
    // be missing here, unlike the options of the lesson above, which carry is_correct.
    row("placement without answers", "/enrollments/{enrollment}/placement",
        {"title=string", "items.0.key=string", "items.0.type=string", "items.0.prompt=object",
         "items.0.answer=undefined", "recommendations=undefined"});
    row("plus plan", "/me/subscription?plan=mivo_plus", {"status=string", "access=bool"});
    row("tutoring plan", "/me/subscription?plan=tutoring",
        {"id=string", "status=string", "access=bool", "current_period_end=string"});
    row("library", "/me/library",
        {"items.0.book.id=string", "items.0.book.title=string", "items.0.book.formats.0=string",
         "items.0.book.categories.0.slug=string", "items.0.book.page_count=number"});
    row("store books", "/store/books?page=1&page_size=12",
        {"items.0.id=string", "items.0.slug=string", "items.0.list_price.toman=number",
         "items.0.price.toman=number", "items.0.categories.0.name_fa=string",
         "items.0.formats=array", "total=number"});
    row("store book", "/store/books/svenska-i-vardagen",
        {"id=string", "on_sale=bool", "pdf_size_bytes=number", "sale_ends_at=string"});
    row("categories", "/store/categories",
        {"items.0.slug=string", "items.0.name_en=string", "items.0.color=string",
         "items.0.parent_id=string", "items.0.book_count=number"});
    row("cart", "/me/cart",
        {"items.0.book.id=string", "items.0.excluded=string", "list_total.toman=number",
         "sale_savings.toman=number", "total.toman=number", "checkout_available=bool"});
    row("cart with coupon", "/me/cart?coupon=NOROOZ",
        {"coupon.code=string", "coupon.applied=bool", "coupon.problem=string",
         "discount.toman=number"});
    row("store orders", "/me/store/orders", {"items=array"});
    row("prices", "/billing/prices",
        {"items.0.product_code=string", "items.0.amount_rial=number", "items.0.amount_toman=number",
         "items.0.active=bool", "items.0.checkout_available=bool",
         "items.0.automatic_discount_bps=number", "items.0.automatic_amount_toman=number"});
    // A book without a saved position must say so with a null, which counts as a different type
    // from a missing member.
    row("reading state", "/me/library/bk-resguide/reading?format=epub",
        {"position=null", "bookmarks=array", "annotations=array"});
    // Index 4 must exist and index 5 must not, so this row demands exactly five annotations.
    row("annotations", "/me/annotations",
        {"items.0.id=string", "items.0.book_id=string", "items.0.book_title=string",
         "items.0.cover_url=string", "items.0.locator=string", "items.0.quote=string",
         "items.0.color=string", "items.0.note=string", "items.0.chapter=string",
         "items.4.book_id=string", "items.5=undefined"});
    // Asks for 120 days, so index 119 is the last one wanted. The client names its own day in the
    // query.
    row("study stats", "/me/study-stats?today=" + today + "&days=120",
        {"goal_minutes=number", "today=string", "days.119.date=string", "days.119.seconds=number",
         "days.0.lessons=number", "by_source.0.source=string", "by_course.0.course_id=string",
         "by_course.0.title=string"});
    row("badges", "/me/badges",
        {"items.0.code=string", "items.0.family=string", "items.0.threshold=number",
         "items.0.earned_at=string", "items.0.unseen=bool", "items.0.name_fa=string"});
    row("activity", "/me/activity",
        {"current_streak=number", "longest_streak=number", "active_today=bool",
         "days.0.date=string", "days.0.active=bool"});
    row("notifications", "/me/notifications?limit=30",
        {"items.0.id=string", "items.0.kind=string", "items.0.payload=object",
         "items.0.created_at=string", "items.0.read_at=null", "unread_count=number"});
    row("tutoring", "/me/tutoring",
        {"active=bool", "tutor.display_name=string", "tutor.languages=array",
         "balance.available_minutes=number", "settings.cancel_notice_hours=number",
         "upcoming_sessions.0.starts_at=string", "recent_sessions.0.status=string",
         "submissions.0.enrollment_id=string", "submissions.0.history.0.revision=number"});
    row("slots", "/me/tutoring/slots", {"items.0.id=string", "items.0.starts_at=string"});
    row("submission", "/me/tutoring/submissions/submission-seed-1",
        {"id=string", "status=string", "due_at=string", "history.1.kind=string",
         "history.0.asset_ids=array"});
}

// Signs in for every row, also for paths that would answer a visitor, and looks up the enrolment
// each time; in paths without the placeholder the replacement changes nothing.
void TestDevService::seedRepliesHaveTheirShape() {
    QFETCH(QString, path);
    QFETCH(QStringList, shape);
    Service s;
    s.signIn();
    const Answer answer = s.send("GET", QString(path).replace("{enrollment}", s.enrollmentId()));
    QCOMPARE(answer.status, 200);
    QVERIFY(answer.contentType.startsWith("application/json"));
    // Parsed strictly here because Answer::json() turns broken text into an undefined value, which
    // would satisfy the entries that expect "undefined".
    QJsonParseError error;
    QJsonDocument::fromJson(answer.body, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);

    // JSON has a single number type, which Qt calls Double. A type name missing from this table
    // looks up as Null, the enum's zero value, so a new name in the rows needs an entry here.
    const QHash<QString, QJsonValue::Type> types{
        {"object", QJsonValue::Object},      {"array", QJsonValue::Array},
        {"string", QJsonValue::String},      {"number", QJsonValue::Double},
        {"bool", QJsonValue::Bool},          {"null", QJsonValue::Null},
        {"undefined", QJsonValue::Undefined}};
    // "items.0.id=string" is split into the member "items.0.id" and the type "string", then
    // followed step by step: items, element 0, id. In ".=array" the member is a lone dot; skipping
    // empty parts leaves no steps, so the reply itself is checked.
    for (const QString& entry : shape) {
        const QString member = entry.section(u'=', 0, 0);
        QJsonValue value = answer.json();
        for (const QString& step : member.split(u'.', Qt::SkipEmptyParts)) {
            // A step that reads as a number is a list index, any other a member name. A step that
            // finds nothing gives undefined, and so do the steps after it, so a wrong path ends in
            // the type check below and not in a crash.
            bool isIndex = false;
            const int index = step.toInt(&isIndex);
            value = isIndex ? value[index] : value[step];
        }
        if (value.type() != types.value(entry.section(u'=', 1)))
            QFAIL(qPrintable(QStringLiteral("%1 is of type %2").arg(entry).arg(value.type())));
    }
}

// Takes the first section from its locked exam to a passed one. The order matters: the exam opens
// through the completed lesson, and each roadmap is fetched again after the step that should have
// changed it.
void TestDevService::lessonAndExamAreGradedAndUnlock() {
    Service s;
    s.signIn();
    const QString enrollment = s.enrollmentId();
    const QString base = "/enrollments/" + enrollment;
    QCOMPARE(s.send("GET", base + "/sections/s1/exam").code(), QStringLiteral("exam_locked"));
    // The second section is held back for another reason than the exam: it needs a subscription,
    // not progress.
    QCOMPARE(s.send("GET", base + "/nodes/s2-siffror").code(),
             QStringLiteral("subscription_required"));

    // The stray space and the capitals must not count against the learner: " Heter" and "KOMMER"
    // pass for "heter" and "kommer".
    const Answer check = s.send("POST", base + "/nodes/s1-jag-heter/blocks/heter-gaps/check",
                                {{"answer", QJsonArray{" Heter", "KOMMER"}}});
    QCOMPARE(check.json()["correct"], QJsonValue(true));
    // Asking for the solution returns it but does not count as a correct answer.
    const Answer reveal =
        s.send("POST", base + "/nodes/s1-jag-heter/blocks/heter-order/check", {{"reveal", true}});
    QCOMPARE(reveal.json()["correct"], QJsonValue(false));
    QCOMPARE(reveal.json()["solution"], QJsonValue(QJsonArray{"Jag", "kommer", "från", "Iran"}));

    const QJsonObject lessonAnswers{{"heter-order", QJsonArray{"Jag", "kommer", "från", "Iran"}},
                                    {"heter-gaps", QJsonArray{"heter", "kommer"}},
                                    {"heter-short", "jag talar persiska"},
                                    {"heter-multi", QJsonArray{"c", "a"}}};
    // Checking and revealing blocks beforehand leaves no mark on the grade, since this submission
    // still reaches 100.
    const Answer graded =
        s.send("POST", base + "/nodes/s1-jag-heter/submissions", {{"answers", lessonAnswers}});
    QCOMPARE(graded.status, 201);
    QCOMPARE(graded.json()["score"].toInt(), 100);
    QCOMPARE(graded.json()["completed"], QJsonValue(true));
    QCOMPARE(graded.json()["results"].toArray().size(), 4);

    // The exam refused as locked above is now available, because the lesson is completed.
    const QJsonArray exams = s.send("GET", base + "/roadmap").json()["exams"].toArray();
    QCOMPARE(exams[0]["state"].toString(), QStringLiteral("available"));
    QJsonObject examAnswers{
        {"q1", "b"},
        {"q2", QJsonArray{true, false}},
        {"q3", "heter"},
        {"q4", QJsonArray{"Jag", "kommer", "från", "Iran"}},
        {"q5", QJsonObject{{"hej", "سلام"}, {"tack", "ممنون"}, {"hej då", "خداحافظ"}}},
        {"q6", "jag heter Sara, jag kommer från Iran"},
        {"q7", "wrong"},
        {"q8", QJsonArray{"c", "a"}},
        {"q9", QJsonObject{{"asset_id", "not-an-upload"}}}};
    // A spoken answer that names no recording of the learner is wrong: 12 of 15 points.
    const Answer unspoken =
        s.send("POST", base + "/sections/s1/exam/submissions", {{"answers", examAnswers}});
    // With no recording to listen to, nothing waits for a tutor and the attempt is graded at once.
    // The points lost are one for q7 and two for q9: 12 of 15 is 80 percent.
    QCOMPARE(unspoken.json()["status"].toString(), QStringLiteral("graded"));
    QCOMPARE(unspoken.json()["score"].toInt(), 80);
    QCOMPARE(unspoken.json()["passed"], QJsonValue(true));
    QCOMPARE(s.send("GET", base + "/roadmap").json()["exams"][0]["state"].toString(),
             QStringLiteral("passed"));
    QCOMPARE(s.send("GET", base + "/roadmap").json()["exams"][0]["attempts"].toInt(), 1);
}

// A recorded answer leaves the exam to a tutor; the review, played through the service's own
// operation, decides it and opens the next section.
void TestDevService::spokenExamAnswerWaitsForTheReview() {
    Service s;
    s.signIn();
    const QString enrollment = s.enrollmentId();
    const QString base = "/enrollments/" + enrollment;
    const QJsonObject lessonAnswers{{"heter-order", QJsonArray{"Jag", "kommer", "från", "Iran"}},
                                    {"heter-gaps", QJsonArray{"heter", "kommer"}},
                                    {"heter-short", "jag talar persiska"},
                                    {"heter-multi", QJsonArray{"c", "a"}}};
    // The exam stays locked until this lesson is completed, so nothing below would work without
    // it.
    QCOMPARE(s.send("POST", base + "/nodes/s1-jag-heter/submissions", {{"answers", lessonAnswers}})
                 .status,
             201);
    // There is nothing to review before an attempt has been handed in.
    QCOMPARE(s.send("POST", base + "/sections/s1/exam/review").code(),
             QStringLiteral("review_not_found"));

    // Has no parent, so this test owns the form and deletes it itself.
    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart kind;
    kind.setHeader(QNetworkRequest::ContentDispositionHeader, R"(form-data; name="kind")");
    kind.setBody("audio");
    QHttpPart file;
    file.setHeader(QNetworkRequest::ContentDispositionHeader,
                   R"(form-data; name="file"; filename="answer.wav")");
    file.setBody("RIFF....WAVE");
    form->append(kind);
    form->append(file);
    // The empty body and headers are there to reach the form parameter.
    const Answer upload = s.send("POST", "/me/tutoring/uploads?purpose=exam_answer", {}, {}, form);
    // Possible now because send() has waited for the upload, which reads from the form. It comes
    // before the check, since a failing QCOMPARE returns from the test and would leave the form
    // behind.
    delete form;
    QCOMPARE(upload.status, 201);

    // Against the answers of the other exam test, q8 lacks an option and q9 names a real upload.
    // The different punctuation and capitals in q6 cost nothing.
    const QJsonObject answers{
        {"q1", "b"},
        {"q2", QJsonArray{true, false}},
        {"q3", "heter"},
        {"q4", QJsonArray{"Jag", "kommer", "från", "Iran"}},
        {"q5", QJsonObject{{"hej", "سلام"}, {"tack", "ممنون"}, {"hej då", "خداحافظ"}}},
        {"q6", "Jag heter Sara. Jag kommer från Iran."},
        {"q7", "wrong"},
        {"q8", QJsonArray{"a"}},
        {"q9", QJsonObject{{"asset_id", upload.json()["id"]}}}};
    const Answer pending =
        s.send("POST", base + "/sections/s1/exam/submissions", {{"answers", answers}});
    QCOMPARE(pending.json()["status"].toString(), QStringLiteral("pending_review"));
    // An attempt under review has a score but is not passed yet, whatever that score is.
    QCOMPARE(pending.json()["passed"], QJsonValue(false));
    // One point is lost for q7, one for q8, and the two of q9 are still open: 11 * 100 / 15 is
    // 73.3, which gives 73.
    QCOMPARE(pending.json()["score"].toInt(), 73); // 11 of 15 before the review
    // Index 8 is q9, the recording, marked as neither right nor wrong.
    QCOMPARE(pending.json()["results"][8]["status"].toString(), QStringLiteral("unchecked"));
    QCOMPARE(s.send("GET", base + "/roadmap").json()["exams"][0]["state"].toString(),
             QStringLiteral("pending_review"));
    // The exam itself names the waiting attempt, so a client can find it again without having kept
    // the reply.
    QCOMPARE(s.send("GET", base + "/sections/s1/exam").json()["pending_review"]["attempt_id"],
             pending.json()["attempt_id"]);
    // A second attempt is refused while the first one waits, which leaves a single attempt for the
    // review to decide.
    QCOMPARE(s.send("POST", base + "/sections/s1/exam/submissions", {{"answers", answers}}).code(),
             QStringLiteral("exam_pending_review"));

    const Answer review =
        s.send("POST", base + "/sections/s1/exam/review", {{"feedback", "Bra uttal!"}});
    QCOMPARE(review.json()["status"].toString(), QStringLiteral("graded"));
    // 13 * 100 / 15 is 86.67, so the percentage is cut off and not rounded; an expected 87 would
    // be wrong.
    QCOMPARE(review.json()["score"].toInt(), 86); // the two spoken points added
    QCOMPARE(review.json()["passed"], QJsonValue(true));
    QCOMPARE(review.json()["feedback"].toString(), QStringLiteral("Bra uttal!"));
    const QJsonObject roadmap = s.send("GET", base + "/roadmap").json().toObject();
    QCOMPARE(roadmap["exams"][0]["state"].toString(), QStringLiteral("passed"));
    // Once decided, the member is gone altogether, not set to null.
    QVERIFY(
        !s.send("GET", base + "/sections/s1/exam").json().toObject().contains("pending_review"));
}

// Follows one book from "not owned" through order and payment to the file. The request refused
// first is the same one that succeeds after the payment.
void TestDevService::purchasedBookIsDownloadedOnce() {
    Service s;
    s.signIn();
    QCOMPARE(s.send("POST", "/me/library/bk-vardag/download-link", {{"format", "pdf"}}).code(),
             QStringLiteral("book_not_owned"));

    // Identifies one attempt to order. Sending the order again with the same key must return the
    // first order and not create a second, as when a client repeats a request after a lost reply.
    const QList<QPair<QByteArray, QByteArray>> key{{"Idempotency-Key", "attempt-1"}};
    // The coupon is written in lower case here and in capitals in the cart row of the shape test;
    // the service takes both.
    const Answer order = s.send("POST", "/me/store/orders", {{"coupon_code", "norooz"}}, key);
    QCOMPARE(order.status, 201);
    QCOMPARE(order.json()["total"]["toman"].toInt(), 58800); // 73 500 less 20 %
    QCOMPARE(s.send("POST", "/me/store/orders", {{"coupon_code", "norooz"}}, key).json()["id"],
             order.json()["id"]);
    // The simulated outcome takes the place of a payment, so the test needs no payment provider.
    const QString orderPath = "/me/store/orders/" + order.json()["id"].toString();
    QCOMPARE(s.send("POST", orderPath + "/simulate", {{"outcome", "succeeded"}}).json()["status"],
             QJsonValue("paid"));
    // Paying for the order empties the cart.
    QCOMPARE(s.send("GET", "/me/cart").json()["items"].toArray().size(), 0);

    const Answer link = s.send("POST", "/me/library/bk-vardag/download-link", {{"format", "pdf"}});
    QCOMPARE(link.status, 200);
    const QString url = link.json()["url"].toString();
    QVERIFY(url.startsWith(u"/downloads/"));
    const Answer file = s.fetch(url); // the address alone is the credential
    QCOMPARE(file.status, 200);
    QCOMPARE(file.contentType, QByteArray("application/pdf"));
    QVERIFY(file.body.startsWith("%PDF-"));
    // The link was used up by the first download. A client that needs the file again has to ask
    // for a new link.
    QCOMPARE(s.fetch(url).status, 404);
}

void TestDevService::storeCouponsAndFreeBook() {
    Service s;
    s.signIn();
    // The seed's cart holds one book at 73 500 toman.
    const QJsonObject welcome = s.send("GET", "/me/cart?coupon=WELCOME10").json().toObject();
    QCOMPARE(welcome["coupon"]["applied"], QJsonValue(true));
    // Ten percent of 73 500 is 7350.
    QCOMPARE(welcome["discount"]["toman"].toInt(), 7350);
    // In the cart an expired coupon is reported next to an unchanged price, not as a failed
    // request, so the cart can still be shown.
    const QJsonObject nowruz = s.send("GET", "/me/cart?coupon=NOWRUZ").json().toObject();
    QCOMPARE(nowruz["coupon"]["applied"], QJsonValue(false));
    QCOMPARE(nowruz["coupon"]["problem"].toString(), QStringLiteral("coupon_expired"));
    QCOMPARE(nowruz["discount"]["toman"].toInt(), 0);
    // Ordering with the same coupon is refused, where the cart only reported it: the learner is
    // not charged the full price without a word.
    const Answer refusedOrder = s.send("POST", "/me/store/orders", {{"coupon_code", "NOWRUZ"}},
                                       {{"Idempotency-Key", "mivo-store-1-a"}});
    QCOMPARE(refusedOrder.status, 422);
    QCOMPARE(refusedOrder.code(), QStringLiteral("coupon_expired"));

    // The free book is claimed into the library; a paid one is refused.
    QCOMPARE(s.send("POST", "/me/library/bk-vardag/claim").code(), QStringLiteral("book_not_free"));
    QCOMPARE(s.send("POST", "/me/library/bk-ordlista/claim").status, 200);
    // The library already holds books from the seed, so the test looks for the claimed one among
    // them and does not count.
    QStringList owned;
    for (const QJsonValue& item : s.send("GET", "/me/library").json()["items"].toArray())
        owned.append(item["book"]["id"].toString());
    QVERIFY(owned.contains(QStringLiteral("bk-ordlista")));
}

void TestDevService::uploadsAndMediaTransfer() {
    Service s;
    s.signIn();
    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart kind;
    kind.setHeader(QNetworkRequest::ContentDispositionHeader, R"(form-data; name="kind")");
    kind.setBody("audio");
    QHttpPart file;
    // The quotes inside the file name are escaped in the header. The service must neither end the
    // name at the first of them nor keep the backslashes.
    file.setHeader(QNetworkRequest::ContentDispositionHeader,
                   R"(form-data; name="file"; filename="my \"answer\".wav")");
    file.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
    // Bytes that are hard on a form parser: a zero, then a line break followed by two dashes, as
    // before a real boundary. The length is explicit because a plain literal would end at the
    // zero. 24 is 4 + 1 + 2 + 16 characters and the literal's closing zero.
    file.setBody(QByteArray("RIFF\0\r\n--not-a-boundary", 24));
    form->append(kind);
    form->append(file);
    const Answer upload = s.send("POST", "/me/tutoring/uploads?purpose=exam_answer", {}, {}, form);
    delete form;
    QCOMPARE(upload.status, 201);
    QCOMPARE(upload.json()["file_name"].toString(), QStringLiteral("my \"answer\".wav"));
    // The size shows that the body came through whole, neither cut at the zero nor at the false
    // boundary.
    QCOMPARE(upload.json()["size"].toInt(), 24);

    const QString enrollment = s.enrollmentId();
    const Answer submission = s.send("POST", "/me/tutoring/submissions",
                                     {{"enrollment_id", enrollment},
                                      {"node_key", "s2-tala-med-lararen"},
                                      {"text", "Hej!"},
                                      {"asset_ids", QJsonArray{upload.json()["id"]}}});
    QCOMPARE(submission.json()["revision"].toInt(), 2); // the seed holds revision 1

    const Answer picture = s.send("GET", "/enrollments/" + enrollment + "/media/img-flagga");
    QCOMPARE(picture.contentType, QByteArray("image/png"));
    QVERIFY(picture.body.startsWith("\x89PNG"));
    // The picture above is fetched with the learner's token, while the video gets an address that
    // works without one, for players that cannot send headers.
    const Answer link = s.send("POST", "/enrollments/" + enrollment + "/media/vid-stockholm/links");
    const QString video = link.json()["url"].toString();
    QCOMPARE(s.fetch(video).contentType, QByteArray("video/webm"));
    // Unlike a book's download link, this address must survive its first use.
    QCOMPARE(s.fetch(video).status, 200); // a player asks again when it seeks
}

// A mistyped deletion code is refused without a 401, which would end the learner's session; the
// right one deletes the account and ends every session of it.
void TestDevService::wrongDeletionCodeKeepsTheSession() {
    Service s;
    s.signIn();
    QCOMPARE(s.send("POST", "/me/deletion/code").status, 200);
    // Signing in has already sent a code, so the purpose makes sure that the last one belongs to
    // the deletion.
    QCOMPARE(s.codes.last().purpose, QStringLiteral("account deletion"));
    const QString code = s.codes.last().code;
    const QString wrong = code == u"000000" ? QStringLiteral("111111") : QStringLiteral("000000");

    const Answer refused = s.send("POST", "/me/deletion", {{"code", wrong}});
    QCOMPARE(refused.status, 422);
    QCOMPARE(refused.code(), QStringLiteral("invalid_code"));
    QCOMPARE(s.send("GET", "/me").status, 200);

    // The right code still works after the wrong try, so a typing error does not force the learner
    // to ask for a new one.
    QCOMPARE(s.send("POST", "/me/deletion", {{"code", code}}).status, 200);
    QCOMPARE(s.send("GET", "/me").status, 401);
    // With the dead access token out of the way, the refusal below can come from the refresh token
    // alone.
    s.accessToken.clear();
    QCOMPARE(s.send("POST", "/auth/refresh", {{"refresh_token", s.refreshToken}}).status, 401);
}

// The seed's "Five lessons" needs one more lesson: the first one completed earns it, once.
void TestDevService::firstCompletedLessonEarnsABadge() {
    Service s;
    s.signIn();
    // Fetches the badges anew at each call, so it shows the state of that moment. An unknown code
    // gives an empty object, in which nothing is contained; the checks that a member is absent
    // mean something because the progress is checked as well.
    const auto level = [&](const QString& code) {
        for (const QJsonValue& item : s.send("GET", "/me/badges").json()["items"].toArray()) {
            if (item["code"] == code)
                return item.toObject();
        }
        return QJsonObject();
    };
    QVERIFY(!level("lessons_5").contains("earned_at"));
    QCOMPARE(level("lessons_5")["progress"].toInt(), 4);
    QVERIFY(!level("lessons_5").contains("counts"));

    const QString path = "/enrollments/" + s.enrollmentId() + "/nodes/s1-jag-heter/submissions";
    const QJsonObject answers{{"heter-order", QJsonArray{"Jag", "kommer", "från", "Iran"}},
                              {"heter-gaps", QJsonArray{"heter", "kommer"}},
                              {"heter-short", "jag talar persiska"},
                              {"heter-multi", QJsonArray{"c", "a"}}};
    // A failed attempt counts nothing.
    s.send("POST", path, {{"answers", QJsonObject{}}});
    QVERIFY(!level("lessons_5").contains("earned_at"));
    // The fifth completed lesson: the seed's 4 and this one.
    QCOMPARE(s.send("POST", path, {{"answers", answers}}).json()["completed"], QJsonValue(true));
    const QJsonObject earned = level("lessons_5");
    QCOMPARE(earned["progress"].toInt(), 5);
    QVERIFY(earned["earned_at"].isString());
    QCOMPARE(earned["unseen"], QJsonValue(true));
    // The badges share one count, so the next one moves to 5 as well but stays unearned.
    QCOMPARE(level("lessons_10")["progress"].toInt(), 5);
    QVERIFY(!level("lessons_10").contains("earned_at"));

    // The same lesson again moves nothing.
    s.send("POST", path, {{"answers", answers}});
    // Checked on the badge still out of reach, where a lesson counted twice would show as 6.
    QCOMPARE(level("lessons_10")["progress"].toInt(), 5);
    // The time of earning must stay the first one, so it is compared with the copy taken before
    // the repetition.
    QCOMPARE(level("lessons_5")["earned_at"], earned["earned_at"]);
}

// Development only: the tutor's review of a practice submission, once its latest attempt waits.
void TestDevService::tutorReviewsAPracticeSubmission() {
    Service s;
    s.signIn();
    const QString path = "/me/tutoring/submissions/submission-seed-1/review";
    // The seed's submission waits for the learner, not the tutor.
    QCOMPARE(s.send("POST", path).code(), QStringLiteral("review_not_found"));
    // An unknown submission has its own code, apart from a known one with nothing to review.
    QCOMPARE(s.send("POST", "/me/tutoring/submissions/nothing/review").code(),
             QStringLiteral("submission_not_found"));
    // Text alone is enough for an attempt. It joins the seed's submission as its next revision,
    // which is why the same review path works from here on.
    QCOMPARE(s.send("POST", "/me/tutoring/submissions",
                    {{"enrollment_id", s.enrollmentId()},
                     {"node_key", "s2-tala-med-lararen"},
                     {"text", "Hej!"}})
                 .status,
             201);
    // A refused outcome leaves the attempt waiting, so the review below can still take it.
    QCOMPARE(s.send("POST", path, {{"outcome", "excellent"}}).code(),
             QStringLiteral("invalid_outcome"));

    const QJsonObject reviewed =
        s.send("POST", path, {{"outcome", "changes_requested"}, {"feedback", "Mer, tack."}})
            .json()
            .toObject();
    QCOMPARE(reviewed["status"].toString(), QStringLiteral("changes_requested"));
    const QJsonArray history = reviewed["history"].toArray();
    // The review is added to the end of the history as an entry of its own.
    QCOMPARE(history.last()["kind"].toString(), QStringLiteral("changes_requested"));
    QCOMPARE(history.last()["text"].toString(), QStringLiteral("Mer, tack."));
    // The entry carries the number of the attempt it judges: the seed holds revision 1, the text
    // sent above is revision 2.
    QCOMPARE(history.last()["revision"].toInt(), 2);
    // The overview of all submissions must agree with the reply to the review.
    QCOMPARE(s.send("GET", "/me/tutoring").json()["submissions"][0]["status"].toString(),
             QStringLiteral("changes_requested"));
    // Reviewed once: nothing waits any more.
    QCOMPARE(s.send("POST", path).code(), QStringLiteral("review_not_found"));
}

// Creates a QCoreApplication, which gives the network code its event loop without needing a
// display. The class is declared in a source file, so the moc output has to be included below it.
QTEST_GUILESS_MAIN(TestDevService)
#include "tst_dev_service.moc"
