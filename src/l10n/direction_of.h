#pragma once

#include <QString>

#include <optional>

namespace mivo {

class AppStrings;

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

// The marks that open an isolate of a set direction (U+2066 left to right, U+2067 right to left).
constexpr char16_t leftToRightIsolate = 0x2066;
constexpr char16_t rightToLeftIsolate = 0x2067;

// A lesson or course title as every screen shows it. A title that mixes letters of both
// directions (a Swedish phrase and a Persian one: "Hej! سلام کردن", "På kaféet: در کافه") is cut
// into stretches of one direction, each with the marks that close it ("!", "…", ":"); each
// stretch is set apart in an isolate of its own direction (U+2066 or U+2067 ... U+2069) and the
// whole in an isolate of the interface's direction. So its parts follow each other in the
// interface's reading order and keep their own inside, alone in a row or inside a sentence, on
// every screen; directionOf(title, interface direction) gives the direction to lay it out in. A
// title written in one direction only is returned as it is.
QString displayTitle(const QString& title, Qt::LayoutDirection interfaceDirection);
// The same in the direction of the table's language.
QString displayTitle(const QString& title, const AppStrings& strings);

} // namespace mivo
