/*
 * Checks the media widgets against a scripted player, then the real backend and its failure paths.
 * The progress bar and the video surface are painted or clicked with no media engine involved.
 * Later tests get players and a recorder from the backend, wait for their signals in the event
 * loop, and skip when the machine's audio devices do not suit them. Order matters: the test that
 * watches the engine library arrive must run before any other that asks for the current backend.
 */
#include "kit_rendering.h"
#include "scripted_media.h"
#include "services/engine_module.h"
#include "ui/media/audio_player.h"
#include "ui/media/media_backend.h"
#include "ui/media/microphone_recorder.h"
#include "ui/media/video_player.h"
#include "ui/media/video_progress_bar.h"
#include "ui/media/video_surface.h"

#include <QAudioDevice>
#include <QDir>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

#include <dlfcn.h>

#include <cmath>
#include <memory>

using namespace mivo;
using namespace mivo::test;

namespace {

// A mono 16-bit WAV file of a quiet tone.
QByteArray toneWav(int milliseconds) {
    // The sample count is computed in int, so a clip has to stay under about 97 seconds. For 300
    // ms it gives 6615 samples, or 13230 bytes.
    constexpr int rate = 22050;
    const int samples = rate * milliseconds / 1000;
    QByteArray data;
    data.resize(samples * 2);
    for (int i = 0; i < samples; ++i) {
        // The peak of 3000 is about a eleventh of the 16-bit range. The product is already a
        // double when it is divided by the rate, so no fraction is lost.
        const auto value = qint16(3000 * std::sin(2 * M_PI * 440 * i / rate));
        // WAV samples are little-endian whatever the host's byte order; each takes two bytes,
        // hence the offset.
        qToLittleEndian(value, data.data() + 2 * i);
    }
    QByteArray wav;
    const auto u32 = [&wav](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        wav.append(b, 4);
    };
    const auto u16 = [&wav](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        wav.append(b, 2);
    };
    wav.append("RIFF");
    // The RIFF size leaves out its own first 8 bytes: a 44-byte header plus the data, less 8. For
    // 300 ms this is 13266.
    u32(36 + quint32(data.size()));
    wav.append("WAVEfmt ");
    // The length of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes. Adding or dropping
    // a field means changing it.
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(rate);
    u32(rate * 2); // bytes per second
    u16(2);        // bytes per frame
    u16(16);       // bits per sample
    wav.append("data");
    u32(quint32(data.size()));
    wav.append(data);
    return wav;
}

struct ScriptedBar {
    ScriptedBar() {
        bar = std::make_unique<VideoProgressBar>(
            &player,
            VideoProgressBar::Colors{.played = MivoColors::gold,
                                     .buffered = MivoColors::line,
                                     .background = MivoColors::divider},
            12, true);
        player.finishPreparing(16.0 / 9.0, 1000);
        // On a bar 200 wide these values put the played part's end at 50 and the loaded part's at
        // 120. Playing is set because the scrub test expects a pause on press and a play on
        // release.
        player.setState({.prepared = true,
                         .playing = true,
                         .aspectRatio = 16.0 / 9.0,
                         .position = 250,
                         .duration = 1000,
                         .buffered = 600});
    }
    // Declared before the bar, which holds a plain pointer to it, so that the bar is destroyed
    // first.
    ScriptedVideoPlayer player{QUrl("https://media.example/v.mp4"), nullptr};
    std::unique_ptr<VideoProgressBar> bar;
};

} // namespace

class TestMediaLayer : public QObject {
    Q_OBJECT

private slots:
    void progressBarRunsLeftToRight_data();
    void progressBarRunsLeftToRight();
    void progressBarScrubs();
    void surfaceShowsThePlayersPictures();
    void theBackendComesFromTheEngineLibrary();
    void playsAWavToItsEnd();
    void refusesBytesThatAreNoSound();
    void recorderWithoutMicrophoneRefusesToStart();
    void aMissingEngineFailsEveryStart_data();
    void aMissingEngineFailsEveryStart();
};

void TestMediaLayer::progressBarRunsLeftToRight_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("left to right") << Qt::LeftToRight;
    QTest::newRow("right to left") << Qt::RightToLeft;
}

void TestMediaLayer::progressBarRunsLeftToRight() {
    QFETCH(Qt::LayoutDirection, direction);
    ScriptedBar fixture;
    const QImage image = paintedIn(*fixture.bar, direction, QSize(200, 16));
    // The fixture's 12 is the space above the bar, which leaves 4 of the 16 pixels of height for
    // the bar itself.
    QCOMPARE(fixture.bar->barRect(), QRectF(0, 12, 200, 4));
    // A position of 250 out of 1000 takes a quarter of the width, 50 of 200.
    QCOMPARE(fixture.bar->partRect(250), QRectF(0, 12, 50, 4));
    // Played, then loaded, then the rest, from the left in every direction; nothing above.
    QCOMPARE(image.pixelColor(25, 14), QColor(MivoColors::gold));
    // Between 50 and 120: loaded but not yet played.
    QCOMPARE(image.pixelColor(90, 14), QColor(MivoColors::line));
    QCOMPARE(image.pixelColor(160, 14), QColor(MivoColors::divider));
    // Above the bar the background must show through.
    QCOMPARE(image.pixelColor(25, 6), QColor(MivoColors::ink));
}

