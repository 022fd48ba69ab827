/*
 * Builds the store's front page from the state the store controller holds and turns taps into
 * navigation to book lists. The constructor starts the loads and calls rebuild(), which plans a
 * new load when the home is gone and then has _renderBody() choose between spinner, error notice,
 * empty card and full sections. _renderBody() returns early when the string describing the page
 * equals _shown, so the existing widgets stay in place. Refresh and retry go back to the store
 * through _loadAgain(). The QPointer members belong to the current body and are emptied before the
 * next one is built.
 */
#include "screens/store_screen.h"

#include "app/mivo_layout.h"
#include "app/mivo_links.h"
#include "app/mivo_nav.h"
#include "app/mivo_screen.h"
#include "app/store_controller.h"
#include "app/store_scope.h"
#include "l10n/app_strings.h"
#include "screens/store/cart_button.h"
#include "screens/store/category_tile.h"
#include "screens/store/shelf_store_switch.h"
#include "screens/store/store_display.h"
#include "screens/store/store_hero.h"
#include "screens/store/store_pill.h"
#include "screens/store/store_pill_row.h"
#include "screens/store/store_shelf.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/home_section_title.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_loading.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/kit/mivo_search_field.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_page_width.h"
#include "ui/mivo_text.h"

#include <QVBoxLayout>

#include <cmath>

namespace mivo {

namespace {

constexpr int switchWidth = 360;
constexpr int sectionGap = 28;
constexpr int topicGap = 12;

// The topics: category tiles in 4 columns from 900 px, 3 from 560, else 2, 12 px apart.
class TopicsGrid : public QWidget {
public:
    // Makes one tile per category, in the list's order, as children of the grid. No layout manages
    // them, so resizeEvent() has to place them.
    TopicsGrid(const QList<StoreCategory>& categories, QWidget* parent)
        : QWidget(parent) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        for (const StoreCategory& category : categories)
            _tiles.append(new CategoryTile(category, this));
    }

    QList<CategoryTile*> tiles() const { return _tiles; }

    static int columnsFor(int width) { return StoreScreen::topicColumns(width); }
    // Takes the gaps off before dividing: 600 px gives 3 columns and (600 - 24) / 3 = 192 px a
    // tile. Integer division can leave a pixel or two over, as at 560 px, where 536 / 3 gives 178.
    // A width smaller than the gaps ends at 0 instead of a negative size.
    static int tileWidthFor(int width) {
        const int columns = columnsFor(width);
        return std::max(0, (width - (columns - 1) * topicGap) / columns);
    }

    bool hasHeightForWidth() const override { return true; }
    // Adds up the rows that resizeEvent() will place. Both must use the same columns, tile width
    // and row height, or the last tiles are cut off or a hole is left below them. Seven tiles at
    // 600 px start rows at 0, 3 and 6: three row heights plus two gaps, 24 px.
    int heightForWidth(int width) const override {
        if (_tiles.isEmpty())
            return 0;
        const int columns = columnsFor(width);
        const int tileWidth = tileWidthFor(width);
        int height = 0;
        for (qsizetype first = 0; first < _tiles.size(); first += columns) {
            int rowHeight = 0;
            // The row takes the height of its tallest tile; the bound also stops a last row that
            // is not full at the end of the list.
            for (qsizetype i = first; i < std::min(first + columns, _tiles.size()); ++i)
                rowHeight = std::max(rowHeight, _tiles[i]->heightForWidth(tileWidth));
            height += rowHeight + (first > 0 ? topicGap : 0);
        }
        return height;
    }
    QSize sizeHint() const override { return {600, heightForWidth(600)}; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        const int columns = columnsFor(width());
        const int tileWidth = tileWidthFor(width());
        // As no layout mirrors the tiles, right-to-left placing is worked out by hand below.
        const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
        int y = 0;
        for (qsizetype first = 0; first < _tiles.size(); first += columns) {
            int rowHeight = 0;
            const qsizetype end = std::min(first + columns, _tiles.size());
            for (qsizetype i = first; i < end; ++i)
                rowHeight = std::max(rowHeight, _tiles[i]->heightForWidth(tileWidth));
            for (qsizetype i = first; i < end; ++i) {
                // Measured from the leading edge. At 600 px the first tile has x = 0 and stands at
                // 0 left to right, but at 600 - 0 - 192 = 408 right to left.
                const int x = int(i - first) * (tileWidth + topicGap);
                _tiles[i]->setGeometry(rightToLeft ? width() - x - tileWidth : x, y, tileWidth,
                                       rowHeight);
            }
            y += rowHeight + topicGap;
        }
    }

private:
    QList<CategoryTile*> _tiles;
};

// What a home shows, so that a notification that changes none of it leaves the page alone.
QString fingerprint(const StoreHome& home) {
    // Every list adds a part even when it is empty, so a part's position tells which list it came
    // from: book 7 moving from the offers to the best sellers turns "7|" into "|7".
    QStringList parts;
    // Ids are joined in list order, so the same books in another order count as a change.
    const auto books = [&parts](const QList<StoreBook>& list) {
        QStringList ids;
        for (const StoreBook& book : list)
            ids.append(book.id());
        parts.append(ids.join(u','));
    };
    for (const StoreCategory& category : home.categories())
        parts.append(category.slug());
    books(home.sale());
    books(home.best());
    books(home.newest());
    books(home.free());
    books(home.moreLike());
    books(home.featured());
    parts.append(home.moreLikeTitle());
    // The prefix keeps a home's string apart from the plain "error" and "loading" that
    // _renderBody() puts in the same variable.
    return QStringLiteral("home:") + parts.join(u'|');
}

// Hands the card back twice: as the widget to lay out and, through card, as the typed pointer
// behind emptyCard(). The card pointer is written without a test, so it must not be null. The new
// card has no parent until the caller adds it to a layout.
QWidget* emptyStore(QWidget* context, MivoCard** card) {
    const AppStrings strings = AppStrings::of(context);
    auto* inside = new QWidget;
    auto* column = new QVBoxLayout(inside);
    column->setContentsMargins(0, 12, 0, 12);
    column->setSpacing(8);
    auto* title = new DirectedText(strings.text(QStringLiteral("storeEmpty")),
                                   mivoDisplay(context, 24), inside);
    title->setAlignment(Qt::AlignHCenter);
    auto* body =
        new DirectedText(strings.text(QStringLiteral("storeEmptyBody")), MivoText::small(), inside);
    body->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    column->addWidget(body);
    *card = new MivoCard(inside);
    (*card)->setFill(MivoColors::surface);
    (*card)->setCornerRadius(20);
    return *card;
}

} // namespace

