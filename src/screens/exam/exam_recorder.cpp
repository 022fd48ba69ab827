/*
 * Takes a spoken answer from tap to upload: a tap asks for microphone access, records into a file
 * in a private folder, then stops, reads the file into memory, deletes it and uploads the bytes.
 * _state decides which recorder signals, timer ticks and taps count, and _refresh() redraws the
 * button, the saved row and the notice from it and the other fields. State is brought up to date
 * before the recorder or the page is called, because either may call back into this control before
 * returning.
 */
#include "screens/exam/exam_recorder.h"

#include "l10n/app_strings.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_notice.h"
#include "ui/media/media_backend.h"
#include "ui/media/microphone_recorder.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_icon_painter.h"
#include "ui/mivo_text.h"
#include "ui/widget_task.h"

#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace mivo {

namespace {

constexpr int checkSize = 20;

// The check glyph before the saved note, in the accent colour.
class CheckGlyph : public QWidget {
public:
    explicit CheckGlyph(QWidget* parent)
        : QWidget(parent) {
        setFixedSize(checkSize, checkSize);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        MivoIconPainter::paint(painter, QRectF(rect()), MivoIcon::circleCheck, checkSize,
                               MivoColors::blueLight, layoutDirection());
    }
};

// Recording settings: the spoken answer as it was said, with no processing of the sound.
RecordingConfig recordingConfig(AudioEncoding encoding) {
    RecordingConfig config;
    config.encoding = encoding;
    config.bitRate = 128000;
    config.sampleRate = 44100;
    config.channels = 2;
    config.autoGain = false;
    config.echoCancellation = false;
    config.noiseSuppression = false;
    config.pauseOnInterruption = true;
    return config;
}

} // namespace

