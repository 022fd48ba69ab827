/*
 * Checks a book cover by painting it into an image of fixed size and reading pixels back: the
 * pastel chosen for a title, the spine, the lines of text and the switch between a loaded picture
 * and a made cover. The helpers sample one point of the ground or turn dark rows into bands of
 * text, so the tests compare colours and columns instead of stored pictures. Picture tests run a
 * fake service and a loader, and must let the event loop deliver the reply before they look at the
 * result. Tests with a direction column repeat the checks for left-to-right and right-to-left.
 */
#include "fake_service.h"
#include "kit_rendering.h"
#include "l10n/direction_of.h"
#include "png_image.h"
#include "services/network_image_loader.h"
#include "settle.h"
#include "ui/kit/mivo_book_cover.h"
#include "ui/mivo_text_style.h"

#include <QAccessible>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mivo;
using namespace mivo::test;
using namespace Qt::StringLiterals;

namespace {

// The pixel positions used below are worked out for this size, so a change here means
// recalculating the sample points, the text box and the bottom strip.
constexpr QSize coverSize(120, 160);
constexpr QColor pictureColor(200, 30, 30);

// Paints at the size above, so the cover needs no window or layout. The direction defaults to
// left-to-right, which the picture tests rely on when they call it without one.
QImage painted(MivoBookCover& cover, Qt::LayoutDirection direction = Qt::LeftToRight) {
    return paintedIn(cover, direction, coverSize);
}

// Inside the cover, clear of the corners, the spine and the text: the lower middle of the end
// half.
QColor groundOf(const QImage& image, Qt::LayoutDirection direction = Qt::LeftToRight) {
    // The right-to-left column mirrors the other one: 120 - 1 - 100 = 19. Row 120 is three
    // quarters of the way down.
    return image.pixelColor(direction == Qt::LeftToRight ? 100 : 19, 120);
}

// A run of rows that hold text, with the horizontal extent of its ink.
struct Band {
    // Both ends are inclusive pixel columns, so a row with a single dark pixel at x has left and
    // right equal to x.
    int left = 0;
    int right = 0;
};

// The lines of text on a made cover, top to bottom: runs of rows with pixels much darker than
// the cover's ground (the spine's shade is not), clear of the rounded corners.
QList<Band> inkBands(const QImage& image, const QColor& ground) {
    QList<Band> bands;
    // Remembers whether the row above had ink. A band ends at the first row without any, so two
    // lines of text count as two bands only if at least one blank row lies between them.
    bool inBand = false;
    for (int y = 6; y < image.height() - 6; ++y) {
        // Stays empty for a row without ink, which keeps a blank row apart from one whose ink
        // starts at column 0.
        std::optional<Band> row;
        for (int x = 0; x < image.width(); ++x) {
            // The difference is signed: a pixel lighter than the ground gives a negative number
            // and is skipped too. With a ground of grey 220, a pixel counts as ink from grey 160
            // downwards.
            if (qGray(ground.rgb()) - qGray(image.pixel(x, y)) < 60)
                continue;
            // The scan runs from left to right, so the first dark pixel fixes the left end and
            // each later one only moves the right end.
            row = row ? Band{row->left, x} : Band{x, x};
        }
        // A row with ink after a blank one opens a new band; a row that continues a band widens it
        // to the outermost ink seen so far. Rows with ink at 20 to 50 and then 18 to 47 give a
        // band from 18 to 50.
        if (row && !inBand)
            bands.append(*row);
        else if (row)
            bands.last() = {std::min(bands.last().left, row->left),
                            std::max(bands.last().right, row->right)};
        inBand = row.has_value();
    }
    return bands;
}

// A cover whose picture the fake service holds back until it is released.
struct HeldPicture {
    // The reply has to be registered and marked as held before the cover gets its address, since
    // the request may go out as soon as the inputs are set.
    HeldPicture() {
        FakeReply reply = FakeReply::text(200, "image/png", pngOf(QSize(30, 40), pictureColor));
        reply.held = true;
        service.on("GET", "/covers/1.png", reply);
        cover.setInputs({.coverUrl = QString::fromLatin1(service.origin() + "/covers/1.png"),
                         .images = &images,
                         .title = u"abc"_s});
        // Returns once the request has reached the service and waits there, so a test starts in a
        // known loading state. On a timeout the macro leaves just this constructor; the test
        // function that made the object still runs on.
        QTRY_COMPARE(service.heldCount(), 1);
    }

