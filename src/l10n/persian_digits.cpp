#include "l10n/persian_digits.h"

namespace mivo {

QString persianDigits(QString text) {
    constexpr char16_t persianZero = 0x06F0;
    for (QChar& c : text) {
        if (c >= u'0' && c <= u'9')
            c = QChar(persianZero + (c.unicode() - u'0'));
    }
    return text;
}

} // namespace mivo
