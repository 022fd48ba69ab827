#include "ui/kit/mivo_latin_digits_formatter.h"

namespace mivo {

MivoEditValue MivoLatinDigitsFormatter::formatEditUpdate(const MivoEditValue& value) const {
    // Each of these digits is one UTF-16 unit, as is its ASCII twin: offsets stay valid.
    MivoEditValue result = value;
    for (QChar& c : result.text) {
        const char16_t unit = c.unicode();
        if (unit >= u'\u06F0' && unit <= u'\u06F9')
            c = QChar(u'0' + (unit - u'\u06F0'));
        else if (unit >= u'\u0660' && unit <= u'\u0669')
            c = QChar(u'0' + (unit - u'\u0660'));
    }
    return result;
}

} // namespace mivo
