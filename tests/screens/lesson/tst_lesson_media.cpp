/*
 * Takes the lesson's audio button, picture and video through loading, playing, failing and early
 * deletion, with no network and no real playback. HeldLoads keeps a request pending until the test
 * answers it, and ScriptedMediaBackend lists the players made, whose start, end or failure the
 * test triggers by hand, so the states in between can be checked. Answers to loads reach an
 * element through the event loop, which is why the tests wait after them with QTRY_ macros or
 * qWait; what a player reports is mostly checked straight away.
 */
#include "focus_guard.h"
#include "held_loads.h"
#include "kit_rendering.h"
#include "language_tables.h"
#include "screens/lesson/auto_direction_text.h"
#include "screens/lesson/lesson_audio_button.h"
#include "screens/lesson/lesson_image.h"
#include "screens/lesson/lesson_picture_box.h"
#include "screens/lesson/lesson_video.h"
#include "screens/lesson/lesson_video_tap.h"
#include "scripted_media.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/kit/mivo_spinner.h"
#include "ui/media/video_progress_bar.h"
#include "ui/motion.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

#include <memory>

using namespace mivo;
using namespace mivo::test;

namespace {

// A page in the language the elements stand on.
struct Page {
    explicit Page(QLocale::Language language = QLocale::Persian) {
        widget.setLocale(QLocale(language));
        // Only English gives left to right; any other language passed in is laid out right to
        // left.
        widget.setLayoutDirection(language == QLocale::English ? Qt::LeftToRight : Qt::RightToLeft);
        widget.resize(480, 600);
    }
    // Parent of the elements under test, so it deletes those a test has not deleted itself. Tests
    // declare it after the held loads, because the elements keep callbacks that point into them
    // and therefore have to go first.
    QWidget widget;
};

// Encodes a real PNG, so the picture tests run the actual decoding instead of a stub.
QByteArray pngOf(QSize size, QColor colour) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The fill of a round button, sampled inside the disc clear of its glyph.
QColor discFill(QWidget& widget) {
    // The sample point is a fraction of the grabbed image, so it holds for any button size or
    // pixel ratio: a 48 px image is read at x = 7, y = 24.
    const QImage image = widget.grab().toImage();
    return image.pixelColor(int(image.width() * 0.15), image.height() / 2);
}

} // namespace

// Every test builds its own page and held loads, so what initTestCase sets is the only changeable
// state they share.
class TestLessonMedia : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        Q_INIT_RESOURCE(mivo_assets);
        // Colours and sizes are sampled right after a state change, where a running animation
        // would give values in between.
        MivoMotion::setReduced(true);
    }

    void audioWithoutLoaderOrAssetIsDisabled_data();
    void audioWithoutLoaderOrAssetIsDisabled();
    void audioPlaysStopsAndCompletes();
    void audioFailureShowsUnavailableAndRetries_data();
    void audioFailureShowsUnavailableAndRetries();
    void audioBytesAfterTheButtonWentPlayNothing();
    void audioPlayerGoesWithTheButton();

    void imageShowsPlaceholderThenPicture();
    void imageUnavailable_data();
    void imageUnavailable();
    void imageBytesAfterTheElementWent();

    void videoFetchesNothingBeforeTheFirstTap();
    void videoStartsOnceAndPlays();
    void videoKeepsSixteenByNineUntilAShapeIsKnown_data();
    void videoKeepsSixteenByNineUntilAShapeIsKnown();
    void videoPausesResumesAndRestartsAtTheEnd();
    void videoFailureShowsUnavailableAndRetries_data();
    void videoFailureShowsUnavailableAndRetries();
    void videoWithoutLinkerIsDimmedAndKeepsCaption();
    void videoLeftWhilePreparingReleasesThePlayer();
    void videoLinkAfterTheElementWentMakesNoPlayer();
};

// ---- audio ----

void TestLessonMedia::audioWithoutLoaderOrAssetIsDisabled_data() {
    QTest::addColumn<bool>("loader");
    QTest::addColumn<QString>("assetId");
    QTest::newRow("sample lesson: no loader") << false << "clip-1";
    QTest::newRow("no asset id") << true << "";
}

