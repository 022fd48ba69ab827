#include "screens/exam/exam_listen_player.h"

#include "l10n/app_strings.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_focus_scope.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/media/audio_player.h"
#include "ui/media/media_backend.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"
#include "ui/widget_task.h"

#include <QEvent>
#include <QHBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace mivo {

namespace {

constexpr int buttonSize = 56;
constexpr int glyphSize = 24;

} // namespace

ExamListenPlayer::ExamListenPlayer(Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , _inputs(std::move(inputs))
    , _button(new MivoIconButton(MivoIcon::playerPlay, QString(), this))
    , _note(new DirectedText(QString(), MivoText::small(), this)) {
    _button->setDiameter(buttonSize);
    _button->setIconSize(glyphSize);
    _button->setFixedSize(buttonSize, buttonSize);
    connect(_button, &MivoPressable::tapped, this, &ExamListenPlayer::_play);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(_button, 0, Qt::AlignVCenter);
    row->addWidget(_note, 1, Qt::AlignVCenter);
    _refresh();
}

ExamListenPlayer::~ExamListenPlayer() {
    // The player goes first, while this control is still whole: playback stops and nothing more
    // is heard from it.
    delete _player.data();
}

void ExamListenPlayer::setInputs(Inputs inputs) {
    _inputs = std::move(inputs);
    _refresh();
}

int ExamListenPlayer::left() const {
    return std::max(_inputs.playLimit - _used, 0);
}

bool ExamListenPlayer::mayPlay() const {
    return left() > 0 && _inputs.enabled && !_playing && !_loading;
}

void ExamListenPlayer::_play() {
    if (!mayPlay())
        return;
    _loading = true;
    _failed = false;
    _refresh();
    QCoro::Task<QByteArray> load;
    try {
        if (!_inputs.loader)
            throw std::runtime_error("no loader");
        load = _inputs.loader(_inputs.clipAssetId);
    } catch (...) {
        _playFailed();
        return;
    }
    runFor(
        this, std::move(load),
        [](ExamListenPlayer& player, QByteArray bytes) { player._loaded(std::move(bytes)); },
        [](ExamListenPlayer& player, std::exception_ptr) { player._playFailed(); });
}

void ExamListenPlayer::_loaded(QByteArray bytes) {
    if (!_player) {
        _player = MediaBackend::current().createAudioPlayer(this);
        connect(_player, &AudioPlayer::started, this, &ExamListenPlayer::_started);
        connect(_player, &AudioPlayer::completed, this, &ExamListenPlayer::_completed);
        connect(_player, &AudioPlayer::failed, this, &ExamListenPlayer::_playFailed);
    }
    _player->play(std::move(bytes)); // started() or failed() follows
}

void ExamListenPlayer::_started() {
    if (!_loading)
        return;
    _loading = false;
    _playing = true;
    ++_used;
    _refresh();
}

void ExamListenPlayer::_completed() {
    if (!_playing)
        return;
    _playing = false;
    _refresh();
}

void ExamListenPlayer::_playFailed() {
    // A clip that could not be fetched, started or played through was not heard: its play is
    // given back.
    if (_playing)
        _used = std::max(0, _used - 1);
    _loading = false;
    _playing = false;
    _failed = true;
    _refresh();
}

void ExamListenPlayer::_refresh() {
    const AppStrings strings = AppStrings::of(this);
    const bool may = mayPlay();
    _button->setIcon(_failed    ? MivoIcon::cloudOff
                     : _playing ? MivoIcon::square
                                : MivoIcon::playerPlay);
    _button->setLabel(strings.text(QStringLiteral("examPlay")));
    _button->setFill(may ? MivoColors::blue : MivoColors::surface);
    _button->setIconColor(may ? MivoColors::white : MivoColors::muted);
    // Off while a clip is fetched or plays, the button keeps a keyboard it holds: the clip may
    // fail and the play be given back. With no play left (or the page's answers closed) it is
    // off for good and hands the keyboard on in the page.
    if (!may && !_loading && !_playing && _button->hasFocus())
        MivoFocusScope::handOver(_button);
    _button->setEnabled(may);
    if (_failed)
        _note->setText(strings.text(QStringLiteral("examAudioFailed")));
    else if (left() > 0)
        _note->setText(
            strings.text(QStringLiteral("examPlaysLeft"), {{QStringLiteral("count"), left()}}));
    else
        _note->setText(strings.text(QStringLiteral("examNoPlaysLeft")));
}

void ExamListenPlayer::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange)
        _refresh();
}

} // namespace mivo
