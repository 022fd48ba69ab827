/*
 * Runs an image loader against a fake HTTP service and checks what a load hands back: the
 * picture's exact bytes on success, empty bytes when the load is refused, fails or grows too
 * large. A test registers replies by method and path, builds the address with on(), and waits for
 * the load with await(). The requests the service recorded then show what was really sent.
 * Timeout, size limit and https rule are options of each loader, so one test's limits do not reach
 * another.
 */
#include "await.h"
#include "fake_service.h"
#include "heap_peak.h"
#include "png_image.h"
#include "services/network_image_loader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mivo;
using namespace mivo::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QByteArray picture = pngOf(QSize(4, 3), Qt::red);

QUrl on(const FakeService& service, const QByteArray& path) {
    return QUrl(QString::fromLatin1(service.origin() + path));
}

} // namespace

class TestNetworkImageLoader : public QObject {
    Q_OBJECT

private slots:
    void loadsWithoutCredentials();
    void refusesOtherAddresses_data();
    void refusesOtherAddresses();
    void failuresGiveNothing();
    void keepsPicturesForTheRun();
    void forgetsFailedLoads();
    void cutsOffLargePictures_data();
    void cutsOffLargePictures();
    void httpsOnlyRefusesHttp();
};

void TestNetworkImageLoader::loadsWithoutCredentials() {
    FakeService service;
    service.on("GET", "/covers/1.png", FakeReply::text(200, "image/png", picture));
    NetworkImageLoader loader;
    QCOMPARE(await(loader.load(on(service, "/covers/1.png"))), picture);
    // Checked before first(), which needs a non-empty list; a failed QCOMPARE leaves the test
    // here.
    QCOMPARE(service.requests().size(), 1);
    const FakeRequest& request = service.requests().first();
    QVERIFY(!request.hasHeader("Authorization"));
    QVERIFY(!request.hasHeader("Cookie"));
}

void TestNetworkImageLoader::refusesOtherAddresses_data() {
    // Each address holds a real picture, so only a refusal gives nothing.
    QTest::addColumn<QString>("address"); // {dir}: a folder holding cover.png
    QTest::newRow("file") << "file://{dir}/cover.png";
    QTest::newRow("data") << "data:image/png;base64," + QString::fromLatin1(picture.toBase64());
    QTest::newRow("qrc") << "qrc:/assets/brand/lion.png";
    QTest::newRow("relative") << "cover.png";
}

