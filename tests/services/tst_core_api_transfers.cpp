/*
 * Checks how the API client carries content: lesson media, video links, uploads and book files,
 * with renewal, time-outs, size limits and the addresses it accepts. Apart from the last test,
 * which only resolves addresses, the tests script replies on a fake HTTP service, make calls and
 * check the result, the requests received or both. Replies, limits and time-outs have to be set
 * before the call that meets them. The flood tests also measure heap use and the bytes sent, to
 * show that a body is cut off while it arrives and not after it.
 */
#include "await.h"
#include "fake_service.h"
#include "heap_peak.h"
#include "services/core_api.h"
#include "services/core_api_exception.h"
#include "services/failure.h"
#include "services/invalid_argument_exception.h"
#include "services/memory_secure_store.h"
#include "services/network_image_loader.h"
#include "services/record_type_error.h"
#include "services/records/learner_roadmap.h"
#include "services/reply_too_large_exception.h"
#include "services/timeout_exception.h"
#include "services/transport_exception.h"
#include "signed_in_client.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace mivo;
using namespace mivo::test;
using namespace std::chrono_literals;

namespace {

// The ids e/1 and m 2 as they must appear in the path: the slash becomes %2F and the space %20, so
// each id stays one segment.
const QByteArray mediaPath = "/api/v1/enrollments/e%2F1/media/m%202";
const QByteArray uploads = "/api/v1/me/tutoring/uploads";
const QByteArray refresh = "/api/v1/auth/refresh";

// The signed-in client of every test, with the calls they share.
struct Client : SignedInClient {
    // The first request of a test carries a1; a resend after this renewal carries a2, which is how
    // replies and checks tell the two apart.
    Client() {
        fake.on("POST", refresh,
                FakeReply::json(QJsonObject{{"access_token", "a2"}, {"refresh_token", "r2"}}));
    }

    QCoro::Task<QByteArray> media() {
        return api.lessonMedia(QStringLiteral("e/1"), QStringLiteral("m 2"));
    }
    // AUDIO is the content of the file and audio the value of the form's kind field; the different
    // case lets the body checks tell them apart.
    QCoro::Task<QString> upload(const QString& fileName = QStringLiteral("voice.m4a"),
                                bool examAnswer = false) {
        return api.uploadTutoringFile("AUDIO", fileName, QStringLiteral("audio"), examAnswer);
    }

