// The gallery's store elements. They read the session, the store and the navigation through the
// application's scopes, so the section provides its own: a session and a store with canned
// state over a client that reaches no service.

#include "app/app_session.h"
#include "app/mivo_nav.h"
#include "app/mivo_router_delegate.h"
#include "app/session_scope.h"
#include "app/store_controller.h"
#include "app/store_scope.h"
#include "gallery_page.h"
#include "l10n/app_strings.h"
#include "screens/store/cart_button.h"
#include "screens/store/category_tile.h"
#include "screens/store/shelf_store_switch.h"
#include "screens/store/store_book_card.h"
#include "screens/store/store_display.h"
#include "screens/store/store_grid.h"
#include "screens/store/store_pill.h"
#include "screens/store/store_price.h"
#include "screens/store/store_shelf.h"
#include "screens/store/store_tag.h"
#include "services/core_api.h"
#include "services/memory_secure_store.h"
#include "services/records/store_quote.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace mivo {

namespace {

// A session whose learner owns the books given, without asking a service.
class GallerySession : public AppSession {
public:
    using AppSession::AppSession;

    // Replaces the whole library with one minimal book per id, the id doubling as its title, and
    // marks the library as loaded. No signal is emitted here, so it is meant to run before
    // anything listens; StoreHolders calls it in its constructor.
    void own(const QStringList& ids) {
        _library = {};
        for (const QString& id : ids)
            _library.append(LibraryBook::fromJson(QJsonObject{{"id", id}, {"title", id}}));
        _libraryLoaded = true;
    }
};

// A store whose cart holds the number of books given.
class GalleryStore : public StoreController {
public:
    using StoreController::StoreController;

    // Builds a quote with one line per book, whose ids run from "0" to count - 1. A count of 0
    // gives an empty list of lines, yet the cart is still marked as loaded. The signal comes last,
    // so listeners read the new quote and flag together.
    void holdBooks(int count) {
        QJsonArray lines;
        for (int i = 0; i < count; ++i)
            lines.append(QJsonObject{{"book", QJsonObject{{"id", QString::number(i)}}}});
        _quote = StoreQuote::fromJson(QJsonObject{{"items", lines}});
        _cartLoaded = true;
        emit changed();
    }
};

// The holders of the section, made and released with it.
class StoreHolders : public QObject {
public:
    // Members are initialised in the order of their declaration below, not of this list: the
    // folder and the preferences, which have their own initialisers, come before the client and
    // the session that takes both. The router gets a page builder that returns no pages.
    explicit StoreHolders(QObject* parent)
        : QObject(parent)
        , api(QStringLiteral("http://127.0.0.1:9/api/v1"), std::make_unique<MemorySecureStore>())
        , session(api, preferences)
        , router(session, [](QWidget*, const QUrl&) { return QList<MivoRoutePage>{}; }) {
        // This id is the one of the third book in sampleBooks; the match is what makes _addStore
        // find that book in the library.
        session.own({QStringLiteral("owned")});
    }

    // Its own store for each cart count shown; released before the session.
    GalleryStore* store(int cartCount) {
        // The stores are held by pointer, so when the vector grows it moves the pointers and not
        // the stores, and the addresses returned earlier stay valid.
        stores.push_back(std::make_unique<GalleryStore>(session));
        stores.back()->holdBooks(cartCount);
        return stores.back().get();
    }

    // Declared first and so destroyed last: the settings file lies in this folder, which
    // QTemporaryDir removes when it goes. Keep the order of these members, as each later one may
    // be built from the earlier ones.
    QTemporaryDir folder;
    QSettings preferences{folder.filePath(QStringLiteral("gallery.ini")), QSettings::IniFormat};
    CoreApi api;
    GallerySession session;
    MivoRouterDelegate router;
    std::vector<std::unique_ptr<GalleryStore>> stores;

