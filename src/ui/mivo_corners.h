#pragma once

#include <QPainterPath>
#include <QRectF>

namespace mivo {

// The four corner radii of an element's shape, in logical pixels.
struct MivoCorners {
    qreal topLeft = 0;
    qreal topRight = 0;
    qreal bottomRight = 0;
    qreal bottomLeft = 0;

    static constexpr MivoCorners all(qreal radius) { return {radius, radius, radius, radius}; }

    // Every radius grown by the amount (the shape of an outline drawn that far outside).
    MivoCorners grown(qreal amount) const;
    // The rounded rectangle of the rect with these corners.
    QPainterPath path(const QRectF& rect) const;

    bool operator==(const MivoCorners&) const = default;
};

} // namespace mivo
