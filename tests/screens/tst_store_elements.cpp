/*
 * Checks the store's small widgets and helpers (badges, grid widths, colours, prices, cards,
 * shelves, switch, pills, tiles and cart button) by building them and reading back their state,
 * their painted pixels and the route a tap leads to. Books start as JSON and go through the same
 * fromJson parsing as service replies. Widgets hang from the window of an `Elements` fixture,
 * which supplies the language direction, a session with one owned book, and the router. The cart
 * test adds a `CartStore`, because its count has to arrive through a signed-in request. Hover
 * tests step an animation clock by hand, so that values halfway through can be checked.
 */
#include "animation_clock.h"
#include "app/mivo_links.h"
#include "await.h"
#include "focus_guard.h"
#include "kit_input.h"
#include "kit_rendering.h"
#include "language_tables.h"
#include "screen_fixture.h"
#include "screens/store/cart_button.h"
#include "screens/store/category_tile.h"
#include "screens/store/shelf_store_switch.h"
#include "screens/store/store_book_card.h"
#include "screens/store/store_colors.h"
#include "screens/store/store_display.h"
#include "screens/store/store_grid.h"
#include "screens/store/store_pill.h"
#include "screens/store/store_price.h"
#include "screens/store/store_shelf.h"
#include "screens/store/store_tag.h"
#include "services/clock.h"
#include "settle.h"
#include "signed_in_client.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/home_section_title.h"
#include "ui/kit/mivo_book_cover.h"
#include "ui/motion.h"

#include <QJsonArray>
#include <QScrollArea>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace mivo;
using namespace mivo::test;
using namespace Qt::StringLiterals;

namespace {

// The rows' publication dates count back from this instant and badges() fixes the clock at it.
// Both must use the same value, or the 21 and 22 day rows no longer sit on the edge of "new".
const QDateTime now(QDate(2026, 12, 15), QTime(10, 0), Qt::UTC);
// A slug holding every character that would change an in-app address.
const QString awkwardSlug = u"a/b?c#d&e f"_s;

// A store book: `price` and `list` in toman; `publishedDaysAgo` none: no date.
QJsonObject bookJson(const QString& id, qint64 price, qint64 list, bool onSale, bool free = false,
                     std::optional<int> publishedDaysAgo = {}) {
    QJsonObject json{{"id", id},
                     {"slug", id},
                     {"title", u"Book "_s + id},
                     {"author", "Anna Lind"},
                     {"price", QJsonObject{{"toman", price}}},
                     {"list_price", QJsonObject{{"toman", list}}},
                     {"on_sale", onSale},
                     {"free", free}};
    // Without an age the key is left out altogether, so the parser meets a missing date rather
    // than an empty one.
    if (publishedDaysAgo)
        json.insert("published_at", now.addDays(-*publishedDaysAgo).toString(Qt::ISODate));
    return json;
}

StoreBook storeBook(const QString& id, qint64 price, qint64 list, bool onSale, bool free = false,
                    std::optional<int> publishedDaysAgo = {}) {
    return StoreBook::fromJson(bookJson(id, price, list, onSale, free, publishedDaysAgo));
}

// Equal price and list price, not on sale, not free and undated: such a book earns no badge, so
// tests of layout, focus and ownership get a bare card.
StoreBook plainBook(const QString& id) {
    return storeBook(id, 50000, 50000, false);
}

// Ownership is matched by id, so a store book made with the same id shows as owned; the title only
// repeats the id.
LibraryBook ownedBook(const QString& id) {
    return LibraryBook::fromJson(QJsonObject{{"id", id}, {"title", id}});
}

// An empty `excluded` makes the line count as buyable; a reason such as "owned" keeps it out of
// the button's count.
QJsonObject cartLine(int index, const QString& excluded = {}) {
    return QJsonObject{{"book", QJsonObject{{"id", QString::number(index)}}},
                       {"excluded", excluded}};
}

// Elements over canned holders, with one owned book "owned".
struct Elements {
    ScreenFixture fixture{{.library = {ownedBook(QStringLiteral("owned"))}}};