    ~StoreHolders() override { stores.clear(); }
};

// The id serves as the slug too. Prices are in toman, and the publishing date is counted back from
// now, so a book given as 3 days old stays 3 days old whenever the gallery is run.
StoreBook sampleBook(const QString& id, const QString& title, const QString& titleEn,
                     const QString& author, qint64 price, qint64 list, bool onSale, bool free,
                     int publishedDaysAgo) {
    return StoreBook::fromJson(QJsonObject{
        {"id", id},
        {"slug", id},
        {"title", title},
        {"title_en", titleEn},
        {"author", author},
        {"price", QJsonObject{{"toman", price}}},
        {"list_price", QJsonObject{{"toman", list}}},
        {"on_sale", onSale},
        {"free", free},
        {"published_at",
         QDateTime::currentDateTimeUtc().addDays(-publishedDaysAgo).toString(Qt::ISODate)}});
}

// Each book shows one case: a reduced price (73,500 from 98,000, a quarter off), a recent book, an
// owned one that is also reduced, a free one without an author, and a title and price long enough
// to strain the layout. _addStore picks some of them by index, so keep the order or change the
// indexes with it.
QList<StoreBook> sampleBooks() {
    return {
        sampleBook(u"sale"_s, u"سوئدی در زندگی روزمره"_s, u"Swedish in Everyday Life"_s,
                   u"یوهان لیند"_s, 73500, 98000, true, false, 60),
        sampleBook(u"new"_s, u"داستان‌های کوتاه به سوئدی ساده"_s,
                   u"Short Stories in Easy Swedish"_s, u"لنا بری"_s, 85000, 85000, false, false, 3),
        sampleBook(u"owned"_s, u"راهنمای سفر به سوئد"_s, u"A Traveller's Guide to Sweden"_s,
                   u"مریم احمدی"_s, 120000, 150000, true, false, 40),
        sampleBook(u"free"_s, u"واژه‌های پرکاربرد سوئدی"_s,
                   u"Everyday Swedish Words"_s, QString(), 0, 0, false, true, 45),
        sampleBook(
            u"long"_s,
            u"شب‌های بلند زمستان در شهری کوچک کنار دریای شمال و داستان‌های دیگر"_s,
            u"The Long Winter Evenings of a Small Town by the Northern Sea"_s, u"الین بری"_s,
            1250000, 1250000, false, false, 200),
    };
}

// Both names go into the record whatever the language of the page, unlike the roadmap samples,
// where the caller's language decides which one is stored.
StoreCategory sampleCategory(const QString& slug, const QString& nameFa, const QString& nameEn,
                             const QString& color, int count) {
    return StoreCategory::fromJson(QJsonObject{{"slug", slug},
                                               {"name_fa", nameFa},
                                               {"name_en", nameEn},
                                               {"color", color},
                                               {"book_count", count}});
}

// A widget of the section that the store's holders are provided on.
QWidget* hostOf(QWidget* page, StoreHolders* holders, StoreController* store) {
    // The three scopes are set before the host is returned, so elements created under it already
    // have them above them. The host has no layout yet; the caller gives it one.
    auto* host = new QWidget(page);
    SessionScope::provide(host, &holders->session);
    StoreScope::provide(host, store);
    MivoNavScope::provide(host, &holders->router);
    return host;
}

} // namespace