void TestLessonMedia::audioWithoutLoaderOrAssetIsDisabled() {
    QFETCH(bool, loader);
    QFETCH(QString, assetId);
    ScriptedMediaBackend media;
    HeldLoads<QByteArray> loads;
    Page page;
    auto* button = new LessonAudioButton(assetId, loader ? MediaLoader(loads.loader()) : nullptr,
                                         48, &page.widget);
    QVERIFY(!button->button()->isEnabled());
    QVERIFY(near(discFill(*button), MivoColors::surface));
    // activate() goes through the disabled inner button, while toggle() calls the element
    // directly, so the element has to refuse by itself as well.
    button->button()->activate();
    button->toggle();
    QCOMPARE(loads.count(), 0);
    QVERIFY(!button->isLoading());
}

void TestLessonMedia::audioPlaysStopsAndCompletes() {
    ScriptedMediaBackend media;
    HeldLoads<QByteArray> loads;
    Page page;
    auto* button = new LessonAudioButton("clip-1", loads.loader(), 48, &page.widget);
    page.widget.show();
    QCOMPARE(button->size(), QSize(48, 48));
    QVERIFY(near(discFill(*button), MivoColors::blue));
    QCOMPARE(button->button()->label(), persian().text("playAudio"));

    // A tap asks for the bytes and shows the spinner over the button, which stays (the keyboard
    // stays on it); a second tap meanwhile does nothing.
    QVERIFY(button->button()->activate());
    QVERIFY(button->isLoading());
    QVERIFY(button->button()->isVisible());
    QVERIFY(button->findChild<MivoSpinner*>()->isVisible());
    QVERIFY(near(discFill(*button), MivoColors::blue));
    // toggle() stops a playing clip but has to be ignored while loading: the count stays at 1, and
    // the pending load is neither doubled nor dropped.
    button->toggle();
    QCOMPARE(loads.count(), 1);
    QCOMPARE(loads.assetId(0), QString("clip-1"));

    loads.succeed(0, "RIFF-one");
    // The waiting task resumes in the event loop, so the player does not exist yet when succeed()
    // returns.
    QTRY_COMPARE(media.audio.size(), 1);
    ScriptedAudioPlayer* player = media.audio[0];
    // Comparing the whole list shows that the loaded bytes were played exactly once.
    QCOMPARE(player->plays, QList<QByteArray>{"RIFF-one"});
    QVERIFY(button->isLoading()); // until playback has started
    player->start();
    QVERIFY(button->isPlaying());
    QVERIFY(button->button()->isVisible());
    QCOMPARE(button->button()->label(), persian().text("stopAudio"));

    // A tap while it plays stops it.
    button->button()->activate();
    QCOMPARE(player->stops, 1);
    QVERIFY(!button->isPlaying());
    QCOMPARE(button->button()->label(), persian().text("playAudio"));

    // The next start asks the loader again and reuses the player; the clip ends by itself.
    button->button()->activate();
    // The bytes of the first load are not kept. A second player would show up in media.audio,
    // whose size stays 1.
    QCOMPARE(loads.count(), 2);
    loads.succeed(1, "RIFF-two");
    QTRY_COMPARE(player->plays.size(), 2);
    QCOMPARE(media.audio.size(), 1);
    player->start();
    QVERIFY(button->isPlaying());
    player->complete();
    QVERIFY(!button->isPlaying());
    // A clip that ends by itself must not be taken for a failed one; both leave the button not
    // playing.
    QVERIFY(!button->hasFailed());
    QCOMPARE(button->button()->label(), persian().text("playAudio"));
}

void TestLessonMedia::audioFailureShowsUnavailableAndRetries_data() {
    QTest::addColumn<bool>("loadFails");
    QTest::newRow("the load fails") << true;
    QTest::newRow("the clip cannot be played") << false;
}

