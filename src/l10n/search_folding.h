#pragma once

#include <QString>

namespace mivo {

// A text folded for searching lists: lower-cased, Arabic kaf and yeh written as the Persian
// letters, tatweel, vowel signs and zero-width (non-)joiners dropped, Persian and Arabic-Indic
// digits as ASCII digits. Nothing else changes: spaces stay as they are.
QString foldForSearch(const QString& text);

} // namespace mivo
