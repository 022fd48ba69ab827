/*
 * Paints the latest picture of a video player, scaled to fit. Each pictureChanged replaces the
 * stored image and asks for a repaint.
 */
#include "ui/media/video_surface.h"

#include "ui/media/video_player.h"

#include <QPainter>
#include <QPainterPath>

namespace mivo {

VideoSurface::VideoSurface(QWidget* parent)
    : QWidget(parent) {
    // Clicks pass through to whatever lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VideoSurface::setPlayer(VideoPlayer* player) {
    // Without this, the former player would go on delivering pictures here.
    if (_player)
        _player->disconnect(this);
    _player = player;
    _picture = QImage();
    if (player)
        connect(player, &VideoPlayer::pictureChanged, this, &VideoSurface::_show);
    update();
}

void VideoSurface::setCornerRadius(qreal radius) {
    _cornerRadius = radius;
    update();
}

void VideoSurface::_show(const QImage& picture) {
    _picture = picture;
    update();
}

void VideoSurface::paintEvent(QPaintEvent*) {
    if (_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    if (_cornerRadius > 0) {
        QPainterPath area;
        area.addRoundedRect(QRectF(rect()), _cornerRadius, _cornerRadius);
        painter.setClipPath(area);
    }
    // A 1920 x 1080 picture in a 400 x 400 widget becomes 400 x 225 and starts 87.5 from the top.
    const QSizeF size = QSizeF(_picture.size()).scaled(QSizeF(this->size()), Qt::KeepAspectRatio);
    const QRectF box(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.drawImage(box, _picture);
}

} // namespace mivo