StoreScreen::StoreScreen(QWidget* parent)
    : QWidget(parent) {
    const AppStrings strings = AppStrings::of(this);
    MivoScreenOptions options = MivoScreenOptions::page(MivoDest::library);
    options.title = strings.text(QStringLiteral("storeTitle"));
    options.subtitle = strings.text(QStringLiteral("storeSubtitle"));
    options.showTabs = true;
    options.maxWidth = MivoPageWidth::ordinary;
    _frame = new MivoScreen(new MivoLoading, options, this);
    _refresh = new MivoIconButton(MivoIcon::refresh, strings.text(QStringLiteral("refresh")));
    _refresh->setDiameter(44);
    _refresh->setIconSize(22);
    _refresh->setIconColor(MivoColors::muted);
    // A tap forces the load, which takes in the cart as well as the home.
    connect(_refresh, &MivoPressable::tapped, this, [this] { _loadAgain(true); });
    _frame->setActions({new CartButton(_frame), _refresh});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_frame);

    // Before the first build: the home and the cart, each joined when already on its way.
    StoreController& store = StoreScope::read(this);
    // Neither task is awaited: a constructor cannot suspend, and the page takes its data from the
    // store in rebuild(), not from the tasks.
    [[maybe_unused]] QCoro::Task<> home = store.loadHome();
    [[maybe_unused]] QCoro::Task<> cart = store.loadCart();
    // Comes last because it uses both _refresh and _frame.
    rebuild();
}

// Both bounds are inclusive: 900 gives 4 columns, 899 gives 3 and 559 gives 2. The result must
// stay above zero, as the topics grid divides by it and steps its row loops by it.
int StoreScreen::topicColumns(int width) {
    return width >= 900 ? 4 : width >= 560 ? 3 : 2;
}

void StoreScreen::rebuild() {
    StoreController& store = StoreScope::of(this);
    // An error is left out on purpose of the reload: a load that keeps failing would otherwise
    // start itself again and again. After an error the user asks, by the refresh button or the
    // notice's link.
    if (!store.home() && !store.homeLoading() && !store.homeError() && !_reloadPlanned) {
        // The home was dropped: a new one once this notification is over.
        _reloadPlanned = true;
        // Queued, so the load starts from the event loop and not inside the call that led here.
        // Until it runs, _reloadPlanned keeps further rebuilds from queuing a second one. With
        // this as the context object, the call is dropped if the screen is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                _reloadPlanned = false;
                _loadAgain(false);
            },
            Qt::QueuedConnection);
    }
    // Keeps a second forced load from being started by the button while one is running.
    _refresh->setEnabled(!store.homeLoading());
    _renderBody();
}

