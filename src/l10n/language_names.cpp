#include "l10n/language_names.h"

#include "l10n/app_strings.h"

#include <QLocale>

namespace mivo {

QString languageName(const AppStrings& strings, const QString& code) {
    const QString trimmed = code.trimmed().toLower();
    if (trimmed.size() == 2) {
        const QString key =
            QStringLiteral("languageName") + trimmed.at(0).toUpper() + trimmed.at(1);
        const QString named = strings.text(key);
        if (named != key)
            return named;
    }
    const QLocale locale(trimmed);
    if (trimmed.isEmpty() || locale.language() == QLocale::C)
        return code;
    return strings.languageCode() == u"fa" ? locale.nativeLanguageName()
                                           : QLocale::languageToString(locale.language());
}

} // namespace mivo
