/*
 * Builds the text styles from font families, size, weight, line height and colour. The fixed
 * interface styles are function-local statics handed out by reference, while display and target
 * text is built anew at each call, since its size and colour come from the caller. The order of
 * families is the order in which they are tried for a character.
 */
#include "ui/mivo_text.h"

#include "ui/mivo_fonts.h"

#include <QLocale>
#include <QWidget>

namespace mivo {

namespace {

// Takes the line height before the weight, the other way round from the MivoTextStyle constructor.
MivoTextStyle interfaceStyle(int size, qreal lineHeight, QFont::Weight weight, QColor color) {
    return MivoTextStyle({MivoFonts::vazirmatn, MivoFonts::nunito}, size, weight, lineHeight,
                         color);
}

} // namespace

const MivoTextStyle& MivoText::small() {
    static const MivoTextStyle style = interfaceStyle(14, 1.7, QFont::Normal, MivoColors::muted);
    return style;
}

const MivoTextStyle& MivoText::caption() {
    static const MivoTextStyle style = interfaceStyle(13, 1.55, QFont::Medium, MivoColors::muted);
    return style;
}

const MivoTextStyle& MivoText::body() {
    static const MivoTextStyle style = interfaceStyle(16, 1.75, QFont::Normal, MivoColors::text);
    return style;
}

const MivoTextStyle& MivoText::bodyStrong() {
    // Derived from body, so a change to the body style carries over and only the weight differs.
    static const MivoTextStyle style = body().withWeight(QFont::Bold);
    return style;
}

const MivoTextStyle& MivoText::heading() {
    static const MivoTextStyle style = interfaceStyle(20, 1.6, QFont::Bold, MivoColors::text);
    return style;
}

const MivoTextStyle& MivoText::button() {
    static const MivoTextStyle style = interfaceStyle(15, 1.5, QFont::Bold, MivoColors::text);
    return style;
}

MivoTextStyle mivoDisplay(const QWidget* context, qreal size, QColor color) {
    // Read from the widget at each call, so a style built earlier does not follow a later change
    // of locale; the context must not be null.
    const bool persian = context->locale().language() == QLocale::Persian;
    return MivoTextStyle({persian ? MivoFonts::persianDisplay : MivoFonts::notoSerif,
                          MivoFonts::notoSerif, MivoFonts::vazirmatn},
                         size, QFont::Medium, persian ? 1.5 : 1.2, color);
}

MivoTextStyle mivoTarget(qreal size, QColor color) {
    return MivoTextStyle({MivoFonts::notoSerif, MivoFonts::notoSerifKorean, MivoFonts::vazirmatn},
                         size, QFont::Medium, 1.25, color);
}

} // namespace mivo
