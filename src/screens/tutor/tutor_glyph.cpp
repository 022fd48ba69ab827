/*
 * Draws one icon at a fixed size, in the widget's layout direction as it is at each paint.
 */
#include "screens/tutor/tutor_glyph.h"

#include "ui/mivo_icon_painter.h"

#include <QPainter>

namespace mivo {

TutorGlyph::TutorGlyph(MivoIcon icon, int size, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , _icon(icon)
    , _size(size)
    , _color(color) {
    setFixedSize(size, size);
    // Presses reach the widget beneath, as if the glyph were not there.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TutorGlyph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    MivoIconPainter::paint(painter, QRectF(rect()), _icon, _size, _color, layoutDirection());
}

} // namespace mivo