    // The direction is set before the window is shown, so widgets made later by a test start out
    // under the right one.
    explicit Elements(Qt::LayoutDirection direction = Qt::LeftToRight) {
        fixture.setDirection(direction);
        fixture.show(QSize(1000, 800));
    }
};

// A store of its own over a signed-in client and a fake service, for the cart: the canned
// holders' client has no token it would send.
struct CartStore : SignedInClient {
    // Members are built in this order and destroyed in reverse, and both matter: `preferences`
    // needs the folder's path, `session` refers to `preferences`, and `store` refers to `session`.
    // The folder goes last, after the settings that write into it.
    QTemporaryDir folder;
    QSettings preferences{folder.filePath(QStringLiteral("p.ini")), QSettings::IniFormat};
    std::unique_ptr<AppSession> session;
    std::unique_ptr<StoreController> store;

    CartStore() {
        // The reply must be in place before the session is created, since the session becomes
        // ready only once the learner's profile has been answered.
        fake.on("GET", "/api/v1/me",
                FakeReply::json(QJsonObject{{"id", "u1"}, {"profile_complete", true}}));
        session = std::make_unique<AppSession>(api, preferences);
        // The store is built only after the session is ready, so a test never starts with a half
        // signed-in learner.
        settle([this] { return session->phase() == SessionPhase::ready; }, "the ready learner");
        store = std::make_unique<StoreController>(*session);
    }

    ~CartStore() {
        // A destructor's body runs before its members are destroyed, so requests still on their
        // way end while the session and store they report to are alive.
        settle([this] { return noOutstandingReply(api); }, "the cart's requests to end");
    }

    // The cart as the service prices it.
    void cartOf(const QJsonArray& lines) {
        // Replaces the canned reply first and then waits for the load, so on return the store
        // holds exactly these lines and a test can check the count at once.
        fake.set("GET", "/api/v1/me/cart", FakeReply::json(QJsonObject{{"items", lines}}));
        await(store->loadCart(true));
    }
};

} // namespace

// QtTest runs the private slots in the order declared, and calls each one once for every row of
// the `_data` slot that shares its name. A new test must be a private slot, or it is never run.
class TestStoreElements : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void badges_data();
    void badges();
    void gridColumns_data();
    void gridColumns();
    void categoryColours_data();
    void categoryColours();
    void priceTexts_data();
    void priceTexts();
    void cartButtonCount_data();
    void cartButtonCount();
    void cardShowsTheBookAndOpensItsPage();
    void cardGrowsUnderThePointer();
    void shelf();
    void shelfShowsTheCardWithFocus_data();
    void shelfShowsTheCardWithFocus();
    void gridLaysOutAndFollowsTheLibrary();
    void switchReplacesTheRoute();
    void pillStates();
    void categoryTile();
};

void TestStoreElements::initTestCase() {
    // Qt needs this call when a resource is linked from a static library, as the linker may
    // otherwise drop its registration. The macro must be used outside any namespace.
    Q_INIT_RESOURCE(mivo_assets);
}

void TestStoreElements::cleanup() {
    // The setting is static and would outlive a test. QtTest calls cleanup() after every test
    // function and every data row, so each starts with motion on.
    MivoMotion::setReduced(false);
}

void TestStoreElements::badges_data() {
    QTest::addColumn<QJsonObject>("book");
    QTest::addColumn<QString>("expected"); // empty: no badge
    // One badge at most, in the order discount, free, new. This book qualifies for all three: (100
    // - 60) / 100 gives 40%, and the discount wins.
    QTest::newRow("40 % off, free and new: the discount")
        << bookJson("a", 60, 100, true, true, 1) << "40% off";
    // The two rounding rows mark the edge: 5 off 1000 is 0.5%, which rounds up to 1 and shows,
    // while 4 off 1000 is 0.4%, which rounds to 0 and must not show as "0% off".
    QTest::newRow("0.5 % off rounds to 1") << bookJson("a", 995, 1000, true) << "1% off";
    QTest::newRow("0.4 % off rounds to 0: no discount badge")
        << bookJson("a", 996, 1000, true) << "";
    QTest::newRow("free and new: free") << bookJson("a", 0, 0, false, true, 2) << "Free";
    // The on-sale flag alone earns no discount badge; the price must be below the list price. The
    // book then falls through to its age.
    QTest::newRow("on sale, the price not below the list: new")
        << bookJson("a", 100, 100, true, false, 3) << "New";
    // Day 21 still counts as new and day 22 does not.
    QTest::newRow("21 days old: new") << bookJson("a", 100, 100, false, false, 21) << "New";
    QTest::newRow("22 days old: none") << bookJson("a", 100, 100, false, false, 22) << "";
    // A negative age puts the date 30 days after `now`; there is a limit on how old a new book may
    // be, but none on how far ahead its date lies.
    QTest::newRow("published in the future: new")
        << bookJson("a", 100, 100, false, false, -30) << "New";
    QTest::newRow("no date: none") << bookJson("a", 100, 100, false) << "";
}

