/*
 * Paints a disc of fixed size and, over it, the icon given at construction, half as large as the
 * disc and drawn for the widget's layout direction.
 */
#include "ui/kit/mivo_icon_circle.h"

#include "ui/mivo_colors.h"
#include "ui/mivo_icon_painter.h"

#include <QPainter>

namespace mivo {

MivoIconCircle::MivoIconCircle(MivoIcon icon, QWidget* parent)
    : QWidget(parent)
    , _icon(icon) {
    setFixedSize(diameter, diameter);
}

void MivoIconCircle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(MivoColors::raised);
    painter.drawEllipse(rect());
    MivoIconPainter::paint(painter, rect(), _icon, diameter / 2, MivoColors::muted,
                           layoutDirection());
}

} // namespace mivo
