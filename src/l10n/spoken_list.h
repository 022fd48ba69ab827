#pragma once

#include <QLocale>
#include <QStringList>

namespace mivo {

// Names a screen reader says as one, joined with the comma of the language ("، " in Persian).
QString spokenList(const QLocale& locale, const QStringList& names);

// Parts a screen reader says one after another as sentences (a title, then its state line),
// empty ones left out: each ends with a stop, unless it ends with one of its own ("My name is…",
// "Vad heter du?", "اسمت چیست؟"), closing quotes, brackets and direction marks after it aside.
QString spokenSentences(const QStringList& parts);

} // namespace mivo
