#pragma once

#include "ui/kit/mivo_edit_value.h"

namespace mivo {

// Turns Persian (U+06F0 to U+06F9) and Arabic-Indic (U+0660 to U+0669) digits into ASCII digits
// as they are typed or pasted; everything else, and the caret, stay where they are.
class MivoLatinDigitsFormatter {
public:
    MivoEditValue formatEditUpdate(const MivoEditValue& value) const;
    MivoEditValue operator()(const MivoEditValue& value) const { return formatEditUpdate(value); }
};

} // namespace mivo
