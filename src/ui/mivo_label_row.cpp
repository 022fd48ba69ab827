/*
 * Measures and paints an icon or reserved space followed by a label. Both leadRect and paint go
 * through _place, so a child widget put at leadRect lies exactly where the row leaves room for it.
 * Widths come from MivoTextPainter and positions from MivoRow, in the same direction.
 */
#include "ui/mivo_label_row.h"

#include "ui/mivo_icon_painter.h"
#include "ui/mivo_row.h"
#include "ui/mivo_text_painter.h"

namespace mivo {

MivoLabelRow::MivoLabelRow(QString label, MivoTextStyle style, Qt::LayoutDirection direction)
    : _label(std::move(label))
    , _style(std::move(style))
    , _direction(direction) {}

// Leaves an icon set earlier in place, which is then painted at the new size.
void MivoLabelRow::setLead(qreal size, qreal gap) {
    _leadSize = size;
    _leadGap = gap;
}

void MivoLabelRow::setIcon(MivoIcon icon, qreal size, qreal gap) {
    _icon = icon;
    setLead(size, gap);
}

qreal MivoLabelRow::naturalWidth() const {
    // Without a lead the gap is dropped too, as in _place: the two must agree or the label is cut
    // or gets spare room.
    const qreal lead = _leadSize > 0 ? _leadSize + _leadGap : 0;
    return lead + MivoTextPainter(_label, _style, _direction).naturalWidth();
}

QList<QRectF> MivoLabelRow::_place(const QRectF& box, Qt::Alignment alignment) const {
    MivoRow row;
    if (_leadSize > 0) {
        row.add(_leadSize);
        row.addGap(_leadGap);
    }
    row.addShrinking(MivoTextPainter(_label, _style, _direction).naturalWidth());
    QList<QRectF> rects = row.place(box, alignment, _direction);
    // Gaps give no rectangle, so a row without a lead yields one; the empty one put before it
    // keeps the lead at index 0 and the label at 1 for the callers.
    if (rects.size() == 1)
        rects.prepend(QRectF());
    else // the lead item is a square on the row's centre line
        rects[0] = QRectF(rects[0].left(), box.center().y() - _leadSize / 2, _leadSize, _leadSize);
    return rects;
}

QRectF MivoLabelRow::leadRect(const QRectF& box, Qt::Alignment alignment) const {
    return _place(box, alignment).first();
}

void MivoLabelRow::paint(QPainter& painter, const QRectF& box, Qt::Alignment alignment) const {
    const QList<QRectF> rects = _place(box, alignment);
    if (_icon)
        MivoIconPainter::paint(painter, rects[0], *_icon, _leadSize, _style.color(), _direction);
    MivoTextPainter text(_label, _style, _direction);
    text.setMaxLines(1);
    text.setEllipsis(true);
    text.paintIn(painter, rects[1], Qt::AlignCenter, _direction);
}

} // namespace mivo
