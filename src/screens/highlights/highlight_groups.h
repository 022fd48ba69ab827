#pragma once

#include "services/records/book_annotation.h"

#include <QList>
#include <QString>

namespace mivo {

// The highlights of one book, in the order the service sent them.
struct HighlightGroup {
    QString bookId;
    QList<BookAnnotation> highlights;
};

// What the counts row shows.
struct HighlightCounts {
    int highlights = 0;
    // Highlights with a note that is not empty.
    int notes = 0;
    int books = 0;

    bool operator==(const HighlightCounts&) const = default;
};

// The highlights grouped by book: the groups in the order their book first appears, each
// group's highlights in list order. Nothing is re-sorted.
QList<HighlightGroup> groupHighlights(const QList<BookAnnotation>& highlights);
HighlightCounts countHighlights(const QList<BookAnnotation>& highlights);

// The reader's path that opens the highlight's book at the highlight: the EPUB reader for a CFI
// locator, the PDF reader for any other; the locator travels as the reader's start place.
QString highlightReadLink(const BookAnnotation& highlight);

} // namespace mivo
