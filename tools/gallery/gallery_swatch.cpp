/*
 * Draws a rounded colour sample with its caption centred underneath, at a fixed size taken from
 * the sample's dimensions and the caption's line height.
 */
#include "gallery_swatch.h"

#include "ui/mivo_colors.h"
#include "ui/mivo_label_row.h"
#include "ui/mivo_text.h"

#include <QPainter>

namespace mivo {

namespace {

constexpr int swatchWidth = 92;
constexpr int swatchHeight = 40;

} // namespace

GallerySwatch::GallerySwatch(const QColor& color, const QString& caption, QWidget* parent)
    : QWidget(parent)
    , _color(color)
    , _caption(caption) {
    // Within the constructor this call reaches this class's own sizeHint, even for a derived
    // class.
    setFixedSize(sizeHint());
}

QSize GallerySwatch::sizeHint() const {
    return {swatchWidth, swatchHeight + int(MivoText::caption().lineBoxHeight())};
}

void GallerySwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(MivoColors::line, 1));
    painter.setBrush(_color);
    // The half-pixel inset keeps the 1-pixel outline inside the sample: its centre line runs from
    // 0.5 to 91.5 across, so the stroke covers 0 to 92.
    painter.drawRoundedRect(QRectF(0.5, 0.5, swatchWidth - 1, swatchHeight - 1), 8, 8);
    MivoLabelRow(_caption, MivoText::caption(), layoutDirection())
        .paint(painter, QRectF(0, swatchHeight, swatchWidth, height() - swatchHeight),
               Qt::AlignHCenter);
}

} // namespace mivo