void TestStoreElements::badges() {
    QFETCH(QJsonObject, book);
    QFETCH(QString, expected);
    // A named local, so the clock stays fixed until the test returns. As an unnamed temporary it
    // would be released before storeBadges() reads the time.
    const Clock::Fixed fixed(now);
    const QList<StoreBadge> badges = storeBadges(english(), StoreBook::fromJson(book));
    QCOMPARE(badges.size(), expected.isEmpty() ? 0 : 1);
    if (expected.isEmpty())
        return;
    QCOMPARE(badges.first().text, expected);
    // Only "New" has colours of its own; the discount and "Free" share the deal colours.
    const bool isNew = expected == u"New";
    QCOMPARE(badges.first().background, isNew ? StoreColors::newFill : StoreColors::dealFill);
    QCOMPARE(badges.first().foreground, isNew ? StoreColors::newText : StoreColors::dealText);
}

void TestStoreElements::gridColumns_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("cardWidth");
    // A card's width is what is left after 16 px gaps, shared out and rounded down. 980 gives 6
    // columns: (980 - 5 * 16) / 6 = 150. One pixel less gives 5 columns: (979 - 4 * 16) / 5 = 183.
    // The rows come in pairs on either side of each breakpoint: 980, 700 and 480.
    QTest::newRow("980") << 980 << 6 << 150;
    QTest::newRow("979") << 979 << 5 << 183;
    QTest::newRow("700") << 700 << 5 << 127;
    QTest::newRow("699") << 699 << 4 << 162;
    QTest::newRow("480") << 480 << 4 << 108;
    QTest::newRow("479") << 479 << 2 << 231;
    // (10 - 16) / 2 would be -3; the width is held at 0 so that no card gets a negative size.
    QTest::newRow("too narrow for the gap") << 10 << 2 << 0;
}

void TestStoreElements::gridColumns() {
    QFETCH(int, width);
    QFETCH(int, columns);
    QFETCH(int, cardWidth);
    const StoreGridLayout layout = StoreGridLayout::forWidth(width);
    QCOMPARE(layout.columns, columns);
    QCOMPARE(layout.cardWidth, cardWidth);
}

void TestStoreElements::categoryColours_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("sky") << "sky" << QColor(mivoArgb(0xFFD5DCF9));
    QTest::newRow("mint") << "mint" << QColor(mivoArgb(0xFFD3E8DB));
    QTest::newRow("lilac") << "lilac" << QColor(mivoArgb(0xFFE4DAF6));
    QTest::newRow("rose") << "rose" << QColor(mivoArgb(0xFFF5D6DE));
    QTest::newRow("peach") << "peach" << QColor(mivoArgb(0xFFF6DCC6));
    // A key that is unknown or empty falls back to the peach colour instead of an invalid one.
    QTest::newRow("unknown") << "teal" << QColor(mivoArgb(0xFFF6DCC6));
    QTest::newRow("none") << "" << QColor(mivoArgb(0xFFF6DCC6));
}

void TestStoreElements::categoryColours() {
    QFETCH(QString, key);
    QFETCH(QColor, expected);
    QCOMPARE(storeCategoryColor(key), expected);
}

void TestStoreElements::priceTexts_data() {
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("on sale: price, word, struck list price")
        << bookJson("a", 120000, 150000, true) << QStringList{"120,000", "toman", "150,000"};
    // The list price is higher here, yet it is not shown: the on-sale flag decides, not the
    // difference between the two amounts.
    QTest::newRow("not on sale") << bookJson("a", 85000, 90000, false)
                                 << QStringList{"85,000", "toman"};
    // Free wins over the sale, so neither the amount nor the struck list price of 50,000 is shown.
    QTest::newRow("free, even on sale")
        << bookJson("a", 0, 50000, true, true) << QStringList{"Free"};
}

