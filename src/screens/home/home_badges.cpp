/*
 * Builds the badges block: a section title and one tappable card holding the recent medals and the
 * progress rows of the next badges. rebuild() is the single place that fills the column; it runs
 * from the constructor, on a language change and as a public slot. Each run discards the old
 * widgets, copies the levels to show out of the feed's collection and creates everything again.
 * The widgets are not updated in place, so changed badges show only after another rebuild(). Taps
 * on the title's action and on the card both lead to the badges page.
 */
#include "screens/home/home_badges.h"

#include "app/feed_scope.h"
#include "app/mivo_links.h"
#include "app/mivo_nav.h"
#include "l10n/app_strings.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/drop_later.h"
#include "ui/kit/home_section_title.h"
#include "ui/kit/mivo_badge_medal.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_divider.h"
#include "ui/kit/mivo_progress_bar.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"
#include "ui/mivo_wrap_layout.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace mivo {

namespace {

constexpr int medalGap = 12;
constexpr int emptyGap = 4;
constexpr int ruleGap = 16;
constexpr int captionGap = 10;
constexpr int nextUpMedal = 40;
constexpr int rowSpacing = 12;
constexpr int barGap = 6;
constexpr int barHeight = 4;

// A list shorter than the count comes back whole, and the order is the one the collection gives.
QList<BadgeItem> firstOf(const QList<BadgeItem>& items, qsizetype count) {
    return items.mid(0, count);
}

} // namespace

HomeBadges::HomeBadges(int size, QWidget* parent)
    : QWidget(parent)
    , _size(size) {
    // The layout has to exist before rebuild(), which empties and fills it.
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    rebuild();
}

QList<BadgeItem> HomeBadges::recentOf(const BadgeCollection& badges) {
    return firstOf(badges.recent(), recentCount);
}

QList<BadgeItem> HomeBadges::nextUpOf(const BadgeCollection& badges) {
    return firstOf(badges.nextUp(), nextUpCount);
}

HomeSectionTitle* HomeBadges::title() const {
    return _title;
}

MivoCard* HomeBadges::card() const {
    return _card;
}

QList<MivoBadgeMedal*> HomeBadges::recentMedals() const {
    QList<MivoBadgeMedal*> medals;
    for (const QPointer<MivoBadgeMedal>& medal : _medals) {
        // The list holds guarded pointers, so a medal destroyed since the last rebuild is left out
        // instead of being returned dangling.
        if (medal)
            medals.append(medal);
    }
    return medals;
}

void HomeBadges::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Texts and badge names are fixed when the widgets are built, so a new language needs new
    // widgets.
    if (event->type() == QEvent::LocaleChange)
        rebuild(); // the names in the other language
}

void HomeBadges::rebuild() {
    const FeedController& feed = FeedScope::of(this);
    // takeAt() hands over the layout item, and deleting that item does not delete its widget; both
    // have to be disposed of.
    while (QLayoutItem* item = _column->takeAt(0)) {
        dropLater(item->widget()); // the card may be inside its own tap
        delete item;
    }
    // A QPointer turns null only when its object is destroyed. Clearing by hand keeps title() and
    // card() from returning outgoing widgets, also when the method returns early below.
    _title = nullptr;
    _card = nullptr;
    _medals.clear();
    _recent.clear();
    _nextUp.clear();

    const BadgeCollection& badges = feed.badges();
    // The test looks at the whole collection, not at the recent levels: with badges but none
    // earned lately, the block still shows, with the empty text in place of the medals.
    if (badges.items().isEmpty()) {
        // Nothing to show, and no room taken.
        setVisible(false);
        return;
    }
    // Both lists must be set before _content() is called, because it reads them from the fields.
    _recent = recentOf(badges);
    _nextUp = nextUpOf(badges);
    const AppStrings strings = AppStrings::of(this);

    _title = new HomeSectionTitle(strings.text(QStringLiteral("homeBadges")),
                                  strings.text(QStringLiteral("badgeSeeAll")), this);
    connect(_title, &HomeSectionTitle::actionTapped, this, &HomeBadges::_openBadges);
    _column->addWidget(_title);

    // _content() also appends to _medals, which is why that list is cleared earlier in the method.
    _card = new MivoCard(_content(strings.languageCode()), this);
    _card->setTappable(true);
    _card->setLabel(strings.text(QStringLiteral("badgesTitle")));
    connect(_card, &MivoPressable::tapped, this, &HomeBadges::_openBadges);
    _column->addWidget(_card);
    // Brings the block back after an earlier rebuild without badges had hidden it.
    setVisible(true);
}

