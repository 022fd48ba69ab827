// The entry of the media engine library (libmivo_media_engine), which the interface's
// createMediaBackend loads on first use: the players and the recorder on Qt Multimedia.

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

} // namespace

} // namespace mivo

extern "C" Q_DECL_EXPORT mivo::MediaBackend* mivo_create_media_backend() {
    return new mivo::QtMediaBackend();
}
