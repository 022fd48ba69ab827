#pragma once

#include <QPointF>
#include <QSizeF>

class QPainter;

namespace mivo {

// The look of the kit's selection handles, the same for a caret and for either end of a range:
// a 2 px line as tall as the text line in the light blue, centred over a 20 px dot of the same
// colour just below the line. The top centre of a handle sits on the selection point at the top
// of the line. The kit shows no stock selection toolbar: its context menu (MivoContextMenu)
// takes that part.
class MivoSelectionControls {
public:
    static constexpr qreal dotDiameter = 20;
    static constexpr qreal lineWidth = 2;

    // The one shared instance every kit element uses.
    static const MivoSelectionControls& shared();

    QSizeF handleSize(qreal lineHeight) const;
    // The point of the handle that sits on the selection point.
    QPointF handleAnchor() const;
    // Paints a handle with its top-left corner at the point.
    void paintHandle(QPainter& painter, QPointF topLeft, qreal lineHeight) const;
};

} // namespace mivo
