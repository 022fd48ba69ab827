/*
 * Sets the process-wide default locale, the layout direction and the translator for Qt's own
 * texts. The direction and the translator are touched only when they differ from what is in use.
 * The translator lives in a function-local static, because Qt does not take ownership of an
 * installed one and it must outlive its use.
 */
#include "l10n/interface_language.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>
#include <optional>

namespace mivo {

namespace {

// Qt's own translations of the language, when the system has them; none for English.
std::unique_ptr<QTranslator> qtTextsOf(const QLocale& locale) {
    if (locale.language() == QLocale::English)
        return nullptr;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    return translator;
}

// Qt's translations in use and the language they were looked for.
struct QtTexts {
    std::unique_ptr<QTranslator> translator;
    std::optional<QLocale::Language> language;
};

QtTexts& qtTexts() {
    static QtTexts texts;
    return texts;
}

} // namespace

bool setInterfaceLanguage(const QLocale& locale) {
    // Must be read before setDefault, since QLocale() is a copy of the default. The whole locale
    // is compared, so a change of territory alone returns true yet keeps the translator.
    const bool changed = locale != QLocale();
    QLocale::setDefault(locale);
    const Qt::LayoutDirection direction =
        locale.textDirection() == Qt::RightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    if (QGuiApplication::layoutDirection() != direction)
        QGuiApplication::setLayoutDirection(direction);
    QtTexts& texts = qtTexts();
    // The optional starts empty, so the first call gets in here whatever the locale. The old
    // translator is removed before the assignment destroys it, and the language is stored even
    // when nothing was loaded, which avoids repeating the search.
    if (texts.language != locale.language()) {
        if (texts.translator)
            QCoreApplication::removeTranslator(texts.translator.get());
        texts.translator = qtTextsOf(locale);
        texts.language = locale.language();
        if (texts.translator)
            QCoreApplication::installTranslator(texts.translator.get());
    }
    return changed;
}

} // namespace mivo
