#include "ui/kit/mivo_latin_digits_formatter.h"

#include "l10n/persian_digits.h"

namespace mivo {

MivoEditValue MivoLatinDigitsFormatter::formatEditUpdate(const MivoEditValue& value) const {
    // latinDigits keeps the text's length: the caret and selection stay valid.
    MivoEditValue result = value;
    result.text = latinDigits(std::move(result.text));
    return result;
}

} // namespace mivo