void StoreScreen::_loadAgain(bool force) {
    StoreController& store = StoreScope::read(this);
    // Without force only the home is asked for; the cart is fetched again only when the user asked
    // for the reload.
    [[maybe_unused]] QCoro::Task<> home = store.loadHome(force);
    if (force) {
        [[maybe_unused]] QCoro::Task<> cart = store.loadCart(true);
    }
}

void StoreScreen::_go(const QString& path) {
    MivoNav::read(this).go(path);
}

void StoreScreen::search(const QString& text) {
    // The trimmed text is what goes into the link, so spaces around a query do not make a
    // different search.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    _go(MivoLinks::storeBrowse({.query = trimmed}));
}

void StoreScreen::_renderBody() {
    const StoreController& store = StoreScope::read(this);
    QString shown;
    // The error is tested first and wins over a home the store may still hold. Loading is told by
    // the missing home, not by homeLoading(), so a home that is kept during a refresh stays on the
    // page.
    if (store.homeError())
        shown = QStringLiteral("error");
    else if (!store.home())
        shown = QStringLiteral("loading");
    else
        shown = fingerprint(*store.home());
    // Labels are looked up while the body is built, so a change of language has to rebuild it even
    // when the home is the same.
    shown += u'@' + languageOf(this);
    // _shown has no value before the first call, so that call builds a body in any case.
    if (_shown == shown)
        return;
    _shown = shown;
    // Emptied before building, so the accessors cannot return parts of the old body, and the three
    // lists, which are only appended to, do not grow with each build.
    _notice.clear();
    _noticeLink.clear();
    _empty.clear();
    _hero.clear();
    _quickLinks.clear();
    _shelves.clear();
    _topics.clear();
    _allBooks.clear();
    _search.clear();

    if (!store.home() && !store.homeError()) {
        _frame->setBody(new MivoLoading);
        return;
    }
    const AppStrings strings = AppStrings::of(this);
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* switcher = new ShelfStoreSwitch(true, content);
    switcher->setMaximumWidth(switchWidth);
    column->addWidget(switcher, 0, Qt::AlignLeading);
    column->addSpacing(16);
    _search = new MivoSearchField(strings.text(QStringLiteral("storeSearchHint")),
                                  strings.text(QStringLiteral("searchClear")), MivoColors::field,
                                  content);
    // Restores what was typed into the previous body's field. This is done before the connection
    // below, so that only later edits write to _searchText.
    _search->setText(_searchText);
    connect(_search, &MivoSearchField::textEdited, this,
            [this](const QString& text) { _searchText = text; });
    connect(_search, &MivoSearchField::submitted, this, &StoreScreen::search);
    column->addWidget(_search);
    // The store's entry: finding a book.
    mivoSetEntry(_search);
    column->addSpacing(20);

    // Without an error the home is present here, because the early return above took the case
    // where both are missing. The two branches that follow rely on this when they dereference
    // home().
    if (store.homeError()) {
        auto* link = new MivoLink(strings.text(QStringLiteral("tryAgain")));
        connect(link, &MivoPressable::tapped, this, [this] { _loadAgain(true); });
        _noticeLink = link;
        _notice =
            new MivoNotice(MivoIcon::cloudOff, strings.text(QStringLiteral("storeListFailed")),
                           true, link, content);
        column->addWidget(_notice);
    } else if (store.home()->isEmpty()) {
        MivoCard* card = nullptr;
        column->addWidget(emptyStore(content, &card));
        _empty = card;
    } else {
        column->addWidget(_homeSections());
    }
    // Takes up the spare height, so a short page keeps its content at the top.
    column->addStretch(1);
    _frame->setBody(mivoScrollPage(content, MivoPageWidth::ordinary));
}

