/*
 * Joins the owned books with their reading progress and derives from the result what the library
 * page shows. libraryEntries makes the joined list, which libraryVisible filters and sorts,
 * libraryContinue searches for one book and libraryCount tallies. They all take a book's status
 * from libraryStatusOf, so a filter and a count agree on where a book stands. Nothing here keeps
 * state between calls.
 */
#include "screens/library/library_shelf.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace mivo {

namespace {

// Two books without a time come out equal both ways, which keeps this a valid ordering for the
// sort.
bool readBefore(const BookProgress& a, const BookProgress& b) {
    // Whether a was read more recently than b; a book never read comes after every other.
    if (!a.updatedAt())
        return false;
    if (!b.updatedAt())
        return true;
    return *a.updatedAt() > *b.updatedAt();
}

bool titleBefore(const QString& a, const QString& b) {
    // Lower-casing takes no account of the language, and the comparison goes by UTF-16 value:
    // "Éclair" sorts after "zoo", since é is 0xE9 and z is 0x7A.
    const QString left = a.toLower();
    const QString right = b.toLower();
    return std::lexicographical_compare(left.utf16(), left.utf16() + left.size(), right.utf16(),
                                        right.utf16() + right.size());
}

// The query has to arrive trimmed and lower-cased, as only the book's side is lowered here.
bool matches(const LibraryBook& book, const QString& query) {
    return book.title().toLower().contains(query) || book.author().toLower().contains(query);
}

} // namespace

LibraryStatus libraryStatusOf(const std::optional<double>& progress) {
    // NaN needs its own test: it fails both comparisons with a number and would otherwise end up
    // as reading.
    if (!progress || std::isnan(*progress) || *progress <= 0)
        return LibraryStatus::fresh;
    return *progress >= libraryDoneFrom ? LibraryStatus::done : LibraryStatus::reading;
}

bool libraryReadable(const LibraryBook& book) {
    return book.formats().contains(QStringLiteral("pdf")) ||
           book.formats().contains(QStringLiteral("epub"));
}

int libraryPercent(const std::optional<double>& progress) {
    if (!progress || !std::isfinite(*progress))
        return 0;
    // Rounds to the nearest whole, so 0.976 gives 98 although the book still counts as reading,
    // and 0.004 gives 0.
    return int(std::lround(std::clamp(*progress, 0.0, 1.0) * 100));
}

bool LibraryFilter::active() const {
    return !search.trimmed().isEmpty() || status != LibraryStatus::all || format.has_value();
}

QList<BookProgress> libraryEntries(const QList<LibraryBook>& library,
                                   const QHash<QString, BookProgress>& shelf) {
    QList<BookProgress> entries;
    entries.reserve(library.size());
    for (const LibraryBook& book : library) {
        const auto found = shelf.constFind(book.id());
        entries.append(found == shelf.constEnd()
                           ? BookProgress(book)
                           : BookProgress(book, found->progress(), found->updatedAt()));
    }
    return entries;
}

QList<BookProgress> libraryVisible(const QList<BookProgress>& entries,
                                   const LibraryFilter& filter) {
    const QString query = filter.search.trimmed().toLower();
    QList<BookProgress> visible;
    for (const BookProgress& entry : entries) {
        if (!query.isEmpty() && !matches(entry.book(), query))
            continue;
        // Formats are compared exactly, including case.
        if (filter.format && !entry.book().formats().contains(*filter.format))
            continue;
        if (filter.status != LibraryStatus::all &&
            libraryStatusOf(entry.progress()) != filter.status)
            continue;
        visible.append(entry);
    }
    // The sort is stable, so titles equal but for case keep the library's order.
    if (filter.byTitle)
        std::stable_sort(visible.begin(), visible.end(),
                         [](const BookProgress& a, const BookProgress& b) {
                             return titleBefore(a.book().title(), b.book().title());
                         });
    else
        std::stable_sort(visible.begin(), visible.end(), readBefore);
    return visible;
}

std::optional<BookProgress> libraryContinue(const QList<BookProgress>& entries) {
    std::optional<BookProgress> chosen;
    for (const BookProgress& entry : entries) {
        if (libraryStatusOf(entry.progress()) != LibraryStatus::reading ||
            !libraryReadable(entry.book()))
            continue;
        // Replaced only by a strictly later time: on a tie the book earlier in the library stays.
        if (!chosen || readBefore(entry, *chosen))
            chosen = entry;
    }
    return chosen;
}

QStringList libraryFormats(const QList<LibraryBook>& library) {
    QSet<QString> formats;
    for (const LibraryBook& book : library) {
        for (const QString& format : book.formats())
            formats.insert(format);
    }
    // A QSet has no dependable order, hence the sort.
    QStringList sorted(formats.begin(), formats.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

int libraryColumns(int width) {
    if (width >= 980)
        return 6;
    if (width >= 700)
        return 5;
    if (width >= 480)
        return 4;
    return 2;
}

qsizetype libraryCount(const QList<BookProgress>& entries, LibraryStatus status) {
    return std::count_if(entries.begin(), entries.end(), [status](const BookProgress& entry) {
        return libraryStatusOf(entry.progress()) == status;
    });
}

} // namespace mivo
