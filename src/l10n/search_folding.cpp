/*
 * Reduces spelling variants of a word to one form, so the search term and the searched text must
 * both be folded before they are compared.
 */
#include "l10n/search_folding.h"

#include "l10n/persian_digits.h"

#include <QList>

namespace mivo {

QString foldForSearch(const QString& text) {
    QString folded;
    const QString lower = latinDigits(text).toLower();
    folded.reserve(lower.size());
    // Goes by code point, so a character outside the BMP is copied whole.
    for (const char32_t c : lower.toUcs4()) {
        if (c == U'\u0643')
            folded.append(QChar(u'\u06A9'));
        else if (c == U'\u0649' || c == U'\u064A')
            folded.append(QChar(u'\u06CC'));
        else if (c == U'\u0640' || (c >= U'\u064B' && c <= U'\u065F') || c == U'\u200C' ||
                 c == U'\u200D')
            continue;
        else
            folded.append(QString::fromUcs4(&c, 1));
    }
    return folded;
}

} // namespace mivo
