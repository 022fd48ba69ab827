/*
 * Draws one selectable filter as a rounded pill and reports itself to accessibility tools as a
 * radio button. Its size and its painting both get the text from the same helper, so the measured
 * width fits what is drawn. The selected state is fixed at construction; another choice needs a
 * new pill.
 */
#include "screens/badges/badge_filter_pill.h"

#include "ui/mivo_colors.h"
#include "ui/mivo_label_row.h"
#include "ui/mivo_text.h"

#include <QPainter>

#include <cmath>

namespace mivo {

namespace {

constexpr int pillHeight = 36;
constexpr qreal padding = 16;
constexpr qreal borderWidth = 1;

} // namespace

BadgeFilterPill::BadgeFilterPill(const QString& label, bool selected, QWidget* parent)
    : MivoPressable(parent)
    , _selected(selected) {
    setLabel(label);
    setAccessibleRole(QAccessible::RadioButton);
    setCheckedMark(selected);
    // Half the height, 18 of 36, makes both ends half circles.
    setBorderRadius(MivoCorners::all(pillHeight / 2.0));
    setFixedHeight(pillHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

MivoLabelRow BadgeFilterPill::_row(const QColor& color) const {
    return MivoLabelRow(label(), MivoText::small().withWeight(QFont::DemiBold).withColor(color),
                        layoutDirection());
}

QSize BadgeFilterPill::sizeHint() const {
    // Rounded up so the text is not squeezed: a label 50.3 wide needs 82.3 with its padding and
    // gets 83.
    return {int(std::ceil(_row(MivoColors::text).naturalWidth() + 2 * padding)), pillHeight};
}

void BadgeFilterPill::paintContent(QPainter& painter, const MivoPressState& state) {
    const qreal radius = height() / 2.0;
    // A pen is centred on the outline, so the box is drawn in by half the border to keep the whole
    // line inside the widget.
    const QRectF box = QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2,
                                               -borderWidth / 2);
    if (_selected) {
        painter.setPen(QPen(mivoFaded(MivoColors::blueLight, 0.45), borderWidth));
        painter.setBrush(MivoColors::blueDeep);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(state.hovered ? MivoColors::raised : MivoColors::surface);
    }
    painter.drawRoundedRect(box, radius, radius);
    _row(_selected ? MivoColors::blueLight : MivoColors::text)
        .paint(painter, QRectF(rect()).adjusted(padding, 0, -padding, 0), Qt::AlignHCenter);
}

} // namespace mivo
