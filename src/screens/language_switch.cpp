/*
 * Makes a link that switches the interface between English and Persian, judging the current
 * language from the widget's strings.
 */
#include "screens/language_switch.h"

#include "app/app_session.h"
#include "app/session_scope.h"
#include "l10n/app_strings.h"
#include "ui/kit/mivo_link.h"

#include <QObject>

namespace mivo {

namespace {

bool isPersian(const QWidget* widget) {
    return AppStrings::of(widget).languageCode() == QLatin1String("fa");
}

} // namespace

MivoLink* makeLanguageSwitch(QWidget* screen) {
    const AppStrings strings = AppStrings::of(screen);
    auto* link =
        new MivoLink(isPersian(screen) ? QStringLiteral("English") : QStringLiteral("فارسی"),
                     MivoIcon::language);
    link->setAccessibleName(strings.text(QStringLiteral("switchLanguage")));
    // With the screen as context, the connection ends when the screen is destroyed, so the
    // captured pointer is not used after that.
    QObject::connect(link, &MivoLink::tapped, screen, [screen] {
        // Read at the tap, not when the link was made, since the language may have changed in
        // between.
        const bool toEnglish = isPersian(screen);
        // The task ends at once; nothing runs after it.
        [[maybe_unused]] QCoro::Task<> changed = SessionScope::read(screen).changeLocale(
            toEnglish ? QLocale(QLocale::English) : QLocale(QLocale::Persian, QLocale::Iran));
    });
    return link;
}

} // namespace mivo
