/*
 * Sorts badge levels into families, then answers questions about a family by scanning its levels
 * in order. The constructor demands a first level, which is what lets shown() fall back on
 * first().
 */
#include "models/badge_family.h"

#include <QHash>

namespace mivo {

QList<BadgeFamily> BadgeFamily::of(const BadgeCollection& collection) {
    QList<BadgeFamily> families;
    // Holds positions in `families`, not pointers, because append() may move the elements.
    QHash<QString, qsizetype> indexOf;
    for (const BadgeItem& item : collection.items()) {
        const auto found = indexOf.constFind(item.family());
        if (found == indexOf.cend()) {
            indexOf.insert(item.family(), families.size());
            families.append(BadgeFamily(item));
        } else {
            families[*found]._levels.append(item);
        }
    }
    return families;
}

int BadgeFamily::earned() const {
    int count = 0;
    for (const BadgeItem& level : _levels)
        count += level.earnedAt().has_value() ? 1 : 0;
    return count;
}

std::optional<BadgeItem> BadgeFamily::next() const {
    for (const BadgeItem& level : _levels) {
        if (!level.earnedAt())
            return level;
    }
    return std::nullopt;
}

const BadgeItem& BadgeFamily::shown() const {
    // Searched from the end: with levels 1 and 3 earned this gives 3, while next() gives 2.
    for (auto level = _levels.crbegin(); level != _levels.crend(); ++level) {
        if (level->earnedAt())
            return *level;
    }
    return _levels.first();
}

bool BadgeFamily::secret() const {
    return earned() == 0 && shown().hidden();
}

} // namespace mivo
