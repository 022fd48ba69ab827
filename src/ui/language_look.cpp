/*
 * Finds a course language's colour and own name from loose text hints. Each hint is lower-cased
 * and cut into words, a word leads through the alias table to a language code, and the code picks
 * the row in the table of looks. Both tables are built on first use and stay unchanged afterwards.
 */
#include "ui/language_look.h"

#include "ui/mivo_colors.h"

#include <QHash>
#include <QRegularExpression>

namespace mivo {

namespace {

// The code ties a row to the aliases: a code used there but absent here would never give a look.
struct Known {
    QString code;
    QColor color;
    QString name;
};

// In the order of the table of looks, which also orders the pastels of book covers.
const QList<Known>& looks() {
    static const QList<Known> looks{
        {QStringLiteral("sv"), MivoColors::peach, QStringLiteral("Svenska")},
        {QStringLiteral("no"), mivoArgb(0xFFD5DCF9), QStringLiteral("Norsk")},
        {QStringLiteral("en"), mivoArgb(0xFFD3E8DB), QStringLiteral("English")},
        {QStringLiteral("de"), mivoArgb(0xFFE4DAF6), QStringLiteral("Deutsch")},
        {QStringLiteral("ko"), mivoArgb(0xFFF5D6DE), QStringLiteral("한국어")},
    };
    return looks;
}

// Lower-case words that name a language, to its code.
const QHash<QString, QString>& aliases() {
    // Words must be in lower case, since they are compared with lower-cased hints. If a word stood
    // under two languages, the later entry would replace the earlier one.
    static const QHash<QString, QString> aliases = [] {
        const QList<std::pair<QString, QStringList>> words{
            {QStringLiteral("sv"), {"sv", "swe", "swedish", "svenska", QStringLiteral("سوئدی")}},
            {QStringLiteral("no"),
             {"no", "nb", "nn", "nor", "norwegian", "norsk", QStringLiteral("نروژی")}},
            {QStringLiteral("en"), {"en", "eng", "english", QStringLiteral("انگلیسی")}},
            {QStringLiteral("de"),
             {"de", "ger", "deu", "german", "deutsch", QStringLiteral("آلمانی")}},
            {QStringLiteral("ko"),
             {"ko", "kor", "korean", QStringLiteral("کره\u200cای"), QStringLiteral("کرهای")}},
        };
        QHash<QString, QString> map;
        for (const auto& [code, list] : words) {
            for (const QString& word : list)
                map.insert(word, code);
        }
        return map;
    }();
    return aliases;
}

} // namespace

LanguageLook::LanguageLook(QColor color, std::optional<QString> name)
    : _color(color)
    , _name(std::move(name)) {}

QList<QColor> LanguageLook::colors() {
    QList<QColor> colors;
    for (const Known& look : looks())
        colors.append(look.color);
    return colors;
}

// Earlier hints win over later ones, and within a hint the first known word wins: "DE/sv" gives
// Deutsch. Hints that are empty or hold no known word are passed over.
LanguageLook LanguageLook::of(const QStringList& hints) {
    // White space, underscores, hyphens, middle dots, full stops, commas and slashes split words;
    // the zero-width non-joiner does not.
    static const QRegularExpression separators(QStringLiteral("[\\s_\\-\u00B7.,/]+"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    for (const QString& hint : hints) {
        for (const QString& word : hint.toLower().split(separators, Qt::SkipEmptyParts)) {
            // Whole words only: "en_US" splits into "en" and "us" and gives English, while
            // "enskilda" matches nothing.
            const auto code = aliases().constFind(word);
            if (code == aliases().cend())
                continue;
            for (const Known& look : looks()) {
                if (look.code == *code)
                    return LanguageLook(look.color, look.name);
            }
        }
    }
    // Peach is also the colour of Svenska, so only the missing name tells that no language was
    // recognised.
    return LanguageLook(MivoColors::peach, std::nullopt);
}

} // namespace mivo