    // Book files go to `bookPath` in a folder of their own.
    QCoro::Task<> book(const QString& bookId, const QString& format = QStringLiteral("pdf")) {
        return api.downloadBook(bookId, format, bookPath);
    }
    // Empty both for a file that cannot be opened and for one without content, so shelf() is what
    // tells whether a file exists.
    QByteArray bookFile() const {
        QFile file(bookPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Everything in the book's folder.
    QStringList shelf() const {
        // Hidden entries count too, so a partial file left under a dotted name is seen.
        return QDir(folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Declared before bookPath, whose initialiser uses it: members are initialised in the order of
    // declaration. The directory is removed with its content when the client goes.
    QTemporaryDir folder;
    QString bookPath = folder.filePath(QStringLiteral("book.pdf"));
};

FakeReply bytes(const QByteArray& body, int status = 200) {
    return FakeReply::text(status, "application/octet-stream", body);
}

// A body of `size` bytes made of one piece of 64 KB over and over, written at full speed.
FakeReply flood(qint64 size, FakeReply::Framing framing) {
    // 65536 is not a multiple of 26: a piece ends with p and the next begins with a again, so
    // bytes lost inside the stream show up when the file is compared.
    QByteArray piece;
    for (int at = 0; at < (64 << 10); ++at)
        piece += char('a' + at % 26);
    FakeReply reply = FakeReply::text(200, "application/pdf", piece);
    reply.flood = size;
    reply.framing = framing;
    return reply;
}

// What a call failed with, in a word; empty when it succeeded.
QString failureKind(QCoro::Task<> call) {
    // Handlers are tried from the top, so Failure, the last, answers only for kinds not named
    // before it. An exception that is none of these leaves the function and fails the test.
    try {
        await(std::move(call));
    } catch (const ReplyTooLargeException&) {
        return QStringLiteral("too large");
    } catch (const TimeoutException&) {
        return QStringLiteral("time-out");
    } catch (const TransportException&) {
        return QStringLiteral("transport");
    } catch (const CoreApiException&) {
        return QStringLiteral("service");
    } catch (const Failure&) {
        return QStringLiteral("other");
    }
    return {};
}

// The call's end, its value dropped.
template <typename T>
QCoro::Task<> ended(QCoro::Task<T> call) {
    // Brings calls with different results to one type, so that helpers such as failureKind() can
    // take them. An exception still passes through co_await.
    co_await std::move(call);
}

} // namespace

Q_DECLARE_METATYPE(FakeReply::Framing)
Q_DECLARE_METATYPE(FakeReply)

class TestCoreApiTransfers : public QObject {
    Q_OBJECT

private slots:
    void mediaIsDownloadedOncePerRun();
    void failedMediaIsForgotten();
    void mediaIsForgottenAtSignOut();
    void mediaOfOtherIdsIsKeptApart();
    void mediaRenewsOnce_data();
    void mediaRenewsOnce();

    void videoLinkIsResolved_data();
    void videoLinkIsResolved();

    void uploadSendsOneForm_data();
    void uploadSendsOneForm();
    void uploadRepliesGiveTheId_data();
    void uploadRepliesGiveTheId();
    void uploadRenewsEvenForUnreadable401();
    void fileNameCannotBreakThePartHeader();
    void slowUploadsTimeOut_data();
    void slowUploadsTimeOut();
    void uploadEndsWhenItsClientGoes();

    void bookFileIsFetchedWithoutCredentials_data();
    void bookFileIsFetchedWithoutCredentials();
    void bookFileErrorsAreServiceErrors();

    void bodiesOverTheirLimitFail_data();
    void bodiesOverTheirLimitFail();
    void bodiesAtTheirLimitArriveWhole_data();
    void bodiesAtTheirLimitArriveWhole();
    void bookFilesArriveOnDisk_data();
    void bookFilesArriveOnDisk();
    void failedBookFilesLeaveNothing_data();
    void failedBookFilesLeaveNothing();
    void heldBodiesStopAtTheirLimit_data();
    void heldBodiesStopAtTheirLimit();
    void withoutAccessTokenNothingIsSent();
    void dotIdentifiersAreRefused_data();
    void dotIdentifiersAreRefused();
    void httpsServiceHandsOutOnlyHttps_data();
    void httpsServiceHandsOutOnlyHttps();
};

void TestCoreApiTransfers::mediaIsDownloadedOncePerRun() {
    Client client;
    // The reply is held so that the second call comes while the first download is still open.
    FakeReply held = bytes("PNG");
    held.held = true;
    client.fake.on("GET", mediaPath, held);

    Started first(client.media());
    Started second(client.media());
    // This passes as soon as one request is held and would not notice a second one arriving later;
    // the count of requests at the end does that.
    QTRY_COMPARE(client.fake.heldCount(), 1);
    client.fake.releaseHeld();
    QCOMPARE(first.result(), QByteArray("PNG"));
    QCOMPARE(second.result(), QByteArray("PNG"));
    QCOMPARE(await(client.media()), QByteArray("PNG"));

    const QList<FakeRequest> gets = client.fake.requestsTo(mediaPath);
    QCOMPARE(gets.size(), 1);
    QCOMPARE(gets.first().header("Authorization"), QByteArray("Bearer a1"));
    QVERIFY(!gets.first().hasHeader("Accept"));
}

void TestCoreApiTransfers::failedMediaIsForgotten() {
    Client client;
    client.fake.on("GET", mediaPath,
                   FakeReply::json(QJsonObject{{"message", "no such asset"}}, 404));
    // Served to the second request. Had the 404 been kept for the run, the second call would fail
    // again and the count of requests would stay at 1.
    client.fake.on("GET", mediaPath, bytes("OGG"));

    const auto failure = failureOf<CoreApiException>(client.media());
    QVERIFY(failure);
    QCOMPARE(failure->statusCode(), 404);
    QCOMPARE(failure->message(), QStringLiteral("no such asset"));
    QCOMPARE(await(client.media()), QByteArray("OGG"));
    QCOMPARE(client.fake.requestsTo(mediaPath).size(), 2);
}

void TestCoreApiTransfers::mediaIsForgottenAtSignOut() {
    Client client;
    client.fake.on("GET", mediaPath, bytes("PNG"));
    await(client.media());
    await(client.api._clearTokens());
    // New tokens are needed for the second call: without an access token it would fail with 401
    // before anything is sent. The media then has to be fetched again, since what was kept
    // belonged to the earlier session.
    client.api.storeTokens(QStringLiteral("b1"), QStringLiteral("r9"));
    await(client.media());
    QCOMPARE(client.fake.requestsTo(mediaPath).size(), 2);
}

void TestCoreApiTransfers::mediaOfOtherIdsIsKeptApart() {
    // Both pairs of ids read "e/1/m" when joined by a slash.
    Client client;
    // The pair e/1 and m gives e%2F1/media/m, the pair e and 1/m gives e/media/1%2Fm. A store
    // keyed by the joined ids would answer the second call with FIRST.
    client.fake.on("GET", "/api/v1/enrollments/e%2F1/media/m", bytes("FIRST"));
    client.fake.on("GET", "/api/v1/enrollments/e/media/1%2Fm", bytes("SECOND"));
    QCOMPARE(await(client.api.lessonMedia(QStringLiteral("e/1"), QStringLiteral("m"))),
             QByteArray("FIRST"));
    QCOMPARE(await(client.api.lessonMedia(QStringLiteral("e"), QStringLiteral("1/m"))),
             QByteArray("SECOND"));
}

void TestCoreApiTransfers::mediaRenewsOnce_data() {
    QTest::addColumn<QByteArray>("acceptedToken");
    QTest::addColumn<bool>("succeeds");
    // The stored token is a1 and the renewal gives a2. With a2 accepted, the first request is
    // refused and the resend succeeds; with none, neither token passes and the second 401 reaches
    // the caller.
    QTest::newRow("renewed token accepted") << QByteArray("a2") << true;
    QTest::newRow("renewed token refused") << QByteArray("none") << false;
}

void TestCoreApiTransfers::mediaRenewsOnce() {
    QFETCH(QByteArray, acceptedToken);
    QFETCH(bool, succeeds);
    Client client;
    client.fake.on("GET", mediaPath, acceptOnly(acceptedToken, bytes("PNG")));

    if (succeeds) {
        QCOMPARE(await(client.media()), QByteArray("PNG"));
    } else {
        const auto failure = failureOf<CoreApiException>(client.media());
        QVERIFY(failure);
        QCOMPARE(failure->statusCode(), 401);
    }
    // The same counts hold for both rows: a refused resend must not start another renewal, or a
    // token the service keeps refusing would make the client loop.
    QCOMPARE(client.fake.requestsTo(mediaPath).size(), 2);
    QCOMPARE(client.fake.requestsTo(refresh).size(), 1);
}

void TestCoreApiTransfers::videoLinkIsResolved_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("expected"); // "type": type failure; "scheme": refused address

    // A rooted path is resolved against the origin of the service, so /media/v.m3u8 does not end
    // up below /api/v1.
    QTest::newRow("rooted path") << QByteArray(R"({"url":"/media/v.m3u8"})") << "/media/v.m3u8";
    QTest::newRow("absolute https")
        << QByteArray(R"({"url":"https://cdn.example/v.mp4"})") << "https://cdn.example/v.mp4";
    QTest::newRow("url missing") << QByteArray("{}") << "type";
    QTest::newRow("url not text") << QByteArray(R"({"url":3})") << "type";
    QTest::newRow("local file") << QByteArray(R"({"url":"file:///etc/passwd"})") << "scheme";
    QTest::newRow("data address") << QByteArray(R"({"url":"data:text/plain,hi"})") << "scheme";
}

void TestCoreApiTransfers::videoLinkIsResolved() {
    QFETCH(QByteArray, reply);
    QFETCH(QString, expected);
    Client client;
    client.fake.on("POST", mediaPath + "/links", FakeReply::text(200, "application/json", reply));
    auto link = [&] { return client.api.lessonVideoLink("e/1", "m 2"); };

    if (expected == u"type") {
        QVERIFY(failureOf<RecordTypeError>(link()));
    } else if (expected == u"scheme") {
        QVERIFY(failureOf<TransportException>(link()));
    } else {
        const QUrl url = await(link());
        QCOMPARE(url,
                 QUrl(expected.startsWith(u'/') ? client.fake.baseUrl("") + expected : expected));
    }
    // Checked in the failing rows too, since the reply can be judged only after the request was
    // sent. The link is asked for with an empty JSON object and the token.
    const FakeRequest sent = client.fake.requestsTo(mediaPath + "/links").first();
    QCOMPARE(sent.body, QByteArray("{}"));
    QCOMPARE(sent.header("Authorization"), QByteArray("Bearer a1"));
}

void TestCoreApiTransfers::uploadSendsOneForm_data() {
    QTest::addColumn<bool>("examAnswer");
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("practice attachment") << false << uploads;
    QTest::newRow("spoken exam answer") << true << uploads + "?purpose=exam_answer";
}

void TestCoreApiTransfers::uploadSendsOneForm() {
    QFETCH(bool, examAnswer);
    QFETCH(QByteArray, target);
    Client client;
    // Registered by path alone; it also answers the target with ?purpose=exam_answer, so the query
    // has to be compared through sent.target.
    client.fake.on("POST", uploads, FakeReply::json(QJsonObject{{"id", "up-1"}}, 201));

    QCOMPARE(await(client.upload(QStringLiteral("voice.m4a"), examAnswer)), QStringLiteral("up-1"));
    const FakeRequest& sent = client.fake.requests().first();
    QCOMPARE(sent.target, target);
    QCOMPARE(sent.header("Accept"), QByteArray("application/json"));
    QCOMPARE(sent.header("Authorization"), QByteArray("Bearer a1"));
    QVERIFY(sent.header("Content-Type").startsWith("multipart/form-data; boundary="));
    // indexOf gives -1 for a text that is absent. As kind is checked to be at least 0 and file to
    // lie beyond it, the later comparisons fail for absent text as well as for a wrong order.
    const qsizetype kind = sent.body.indexOf("Content-Disposition: form-data; name=\"kind\"");
    const qsizetype file =
        sent.body.indexOf("Content-Disposition: form-data; name=\"file\"; filename=\"voice.m4a\"");
    QVERIFY(kind >= 0);
    QVERIFY(file > kind);
    QVERIFY(sent.body.indexOf("\r\n\r\naudio\r\n") > kind);
    QVERIFY(sent.body.indexOf("Content-Type: application/octet-stream") > file);
    QVERIFY(sent.body.indexOf("\r\n\r\nAUDIO\r\n") > file);
}

void TestCoreApiTransfers::uploadRepliesGiveTheId_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("expected"); // null: failure
    // An empty text is not a null QString: these two rows expect the call to succeed with an empty
    // id, while the rows with QString() expect a failure.
    QTest::newRow("no id") << 201 << QByteArray("{}") << "";
    QTest::newRow("null id") << 200 << QByteArray(R"({"id":null})") << "";
    QTest::newRow("not an object") << 200 << QByteArray("[]") << QString();
    QTest::newRow("refused") << 413 << QByteArray(R"({"code":"too_large"})") << QString();
}

void TestCoreApiTransfers::uploadRepliesGiveTheId() {
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(QString, expected);
    Client client;
    client.fake.on("POST", uploads, FakeReply::text(status, "application/json", reply));

    if (!expected.isNull()) {
        QCOMPARE(await(client.upload()), expected);
    } else if (status == 200) {
        QVERIFY(failureOf<RecordTypeError>(client.upload()));
    } else {
        const auto failure = failureOf<CoreApiException>(client.upload());
        QVERIFY(failure);
        QCOMPARE(failure->statusCode(), status);
        QCOMPARE(failure->code(), QStringLiteral("too_large"));
    }
}

void TestCoreApiTransfers::uploadRenewsEvenForUnreadable401() {
    Client client;
    // The answer depends on the token: a1 gets an HTML 401, a2 the id. For a JSON request such a
    // 401 is not renewed, as tst_core_api_signed_out.cpp checks; an upload is renewed all the
    // same.
    client.fake.on("POST", uploads, [](const FakeRequest& request) {
        return request.header("Authorization") == "Bearer a2"
                   ? FakeReply::json(QJsonObject{{"id", "up-2"}})
                   : FakeReply::text(401, "text/html", "<h1>Unauthorized</h1>");
    });
    QCOMPARE(await(client.upload()), QStringLiteral("up-2"));
    const QList<FakeRequest> sent = client.fake.requestsTo(uploads);
    QCOMPARE(sent.size(), 2);
    QVERIFY(sent.last().body.contains("AUDIO"));
}

void TestCoreApiTransfers::fileNameCannotBreakThePartHeader() {
    Client client;
    client.fake.on("POST", uploads, FakeReply::json(QJsonObject{}));
    // The name holds a quote, a backslash and a line break, which become %22, %5C and %0D%0A; the
    // colon and the space stay. Left as it is, the line break would end the Content-Disposition
    // line and make X-Injected a header of the part.
    await(client.upload(QStringLiteral("a\"b\\c\r\nX-Injected: 1.wav")));

    const QByteArray body = client.fake.requests().first().body;
    QVERIFY(body.contains("filename=\"a%22b%5Cc%0D%0AX-Injected: 1.wav\"\r\n"));
    QVERIFY(!body.contains("\r\nX-Injected"));
}

void TestCoreApiTransfers::slowUploadsTimeOut_data() {
    QTest::addColumn<bool>("stallBody");
    QTest::newRow("no head") << false;
    QTest::newRow("body stalls after the head") << true;
}

void TestCoreApiTransfers::slowUploadsTimeOut() {
    QFETCH(bool, stallBody);
    Client client;
    // The answer is 3 s late, beyond both the 300 ms for uploads and the 2 s for the rest. In one
    // row the head is late, in the other the head comes first and the body waits, so a head alone
    // must not end the time-out.
    CoreApi::Timeouts timeouts = allTimeouts(2s);
    timeouts.upload = 300ms;
    client.api.setTimeouts(timeouts);
    FakeReply slow = FakeReply::json(QJsonObject{{"id", "late"}});
    (stallBody ? slow.stall : slow.delay) = 3s;
    client.fake.on("POST", uploads, slow);
    QVERIFY(failureOf<TimeoutException>(client.upload()));
}

void TestCoreApiTransfers::uploadEndsWhenItsClientGoes() {
    FakeService fake;
    FakeReply held = FakeReply::json(QJsonObject{{"id", "late"}});
    held.held = true;
    fake.on("POST", uploads, held);
    // The raw pointer serves to put a token in, without which nothing would be sent. Once the
    // client is made, the store belongs to it and goes with it.
    auto* store = new MemorySecureStore;
    store->setValue(CoreApi::accessTokenKey, QStringLiteral("a1"));
    auto api = std::make_unique<CoreApi>(fake.baseUrl(), std::unique_ptr<SecureStore>(store));

    Started upload(api->uploadTutoringFile("AUDIO", QStringLiteral("voice.m4a"),
                                           QStringLiteral("audio"), false));
    // The service must have the request before the client goes, or the test would not reach the
    // case of an open reply.
    QTRY_COMPARE(fake.heldCount(), 1);
    api.reset(); // its network access manager takes the reply with it
    // The coroutine waiting for the reply has to finish with a failure; one never resumed would
    // hang here, and one that touched the client would use a destroyed object.
    QVERIFY(failureOf<TransportException>(std::move(upload)));
}

void TestCoreApiTransfers::bookFileIsFetchedWithoutCredentials_data() {
    QTest::addColumn<QString>("url"); // {origin}: the service's own origin, {other}: another
    QTest::addColumn<bool>("fetched");
    QTest::newRow("relative on the service") << "/files/book.pdf?sig=1" << true;
    QTest::newRow("absolute on the service") << "{origin}/files/book.pdf?sig=1" << true;
    QTest::newRow("another host") << "{other}/files/book.pdf?sig=1" << true;
    QTest::newRow("local file") << "file:///etc/passwd" << false;
}

void TestCoreApiTransfers::bookFileIsFetchedWithoutCredentials() {
    QFETCH(QString, url);
    QFETCH(bool, fetched);
    Client client;
    FakeService files;
    // Read before the replacements below, which remove the placeholder.
    const bool elsewhere = url.contains(u"{other}");
    url.replace(QStringLiteral("{origin}"), QString::fromLatin1(client.fake.origin()))
        .replace(QStringLiteral("{other}"), QString::fromLatin1(files.origin()));
    client.fake.on("POST", "/api/v1/me/library/b%2F7/download-link",
                   FakeReply::json(QJsonObject{{"url", url}}));
    FakeService& host = elsewhere ? files : client.fake;
    host.on("GET", "/files/book.pdf", bytes("%PDF-1.7"));

    if (!fetched) {
        QVERIFY(failureOf<TransportException>(client.book("b/7")));
        return;
    }
    await(client.book("b/7"));
    QCOMPARE(client.bookFile(), QByteArray("%PDF-1.7"));
    QCOMPARE(client.fake.requestsTo("/api/v1/me/library/b%2F7/download-link").first().json(),
             QJsonValue(QJsonObject{{"format", "pdf"}}));
    const FakeRequest file = host.requestsTo("/files/book.pdf").first();
    QCOMPARE(file.query(), QByteArray("sig=1"));
    // The link's query goes along unchanged, the token does not, even when the file lies on the
    // service's own origin.
    QVERIFY(!file.hasHeader("Authorization"));
    QVERIFY(!file.hasHeader("Accept"));
}

void TestCoreApiTransfers::bookFileErrorsAreServiceErrors() {
    Client client;
    client.fake.on("POST", "/api/v1/me/library/b1/download-link",
                   FakeReply::json(QJsonObject{{"url", "/files/b1.epub"}}));
    client.fake.on(
        "GET", "/files/b1.epub",
        FakeReply::json(QJsonObject{{"message", "gone"}, {"code", "link_expired"}}, 410));
    // The link is given out and the file request is refused, so the JSON error of the file's host
    // has to be read like one of the API: status 410 and code link_expired.
    const auto failure = failureOf<CoreApiException>(client.book("b1", "epub"));
    QVERIFY(failure);
    QCOMPARE(failure->statusCode(), 410);
    QCOMPARE(failure->code(), QStringLiteral("link_expired"));
}

void TestCoreApiTransfers::bodiesOverTheirLimitFail_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("body");
    // "announced": the length comes with the head and the body late; "endless": no length, a
    // little every 20 ms; the floods: 64 MB at full speed, with a length, in chunks of 64 bytes
    // or 64 KB, or ended by the connection.
    for (const char* kind :
         {"reply", "renewal", "media", "upload", "book file", "redirected book file"}) {
        for (const char* body : {"announced", "endless", "length flood", "small-chunk flood",
                                 "large-chunk flood", "close-delimited flood"})
            QTest::addRow("%s, %s", kind, body) << kind << body;
    }
}

void TestCoreApiTransfers::bodiesOverTheirLimitFail() {
    QFETCH(QString, kind);
    QFETCH(QString, body);
    Client client;
    // A time-out far beyond the early end, so that a busy machine cannot pass it: the exchange
    // must end long before it, and before the late body of an announced length.
    client.api.setTimeouts(allTimeouts(15s));
    // Every limit is 2048 except the one under test, set to 1024 below, so the limit reported by
    // the exception shows which one was applied.
    CoreApi::Limits limits = allLimits(2048);
    // 4096 spaces and {} are valid JSON of 4098 bytes, above both limits, so only the size can be
    // what is refused.
    FakeReply large = FakeReply::text(200, "application/json", QByteArray(4096, ' ') + "{}");
    if (body == u"announced") {
        large.stall = 60s; // only the head's length can end the exchange before the body
    } else if (body == u"endless") {
        large.endless = true;
    } else {
        // For the floods the body is just the piece to repeat: 64 KB for the large chunks, 64
        // bytes otherwise. The flood makes it 64 MB in all, 65536 times the limit of 1024.
        large.body = QByteArray(body.startsWith(u"large") ? 64 << 10 : 64, ' ');
        large.flood = 64LL << 20;
        large.framing = body.startsWith(u"length") ? FakeReply::Framing::length
                        : body.contains(u"chunk")  ? FakeReply::Framing::chunked
                                                   : FakeReply::Framing::close;
    }

    // Only prepared here: the call starts when it is invoked, after the limits are set and the
    // clock and the heap measure are running.
    std::function<QCoro::Task<>()> call;
    if (kind == u"reply" || kind == u"renewal") {
        limits.reply = 1024;
        if (kind == u"renewal")
            client.fake.on("GET", "/api/v1/me", FakeReply::json(QJsonObject{}, 401));
        // For the renewal, the 401 above leads the client to the refresh path, whose reply is then
        // the large one. It is given with set() because the constructor of Client already scripted
        // that path, and replies added with on() are served in turn.
        client.fake.set(kind == u"reply" ? "GET" : "POST",
                        kind == u"reply" ? "/api/v1/me" : refresh, large);
        call = [&] {
            return ended(client.api._send(QStringLiteral("GET"), QStringLiteral("/me")));
        };
    } else if (kind == u"media") {
        limits.media = 1024;
        client.fake.on("GET", mediaPath, large);
        call = [&] { return ended(client.media()); };
    } else if (kind == u"upload") {
        limits.reply = 1024;
        client.fake.on("POST", uploads, large);
        call = [&] { return ended(client.upload()); };
    } else {
        // Both variants end at /files/b1.pdf; the redirected one gets there through a 302, so the
        // limit has to hold for the reply after the redirect too.
        limits.bookFile = 1024;
        const bool redirected = kind.startsWith(u"redirected");
        client.fake.on("POST", "/api/v1/me/library/b1/download-link",
                       FakeReply::json(QJsonObject{
                           {"url", redirected ? "/files/moved.pdf" : "/files/b1.pdf"}}));
        FakeReply moved = FakeReply::text(302, "text/plain", "moved");
        moved.headers = {{"Location", "/files/b1.pdf"}};
        client.fake.on("GET", "/files/moved.pdf", moved);
        client.fake.on("GET", "/files/b1.pdf", large);
        call = [&] { return client.book("b1"); };
    }
    client.api.setLimits(limits);

    QElapsedTimer clock;
    clock.start();
    HeapPeak heap;
    const auto failure = failureOf<ReplyTooLargeException>(call());
    QVERIFY(failure);
    QCOMPARE(failure->limit(), qint64(1024));
    // 10 s lie below the 15 s time-out and the 60 s stall, so neither of them can have ended the
    // call.
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    // An oversized reply must not cost the session: even when it is the renewal's, the old token
    // stays stored.
    QCOMPARE(client.access(), QStringLiteral("a1"));
    // Cut off near the limit: only what sits in the sockets' buffers went out beyond it, and
    // the client never held more than the limit and a few reads of the body.
    QVERIFY2(client.fake.floodedBytes() < (16LL << 20),
             qPrintable(QString::number(client.fake.floodedBytes())));
    QVERIFY2(heap.peak() < (4LL << 20), qPrintable(QString::number(heap.peak())));
}

void TestCoreApiTransfers::bodiesAtTheirLimitArriveWhole_data() {
    QTest::addColumn<FakeReply::Framing>("framing");
    QTest::addColumn<qsizetype>("piece");
    // Pieces have to divide the 3 MB body evenly, since the expected file is built by repeating
    // them: 3145728 / 64 = 49152, / 256 = 12288 and / 16384 = 192.
    QTest::newRow("length") << FakeReply::Framing::length << qsizetype(64);
    QTest::newRow("small chunks") << FakeReply::Framing::chunked << qsizetype(256);
    QTest::newRow("large chunks") << FakeReply::Framing::chunked << qsizetype(16 << 10);
    QTest::newRow("ended by the connection") << FakeReply::Framing::close << qsizetype(64);
}

void TestCoreApiTransfers::bodiesAtTheirLimitArriveWhole() {
    QFETCH(FakeReply::Framing, framing);
    QFETCH(qsizetype, piece);
    Client client;
    CoreApi::Limits limits = allLimits(2048);
    limits.bookFile = 3LL << 20; // several of the windows a reply is read in
    client.api.setLimits(limits);
    QByteArray body;
    for (qsizetype at = 0; at < piece; ++at)
        body += char('a' + at % 26);
    FakeReply exact = FakeReply::text(200, "application/pdf", body);
    // Exactly the limit, not a byte less: the limit itself is still allowed, and only what goes
    // beyond it is refused.
    exact.flood = limits.bookFile;
    exact.framing = framing;
    client.fake.on("POST", "/api/v1/me/library/b1/download-link",
                   FakeReply::json(QJsonObject{{"url", "/files/b1.pdf"}}));
    client.fake.on("GET", "/files/b1.pdf", exact);

    // Many small chunks come over slowly, each on its own.
    client.api.setTimeouts(allTimeouts(10s));
    await(client.book("b1"));
    QCOMPARE(client.bookFile(), body.repeated(limits.bookFile / piece));
}

void TestCoreApiTransfers::bookFilesArriveOnDisk_data() {
    QTest::addColumn<FakeReply::Framing>("framing");
    QTest::addColumn<bool>("endless"); // far more than the limit comes, at full speed
    QTest::newRow("length") << FakeReply::Framing::length << false;
    QTest::newRow("chunks") << FakeReply::Framing::chunked << false;
    QTest::newRow("ended by the connection") << FakeReply::Framing::close << false;
    QTest::newRow("endless chunks") << FakeReply::Framing::chunked << true;
    QTest::newRow("endless, no length") << FakeReply::Framing::close << true;
}

void TestCoreApiTransfers::bookFilesArriveOnDisk() {
    QFETCH(FakeReply::Framing, framing);
    QFETCH(bool, endless);
    Client client;
    client.api.setTimeouts(allTimeouts(15s));
    CoreApi::Limits limits = allLimits(2048);
    limits.bookFile = 48LL << 20;
    client.api.setLimits(limits);
    // 48 MB fit the limit exactly. The endless rows offer 4 times as much, 192 MB, with no length
    // told, so only counting what arrives can stop them.
    const FakeReply book = flood(endless ? 4 * limits.bookFile : limits.bookFile, framing);
    client.fake.on("POST", "/api/v1/me/library/b1/download-link",
                   FakeReply::json(QJsonObject{{"url", "/files/b1.pdf"}}));
    client.fake.on("GET", "/files/b1.pdf", book);

    HeapPeak heap;
    const QString failure = failureKind(client.book("b1"));
    // Whatever the book's size, the client holds a few pieces of it at a time (and the network
    // thread, on a busy machine, a few more).
    QVERIFY2(heap.peak() < (16LL << 20), qPrintable(QString::number(heap.peak())));
    if (endless) {
        QCOMPARE(failure, QStringLiteral("too large"));
        QVERIFY2(client.fake.floodedBytes() < limits.bookFile + (16LL << 20),
                 qPrintable(QString::number(client.fake.floodedBytes())));
        QCOMPARE(client.shelf(), QStringList());
    } else {
        QCOMPARE(failure, QString());
        QCOMPARE(client.shelf(), QStringList{QStringLiteral("book.pdf")});
        // 48 MB are 768 pieces of 64 KB. Reading the file back puts all of it in memory, so this
        // has to follow the heap check above.
        QVERIFY(client.bookFile() == book.body.repeated(limits.bookFile / book.body.size()));
    }
}

void TestCoreApiTransfers::failedBookFilesLeaveNothing_data() {
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("failure");
    // The bodies of 4 MB stay below the test's limit of 6 MB, so these two can fail only by the
    // cut and by the time-out.
    FakeReply cut = bytes(QByteArray(4 << 20, 'x')); // its length is told, half of it comes
    cut.cut = true;
    FakeReply stalled = bytes(QByteArray(4 << 20, 'x'));
    stalled.stall = 60s;
    FakeReply tooLong = stalled; // refused by the length its head tells
    // Copied from the stalled reply, it would send its 8 MB only after 60 s. With a time-out of 1
    // s, a client that ignored the length in the head would fail with time-out instead.
    tooLong.body = QByteArray(8 << 20, 'x');
    QTest::newRow("cut halfway") << cut << "transport";
    QTest::newRow("stalled") << stalled << "time-out";
    QTest::newRow("announced over the limit") << tooLong << "too large";
    QTest::newRow("refused") << FakeReply::json(
                                    QJsonObject{{"message", "gone"}, {"code", "link_expired"}}, 410)
                             << "service";
}

void TestCoreApiTransfers::failedBookFilesLeaveNothing() {
    QFETCH(FakeReply, reply);
    QFETCH(QString, failure);
    Client client;
    client.api.setTimeouts(allTimeouts(1s));
    CoreApi::Limits limits = allLimits(2048);
    limits.bookFile = 6LL << 20;
    client.api.setLimits(limits);
    client.fake.on("POST", "/api/v1/me/library/b1/download-link",
                   FakeReply::json(QJsonObject{{"url", "/files/b1.pdf"}}));
    client.fake.on("GET", "/files/b1.pdf", reply);

    QCOMPARE(failureKind(client.book("b1")), failure);
    QCOMPARE(client.shelf(), QStringList());
}

void TestCoreApiTransfers::heldBodiesStopAtTheirLimit_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("reply") << "reply";
    QTest::newRow("media") << "media";
}

void TestCoreApiTransfers::heldBodiesStopAtTheirLimit() {
    QFETCH(QString, kind);
    Client client;
    client.api.setTimeouts(allTimeouts(15s));
    // The service offers 128 MB in chunks without a length. The heap may reach 48 MB; a buffer
    // that grew by doubling would take 64 MB once past 32 MB and fail the check.
    constexpr qint64 limit = 32LL << 20;
    client.api.setLimits(allLimits(limit));
    const FakeReply endless = flood(4 * limit, FakeReply::Framing::chunked);
    client.fake.on("GET", kind == u"media" ? mediaPath : "/api/v1/me", endless);

    HeapPeak heap;
    const QString failure = failureKind(
        kind == u"media" ? ended(client.media())
                         : ended(client.api._send(QStringLiteral("GET"), QStringLiteral("/me"))));
    QCOMPARE(failure, QStringLiteral("too large"));
    // What arrived up to the limit and a few pieces more, not the room of a buffer that doubles
    // past it.
    QVERIFY2(heap.peak() < limit + limit / 2, qPrintable(QString::number(heap.peak())));
}

void TestCoreApiTransfers::withoutAccessTokenNothingIsSent() {
    Client client;
    // Empties the whole store, so there is no refresh token to renew with either.
    client.store->clear();
    client.fake.on("GET", mediaPath, bytes("PNG"));
    client.fake.on("POST", uploads, FakeReply::json(QJsonObject{{"id", "up-1"}}));
    const auto signedOut = [](QCoro::Task<> call) {
        const auto failure = failureOf<CoreApiException>(std::move(call));
        return failure && failure->statusCode() == 401 &&
               failure->message() == u"Sign in to continue.";
    };
    QVERIFY(signedOut(ended(client.media())));
    QVERIFY(signedOut(ended(client.upload())));
    QVERIFY(client.fake.requests().isEmpty());
    QVERIFY(client.fake.requestsTo(refresh).isEmpty());
}

void TestCoreApiTransfers::dotIdentifiersAreRefused_data() {
    QTest::addColumn<QString>("mediaId");
    QTest::addColumn<bool>("refused");
    QTest::newRow("two dots") << ".." << true;
    QTest::newRow("one dot") << "." << true;
    QTest::newRow("dots inside a name") << "a..b" << false;
}

void TestCoreApiTransfers::dotIdentifiersAreRefused() {
    // "/enrollments/e1/media/.." would reach "/enrollments/e1" with the learner's token.
    QFETCH(QString, mediaId);
    QFETCH(bool, refused);
    Client client;
    // Answers whatever path is asked for, so the calls with a..b get a reply and only a refusal of
    // the id can keep the count of requests at 0.
    client.fake.setFallback([](const FakeRequest&) {
        return FakeReply::json(QJsonObject{{"url", "/v.mp4"}});
    });
    const auto media = failureOf<InvalidArgumentException>(
        ended(client.api.lessonMedia(QStringLiteral("e1"), mediaId)));
    const auto link = failureOf<InvalidArgumentException>(
        ended(client.api.lessonVideoLink(QStringLiteral("e1"), mediaId)));
    const auto roadmap = failureOf<InvalidArgumentException>(ended(client.api.roadmap(mediaId)));
    QCOMPARE(media.has_value(), refused);
    QCOMPARE(link.has_value(), refused);
    QCOMPARE(roadmap.has_value(), refused);
    QCOMPARE(client.fake.requests().size(), refused ? 0 : 3);
    if (!refused)
        QCOMPARE(client.fake.requests().first().target,
                 QByteArray("/api/v1/enrollments/e1/media/a..b"));
}

void TestCoreApiTransfers::httpsServiceHandsOutOnlyHttps_data() {
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("https service, https address") << "https://h.example/api/v1"
                                                  << "https://cdn.example/b.pdf" << true;
    // A relative address takes the scheme of the base, https, and so passes.
    QTest::newRow("https service, relative address") << "https://h.example/api/v1"
                                                     << "/files/b.pdf" << true;
    QTest::newRow("https service, http address") << "https://h.example/api/v1"
                                                 << "http://cdn.example/b.pdf" << false;
    // The host does not matter: http is refused even on the service's own host, because the base
    // is https.
    QTest::newRow("https service, http on its own host") << "https://h.example/api/v1"
                                                         << "http://h.example/files/b.pdf" << false;
    QTest::newRow("http service, http address") << "http://127.0.0.1:8080/api/v1"
                                                << "http://127.0.0.1:8080/files/b.pdf" << true;
    QTest::newRow("http service, file address") << "http://127.0.0.1:8080/api/v1"
                                                << "file:///etc/passwd" << false;
}

void TestCoreApiTransfers::httpsServiceHandsOutOnlyHttps() {
    QFETCH(QString, base);
    QFETCH(QString, reference);
    QFETCH(bool, accepted);
    const TestApi api(base, std::make_unique<MemorySecureStore>());
    bool taken = true;
    try {
        api._serviceAddress(reference);
    } catch (const TransportException&) {
        taken = false;
    }
    // The file and the relative address end here; the prefix http below also covers https.
    QCOMPARE(taken, accepted);
    // The pictures it points to follow the same rule.
    if (reference.startsWith(u"http"))
        QCOMPARE(api.images().accepts(QUrl(reference)), accepted);
}

QTEST_GUILESS_MAIN(TestCoreApiTransfers)
#include "tst_core_api_transfers.moc"
