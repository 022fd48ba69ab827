#pragma once

#include <QList>
#include <QString>

namespace mivo {

// Where a query occurs in a page's text, as [start, end) offsets into that text.
struct PdfTextSpan {
    int start = 0;
    int end = 0;

    friend bool operator==(const PdfTextSpan&, const PdfTextSpan&) = default;
};

// A page's text prepared for searching: folded as the interface folds what learners search
// (letter case, Arabic kaf and yeh, vowel signs, tatweel and zero-width joiners, Persian
// digits), with every run of white space (line ends included) read as one blank, and a map
// back to the offsets of the text itself.
class PdfSearchText {
public:
    PdfSearchText() = default;
    explicit PdfSearchText(const QString& text);

    // The occurrences of the query, left to right and not overlapping. A query that folds to
    // nothing occurs nowhere.
    QList<PdfTextSpan> find(const QString& query) const;

    // The query as it is matched: folded, trimmed, white space runs as one blank.
    static QString fold(const QString& query);

private:
    QString _folded;
    // For each unit of _folded, the offset in the text of the character it comes from and
    // that character's end.
    QList<PdfTextSpan> _source;
};

} // namespace mivo
