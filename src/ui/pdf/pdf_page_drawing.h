#pragma once

#include <QImage>
#include <QtGlobal>

class QPdfDocument;

namespace mivo {

// The most pixels a page is drawn with (256 MiB of image).
constexpr qint64 maxPdfRenderPixels = qint64(1) << 26;

// The page (from 1) drawn at `scale` pixels per point onto white (the engine leaves the paper
// transparent): a null image for a page that does not exist, a scale that is not a positive
// number, or an image beyond maxPdfRenderPixels.
QImage drawPdfPage(QPdfDocument& document, int page, qreal scale);

} // namespace mivo
