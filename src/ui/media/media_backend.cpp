#include "ui/media/media_backend.h"

#include "ui/media/qt_audio_player.h"
#include "ui/media/qt_microphone_recorder.h"
#include "ui/media/qt_video_player.h"

namespace mivo {

namespace {

class QtMediaBackend final : public MediaBackend {
public:
    QtMediaBackend() {
        // Qt's FFmpeg backend crashes without a display; GStreamer is the one to use here.
        if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
            qputenv("QT_MEDIA_BACKEND", "gstreamer");
    }

    AudioPlayer* createAudioPlayer(QObject* parent) override { return new QtAudioPlayer(parent); }
    VideoPlayer* createVideoPlayer(const QUrl& source, QObject* parent) override {
        return new QtVideoPlayer(source, parent);
    }
    MicrophoneRecorder* createMicrophoneRecorder(QObject* parent) override {
        return new QtMicrophoneRecorder(parent);
    }
};

MediaBackend* installed = nullptr;

} // namespace

MediaBackend::~MediaBackend() = default;

MediaBackend& MediaBackend::current() {
    if (installed)
        return *installed;
    static QtMediaBackend qt;
    return qt;
}

void MediaBackend::install(MediaBackend* backend) {
    installed = backend;
}

} // namespace mivo
