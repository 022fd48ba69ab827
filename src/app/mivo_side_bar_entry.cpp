/*
 * Paints one side bar destination as a rounded fill with a glyph and a label on it. The fill is an
 * animated value whose target _retarget() picks from the selection and the hover state; both press
 * state changes and setSelected() lead there. The glyph and label colours are not animated:
 * paintContent() reads them straight from the current state.
 */
#include "app/mivo_side_bar_entry.h"

#include "ui/mivo_animated_value.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_icon_painter.h"
#include "ui/mivo_label_row.h"
#include "ui/mivo_row.h"
#include "ui/mivo_text.h"

#include <QPainter>

namespace mivo {

namespace {

constexpr qreal radius = 12;
constexpr qreal padding = 12;
constexpr qreal iconSize = 21;
constexpr qreal gap = 12;

} // namespace

MivoSideBarEntry::MivoSideBarEntry(MivoIcon icon, const QString& label, QWidget* parent)
    : MivoPressable(parent)
    , _icon(icon)
    , _fill(new MivoAnimatedValue(this, QColor(Qt::transparent))) {
    setLabel(label);
    setBorderRadius(MivoCorners::all(radius));
    setFixedHeight(entryHeight);
    setAccessibleRole(QAccessible::PageTab);
    // Set here because setSelected(false) returns early on a new entry and would leave the mark
    // untouched.
    setSelectedMark(false);
    connect(this, &MivoPressable::pressStateChanged, this, &MivoSideBarEntry::_retarget);
}

void MivoSideBarEntry::setSelected(bool selected) {
    if (selected == _selected)
        return;
    _selected = selected;
    setSelectedMark(selected);
    // A selection change sends no press state signal, so the fill is retargeted by hand with the
    // current state.
    _retarget(pressState());
    update();
}

void MivoSideBarEntry::_retarget(const MivoPressState& state) {
    // Selection wins over hover, so moving the mouse over the selected entry does not change its
    // fill.
    _fill->setTarget(_selected       ? MivoColors::selectedEntry
                     : state.hovered ? MivoColors::hoveredEntry
                                     : QColor(Qt::transparent));
}

void MivoSideBarEntry::paintContent(QPainter& painter, const MivoPressState& state) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_fill->value<QColor>());
    painter.drawRoundedRect(rect(), radius, radius);

    const QRectF box = QRectF(rect()).adjusted(padding, 0, -padding, 0);
    MivoRow row;
    const int icon = row.add(iconSize);
    row.addGap(gap);
    // Asks for the whole box, more than is free beside the glyph, and leaves the row to shrink it.
    // In an entry 228 wide the box is 204, of which 204 - 21 - 12 = 171 is left for the label.
    const int text = row.addShrinking(box.width());
    const QList<QRectF> places = row.place(box, Qt::AlignLeading, layoutDirection());
    MivoIconPainter::paint(painter, places[icon], _icon, iconSize,
                           _selected ? MivoColors::gold : MivoColors::muted, layoutDirection());
    const MivoTextStyle style =
        MivoText::body()
            .withSize(15)
            .withLineHeight(1.5)
            .withWeight(_selected ? QFont::Bold : QFont::Medium)
            .withColor(_selected || state.hovered ? MivoColors::text : MivoColors::muted);
    MivoLabelRow(label(), style, layoutDirection()).paint(painter, places[text], Qt::AlignLeading);
}

} // namespace mivo
