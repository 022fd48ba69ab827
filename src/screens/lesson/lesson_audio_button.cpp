/*
 * Runs a round button that loads one audio asset on demand and plays or stops it. A tap enters
 * toggle(), which either stops the current playback or starts a load; the loaded bytes go to
 * _play(), and the player's signals then lead to _started(), _completed() or _playFailed(). The
 * flags _loading, _playing and _failed carry the state between these steps, and _refresh() turns
 * them into icon, label, colours and spinner, so it has to run after each change of them.
 */
#include "screens/lesson/lesson_audio_button.h"

#include "l10n/app_strings.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/kit/mivo_spinner.h"
#include "ui/media/audio_player.h"
#include "ui/media/media_backend.h"
#include "ui/widget_task.h"

#include <QEvent>

namespace mivo {

LessonAudioButton::LessonAudioButton(QString assetId, MediaLoader loadMedia, qreal size,
                                     QWidget* parent)
    : QWidget(parent)
    , _assetId(std::move(assetId))
    , _loadMedia(std::move(loadMedia))
    , _size(size)
    , _button(new MivoIconButton(MivoIcon::playerPlay, QString(), this))
    , _spinner(new MivoSpinner(qRound(size * 0.45), MivoColors::white, this)) {
    // Everything scales from the one size: 40 gives a disc of 40, an icon of 17 (16.8 rounded) and
    // a spinner created with 18.
    const int diameter = qRound(size);
    setFixedSize(diameter, diameter);
    _button->setDiameter(diameter);
    _button->setIconSize(qRound(size * 0.42));
    _button->move(0, 0);
    const QSize spinner = _spinner->sizeHint();
    _spinner->setGeometry(QRect(
        QPoint((diameter - spinner.width()) / 2, (diameter - spinner.height()) / 2), spinner));
    _spinner->hide();
    connect(_button, &MivoPressable::tapped, this, &LessonAudioButton::toggle);
    _refresh();
}

LessonAudioButton::~LessonAudioButton() {
    // The player goes first, while this button is still whole: it stops playing and sends
    // nothing more.
    delete _player.data();
}

void LessonAudioButton::setSubject(const QString& subject) {
    // A subject of nothing but spaces becomes empty here, so _refresh() falls back to the label
    // without a subject.
    _subject = subject.trimmed();
    _refresh();
}

void LessonAudioButton::toggle() {
    if (!isEnabledForPlay() || _loading)
        return;
    if (_playing) {
        if (_player)
            _player->stop();
        _playing = false;
        _refresh();
        return;
    }
    // Stays set past the arrival of the bytes, until the player reports a start or a failure;
    // until then further taps are ignored.
    _loading = true;
    _failed = false;
    _refresh();
    QCoro::Task<QByteArray> load;
    try {
        load = _loadMedia(_assetId);
    } catch (...) {
        // The loader can throw before it returns a task; without this catch _loading would stay
        // set and the button would ignore every later tap.
        _playFailed();
        return;
    }
    runFor(
        this, std::move(load),
        [](LessonAudioButton& button, QByteArray bytes) { button._play(std::move(bytes)); },
        [](LessonAudioButton& button, std::exception_ptr) { button._playFailed(); });
}

void LessonAudioButton::_play(QByteArray bytes) {
    // One player serves repeated plays, so its signals are connected once per player and handlers
    // don't run twice.
    if (!_player) {
        _player = MediaBackend::current().createAudioPlayer(this);
        connect(_player, &AudioPlayer::started, this, &LessonAudioButton::_started);
        connect(_player, &AudioPlayer::completed, this, &LessonAudioButton::_completed);
        connect(_player, &AudioPlayer::failed, this, &LessonAudioButton::_playFailed);
    }
    _player->play(std::move(bytes));
}

void LessonAudioButton::_started() {
    // A start reported when no load is pending, such as after a failure, must not switch the
    // button to playing.
    if (!_loading)
        return;
    _loading = false;
    _playing = true;
    _refresh();
}

void LessonAudioButton::_completed() {
    _playing = false;
    _refresh();
}

void LessonAudioButton::_playFailed() {
    _loading = false;
    _playing = false;
    _failed = true;
    _refresh();
}

void LessonAudioButton::_refresh() {
    const AppStrings& strings = AppStrings::of(this);
    const bool enabled = isEnabledForPlay();
    // A failure outranks the other icons and shows until the next load clears _failed.
    _button->setIcon(_failed    ? MivoIcon::cloudOff
                     : _playing ? MivoIcon::square
                                : MivoIcon::playerPlay);
    if (_subject.isEmpty())
        _button->setLabel(_playing ? strings.text("stopAudio") : strings.text("playAudio"));
    else
        _button->setLabel(
            strings.text(_playing ? QStringLiteral("stopAudioOf") : QStringLiteral("playAudioOf"),
                         {{QStringLiteral("subject"), _subject}}));
    _button->setFill(enabled ? MivoColors::blue : MivoColors::surface);
    _button->setIconColor(enabled ? MivoColors::white : MivoColors::muted);
    _button->setEnabled(enabled);
    // While loading: the disc without its glyph under the spinner. It stays shown, so that the
    // keyboard stays on it; a tap meanwhile does nothing.
    if (_loading)
        _button->setCustomIcon([](QPainter&, const QRectF&, const QColor&) {});
    else
        _button->setCustomIcon({});
    _spinner->setVisible(_loading);
}

void LessonAudioButton::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The labels are stored on the button as finished text, so a new locale needs them fetched
    // again.
    if (event->type() == QEvent::LocaleChange)
        _refresh();
}

} // namespace mivo
