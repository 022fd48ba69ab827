/*
 * Paints one tab: a glyph inside a pill's box with a one-line label below. Selection drives the
 * colour, the label's weight and the pill's fill, so setSelected() stores the flag, updates the
 * accessibility mark and asks for a repaint. The vertical positions are worked out from the
 * measured label on each paint.
 */
#include "app/mivo_tab_item.h"

#include "ui/mivo_colors.h"
#include "ui/mivo_geometry.h"
#include "ui/mivo_icon_painter.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"

#include <QPainter>

namespace mivo {

namespace {

constexpr qreal radius = 14;
constexpr QSizeF pill(52, 28);
constexpr qreal iconSize = 22;
constexpr qreal gap = 3;

} // namespace

MivoTabItem::MivoTabItem(MivoIcon icon, const QString& label, QWidget* parent)
    : MivoPressable(parent)
    , _icon(icon) {
    setLabel(label);
    setBorderRadius(MivoCorners::all(radius));
    setAccessibleRole(QAccessible::PageTab);
    // Matches the initial _selected; setSelected(false) would return early here and not set it.
    setSelectedMark(false);
}

void MivoTabItem::setSelected(bool selected) {
    if (selected == _selected)
        return;
    _selected = selected;
    setSelectedMark(selected);
    update();
}

void MivoTabItem::paintContent(QPainter& painter, const MivoPressState&) {
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = _selected ? MivoColors::text : MivoColors::muted;
    MivoTextPainter text(label(),
                         MivoText::caption()
                             .withSize(12)
                             .withLineHeight(1.3)
                             .withWeight(_selected ? QFont::Bold : QFont::Medium)
                             .withColor(color),
                         layoutDirection());
    text.setMaxLines(1);
    text.setEllipsis(true);
    // Laid out before anything is drawn, because the label's height decides where the pill goes.
    const QSizeF textSize = text.layout(width());

    // The pill, the gap and the label, centred as one column.
    const qreal top = (height() - pill.height() - gap - textSize.height()) / 2;
    // With a tab 64 high and a label 16 high, top is (64 - 28 - 3 - 16) / 2 = 8.5: the pill ends
    // at 36.5 and the label runs from 39.5 to 55.5, leaving 8.5 below.
    const QRectF pillBox((width() - pill.width()) / 2, top, pill.width(), pill.height());
    // Just the fill depends on the selection. The box keeps its room either way, so the glyph does
    // not move when the tab is chosen.
    if (_selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(MivoColors::selectedTab);
        painter.drawRoundedRect(pillBox, pill.height() / 2, pill.height() / 2);
    }
    MivoIconPainter::paint(painter, pillBox, _icon, iconSize, color, layoutDirection());
    const QRectF textBox(0, pillBox.bottom() + gap, width(), textSize.height());
    text.paint(painter,
               mivoPlaced(textBox, textSize, Qt::AlignHCenter, layoutDirection()).topLeft());
}

} // namespace mivo
