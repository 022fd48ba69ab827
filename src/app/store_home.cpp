/*
 * Picks the carousel's books from shelves that were filled beforehand and tells whether those
 * shelves hold anything.
 */
#include "app/store_home.h"

#include <QSet>

namespace mivo {

StoreHome::StoreHome(Shelves shelves)
    : _shelves(std::move(shelves)) {}

QList<StoreBook> StoreHome::featured() const {
    if (!_shelves.featuredQuery.isEmpty())
        return _shelves.featuredQuery.mid(0, queryFeatured);
    // Row order is carousel order. With book A first on sale and best sellers, its second row is
    // skipped and not refilled, so short or overlapping shelves give fewer than five books.
    const std::pair<const QList<StoreBook>*, int> candidates[] = {
        {&_shelves.sale, 0}, {&_shelves.best, 0}, {&_shelves.newest, 0},
        {&_shelves.sale, 1}, {&_shelves.best, 1},
    };
    QList<StoreBook> featured;
    QSet<QString> seen;
    for (const auto& [shelf, index] : candidates) {
        if (index >= shelf->size())
            continue;
        const StoreBook& book = shelf->at(index);
        if (seen.contains(book.id()))
            continue;
        seen.insert(book.id());
        featured.append(book);
    }
    return featured.mid(0, fallbackFeatured);
}

bool StoreHome::isEmpty() const {
    return _shelves.categories.isEmpty() && _shelves.sale.isEmpty() && _shelves.best.isEmpty() &&
           _shelves.newest.isEmpty() && _shelves.free.isEmpty();
}

} // namespace mivo
