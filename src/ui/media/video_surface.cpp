#include "ui/media/video_surface.h"

#include <QPainter>
#include <QPainterPath>
#include <QVideoFrame>
#include <QVideoSink>

namespace mivo {

VideoSurface::VideoSurface(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VideoSurface::setSink(QVideoSink* sink) {
    if (_sink)
        _sink->disconnect(this);
    _sink = sink;
    _picture = QImage();
    if (sink)
        connect(sink, &QVideoSink::videoFrameChanged, this, &VideoSurface::_frame);
    update();
}

void VideoSurface::setCornerRadius(qreal radius) {
    _cornerRadius = radius;
    update();
}

void VideoSurface::_frame(const QVideoFrame& frame) {
    _picture = frame.isValid() ? frame.toImage() : QImage();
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
    const QSizeF size = QSizeF(_picture.size()).scaled(QSizeF(this->size()), Qt::KeepAspectRatio);
    const QRectF box(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.drawImage(box, _picture);
}

} // namespace mivo
