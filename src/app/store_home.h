#pragma once

#include "services/records/store_book.h"
#include "services/records/store_category.h"

#include <QList>
#include <QString>

namespace mivo {

// The store's front page as the store controller assembles it from the catalogue: the top-level
// categories that hold books and the shelves, each without the books the learner owns.
class StoreHome {
public:
    struct Shelves {
        // Top-level categories with at least one book, in the service's order.
        QList<StoreCategory> categories{};
        // On sale, biggest discount first.
        QList<StoreBook> sale{};
        // Best sellers.
        QList<StoreBook> best{};
        // Newest first.
        QList<StoreBook> newest{};
        // Free books, newest first.
        QList<StoreBook> free{};
        // Best sellers of the first category of the learner's first book; empty when there is
        // none.
        QList<StoreBook> moreLike{};
        // The title of that book; empty when moreLike was not built.
        QString moreLikeTitle{};
        // The books the service features, newest first.
        QList<StoreBook> featuredQuery{};
    };

    // At most this many books of the featured query lead the carousel; without one the
    // carousel takes at most fallbackFeatured books from the shelves.
    static constexpr int queryFeatured = 6;
    static constexpr int fallbackFeatured = 5;

    explicit StoreHome(Shelves shelves);

    const QList<StoreCategory>& categories() const { return _shelves.categories; }
    const QList<StoreBook>& sale() const { return _shelves.sale; }
    const QList<StoreBook>& best() const { return _shelves.best; }
    const QList<StoreBook>& newest() const { return _shelves.newest; }
    const QList<StoreBook>& free() const { return _shelves.free; }
    const QList<StoreBook>& moreLike() const { return _shelves.moreLike; }
    const QString& moreLikeTitle() const { return _shelves.moreLikeTitle; }
    const QList<StoreBook>& featuredQuery() const { return _shelves.featuredQuery; }

    // The carousel's books: the first six of the featured query when it has any; otherwise the
    // first of the sale, best-seller and newest shelves, then the second of sale and best
    // sellers, each book once, at most five.
    QList<StoreBook> featured() const;
    // Nothing to show on the shelves: no category and empty sale, best-seller, newest and free
    // shelves (the featured query and the more-like shelf do not count).
    bool isEmpty() const;

private:
    Shelves _shelves;
};

} // namespace mivo