void TestLessonMedia::audioFailureShowsUnavailableAndRetries() {
    // Either the loader's task throws, or the load succeeds and the player reports the failure.
    // Both have to end in the same state.
    QFETCH(bool, loadFails);
    ScriptedMediaBackend media;
    HeldLoads<QByteArray> loads;
    Page page(QLocale::English);
    auto* button = new LessonAudioButton("clip-1", loads.loader(), 56, &page.widget);
    page.widget.show();
    button->toggle();
    if (loadFails) {
        loads.fail(0);
    } else {
        loads.succeed(0, "not a sound");
        QTRY_COMPARE(media.audio.size(), 1);
        media.audio[0]->fail();
    }
    QTRY_VERIFY(button->hasFailed());
    QVERIFY(!button->isLoading());
    QVERIFY(!button->isPlaying());
    // Unlike a button without a loader, a failed one stays enabled, since the retry below depends
    // on it.
    QVERIFY(button->button()->isEnabled());
    QVERIFY(button->button()->isVisible());
    QCOMPARE(button->button()->label(), english().text("playAudio"));

    // The next tap tries again.
    button->button()->activate();
    QVERIFY(button->isLoading());
    // The failure is cleared as soon as the retry begins, before its load has an answer.
    QVERIFY(!button->hasFailed());
    QCOMPARE(loads.count(), 2);
}

void TestLessonMedia::audioBytesAfterTheButtonWentPlayNothing() {
    ScriptedMediaBackend media;
    HeldLoads<QByteArray> loads;
    Page page;
    auto* button = new LessonAudioButton("clip-1", loads.loader(), 48, &page.widget);
    button->toggle();
    // The load is still pending and its task outlives the button, so whatever resumes after
    // succeed() must not touch the deleted element.
    delete button;
    loads.succeed(0, "RIFF");
    // Lets the resumed task run; without this wait the list would be empty simply because nothing
    // had happened yet.
    QTest::qWait(20);
    QCOMPARE(media.audio.size(), 0);
}

void TestLessonMedia::audioPlayerGoesWithTheButton() {
    ScriptedMediaBackend media;
    HeldLoads<QByteArray> loads;
    Page page;
    auto* button = new LessonAudioButton("clip-1", loads.loader(), 48, &page.widget);
    button->toggle();
    loads.succeed(0, "RIFF");
    QTRY_COMPARE(media.audio.size(), 1);
    media.audio[0]->start();
    delete button;
    // The backend's entry is a guarded pointer: it stays in the list and turns null when the
    // player is destroyed, here together with the button and in the middle of playing.
    QVERIFY(media.audio[0].isNull());
}

// ---- image ----

void TestLessonMedia::imageShowsPlaceholderThenPicture() {
    HeldLoads<QByteArray> loads;
    Page page;
    auto* image =
        new LessonImage("pic-1", "A red square", "Ett rött torg", loads.loader(), &page.widget);
    image->resize(300, image->heightForWidth(300));
    // A picture asks for its bytes on construction, with no tap, unlike audio and video.
    QCOMPARE(loads.count(), 1);
    QCOMPARE(image->box()->phase(), LessonPictureBox::Phase::loading);
    QCOMPARE(image->box()->heightForWidth(300), LessonPictureBox::placeholderHeight);
    QCOMPARE(image->box()->accessibleName(), QString("A red square"));
    QVERIFY(image->captionText());
    // The Swedish caption keeps its own direction on a right-to-left page.
    QCOMPARE(image->captionText()->direction(), Qt::LeftToRight);

    loads.succeed(0, pngOf(QSize(40, 20), Qt::red));
    QTRY_COMPARE(image->box()->phase(), LessonPictureBox::Phase::shown);
    // Full width, the picture's proportions.
    QCOMPARE(image->box()->heightForWidth(300), 150);
    image->box()->resize(300, 150);
    const QImage painted = image->box()->grab().toImage();
    QCOMPARE(painted.pixelColor(150, 75), QColor(Qt::red));
    QCOMPARE(loads.count(), 1);
}

void TestLessonMedia::imageUnavailable_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("no loader") << 0;
    QTest::newRow("the load fails") << 1;
    QTest::newRow("the bytes are no picture") << 2;
}

