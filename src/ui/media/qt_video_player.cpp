/*
 * Plays one video through QMediaPlayer and turns its many signals into the few of VideoPlayer.
 * prepare() sets the source, and the first loaded status makes the player prepared; until then,
 * and after a failure, play, pause and seek do nothing. state() is put together afresh from the Qt
 * objects on each call, so changed carries no data and listeners read the state again.
 */
#include "ui/media/qt_video_player.h"

#include <QAudioOutput>
#include <QMediaMetaData>
#include <QMediaTimeRange>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>

namespace mivo {

QtVideoPlayer::QtVideoPlayer(QUrl source, QObject* parent)
    : VideoPlayer(parent)
    , _source(std::move(source))
    , _player(new QMediaPlayer(this))
    , _output(new QAudioOutput(this))
    , _sink(new QVideoSink(this)) {
    _player->setAudioOutput(_output);
    _player->setVideoSink(_sink);
    connect(_player, &QMediaPlayer::mediaStatusChanged, this, &QtVideoPlayer::_statusChanged);
    connect(_player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error error, const QString& reason) {
                if (error != QMediaPlayer::NoError)
                    _failed(reason);
            });
    // These two signals share one signature, which lets a single loop connect them; the ones below
    // differ in their argument.
    for (auto signal : {&QMediaPlayer::positionChanged, &QMediaPlayer::durationChanged})
        connect(_player, signal, this, &VideoPlayer::changed);
    connect(_player, &QMediaPlayer::playbackStateChanged, this, &VideoPlayer::changed);
    connect(_player, &QMediaPlayer::bufferProgressChanged, this, &VideoPlayer::changed);
    connect(_player, &QMediaPlayer::metaDataChanged, this, &VideoPlayer::changed);
    connect(_sink, &QVideoSink::videoSizeChanged, this, &VideoPlayer::changed);
    connect(_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        emit pictureChanged(frame.isValid() ? frame.toImage() : QImage());
    });
}

QtVideoPlayer::~QtVideoPlayer() {
    _player->disconnect(this);
    _sink->disconnect(this);
    _player->stop();
}

void QtVideoPlayer::prepare() {
    // Repeated calls load nothing again, and a broken player cannot be prepared a second time.
    if (_preparing || _prepared || _broken)
        return;
    _preparing = true;
    _player->setSource(_source);
}

void QtVideoPlayer::play() {
    if (_prepared && !_broken)
        _player->play();
}

void QtVideoPlayer::pause() {
    if (_prepared && !_broken)
        _player->pause();
}

void QtVideoPlayer::seek(qint64 position) {
    if (_prepared && !_broken)
        _player->setPosition(std::max<qint64>(0, position));
}

VideoState QtVideoPlayer::state() const {
    VideoState state;
    state.prepared = _prepared && !_broken;
    state.playing = _player->playbackState() == QMediaPlayer::PlayingState;
    // The sink knows its size only once frames arrive, so the metadata's resolution stands in
    // before that. A 1920 x 1080 video gives about 1.78.
    QSize size = _sink->videoSize();
    if (size.isEmpty())
        size = _player->metaData().value(QMediaMetaData::Resolution).toSize();
    state.aspectRatio = size.isEmpty() ? 0 : qreal(size.width()) / size.height();
    state.position = _player->position();
    state.duration = _player->duration();
    const QMediaTimeRange loaded = _player->bufferedTimeRange();
    // Without a known range the position counts as loaded. Otherwise the end of the last range is
    // taken, and gaps before it are not shown.
    state.buffered = loaded.isEmpty() ? state.position : loaded.latestTime();
    return state;
}

void QtVideoPlayer::_statusChanged(QMediaPlayer::MediaStatus status) {
    if (status == QMediaPlayer::InvalidMedia) {
        _failed(QStringLiteral("The video cannot be played."));
        return;
    }
    // Buffering states count as loaded too, since they can be the first ones seen. They also recur
    // during playback, so _preparing is cleared to emit prepared() just once.
    const bool loaded = status == QMediaPlayer::LoadedMedia ||
                        status == QMediaPlayer::BufferingMedia ||
                        status == QMediaPlayer::BufferedMedia;
    if (_preparing && loaded) {
        _preparing = false;
        _prepared = true;
        emit prepared();
    }
    emit changed();
}

void QtVideoPlayer::_failed(const QString& reason) {
    // One fault can arrive both as an error and as InvalidMedia; only the first is reported.
    if (_broken)
        return;
    // Set before stop(), whose own state change emits changed: listeners then already read the
    // player as unprepared.
    _broken = true;
    _preparing = false;
    _player->stop();
    emit failed(reason);
    emit changed();
}

} // namespace mivo
