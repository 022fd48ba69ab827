#include "ui/badge_celebration.h"

#include "l10n/app_strings.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_dialog_body.h"
#include "ui/kit/mivo_dialogs.h"

namespace mivo {

namespace {

MivoButton* closingButton(const QString& label, MivoButtonKind kind, bool seeAll) {
    auto* button = new MivoButton(label, kind);
    button->setCompact(true);
    QObject::connect(button, &MivoPressable::tapped, button,
                     [button, seeAll] { MivoModalRoute::close(button, seeAll); });
    return button;
}

} // namespace

QCoro::Task<> showBadgeCelebration(QWidget* context, QList<BadgeItem> badges,
                                   std::function<void()> onSeeAll) {
    const AppStrings strings = AppStrings::of(context);
    QStringList names;
    for (const BadgeItem& badge : badges)
        names.append(badge.name(strings.languageCode()));
    auto* body = new MivoDialogBody(
        strings.text(QStringLiteral("badgeNew")), names.join(QStringLiteral(" · ")),
        {closingButton(strings.text(QStringLiteral("badgeNice")), MivoButtonKind::ghost, false),
         closingButton(strings.text(QStringLiteral("badgeSeeAll")), MivoButtonKind::primary,
                       true)});
    const std::optional<bool> seeAll = co_await showMivoDialog<bool>(context, body);
    if (seeAll == true)
        onSeeAll();
}

} // namespace mivo
