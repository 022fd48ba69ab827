/*
 * Reads the badge list and derives views of it. Each view filters the stored items into a new list
 * and, where needed, sorts that copy, so the collection's own order never changes.
 */
#include "services/records/badge_collection.h"

#include "services/record_reader.h"

#include <algorithm>

namespace mivo {

namespace {

template <typename Keep>
QList<BadgeItem> itemsWhere(const QList<BadgeItem>& items, Keep keep) {
    QList<BadgeItem> kept;
    std::copy_if(items.begin(), items.end(), std::back_inserter(kept), keep);
    return kept;
}

} // namespace

BadgeCollection BadgeCollection::fromJson(const QJsonObject& json) {
    // One item of a wrong type fails the whole collection; null items are left out and so do not
    // count in total.
    return BadgeCollection(RecordReader(json).recordList<BadgeItem>("items"));
}

qsizetype BadgeCollection::total() const {
    return _items.size();
}

QList<BadgeItem> BadgeCollection::earned() const {
    return itemsWhere(_items, [](const BadgeItem& item) { return item.earnedAt().has_value(); });
}

QList<BadgeItem> BadgeCollection::recent() const {
    QList<BadgeItem> items = earned();
    std::stable_sort(items.begin(), items.end(), [](const BadgeItem& a, const BadgeItem& b) {
        // Dereferencing needs no check because earned() lets through only items with a date.
        return *a.earnedAt() > *b.earnedAt();
    });
    return items;
}

QList<BadgeItem> BadgeCollection::unseen() const {
    return itemsWhere(_items, [](const BadgeItem& item) { return item.unseen(); });
}

QList<BadgeItem> BadgeCollection::nextUp() const {
    QList<BadgeItem> items = itemsWhere(_items, [](const BadgeItem& item) {
        return !item.earnedAt() && !item.hidden() && item.progress() > 0;
    });
    // Stable, so equal ratios keep the collection's order: 3 of 4 (0.75) comes before 1 of 2
    // (0.5).
    std::stable_sort(items.begin(), items.end(),
                     [](const BadgeItem& a, const BadgeItem& b) { return a.ratio() > b.ratio(); });
    return items;
}

} // namespace mivo