void TestMediaLayer::progressBarScrubs() {
    ScriptedBar fixture;
    VideoProgressBar& bar = *fixture.bar;
    // With 200 pixels for a duration of 1000, each pixel stands for 5: x = 100 seeks to 500 and x
    // = 150 to 750.
    bar.resize(200, 16);
    bar.show();
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(100, 14));
    QCOMPARE(fixture.player.pauses, 1); // a drag holds the video still
    QCOMPARE(fixture.player.seeks.last(), 500);
    QTest::mouseMove(&bar, QPoint(150, 14));
    QCOMPARE(fixture.player.seeks.last(), 750);
    // At 5 per pixel x = 300 would be 1500, so the seek has to be held to the duration.
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(300, 14)); // past the end: the end
    QCOMPARE(fixture.player.seeks.last(), 1000);
    QCOMPARE(fixture.player.plays, 1); // and plays on
}

void TestMediaLayer::surfaceShowsThePlayersPictures() {
    ScriptedVideoPlayer player(QUrl("https://media.example/v.mp4"), nullptr);
    VideoSurface surface;
    surface.setPlayer(&player);
    QImage green(16, 9, QImage::Format_RGB32);
    green.fill(QColor(0, 255, 0));
    emit player.pictureChanged(green);
    QVERIFY(!surface.picture().isNull());
    // The 16 x 9 picture grows tenfold to 160 x 90, leaving bands of 15 pixels above and below; y
    // = 5 falls in the upper one.
    const QImage image = paintedIn(surface, Qt::LeftToRight, QSize(160, 120));
    // Contained and centred: green in the middle, the background above and below.
    QVERIFY(near(image.pixelColor(80, 60), QColor(0, 255, 0)));
    QCOMPARE(image.pixelColor(80, 5), QColor(MivoColors::ink));

    // Another player's pictures replace nothing once the surface has left it.
    surface.setPlayer(nullptr);
    QVERIFY(surface.picture().isNull());
    // The player still sends its signal, so a connection left over from before would bring the
    // picture back.
    emit player.pictureChanged(green);
    QVERIFY(surface.picture().isNull());
}

// Qt Multimedia's players come from the engine library, loaded by the first call for a backend.
void TestMediaLayer::theBackendComesFromTheEngineLibrary() {
    const QByteArray engine = QDir(engineModuleFolder())
                                  .filePath(QStringLiteral("libmivo_media_engine.so"))
                                  .toLocal8Bit();
    // RTLD_NOLOAD yields a handle only if the library is already in the process, so asking does
    // not load it. A handle it does yield counts as one more reference, which dlclose gives back.
    const auto loaded = [&engine] {
        void* handle = dlopen(engine.constData(), RTLD_LAZY | RTLD_NOLOAD);
        if (handle)
            dlclose(handle);
        return handle != nullptr;
    };
    QVERIFY(!loaded());
    // The call matters for its effect, so the result is dropped.
    MediaBackend::current();
    QVERIFY(loaded());
}

void TestMediaLayer::playsAWavToItsEnd() {
    MediaBackend& backend = MediaBackend::current(); // picks the backend before any device query
    if (QMediaDevices::audioOutputs().isEmpty())
        QSKIP("No audio output on this machine.");
    // Made without a parent, so the unique_ptr is its sole owner.
    std::unique_ptr<AudioPlayer> player(backend.createAudioPlayer(nullptr));
    QSignalSpy started(player.get(), &AudioPlayer::started);
    QSignalSpy completed(player.get(), &AudioPlayer::completed);
    QSignalSpy failed(player.get(), &AudioPlayer::failed);
    player->play(toneWav(300));
    QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, 10000);
    QVERIFY(player->isPlaying());
    QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, 10000);
    QVERIFY(!player->isPlaying());
    QCOMPARE(failed.size(), 0);

    // The same player plays the next clip, and a stop sends no completion.
    player->play(toneWav(2000));
    // The spy still holds the first clip's start, so the second brings it to 2. The clip is long
    // enough for stop() to come well before its natural end.
    QTRY_COMPARE_WITH_TIMEOUT(started.size(), 2, 10000);
    player->stop();
    QVERIFY(!player->isPlaying());
    // Gives a late completion time to arrive; the one already counted belongs to the first clip.
    QTest::qWait(300);
    QCOMPARE(completed.size(), 1);
}

