#pragma once

#include "ui/mivo_icon.h"

#include <QColor>
#include <QRectF>

class QPainter;

namespace mivo {

// Paints glyphs of the icon font straight from its character map: no text shaping, no
// normalisation (three code points lie outside the private use area) and no font fallback, so a
// glyph the font lacks paints nothing rather than some other font's character.
namespace MivoIconPainter {
// Whether the icon font holds the glyph.
bool has(MivoIcon icon);
// Paints the glyph at the size (its em square, in logical pixels) centred in the box; in a
// right-to-left direction mirrored when it carries a direction (mivoIconMirrors). Elements that
// paint a glyph their owner picks pass their direction.
void paint(QPainter& painter, const QRectF& box, MivoIcon icon, qreal size, const QColor& color,
           Qt::LayoutDirection direction = Qt::LeftToRight);
} // namespace MivoIconPainter

} // namespace mivo