void TestStoreElements::priceTexts() {
    QFETCH(QJsonObject, json);
    QFETCH(QStringList, texts);
    const StoreBook book = StoreBook::fromJson(json);
    Elements elements;
    auto* price = new StorePrice(book, false, &elements.fixture.window);
    QCOMPARE(price->texts(), texts);
    // The struck list price goes under the price only when the width is short.
    QVERIFY(!price->wrapsAt(400));
    // Only the sale row has three texts, so only there is something to move to a second line at 60
    // px; the other rows stay on one line at any width.
    QCOMPARE(price->wrapsAt(60), texts.size() == 3);
    QVERIFY(price->heightForWidth(60) >= price->heightForWidth(400));
    const QImage image = paintedIn(*price, Qt::LeftToRight, QSize(300, price->heightForWidth(300)));
    // The first text is drawn at the start side in its colour.
    bool priceColour = false;
    // A free book uses the sale colour too, although it need not be on sale.
    const QColor expected =
        book.onSale() || book.free() ? StoreColors::salePrice : StoreColors::price;
    // Where a glyph's pixels fall depends on the font, so the first 40 columns are searched until
    // one pixel matches, instead of testing a fixed point.
    for (int x = 0; x < 40 && !priceColour; ++x)
        for (int y = 0; y < image.height() && !priceColour; ++y)
            priceColour = near(image.pixelColor(x, y), expected);
    QVERIFY(priceColour);
}

void TestStoreElements::cartButtonCount_data() {
    QTest::addColumn<int>("buyable");
    QTest::addColumn<int>("excluded");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QString>("count");
    // Only buyable lines are counted. Zero shows no count at all, 99 is still written out, and
    // from 100 on the text is "99+", which keeps its Latin digits even in Persian.
    QTest::newRow("empty") << 0 << 0 << Qt::LeftToRight << "";
    QTest::newRow("only excluded lines") << 0 << 2 << Qt::LeftToRight << "";
    QTest::newRow("two of three") << 2 << 1 << Qt::LeftToRight << "2";
    QTest::newRow("fa: Persian digits") << 12 << 0 << Qt::RightToLeft << u"۱۲"_s;
    QTest::newRow("99") << 99 << 3 << Qt::LeftToRight << "99";
    QTest::newRow("100") << 100 << 0 << Qt::LeftToRight << "99+";
    QTest::newRow("fa: above 99") << 150 << 0 << Qt::RightToLeft << "99+";
}

void TestStoreElements::cartButtonCount() {
    QFETCH(int, buyable);
    QFETCH(int, excluded);
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QString, count);
    Elements elements(direction);
    CartStore cart;
    // The host carries the signed-in store for everything below it. It must be provided before the
    // button is made as its child, or the button would find the fixture's own store and not see
    // this cart.
    auto* host = new QWidget(&elements.fixture.window);
    StoreScope::provide(host, cart.store.get());
    auto* button = new CartButton(host);
    QJsonArray lines;
    for (int i = 0; i < buyable + excluded; ++i)
        lines.append(cartLine(i, i < excluded ? u"owned"_s : QString()));
    cart.cartOf(lines);
    QCOMPARE(button->countText(), count);
    QCOMPARE(button->label(), direction == Qt::RightToLeft ? u"سبد خرید"_s : u"Cart"_s);

    const QImage image = paintedIn(*button, direction);
    if (count.isEmpty()) {
        QVERIFY(button->countRect().isEmpty());
    } else {
        // The gold count stands at the top end, 2 px from the top.
        const QRectF box = button->countRect();
        QCOMPARE(box.top(), 2.0);
        QCOMPARE(box.height(), 18.0);
        QVERIFY(box.width() >= 18);
        // The end side is the left edge in right to left and the right edge, at 44, in left to
        // right.
        if (direction == Qt::RightToLeft)
            QCOMPARE(box.left(), 0.0);
        else
            QCOMPARE(box.right(), 44.0);
        // A point 4 px inside the start edge of the count at mid height, where the fill must show
        // and not a digit. In right to left the start edge is the right one.
        const QPoint startCap = direction == Qt::RightToLeft
                                    ? QPoint(int(box.right()) - 4, int(box.center().y()))
                                    : QPoint(int(box.left()) + 4, int(box.center().y()));
        QVERIFY(near(image.pixelColor(startCap), StoreColors::dealFill));
    }

    QVERIFY(button->activate());
    QCOMPARE(elements.fixture.uri(), MivoLinks::cart());
}

