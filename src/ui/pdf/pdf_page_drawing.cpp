/*
 * Turns one PDF page into an opaque image by laying the engine's drawing over white paper of the
 * same pixel size.
 */
#include "ui/pdf/pdf_page_drawing.h"

#include <QPainter>
#include <QPdfDocument>

#include <algorithm>
#include <cmath>

namespace mivo {

QImage drawPdfPage(QPdfDocument& document, int page, qreal scale) {
    if (page < 1 || page > document.pageCount() || !std::isfinite(scale) || scale <= 0)
        return {};
    const QSizeF points = document.pagePointSize(page - 1);
    const QSize pixels(std::max(1, int(std::lround(points.width() * scale))),
                       std::max(1, int(std::lround(points.height() * scale))));
    // Emptiness is tested on the points, since the pixel sides are already raised to at least 1.
    // The product is widened first: 65536 by 65536 would overflow an int.
    if (points.isEmpty() || qint64(pixels.width()) * pixels.height() > maxPdfRenderPixels)
        return {};
    const QImage drawn = document.render(page - 1, pixels);
    if (drawn.isNull())
        return {};
    // Under the renderer's memory limit the paper itself may not fit.
    QImage paper(pixels, QImage::Format_RGB32);
    if (paper.isNull())
        return {};
    paper.fill(Qt::white);
    QPainter painter(&paper);
    painter.drawImage(0, 0, drawn);
    return paper;
}

} // namespace mivo
