/*
 * Loads images through NetworkImageLoader and checks what is sent and what comes back. FakeService
 * answers the requests and keeps them for inspection, while each test awaits the load before it
 * checks the image. Refused addresses and failed loads are both expected to end in a null image.
 */
#include "await.h"
#include "fake_service.h"
#include "png_image.h"
#include "ui/network_image_loader.h"

#include <QTest>

using namespace mivo;
using namespace mivo::test;
using namespace Qt::StringLiterals;

class TestNetworkImageLoader : public QObject {
    Q_OBJECT

private slots:
    void loadsWithoutCredentials();
    void refusesOtherSchemes_data();
    void refusesOtherSchemes();
    void failuresGiveNoImage();
};

void TestNetworkImageLoader::loadsWithoutCredentials() {
    FakeService service;
    service.on("GET", "/covers/1.png",
               FakeReply::text(200, "image/png", pngOf(QSize(4, 3), Qt::red)));
    NetworkImageLoader loader;
    const QImage image =
        await(loader.load(QUrl(QString::fromLatin1(service.origin() + "/covers/1.png"))));
    QCOMPARE(image.size(), QSize(4, 3));
    // This also guards the next line: QCOMPARE leaves the test on a mismatch, so first() is not
    // called on an empty list.
    QCOMPARE(service.requests().size(), 1);
    const FakeRequest& request = service.requests().first();
    QVERIFY(!request.hasHeader("Authorization"));
    QVERIFY(!request.hasHeader("Cookie"));
}

void TestNetworkImageLoader::refusesOtherSchemes_data() {
    QTest::addColumn<QUrl>("address");
    QTest::newRow("file") << QUrl(u"file:///etc/passwd"_s);
    QTest::newRow("qrc") << QUrl(u"qrc:/assets/brand/lion.png"_s);
    QTest::newRow("data") << QUrl(u"data:image/png;base64,iVBORw0KGgo="_s);
    QTest::newRow("relative") << QUrl(u"/covers/1.png"_s);
}

void TestNetworkImageLoader::refusesOtherSchemes() {
    QFETCH(QUrl, address);
    NetworkImageLoader loader;
    QVERIFY(await(loader.load(address)).isNull());
}

void TestNetworkImageLoader::failuresGiveNoImage() {
    FakeService service;
    service.on("GET", "/missing.png", FakeReply::text(404, "text/plain", "gone"));
    // The status and the type both promise a PNG, so only reading the body can show that there is
    // no picture.
    service.on("GET", "/text.png", FakeReply::text(200, "image/png", "not a picture"));
    FakeReply slow = FakeReply::text(200, "image/png", pngOf(QSize(4, 3), Qt::red));
    // The picture itself is valid and comes after 800 ms, while the loader below is given 200 ms.
    // A loader that ignored its limit would return an image and fail the test.
    slow.delay = std::chrono::milliseconds(800);
    service.on("GET", "/slow.png", slow);
    NetworkImageLoader loader(std::chrono::milliseconds(200));
    for (const char* path : {"/missing.png", "/text.png", "/slow.png"})
        QVERIFY2(await(loader.load(QUrl(QString::fromLatin1(service.origin() + path)))).isNull(),
                 path);
}

QTEST_MAIN(TestNetworkImageLoader)
#include "tst_network_image_loader.moc"
