#pragma once

#include <QLocale>
#include <QStringList>

namespace mivo {

// Names a screen reader says as one, joined with the comma of the language ("، " in Persian).
QString spokenList(const QLocale& locale, const QStringList& names);

} // namespace mivo