void TestLessonMedia::imageUnavailable() {
    QFETCH(int, how);
    HeldLoads<QByteArray> loads;
    Page page;
    auto* image = new LessonImage("pic-1", "alt", "",
                                  how == 0 ? nullptr : MediaLoader(loads.loader()), &page.widget);
    // An empty caption makes no caption element at all, so callers have to expect null here.
    QVERIFY(!image->captionText());
    if (how == 1)
        loads.fail(0);
    else if (how == 2)
        loads.succeed(0, "garbage");
    // Without a loader there is nothing to answer; the other two cases reach this phase only after
    // the event loop has run.
    QTRY_COMPARE(image->box()->phase(), LessonPictureBox::Phase::unavailable);
    QCOMPARE(image->box()->heightForWidth(300), LessonPictureBox::placeholderHeight);
    image->resize(300, 180);
    const QImage painted = image->box()->grab().toImage();
    QCOMPARE(painted.pixelColor(20, 90), QColor(MivoColors::surface));
}

void TestLessonMedia::imageBytesAfterTheElementWent() {
    HeldLoads<QByteArray> loads;
    Page page;
    auto* image = new LessonImage("pic-1", "alt", "", loads.loader(), &page.widget);
    delete image;
    loads.succeed(0, pngOf(QSize(4, 4), Qt::red));
    QTest::qWait(20);
    // The count shows that no second load was asked for. The main point is that the late bytes are
    // delivered without reaching the deleted element.
    QCOMPARE(loads.count(), 1);
}

// ---- video ----

namespace {

// A shown page with one video, 320 px wide. Members are destroyed in reverse order: the page takes
// the video with it, then the links its callback points into, and the media backend goes last.
struct VideoFixture {
    explicit VideoFixture(QLocale::Language language = QLocale::Persian, bool linker = true,
                          QString caption = QStringLiteral("Ett samtal i Stockholm"))
        : page(language) {
        video = new LessonVideo("video-1", caption, linker ? VideoLinker(links.loader()) : nullptr,
                                &page.widget);
        video->resize(320, video->heightForWidth(320));
        page.widget.show();
    }

    // Taps, answers the link with the address and returns the player made for it.
    ScriptedVideoPlayer* startWith(const QUrl& address) {
        video->tapArea()->activate();
        // Answers the newest request, so the tap above must have led to one; a tap that is ignored
        // leaves no new load to answer.
        links.succeed(links.count() - 1, address);
        // `made` counts the players already returned. On the first call it is 0, so the wait ends
        // when the list holds one player, videos[0] is returned and `made` becomes 1. After 5 s
        // without a new player the result is null, which callers have to check.
        if (!QTest::qWaitFor([&] { return media.videos.size() > made; }, 5000))
            return nullptr;
        return media.videos[made++];
    }

    ScriptedMediaBackend media;
    HeldLoads<QUrl> links;
    Page page;
    // Owned by page.widget. Tests that delete it early must not use this pointer afterwards.
    LessonVideo* video;
    qsizetype made = 0;
};

// A web address with a host, the kind that reaches a player; the failure table holds the kinds
// that do not.
const QUrl address(QStringLiteral("https://media.example/v/1.mp4?token=x"));

} // namespace

void TestLessonMedia::videoFetchesNothingBeforeTheFirstTap() {
    VideoFixture fixture;
    QCOMPARE(fixture.links.count(), 0);
    QVERIFY(!fixture.video->progressBar());
    QCOMPARE(fixture.video->aspectRatio(), LessonVideo::defaultAspectRatio);
    // 320 px at 16:9 is 320 * 9 / 16 = 180.
    QCOMPARE(fixture.video->box()->heightForWidth(320), 180);
    QCOMPARE(fixture.video->tapArea()->label(), persian().text("playVideo"));
    QVERIFY(!fixture.video->tapArea()->isDimmed());
    QCOMPARE(fixture.video->note()->text(), QString("Ett samtal i Stockholm"));
    QCOMPARE(fixture.video->note()->direction(), Qt::LeftToRight);
}

