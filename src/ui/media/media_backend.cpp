/*
 * Decides which media backend the interface uses and supplies one that merely reports failure when
 * the engine library has no entry to offer. An installed backend comes first; otherwise current()
 * creates one and keeps it. The substitute classes give callers ordinary objects to connect to, so
 * a lost engine arrives as a failed() signal and needs no separate check.
 */
#include "ui/media/media_backend.h"

#include "services/engine_module.h"
#include "ui/media/audio_player.h"
#include "ui/media/microphone_recorder.h"
#include "ui/media/video_player.h"

#include <QTimer>

namespace mivo {

namespace {

const QString unavailable = QStringLiteral("the media engine could not be loaded");

class UnavailableAudioPlayer final : public AudioPlayer {
public:
    using AudioPlayer::AudioPlayer;
    void play(QByteArray) override {
        // After the call has returned, as the real ones fail, and not once the object is gone.
        QTimer::singleShot(0, this, [this] { emit failed(unavailable); });
    }
    void stop() override {}
    bool isPlaying() const override { return false; }
};

class UnavailableVideoPlayer final : public VideoPlayer {
public:
    UnavailableVideoPlayer(QUrl source, QObject* parent)
        : VideoPlayer(parent)
        , _source(std::move(source)) {}
    QUrl source() const override { return _source; }
    // Failure is reported from here alone; play() stays silent, so preparing and then playing
    // gives one failed(), not two.
    void prepare() override {
        QTimer::singleShot(0, this, [this] { emit failed(unavailable); });
    }
    void play() override {}
    void pause() override {}
    void seek(qint64) override {}
    VideoState state() const override { return {}; }

private:
    QUrl _source;
};

class UnavailableMicrophoneRecorder final : public MicrophoneRecorder {
public:
    using MicrophoneRecorder::MicrophoneRecorder;
    bool hasInputDevice() const override { return false; }
    // Refuses at once without asking the learner, as there is nothing to record with.
    QCoro::Task<bool> requestAccess() override { co_return false; }
    bool canEncodeAacLc() const override { return false; }
    void start(const QString&, const RecordingConfig&) override {
        QTimer::singleShot(0, this, [this] { emit failed(unavailable); });
    }
    void stop() override {}
    bool isRecording() const override { return false; }
    qint64 elapsed() const override { return 0; }
};

class UnavailableMediaBackend final : public MediaBackend {
public:
    AudioPlayer* createAudioPlayer(QObject* parent) override {
        return new UnavailableAudioPlayer(parent);
    }
    VideoPlayer* createVideoPlayer(const QUrl& source, QObject* parent) override {
        return new UnavailableVideoPlayer(source, parent);
    }
    MicrophoneRecorder* createMicrophoneRecorder(QObject* parent) override {
        return new UnavailableMicrophoneRecorder(parent);
    }
};

using BackendEntry = MediaBackend* (*)();

// Not owned. It is looked at on every current() call, so installing nullptr brings the loaded
// backend back.
MediaBackend* installed = nullptr;

} // namespace

MediaBackend::~MediaBackend() = default;

MediaBackend& MediaBackend::current() {
    // Checked before the static below, so a backend installed before the first call keeps the
    // engine library from being loaded here.
    if (installed)
        return *installed;
    // Made on first use and kept for the run, like the library it comes from.
    static const std::unique_ptr<MediaBackend> loaded = createMediaBackend();
    return *loaded;
}

void MediaBackend::install(MediaBackend* backend) {
    installed = backend;
}

std::unique_ptr<MediaBackend> createMediaBackend(const QString& module) {
    // The name must match the engine library's extern "C" function, whose signature BackendEntry
    // repeats; the cast checks neither.
    const auto entry =
        reinterpret_cast<BackendEntry>(engineModuleEntry(module, "mivo_create_media_backend"));
    if (!entry)
        return std::make_unique<UnavailableMediaBackend>();
    // The entry returns a plain pointer made with new, and ownership passes to the caller here.
    return std::unique_ptr<MediaBackend>(entry());
}

} // namespace mivo
