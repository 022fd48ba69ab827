/*
 * Gives the size, anchor and drawing of a selection handle from the same two constants, so a
 * change to one of the three functions has to be matched in the others.
 */
#include "ui/kit/mivo_selection_controls.h"

#include "ui/mivo_colors.h"

#include <QPainter>

namespace mivo {

const MivoSelectionControls& MivoSelectionControls::shared() {
    static const MivoSelectionControls controls;
    return controls;
}

QSizeF MivoSelectionControls::handleSize(qreal lineHeight) const {
    return {dotDiameter, lineHeight + dotDiameter};
}

QPointF MivoSelectionControls::handleAnchor() const {
    return {dotDiameter / 2, 0};
}

void MivoSelectionControls::paintHandle(QPainter& painter, QPointF topLeft,
                                        qreal lineHeight) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(MivoColors::blueLight);
    // The stem is centred on the anchor: (20 - 2) / 2 puts it at x 9 to 11, around x 10.
    painter.drawRect(
        QRectF(topLeft.x() + (dotDiameter - lineWidth) / 2, topLeft.y(), lineWidth, lineHeight));
    // The dot begins where the line ends, hence the extra diameter in handleSize().
    painter.drawEllipse(QRectF(topLeft.x(), topLeft.y() + lineHeight, dotDiameter, dotDiameter));
    painter.restore();
}

} // namespace mivo