void TestLessonMedia::videoStartsOnceAndPlays() {
    VideoFixture fixture;
    fixture.video->tapArea()->activate();
    QVERIFY(fixture.video->isStarting());
    QVERIFY(fixture.video->tapArea()->isBusy());
    fixture.video->tapArea()->activate(); // ignored while starting
    QCOMPARE(fixture.links.count(), 1);
    QCOMPARE(fixture.links.assetId(0), QString("video-1"));

    fixture.links.succeed(0, address);
    QTRY_COMPARE(fixture.media.videos.size(), 1);
    ScriptedVideoPlayer* player = fixture.media.videos[0];
    QCOMPARE(player->source(), address);
    QCOMPARE(player->prepares, 1);
    QVERIFY(!fixture.video->controller()); // not before it is prepared
    QVERIFY(!fixture.video->progressBar());

    player->finishPreparing(16.0 / 9.0, 60000);
    // The cast gives both sides of the comparison the same pointer type. The controller appears,
    // and play is called, within finishPreparing(), so no wait is needed.
    QCOMPARE(fixture.video->controller(), static_cast<VideoPlayer*>(player));
    QCOMPARE(player->plays, 1);
    QVERIFY(!fixture.video->isStarting());
    QVERIFY(fixture.video->progressBar());
    QCOMPARE(fixture.video->tapArea()->label(), persian().text("pauseVideo"));

    // The bar runs along the bottom edge, 12 px of its own above a 4 px bar.
    VideoProgressBar* bar = fixture.video->progressBar();
    QWidget* box = fixture.video->box();
    // With a box 180 px high the bar's widget starts at y = 164 and is 16 px high; inside it the
    // painted bar begins at y = 12 and fills the last 4 px.
    QCOMPARE(bar->geometry(), QRect(0, box->height() - 16, box->width(), 16));
    QCOMPARE(bar->barRect(), QRectF(0, 12, box->width(), 4));
}

void TestLessonMedia::videoKeepsSixteenByNineUntilAShapeIsKnown_data() {
    QTest::addColumn<qreal>("reported");
    QTest::addColumn<qreal>("shown");
    // A ratio of 0 stands for a shape the player does not know, so the default stays. At 320 px
    // the rows give heights of 180, 320 and 240.
    QTest::newRow("no ratio") << 0.0 << 16.0 / 9.0;
    QTest::newRow("square") << 1.0 << 1.0;
    QTest::newRow("four by three") << 4.0 / 3.0 << 4.0 / 3.0;
}

void TestLessonMedia::videoKeepsSixteenByNineUntilAShapeIsKnown() {
    QFETCH(qreal, reported);
    QFETCH(qreal, shown);
    VideoFixture fixture;
    ScriptedVideoPlayer* player = fixture.startWith(address);
    QVERIFY(player);
    QCOMPARE(fixture.video->aspectRatio(), LessonVideo::defaultAspectRatio); // while preparing
    player->finishPreparing(reported, 1000);
    QCOMPARE(fixture.video->aspectRatio(), shown);
    QCOMPARE(fixture.video->box()->heightForWidth(320), qRound(320 / shown));
}

void TestLessonMedia::videoPausesResumesAndRestartsAtTheEnd() {
    VideoFixture fixture;
    ScriptedVideoPlayer* player = fixture.startWith(address);
    QVERIFY(player);
    player->finishPreparing(16.0 / 9.0, 1000);
    QVERIFY(player->state().playing);

    fixture.video->tapArea()->activate();
    QCOMPARE(player->pauses, 1);
    QCOMPARE(fixture.video->tapArea()->label(), persian().text("playVideo"));
    fixture.video->tapArea()->activate();
    // The first play came from the end of preparing, the second from this tap. No seek is made, so
    // playback goes on from where it paused.
    QCOMPARE(player->plays, 2);
    QVERIFY(player->seeks.isEmpty());

    // Played to the end: the next tap starts from the beginning.
    player->setState({.prepared = true,
                      .playing = false,
                      .aspectRatio = 16.0 / 9.0,
                      .position = 1000,
                      .duration = 1000,
                      .buffered = 1000});
    fixture.video->tapArea()->activate();
    QCOMPARE(player->seeks, QList<qint64>{0});
    QCOMPARE(player->plays, 3);
    // Replaying uses the player already prepared and asks for no second link.
    QCOMPARE(fixture.links.count(), 1);
}

