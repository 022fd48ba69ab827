#include "ui/badge_celebration.h"

#include "l10n/app_strings.h"
#include "ui/badge_reveal.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_badge_medal.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_dialogs.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"

#include <QVBoxLayout>

#include <algorithm>

namespace mivo {

namespace {

constexpr int padding = 24;
constexpr int medalSize = 150;
constexpr qreal nameSize = 30;
constexpr int textGap = 8;
constexpr int actionsGap = 22;
constexpr int actionSpacing = 8;

// The dialog's content. It opens unasked, while the learner may still be typing (a one-time code
// that signs in at its last digit): the dialog itself takes the keyboard as it shows, so that no
// key meant for the page presses one of its buttons unseen. Tab reaches them.
class CelebrationBody : public QWidget {
protected:
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        if (MivoModalRoute* route = MivoModalRoute::of(this))
            route->setFocus(Qt::OtherFocusReason);
    }
};

// A centred text of the dialog.
DirectedText* centred(const QString& text, const MivoTextStyle& style) {
    auto* label = new DirectedText(text, style);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

MivoButton* closingButton(const QString& label, MivoButtonKind kind, bool seeAll) {
    auto* button = new MivoButton(label, kind);
    button->setExpand(true);
    QObject::connect(button, &MivoPressable::tapped, button,
                     [button, seeAll] { MivoModalRoute::close(button, seeAll); });
    return button;
}

QWidget* celebrationBody(const QWidget* context, const QList<BadgeItem>& ordered) {
    const AppStrings strings = AppStrings::of(context);
    const QString language = strings.languageCode();
    const BadgeItem& featured = ordered.first();

    auto* body = new CelebrationBody;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(0);

    column->addWidget(
        centred(strings.text(QStringLiteral("badgeNew")),
                MivoText::small().withWeight(QFont::Bold).withColor(MivoColors::gold)));
    const MivoBadgeMedal::Inputs medal{.glyph = featured.glyph(),
                                       .category = featured.category(),
                                       .tier = featured.tier(),
                                       .earned = true,
                                       .secret = false,
                                       .progress = std::nullopt};
    column->addWidget(new BadgeReveal(new MivoBadgeMedal(medal, medalSize)), 0, Qt::AlignHCenter);

    auto* name = centred(featured.name(language), mivoDisplay(context, nameSize));
    name->setHeading(true);
    column->addWidget(name);
    column->addSpacing(textGap);
    column->addWidget(
        centred(featured.description(language), MivoText::body().withColor(MivoColors::muted)));
    if (ordered.size() > 1) {
        column->addSpacing(textGap);
        column->addWidget(centred(strings.text(QStringLiteral("badgeMoreCount"),
                                               {{QStringLiteral("n"), int(ordered.size() - 1)}}),
                                  MivoText::small().withColor(MivoColors::gold)));
    }
    column->addSpacing(actionsGap);
    column->addWidget(
        closingButton(strings.text(QStringLiteral("badgeSeeAll")), MivoButtonKind::primary, true));
    column->addSpacing(actionSpacing);
    column->addWidget(
        closingButton(strings.text(QStringLiteral("badgeNice")), MivoButtonKind::ghost, false));
    return body;
}

} // namespace

int badgeTierRank(const QString& tier) {
    if (tier == u"diamond")
        return 4;
    if (tier == u"gold")
        return 3;
    if (tier == u"silver" || tier.isEmpty())
        return 2;
    if (tier == u"bronze")
        return 1;
    return 0;
}

QList<BadgeItem> celebrationOrder(QList<BadgeItem> badges) {
    std::stable_sort(badges.begin(), badges.end(), [](const BadgeItem& a, const BadgeItem& b) {
        return badgeTierRank(a.tier()) > badgeTierRank(b.tier());
    });
    return badges;
}

QCoro::Task<> showBadgeCelebration(QWidget* context, QList<BadgeItem> badges,
                                   std::function<void()> onSeeAll) {
    if (badges.isEmpty())
        co_return; // nothing to announce
    // Built once from this copy: later changes of the feed do not reach the open dialog.
    QWidget* body = celebrationBody(context, celebrationOrder(std::move(badges)));
    const std::optional<bool> seeAll = co_await showMivoDialog<bool>(context, body);
    // The dialog is closed by now: the page opens without it.
    if (seeAll == true && onSeeAll)
        onSeeAll();
}

} // namespace mivo
