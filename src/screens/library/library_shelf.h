#pragma once

#include "app/book_progress.h"
#include "services/records/library_book.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace mivo {

// A book's reading status, and the library's status filter (`all` passes every book).
enum class LibraryStatus { all, reading, fresh, done };

// From this fraction on a book counts as finished.
inline constexpr double libraryDoneFrom = 0.98;

// The status of a book read up to the fraction: done from 0.98, reading above 0, fresh without
// a fraction, at or below 0, or when the fraction is not a number.
LibraryStatus libraryStatusOf(const std::optional<double>& progress);

// Whether the book has a format the readers open (PDF or EPUB).
bool libraryReadable(const LibraryBook& book);

// The progress as a whole percentage (0 without one).
int libraryPercent(const std::optional<double>& progress);

// What the learner narrowed the shelf to.
struct LibraryFilter {
    QString search{};
    LibraryStatus status = LibraryStatus::all;
    // A format text as the books carry it ("pdf"); none: every format.
    std::optional<QString> format{};
    // Title order; otherwise the most recently read first.
    bool byTitle = false;

    // A search, a status or a format narrows the shelf (the order does not).
    bool active() const;
};

// Every owned book in library order with its progress from the shelf; a book the shelf lacks
// has neither progress nor time.
QList<BookProgress> libraryEntries(const QList<LibraryBook>& library,
                                   const QHash<QString, BookProgress>& shelf);

// The entries that pass the filter, in its order. Recent order puts the latest read first and
// books never read after them, in library order; title order compares the lower-cased titles
// code unit by code unit.
QList<BookProgress> libraryVisible(const QList<BookProgress>& entries, const LibraryFilter& filter);

// The book to continue: the most recently read of the readable books being read; a book being
// read without a time counts as read before any other.
std::optional<BookProgress> libraryContinue(const QList<BookProgress>& entries);

// The distinct formats of the books, in ascending order.
QStringList libraryFormats(const QList<LibraryBook>& library);

// How many tiles a row of the width holds.
int libraryColumns(int width);

// How many entries have the status.
qsizetype libraryCount(const QList<BookProgress>& entries, LibraryStatus status);

} // namespace mivo
