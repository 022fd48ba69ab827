#pragma once

#include "ui/mivo_icon.h"
#include "ui/mivo_text_style.h"

#include <QRectF>

#include <optional>

class QPainter;

namespace mivo {

// The content of most labelled elements: an optional lead item (an icon glyph, or room for a
// child widget such as a spinner), a gap and a one-line label cut by an ellipsis, laid out from
// the start side of the direction. The icon takes the label's colour.
class MivoLabelRow {
public:
    MivoLabelRow(QString label, MivoTextStyle style, Qt::LayoutDirection direction);

    // Room of the size before the label, then the gap.
    void setLead(qreal size, qreal gap);
    // The glyph of the size before the label, then the gap.
    void setIcon(MivoIcon icon, qreal size, qreal gap);

    // The width the row needs.
    qreal naturalWidth() const;
    // The lead item's square when the row is placed in the box (empty without a lead).
    QRectF leadRect(const QRectF& box, Qt::Alignment alignment) const;
    // Paints the icon, if any, and the label placed in the box, vertically centred.
    void paint(QPainter& painter, const QRectF& box, Qt::Alignment alignment) const;

private:
    QList<QRectF> _place(const QRectF& box, Qt::Alignment alignment) const;

    QString _label;
    MivoTextStyle _style;
    Qt::LayoutDirection _direction;
    std::optional<MivoIcon> _icon;
    qreal _leadSize = 0;
    qreal _leadGap = 0;
};

} // namespace mivo
