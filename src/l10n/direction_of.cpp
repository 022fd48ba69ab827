#include "l10n/direction_of.h"

#include <algorithm>

namespace mivo {

Qt::LayoutDirection directionOf(const QString& text) {
    const bool arabic = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF;
    });
    return arabic ? Qt::RightToLeft : Qt::LeftToRight;
}

} // namespace mivo
