/*
 * Finds a language's name through a fixed table of translation keys, then through Qt's names, and
 * last falls back to the code. The lookup uses a trimmed, lower-cased copy, so " SV " finds "sv".
 */
#include "l10n/language_names.h"

#include "l10n/app_strings.h"

#include <QHash>
#include <QLocale>

namespace mivo {

QString languageName(const AppStrings& strings, const QString& code) {
    static const QHash<QString, QString> keys{
        {QStringLiteral("fa"), QStringLiteral("languageNameFa")},
        {QStringLiteral("en"), QStringLiteral("languageNameEn")},
        {QStringLiteral("sv"), QStringLiteral("languageNameSv")},
        {QStringLiteral("no"), QStringLiteral("languageNameNo")},
        {QStringLiteral("de"), QStringLiteral("languageNameDe")},
        {QStringLiteral("ko"), QStringLiteral("languageNameKo")},
    };
    const QString trimmed = code.trimmed().toLower();
    if (const auto key = keys.constFind(trimmed); key != keys.constEnd())
        return strings.text(*key);
    const QLocale locale(trimmed);
    // QLocale becomes the C locale for a name it cannot interpret; the code goes back untrimmed
    // and in its own case.
    if (trimmed.isEmpty() || locale.language() == QLocale::C)
        return code;
    // For "fr" this gives "français" in a Persian interface and "French" in others.
    return strings.languageCode() == u"fa" ? locale.nativeLanguageName()
                                           : QLocale::languageToString(locale.language());
}

} // namespace mivo
