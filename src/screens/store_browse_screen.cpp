/*
 * Shows a searchable, filterable list of store books and keeps the search, filters and order in
 * step with the address. User changes end in _changed, which rewrites the address and asks for
 * page one; "show more" goes straight to _fetch. Each load carries the generation it was started
 * under, and its result is applied only if that number is still current. The outcome lands in the
 * shared state (_books, _total, _page, _loading, _error), from which _render makes new pills and
 * results and swaps them into the column. Language changes come in through rebuild, which renders
 * again without a new load.
 */
#include "screens/store_browse_screen.h"

#include "app/app_session.h"
#include "app/mivo_layout.h"
#include "app/mivo_links.h"
#include "app/mivo_nav.h"
#include "app/mivo_screen.h"
#include "app/session_scope.h"
#include "app/store_controller.h"
#include "app/store_scope.h"
#include "l10n/app_strings.h"
#include "screens/store/cart_button.h"
#include "screens/store/store_display.h"
#include "screens/store/store_grid.h"
#include "screens/store/store_pill.h"
#include "screens/store/store_pill_row.h"
#include "services/core_api.h"
#include "services/core_api_exception.h"
#include "services/records/store_book_page.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/drop_later.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_choice_sheet.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_loading.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/kit/mivo_search_field.h"
#include "ui/kit/mivo_toast.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_page_width.h"
#include "ui/mivo_text.h"
#include "ui/widget_task.h"

#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace mivo {

namespace {

// The orders the list offers, in the sheet's order: the value sent and its label.
QList<MivoChoiceOption> sortOptions(const AppStrings& strings) {
    // The sheet and sortLabel both read this list, so an order added here gets its choice and its
    // pill label together. The first entry has an empty value, which is also the state in which
    // the order pill is not marked as selected.
    return {
        {QString(), strings.text(QStringLiteral("storeSortNewest"))},
        {QStringLiteral("best_selling"), strings.text(QStringLiteral("storeSortBest"))},
        {QStringLiteral("biggest_discount"), strings.text(QStringLiteral("storeSortDiscount"))},
        {QStringLiteral("price_asc"), strings.text(QStringLiteral("storeSortPriceAsc"))},
        {QStringLiteral("price_desc"), strings.text(QStringLiteral("storeSortPriceDesc"))},
        {QStringLiteral("title"), strings.text(QStringLiteral("storeSortTitle"))},
    };
}

constexpr int rowGap = 12;
constexpr int spinnerGap = 60;
constexpr int showMoreGap = 28;

// A free coroutine that holds the screen through a QPointer, because the sheet can stay open
// longer than the screen lives. The lines before the co_await use the screen unchecked, so the
// caller has to pass a live one.
QCoro::Task<> pickSortFlow(QPointer<StoreBrowseScreen> screen) {
    const AppStrings strings = AppStrings::of(screen);
    const QList<MivoChoiceOption> options = sortOptions(strings);
    const QVariant selected = screen->sort();
    // The sheet's title is the best-selling order's label.
    const QString title = strings.text(QStringLiteral("storeSortBest"));
    const std::optional<QVariant> picked =
        co_await showMivoChoice(screen, options, selected, title);
    // The screen may have been destroyed during the wait, so it is checked before any use; without
    // a choice the order stays as it was.
    if (!screen || !picked)
        co_return;
    screen->_setSort(picked->toString());
}

} // namespace

