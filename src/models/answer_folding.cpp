/*
 * Brings the typed answer and the accepted candidates to one folded form and compares them for
 * equality. The spoken folding first blanks out characters, then calls foldAnswer again with the
 * clean folding to collapse the spaces.
 */
#include "models/answer_folding.h"

#include <QList>

#include <algorithm>

namespace mivo {

namespace {

bool isSpokenCharacter(char32_t c) {
    return QChar::isLetterOrNumber(c) || QChar::isSpace(c) || c == U'\'' || c == U'\u2019' ||
           c == U'-';
}

} // namespace

QString foldAnswer(const QString& text, AnswerFolding folding) {
    if (folding == AnswerFolding::clean)
        return text.simplified().toLower();
    QString spoken;
    spoken.reserve(text.size());
    // By code point, so that letters beyond the first plane stay letters.
    for (const char32_t c : text.toUcs4()) {
        // A space instead of plain removal keeps words apart: "well,done" becomes "well done", not
        // "welldone".
        if (isSpokenCharacter(c))
            spoken += QStringView(QChar::fromUcs4(c));
        else
            spoken += QLatin1Char(' ');
    }
    return foldAnswer(spoken, AnswerFolding::clean);
}

bool matchesAny(const QStringList& candidates, const QString& answer, AnswerFolding folding) {
    const QString folded = foldAnswer(answer, folding);
    return std::any_of(candidates.begin(), candidates.end(), [&](const QString& candidate) {
        // Without the blank check, an empty answer would match a blank candidate.
        return !candidate.trimmed().isEmpty() && foldAnswer(candidate, folding) == folded;
    });
}

} // namespace mivo
