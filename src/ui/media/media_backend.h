#pragma once

#include <QString>
#include <QUrl>

#include <memory>

class QObject;

namespace mivo {

class AudioPlayer;
class MicrophoneRecorder;
class VideoPlayer;

// Where elements get their players and recorders from: Qt Multimedia (GStreamer), from the media
// engine library, unless a test installed a scripted backend. What it makes is a child of the
// parent given. The media engine library implements it, taking the class from the application's
// library.
class Q_DECL_EXPORT MediaBackend {
public:
    virtual ~MediaBackend();

    virtual AudioPlayer* createAudioPlayer(QObject* parent) = 0;
    virtual VideoPlayer* createVideoPlayer(const QUrl& source, QObject* parent) = 0;
    virtual MicrophoneRecorder* createMicrophoneRecorder(QObject* parent) = 0;

    // The backend in use; the media engine library is loaded on the first call.
    static MediaBackend& current();
    // Puts a backend in place of Qt Multimedia (kept by the caller, who installs nullptr again
    // before it goes).
    static void install(MediaBackend* backend);
};

// The backend of the media engine library `module` (libmivo_media_engine beside the
// application's library, see services/engine_module.h). When it cannot be loaded: a backend whose
// players and recorders fail, after the call that starts them has returned, with a reason that
// says so, and that has no microphone.
[[nodiscard]] std::unique_ptr<MediaBackend>
createMediaBackend(const QString& module = QStringLiteral("mivo_media_engine"));

} // namespace mivo
