#pragma once

#include <QString>

namespace mivo {

// The marks that set a value apart inside a sentence (AppStrings::isolate): U+2068 opens a
// first-strong isolate, U+2069 closes it (and any other isolate).
constexpr char16_t firstStrongIsolate = 0x2068;
constexpr char16_t popDirectionalIsolate = 0x2069;

// Right to left when the text holds at least one character of the Arabic block (U+0600 to
// U+06FF: Persian letters, Persian digits, Arabic punctuation), left to right otherwise. What
// stands inside an isolate (U+2066 to U+2069) is not counted: a value never turns its sentence.
Qt::LayoutDirection directionOf(const QString& text);
// The direction of a text laid out in a place of the given direction: a sentence that holds
// isolated values (a translated text with placeholders) takes the place's, the interface's
// direction; any other text its own.
Qt::LayoutDirection directionOf(const QString& text, Qt::LayoutDirection surrounding);

} // namespace mivo
