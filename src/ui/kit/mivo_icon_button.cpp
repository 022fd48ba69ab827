/*
 * Draws a round button in layers: the optional fill, the overlay while the press state is active,
 * then the glyph or the caller's own painter. Apart from the diameter's, the setters store one
 * value and ask for a repaint.
 */
#include "ui/kit/mivo_icon_button.h"

#include "ui/mivo_icon_painter.h"

#include <QPainter>

namespace mivo {

namespace {

// Blended over the fill while hovered or pressed.
constexpr QColor activeOverlay = mivoArgb(0x1FFFFFFF);

} // namespace

MivoIconButton::MivoIconButton(MivoIcon icon, const QString& label, QWidget* parent)
    : MivoPressable(parent)
    , _icon(icon) {
    setLabel(label);
    setDiameter(_diameter);
}

void MivoIconButton::setIcon(MivoIcon icon) {
    _icon = icon;
    update();
}

// A painter set here wins over setIcon until an empty function is passed, which brings the glyph
// back.
void MivoIconButton::setCustomIcon(CustomIcon paint) {
    _customIcon = std::move(paint);
    update();
}

void MivoIconButton::setFill(std::optional<QColor> fill) {
    _fill = fill;
    update();
}

void MivoIconButton::setIconColor(const QColor& color) {
    _iconColor = color;
    update();
}

void MivoIconButton::setDiameter(int diameter) {
    _diameter = diameter;
    setFixedSize(diameter, diameter);
    // Half the diameter keeps the outline a full circle: 44 gives a radius of 22.
    setBorderRadius(MivoCorners::all(diameter / 2.0));
}

void MivoIconButton::setIconSize(int size) {
    _iconSize = size;
    update();
}

void MivoIconButton::paintContent(QPainter& painter, const MivoPressState& state) {
    const QRectF circle = rect();
    painter.setPen(Qt::NoPen);
    if (_fill) {
        painter.setBrush(*_fill);
        painter.drawEllipse(circle);
    }
    if (state.active()) {
        painter.setBrush(activeOverlay);
        painter.drawEllipse(circle);
    }
    const QColor color = state.enabled ? _iconColor : MivoColors::muted;
    // With the defaults the 22 px box sits 11 px in from each side of the 44 px circle.
    const QRectF box(circle.center() - QPointF(_iconSize, _iconSize) / 2,
                     QSizeF(_iconSize, _iconSize));
    if (_customIcon)
        _customIcon(painter, box, color);
    else
        MivoIconPainter::paint(painter, box, _icon, _iconSize, color, layoutDirection());
}

} // namespace mivo
