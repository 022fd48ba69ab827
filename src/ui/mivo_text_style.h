#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>

namespace mivo {

// A text style: font families (the first one wanted, the rest as fallbacks), size in logical
// pixels, weight, line height as a multiple of the size, and colour. Variants are derived with
// the with* functions; a style never changes.
class MivoTextStyle {
public:
    MivoTextStyle(QStringList families, qreal size, QFont::Weight weight, qreal lineHeight,
                  QColor color);

    const QStringList& families() const { return _families; }
    qreal size() const { return _size; }
    QFont::Weight weight() const { return _weight; }
    qreal lineHeight() const { return _lineHeight; }
    const QColor& color() const { return _color; }

    MivoTextStyle withSize(qreal size) const;
    MivoTextStyle withWeight(QFont::Weight weight) const;
    MivoTextStyle withLineHeight(qreal lineHeight) const;
    MivoTextStyle withColor(QColor color) const;

    // The font of the style, with the asset fonts registered first. Fonts come in whole pixels:
    // the font has the nearest one, and text drawn in it is scaled by fontScale() to the size.
    QFont font() const;
    qreal fontScale() const;
    // The height of one line: size times line height.
    qreal lineBoxHeight() const { return _size * _lineHeight; }

    bool operator==(const MivoTextStyle&) const = default;

private:
    QStringList _families;
    qreal _size;
    QFont::Weight _weight;
    qreal _lineHeight;
    QColor _color;
};

} // namespace mivo
