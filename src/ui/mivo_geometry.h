#pragma once

#include <QRectF>

namespace mivo {

// Layout is written once, from the start side to the end side, and mirrored by the direction.
// Horizontal alignments are Qt::AlignLeading and Qt::AlignTrailing, never bare left and right.

// The rectangle, given as if the direction were left to right, mirrored inside the bounds when
// the direction is right to left.
QRectF mivoMirrored(const QRectF& logical, const QRectF& bounds, Qt::LayoutDirection direction);

// A rectangle of the size placed inside the box by the alignment, Qt::AlignLeading meaning the
// start side of the direction.
QRectF mivoPlaced(const QRectF& box, const QSizeF& size, Qt::Alignment alignment,
                  Qt::LayoutDirection direction);

} // namespace mivo