void TestStoreElements::cardShowsTheBookAndOpensItsPage() {
    Elements elements;
    QWidget* window = &elements.fixture.window;
    StoreBook onSale = storeBook("a", 60000, 100000, true);
    auto* narrow = new StoreBookCard(onSale, 148, false, window);
    auto* wide = new StoreBookCard(onSale, 150, false, window);
    // The card's width sets the size of the cover's title: 148 px gives 15 and 150 px gives 18, so
    // the change lies between these two widths.
    QCOMPARE(narrow->cover()->titleStyle(1000).size(), 15.0);
    QCOMPARE(wide->cover()->titleStyle(1000).size(), 18.0);
    QCOMPARE(narrow->badge()->text(), u"40% off"_s);
    QCOMPARE(narrow->label(), u"Book a"_s);
    QVERIFY(narrow->findChild<StorePrice*>());
    QCOMPARE(narrow->sizeHint().width(), 148);
    QCOMPARE(narrow->cover()->width(), 148);

    // Owned: the mark and "owned" in place of the price.
    auto* owned = new StoreBookCard(plainBook("o"), 148, true, window);
    owned->move(400, 400); // clear of the pointer
    owned->show();
    QVERIFY(!owned->findChild<StorePrice*>());
    QVERIFY(!owned->badge());
    bool ownedText = false;
    for (const DirectedText* text : owned->findChildren<DirectedText*>())
        ownedText = ownedText || text->text() == u"In your library";
    QVERIFY(ownedText);
    owned->resize(owned->sizeHint());
    const QImage image = paintedIn(*owned, Qt::LeftToRight, owned->sizeHint());
    // The blue circle at the cover's end-bottom corner.
    const int coverHeight = owned->cover()->height();
    // With a margin of 8 px the circle ends at x = 148 - 8 = 140; the sample at 137 is 3 px inside
    // its rim, and 14 px above its lower edge.
    QVERIFY(near(image.pixelColor(148 - 8 - 3, coverHeight - 8 - 14), StoreColors::ownedMark));

    // A tap opens the book's page; a slug that holds "/", "?", "#" or "&" stays one segment.
    auto* awkward = new StoreBookCard(
        StoreBook::fromJson(QJsonObject{{"id", "x"}, {"slug", awkwardSlug}, {"title", "X"}}), 148,
        false, window);
    QVERIFY(awkward->activate());
    // The encoded form proves that the slug's own "/" became %2F and so adds no path segment, and
    // that "?" and "#" do not start a query or fragment. Decoding the path below must give the
    // slug back unchanged.
    QCOMPARE(elements.fixture.router->currentUri().toString(QUrl::FullyEncoded),
             u"/store/book/a%2Fb%3Fc%23d%26e%20f"_s);
    QCOMPARE(elements.fixture.router->currentUri().path(QUrl::FullyDecoded),
             u"/store/book/"_s + awkwardSlug);
}

void TestStoreElements::cardGrowsUnderThePointer() {
    Elements elements;
    auto* card = new StoreBookCard(plainBook("a"), 148, false, &elements.fixture.window);
    card->move(400, 400); // clear of the pointer
    card->show();
    MivoMotion::setReduced(false);
    // Made before the hover starts, so the growth runs on this clock and moves only when the test
    // advances it.
    AnimationClock clock;
    hoverOver(card);
    clock.advance(std::chrono::milliseconds(70));
    // 70 ms falls within the growth, so the scale must lie strictly between its ends; with the
    // next 80 ms, 150 ms in all, it has arrived. Shrinking takes the same 150 ms.
    QVERIFY(card->scale() > 1.0 && card->scale() < StoreBookCard::hoverScale);
    // The growth is drawn through a graphics effect, which is there only while the scale differs
    // from 1 and is removed at the end.
    QVERIFY(card->graphicsEffect());
    clock.advance(std::chrono::milliseconds(80));
    QCOMPARE(card->scale(), StoreBookCard::hoverScale);
    // Grown, it still paints its cover, now a little past its own bounds.
    const QImage grown = elements.fixture.window.grab(card->geometry()).toImage();
    // The cover's colour follows from its title and author, so the expected one is asked of the
    // cover with the same two strings. x = 74 is the middle of the 148 px card.
    QVERIFY(near(grown.pixelColor(74, 100), card->cover()->pastelFor(u"Book a"_s, u"Anna Lind"_s)));
    hoverOver(card, false);
    clock.advance(std::chrono::milliseconds(150));
    QCOMPARE(card->scale(), 1.0);
    QVERIFY(!card->graphicsEffect()); // painted as it is again
}

