/*
 * Draws a circular badge whose fill follows the hover state: the press signal sets the target of
 * _fill, and paintContent reads its present value at each paint.
 */
#include "ui/update_badge.h"

#include "ui/mivo_animated_value.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_icon_painter.h"

#include <QPainter>

namespace mivo {

namespace {

constexpr qreal glyphSize = 20;

} // namespace

UpdateBadge::UpdateBadge(const QString& label, QWidget* parent)
    : MivoPressable(parent)
    , _fill(new MivoAnimatedValue(this, QColor(MivoColors::blue))) {
    setLabel(label);
    setFixedSize(diameter, diameter);
    // Half of 36 gives a radius of 18, matching the circle painted below.
    setBorderRadius(MivoCorners::all(diameter / 2.0));
    // Only the pointer's hover lightens it; a press alone does not.
    connect(this, &MivoPressable::pressStateChanged, this, [this](const MivoPressState& state) {
        _fill->setTarget(state.hovered ? MivoColors::blueHover : MivoColors::blue);
    });
}

void UpdateBadge::paintContent(QPainter& painter, const MivoPressState& state) {
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before both drawing calls, so circle and glyph dim together.
    painter.setOpacity(state.enabled ? 1.0 : dimmedOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_fill->value<QColor>());
    painter.drawEllipse(rect());
    MivoIconPainter::paint(painter, rect(), MivoIcon::download, glyphSize, MivoColors::white);
}

} // namespace mivo
