/*
 * Paints a fixed-size square icon that points the way the interface reads. The direction is looked
 * up at each paint, so a mirrored layout needs no stored state.
 */
#include "ui/kit/mivo_chevron.h"

#include "ui/mivo_icon_painter.h"

#include <QPainter>

namespace mivo {

MivoIcon MivoChevron::forward(Qt::LayoutDirection direction) {
    return direction == Qt::RightToLeft ? MivoIcon::chevronLeft : MivoIcon::chevronRight;
}

MivoChevron::MivoChevron(const QColor& color, int size, QWidget* parent)
    : QWidget(parent)
    , _color(color)
    , _size(size) {
    setFixedSize(size, size);
}

void MivoChevron::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    MivoIconPainter::paint(painter, rect(), forward(layoutDirection()), _size, _color);
}

} // namespace mivo
