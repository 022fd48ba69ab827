/*
 * Builds a text style as a plain value, derives changed copies of it, and turns it into a QFont.
 * The size is kept with its fraction while the font gets whole pixels, so font() and fontScale()
 * must go through the same rounding for scaled text to come out at the size asked for.
 */
#include "ui/mivo_text_style.h"

#include "ui/mivo_fonts.h"

#include <algorithm>

namespace mivo {

namespace {

// The whole pixel size of the font (the font database keeps no fractions).
int wholePixels(qreal size) {
    // At least 1, because QFont::setPixelSize refuses zero and below.
    return std::max(1, qRound(size));
}

} // namespace

MivoTextStyle::MivoTextStyle(QStringList families, qreal size, QFont::Weight weight,
                             qreal lineHeight, QColor color)
    : _families(std::move(families))
    , _size(size)
    , _weight(weight)
    , _lineHeight(lineHeight)
    , _color(color) {}

MivoTextStyle MivoTextStyle::withSize(qreal size) const {
    MivoTextStyle style = *this;
    style._size = size;
    return style;
}

MivoTextStyle MivoTextStyle::withWeight(QFont::Weight weight) const {
    MivoTextStyle style = *this;
    style._weight = weight;
    return style;
}

MivoTextStyle MivoTextStyle::withLineHeight(qreal lineHeight) const {
    MivoTextStyle style = *this;
    style._lineHeight = lineHeight;
    return style;
}

MivoTextStyle MivoTextStyle::withColor(QColor color) const {
    MivoTextStyle style = *this;
    style._color = color;
    return style;
}

QFont MivoTextStyle::font() const {
    MivoFonts::ensureLoaded();
    QFont font;
    font.setFamilies(_families);
    font.setPixelSize(wholePixels(_size));
    font.setWeight(_weight);
    return font;
}

qreal MivoTextStyle::fontScale() const {
    // Size 15.4 gives a 15-pixel font and a scale of about 1.027; size 0.4 gives a 1-pixel font
    // and a scale of 0.4.
    return _size > 0 ? _size / wholePixels(_size) : 1;
}

} // namespace mivo
