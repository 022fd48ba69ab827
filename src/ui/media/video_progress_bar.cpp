/*
 * Paints a video's progress and turns pointer input into seeks. The bar keeps no time of its own:
 * each paint and each seek reads the player's state, and the player's changed signal triggers the
 * repaint. A press, its moves and the release form one drag, held together by _dragging. The
 * player is watched through a QPointer, so the bar may outlive it and then paints just the
 * background.
 */
#include "ui/media/video_progress_bar.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace mivo {

VideoProgressBar::VideoProgressBar(VideoPlayer* player, Colors colors, int spaceAbove,
                                   bool scrubbing, QWidget* parent)
    : QWidget(parent)
    , _player(player)
    , _colors(std::move(colors))
    , _spaceAbove(spaceAbove)
    , _scrubbing(scrubbing) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(spaceAbove + barHeight);
    if (player)
        connect(player, &VideoPlayer::changed, this, qOverload<>(&QWidget::update));
}

QSize VideoProgressBar::sizeHint() const {
    return {100, _spaceAbove + barHeight};
}

QRectF VideoProgressBar::barRect() const {
    return QRectF(0, _spaceAbove, width(), height() - _spaceAbove);
}

QRectF VideoProgressBar::partRect(qint64 time) const {
    const QRectF bar = barRect();
    const qint64 duration = _player ? _player->state().duration : 0;
    // An unknown duration gives an empty part. At 30 s of 120 s, a bar 400 wide is filled to 100.
    const qreal share = duration > 0 ? std::clamp(qreal(time) / qreal(duration), 0.0, 1.0) : 0;
    return QRectF(bar.left(), bar.top(), bar.width() * share, bar.height());
}

void VideoProgressBar::setClipPath(const QPainterPath& path) {
    _clip = path;
    update();
}

void VideoProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!_clip.isEmpty()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipPath(_clip);
    }
    painter.fillRect(barRect(), _colors.background);
    if (!_player)
        return;
    const VideoState state = _player->state();
    // Order matters: the played part is painted over the buffered one, which stays visible only
    // beyond it.
    painter.fillRect(partRect(state.buffered), _colors.buffered);
    painter.fillRect(partRect(state.position), _colors.played);
}

void VideoProgressBar::_seekTo(qreal x) {
    if (!_player)
        return;
    const qint64 duration = _player->state().duration;
    if (duration <= 0 || width() <= 0)
        return;
    // A drag may leave the widget, so the share is clamped to the ends. With x at 300 of 400 and a
    // duration of 60000 ms, the seek goes to 45000.
    const qreal share = std::clamp(x / width(), 0.0, 1.0);
    _player->seek(qint64(share * duration));
}

void VideoProgressBar::mousePressEvent(QMouseEvent* event) {
    // An ignored press travels on to the parent widget.
    if (!_scrubbing || !_player || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    _dragging = true;
    // Read before pausing, so that the release resumes only a video that was playing.
    _resumeAfterDrag = _player->state().playing;
    if (_resumeAfterDrag)
        _player->pause();
    _seekTo(event->position().x());
}

void VideoProgressBar::mouseMoveEvent(QMouseEvent* event) {
    if (_dragging)
        _seekTo(event->position().x());
}

void VideoProgressBar::mouseReleaseEvent(QMouseEvent* event) {
    if (!_dragging)
        return;
    _dragging = false;
    _seekTo(event->position().x());
    if (_resumeAfterDrag && _player)
        _player->play();
}

} // namespace mivo
