/*
 * Draws one row of a choice sheet: a rounded fill, a label and, when selected, a check. Changes of
 * the press state and of the highlight go through _restyle(), which only sets a target for the
 * fill; paintContent() reads the fill's value at that moment. The selection is set once in the
 * constructor, so another choice needs a new row.
 */
#include "ui/kit/mivo_sheet_option.h"

#include "ui/mivo_animated_value.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_icon_painter.h"
#include "ui/mivo_label_row.h"
#include "ui/mivo_row.h"
#include "ui/mivo_text.h"

#include <QPainter>

namespace mivo {

namespace {

constexpr qreal padding = 16;
constexpr qreal radius = 14;
constexpr qreal checkSize = 22;
constexpr qreal checkGap = 12;

} // namespace

MivoSheetOption::MivoSheetOption(const QString& label, bool selected, QWidget* parent)
    : MivoPressable(parent)
    , _selected(selected)
    , _fill(new MivoAnimatedValue(this, QColor(Qt::transparent))) {
    setLabel(label);
    // One choice among the sheet's options.
    setAccessibleRole(QAccessible::RadioButton);
    setCheckedMark(selected);
    setBorderRadius(MivoCorners::all(radius));
    setFixedHeight(rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &MivoPressable::pressStateChanged, this, &MivoSheetOption::_restyle);
    _restyle();
}

void MivoSheetOption::setHighlighted(bool highlighted) {
    _highlighted = highlighted;
    _restyle();
}

void MivoSheetOption::_restyle() {
    QColor fill = Qt::transparent;
    // Selection comes first, so a selected row keeps its deep blue while hovered or highlighted.
    if (_selected)
        fill = MivoColors::blueDeep;
    else if (pressState().active() || _highlighted)
        fill = MivoColors::raised;
    _fill->setTarget(fill);
}

void MivoSheetOption::paintContent(QPainter& painter, const MivoPressState&) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(_fill->value<QColor>());
    painter.drawRoundedRect(rect(), radius, radius);

    const QRectF inner = QRectF(rect()).adjusted(padding, 0, -padding, 0);
    MivoRow row;
    // The label asks for the whole inner width and gives up what the check needs. A row 300 wide
    // has 268 inside its padding; gap and check take 34, which leaves 234 for the label.
    const int text = row.addShrinking(inner.width());
    // Stays -1 without a check, so that no place is looked up for it below.
    int check = -1;
    if (_selected) {
        row.addGap(checkGap);
        check = row.add(checkSize);
    }
    const QList<QRectF> places = row.place(inner, Qt::AlignLeading, layoutDirection());
    const MivoTextStyle style =
        _selected ? MivoText::body().withWeight(QFont::Bold).withColor(MivoColors::blueLight)
                  : MivoText::body().withWeight(QFont::Medium).withColor(MivoColors::text);
    MivoLabelRow(label(), style, layoutDirection()).paint(painter, places[text], Qt::AlignLeading);
    if (check >= 0)
        MivoIconPainter::paint(painter, places[check], MivoIcon::check, checkSize,
                               MivoColors::blueLight);
}

} // namespace mivo
