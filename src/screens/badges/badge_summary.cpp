/*
 * Fills a card with the count of earned levels, a ring with the same share as a percent, and a row
 * of recent medals. All of it is computed once from the collection passed in, which is not kept,
 * so new figures need a new summary. The two static functions hold the arithmetic behind the ring
 * and its text.
 */
#include "screens/badges/badge_summary.h"

#include "l10n/app_strings.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_badge_medal.h"
#include "ui/kit/mivo_progress_ring.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"
#include "ui/mivo_wrap_layout.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

namespace mivo {

namespace {

constexpr qreal countSize = 26;
constexpr int ringSize = 64;
constexpr qreal ringStroke = 6;
constexpr int lineGap = 2;
constexpr int medalsGap = 18;
constexpr int medalSpacing = 10;

} // namespace

// The base card needs its content widget before this class's body runs, and the body needs the
// same widget to fill it. So the widget is made here and handed to the private constructor, which
// uses it for both.
BadgeSummary::BadgeSummary(const BadgeCollection& badges, const AppStrings& strings,
                           const QWidget* context, QWidget* parent)
    : BadgeSummary(new QWidget, badges, strings, context, parent) {}

BadgeSummary::BadgeSummary(QWidget* content, const BadgeCollection& badges,
                           const AppStrings& strings, const QWidget* context, QWidget* parent)
    : MivoCard(content, parent) {
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(16);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(lineGap);
    const QList<BadgeItem> earned = badges.earned();
    // The count is in levels, not families: a family with three levels adds three to the total.
    _count = new DirectedText(
        strings.text(QStringLiteral("badgesCount"), {{QStringLiteral("n"), int(earned.size())},
                                                     {QStringLiteral("m"), int(badges.total())}}),
        mivoDisplay(context, countSize));
    texts->addWidget(_count);
    texts->addWidget(
        new DirectedText(strings.text(QStringLiteral("badgesSubtitle")), MivoText::small()));
    head->addLayout(texts, 1);

    // Worked out once, so the ring and the percent inside it come from the same number.
    const qreal share = shareOf(badges);
    _ring = new MivoProgressRing(share, ringSize, ringStroke);
    _ring->setFixedSize(ringSize, ringSize);
    _percent = new DirectedText(
        strings.text(QStringLiteral("percent"), {{QStringLiteral("percent"), percentOf(share)}}),
        MivoText::small().withWeight(QFont::Bold).withColor(MivoColors::text));
    _percent->setAlignment(Qt::AlignHCenter);
    _ring->setChild(_percent);
    head->addWidget(_ring, 0, Qt::AlignVCenter);
    column->addLayout(head);

    // Before the first badge is earned, the gap and the medal row are both left out, and the card
    // ends below the head.
    if (!earned.isEmpty()) {
        column->addSpacing(medalsGap);
        auto* medals = new QWidget;
        auto* wrap = new MivoWrapLayout(medals, medalSpacing, medalSpacing, Qt::AlignLeading);
        // Fewer than six entries is no special case, as mid returns what there is.
        const QList<BadgeItem> recent = badges.recent().mid(0, recentCount);
        for (const BadgeItem& level : recent) {
            auto* medal = new MivoBadgeMedal({.glyph = level.glyph(),
                                              .category = level.category(),
                                              .tier = level.tier(),
                                              .earned = true,
                                              .secret = false,
                                              .progress = std::nullopt},
                                             medalSize);
            // No name is written beside these medals, so each carries its level's name for screen
            // readers.
            medal->setAccessibleName(level.name(strings.languageCode()));
            wrap->addWidget(medal);
            _medals.append(medal);
        }
        column->addWidget(medals);
    }
}

// An empty collection is answered first, as 0 divided by 0 would give no number. Otherwise 3
// earned of 12 gives 0.25.
qreal BadgeSummary::shareOf(const BadgeCollection& badges) {
    const qsizetype total = badges.total();
    return total == 0 ? 0 : qreal(badges.earned().size()) / qreal(total);
}

// Adding a half before the floor rounds to the nearest: 1 of 8 is 12.5 and becomes 13, 1 of 3 is
// 33.3 and becomes 33.
int BadgeSummary::percentOf(qreal share) {
    return int(std::floor(share * 100 + 0.5));
}

} // namespace mivo