void TestStoreElements::shelf() {
    Elements elements(Qt::RightToLeft);
    QWidget* window = &elements.fixture.window;
    auto* empty = new StoreShelf({.title = u"Offers"_s, .seeAll = true}, window);
    // A shelf without books takes no room, hides itself and builds no title, even though a title
    // and `seeAll` were given.
    QCOMPARE(empty->sizeHint(), QSize(0, 0));
    QVERIFY(empty->isHidden());
    QVERIFY(!empty->title());

    auto* shelf = new StoreShelf({.title = u"Offers"_s,
                                  .subtitle = u"This week"_s,
                                  .books = {plainBook("a"), plainBook("owned"), plainBook("c")},
                                  .seeAll = true},
                                 window);
    const QList<StoreBookCard*> cards = shelf->cards();
    QCOMPARE(cards.size(), 3);
    for (const StoreBookCard* card : cards)
        QCOMPARE(card->width(), StoreShelf::cardWidth);
    // The middle book's id matches the one in the fixture's library; the shelf looks ownership up,
    // as nothing in the book itself says so.
    QCOMPARE(cards[1]->owned(), true);
    QCOMPARE(cards[0]->owned(), false);
    QSignalSpy seeAll(shelf, &StoreShelf::seeAll);
    // The title has an action only when `seeAll` is set; the plain shelf below has none, so
    // callers must check for null.
    QVERIFY(shelf->title()->action());
    QCOMPARE(shelf->title()->action()->label(), u"مشاهدهٔ همه"_s);
    shelf->title()->action()->activate();
    QCOMPARE(seeAll.size(), 1);

    auto* tag = new StoreTag(u"۲۵٪ تخفیف"_s, StoreColors::dealFill, StoreColors::dealText, window);
    QCOMPARE(tag->layoutDirection(), Qt::RightToLeft);
    auto* plain = new StoreShelf({.title = u"New"_s, .books = {plainBook("a")}}, window);
    QVERIFY(!plain->title()->action());
}

void TestStoreElements::shelfShowsTheCardWithFocus_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<bool>("byTab"); // else given focus straight away, as a page's Tab order does
    QTest::newRow("right to left, Tab") << Qt::RightToLeft << true;
    QTest::newRow("right to left, given") << Qt::RightToLeft << false;
    QTest::newRow("left to right, Tab") << Qt::LeftToRight << true;
    QTest::newRow("left to right, given") << Qt::LeftToRight << false;
}

void TestStoreElements::shelfShowsTheCardWithFocus() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(bool, byTab);
    Elements elements(direction);
    QList<StoreBook> books;
    for (int i = 0; i < 10; ++i)
        books.append(plainBook(u"b%1"_s.arg(i)));
    auto* shelf =
        new StoreShelf({.title = u"Graded readers"_s, .books = books}, &elements.fixture.window);
    // The view is 420 px wide for ten cards. The seventh can be wholly visible only after
    // scrolling, unless cards were 60 px wide or less.
    shelf->setGeometry(0, 0, 420, shelf->sizeHint().height());
    shelf->show();
    elements.fixture.window.activateWindow();
    // Qt gives keyboard focus only within the active window, so hasFocus() would fail without this
    // wait.
    QVERIFY(QTest::qWaitForWindowActive(&elements.fixture.window));
    const QList<StoreBookCard*> cards = shelf->cards();
    if (byTab) {
        // Focus starts on card 5 and a real Tab key moves it to card 6, through Qt's own focus
        // chain.
        cards[5]->setFocus(Qt::TabFocusReason);
        QTest::keyClick(cards[5], Qt::Key_Tab);
    } else {
        // QScrollArea scrolls to a child by itself when Tab passes through its own focus handling.
        // A direct setFocus() skips that, so here the shelf has to bring the card into view.
        cards[6]->setFocus(Qt::TabFocusReason);
    }
    QVERIFY(cards[6]->hasFocus());
    QWidget* viewport = shelf->row()->viewport();
    // The card's place is mapped to the viewport, which includes the scroll offset; contains()
    // then demands the whole card, not just a part of it.
    const QRect shown(cards[6]->mapTo(viewport, QPoint(0, 0)), cards[6]->size());
    QVERIFY2(viewport->rect().contains(shown),
             qPrintable(u"card at %1, view %2 wide"_s.arg(shown.x()).arg(viewport->width())));
}

