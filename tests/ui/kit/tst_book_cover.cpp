#include "fake_service.h"
#include "kit_rendering.h"
#include "png_image.h"
#include "services/network_image_loader.h"
#include "ui/kit/mivo_book_cover.h"

#include <QAccessible>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mivo;
using namespace mivo::test;
using namespace Qt::StringLiterals;

namespace {

constexpr QSize coverSize(120, 160);
constexpr QColor pictureColor(200, 30, 30);

QImage painted(MivoBookCover& cover, Qt::LayoutDirection direction = Qt::LeftToRight) {
    return paintedIn(cover, direction, coverSize);
}

// Inside the cover, clear of the corners, the spine and the text: the lower middle of the end
// half.
QColor groundOf(const QImage& image, Qt::LayoutDirection direction = Qt::LeftToRight) {
    return image.pixelColor(direction == Qt::LeftToRight ? 100 : 19, 120);
}

// A cover whose picture the fake service holds back until it is released.
struct HeldPicture {
    HeldPicture() {
        FakeReply reply = FakeReply::text(200, "image/png", pngOf(QSize(30, 40), pictureColor));
        reply.held = true;
        service.on("GET", "/covers/1.png", reply);
        cover.setInputs({.coverUrl = QString::fromLatin1(service.origin() + "/covers/1.png"),
                         .images = &images,
                         .title = u"abc"_s});
        QTRY_COMPARE(service.heldCount(), 1);
    }

    FakeService service;
    NetworkImageLoader images;
    MivoBookCover cover{{.title = u"abc"_s}};
};

} // namespace

class TestBookCover : public QObject {
    Q_OBJECT

private slots:
    void pastel_data();
    void pastel();
    void madeCover_data();
    void madeCover();
    void authorLineOnlyWithAnAuthor();
    void picture();
    void lateLoadOfAnotherBookIsDropped();
    void fallsBackWhenThePictureFails_data();
    void fallsBackWhenThePictureFails();
    void withoutALoaderTheMadeCoverShows();
    void hiddenFromAssistiveTechnology();
};

void TestBookCover::pastel_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("author");
    QTest::addColumn<QRgb>("color");
    QTest::newRow("hash of abc: the fourth pastel") << "abc"
                                                    << "" << 0xFFE4DAF6u;
    QTest::newRow("the author takes no part in the hash") << "abc"
                                                          << "Someone" << 0xFFE4DAF6u;
    QTest::newRow("empty title: the first pastel") << ""
                                                   << "" << 0xFFF6DCC6u;
    QTest::newRow("hash over code points")
        << u"\U0001F4D6"_s << "" << QRgb(0xFFE4DAF6u); // 128214 % 65536 = 62678, % 5 = 3
    QTest::newRow("a language in the title") << "Svenska för nybörjare"
                                             << "" << 0xFFF6DCC6u;
    QTest::newRow("a language in the author") << "Grammatik"
                                              << "Deutsch" << 0xFFE4DAF6u;
    QTest::newRow("the title's language first") << "Norsk"
                                                << "English" << 0xFFD5DCF9u;
}

void TestBookCover::pastel() {
    QFETCH(QString, title);
    QFETCH(QString, author);
    QFETCH(QRgb, color);
    QCOMPARE(MivoBookCover::pastelFor(title, author).rgba(), color);
}

void TestBookCover::madeCover_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("ltr") << Qt::LeftToRight;
    QTest::newRow("rtl") << Qt::RightToLeft;
}

void TestBookCover::madeCover() {
    QFETCH(Qt::LayoutDirection, direction);
    MivoBookCover cover({.title = u"abc"_s, .author = u"Anna"_s, .radius = 12});
    QCOMPARE(cover.heightForWidth(120), 160);
    const QImage image = painted(cover, direction);
    const QColor pastel = MivoBookCover::pastelFor(u"abc"_s, {});
    QCOMPARE(groundOf(image, direction), pastel);
    // The spine band along the start edge.
    QColor spine = MivoColors::onPastel;
    spine.setAlphaF(0.07);
    const int spineX = direction == Qt::LeftToRight ? 3 : coverSize.width() - 4;
    QVERIFY(near(image.pixelColor(spineX, 80), over(spine, pastel)));
    // Cut to the corner radius.
    QCOMPARE(image.pixelColor(0, 0), QColor(MivoColors::ink));
}

