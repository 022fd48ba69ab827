#include "kit_rendering.h"
#include "scripted_media.h"
#include "ui/media/audio_player.h"
#include "ui/media/media_backend.h"
#include "ui/media/microphone_recorder.h"
#include "ui/media/video_progress_bar.h"
#include "ui/media/video_surface.h"

#include <QAudioDevice>
#include <QDir>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QTest>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>
#include <QtEndian>

#include <cmath>
#include <memory>

using namespace mivo;
using namespace mivo::test;

namespace {

// A mono 16-bit WAV file of a quiet tone.
QByteArray toneWav(int milliseconds) {
    constexpr int rate = 22050;
    const int samples = rate * milliseconds / 1000;
    QByteArray data;
    data.resize(samples * 2);
    for (int i = 0; i < samples; ++i) {
        const auto value = qint16(3000 * std::sin(2 * M_PI * 440 * i / rate));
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
    u32(36 + quint32(data.size()));
    wav.append("WAVEfmt ");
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
        player.setState({.prepared = true,
                         .playing = true,
                         .aspectRatio = 16.0 / 9.0,
                         .position = 250,
                         .duration = 1000,
                         .buffered = 600});
    }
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
    void surfaceShowsTheSinksPictures();
    void playsAWavToItsEnd();
    void refusesBytesThatAreNoSound();
    void recorderWithoutMicrophoneRefusesToStart();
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
    QCOMPARE(fixture.bar->barRect(), QRectF(0, 12, 200, 4));
    QCOMPARE(fixture.bar->partRect(250), QRectF(0, 12, 50, 4));
    // Played, then loaded, then the rest, from the left in every direction; nothing above.
    QCOMPARE(image.pixelColor(25, 14), QColor(MivoColors::gold));
    QCOMPARE(image.pixelColor(90, 14), QColor(MivoColors::line));
    QCOMPARE(image.pixelColor(160, 14), QColor(MivoColors::divider));
    QCOMPARE(image.pixelColor(25, 6), QColor(MivoColors::ink));
}

void TestMediaLayer::progressBarScrubs() {
    ScriptedBar fixture;
    VideoProgressBar& bar = *fixture.bar;
    bar.resize(200, 16);
    bar.show();
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(100, 14));
    QCOMPARE(fixture.player.pauses, 1); // a drag holds the video still
    QCOMPARE(fixture.player.seeks.last(), 500);
    QTest::mouseMove(&bar, QPoint(150, 14));
    QCOMPARE(fixture.player.seeks.last(), 750);
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(300, 14)); // past the end: the end
    QCOMPARE(fixture.player.seeks.last(), 1000);
    QCOMPARE(fixture.player.plays, 1); // and plays on
}

void TestMediaLayer::surfaceShowsTheSinksPictures() {
    QVideoSink sink;
    VideoSurface surface;
    surface.setSink(&sink);
    QVideoFrame frame(QVideoFrameFormat(QSize(16, 9), QVideoFrameFormat::Format_BGRA8888));
    QVERIFY(frame.map(QVideoFrame::WriteOnly));
    for (int y = 0; y < 9; ++y) {
        auto* line = reinterpret_cast<quint32*>(frame.bits(0) + y * frame.bytesPerLine(0));
        std::fill(line, line + 16, 0xFF00FF00u); // opaque green
    }
    frame.unmap();
    sink.setVideoFrame(frame);
    QVERIFY(!surface.picture().isNull());
    const QImage image = paintedIn(surface, Qt::LeftToRight, QSize(160, 120));
    // Contained and centred: green in the middle, the background above and below.
    QVERIFY(near(image.pixelColor(80, 60), QColor(0, 255, 0)));
    QCOMPARE(image.pixelColor(80, 5), QColor(MivoColors::ink));
}

void TestMediaLayer::playsAWavToItsEnd() {
    MediaBackend& backend = MediaBackend::current(); // picks the backend before any device query
    if (QMediaDevices::audioOutputs().isEmpty())
        QSKIP("No audio output on this machine.");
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
    QTRY_COMPARE_WITH_TIMEOUT(started.size(), 2, 10000);
    player->stop();
    QVERIFY(!player->isPlaying());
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
    player->play(QByteArray(4096, 'x'));
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 10000);
    QCOMPARE(started.size(), 0);
    QVERIFY(!player->isPlaying());
}

void TestMediaLayer::recorderWithoutMicrophoneRefusesToStart() {
    MediaBackend& backend = MediaBackend::current();
    std::unique_ptr<MicrophoneRecorder> recorder(backend.createMicrophoneRecorder(nullptr));
    if (recorder->hasInputDevice())
        QSKIP("This machine has a microphone.");
    QSignalSpy failed(recorder.get(), &MicrophoneRecorder::failed);
    recorder->start(QDir::temp().filePath("mivo-no-microphone.wav"), RecordingConfig{});
    QCOMPARE(failed.size(), 0); // after start() has returned
    QTRY_COMPARE(failed.size(), 1);
    QVERIFY(!recorder->isRecording());
}

QTEST_MAIN(TestMediaLayer)
#include "tst_media_layer.moc"
