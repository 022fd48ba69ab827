#pragma once

#include <QString>

namespace mivo {

// The text with each ASCII digit replaced by the Persian digit of the same value; everything
// else, Arabic-Indic and Persian digits included, is kept.
QString persianDigits(QString text);

// The text with each Persian (U+06F0 to U+06F9) and Arabic-Indic (U+0660 to U+0669) digit
// replaced by the ASCII digit of the same value; everything else is kept. Each digit is one
// UTF-16 unit, as is its ASCII twin, so positions in the text stay valid.
QString latinDigits(QString text);

} // namespace mivo