StoreBrowseScreen::StoreBrowseScreen(QString query, QString category, bool saleOnly, bool freeOnly,
                                     QString sort, QWidget* parent)
    : QWidget(parent)
    , _initialText(std::move(query))
    , _category(std::move(category))
    , _sale(saleOnly)
    , _free(freeOnly)
    , _sort(std::move(sort))
    , _typing(new QTimer(this)) {
    // Single shot, so one pause in typing gives one search; _typed starts it again on each edit.
    _typing->setSingleShot(true);
    _typing->setInterval(typingPauseMilliseconds);
    connect(_typing, &QTimer::timeout, this, &StoreBrowseScreen::_changed);

    const AppStrings strings = AppStrings::of(this);
    _column = new QWidget(this);
    // The page around the column learns of its new height only when told.
    _column->installEventFilter(this);
    auto* column = new QVBoxLayout(_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _search = new MivoSearchField(strings.text(QStringLiteral("storeSearchHint")),
                                  strings.text(QStringLiteral("searchClear")), MivoColors::field,
                                  _column);
    // Filled before the signals below are connected, so putting in the starting text cannot start
    // the typing timer.
    _search->setText(_initialText);
    // The page's entry: the search its list answers.
    mivoSetEntry(_search);
    connect(_search, &MivoSearchField::textEdited, this, &StoreBrowseScreen::_typed);
    // Submitting searches at once. The timer is stopped first, or the same text would be loaded a
    // second time when the pause ran out.
    connect(_search, &MivoSearchField::submitted, this, [this] {
        _typing->stop();
        _changed();
    });
    column->addWidget(_search);
    // The two gaps touch only until the first _render. Items are then: field 0, gap 1, gap 2,
    // stretch 3. The pills go in at 2, which moves the second gap to 3, and the results go in at
    // 4, before the stretch. Adding or removing an item here means changing those indexes in
    // _render too.
    column->addSpacing(rowGap);
    column->addSpacing(rowGap);
    column->addStretch(1);

    _frame = new MivoScreen(mivoScrollPage(_column, MivoPageWidth::ordinary),
                            MivoScreenOptions::page(MivoDest::library), this);
    _frame->setActions({new CartButton(_frame)});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_frame);

    StoreController& store = StoreScope::read(this);
    // Both loads run on by themselves: a QCoro task is not cancelled when its handle goes out of
    // scope, so the constructor does not wait for them.
    [[maybe_unused]] QCoro::Task<> cart = store.loadCart();
    [[maybe_unused]] QCoro::Task<> library = SessionScope::read(this).loadLibrary();
    _loadCategories();
    // Its _render builds the first pills and results, so _frame and the column layout must exist
    // by now. The rebuild that follows then finds the pills in the current language and only
    // refreshes the frame.
    _fetch();
    rebuild();
}

