#pragma once

#include <QUrl>

class QObject;

namespace mivo {

class AudioPlayer;
class MicrophoneRecorder;
class VideoPlayer;

// Where elements get their players and recorders from: Qt Multimedia (GStreamer) unless a test
// installed a scripted backend. What it makes is a child of the parent given.
class MediaBackend {
public:
    virtual ~MediaBackend();

    virtual AudioPlayer* createAudioPlayer(QObject* parent) = 0;
    virtual VideoPlayer* createVideoPlayer(const QUrl& source, QObject* parent) = 0;
    virtual MicrophoneRecorder* createMicrophoneRecorder(QObject* parent) = 0;

    // The backend in use.
    static MediaBackend& current();
    // Puts a backend in place of Qt Multimedia (kept by the caller, who installs nullptr again
    // before it goes).
    static void install(MediaBackend* backend);
};

} // namespace mivo
