/*
 * Turns the flat list of highlights into what the page shows: groups by book, three counts and a
 * link into the reader. The functions keep no state between calls and leave their input unchanged.
 */
#include "screens/highlights/highlight_groups.h"

#include "app/mivo_links.h"

#include <QHash>
#include <QSet>

namespace mivo {

QList<HighlightGroup> groupHighlights(const QList<BookAnnotation>& highlights) {
    QList<HighlightGroup> groups;
    // Holds positions in `groups`, not pointers, because appending a group may move the stored
    // ones. For books A, B, A it holds A=0 and B=1, and the third highlight joins group 0.
    QHash<QString, qsizetype> indexOf;
    for (const BookAnnotation& highlight : highlights) {
        auto found = indexOf.constFind(highlight.bookId());
        if (found == indexOf.constEnd()) {
            // Must run before the append: the size at this moment is the index the new group is
            // about to get.
            found = indexOf.insert(highlight.bookId(), groups.size());
            groups.append({highlight.bookId(), {}});
        }
        groups[*found].highlights.append(highlight);
    }
    return groups;
}

HighlightCounts countHighlights(const QList<BookAnnotation>& highlights) {
    HighlightCounts counts;
    QSet<QString> books;
    for (const BookAnnotation& highlight : highlights) {
        ++counts.highlights;
        if (!highlight.annotation().note().isEmpty())
            ++counts.notes;
        // The set drops repeats, so highlights from books A, B, A count as two books.
        books.insert(highlight.bookId());
    }
    counts.books = int(books.size());
    return counts;
}

QString highlightReadLink(const BookAnnotation& highlight) {
    const QString& locator = highlight.annotation().locator();
    // The match is a case-sensitive prefix test, so an empty locator also takes the "pdf" branch.
    const QString format = locator.startsWith(QLatin1String("epubcfi"), Qt::CaseSensitive)
                               ? QStringLiteral("epub")
                               : QStringLiteral("pdf");
    return MivoLinks::bookReader(highlight.bookId(), format, locator);
}

} // namespace mivo
