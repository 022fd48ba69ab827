/*
 * Picks a layout direction by counting the letters of each script direction; digits, spaces and
 * punctuation of ASCII count for neither.
 */
#include "models/text_direction.h"

#include <QList>

namespace mivo {

namespace {

bool isRightToLeftLetter(char32_t c) {
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
           (c >= 0xFE70 && c <= 0xFEFF);
}

bool isLeftToRightLetter(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x00C0 && c <= 0x024F) ||
           (c >= 0x0370 && c <= 0x052F) || (c >= 0x1100 && c <= 0x11FF) ||
           (c >= 0x3040 && c <= 0x30FF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0x4E00 && c <= 0x9FFF);
}

} // namespace

Qt::LayoutDirection textDirectionOf(const QString& text, Qt::LayoutDirection fallback) {
    qsizetype rightToLeft = 0;
    qsizetype leftToRight = 0;
    // By code point: a lone surrogate becomes U+FFFD, which counts for neither.
    for (const char32_t c : text.toUcs4()) {
        if (isRightToLeftLetter(c))
            ++rightToLeft;
        else if (isLeftToRightLetter(c))
            ++leftToRight;
    }
    // Without this test, 0 >= 0 below would make text without letters right to left.
    if (rightToLeft + leftToRight == 0)
        return fallback;
    // The 40 % test in whole numbers: 2 of 5 letters gives 10 >= 10, right to left; 1 of 3 gives 5
    // >= 6, left to right.
    return 5 * rightToLeft >= 2 * (rightToLeft + leftToRight) ? Qt::RightToLeft : Qt::LeftToRight;
}

} // namespace mivo
