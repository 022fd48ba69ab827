/*
 * Paints one line of text centred on a rounded fill and asks for a widget just large enough for
 * that line. sizeHint() and paintEvent() set up the text painter from the same style, line limit
 * and paddings, so a change to one of them has to be made in the other or the label no longer fits
 * its box.
 */
#include "screens/store/store_tag.h"

#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"

#include <QPainter>

#include <cmath>

namespace mivo {

namespace {

constexpr qreal radius = 8;
constexpr qreal paddingX = 8;
constexpr qreal paddingY = 3;

MivoTextStyle tagStyle(const QColor& color) {
    return MivoText::caption()
        .withSize(12)
        .withLineHeight(1.4)
        .withWeight(QFont::ExtraBold)
        .withColor(color);
}

} // namespace

StoreTag::StoreTag(const QString& text, const QColor& background, const QColor& foreground,
                   QWidget* parent)
    : QWidget(parent)
    , _text(text)
    , _background(background)
    , _foreground(foreground) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

StoreTag::StoreTag(const StoreBadge& badge, QWidget* parent)
    : StoreTag(badge.text, badge.background, badge.foreground, parent) {}

QSize StoreTag::sizeHint() const {
    MivoTextPainter text = MivoTextPainter::directed(_text, tagStyle(_foreground));
    text.setMaxLines(1);
    // So large a width limit keeps the text from wrapping while it is measured. Rounding up keeps
    // fractions from cutting it: a text 40.2 wide gives 56.2 with its paddings, so 57.
    const QSizeF size = text.layout(1e6);
    return {int(std::ceil(size.width() + 2 * paddingX)),
            int(std::ceil(size.height() + 2 * paddingY))};
}

void StoreTag::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_background);
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    // In its own direction: "۲۵٪ تخفیف" keeps its number first in reading order.
    MivoTextPainter text = MivoTextPainter::directed(_text, tagStyle(_foreground));
    text.setMaxLines(1);
    text.paintIn(painter, QRectF(rect()).adjusted(paddingX, paddingY, -paddingX, -paddingY),
                 Qt::AlignHCenter | Qt::AlignVCenter, layoutDirection());
}

} // namespace mivo
