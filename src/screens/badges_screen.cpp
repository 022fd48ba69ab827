/*
 * Runs the badges page: a summary, the filter pills and one section of tiles for each category
 * with something to show. A change of filter or of language ends in rebuild, which shows either
 * the loading body or the content made from the current feed. Content is never patched: its column
 * is emptied and filled anew, while the scroll page around it stays. The lists of pills, titles
 * and grids are refilled on each pass, and the accessors read from them. Tapping a pill leads back
 * to rebuild, tapping a tile opens the family's detail.
 */
#include "screens/badges_screen.h"

#include "app/feed_scope.h"
#include "app/mivo_layout.h"
#include "app/mivo_links.h"
#include "app/mivo_nav.h"
#include "app/mivo_screen.h"
#include "l10n/app_strings.h"
#include "l10n/badge_texts.h"
#include "screens/badges/badge_detail.h"
#include "screens/badges/badge_filter_pill.h"
#include "screens/badges/badge_summary.h"
#include "screens/badges/badge_tile.h"
#include "screens/home/course_grid.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/drop_later.h"
#include "ui/kit/home_section_title.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_loading.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/mivo_page_width.h"
#include "ui/mivo_text.h"
#include "ui/mivo_wrap_layout.h"

#include <QEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace mivo {

namespace {

constexpr int summaryGap = 20;
constexpr int pillSpacing = 8;
constexpr int pillsGap = 24;
constexpr int sectionGap = 28;

} // namespace

BadgesScreen::BadgesScreen(QWidget* parent)
    : QWidget(parent) {
    // The frame starts with the loading body, and that stays if the feed has nothing to show yet.
    // It must exist before the two calls below, which both work on it.
    _frame = new MivoScreen(new MivoLoading, MivoScreenOptions::page(MivoDest::progress), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_frame);
    _applyFrame();
    rebuild();
}

// Badges already at hand are shown even if the feed does not count as loaded. With neither, a page
// still loading is left as it is.
void BadgesScreen::rebuild() {
    const FeedController& feed = FeedScope::of(this);
    if (feed.loaded() || !feed.badges().items().isEmpty()) {
        _showContent();
    } else if (_content) {
        // The feed was cleared: wait for its next load.
        _content = nullptr;
        // As _content is now null, the next _showContent makes a new scroll page instead of
        // filling the column of the one replaced here.
        _frame->setBody(new MivoLoading);
    }
}

// The filter is kept even while the page is loading, and applies once the content is built.
void BadgesScreen::setFilter(Filter filter) {
    _filter = filter;
    rebuild();
}

BadgeSummary* BadgesScreen::summary() const {
    return _summary;
}

DirectedText* BadgesScreen::emptyText() const {
    return _empty;
}

// The guarded pointers turn null when their widget is deleted, so such entries are skipped.
QList<BadgeFilterPill*> BadgesScreen::pills() const {
    QList<BadgeFilterPill*> shown;
    for (const QPointer<BadgeFilterPill>& pill : _pills) {
        if (pill)
            shown.append(pill);
    }
    return shown;
}

QList<HomeSectionTitle*> BadgesScreen::sectionTitles() const {
    QList<HomeSectionTitle*> shown;
    for (const QPointer<HomeSectionTitle>& title : _titles) {
        if (title)
            shown.append(title);
    }
    return shown;
}

QList<CourseGrid*> BadgesScreen::grids() const {
    QList<CourseGrid*> shown;
    for (const QPointer<CourseGrid>& grid : _grids) {
        if (grid)
            shown.append(grid);
    }
    return shown;
}

// The cast holds because _addSection puts nothing but BadgeTile widgets into the grids. Another
// kind of card there would break it.
QList<BadgeTile*> BadgesScreen::tiles() const {
    QList<BadgeTile*> shown;
    for (CourseGrid* grid : grids()) {
        for (QWidget* card : grid->cards())
            shown.append(static_cast<BadgeTile*>(card));
    }
    return shown;
}

// A family with 1 of 3 levels earned passes both filters; with 0 of 3 it passes only as open, with
// 3 of 3 only as earned.
bool BadgesScreen::_passes(const BadgeFamily& family, Filter filter) {
    switch (filter) {
    case Filter::earned:
        return family.earned() > 0;
    case Filter::open:
        return family.earned() < family.levels().size();
    case Filter::all:
        break;
    }
    return true;
}

// As many whole tile units as fit, but at least 2 columns on a narrow page and at most 8 on a wide
// one.
int BadgesScreen::_columns(int width) {
    return std::clamp(width / tileUnit, 2, 8);
}

void BadgesScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange && _frame) {
        _applyFrame();
        rebuild(); // the texts of the other language
    }
}

// The options are made from scratch and set whole, so each call must fill in all of them, not just
// the title in the new language.
void BadgesScreen::_applyFrame() {
    MivoScreenOptions options = MivoScreenOptions::page(MivoDest::progress);
    options.title = AppStrings::of(this).text(QStringLiteral("badgesTitle"));
    options.showBack = true;
    options.largeTitle = true;
    options.maxWidth = MivoPageWidth::ordinary;
    // The frame keeps this callback, so it holds a guarded pointer and does nothing if the screen
    // is gone by then.
    const QPointer<BadgesScreen> self(this);
    options.onBack = [self] {
        if (self)
            MivoNav::read(self).go(MivoLinks::progress());
    };
    _frame->setOptions(options);
}

