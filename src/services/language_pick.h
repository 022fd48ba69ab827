#pragma once

#include <QString>
#include <QStringView>

namespace mivo {

// Picking one of a record's two texts by the interface language code. The rules differ by record
// for codes other than "fa" and "en" and for empty texts; both fall back to the Persian text.

// The English text under "en" when it is not empty; otherwise the Persian text.
inline const QString& englishWhenAsked(QStringView languageCode, const QString& persian,
                                       const QString& english) {
    return languageCode == u"en" && !english.isEmpty() ? english : persian;
}

// The Persian text under "fa" or when the English text is empty; otherwise the English text.
inline const QString& persianUnlessEnglish(QStringView languageCode, const QString& persian,
                                           const QString& english) {
    return languageCode == u"fa" || english.isEmpty() ? persian : english;
}

} // namespace mivo