    // The order of the members matters. They are destroyed in reverse, so the cover goes before
    // the loader it was given a pointer to, and the loader before the service that answers it.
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
    void longWordsShrinkInsteadOfBreaking_data();
    void longWordsShrinkInsteadOfBreaking();
    void textsAlignByTheTitle_data();
    void textsAlignByTheTitle();
    void picture();
    void lateLoadOfAnotherBookIsDropped();
    void fallsBackWhenThePictureFails_data();
    void fallsBackWhenThePictureFails();
    void withoutALoaderTheMadeCoverShows();
    void hiddenFromAssistiveTechnology();
};

// Each row gives a title, an author and the exact colour expected. The first rows are about the
// hash of the title, the last three about a language named in the title or the author.
void TestBookCover::pastel_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("author");
    QTest::addColumn<QRgb>("color");
    QTest::newRow("hash of abc: the fourth pastel") << "abc"
                                                    << "" << 0xFFE4DAF6u;
    QTest::newRow("the author takes no part in the hash") << "abc"
                                                          << "Someone" << 0xFFE4DAF6u;
    QTest::newRow("empty title: the first pastel") << ""
                                                   << "" << MivoColors::peach.rgba();
    // One character outside the basic plane, stored as two UTF-16 units. Its code point lands on
    // index 3 counted from zero, the fourth pastel, the same colour as for abc.
    QTest::newRow("hash over code points")
        << u"\U0001F4D6"_s << "" << QRgb(0xFFE4DAF6u); // 128214 % 65536 = 62678, % 5 = 3
    QTest::newRow("a language in the title") << "Svenska för nybörjare"
                                             << "" << MivoColors::peach.rgba();
    // The counterpart of the row with Someone: an author does change the colour when it names a
    // language and the title names none.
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
    // The height follows from the width at three to four: 120 * 4 / 3 = 160, the size the cover is
    // painted at below.
    QCOMPARE(cover.heightForWidth(120), 160);
    const QImage image = painted(cover, direction);
    // The author is left out here on purpose: Anna names no language, so the colour has to be the
    // one the title gives alone.
    const QColor pastel = MivoBookCover::pastelFor(u"abc"_s, {});
    QCOMPARE(groundOf(image, direction), pastel);
    // The spine band along the start edge.
    QColor spine = MivoColors::onPastel;
    // The spine is a translucent layer, so the expected colour is this one blended over the
    // pastel. The comparison allows a small difference, as blending rounds.
    spine.setAlphaF(0.07);
    // Three columns in from the start edge, mirrored for right-to-left: 120 - 4 = 116, which is 3
    // columns from the last one, 119.
    const int spineX = direction == Qt::LeftToRight ? 3 : coverSize.width() - 4;
    QVERIFY(near(image.pixelColor(spineX, 80), over(spine, pastel)));
    // Cut to the corner radius.
    QCOMPARE(image.pixelColor(0, 0), QColor(MivoColors::ink));
}

void TestBookCover::authorLineOnlyWithAnAuthor() {
    // The author's line runs along the bottom, inside the padding.
    const auto bottomLine = [](const QString& author) {
        MivoBookCover cover({.title = u"abc"_s, .author = author});
        // Takes columns 20 to 109 and rows 128 to 147, which starts to the right of the spine and
        // stays clear of the rounded corners. The title abc is short enough not to reach down
        // here.
        return painted(cover).copy(20, 128, 90, 20);
    };
    // Comparing two QImages takes the format into account as well as the pixels, so the blank
    // strip must be made in the format of the painted image.
    QImage ground(90, 20, QImage::Format_ARGB32);
    ground.fill(MivoBookCover::pastelFor(u"abc"_s, {}));
    // Without an author the strip has to equal the bare ground pixel for pixel, which rules out an
    // empty line that still leaves a mark.
    QCOMPARE(bottomLine({}), ground);
    QVERIFY(bottomLine(u"Anna Lind"_s) != ground);
}

void TestBookCover::longWordsShrinkInsteadOfBreaking_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("shrinks");
    QTest::newRow("one long word") << u"Grammatik"_s << 1 << true;
    QTest::newRow("a long word among short ones") << u"Die Grammatikübungen"_s << 2 << true;
    // The word holds a zero-width non-joiner, which must not serve as a place to break: one line
    // is expected.
    QTest::newRow("a long Persian word") << u"دستورزبان‌آموزی"_s << 1 << true;
    // The control row: the title wraps at a space into two lines and keeps its full size, so
    // wrapping alone does not shrink it.
    QTest::newRow("short words keep the size") << u"Ord för ord"_s << 2 << false;
}

void TestBookCover::longWordsShrinkInsteadOfBreaking() {
    QFETCH(QString, title);
    QFETCH(int, lines);
    QFETCH(bool, shrinks);
    constexpr int titleSize = 24;
    MivoBookCover cover({.title = title, .titleSize = titleSize});
    const QImage image = painted(cover);
    // Lines break only between words: a word too wide for the cover makes the title smaller.
    QCOMPARE(inkBands(image, MivoBookCover::pastelFor(title, {})).size(), lines);
    // The spine takes 7 px and the padding 10 on either side: 120 - 7 - 20 = 93.
    const qreal textWidth = coverSize.width() - 7 - 2 * 10;
    // Compares two truth values, so a title that shrinks without need fails just as one that
    // should shrink and does not.
    QCOMPARE(cover.titleStyle(textWidth).size() < titleSize, shrinks);
}

