#pragma once

#include "ui/mivo_colors.h"

#include <QImage>
#include <QWidget>

#include <cstdlib>

namespace mivo {

// The widget painted offscreen in the direction, at its size hint unless a size is given, over
// the page background.
inline QImage paintedIn(QWidget& widget, Qt::LayoutDirection direction, QSize size = {}) {
    widget.setLayoutDirection(direction);
    widget.resize(size.isValid() ? size : widget.sizeHint());
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(MivoColors::ink);
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

// The colour seen when the translucent colour lies over the opaque one.
inline QColor over(const QColor& top, const QColor& bottom) {
    const qreal a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + bottom.redF() * (1 - a),
                            top.greenF() * a + bottom.greenF() * (1 - a),
                            top.blueF() * a + bottom.blueF() * (1 - a));
}

// Equal up to rounding in blending.
inline bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
           std::abs(a.blue() - b.blue()) <= 2;
}

} // namespace mivo