void TestNetworkImageLoader::refusesOtherAddresses() {
    QFETCH(QString, address);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(u"cover.png"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(picture);
    file.close();
    // A relative address would name the picture in the working folder.
    const QString previous = QDir::currentPath();
    // The working folder belongs to the whole process, so it is put back before the final check,
    // which returns early on failure, and before dir is deleted.
    QDir::setCurrent(dir.path());
    NetworkImageLoader loader;
    const QByteArray loaded = await(loader.load(QUrl(address.replace(u"{dir}"_s, dir.path()))));
    QDir::setCurrent(previous);
    QVERIFY(loaded.isEmpty());
}

void TestNetworkImageLoader::failuresGiveNothing() {
    FakeService service;
    service.on("GET", "/missing.png", FakeReply::text(404, "text/plain", "gone"));
    FakeReply slow = FakeReply::text(200, "image/png", picture);
    // Four times the loader's 200 ms timeout, so the load has to give up long before the picture
    // is sent.
    slow.delay = 800ms;
    service.on("GET", "/slow.png", slow);
    NetworkImageLoader loader({.timeout = 200ms});
    for (const char* path : {"/missing.png", "/slow.png"})
        QVERIFY2(await(loader.load(on(service, path))).isEmpty(), path);
}

void TestNetworkImageLoader::keepsPicturesForTheRun() {
    FakeService service;
    FakeReply held = FakeReply::text(200, "image/png", picture);
    held.held = true;
    service.on("GET", "/covers/1.png", held);
    NetworkImageLoader loader;
    // Both loads start before the reply is let go, so the second has to join the one under way.
    // The third load below comes after they have finished and is served from what the loader kept.
    // One recorded request covers all three.
    Started first(loader.load(on(service, "/covers/1.png")));
    Started second(loader.load(on(service, "/covers/1.png")));
    QTRY_COMPARE(service.heldCount(), 1);
    service.releaseHeld();
    QCOMPARE(first.result(), picture);
    QCOMPARE(second.result(), picture);
    QCOMPARE(await(loader.load(on(service, "/covers/1.png"))), picture);
    QCOMPARE(service.requests().size(), 1);
}

void TestNetworkImageLoader::forgetsFailedLoads() {
    FakeService service;
    // Replies for the same path are used in the order they were added: the first load meets the
    // 503, the second the picture. Had the loader kept the empty result, the second load would be
    // empty too.
    service.on("GET", "/covers/1.png", FakeReply::text(503, "text/plain", "busy"));
    service.on("GET", "/covers/1.png", FakeReply::text(200, "image/png", picture));
    NetworkImageLoader loader;
    QVERIFY(await(loader.load(on(service, "/covers/1.png"))).isEmpty());
    QCOMPARE(await(loader.load(on(service, "/covers/1.png"))), picture);
}

void TestNetworkImageLoader::cutsOffLargePictures_data() {
    // The length comes with the head and the body late; the body runs on a little at a time; 64 MB
    // in chunks come at full speed.
    QTest::addColumn<QString>("body");
    QTest::newRow("announced length") << "announced";
    QTest::newRow("endless body") << "endless";
    QTest::newRow("small-chunk flood") << "small-chunk flood";
    QTest::newRow("large-chunk flood") << "large-chunk flood";
}

void TestNetworkImageLoader::cutsOffLargePictures() {
    QFETCH(QString, body);
    FakeService service;
    // 4096 bytes against a limit of 1024, so the announced length alone is already too large.
    FakeReply large = FakeReply::text(200, "image/png", QByteArray(4096, 'x'));
    if (body == u"announced") {
        large.stall = 5s; // only the head's length can end the load before the body
    } else if (body == u"endless") {
        large.endless = true;
    } else {
        // The large flood uses chunks of 65536 bytes, the small one chunks of 64, so the same
        // 67108864 bytes come as about a thousand or about a million pieces.
        large.body = QByteArray(body.startsWith(u"large") ? 64 << 10 : 64, 'x');
        large.flood = 64LL << 20;
        large.framing = FakeReply::Framing::chunked;
    }
    service.on("GET", "/large.png", large);
    service.on("GET", "/small.png", FakeReply::text(200, "image/png", picture));
    // The timeout lies above the 2000 ms checked below, so a load that merely timed out would fail
    // the test.
    NetworkImageLoader loader({.timeout = 3s, .sizeLimit = 1024});
    QElapsedTimer clock;
    clock.start();
    HeapPeak heap;
    QVERIFY(await(loader.load(on(service, "/large.png"))).isEmpty());
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    // The peak must stay under 4194304 bytes while 64 MB are on offer, so the body cannot be
    // gathered first and measured afterwards.
    QVERIFY2(heap.peak() < (4LL << 20), qPrintable(QString::number(heap.peak())));
    QCOMPARE(await(loader.load(on(service, "/small.png"))), picture);
}

void TestNetworkImageLoader::httpsOnlyRefusesHttp() {
    FakeService service;
    service.on("GET", "/covers/1.png", FakeReply::text(200, "image/png", picture));
    NetworkImageLoader loader({.httpsOnly = true});
    QVERIFY(await(loader.load(on(service, "/covers/1.png"))).isEmpty());
    // Empty bytes could also come from a failed request; the absence of a recorded one shows that
    // the refusal came before sending.
    QVERIFY(service.requests().isEmpty());
    QVERIFY(loader.accepts(QUrl(u"https://cdn.example/1.png"_s)));
}

QTEST_GUILESS_MAIN(TestNetworkImageLoader)
#include "tst_network_image_loader.moc"
