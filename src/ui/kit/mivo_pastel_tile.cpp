/*
 * Paints a rounded, coloured square with one line of text in its middle. The constructor fixes
 * colour and text, and _painter() picks face and direction from the text itself. paintEvent() and
 * textScale() measure the line in the same way, on one unwrapped line, so the factor fits what is
 * drawn.
 */
#include "ui/kit/mivo_pastel_tile.h"

#include "l10n/direction_of.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"

#include <QPainter>

namespace mivo {

namespace {

constexpr qreal radius = 10;
constexpr qreal inner = 8;
constexpr int textSize = 16;

} // namespace

MivoPastelTile::MivoPastelTile(const LanguageLook& look, const QString& fallback, QWidget* parent)
    : QWidget(parent)
    , _color(look.color())
    , _text(look.name().value_or(fallback)) {
    setFixedSize(size, size);
}

MivoTextPainter MivoPastelTile::_painter() const {
    // One Arabic-block character makes it Persian text.
    if (directionOf(_text) == Qt::RightToLeft)
        return MivoTextPainter(_text, mivoDisplay(this, textSize, MivoColors::onPastel),
                               layoutDirection());
    return MivoTextPainter(_text, mivoTarget(textSize, MivoColors::onPastel), Qt::LeftToRight);
}

qreal MivoPastelTile::textScale() const {
    MivoTextPainter text = _painter();
    text.setMaxLines(1);
    const QSizeF natural = text.layout(1e5);
    // Leaves 64 - 16 = 48 px each way: a line of 96 by 24 gives min(1, 0.5, 2) = 0.5. The floor of
    // 1 in the divisors keeps empty text from dividing by zero.
    const qreal room = size - 2 * inner;
    return std::min({1.0, room / std::max<qreal>(1, natural.width()),
                     room / std::max<qreal>(1, natural.height())});
}

void MivoPastelTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_color);
    painter.drawRoundedRect(rect(), radius, radius);
    MivoTextPainter text = _painter();
    text.setMaxLines(1);
    const QSizeF natural = text.layout(1e5);
    const qreal scale = textScale();
    // With the origin at the tile's centre, scaling keeps the text centred.
    painter.translate(QRectF(rect()).center());
    painter.scale(scale, scale);
    text.paint(painter, QPointF(-natural.width() / 2, -natural.height() / 2));
}

} // namespace mivo
