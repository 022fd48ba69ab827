#pragma once

#include <QString>

namespace mivo {

// The identity number a learner types in the profile form: an Iranian national code for
// nationality "IR", a foreign document number otherwise. Pure rules: no state, no failure.

// The text with Persian (U+06F0..U+06F9) and Arabic-Indic (U+0660..U+0669) digits turned into
// ASCII digits and every space, hyphen-minus and no-break space removed; nothing else changes.
QString normalizeNationalId(const QString& text);

// Ten ASCII digits after normalizing, not all the same, whose last digit is the check digit of
// the first nine.
bool isValidIranianNationalCode(const QString& text);

// After trimming, 4 to 20 ASCII letters, ASCII digits or hyphens.
bool isValidDocumentNumber(const QString& text);

} // namespace mivo
