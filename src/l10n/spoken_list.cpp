/*
 * Joins names or sentences into one string for a screen reader. spokenSentences puts a stop
 * between two parts only when endsWithStop finds none at the end of what is joined so far; the
 * last part is left as it came.
 */
#include "l10n/spoken_list.h"

namespace mivo {

namespace {

// What may follow a sentence's stop and still belong to it: closing quotes and brackets, and the
// marks and isolates that set a part's direction.
bool closesAfterStop(char16_t c) {
    switch (c) {
    case u'"':
    case u'\'':
    case u')':
    case u']':
    case u'\u00BB': // »
    case u'\u2019': // ’
    case u'\u201D': // ”
    case u'\u200E':
    case u'\u200F':
        return true;
    default:
        return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
    }
}

// Walks back over closers and spaces to the character that decides: in "Hej!" followed by U+2069
// and a space, indexes 5 and 4 are skipped and the "!" at 3 counts.
bool endsWithStop(const QString& text) {
    qsizetype at = text.size() - 1;
    while (at >= 0 && (closesAfterStop(text.at(at).unicode()) || text.at(at).isSpace()))
        --at;
    if (at < 0)
        return false;
    switch (text.at(at).unicode()) {
    case u'.':
    case u'!':
    case u'?':
    case u':':
    case u';':
    case u'\u2026': // …
    case u'\u061F': // ؟
    case u'\u061B': // ؛
        return true;
    default:
        return false;
    }
}

} // namespace

QString spokenList(const QLocale& locale, const QStringList& names) {
    return names.join(locale.language() == QLocale::Persian ? QStringLiteral("\u060C ")
                                                            : QStringLiteral(", "));
}

QString spokenSentences(const QStringList& parts) {
    QString spoken;
    for (const QString& part : parts) {
        // Trimming serves only this test; a part that is kept goes in with its own spaces.
        if (part.trimmed().isEmpty())
            continue;
        // "A" and "B" give "A. B", while "A?" and "B" give "A? B".
        if (!spoken.isEmpty())
            spoken += endsWithStop(spoken) ? QStringLiteral(" ") : QStringLiteral(". ");
        spoken += part;
    }
    return spoken;
}

} // namespace mivo
