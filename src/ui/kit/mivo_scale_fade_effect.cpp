/*
 * Draws the source as one pixmap, faded and scaled about its centre, leaving the widget's geometry
 * alone.
 */
#include "ui/kit/mivo_scale_fade_effect.h"

#include <QPainter>

namespace mivo {

MivoScaleFadeEffect::MivoScaleFadeEffect(QObject* parent)
    : QGraphicsEffect(parent) {}

void MivoScaleFadeEffect::setScaleAndOpacity(qreal scale, qreal opacity) {
    // Unchanged values return early, which spares a repaint.
    if (scale == _scale && opacity == _opacity)
        return;
    _scale = scale;
    _opacity = opacity;
    update();
}

void MivoScaleFadeEffect::draw(QPainter* painter) {
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset);
    const QPointF centre = sourceBoundingRect(Qt::LogicalCoordinates).center();
    painter->save();
    painter->setOpacity(_opacity);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Moves the origin to the centre for the scaling and back again: with the centre at 100 and a
    // scale of 0.9, the left edge at 0 lands at 10.
    painter->translate(centre);
    painter->scale(_scale, _scale);
    painter->translate(-centre);
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}

} // namespace mivo