bool StoreBrowseScreen::eventFilter(QObject* watched, QEvent* event) {
    // The parts below the field changed: the page and its scroll view fit the column again.
    if (watched == _column && event->type() == QEvent::LayoutRequest) {
        // Queued, so the view is fitted after the column has handled this layout request and not
        // in the middle of it. With this screen as the context object, the call is dropped if the
        // screen is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (MivoScrollView* view = MivoScrollView::of(_column))
                    view->rebuild();
            },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void StoreBrowseScreen::setQuery(QString, QString, bool, bool, QString) {}

void StoreBrowseScreen::rebuild() {
    SessionScope::of(this);
    if (_grid)
        _grid->rebuild();
    // The pills and the notices hold texts of the interface language: made anew when it changes.
    if (_pillRow && languageOf(this) != _language)
        _render();
    else
        _renderFrame();
}

QString StoreBrowseScreen::sortLabel(const AppStrings& strings, const QString& sort) {
    for (const MivoChoiceOption& option : sortOptions(strings)) {
        if (!sort.isEmpty() && option.value.toString() == sort)
            return option.label;
    }
    return strings.text(QStringLiteral("storeSortNewest"));
}

QString StoreBrowseScreen::searchText() const {
    return _search->text();
}

bool StoreBrowseScreen::hasFilter() const {
    // Trimmed as in _fetch: a text of spaces only is sent as no search, so it does not count as a
    // filter either.
    return !searchText().trimmed().isEmpty() || !_category.isEmpty() || _sale || _free;
}

bool StoreBrowseScreen::isTypingPending() const {
    return _typing->isActive();
}

void StoreBrowseScreen::_loadCategories() {
    runFor(
        this, SessionScope::read(this).api().storeCategories(),
        [](StoreBrowseScreen& screen, QList<StoreCategory> categories) {
            screen._applyCategories(categories);
        },
        // No pills and the plain title: the list works without them.
        [](StoreBrowseScreen&, std::exception_ptr) {});
}

void StoreBrowseScreen::_applyCategories(const QList<StoreCategory>& categories) {
    _categories = categories;
    _render();
}

// Only a first page raises _generation; a further page shares the number of the list it extends.
// If a further page leaves with ticket 3 and a filter is then toggled, the new first page gets 4,
// and the late answer with 3 is dropped instead of being appended to another list.
void StoreBrowseScreen::_fetch(bool more) {
    if (!more)
        ++_generation;
    const int ticket = _generation;
    // _page moves only when a page has been applied, so after a failed further page the next press
    // asks for the same one again.
    const int page = more ? _page + 1 : 1;
    if (more) {
        _loadingMore = true;
    } else {
        _loading = true;
        _error = nullptr;
    }
    // Rendered before the request is made, so the spinner or the busy button shows while it runs.
    _render();
    StoreBooksQuery query;
    query.query = searchText().trimmed();
    query.category = _category;
    query.freeOnly = _free;
    query.onSale = _sale;
    query.sort = _sort;
    query.page = page;
    runFor(
        this, SessionScope::read(this).api().storeBooks(pageSize, query),
        [ticket, more, page](StoreBrowseScreen& screen, StoreBookPage result) {
            screen._applyPage(ticket, more, page, result.items(), result.total());
        },
        [ticket, more](StoreBrowseScreen& screen, std::exception_ptr failure) {
            screen._applyFailure(ticket, more, failure);
        });
}

void StoreBrowseScreen::_applyPage(int ticket, bool more, int page, const QList<StoreBook>& items,
                                   int total) {
    if (ticket != _generation)
        return; // a newer first page was asked for
    if (more)
        _books += items;
    else
        _books = items;
    _total = total;
    _page = page;
    // Both flags are cleared whichever kind of load ended. A first page can overtake a running
    // further page, whose own answer is then dropped before it could reset _loadingMore.
    _loading = false;
    _loadingMore = false;
    _render();
}

void StoreBrowseScreen::_applyFailure(int ticket, bool more, const std::exception_ptr& failure) {
    if (ticket != _generation)
        return;
    // A failed further page leaves the books on screen and only shows a toast. A failed first page
    // sets _error, which makes _results show the notice in place of the list.
    if (more) {
        // A 401 has signed the learner out already: the page goes with the phase.
        if (!CoreApiException::isSignedOutFailure(failure))
            showMivoToast(this, AppStrings::of(this).error(failure));
    } else {
        _error = failure;
    }
    _loading = false;
    _loadingMore = false;
    _render();
}

// Reads the field as it is now, so a filter toggled during the typing pause already searches for
// the newly typed text.
void StoreBrowseScreen::_changed() {
    _sync();
    _fetch();
}

void StoreBrowseScreen::_sync() {
    MivoNav::read(this).replace(MivoLinks::storeBrowse({.query = searchText().trimmed(),
                                                        .category = _category,
                                                        .sale = _sale,
                                                        .free = _free,
                                                        .sort = _sort}));
}

void StoreBrowseScreen::_typed() {
    // Starting a running timer begins its interval again. With edits at 0, 200 and 400 ms and a
    // pause of 380 ms, the search runs once, at 780 ms.
    _typing->start();
}

QCoro::Task<> StoreBrowseScreen::_pickSort() {
    return pickSortFlow(QPointer<StoreBrowseScreen>(this));
}

void StoreBrowseScreen::_setSort(const QString& sort) {
    // Picking the order already in use neither touches the address nor loads the list again.
    if (sort == _sort)
        return;
    _sort = sort;
    _changed();
}

void StoreBrowseScreen::_clear() {
    // Stopped before the reset, so a search still pending from typing does not load the cleared
    // list a second time. The order is not a filter and stays.
    _typing->stop();
    _search->setText(QString());
    _category.clear();
    _sale = false;
    _free = false;
    _changed();
}

void StoreBrowseScreen::_toggleSale() {
    _sale = !_sale;
    _changed();
}

void StoreBrowseScreen::_toggleFree() {
    _free = !_free;
    _changed();
}

void StoreBrowseScreen::_toggleCategory(const QString& slug) {
    // One category at a time: tapping the selected one removes it, tapping another replaces it.
    _category = _category == slug ? QString() : slug;
    _changed();
}

QList<StorePill*> StoreBrowseScreen::pills() const {
    return _pillRow ? _pillRow->pills() : QList<StorePill*>();
}

StorePill* StoreBrowseScreen::salePill() const {
    return _salePill;
}

StorePill* StoreBrowseScreen::freePill() const {
    return _freePill;
}

StorePill* StoreBrowseScreen::sortPill() const {
    return _sortPill;
}

StorePill* StoreBrowseScreen::categoryPill(const QString& slug) const {
    for (const QPointer<StorePill>& pill : _categoryPills) {
        // Matches the slug that _filters stored as a property on the pill, since the label changes
        // with the language.
        if (pill && pill->property("slug").toString() == slug)
            return pill;
    }
    return nullptr;
}

void StoreBrowseScreen::_renderFrame() {
    const AppStrings strings = AppStrings::of(this);
    MivoScreenOptions options = MivoScreenOptions::page(MivoDest::library);
    options.title = strings.text(QStringLiteral("storeTitle"));
    const QString language = languageOf(this);
    // Looks through subcategories too, though they have no pill: an address naming one gets its
    // name as the title with no category pill selected. Until the categories arrive, or if they
    // fail to load, the general store title stays.
    for (const StoreCategory& category : std::as_const(_categories)) {
        if (!_category.isEmpty() && category.slug() == _category) {
            options.title = category.name(language);
            break;
        }
    }
    // No count while none is known.
    if (!_loading && !_error)
        options.subtitle =
            strings.text(QStringLiteral("storeBooksCount"), {{QStringLiteral("n"), _total}});
    options.showBack = true;
    options.largeTitle = true;
    options.onBack = [this] { MivoNav::read(this).go(MivoLinks::store()); };
    options.showTabs = true;
    options.maxWidth = MivoPageWidth::ordinary;
    const MivoScreenOptions& current = _frame->options();
    // The remaining options are the same on each call, so comparing these three is enough to avoid
    // setting the frame again without need. An option that comes to vary must be added to the
    // comparison.
    if (current.title != options.title || current.subtitle != options.subtitle || !current.showBack)
        _frame->setOptions(std::move(options));
}

void StoreBrowseScreen::_render() {
    _renderFrame();
    auto* column = static_cast<QVBoxLayout*>(_column->layout());
    // The pills: after the field and its gap.
    QWidget* filters = _filters();
    // A tap on a pill gets here while that pill is still emitting its signal, so the old row is
    // handed to dropLater; deleting it on the spot would destroy the sender in mid-signal. The
    // same holds for the buttons and links in the results.
    if (_pillRow) {
        delete column->replaceWidget(_pillRow, filters); // the old one's item is ours
        dropLater(_pillRow);
    } else {
        column->insertWidget(2, filters);
    }
    _pillRow = static_cast<StorePillRow*>(filters);
    // The results: after the pills and their gap.
    QWidget* results = _results();
    if (_resultsPart) {
        delete column->replaceWidget(_resultsPart, results);
        dropLater(_resultsPart);
    } else {
        column->insertWidget(4, results);
    }
    _resultsPart = results;
}

QWidget* StoreBrowseScreen::_filters() {
    const AppStrings strings = AppStrings::of(this);
    const QString language = languageOf(this);
    // Noted for rebuild, which compares it with the current language to decide whether the texts
    // must be made again.
    _language = language;
    QList<StorePill*> pills;
    _categoryPills.clear();
    _salePill = new StorePill({.label = strings.text(QStringLiteral("storeFilterSale")),
                               .selected = _sale,
                               .icon = MivoIcon::rosetteDiscountCheck});
    connect(_salePill, &MivoPressable::tapped, this, &StoreBrowseScreen::_toggleSale);
    pills.append(_salePill);
    _freePill = new StorePill({.label = strings.text(QStringLiteral("storeFilterFree")),
                               .selected = _free,
                               .icon = MivoIcon::lockOpen});
    connect(_freePill, &MivoPressable::tapped, this, &StoreBrowseScreen::_toggleFree);
    pills.append(_freePill);
    for (const StoreCategory& category : std::as_const(_categories)) {
        if (!category.parentId().isEmpty())
            continue; // subcategories have no pill
        auto* pill = new StorePill(
            {.label = category.name(language), .selected = _category == category.slug()});
        pill->setProperty("slug", category.slug());
        // The slug is captured by copy, because category refers into _categories, and that list is
        // replaced when categories are applied.
        connect(pill, &MivoPressable::tapped, this,
                [this, slug = category.slug()] { _toggleCategory(slug); });
        _categoryPills.append(pill);
        pills.append(pill);
    }
    _sortPill = new StorePill({.label = sortLabel(strings, _sort), .selected = !_sort.isEmpty()});
    connect(_sortPill, &MivoPressable::tapped, this,
            [this] { [[maybe_unused]] QCoro::Task<> pick = _pickSort(); });
    pills.append(_sortPill);
    return new StorePillRow(pills, _column);
}

QWidget* StoreBrowseScreen::_results() {
    const AppStrings strings = AppStrings::of(this);
    // Cleared by hand because the old widgets may still be alive until dropLater has removed them;
    // otherwise the accessors could return parts of the previous body.
    _grid.clear();
    _showMore.clear();
    _notice.clear();
    _noticeLink.clear();
    _empty.clear();
    _clearFilters.clear();
    auto* part = new QWidget(_column);
    auto* column = new QVBoxLayout(part);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The order of the checks matters. _books keeps the previous list during a first-page load and
    // after its failure, so loading and error have to be tested before the list is looked at.
    if (_loading) {
        column->addSpacing(spinnerGap);
        auto* spinner = new MivoLoading(part);
        spinner->setFixedHeight(48);
        column->addWidget(spinner);
        return part;
    }
    if (_error) {
        auto* link = new MivoLink(strings.text(QStringLiteral("tryAgain")));
        // A lambda, because the default argument of _fetch is not available through a member
        // pointer.
        connect(link, &MivoPressable::tapped, this, [this] { _fetch(); });
        _noticeLink = link;
        _notice = new MivoNotice(MivoIcon::cloudOff,
                                 strings.text(QStringLiteral("storeListFailed")), true, link, part);
        column->addWidget(_notice);
        return part;
    }
    if (_books.isEmpty()) {
        auto* inside = new QWidget;
        auto* lines = new QVBoxLayout(inside);
        lines->setContentsMargins(0, 12, 0, 12);
        lines->setSpacing(8);
        auto* title = new DirectedText(strings.text(QStringLiteral("storeNoResults")),
                                       mivoDisplay(this, 24), inside);
        title->setAlignment(Qt::AlignHCenter);
        auto* body = new DirectedText(strings.text(QStringLiteral("storeNoResultsBody")),
                                      MivoText::small(), inside);
        body->setAlignment(Qt::AlignHCenter);
        lines->addWidget(title);
        lines->addWidget(body);
        // Without a filter there is nothing to clear, so an empty unfiltered list shows the texts
        // alone, even if an order is chosen.
        if (hasFilter()) {
            lines->addSpacing(8);
            _clearFilters = new MivoButton(strings.text(QStringLiteral("libraryClearFilters")),
                                           MivoButtonKind::secondary, inside);
            _clearFilters->setCompact(true);
            connect(_clearFilters, &MivoPressable::tapped, this, &StoreBrowseScreen::_clear);
            lines->addWidget(_clearFilters, 0, Qt::AlignHCenter);
        }
        _empty = new MivoCard(inside, part);
        column->addWidget(_empty);
        return part;
    }
    _grid = new StoreGrid(_books, part);
    column->addWidget(_grid);
    // With a total of 60 and 24 books a page, the button shows at 24 and 48 books and is gone at
    // 60.
    if (_books.size() < _total) {
        column->addSpacing(showMoreGap);
        _showMore = new MivoButton(strings.text(QStringLiteral("storeShowMore")),
                                   MivoButtonKind::secondary, part);
        _showMore->setLoading(_loadingMore);
        connect(_showMore, &MivoPressable::tapped, this, [this] {
            // A second tap during the load would ask for the same page under the same ticket. Both
            // answers would pass the check in _applyPage and the books would be appended twice.
            if (!_loadingMore)
                _fetch(true);
        });
        column->addWidget(_showMore, 0, Qt::AlignHCenter);
    }
    return part;
}

// Null while the spinner, the failure notice or the empty card is shown. A render replaces the
// grid, so a pointer from here should not be kept across one.
StoreGrid* StoreBrowseScreen::grid() const {
    return _grid;
}

MivoButton* StoreBrowseScreen::showMoreButton() const {
    return _showMore;
}

MivoNotice* StoreBrowseScreen::notice() const {
    return _notice;
}

MivoLink* StoreBrowseScreen::noticeLink() const {
    return _noticeLink;
}

MivoCard* StoreBrowseScreen::emptyCard() const {
    return _empty;
}

// Set only when the empty card was built with a filter active.
MivoButton* StoreBrowseScreen::clearFiltersButton() const {
    return _clearFilters;
}

} // namespace mivo