// Builds the inside of the card from _recent and _nextUp. The two parts are independent: the first
// shows medals or the empty text, and the second, with its divider, appears only if there are next
// badges. The language argument picks the badge names, while the other texts come from the strings
// of this widget.
QWidget* HomeBadges::_content(const QString& language) {
    const AppStrings strings = AppStrings::of(this);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    if (!_recent.isEmpty()) {
        auto* medals = new QWidget;
        auto* wrap = new MivoWrapLayout(medals, medalGap, medalGap, Qt::AlignLeading);
        // as_const keeps the loop from detaching the list, which may share its data with another
        // copy.
        for (const BadgeItem& level : std::as_const(_recent)) {
            auto* medal = new MivoBadgeMedal({.glyph = level.glyph(),
                                              .category = level.category(),
                                              .tier = level.tier(),
                                              .earned = true,
                                              .secret = false,
                                              .progress = std::nullopt},
                                             _size);
            medal->setAccessibleName(level.name(language));
            wrap->addWidget(medal);
            _medals.append(medal);
        }
        column->addWidget(medals);
    } else {
        column->addWidget(new DirectedText(strings.text(QStringLiteral("badgeHomeEmpty")),
                                           MivoText::bodyStrong()));
        column->addSpacing(emptyGap);
        column->addWidget(new DirectedText(strings.text(QStringLiteral("badgeHomeEmptyBody")),
                                           MivoText::small()));
    }

    if (!_nextUp.isEmpty()) {
        column->addSpacing(ruleGap);
        column->addWidget(new MivoDivider);
        column->addSpacing(ruleGap);
        column->addWidget(
            new DirectedText(strings.text(QStringLiteral("badgeNextUp")), MivoText::caption()));
        for (const BadgeItem& level : std::as_const(_nextUp)) {
            column->addSpacing(captionGap);
            column->addWidget(_nextUpRow(level, language));
        }
    }
    return content;
}

QWidget* HomeBadges::_nextUpRow(const BadgeItem& level, const QString& language) {
    const AppStrings strings = AppStrings::of(this);
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(rowSpacing);
    // The medal is drawn as not earned and gets no progress of its own; the bar and the count
    // beside it carry that.
    line->addWidget(new MivoBadgeMedal({.glyph = level.glyph(),
                                        .category = level.category(),
                                        .tier = level.tier(),
                                        .earned = false,
                                        .secret = false,
                                        .progress = std::nullopt},
                                       nextUpMedal));

    auto* texts = new QWidget;
    auto* column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(barGap);
    auto* name = new DirectedText(level.name(language), MivoText::small().withWeight(QFont::Bold));
    // A long name is cut with an ellipsis on its single line, so it cannot make the row taller.
    name->setMaxLines(1);
    name->setEllipsis(true);
    column->addWidget(name);
    auto* bar = new MivoProgressBar(level.ratio(), barHeight);
    bar->setFillColor(MivoColors::gold);
    bar->setTrackColor(MivoColors::raised);
    // The bar carries the badge name as its label, so the label says which badge the progress
    // belongs to.
    bar->setLabel(level.name(language));
    column->addWidget(bar);
    // The stretch gives the name and bar the width left over by the medal and the count.
    line->addWidget(texts, 1);

    // The count is filled from the raw numbers, not from the ratio behind the bar: progress 3 with
    // threshold 10 passes n = 3 and m = 10 to the text.
    line->addWidget(new DirectedText(
        strings.text(QStringLiteral("badgeProgressOf"), {{QStringLiteral("n"), level.progress()},
                                                         {QStringLiteral("m"), level.threshold()}}),
        MivoText::caption()));
    return row;
}

void HomeBadges::_openBadges() {
    MivoNav::read(this).go(MivoLinks::badges());
}

} // namespace mivo
