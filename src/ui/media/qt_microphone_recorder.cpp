/*
 * Records the default microphone to a file with Qt's recorder and reports the outcome by signals.
 * start() checks for a free recorder and an input device, applies the configuration and begins.
 * stop() only asks for the end: _stateChanged emits finished with the file's path once the
 * recorder has really stopped. Errors and refused starts meet in _fail, and _stopping tells these
 * handlers whether a stop is still waiting for its answer.
 */
#include "ui/media/qt_microphone_recorder.h"

#include <QAudioDevice>
#include <QAudioInput>
#include <QFileInfo>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QUrl>

namespace mivo {

namespace {

QMediaFormat formatOf(AudioEncoding encoding) {
    QMediaFormat format;
    if (encoding == AudioEncoding::aacLc) {
        format.setFileFormat(QMediaFormat::Mpeg4Audio);
        format.setAudioCodec(QMediaFormat::AudioCodec::AAC);
    } else {
        format.setFileFormat(QMediaFormat::Wave);
        format.setAudioCodec(QMediaFormat::AudioCodec::Wave);
    }
    return format;
}

} // namespace

QtMicrophoneRecorder::QtMicrophoneRecorder(QObject* parent)
    : MicrophoneRecorder(parent)
    , _session(new QMediaCaptureSession(this))
    , _recorder(new QMediaRecorder(this)) {
    _session->setRecorder(_recorder);
    connect(_recorder, &QMediaRecorder::recorderStateChanged, this,
            &QtMicrophoneRecorder::_stateChanged);
    connect(_recorder, &QMediaRecorder::durationChanged, this, &MicrophoneRecorder::elapsedChanged);
    connect(_recorder, &QMediaRecorder::errorOccurred, this,
            [this](QMediaRecorder::Error error, const QString& reason) {
                if (error != QMediaRecorder::NoError)
                    _fail(reason);
            });
}

QtMicrophoneRecorder::~QtMicrophoneRecorder() {
    // Disconnecting comes first, so that the stop below cannot call back into an object being
    // destroyed.
    _recorder->disconnect(this);
    if (_recorder->recorderState() != QMediaRecorder::StoppedState)
        _recorder->stop();
}

bool QtMicrophoneRecorder::hasInputDevice() const {
    return !QMediaDevices::audioInputs().isEmpty();
}

QCoro::Task<bool> QtMicrophoneRecorder::requestAccess() {
    // The desktop grants the microphone to every program; having one is what counts.
    co_return hasInputDevice();
}

bool QtMicrophoneRecorder::canEncodeAacLc() const {
    QMediaFormat format(QMediaFormat::Mpeg4Audio);
    return format.supportedAudioCodecs(QMediaFormat::Encode)
        .contains(QMediaFormat::AudioCodec::AAC);
}

void QtMicrophoneRecorder::start(const QString& path, const RecordingConfig& config) {
    // A refusal arrives like the recorder's own failures: after start() has returned.
    const auto refuse = [this](QString reason) {
        // Queued, so that a caller who connects to failed right after start() still hears the
        // refusal.
        QMetaObject::invokeMethod(
            this, [this, reason] { _fail(reason); }, Qt::QueuedConnection);
    };
    if (isRecording() || _stopping) {
        refuse(QStringLiteral("A recording is running already."));
        return;
    }
    if (!hasInputDevice()) {
        refuse(QStringLiteral("There is no microphone."));
        return;
    }
    if (!_input) {
        _input = new QAudioInput(this);
        _session->setAudioInput(_input);
    }
    _path = path;
    _recorder->setMediaFormat(formatOf(config.encoding));
    _recorder->setEncodingMode(QMediaRecorder::ConstantBitRateEncoding);
    _recorder->setAudioBitRate(config.bitRate);
    _recorder->setAudioSampleRate(config.sampleRate);
    _recorder->setAudioChannelCount(config.channels);
    _recorder->setOutputLocation(QUrl::fromLocalFile(path));
    // Gain, echo and noise processing: the capture session applies none of them.
    _recorder->record();
}

void QtMicrophoneRecorder::stop() {
    // With nothing to stop, finished comes at once, before stop() returns, and its empty path
    // means there is no file.
    if (!isRecording()) {
        emit finished(QString());
        return;
    }
    // Set before the call, because the state may change inside it and _stateChanged ignores a stop
    // without this flag.
    _stopping = true;
    _recorder->stop();
}

bool QtMicrophoneRecorder::isRecording() const {
    return _recorder->recorderState() != QMediaRecorder::StoppedState;
}

qint64 QtMicrophoneRecorder::elapsed() const {
    return _recorder->duration();
}

void QtMicrophoneRecorder::_stateChanged(QMediaRecorder::RecorderState state) {
    if (state != QMediaRecorder::StoppedState || !_stopping)
        return;
    _stopping = false;
    // The recorder may write to a slightly different name than asked, such as one with an
    // extension added, so its own answer wins over _path. A file that does not exist is reported
    // as an empty path.
    QString written = _recorder->actualLocation().toLocalFile();
    if (written.isEmpty())
        written = _path;
    emit finished(QFileInfo::exists(written) ? written : QString());
}

void QtMicrophoneRecorder::_fail(const QString& reason) {
    // Cleared before the signals go out, so that a StoppedState arriving later does not emit
    // finished a second time. A pending stop still gets its finished, with an empty path, after
    // failed.
    const bool wasStopping = _stopping;
    _stopping = false;
    emit failed(reason);
    if (wasStopping)
        emit finished(QString());
}

} // namespace mivo
