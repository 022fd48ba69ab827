/*
 * Works out every place left to right first and mirrors it once at the end, so only mivoMirrored
 * looks at the direction.
 */
#include "ui/mivo_geometry.h"

namespace mivo {

QRectF mivoMirrored(const QRectF& logical, const QRectF& bounds, Qt::LayoutDirection direction) {
    if (direction == Qt::LeftToRight)
        return logical;
    QRectF mirrored = logical;
    // The distance to the right edge becomes the distance to the left one: 10..30 in bounds 0..100
    // moves to 70..90.
    mirrored.moveLeft(bounds.left() + bounds.right() - logical.right());
    return mirrored;
}

QRectF mivoPlaced(const QRectF& box, const QSizeF& size, Qt::Alignment alignment,
                  Qt::LayoutDirection direction) {
    qreal x = box.left();
    // A size wider than the box gives a negative offset here and overhangs both sides equally.
    if (alignment & Qt::AlignHCenter)
        x += (box.width() - size.width()) / 2;
    else if (alignment & Qt::AlignTrailing)
        x += box.width() - size.width();
    qreal y = box.top();
    if (alignment & Qt::AlignVCenter)
        y += (box.height() - size.height()) / 2;
    else if (alignment & Qt::AlignBottom)
        y += box.height() - size.height();
    return mivoMirrored(QRectF(QPointF(x, y), size), box, direction);
}

} // namespace mivo