void TestBookCover::authorLineOnlyWithAnAuthor() {
    // The author's line runs along the bottom, inside the padding.
    const auto bottomLine = [](const QString& author) {
        MivoBookCover cover({.title = u"abc"_s, .author = author});
        return painted(cover).copy(20, 128, 90, 20);
    };
    QImage ground(90, 20, QImage::Format_ARGB32);
    ground.fill(MivoBookCover::pastelFor(u"abc"_s, {}));
    QCOMPARE(bottomLine({}), ground);
    QVERIFY(bottomLine(u"Anna Lind"_s) != ground);
}

void TestBookCover::picture() {
    HeldPicture held;
    // While it loads: the plain surface.
    QVERIFY(held.cover.isLoading());
    QCOMPARE(groundOf(painted(held.cover)), QColor(MivoColors::raised));

    held.service.releaseHeld();
    QTRY_VERIFY(!held.cover.isLoading());
    QVERIFY(held.cover.showsPicture());
    QCOMPARE(groundOf(painted(held.cover)), pictureColor);
}

void TestBookCover::lateLoadOfAnotherBookIsDropped() {
    HeldPicture held;
    // Another book without a picture: its made cover at once, and it stays.
    held.cover.setInputs({.title = u"abc"_s});
    QVERIFY(!held.cover.isLoading());
    held.service.releaseHeld();
    QTest::qWait(100);
    QVERIFY(!held.cover.showsPicture());
    QCOMPARE(groundOf(painted(held.cover)), MivoBookCover::pastelFor(u"abc"_s, {}));
}

void TestBookCover::fallsBackWhenThePictureFails_data() {
    // The refused addresses hold a real picture, so only the refusal gives the made cover.
    QTest::addColumn<QByteArray>("path"); // on the fake service, or a whole address
    QTest::newRow("not found") << QByteArray("/covers/missing.png");
    QTest::newRow("not a picture") << QByteArray("/covers/text.png");
    QTest::newRow("a file address is never read") << QByteArray("file://{dir}/cover.png");
    QTest::newRow("a data address is never read")
        << "data:image/png;base64," + pngOf(QSize(30, 40), pictureColor).toBase64();
}

void TestBookCover::fallsBackWhenThePictureFails() {
    QFETCH(QByteArray, path);
    FakeService service;
    service.on("GET", "/covers/text.png", FakeReply::text(200, "image/png", "no picture"));
    QTemporaryDir dir;
    QFile file(dir.filePath(u"cover.png"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(pngOf(QSize(30, 40), pictureColor));
    file.close();
    const QByteArray address = path.startsWith('/') ? service.origin() + path : path;
    NetworkImageLoader images;
    MivoBookCover cover({.coverUrl = QString::fromLatin1(address).replace(u"{dir}"_s, dir.path()),
                         .images = &images,
                         .title = u"abc"_s});
    QTRY_VERIFY(!cover.isLoading());
    QVERIFY(!cover.showsPicture());
    QCOMPARE(groundOf(painted(cover)), MivoBookCover::pastelFor(u"abc"_s, {}));
    if (!path.startsWith('/'))
        QVERIFY(service.requests().isEmpty());
}

void TestBookCover::withoutALoaderTheMadeCoverShows() {
    FakeService service;
    service.on("GET", "/covers/1.png",
               FakeReply::text(200, "image/png", pngOf(QSize(30, 40), pictureColor)));
    MivoBookCover cover(
        {.coverUrl = QString::fromLatin1(service.origin() + "/covers/1.png"), .title = u"abc"_s});
    QVERIFY(!cover.isLoading());
    QTest::qWait(100);
    QVERIFY(!cover.showsPicture());
    QVERIFY(service.requests().isEmpty());
}

void TestBookCover::hiddenFromAssistiveTechnology() {
    MivoBookCover cover({.title = u"abc"_s});
    QVERIFY(QAccessible::queryAccessibleInterface(&cover)->state().invisible);
}

QTEST_MAIN(TestBookCover)
#include "tst_book_cover.moc"