QWidget* StoreScreen::_homeSections() {
    const StoreController& store = StoreScope::read(this);
    // Needs a home: _renderBody() calls this only in its last branch. The reference is used just
    // while building, and the tap handlers keep copies of their paths instead.
    const StoreHome& home = *store.home();
    const AppStrings strings = AppStrings::of(this);
    const QString language = languageOf(this);
    auto* sections = new QWidget(this);
    auto* column = new QVBoxLayout(sections);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Quick links.
    const auto pill = [this](const QString& label, std::optional<MivoIcon> icon,
                             const QString& path) {
        auto* made = new StorePill({.label = label, .icon = icon});
        connect(made, &MivoPressable::tapped, this, [this, path] { _go(path); });
        _quickLinks.append(made);
        return made;
    };
    // These three paths serve both a pill and the matching shelf's "see all", so the two lead to
    // the same list.
    const QString offers = MivoLinks::storeBrowse({.sale = true, .sort = "biggest_discount"});
    const QString free = MivoLinks::storeBrowse({.free = true});
    const QString best = MivoLinks::storeBrowse({.sort = "best_selling"});
    QList<StorePill*> pills{
        pill(strings.text(QStringLiteral("storeOffers")), MivoIcon::rosetteDiscountCheck, offers),
        pill(strings.text(QStringLiteral("storeFilterFree")), MivoIcon::lockOpen, free),
        pill(strings.text(QStringLiteral("storeBestSellers")), MivoIcon::flame, best)};
    for (const StoreCategory& category : home.categories())
        pills.append(pill(category.name(language), std::nullopt,
                          MivoLinks::storeBrowse({.category = category.slug()})));
    column->addWidget(new StorePillRow(pills, sections));
    column->addSpacing(20);

    const QList<StoreBook> featured = home.featured();
    if (!featured.isEmpty()) {
        _hero = new StoreHero(featured, sections);
        column->addWidget(_hero);
        column->addSpacing(sectionGap);
    }

    // Without a seeAll path the shelf offers no link and nothing is connected. A shelf that has no
    // title gets no gap after it, yet it is still recorded in _shelves.
    const auto shelf = [&](StoreShelf::Inputs inputs, std::optional<QString> seeAll) {
        inputs.seeAll = seeAll.has_value();
        auto* made = new StoreShelf(std::move(inputs), sections);
        if (seeAll)
            connect(made, &StoreShelf::seeAll, this, [this, path = *seeAll] { _go(path); });
        _shelves.append(made);
        column->addWidget(made);
        if (made->title())
            column->addSpacing(sectionGap);
    };
    shelf({.title = strings.text(QStringLiteral("storeOffers")),
           .subtitle = strings.text(QStringLiteral("storeOffersBody")),
           .books = home.sale()},
          offers);
    // This shelf is left out altogether when it has no books, so positions in shelves() shift: the
    // best sellers are at index 2 with it and at index 1 without.
    if (!home.moreLike().isEmpty())
        shelf({.title = strings.text(QStringLiteral("storeMoreLike"),
                                     {{QStringLiteral("title"), home.moreLikeTitle()}}),
               .books = home.moreLike()},
              std::nullopt);
    shelf({.title = strings.text(QStringLiteral("storeBestSellers")), .books = home.best()}, best);
    // Heading, grid and gap go together, so a store without categories shows no bare heading.
    if (!home.categories().isEmpty()) {
        column->addWidget(new HomeSectionTitle(strings.text(QStringLiteral("storeTopics")),
                                               std::nullopt, sections));
        auto* grid = new TopicsGrid(home.categories(), sections);
        for (CategoryTile* tile : grid->tiles())
            _topics.append(tile);
        column->addWidget(grid);
        column->addSpacing(sectionGap);
    }
    shelf({.title = strings.text(QStringLiteral("storeNewArrivals")), .books = home.newest()},
          MivoLinks::storeBrowse({.sort = "newest"}));
    shelf({.title = strings.text(QStringLiteral("storeFreeShelf")),
           .subtitle = strings.text(QStringLiteral("storeFreeBody")),
           .books = home.free()},
          free);

    _allBooks = new MivoButton(strings.text(QStringLiteral("storeAllBooks")),
                               MivoButtonKind::secondary, sections);
    connect(_allBooks, &MivoPressable::tapped, this, [this] { _go(MivoLinks::storeBrowse()); });
    column->addWidget(_allBooks, 0, Qt::AlignLeading);
    return sections;
}

// A QPointer turns null when its widget is deleted; such entries are skipped, so the list holds
// only live pills. shelves() and topics() do the same.
QList<StorePill*> StoreScreen::quickLinks() const {
    QList<StorePill*> pills;
    for (const QPointer<StorePill>& pill : _quickLinks) {
        if (pill)
            pills.append(pill);
    }
    return pills;
}

QList<StoreShelf*> StoreScreen::shelves() const {
    QList<StoreShelf*> shelves;
    for (const QPointer<StoreShelf>& shelf : _shelves) {
        if (shelf)
            shelves.append(shelf);
    }
    return shelves;
}

QList<CategoryTile*> StoreScreen::topics() const {
    QList<CategoryTile*> tiles;
    for (const QPointer<CategoryTile>& tile : _topics) {
        if (tile)
            tiles.append(tile);
    }
    return tiles;
}

MivoSearchField* StoreScreen::searchField() const {
    return _search;
}

// Set only in the error state, together with noticeLink(); emptyCard() and hero() are then null.
MivoNotice* StoreScreen::notice() const {
    return _notice;
}

MivoLink* StoreScreen::noticeLink() const {
    return _noticeLink;
}

MivoCard* StoreScreen::emptyCard() const {
    return _empty;
}

// Null also on a full page when the home has no featured books.
StoreHero* StoreScreen::hero() const {
    return _hero;
}

MivoButton* StoreScreen::allBooksButton() const {
    return _allBooks;
}

} // namespace mivo