void BadgesScreen::_showContent() {
    if (_content) {
        // Deleting a layout item does not delete its widget, so the two are disposed of
        // separately.
        while (QLayoutItem* item = _column->takeAt(0)) {
            dropLater(item->widget()); // a pill or a tile may be inside its own tap
            delete item;
        }
    } else {
        _content = new QWidget;
        _column = new QVBoxLayout(_content);
        _column->setContentsMargins(0, 0, 0, 0);
        _column->setSpacing(0);
        _frame->setBody(mivoScrollPage(_content, MivoPageWidth::ordinary));
    }
    // The old widgets may still exist at this point, so their pointers are not null yet. Without
    // clearing, the accessors could return old pills and tiles along with the new ones.
    _summary = nullptr;
    _pills.clear();
    _empty = nullptr;
    _titles.clear();
    _grids.clear();

    const FeedController& feed = FeedScope::read(this);
    const AppStrings strings = AppStrings::of(this);
    const BadgeCollection& badges = feed.badges();
    const QList<BadgeFamily> families = BadgeFamily::of(badges);

    _summary = new BadgeSummary(badges, strings, this, _content);
    _column->addWidget(_summary);
    _column->addSpacing(summaryGap);

    auto* pillRow = new QWidget(_content);
    // The page's entry: the first filter, "All".
    mivoSetEntry(pillRow);
    auto* wrap = new MivoWrapLayout(pillRow, pillSpacing, pillSpacing, Qt::AlignLeading);
    const std::pair<Filter, QString> choices[] = {
        {Filter::all, strings.text(QStringLiteral("badgeFilterAll"))},
        {Filter::earned, strings.text(QStringLiteral("badgeFilterEarned"))},
        {Filter::open, strings.text(QStringLiteral("badgeFilterOpen"))},
    };
    for (const auto& [value, label] : choices) {
        auto* pill = new BadgeFilterPill(label, value == _filter);
        // A copy for the lambda, which runs long after this loop has ended.
        const Filter chosen = value;
        // The tap rebuilds the page and so replaces the very pill that sent it.
        connect(pill, &MivoPressable::tapped, this, [this, chosen] { setFilter(chosen); });
        wrap->addWidget(pill);
        _pills.append(pill);
    }
    _column->addWidget(pillRow);
    _column->addSpacing(pillsGap);

    // Gathered over all categories, only to learn whether the filter leaves anything to show.
    QList<BadgeFamily> passing;
    for (const BadgeFamily& family : families) {
        if (_passes(family, _filter))
            passing.append(family);
    }
    if (passing.isEmpty()) {
        _empty = new DirectedText(strings.text(QStringLiteral("badgeEmptyFilter")),
                                  MivoText::small(), _content);
        _empty->setAlignment(Qt::AlignHCenter);
        _column->addWidget(_empty);
    }

    bool first = true;
    for (const QString& category : badgeCategories()) {
        // Two lists are kept: the section's title counts every family of the category, while its
        // tiles show only those that pass the filter.
        QList<BadgeFamily> all;
        QList<BadgeFamily> shown;
        for (const BadgeFamily& family : families) {
            if (family.category() != category)
                continue;
            all.append(family);
            if (_passes(family, _filter))
                shown.append(family);
        }
        // A category with nothing to show leaves neither a title nor a gap.
        if (shown.isEmpty())
            continue;
        // The gap goes between sections only; the first one already has the gap below the pills.
        if (!first)
            _column->addSpacing(sectionGap);
        first = false;
        _addSection(category, shown, all);
    }
    // The pills are made anew: the page's focus scope takes the keyboard to the same pill once
    // it shows, without a screen reader hearing it again.
    _column->addStretch(1);
}

void BadgesScreen::_addSection(const QString& category, const QList<BadgeFamily>& passing,
                               const QList<BadgeFamily>& all) {
    const AppStrings strings = AppStrings::of(this);
    int earned = 0;
    int levels = 0;
    // Families with 1 of 3 and 2 of 2 levels earned give 3/5, whichever filter is chosen.
    for (const BadgeFamily& family : all) {
        earned += family.earned();
        levels += int(family.levels().size());
    }
    auto* title = new HomeSectionTitle(badgeCategoryName(strings, category) + strings.separator() +
                                           strings.number(earned) + u'/' + strings.number(levels),
                                       std::nullopt, _content);
    _column->addWidget(title);
    _titles.append(title);

    auto* grid = new CourseGrid(
        tileGap, [](int width, int) { return _columns(width); }, _content);
    QList<QWidget*> tiles;
    for (const BadgeFamily& family : passing) {
        auto* tile = new BadgeTile(family, strings);
        // The family is captured by value, since the list it comes from is gone once the page has
        // been built.
        connect(tile, &MivoPressable::tapped, this, [this, family] { _open(family); });
        tiles.append(tile);
    }
    _column->addWidget(grid);
    grid->setCards(tiles);
    _grids.append(grid);
}

// The reference points into the tapped tile's own callback, which a rebuild can destroy while the
// sheet is open. This works because showBadgeDetail takes its own copy.
void BadgesScreen::_open(const BadgeFamily& family) {
    // The sheet keeps the family it opened with; the task runs on by itself.
    [[maybe_unused]] QCoro::Task<> detail = showBadgeDetail(this, family);
}

} // namespace mivo
