#include "l10n/direction_of.h"

#include <algorithm>

namespace mivo {

namespace {

bool opensIsolate(char16_t c) {
    return c >= 0x2066 && c <= firstStrongIsolate;
}

} // namespace

Qt::LayoutDirection directionOf(const QString& text) {
    int depth = 0;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (opensIsolate(code))
            ++depth;
        else if (code == popDirectionalIsolate)
            depth = depth > 0 ? depth - 1 : 0;
        else if (depth == 0 && code >= 0x0600 && code <= 0x06FF)
            return Qt::RightToLeft;
    }
    return Qt::LeftToRight;
}

Qt::LayoutDirection directionOf(const QString& text, Qt::LayoutDirection surrounding) {
    const bool isolates =
        std::any_of(text.cbegin(), text.cend(), [](QChar c) { return opensIsolate(c.unicode()); });
    return isolates ? surrounding : directionOf(text);
}

} // namespace mivo
