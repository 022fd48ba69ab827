#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

namespace mivo {

enum class AudioEncoding {
    aacLc, // in an MPEG-4 file (.m4a)
    wav,
};

// How a recording is made.
struct RecordingConfig {
    AudioEncoding encoding = AudioEncoding::wav;
    int bitRate = 128000;
    int sampleRate = 44100;
    int channels = 2;
    bool autoGain = false;
    bool echoCancellation = false;
    bool noiseSuppression = false;
    // Pause while the system takes the sound away (a call); has no effect where the platform
    // does not interrupt.
    bool pauseOnInterruption = true;
};

// Records the microphone to a file. Deleting the recorder releases it; a recording running then
// is stopped and its file kept.
// The media engine library implements it, taking the class from the application's library.
class Q_DECL_EXPORT MicrophoneRecorder : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~MicrophoneRecorder() override;

    // Whether the machine has a microphone at all.
    virtual bool hasInputDevice() const = 0;
    // Whether recording is allowed, asking the learner where the system asks and has not been
    // answered yet.
    virtual QCoro::Task<bool> requestAccess() = 0;
    virtual bool canEncodeAacLc() const = 0;
    // Starts recording to the file; failed() follows when it cannot.
    virtual void start(const QString& path, const RecordingConfig& config) = 0;
    // Ends the recording; finished() follows with the path of the written file.
    virtual void stop() = 0;
    virtual bool isRecording() const = 0;
    // Milliseconds recorded so far in the current or last recording.
    virtual qint64 elapsed() const = 0;

signals:
    // The recording ended: the path of its file, empty when no file was written.
    void finished(const QString& path);
    void failed(const QString& reason);
    void elapsedChanged(qint64 elapsed);
};

} // namespace mivo