// hasAnswer picks the first state here and is not looked at again. Members are built in the order
// the class declares them, so _inputs is filled before _state reads it and _savedRow exists before
// it becomes the parent of _savedNote.
ExamRecorder::ExamRecorder(Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , _inputs(std::move(inputs))
    , _recorder(MediaBackend::current().createMicrophoneRecorder(this))
    , _state(_inputs.hasAnswer ? RecordState::saved : RecordState::idle)
    , _timer(new QTimer(this))
    , _button(new MivoButton(QString(), MivoButtonKind::primary, this))
    , _savedRow(new QWidget(this))
    , _savedNote(new DirectedText(QString(), MivoText::small(), _savedRow))
    , _notice(new MivoNotice(MivoIcon::alertCircle, QString(), true, nullptr, this)) {
    _timer->setObjectName(QStringLiteral("recordingClock"));
    _timer->setInterval(1000);
    connect(_timer, &QTimer::timeout, this, &ExamRecorder::_tick);
    connect(_recorder, &MicrophoneRecorder::finished, this, &ExamRecorder::_recorderFinished);
    connect(_recorder, &MicrophoneRecorder::failed, this, &ExamRecorder::_recorderFailed);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    _button->setExpand(true);
    connect(_button, &MivoPressable::tapped, this, &ExamRecorder::_tapped);
    column->addWidget(_button);

    auto* row = new QHBoxLayout(_savedRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new CheckGlyph(_savedRow), 0, Qt::AlignVCenter);
    row->addWidget(_savedNote, 1, Qt::AlignVCenter);
    column->addWidget(_savedRow);
    column->addWidget(_notice);
    _refresh();
}

// Left to the QWidget destructor, the recorder would be deleted as a child only after _folder and
// the other members were gone. Deleting it here also takes it off the child list, so it is not
// deleted twice.
ExamRecorder::~ExamRecorder() {
    _timer->stop();
    // The recorder goes first, while this control is still whole: it stops and sends nothing
    // more. The folder and whatever it still holds go with the members.
    delete _recorder.data();
}

// _state, _elapsed and the current file stay as they are. A changed secondsLimit counts from the
// next tick of a running recording.
void ExamRecorder::setInputs(Inputs inputs) {
    _inputs = std::move(inputs);
    _refresh();
}

// Negative input reads 0:00. Minutes do not roll over into hours: 3725 reads 62:05.
QString ExamRecorder::clock(int seconds) {
    const int whole = std::max(seconds, 0);
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

std::optional<QString> ExamRecorder::error() const {
    if (!_problem)
        return std::nullopt;
    return _problemText();
}

QString ExamRecorder::_problemText() const {
    const AppStrings strings = AppStrings::of(this);
    switch (_problem.value_or(Problem::recordingFailed)) {
    case Problem::micBlocked:
        return strings.text(QStringLiteral("examMicBlocked"));
    case Problem::recordingFailed:
        break;
    }
    return strings.text(QStringLiteral("examRecordingFailed"));
}

QString ExamRecorder::recordingFolder() const {
    return _folder ? _folder->path() : QString();
}

void ExamRecorder::_tapped() {
    if (!_inputs.enabled)
        return;
    // One button both starts and stops. A tap while saving is dropped, so a new recording cannot
    // replace _path or _extension while the upload still depends on the saving state.
    switch (_state) {
    case RecordState::idle:
    case RecordState::failed:
    case RecordState::saved:
        _start();
        break;
    case RecordState::recording:
        _stop(_extension);
        break;
    case RecordState::saving:
        break;
    }
}

void ExamRecorder::_start() {
    // _state does not change while the access question is open, so _askingAccess is what keeps a
    // second tap from asking again.
    if (_askingAccess || _state == RecordState::recording || _state == RecordState::saving)
        return;
    _problem.reset();
    _refresh();
    // Without a microphone there is nothing to ask for: the recorder is never started.
    if (!_recorder || !_recorder->hasInputDevice()) {
        _blocked();
        return;
    }
    // Each way the question can end must clear this flag, or later taps would do nothing: the
    // catch below, the failure handler and _accessAnswered() all do.
    _askingAccess = true;
    QCoro::Task<bool> access;
    try {
        access = _recorder->requestAccess();
    } catch (...) {
        _askingAccess = false;
        _blocked();
        return;
    }
    runFor(
        this, std::move(access),
        [](ExamRecorder& recorder, bool granted) { recorder._accessAnswered(granted); },
        [](ExamRecorder& recorder, std::exception_ptr) {
            recorder._askingAccess = false;
            recorder._blocked();
        });
}

void ExamRecorder::_accessAnswered(bool granted) {
    _askingAccess = false;
    if (!_inputs.enabled) // the page stopped taking answers meanwhile
        return;
    if (!granted || !_recorder) {
        _blocked();
        return;
    }
    // The extension and the encoding passed to start() both follow from this one value, so the
    // file name matches its content.
    const bool aacLc = _recorder->canEncodeAacLc();
    const QString extension = aacLc ? QStringLiteral("m4a") : QStringLiteral("wav");
    if (!_folder) {
        // A folder of its own (mode 0700): nobody else on the machine can read the recordings
        // or put a file of theirs in their place.
        auto folder = std::make_unique<QTemporaryDir>(
            QDir::temp().filePath(QStringLiteral("mivo-exam-XXXXXX")));
        if (!folder->isValid() ||
            !QFile::setPermissions(folder->path(),
                                   QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
            _blocked();
            return;
        }
        // Kept only once it is valid and its permissions are set; after a failure _folder stays
        // empty and the next start tries again. Later recordings reuse it.
        _folder = std::move(folder);
    }
    _extension = extension;
    _path = _folder->filePath(
        QStringLiteral("exam-%1.%2").arg(QDateTime::currentMSecsSinceEpoch()).arg(extension));
    // Must be read before _state is overwritten, since _recorderFailed() returns to it.
    _before = _state;
    _withdrawn = false;
    // Set before start(), because _recorderFailed() ignores a failure in any other state. If a
    // saved answer is shown and start() fails at once, _state is back to saved when the check
    // below runs, and the page is not told of a withdrawal.
    _state = RecordState::recording;
    _elapsed = 0;
    _timer->start();
    _recorder->start(_path, recordingConfig(aacLc ? AudioEncoding::aacLc : AudioEncoding::wav));
    if (_state != RecordState::recording) // refused at once: the previous answer stays
        return;
    _refresh();
    // The question's previous spoken answer is withdrawn; the page may rebuild around this call,
    // so nothing follows it.
    _withdrawn = true;
    // Called through a copy: the page may call setInputs() from inside it, which replaces _inputs
    // and would destroy the function while it runs.
    const auto onAsset = _inputs.onAsset;
    if (onAsset)
        onAsset(std::nullopt);
}

void ExamRecorder::_tick() {
    if (_state != RecordState::recording)
        return;
    // Counts timer ticks from 0, so with a limit of 60 the sixtieth tick shows 1:00 and then stops
    // the recording.
    ++_elapsed;
    _refresh();
    if (_elapsed >= _inputs.secondsLimit)
        _stop(_extension);
}

// Taken by value because the callers pass _extension itself; moving from a reference to it would
// move the string into itself.
void ExamRecorder::_stop(QString extension) {
    if (_state != RecordState::recording)
        return;
    _timer->stop();
    _extension = std::move(extension);
    // Must come before stop(): finished() may arrive inside that call, and _recorderFinished()
    // accepts it only while saving.
    _state = RecordState::saving;
    _refresh();
    if (!_recorder) {
        _saveFailed();
        return;
    }
    _recorder->stop(); // finished() follows, possibly at once
}

// An empty path means the recorder left no file, which counts as a failed save.
void ExamRecorder::_recorderFinished(const QString& path) {
    if (_state != RecordState::saving)
        return;
    if (path.isEmpty()) {
        _saveFailed();
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        _discardFiles(path);
        _saveFailed();
        return;
    }
    QByteArray bytes = file.readAll();
    // readAll() does not report a failure, so the error state tells a partial read from a full
    // one. It is read before close(), which can reset it.
    const bool read = file.error() == QFileDevice::NoError;
    file.close();
    // The bytes travel on from memory: the file is not needed any more.
    _discardFiles(path);
    if (!read || !_inputs.upload) {
        _saveFailed();
        return;
    }
    QCoro::Task<QString> upload;
    try {
        // The service gets a plain name such as "answer.m4a", not the local file name. A throw
        // from this call is caught here, while a failure of the running task reaches the second
        // handler below.
        upload = _inputs.upload(std::move(bytes), QStringLiteral("answer.") + _extension);
    } catch (...) {
        _saveFailed();
        return;
    }
    runFor(
        this, std::move(upload),
        [](ExamRecorder& recorder, QString assetId) { recorder._uploaded(std::move(assetId)); },
        [](ExamRecorder& recorder, std::exception_ptr) { recorder._saveFailed(); });
}

// Returns to the state before the start: idle and failed come back as they were, while saved comes
// back only if the page had not yet been told to drop the answer.
void ExamRecorder::_recorderFailed() {
    // A failure while stopping ends in finished() without a file; only a recording the recorder
    // gave up on is handled here.
    if (_state != RecordState::recording)
        return;
    _timer->stop();
    _discardFiles();
    // A saved answer withdrawn when this recording started is gone: the recorder shows none.
    _state = _before == RecordState::saved && _withdrawn ? RecordState::idle : _before;
    _blocked();
}

void ExamRecorder::_uploaded(QString assetId) {
    // State and display are finished before the page hears the id, as its callback may rebuild
    // around this control.
    _state = RecordState::saved;
    _problem.reset();
    _refresh();
    const auto onAsset = _inputs.onAsset;
    if (onAsset)
        onAsset(std::move(assetId));
}

// The page is not called here: it was already given none when the recording started.
void ExamRecorder::_saveFailed() {
    _discardFiles();
    _state = RecordState::failed;
    _problem = Problem::recordingFailed;
    _refresh();
}

// Leaves _state alone, so a saved answer still shows its note beside this message.
void ExamRecorder::_blocked() {
    _problem = Problem::micBlocked;
    _refresh();
}

// The recorder may report another path than the one requested, so both are removed. Clearing _path
// makes a repeated call, as from _saveFailed(), do nothing more.
void ExamRecorder::_discardFiles(const QString& written) {
    if (!written.isEmpty())
        QFile::remove(written);
    if (!_path.isEmpty())
        QFile::remove(_path);
    _path.clear();
}

// Texts are looked up anew on each call, which is why a locale change needs nothing but this.
void ExamRecorder::_refresh() {
    const AppStrings strings = AppStrings::of(this);
    switch (_state) {
    case RecordState::idle:
    case RecordState::failed:
        _button->setLabel(strings.text(QStringLiteral("examRecord")));
        _button->setKind(MivoButtonKind::primary);
        _button->setIcon(MivoIcon::microphone);
        break;
    case RecordState::recording:
        _button->setLabel(strings.text(QStringLiteral("examRecording"),
                                       {{QStringLiteral("time"), clock(_elapsed)},
                                        {QStringLiteral("max"), clock(_inputs.secondsLimit)}}));
        _button->setKind(MivoButtonKind::outline);
        _button->setIcon(MivoIcon::square);
        break;
    case RecordState::saving:
        _button->setLabel(strings.text(QStringLiteral("examUploading")));
        _button->setKind(MivoButtonKind::primary);
        _button->setIcon(MivoIcon::microphone);
        break;
    case RecordState::saved:
        _button->setLabel(strings.text(QStringLiteral("examRecordAgain")));
        _button->setKind(MivoButtonKind::primary);
        _button->setIcon(MivoIcon::microphone);
        break;
    }
    _button->setLoading(_state == RecordState::saving);
    _button->setEnabled(_inputs.enabled);

    _savedNote->setText(strings.text(QStringLiteral("examRecordingSaved")));
    _savedRow->setVisible(_state == RecordState::saved);
    if (_problem)
        _notice->setText(_problemText());
    _notice->setVisible(_problem.has_value());
}

void ExamRecorder::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange)
        _refresh();
}

} // namespace mivo
