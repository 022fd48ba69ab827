#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QTemporaryDir;
class QTimer;

namespace mivo {

class DirectedText;
class MicrophoneRecorder;
class MivoButton;
class MivoNotice;

// Stores a finished recording on the service and answers its asset id; fails with the client's
// exceptions.
using ExamUpload = std::function<QCoro::Task<QString>(QByteArray bytes, QString fileName)>;

// The answer input of a speaking question: records the microphone up to a limit, uploads the
// recording as it ends and hands the uploaded file's id on as the answer.
//
// Recordings are written into a folder of this control's own, which only the learner may enter,
// and are deleted as soon as they have been read for the upload, when saving fails and, with the
// folder, when the control goes (an upload still running then finishes unheard).
class ExamRecorder : public QWidget {
    Q_OBJECT

public:
    enum class RecordState { idle, recording, saving, saved, failed };

    struct Inputs {
        int secondsLimit = 60;
        bool enabled = true;
        ExamUpload upload = {};
        // None when a new recording starts; the asset id after an upload.
        std::function<void(std::optional<QString>)> onAsset = {};
        // The question already holds a spoken answer.
        bool hasAnswer = false;
    };

    explicit ExamRecorder(Inputs inputs, QWidget* parent = nullptr);
    ~ExamRecorder() override;

    // Takes new inputs (enabled, limit, hasAnswer from the page's rebuild) without losing a
    // recording under way.
    void setInputs(Inputs inputs);

    // The recording clock: whole minutes, ":" and the seconds with two digits (125 reads 2:05).
    static QString clock(int seconds);

    RecordState state() const { return _state; }
    // Whole seconds recorded in the current or last recording.
    int elapsed() const { return _elapsed; }
    // The message under the button, translated; none when there is none.
    std::optional<QString> error() const;
    MivoButton* button() const { return _button; }
    // Where recordings are written: empty until the first recording starts.
    QString recordingFolder() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    // The message under the button.
    enum class Problem { micBlocked, recordingFailed };
    QString _problemText() const;

    void _start();
    void _accessAnswered(bool granted);
    void _stop(QString extension);
    void _tick();
    void _recorderFinished(const QString& path);
    void _recorderFailed();
    void _uploaded(QString assetId);
    void _saveFailed();
    void _blocked();
    void _discardFiles(const QString& written = {});
    void _tapped();
    void _refresh();

    Inputs _inputs;
    QPointer<MicrophoneRecorder> _recorder;
    RecordState _state;
    // The phase a recording started from, and whether the start withdrew the previous answer,
    // for a start the recorder gives up on.
    RecordState _before = RecordState::idle;
    bool _withdrawn = false;
    int _elapsed = 0;
    QTimer* _timer;
    std::optional<Problem> _problem;
    // The file extension of the current recording ("m4a" or "wav") and its file.
    QString _extension;
    QString _path;
    std::unique_ptr<QTemporaryDir> _folder; // made at the first recording
    bool _askingAccess = false;

    MivoButton* _button;
    QWidget* _savedRow;
    DirectedText* _savedNote;
    MivoNotice* _notice;
};

} // namespace mivo
