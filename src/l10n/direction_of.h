#pragma once

#include <QString>

namespace mivo {

// Right to left when the text holds at least one character of the Arabic block (U+0600 to
// U+06FF: Persian letters, Persian digits, Arabic punctuation), left to right otherwise.
Qt::LayoutDirection directionOf(const QString& text);

} // namespace mivo
