#pragma once

#include <QRegularExpression>
#include <QString>

namespace mivo {

// The direction of an exam text: right to left as soon as one code point lies in U+0600-U+08FF
// or U+FB50-U+FDFF (Arabic script with its supplements and presentation forms), left to right
// otherwise. Surrogate pairs count as one code point. The exam page's prompts follow it too.
Qt::LayoutDirection examDirectionOf(const QString& text);

// A blank in an exam prompt: a run of two or more underscores.
const QRegularExpression& examBlankPattern();

} // namespace mivo
