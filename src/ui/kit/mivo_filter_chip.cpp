/*
 * Paints a filter chip as a filled rounded box around a centred label and lets the arrow keys
 * carry the focus between sibling chips. The selected flag is kept here for painting and passed on
 * as the checked mark, so the two must change together. The key handler gathers the row anew from
 * the parent's children at each press, so chips hold no links to one another.
 */
#include "ui/kit/mivo_filter_chip.h"

#include "ui/mivo_colors.h"
#include "ui/mivo_label_row.h"
#include "ui/mivo_text.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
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
    setAccessibleRole(QAccessible::RadioButton);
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
    // Rounded up so the label keeps its full width: 50.2 wide gives 78.2 with the padding, hence
    // 79. The colour passed has no bearing on it.
    return {int(std::ceil(_row(MivoColors::text).naturalWidth() + 2 * padding)), chipHeight};
}

void MivoFilterChip::paintContent(QPainter& painter, const MivoPressState& state) {
    QColor fill = state.hovered ? MivoColors::raised : MivoColors::surface;
    // Selection wins over hovering.
    if (_selected)
        fill = MivoColors::text;
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(rect(), radius, radius);
    _row(_selected ? MivoColors::ink : MivoColors::text)
        .paint(painter, QRectF(rect()).adjusted(padding, 0, -padding, 0), Qt::AlignHCenter);
}

void MivoFilterChip::keyPressEvent(QKeyEvent* event) {
    // Steps along the row as seen: right is +1; down and up go on and back in reading order.
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Right:
        step = 1;
        break;
    case Qt::Key_Left:
        step = -1;
        break;
    case Qt::Key_Down:
        step = rightToLeft ? -1 : 1;
        break;
    case Qt::Key_Up:
        step = rightToLeft ? 1 : -1;
        break;
    default:
        return MivoPressable::keyPressEvent(event);
    }
    QList<MivoFilterChip*> row;
    if (parentWidget()) {
        for (MivoFilterChip* chip :
             parentWidget()->findChildren<MivoFilterChip*>(Qt::FindDirectChildrenOnly)) {
            // This chip is kept whatever its state, so that its own index can be found below.
            if (chip == this || (chip->isVisible() && chip->isEnabled()))
                row.append(chip);
        }
    }
    // Children come in no visual order; sorted by x, +1 means rightwards in either layout
    // direction.
    std::sort(row.begin(), row.end(),
              [](const MivoFilterChip* a, const MivoFilterChip* b) { return a->x() < b->x(); });
    const qsizetype at = row.indexOf(this);
    if (row.size() < 2 || at < 0)
        return MivoPressable::keyPressEvent(event);
    // Adding the size keeps the sum from going negative: with three chips, left from the first
    // gives (0 - 1 + 3) % 3 = 2, the last.
    row.at((at + step + row.size()) % row.size())->setFocus(Qt::TabFocusReason);
}

} // namespace mivo
