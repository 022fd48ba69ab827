/*
 * Builds rounded rectangles whose four corners may differ.
 */
#include "ui/mivo_corners.h"

#include <algorithm>

namespace mivo {

MivoCorners MivoCorners::grown(qreal amount) const {
    return {topLeft + amount, topRight + amount, bottomRight + amount, bottomLeft + amount};
}

QPainterPath MivoCorners::path(const QRectF& rect) const {
    // A radius never exceeds half the shorter side, so "fully rounded" can be asked with any
    // large radius.
    const qreal limit = std::min(rect.width(), rect.height()) / 2;
    // In a 40 x 20 rect the limit is 10, so a radius of 999 becomes 10 and the short sides turn
    // into half circles.
    const qreal tl = std::min(topLeft, limit);
    const qreal tr = std::min(topRight, limit);
    const qreal br = std::min(bottomRight, limit);
    const qreal bl = std::min(bottomLeft, limit);

    QPainterPath path;
    path.moveTo(rect.left() + tl, rect.top());
    path.lineTo(rect.right() - tr, rect.top());
    // Qt measures angles counter-clockwise from three o'clock, so the sweep of -90 runs clockwise,
    // as the outline does. Each arc starts where the line before it ended.
    path.arcTo(QRectF(rect.right() - 2 * tr, rect.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(rect.right(), rect.bottom() - br);
    path.arcTo(QRectF(rect.right() - 2 * br, rect.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(rect.left() + bl, rect.bottom());
    path.arcTo(QRectF(rect.left(), rect.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(rect.left(), rect.top() + tl);
    path.arcTo(QRectF(rect.left(), rect.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

} // namespace mivo
