#pragma once

#include <QString>
#include <QStringList>

namespace mivo {

// How typed answers are compared with what an exercise accepts.
enum class AnswerFolding {
    // Trimmed, lower case, every run of white space one space.
    clean,
    // As clean, after everything but letters, numbers, white space, apostrophes (U+0027 and
    // U+2019) and hyphen-minus became a space: punctuation, combining marks and the zero-width
    // non-joiner included. Digits of any script stay as they are.
    spoken,
};

QString foldAnswer(const QString& text, AnswerFolding folding);

// Whether some candidate that is not blank folds to the same text as the answer.
bool matchesAny(const QStringList& candidates, const QString& answer, AnswerFolding folding);

} // namespace mivo
