/*
 * Fills the row with the line, cutting the inset from the left and then mirroring it: 300 wide
 * with an inset of 16 gives 16 to 300, or 0 to 284 right to left.
 */
#include "ui/kit/mivo_divider.h"

#include "ui/mivo_colors.h"
#include "ui/mivo_geometry.h"

#include <QPainter>

namespace mivo {

MivoDivider::MivoDivider(qreal startInset, QWidget* parent)
    : QWidget(parent)
    , _startInset(startInset) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(1);
}

void MivoDivider::paintEvent(QPaintEvent*) {
    const QRectF bounds = rect();
    QPainter painter(this);
    painter.fillRect(mivoMirrored(bounds.adjusted(_startInset, 0, 0, 0), bounds, layoutDirection()),
                     MivoColors::divider);
}

} // namespace mivo
