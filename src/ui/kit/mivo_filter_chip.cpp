#include "ui/kit/mivo_filter_chip.h"

#include "ui/mivo_colors.h"
#include "ui/mivo_label_row.h"
#include "ui/mivo_text.h"

#include <QPainter>

#include <cmath>

namespace mivo {

namespace {

constexpr int chipHeight = 36;
constexpr qreal padding = 14;
constexpr qreal radius = 8;

} // namespace

MivoFilterChip::MivoFilterChip(const QString& label, bool selected, QWidget* parent)
    : MivoPressable(parent)
    , _selected(selected) {
    setLabel(label);
    setAccessibleRole(QAccessible::CheckBox);
    setCheckedMark(selected);
    setBorderRadius(MivoCorners::all(radius));
    setFixedHeight(chipHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void MivoFilterChip::setSelected(bool selected) {
    _selected = selected;
    setCheckedMark(selected);
    update();
}

MivoLabelRow MivoFilterChip::_row(const QColor& color) const {
    return MivoLabelRow(label(), MivoText::small().withWeight(QFont::DemiBold).withColor(color),
                        layoutDirection());
}

QSize MivoFilterChip::sizeHint() const {
    return {int(std::ceil(_row(MivoColors::text).naturalWidth() + 2 * padding)), chipHeight};
}

void MivoFilterChip::paintContent(QPainter& painter, const MivoPressState& state) {
    QColor fill = state.hovered ? MivoColors::raised : MivoColors::surface;
    if (_selected)
        fill = MivoColors::text;
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(rect(), radius, radius);
    _row(_selected ? MivoColors::ink : MivoColors::text)
        .paint(painter, QRectF(rect()).adjusted(padding, 0, -padding, 0), Qt::AlignHCenter);
}

} // namespace mivo
