#include "app/route_table.h"

#include "app/session_scope.h"
#include "app/uri_segments.h"
#include "l10n/app_strings.h"
#include "screens/placeholder_screen.h"

namespace mivo {

namespace {

MivoRoutePage placeholder(const QString& name, const QString& title, const QStringList& arguments) {
    return {name, title, [name, arguments] { return new PlaceholderScreen(name, arguments); },
            [arguments](QWidget* content) {
                static_cast<PlaceholderScreen*>(content)->setArguments(arguments);
            }};
}

} // namespace

QList<MivoRoutePage> buildPages(QWidget* context, const QUrl& uri) {
    const AppSession& session = SessionScope::of(context);
    const QString appName = AppStrings::of(context).text(QStringLiteral("appName"));
    switch (session.phase()) {
    case SessionPhase::restoring:
    case SessionPhase::loadingAccount:
        return {placeholder(QStringLiteral("boot"), appName, {})};
    case SessionPhase::signedOut:
        return {placeholder(QStringLiteral("sign-in"), appName, {})};
    case SessionPhase::accountError:
        return {placeholder(QStringLiteral("account-error"), appName, {})};
    case SessionPhase::needsProfile:
        return {placeholder(QStringLiteral("setup-profile"), appName, {})};
    case SessionPhase::ready:
        break;
    }
    QList<MivoRoutePage> pages{placeholder(QStringLiteral("home"), appName, {})};
    const QStringList segments = uriSegments(uri);
    if (!segments.isEmpty())
        pages.append(placeholder(segments.join(u'/'), appName, {uri.query()}));
    return pages;
}

} // namespace mivo
