/*
 * Draws a rounded box with a centred label row on top of a pressable. _row() builds that row anew
 * for measuring and for painting, so both use the current label, icon and direction.
 */
#include "ui/kit/hero_button.h"

#include "ui/mivo_colors.h"
#include "ui/mivo_label_row.h"
#include "ui/mivo_text.h"

#include <QPainter>

#include <cmath>

namespace mivo {

namespace {

constexpr int boxHeight = 52;
constexpr int leastWidth = 200;
constexpr qreal padding = 30;
constexpr qreal radius = 16;
constexpr qreal iconSize = 20;
constexpr qreal iconGap = 10;
constexpr QColor hovered = mivoArgb(0xFFE6EBFF);

} // namespace

HeroButton::HeroButton(const QString& label, std::optional<MivoIcon> icon, QWidget* parent)
    : MivoPressable(parent)
    , _icon(icon) {
    setLabel(label);
    setBorderRadius(MivoCorners::all(radius));
    setPressScale(0.98);
    setFixedHeight(boxHeight);
    // Starts at the width of its hint; setExpand(true) lets a layout stretch it, while the height
    // stays fixed.
    setExpand(false);
}

void HeroButton::setExpand(bool expand) {
    setSizePolicy(expand ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
}

MivoLabelRow HeroButton::_row() const {
    MivoLabelRow row(label(), MivoText::button().withColor(MivoColors::blue), layoutDirection());
    if (_icon)
        row.setIcon(*_icon, iconSize, iconGap);
    return row;
}

QSize HeroButton::sizeHint() const {
    // A row 120 wide plus 60 of padding makes 180 and is raised to 200; one of 150.5 makes 210.5
    // and is rounded up to 211.
    return {std::max(leastWidth, int(std::ceil(_row().naturalWidth() + 2 * padding))), boxHeight};
}

void HeroButton::paintContent(QPainter& painter, const MivoPressState& state) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(state.hovered ? hovered : MivoColors::white);
    painter.drawRoundedRect(rect(), radius, radius);
    _row().paint(painter, QRectF(rect()).adjusted(padding, 0, -padding, 0), Qt::AlignHCenter);
}

} // namespace mivo