void TestStoreElements::gridLaysOutAndFollowsTheLibrary() {
    Elements elements(Qt::RightToLeft);
    QList<StoreBook> books;
    for (const char* id : {"a", "owned", "c", "d", "e", "f", "g"})
        books.append(plainBook(QString::fromLatin1(id)));
    auto* grid = new StoreGrid(books, &elements.fixture.window);
    grid->setGeometry(0, 0, 979, grid->heightForWidth(979));
    grid->show();
    const QList<StoreBookCard*> cards = grid->cards();
    QCOMPARE(cards.size(), 7);
    // 979 px gives five columns of 183, so seven books make a row of five and a row of two.
    QCOMPARE(cards[0]->width(), 183);
    // Right to left: the first card at the right edge, the sixth starts the second row.
    QCOMPARE(cards[0]->geometry().right(), 978);
    // One card and one 16 px gap to the left of the first: 978 - 183 - 16 = 779.
    QCOMPARE(cards[1]->geometry().right(), 978 - 183 - 16);
    // QRect::bottom() is the last pixel row inside the card, hence the 1; the 26 is the gap
    // between rows.
    QCOMPARE(cards[5]->geometry().top(), cards[0]->geometry().bottom() + 1 + 26);
    // The height ends with the last row's card; no gap is added below it.
    QCOMPARE(grid->heightForWidth(979), cards[6]->geometry().top() + cards[6]->naturalHeight());
    QVERIFY(cards[1]->owned());
    QVERIFY(!cards[2]->owned());

    // The learner gets "c": the grid's marks follow once the store notifies.
    elements.fixture.session->seed(
        {.library = {ownedBook(QStringLiteral("owned")), ownedBook(QStringLiteral("c"))}});
    // The test sends the store's signal itself after reseeding the session, as the grid rereads
    // ownership on that signal.
    emit elements.fixture.store->changed();
    // No event loop runs here to carry out deleteLater() calls, so they are flushed by hand. The
    // cards are then asked for again, because pointers in the earlier list may belong to cards
    // that were replaced.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(grid->cards()[2]->owned());

    // Narrower: fewer columns of new cards.
    grid->setGeometry(0, 0, 479, grid->heightForWidth(479));
    // Two columns at 479 px: (479 - 16) / 2 = 231, rounded down.
    QCOMPARE(grid->cards().first()->width(), 231);
}

void TestStoreElements::switchReplacesTheRoute() {
    Elements elements(Qt::RightToLeft);
    elements.fixture.router->go(MivoLinks::home());
    elements.fixture.router->go(MivoLinks::store());
    // Taken after two visits, so that replacing the current entry, which keeps the length, can be
    // told from adding one.
    const qsizetype history = elements.fixture.router->history().size();
    auto* toggle = new ShelfStoreSwitch(true, &elements.fixture.window);
    toggle->setGeometry(0, 0, 360, toggle->sizeHint().height());
    toggle->show();
    QCOMPARE(toggle->shelfSegment()->label(), u"قفسهٔ من"_s);
    QCOMPARE(toggle->storeSegment()->label(), u"فروشگاه"_s);
    // Right to left: the shelf segment on the right.
    QVERIFY(toggle->shelfSegment()->x() > toggle->storeSegment()->x());
    QCOMPARE(toggle->shelfSegment()->height(), 40);

    // The current segment does nothing.
    QVERIFY(!toggle->storeSegment()->activate());
    QCOMPARE(elements.fixture.uri(), MivoLinks::store());
    // activate() tells whether the tap did anything: false for the current segment above, true
    // here.
    QVERIFY(toggle->shelfSegment()->activate());
    QCOMPARE(elements.fixture.uri(), MivoLinks::library());
    QCOMPARE(elements.fixture.router->history().size(), history);

    const QImage image = paintedIn(*toggle, Qt::LeftToRight, toggle->size());
    const QRect store = toggle->storeSegment()->geometry();
    // The switch keeps the current segment it was built with: the store segment is still painted
    // as selected although the route is now the library. The second sample, at x = 2, lies in the
    // track outside the segments.
    QVERIFY(
        near(image.pixelColor(store.left() + 14, store.top() + 3), StoreColors::switchSelected));
    QVERIFY(near(image.pixelColor(2, 24), StoreColors::switchFill));
}