// Title and author are paired so that their scripts differ in each row. An author aligned by its
// own direction would therefore end up on the wrong side and be caught.
void TestBookCover::textsAlignByTheTitle_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("author");
    QTest::newRow("english title in the persian interface")
        << Qt::RightToLeft << u"Swedish for every day"_s << u"سارا احمدی"_s;
    QTest::newRow("persian title in the english interface")
        << Qt::LeftToRight << u"داستان‌های کوتاه سوئدی"_s << u"Anna Lind"_s;
    QTest::newRow("persian title in the persian interface")
        << Qt::RightToLeft << u"داستان‌های کوتاه سوئدی"_s << u"Anna Lind"_s;
}

void TestBookCover::textsAlignByTheTitle() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QString, title);
    QFETCH(QString, author);
    MivoBookCover cover({.title = title, .author = author});
    const QImage image = painted(cover, direction);
    const QList<Band> bands = inkBands(image, MivoBookCover::pastelFor(title, author));
    // Guards the loop below, which would pass without checking anything if no text had been found.
    QVERIFY(bands.size() >= 3); // two lines of title at least, and the author
    // Every line, the author's too, starts at the start side of the title's direction: the
    // text box runs from 10 to 103 beside a right spine, from 17 to 110 beside a left one.
    const bool spineLeft = direction == Qt::LeftToRight;
    // The spine's 7 px and the padding of 10 give 17 on its side; the far edge is 120 - 10 = 110.
    // With the spine on the right the same sums give 10 and 120 - 17 = 103.
    const int boxLeft = spineLeft ? 17 : 10;
    const int boxRight = spineLeft ? 110 : 103;
    // Glyphs rarely fill their box to the edge, so the ink may start up to 4 px inside it or 1 px
    // outside. The right edge is the column just past the box: for 110 the last ink may lie at 105
    // to 110.
    for (const Band& band : bands) {
        if (directionOf(title) == Qt::LeftToRight)
            QVERIFY2(band.left >= boxLeft - 1 && band.left <= boxLeft + 4,
                     qPrintable(QString::number(band.left)));
        else
            QVERIFY2(band.right <= boxRight && band.right >= boxRight - 5,
                     qPrintable(QString::number(band.right)));
    }
}

void TestBookCover::picture() {
    HeldPicture held;
    // While it loads: the plain surface.
    QVERIFY(held.cover.isLoading());
    QCOMPARE(groundOf(painted(held.cover)), QColor(MivoColors::raised));

    held.service.releaseHeld();
    // The reply arrives through the event loop, so the state is polled. Reading it straight after
    // the release would still find the cover loading.
    QTRY_VERIFY(!held.cover.isLoading());
    QVERIFY(held.cover.showsPicture());
    QCOMPARE(groundOf(painted(held.cover)), pictureColor);
}

void TestBookCover::lateLoadOfAnotherBookIsDropped() {
    HeldPicture held;
    // Another book without a picture: its made cover at once, and it stays.
    held.cover.setInputs({.title = u"abc"_s});
    // Checked before the reply is let go: taking new inputs must end the loading state by itself,
    // without waiting for the old request.
    QVERIFY(!held.cover.isLoading());
    held.service.releaseHeld();
    // Waits until the loader has no reply open. Without this the checks below could pass merely
    // because the old picture had not come in yet.
    QTRY_VERIFY(noOutstandingReply(held.images));
    QVERIFY(!held.cover.showsPicture());
    QCOMPARE(groundOf(painted(held.cover)), MivoBookCover::pastelFor(u"abc"_s, {}));
}

void TestBookCover::fallsBackWhenThePictureFails_data() {
    // The refused addresses hold a real picture, so only the refusal gives the made cover.
    QTest::addColumn<QByteArray>("path"); // on the fake service, or a whole address
    QTest::newRow("not found") << QByteArray("/covers/missing.png");
    QTest::newRow("not a picture") << QByteArray("/covers/text.png");
    // The directory exists only once the test runs, so the row carries a placeholder that the test
    // function replaces with the real path.
    QTest::newRow("a file address is never read") << QByteArray("file://{dir}/cover.png");
    QTest::newRow("a data address is never read")
        << "data:image/png;base64," + pngOf(QSize(30, 40), pictureColor).toBase64();
}

void TestBookCover::fallsBackWhenThePictureFails() {
    QFETCH(QByteArray, path);
    FakeService service;
    // The reply claims to be a PNG and has status 200, so the failure has to come from decoding
    // the bytes and not from the status or the type.
    service.on("GET", "/covers/text.png", FakeReply::text(200, "image/png", "no picture"));
    QTemporaryDir dir;
    QFile file(dir.filePath(u"cover.png"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(pngOf(QSize(30, 40), pictureColor));
    // Closing writes the buffered bytes out, so the file is a complete picture by the time the
    // cover gets its address.
    file.close();
    // A path with a leading slash belongs to the fake service and gets its origin in front; the
    // file and data addresses are used whole.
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
    // No loader is passed along with the address, which is the case under test: the cover must not
    // wait for a picture that nobody can fetch.
    MivoBookCover cover(
        {.coverUrl = QString::fromLatin1(service.origin() + "/covers/1.png"), .title = u"abc"_s});
    QVERIFY(!cover.isLoading());
    // Nothing signals that a request was not made, so the test gives a mistaken one 100 ms to show
    // up before it checks that the service saw none.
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
