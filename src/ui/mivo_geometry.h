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

// The value kept within low..high, the lower bound winning when the upper one falls below it (a
// box wider than the room it must stay in keeps to the room's start). qBound asserts instead.
template <typename T>
constexpr T mivoBound(T low, T value, T high) {
    return value > high ? (high < low ? low : high) : (value < low ? low : value);
}

} // namespace mivo