void TestLessonMedia::videoFailureShowsUnavailableAndRetries_data() {
    // 0: the link request fails. 1: an address arrives but is refused. 2: the player fails while
    // preparing. 3: it fails after playback has begun.
    QTest::addColumn<int>("how");
    QTest::addColumn<QUrl>("link");
    QTest::newRow("the link fails") << 0 << QUrl();
    QTest::newRow("a file address") << 1 << QUrl("file:///etc/passwd");
    QTest::newRow("a data address") << 1 << QUrl("data:video/mp4;base64,AAAA");
    QTest::newRow("an address without a host") << 1 << QUrl("https:///v.mp4");
    QTest::newRow("preparing fails") << 2 << address;
    QTest::newRow("playing fails") << 3 << address;
}

void TestLessonMedia::videoFailureShowsUnavailableAndRetries() {
    QFETCH(int, how);
    QFETCH(QUrl, link);
    VideoFixture fixture(QLocale::English);
    fixture.video->tapArea()->activate();
    QPointer<ScriptedVideoPlayer> player;
    if (how == 0) {
        fixture.links.fail(0);
    } else {
        fixture.links.succeed(0, link);
        if (how >= 2) {
            QTRY_COMPARE(fixture.media.videos.size(), 1);
            player = fixture.media.videos[0];
            // The ratio of 1.5 differs from the default, so the last aspect ratio check shows that
            // a failure also resets the shape.
            if (how == 3)
                player->finishPreparing(1.5, 1000);
            player->fail();
        }
    }
    QTRY_VERIFY(fixture.video->hasFailed());
    if (how == 1)
        QCOMPARE(fixture.media.videos.size(), 0); // never handed to a player
    QVERIFY(!fixture.video->isStarting());
    QVERIFY(!fixture.video->controller());
    QVERIFY(fixture.video->tapArea()->isDimmed());
    QCOMPARE(fixture.video->note()->text(), english().text("videoUnavailable"));
    // In the cases without a player the pointer was null from the start. In the others the wait
    // allows for a deletion that happens later in the event loop.
    QTRY_VERIFY(player.isNull()); // a failed player is not kept
    QCOMPARE(fixture.video->aspectRatio(), LessonVideo::defaultAspectRatio);

    // The next tap starts over from the link.
    fixture.video->tapArea()->activate();
    QVERIFY(fixture.video->isStarting());
    QVERIFY(!fixture.video->hasFailed());
    QCOMPARE(fixture.links.count(), 2);
    // The unavailable message took the caption's place in the note, and the retry has to bring the
    // caption back.
    QCOMPARE(fixture.video->note()->text(), QString("Ett samtal i Stockholm"));
}

void TestLessonMedia::videoWithoutLinkerIsDimmedAndKeepsCaption() {
    VideoFixture fixture(QLocale::Persian, false,
                         QStringLiteral("گفت‌وگو در ایستگاه"));
    QVERIFY(fixture.video->tapArea()->isDimmed());
    QVERIFY(!fixture.video->tapArea()->isEnabled());
    // Calls the video directly, past the disabled tap area, so it has to refuse by itself too.
    fixture.video->toggle();
    QVERIFY(!fixture.video->isStarting());
    QCOMPARE(fixture.media.videos.size(), 0);
    QCOMPARE(fixture.video->note()->text(), QStringLiteral("گفت‌وگو در ایستگاه"));
    QCOMPARE(fixture.video->note()->direction(), Qt::RightToLeft);
}

void TestLessonMedia::videoLeftWhilePreparingReleasesThePlayer() {
    auto fixture = std::make_unique<VideoFixture>();
    QPointer<ScriptedVideoPlayer> player = fixture->startWith(address);
    QVERIFY(player);
    delete fixture->video;
    // Checked without a wait: the player has to be gone by the time the video's destructor
    // returns.
    QVERIFY(player.isNull());
}

void TestLessonMedia::videoLinkAfterTheElementWentMakesNoPlayer() {
    VideoFixture fixture;
    fixture.video->tapArea()->activate();
    delete fixture.video;
    fixture.links.succeed(0, address);
    // Gives the task waiting for the link time to resume; a player made for the deleted element
    // would appear in the list now.
    QTest::qWait(20);
    QCOMPARE(fixture.media.videos.size(), 0);
}

MIVO_GUARDED_TEST_MAIN(TestLessonMedia)
#include "tst_lesson_media.moc"
