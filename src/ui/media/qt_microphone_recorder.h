#pragma once

#include "ui/media/microphone_recorder.h"

#include <QMediaRecorder>

class QAudioInput;
class QMediaCaptureSession;

namespace mivo {

// The microphone recorder on Qt Multimedia: the default audio input through a capture session
// into a QMediaRecorder. Without an input device it never starts the recorder (Qt's recorder
// does not survive that) and fails instead.
class QtMicrophoneRecorder final : public MicrophoneRecorder {
    Q_OBJECT

public:
    explicit QtMicrophoneRecorder(QObject* parent = nullptr);
    ~QtMicrophoneRecorder() override;

    bool hasInputDevice() const override;
    QCoro::Task<bool> requestAccess() override;
    bool canEncodeAacLc() const override;
    void start(const QString& path, const RecordingConfig& config) override;
    void stop() override;
    bool isRecording() const override;
    qint64 elapsed() const override;

private:
    void _stateChanged(QMediaRecorder::RecorderState state);
    void _fail(const QString& reason);

    QMediaCaptureSession* _session;
    QMediaRecorder* _recorder;
    QAudioInput* _input = nullptr; // made at the first start
    QString _path;
    bool _stopping = false;
};

} // namespace mivo
