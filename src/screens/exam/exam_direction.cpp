/*
 * Tells a text's direction from its characters and holds the shared pattern for blanks.
 */
#include "screens/exam/exam_direction.h"

namespace mivo {

Qt::LayoutDirection examDirectionOf(const QString& text) {
    for (const char32_t point : text.toUcs4()) {
        if ((point >= 0x0600 && point <= 0x08FF) || (point >= 0xFB50 && point <= 0xFDFF))
            return Qt::RightToLeft;
    }
    return Qt::LeftToRight;
}

const QRegularExpression& examBlankPattern() {
    // Built on the first call and reused afterwards.
    static const QRegularExpression pattern(QStringLiteral("_{2,}"));
    return pattern;
}

} // namespace mivo