void TestMediaLayer::refusesBytesThatAreNoSound() {
    MediaBackend& backend = MediaBackend::current();
    if (QMediaDevices::audioOutputs().isEmpty())
        QSKIP("No audio output on this machine.");
    std::unique_ptr<AudioPlayer> player(backend.createAudioPlayer(nullptr));
    QSignalSpy started(player.get(), &AudioPlayer::started);
    QSignalSpy failed(player.get(), &AudioPlayer::failed);
    // Plain letters without any sound header, so the player must report a failure and no start.
    player->play(QByteArray(4096, 'x'));
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 10000);
    QCOMPARE(started.size(), 0);
    QVERIFY(!player->isPlaying());
}

void TestMediaLayer::recorderWithoutMicrophoneRefusesToStart() {
    MediaBackend& backend = MediaBackend::current();
    std::unique_ptr<MicrophoneRecorder> recorder(backend.createMicrophoneRecorder(nullptr));
    // The reverse of the playback tests: this one needs a machine without the device.
    if (recorder->hasInputDevice())
        QSKIP("This machine has a microphone.");
    QSignalSpy failed(recorder.get(), &MicrophoneRecorder::failed);
    recorder->start(QDir::temp().filePath("mivo-no-microphone.wav"), RecordingConfig{});
    QCOMPARE(failed.size(), 0); // after start() has returned
    // The failure comes through the event loop, so it can be seen only after waiting.
    QTRY_COMPARE(failed.size(), 1);
    QVERIFY(!recorder->isRecording());
}

void TestMediaLayer::aMissingEngineFailsEveryStart_data() {
    QTest::addColumn<QString>("module");
    QTest::newRow("no such library") << QStringLiteral("mivo_no_such_engine");
    // A library of the application's beside the engine's, without the engine's entry.
    QTest::newRow("a library without the entry") << QStringLiteral("MivoCore");
}

// Without the media engine library, sound, video and recording each fail the way the elements
// already handle, after the call that starts them, with a reason that names the cause.
void TestMediaLayer::aMissingEngineFailsEveryStart() {
    QFETCH(QString, module);
    const std::unique_ptr<MediaBackend> backend = createMediaBackend(module);
    QVERIFY(backend);
    // Parent of the players and the recorder made below. It is declared after the backend, so it
    // deletes them before the backend goes.
    QObject owner;
    // Returns the reason sent with the failure, or a sentence of its own when the failure came too
    // early or never. Neither sentence contains the words the callers look for, so both make their
    // checks fail. The early case must be tested first, because wait() reacts only to a new
    // signal.
    const auto failsSoon = [](auto* made, auto failedSignal, const auto& start) {
        QSignalSpy failed(made, failedSignal);
        start();
        if (!failed.isEmpty())
            return QStringLiteral("failed before the call returned");
        if (!failed.wait(5000))
            return QStringLiteral("never failed");
        return failed.takeFirst().at(0).toString();
    };

    AudioPlayer* audio = backend->createAudioPlayer(&owner);
    QCOMPARE(audio->parent(), &owner);
    QVERIFY(failsSoon(audio, &AudioPlayer::failed, [&] {
                audio->play(toneWav(100));
            }).contains(u"media engine"));
    QVERIFY(!audio->isPlaying());

    VideoPlayer* video = backend->createVideoPlayer(QUrl("https://media.example/v.mp4"), &owner);
    // The source can be read although nothing has been loaded or prepared.
    QCOMPARE(video->source(), QUrl("https://media.example/v.mp4"));
    QVERIFY(failsSoon(video, &VideoPlayer::failed, [&] {
                video->prepare();
            }).contains(u"media engine"));
    QVERIFY(!video->state().prepared);

    MicrophoneRecorder* recorder = backend->createMicrophoneRecorder(&owner);
    // Without the engine the recorder reports no input device, even on a machine that has a
    // microphone.
    QVERIFY(!recorder->hasInputDevice());
    QVERIFY(failsSoon(recorder, &MicrophoneRecorder::failed, [&] {
                recorder->start(QDir::temp().filePath("mivo-none.wav"), {});
            }).contains(u"media engine"));
    QVERIFY(!recorder->isRecording());

    // A player deleted before its failure arrives sends nothing, and nothing touches it.
    AudioPlayer* gone = backend->createAudioPlayer(nullptr);
    gone->play(toneWav(100));
    // Deleted before the event loop runs again, so the failure of play() is still to come. The
    // wait that follows gives it time, and the test passes if nothing crashes.
    delete gone;
    QTest::qWait(20);
}

QTEST_MAIN(TestMediaLayer)
#include "tst_media_layer.moc"