void TestStoreElements::pillStates() {
    Elements elements;
    QWidget* window = &elements.fixture.window;
    auto* selected = new StorePill({.label = u"Offers"_s, .selected = true}, window);
    auto* idle = new StorePill({.label = u"Free"_s, .icon = MivoIcon::lockOpen}, window);
    auto* inert = new StorePill({.label = u"Off"_s, .tappable = false}, window);
    QCOMPARE(selected->sizeHint().height(), 44);
    QVERIFY(idle->sizeHint().width() > inert->sizeHint().width());
    // A pill that is not tappable is disabled in its press state as well, and activate() on it
    // returns false.
    QVERIFY(!inert->pressState().enabled);
    QSignalSpy taps(idle, &MivoPressable::tapped);
    QVERIFY(!inert->activate());
    QVERIFY(idle->activate());
    QCOMPARE(taps.size(), 1);

    const auto fillOf = [](StorePill& pill) {
        const QImage image = paintedIn(pill, Qt::LeftToRight);
        // 22 is the middle of the 44 px height. A 36 px pill centred there starts at y = 4, so y =
        // 7 is 3 px inside its top edge.
        return image.pixelColor(20, 22 - 15); // inside the pill, above the label
    };
    QVERIFY(near(fillOf(*selected), StoreColors::pillSelectedFill));
    QVERIFY(near(fillOf(*idle), StoreColors::pillFill));
    idle->show();
    hoverOver(idle);
    QVERIFY(near(fillOf(*idle), StoreColors::pillHovered));
    // The touch area above the 36 px pill stays clear.
    QVERIFY(near(paintedIn(*idle, Qt::LeftToRight).pixelColor(20, 2), MivoColors::ink));
}

void TestStoreElements::categoryTile() {
    Elements elements;
    const StoreCategory category = StoreCategory::fromJson(QJsonObject{{"slug", awkwardSlug},
                                                                       {"name_fa", u"سفر"_s},
                                                                       {"name_en", "Travel"},
                                                                       {"color", "mint"},
                                                                       {"book_count", 3}});
    auto* tile = new CategoryTile(category, &elements.fixture.window);
    // Both names are given; the fixture's left-to-right language picks the English one, for the
    // label and the count alike.
    QCOMPARE(tile->label(), u"Travel"_s);
    QCOMPARE(tile->countText(), u"Books: 3"_s);
    QVERIFY(tile->heightForWidth(200) >= CategoryTile::minimumTileHeight);
    const QImage image = paintedIn(*tile, Qt::LeftToRight, QSize(200, tile->heightForWidth(200)));
    QVERIFY(near(image.pixelColor(100, 4), storeCategoryColor(u"mint"_s)));

    tile->move(400, 400); // clear of the pointer
    tile->show();
    MivoMotion::setReduced(false);
    {
        // The clock lives only in this block, so the tap and the route checks below run without
        // it.
        AnimationClock clock;
        hoverOver(tile);
        clock.advance(std::chrono::milliseconds(70));
        QVERIFY(tile->outlineOpacity() > 0 && tile->outlineOpacity() < 0.25);
        clock.advance(std::chrono::milliseconds(80));
        QCOMPARE(tile->outlineOpacity(), 0.25);
    }

    QVERIFY(tile->activate());
    // In a query a space is written as "+", while the book page's path uses %20; the "&" must
    // become %26 or it would start a second parameter. Reading the value back has to undo both.
    QCOMPARE(elements.fixture.uri(), u"/store/books?category=a%2Fb%3Fc%23d%26e+f"_s);
    QCOMPARE(MivoLinks::queryValue(elements.fixture.router->currentUri(), MivoQueryName::category),
             std::optional<QString>(awkwardSlug));
}

// The test class is declared in a .cpp, so moc's output for it must be included here, after the
// class is complete, or its meta-object would be missing at link time.
MIVO_GUARDED_TEST_MAIN(TestStoreElements)
#include "tst_store_elements.moc"