// Fills one host widget with rows of store elements, from tags and prices down to category tiles.
// The elements take the host, or a host nested in it, as their parent, because that is where the
// scopes are provided. The holders belong to the page, so each page has its own session and
// stores.
void GalleryPage::_addStore() {
    auto* holders = new StoreHolders(this);
    const AppStrings strings = AppStrings::of(this);
    QWidget* host = hostOf(this, holders, holders->store(3));
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const QList<StoreBook> books = sampleBooks();

    QBoxLayout* section = _section(_pick(u"فروشگاه"_s, u"Store"_s));
    section->addWidget(host);

    auto* tags = new QHBoxLayout;
    tags->setSpacing(8);
    // One flat row holds the badges of all the books in turn; a book with no badges simply adds
    // nothing.
    for (const StoreBook& book : books) {
        for (const StoreBadge& badge : storeBadges(strings, book))
            tags->addWidget(new StoreTag(badge, host));
    }
    tags->addStretch();
    column->addLayout(tags);

    auto* prices = new QHBoxLayout;
    prices->setSpacing(24);
    // The reduced book appears twice, here with the flag set and again first in the loop below
    // without it, so the two forms can be compared. Aligning to the bottom keeps prices of
    // different heights on one lower edge.
    prices->addWidget(new StorePrice(books[0], true, host), 0, Qt::AlignBottom);
    // Indexes 0, 1 and 3 are the reduced, the full-price and the free book.
    for (const StoreBook& book : {books[0], books[1], books[3]})
        prices->addWidget(new StorePrice(book, false, host), 0, Qt::AlignBottom);
    prices->addStretch();
    column->addLayout(prices);

    auto* cards = new QHBoxLayout;
    cards->setSpacing(14);
    // Ownership is asked of the session instead of being written into the sample, so of the five
    // cards just the one whose id is "owned" gets true.
    for (const StoreBook& book : books)
        cards->addWidget(
            new StoreBookCard(book, 148, holders->session.bookById(book.id()).has_value(), host), 0,
            Qt::AlignTop);
    cards->addStretch();
    column->addLayout(cards);

    auto* shelf = new StoreShelf(
        {.title = _pick(u"پیشنهادهای ویژه"_s, u"Special offers"_s),
         .subtitle = _pick(u"تخفیف‌های این هفته"_s, u"This week's deals"_s),
         .books = books,
         .seeAll = true},
        host);
    column->addWidget(shelf);
    // The first three books are repeated to lengthen the grid: 5 + 3 gives 8 entries, with three
    // ids occurring twice.
    column->addWidget(new StoreGrid(books + books.mid(0, 3), host));

    auto* controls = new QHBoxLayout;
    controls->setSpacing(12);
    // A scope provides one store, so each cart count needs a store and a nested host of its own.
    // The counts are an empty cart, a small one and one with three digits.
    for (int count : {0, 3, 120}) {
        QWidget* cartHost = hostOf(host, holders, holders->store(count));
        auto* cartLayout = new QHBoxLayout(cartHost);
        cartLayout->setContentsMargins(0, 0, 0, 0);
        cartLayout->addWidget(new CartButton(cartHost));
        controls->addWidget(cartHost);
    }
    controls->addSpacing(12);
    // The three pills cover selected with an icon, unselected with an icon, and one that can't be
    // tapped and has no icon.
    controls->addWidget(new StorePill({.label = _pick(u"تخفیف‌ها"_s, u"Offers"_s),
                                       .selected = true,
                                       .icon = MivoIcon::rosetteDiscountCheck},
                                      host));
    controls->addWidget(
        new StorePill({.label = _pick(u"رایگان"_s, u"Free"_s), .icon = MivoIcon::lockOpen}, host));
    controls->addWidget(new StorePill(
        {.label = _pick(u"یادگیری زبان"_s, u"Language learning"_s), .tappable = false}, host));
    controls->addStretch();
    column->addLayout(controls);

    auto* switches = new QHBoxLayout;
    switches->setSpacing(12);
    // One switch for each of its two positions.
    for (bool store : {true, false}) {
        auto* toggle = new ShelfStoreSwitch(store, host);
        toggle->setFixedWidth(300);
        switches->addWidget(toggle);
    }
    switches->addStretch();
    column->addLayout(switches);

    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    const QList<StoreCategory> categories{
        sampleCategory(u"learning"_s, u"یادگیری زبان"_s, u"Language learning"_s, u"sky"_s, 12),
        sampleCategory(u"readers"_s, u"داستان به زبان ساده"_s, u"Easy readers"_s, u"peach"_s, 7),
        sampleCategory(u"words"_s, u"واژگان"_s, u"Vocabulary"_s, u"mint"_s, 3),
        sampleCategory(u"travel"_s, u"سفر"_s, u"Travel"_s, u"lilac"_s, 1),
        sampleCategory(u"grammar"_s, u"دستور زبان"_s, u"Grammar"_s, u"rose"_s, 24),
    };
    for (const StoreCategory& category : categories) {
        auto* tile = new CategoryTile(category, host);
        // The height is worked out from the width here and both are fixed, so the row can't
        // stretch or squeeze the tile.
        tile->setFixedSize(130, tile->heightForWidth(130));
        tiles->addWidget(tile, 0, Qt::AlignTop);
    }
    tiles->addStretch();
    column->addLayout(tiles);
}

} // namespace mivo
