#include "ui/media/qt_audio_player.h"

#include <QAudioOutput>
#include <QBuffer>

namespace mivo {

QtAudioPlayer::QtAudioPlayer(QObject* parent)
    : AudioPlayer(parent)
    , _player(new QMediaPlayer(this))
    , _output(new QAudioOutput(this)) {
    _player->setAudioOutput(_output);
    connect(_player, &QMediaPlayer::mediaStatusChanged, this, &QtAudioPlayer::_statusChanged);
    connect(_player, &QMediaPlayer::positionChanged, this, &QtAudioPlayer::_positionChanged);
    connect(_player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error error, const QString& reason) {
                if (error != QMediaPlayer::NoError)
                    _failed(reason);
            });
}

QtAudioPlayer::~QtAudioPlayer() {
    // Quiet: the owner is going and hears nothing more.
    _player->disconnect(this);
    _player->stop();
}

void QtAudioPlayer::play(QByteArray bytes) {
    _phase = Phase::idle;
    _player->stop();
    // The player reads the device while it plays: the previous one goes only after the new one
    // is in place.
    QBuffer* previous = _buffer;
    _buffer = new QBuffer(this);
    _buffer->setData(bytes);
    _buffer->open(QIODevice::ReadOnly);
    _phase = Phase::starting;
    // GStreamer ignores a device handed over without a name.
    _player->setSourceDevice(_buffer, QUrl(QStringLiteral("memory:clip")));
    if (previous)
        previous->deleteLater();
    if (_phase == Phase::starting) // the source may have been refused at once
        _player->play();
}

void QtAudioPlayer::stop() {
    _phase = Phase::idle;
    _player->stop();
}

void QtAudioPlayer::_markStarted() {
    if (_phase != Phase::starting)
        return;
    _phase = Phase::playing;
    emit started();
}

void QtAudioPlayer::_statusChanged(QMediaPlayer::MediaStatus status) {
    switch (status) {
    case QMediaPlayer::BufferedMedia:
        if (_player->playbackState() == QMediaPlayer::PlayingState)
            _markStarted();
        break;
    case QMediaPlayer::EndOfMedia:
        if (_phase == Phase::idle)
            break;
        _markStarted(); // a clip shorter than one status change still started
        _phase = Phase::idle;
        emit completed();
        break;
    case QMediaPlayer::InvalidMedia:
        _failed(QStringLiteral("The clip cannot be played."));
        break;
    default:
        break;
    }
}

void QtAudioPlayer::_positionChanged(qint64 position) {
    if (position > 0 && _player->playbackState() == QMediaPlayer::PlayingState)
        _markStarted();
}

void QtAudioPlayer::_failed(const QString& reason) {
    if (_phase == Phase::idle)
        return;
    _phase = Phase::idle;
    _player->stop();
    emit failed(reason);
}

} // namespace mivo
