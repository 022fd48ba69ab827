#pragma once

#include <QString>

#include <optional>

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

// The direction of the first letter with a direction of its own (Unicode's first-strong rule):
// none when the text holds no such letter (only digits, marks, spaces).
std::optional<Qt::LayoutDirection> firstStrongDirectionOf(QStringView text);

// A title from the service or the lesson that mixes Persian with words of the target language
// ("Hej! سلام کردن"), ready to be laid out right to left: each stretch that starts with a Latin
// letter, up to the last character before Persian text or the end (spaces excluded), is set
// apart in a first-strong isolate, so that the marks that close it ("!", ".", "?") stay on its
// side instead of moving to the far side of the words. A text without Persian letters, and
// what already stands in an isolate, is left as it is.
QString withLatinPhrasesSetApart(const QString& text);

} // namespace mivo
