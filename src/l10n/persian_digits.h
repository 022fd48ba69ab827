#pragma once

#include <QString>

namespace mivo {

// The text with each ASCII digit replaced by the Persian digit of the same value; everything
// else, Arabic-Indic and Persian digits included, is kept.
QString persianDigits(QString text);

} // namespace mivo
