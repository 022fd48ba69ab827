/*
 * Swaps digits between scripts by their distance from each script's zero, editing a by-value copy
 * so that the caller's string stays as it was.
 */
#include "l10n/persian_digits.h"

namespace mivo {

QString persianDigits(QString text) {
    constexpr char16_t persianZero = 0x06F0;
    for (QChar& c : text) {
        // '7' lies 7 above '0' and so becomes U+06F7.
        if (c >= u'0' && c <= u'9')
            c = QChar(persianZero + (c.unicode() - u'0'));
    }
    return text;
}

QString latinDigits(QString text) {
    for (QChar& c : text) {
        const char16_t unit = c.unicode();
        if (unit >= u'\u06F0' && unit <= u'\u06F9')
            c = QChar(u'0' + (unit - u'\u06F0'));
        else if (unit >= u'\u0660' && unit <= u'\u0669')
            c = QChar(u'0' + (unit - u'\u0660'));
    }
    return text;
}

} // namespace mivo
