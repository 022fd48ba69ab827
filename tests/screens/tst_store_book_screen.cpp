/*
 * Drives the store's book screen against a fake HTTP service and checks what a learner would see,
 * press and be sent to. A small page harness cans the service's answers, signs the client in,
 * routes to the book, builds the screen by hand and waits until the book or an error has arrived.
 * Tests then change an answer, press a control, wait for the requests to end and compare labels,
 * address, toasts and recorded requests. The answers have to be set before the action that asks
 * for them, and requests still running must end before the harness is torn down.
 */
#include "app/mivo_links.h"
#include "await.h"
#include "fake_service.h"
#include "focus_guard.h"
#include "in_sight.h"
#include "l10n/app_strings.h"
#include "language_tables.h"
#include "screen_fixture.h"
#include "screens/store/store_shelf.h"
#include "screens/store_book_screen.h"
#include "services/updates/platform/browser_launcher.h"
#include "settle.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_focus_scope.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/kit/mivo_toast.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QScrollBar>
#include <QTest>

using namespace mivo;
using namespace mivo::test;
using namespace Qt::StringLiterals;

namespace {

// The page is asked for by slug, while the claim address below uses the book's id. The two differ
// on purpose in the data, so a screen that mixed them up would ask for an address with no canned
// answer.
const QByteArray bookPath = "/api/v1/store/books/the-book";
const QByteArray booksPath = "/api/v1/store/books";
const QByteArray cartPath = "/api/v1/me/cart";
const QByteArray cartItemsPath = "/api/v1/me/cart/items";
const QByteArray libraryPath = "/api/v1/me/library";
const QByteArray claimPath = "/api/v1/me/library/b1/claim";

// Amounts travel as an object with a toman member, not as a bare number; bookJson uses it for both
// the price and the list price.
QJsonObject money(qint64 toman) {
    return QJsonObject{{"toman", toman}};
}

// A store book; `extra` adds or replaces members.
QJsonObject bookJson(const QString& id, const QJsonObject& extra = {}) {
    // The defaults matter to the tests: the shared author and the travel category decide which
    // books the shelves keep, and a price with neither "free" nor "on_sale" set makes a book to
    // buy.
    QJsonObject json{
        {"id", id},
        {"slug", id == u"b1" ? u"the-book"_s : id},
        {"title", u"Book "_s + id},
        {"author", "Anna Lind"},
        {"price", money(50000)},
        {"list_price", money(50000)},
        {"on_sale", false},
        {"free", false},
        {"formats", QJsonArray{"pdf"}},
        {"categories",
         QJsonArray{QJsonObject{
             {"slug", "travel"}, {"name_en", "Travel"}, {"name_fa", "سفر"}, {"color", "sky"}}}}};
    // Inserting under a key that exists replaces its value, so {"free", true} in extra overrides
    // the default false instead of adding a second member.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        json.insert(it.key(), it.value());
    return json;
}

// Serves as the answer both to reading the cart and to adding to it, so one helper describes the
// cart after either request. An empty list gives an empty cart that still allows checkout.
QJsonObject quoteWith(const QStringList& ids) {
    QJsonArray items;
    for (const QString& id : ids)
        items.append(QJsonObject{{"book", bookJson(id)}, {"excluded", ""}});
    return QJsonObject{{"items", items}, {"checkout_available", true}};
}

// The title is simply the id, since the tests look at ownership and not at how the library book is
// shown.
LibraryBook owned(const QString& id) {
    return LibraryBook::fromJson(QJsonObject{{"id", id}, {"title", id}});
}

// Signs the fixture's client in, as a sign-in stores the tokens.
struct ApiAccess : CoreApi {
    // Naming the member through this subclass gives access to it, yet the pointer applies to any
    // CoreApi, so the fixture's own client can be signed in. No ApiAccess object is ever made. The
    // call is awaited, so the tokens are stored before the caller goes on.
    static void signIn(CoreApi& api) {
        await((api.*(&ApiAccess::_saveTokens))(
            QJsonObject{{"access_token", "a1"}, {"refresh_token", "r1"}}));
    }
};

// Takes the place of the real browser launcher: it writes down the address and reports success, so
// no browser starts during the tests and the sample test can read what would have been opened.
class RecordingLauncher : public BrowserLauncher {
public:
    bool open(const QUrl& address) override {
        opened << address.toString();
        return true;
    }
    QStringList opened;
};

// The page of book "b1" (slug "the-book") over canned holders and a fake service.
struct BookPage {
    // Declared before the fixture because members are built in this order and the fixture needs
    // the service's base address. On teardown the order is reversed, so the fixture goes while the
    // service still exists.
    FakeService fake;
    ScreenFixture fixture;
    StoreBookScreen* screen = nullptr;
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();

    // Leaves a page that has finished its first load. The lists hold what the learner owns and the
    // ids in the cart; bookStatus other than 200 makes the book request fail, in which case the
    // book argument is the error body.
    explicit BookPage(const QJsonObject& book, const QList<LibraryBook>& library = {},
                      const QStringList& cart = {}, QSize size = QSize(1280, 800),
                      Qt::LayoutDirection direction = Qt::LeftToRight, int bookStatus = 200)
        : fixture(CannedState{.library = library, .service = fake.baseUrl()}) {
        // All answers are in place before the screen exists, since it starts asking as soon as it
        // is made or shown. The shelves answer with no books unless a test replaces that answer.
        fake.set("GET", bookPath, FakeReply::json(book, bookStatus));
        fake.set("GET", booksPath, FakeReply::json(QJsonObject{{"items", QJsonArray{}}}));
        fake.set("GET", cartPath, FakeReply::json(quoteWith(cart)));
        ApiAccess::signIn(fixture.api);
        // The direction also picks the language the harness expects, see strings(), so it is set
        // before the screen is built.
        fixture.setDirection(direction);
        // The router is sent to the same book the screen is made for. Tests that press a button
        // compare the fixture's address afterwards, and need this starting point to tell staying
        // from leaving.
        fixture.router->go(MivoLinks::storeBook(u"the-book"_s));
        screen = fixture.make<StoreBookScreen>(u"the-book"_s);
        // Replaced before the window is shown, so that no press in a test can reach a real
        // browser.
        screen->setBrowserLauncher(launcher);
        fixture.show(size);
        settleLoads();
        // An ended request is not yet a page that has taken in its result. Waiting for either the
        // book or the error lets the same constructor serve the failing load too.
        settle([this] { return screen->book().has_value() || screen->error(); }, "the book");
    }

    // The body runs before the members are destroyed, so replies still on their way arrive while
    // the screen, the client and the service are all alive.
    ~BookPage() { settleLoads(); }

    // Waits for the client to have no open request, whichever part of the page sent it. It says
    // nothing about what the screen has done with the replies, so some tests wait for a screen
    // state as well.
    void settleLoads() {
        settle([this] { return noOutstandingReply(fixture.api); }, "the page's requests");
    }
    // Follows the window's direction instead of a stored language, so expected texts come from the
    // same table as the page's: right to left is Persian, anything else English.
    const AppStrings& strings() const {
        return fixture.window.layoutDirection() == Qt::RightToLeft ? persian() : english();
    }
    QString text(const char* key) const { return strings().text(QLatin1String(key)); }

    // Keeps the order of actionButtons(), which puts the main action first; comparing the whole
    // list therefore checks order and number along with the words.
    QStringList actionLabels() const {
        QStringList labels;
        for (const MivoButton* button : screen->actionButtons())
            labels << button->label();
        return labels;
    }
    // Looks below the window, not below the screen, so a toast is found wherever in the window it
    // is attached.
    QStringList toasts() const {
        QStringList messages;
        for (const MivoToast* toast : fixture.window.findChildren<MivoToast*>())
            messages << toast->message();
        return messages;
    }
};

// Sends a real left click to the middle of the control, so it passes through the same event
// handling as a learner's. A null control, such as a label that was not found, fails the first
// check before it is used.
void press(MivoPressable* pressable) {
    QVERIFY(pressable);
    QVERIFY(pressable->isVisible());
    QTest::mouseClick(pressable, Qt::LeftButton, {}, pressable->rect().center());
}

// Gives the first action with that exact label, or null. The label must be in the page's language,
// so callers look it up with page.text(). The pointer is good only until the page builds its
// actions again.
MivoButton* buttonLabelled(const StoreBookScreen* screen, const QString& label) {
    for (MivoButton* button : screen->actionButtons()) {
        if (button->label() == label)
            return button;
    }
    return nullptr;
}

} // namespace

// Qt Test runs the private slots, and a slot ending in _data supplies the rows for the slot of the
// same name. Tests that need a page build their own, so no state passes from one row to the next.
class TestStoreBookScreen : public QObject {
    Q_OBJECT

private slots:
    void actionsFollowTheLearnersPosition_data();
    void actionsFollowTheLearnersPosition();
    void narrowBelow760_data();
    void narrowBelow760();
    void turnsNarrowWhenTheWindowShrinks();
    void sizesInMegabytes_data();
    void sizesInMegabytes();
    void formatChipsCarryTheirSizes();
    void buyNowAddsAndOpensTheCart();
    void buyNowOnABookAlreadyInTheCartSendsNothing();
    void failedAddShowsAToastAndFreesTheButtons();
    void claimMakesTheBookOwned();
    void focusMovesToTheActionThatTakesOver_data();
    void focusMovesToTheActionThatTakesOver();
    void refusedClaimReloadsNothing();
    void sampleOpensOnlyWebAddresses_data();
    void sampleOpensOnlyWebAddresses();
    void failedLoadThenTryAgain();
    void shelvesLeaveOutTheBookAndTheAuthorsBooks();
    void showMoreOnlyForLongDescriptions_data();
    void showMoreOnlyForLongDescriptions();
};

// The rows fix an order of precedence: owned beats free, free beats being in the cart, and only a
// book that is none of these can be bought.
void TestStoreBookScreen::actionsFollowTheLearnersPosition_data() {
    QTest::addColumn<bool>("owns");
    QTest::addColumn<bool>("free");
    QTest::addColumn<bool>("inCart");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("owned") << true << false << false << QStringList{"storeRead"};
    // With all three flags set at once only "read" may remain, which shows that ownership is asked
    // first.
    QTest::newRow("owned, free and in the cart")
        << true << true << true << QStringList{"storeRead"};
    QTest::newRow("free") << false << true << false << QStringList{"storeClaim"};
    QTest::newRow("free and in the cart") << false << true << true << QStringList{"storeClaim"};
    QTest::newRow("in the cart") << false << false << true << QStringList{"storeViewCart"};
    QTest::newRow("to buy") << false << false << false
                            << QStringList{"storeBuyNow", "storeAddToCart"};
}

void TestStoreBookScreen::actionsFollowTheLearnersPosition() {
    QFETCH(bool, owns);
    QFETCH(bool, free);
    QFETCH(bool, inCart);
    QFETCH(QStringList, keys);
    BookPage page(bookJson(u"b1"_s, {{"free", free}}),
                  owns ? QList<LibraryBook>{owned(u"b1"_s)} : QList<LibraryBook>{},
                  inCart ? QStringList{u"b1"_s} : QStringList{});
    // The rows hold text keys; they are turned into words here because the page that decides the
    // language exists only now.
    QStringList expected;
    for (const QString& key : keys)
        expected << page.strings().text(key);
    // The lists are compared whole, so an extra button, a missing one or a changed order fails as
    // well as a wrong label.
    QCOMPARE(page.actionLabels(), expected);
    // The owned mark replaces the price.
    QCOMPARE(page.screen->ownedMark() != nullptr, owns);
}

// The limit applies to the width left for the page, not to the window: 1050 less 290 is 760 and
// still wide, 1049 less 290 is 759 and narrow.
void TestStoreBookScreen::narrowBelow760_data() {
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<bool>("owns");
    QTest::addColumn<bool>("bar");
    // From 960 the side bar takes 290 of the window.
    QTest::newRow("1050 with side bar: 760 wide") << 1050 << false << false;
    QTest::newRow("1049 with side bar: 759 narrow") << 1049 << false << true;
    // Below 960 nothing is taken off, so a window of 800 gives the page 800 and it stays wide,
    // although the larger window of 1049 is narrow.
    QTest::newRow("800 without side bar: wide") << 800 << false << false;
    QTest::newRow("759: narrow") << 759 << false << true;
    // Width alone does not bring the bar: an owned book has nothing left to buy, so even 420 shows
    // none.
    QTest::newRow("narrow but owned: no bar") << 420 << true << false;
}

void TestStoreBookScreen::narrowBelow760() {
    QFETCH(int, windowWidth);
    QFETCH(bool, owns);
    QFETCH(bool, bar);
    BookPage page(bookJson(u"b1"_s),
                  owns ? QList<LibraryBook>{owned(u"b1"_s)} : QList<LibraryBook>{}, {},
                  QSize(windowWidth, 800));
    // The bar is absent as an object when it is not wanted, not merely hidden, so a null pointer
    // is the sign of the wide layout.
    QCOMPARE(page.screen->bottomBar() != nullptr, bar);
    if (bar) {
        // The bar holds the main action; the card keeps the rest.
        QList<MivoButton*> buttons = page.screen->actionButtons();
        // The bar rows all use a book to buy, which has exactly two actions, so first and last
        // between them cover the whole list.
        QCOMPARE(buttons.size(), 2);
        QCOMPARE(buttons.first()->parentWidget(), page.screen->bottomBar());
        QCOMPARE(buttons.first()->label(), page.text("storeBuyNow"));
        QVERIFY(buttons.last()->parentWidget() != page.screen->bottomBar());
        QCOMPARE(buttons.last()->label(), page.text("storeAddToCart"));
    } else {
        // Without a bar the actions must be visible where they are; this also covers the owned
        // book in a narrow window.
        for (const MivoButton* button : page.screen->actionButtons())
            QVERIFY(button->isVisible());
    }
}

// Resizes one living page there and back, since the other width tests only build pages at a fixed
// size. Going back must remove the bar again, not just hide the change.
void TestStoreBookScreen::turnsNarrowWhenTheWindowShrinks() {
    BookPage page(bookJson(u"b1"_s));
    QVERIFY(!page.screen->bottomBar());
    page.fixture.show(QSize(420, 800));
    QVERIFY(page.screen->bottomBar());
    page.fixture.show(QSize(1280, 800));
    QVERIFY(!page.screen->bottomBar());
}

// Sizes count 1024 bytes to the KB and 1048576 to the MB. Under 10 MB one decimal is shown, from
// 10 MB on none, and very small files are given in KB.
void TestStoreBookScreen::sizesInMegabytes_data() {
    QTest::addColumn<std::optional<qint64>>("size");
    QTest::addColumn<bool>("persianDigits");
    QTest::addColumn<QString>("shown");
    QTest::newRow("5 MB") << std::optional<qint64>(5242880) << false << u"5.0 MB"_s;
    QTest::newRow("15 MB") << std::optional<qint64>(15728640) << false << u"15 MB"_s;
    QTest::newRow("exactly 10 MB") << std::optional<qint64>(10485760) << false << u"10 MB"_s;
    // 10443817 bytes are just over 9.96 MB. The choice of format looks at the unrounded value,
    // which is below 10, so one decimal is kept and rounding gives "10.0 MB" and not "10 MB".
    QTest::newRow("9.96 MB keeps a decimal")
        << std::optional<qint64>(10443817) << false << u"10.0 MB"_s;
    // 11010048 bytes are exactly 10.5 MB. Rounding half to even would give 10; the expected 11
    // pins the other rule.
    QTest::newRow("10.5 MB rounds away from zero")
        << std::optional<qint64>(11010048) << false << u"11 MB"_s;
    QTest::newRow("20 KB") << std::optional<qint64>(20480) << false << u"20 KB"_s;
    // 300 bytes are about 0.3 KB, which would round to 0; a size that is known and positive is
    // shown as at least 1 KB.
    QTest::newRow("a few bytes") << std::optional<qint64>(300) << false << u"1 KB"_s;
    // The first whole byte count that reaches 0.1 MB, as 0.1 times 1048576 is 104857.6. From here
    // on the size is given in MB, not as about 102 KB.
    QTest::newRow("0.1 MB") << std::optional<qint64>(104858) << false << u"0.1 MB"_s;
    // Only the digits change with the language; the point and the unit stay as they are.
    QTest::newRow("Persian digits") << std::optional<qint64>(5242880) << true << u"۵.۰ MB"_s;
    // A null string in this column means that no size text is expected: zero and negative sizes
    // are treated like an unknown one.
    QTest::newRow("zero") << std::optional<qint64>(0) << false << QString();
    QTest::newRow("negative") << std::optional<qint64>(-5) << false << QString();
    QTest::newRow("unknown") << std::optional<qint64>() << false << QString();
}

void TestStoreBookScreen::sizesInMegabytes() {
    QFETCH(std::optional<qint64>, size);
    QFETCH(bool, persianDigits);
    QFETCH(QString, shown);
    const std::optional<QString> text =
        StoreBookScreen::_bytes(size, persianDigits ? persian() : english());
    // value_or makes "no text" and "empty text" look alike, so the next comparison is needed to
    // tell them apart: an optional holding an empty string passes here and fails there.
    QCOMPARE(text.value_or(QString()), shown);
    QCOMPARE(text.has_value(), !shown.isEmpty());
}

void TestStoreBookScreen::formatChipsCarryTheirSizes() {
    // 5242880 bytes are 5.0 MB and 15728640 are 15 MB. The audio format has no size member, which
    // is what brings the fallback into play. The facts come as formats, pages, language, year.
    BookPage page(bookJson(u"b1"_s, {{"formats", QJsonArray{"pdf", "epub", "audio"}},
                                     {"pdf_size_bytes", 5242880},
                                     {"epub_size_bytes", 15728640},
                                     {"page_count", 120},
                                     {"language", "sv"},
                                     {"publish_year", 2024}}));
    // A format without a size of its own takes the EPUB size; the rest keep their order.
    QCOMPARE(page.screen->facts(),
             (QStringList{u"PDF · 5.0 MB"_s, u"EPUB · 15 MB"_s, u"AUDIO · 15 MB"_s,
                          english().text(u"storePages"_s, {{"n", 120}}), u"Swedish"_s, u"2024"_s}));
    // With neither size given there is nothing to fall back on, so the format stands alone without
    // the separating dot, and absent pages, language and year leave no empty entries.
    BookPage unsized(bookJson(u"b1"_s, {{"formats", QJsonArray{"pdf"}}}));
    QCOMPARE(unsized.screen->facts(), QStringList{u"PDF"_s});
}

// Buying at once is an add followed by a move to the cart, so both the request and the address are
// checked.
void TestStoreBookScreen::buyNowAddsAndOpensTheCart() {
    BookPage page(bookJson(u"b1"_s));
    page.fake.setRequestLog(true);
    page.fake.set("POST", cartItemsPath, FakeReply::json(quoteWith({u"b1"_s})));
    press(buttonLabelled(page.screen, page.text("storeBuyNow")));
    settle([&] { return page.fixture.uri() == MivoLinks::cart(); }, "the cart");
    const QList<FakeRequest> adds = page.fake.requestsTo(cartItemsPath);
    QCOMPARE(adds.size(), 1);
    // The body carries the book's id, not the slug from the page's address, and it is a list even
    // for one book.
    QCOMPARE(adds.first().json()["book_ids"].toArray(), QJsonArray{"b1"});
}

void TestStoreBookScreen::buyNowOnABookAlreadyInTheCartSendsNothing() {
    BookPage page(bookJson(u"b1"_s));
    page.fake.setRequestLog(true);
    // The cart changed since the buttons were made.
    page.fake.set("GET", cartPath, FakeReply::json(quoteWith({u"b1"_s})));
    // Brings the store's cart up to date behind the page's back, so that it holds the book
    // although the page was built with an empty cart.
    await(page.fixture.store->loadCart(true));
    // Called directly because the button may be gone once the cart has been read again; the
    // argument asks for the cart to be opened, as "buy now" does.
    page.screen->_add(true);
    settle([&] { return page.fixture.uri() == MivoLinks::cart(); }, "the cart");
    // The cart opens without a second add of the same book.
    QVERIFY(page.fake.requestsTo(cartItemsPath).isEmpty());
}

void TestStoreBookScreen::failedAddShowsAToastAndFreesTheButtons() {
    BookPage page(bookJson(u"b1"_s));
    page.fake.set("POST", cartItemsPath, FakeReply::json(QJsonObject{{"message", "no"}}, 500));
    press(buttonLabelled(page.screen, page.text("storeAddToCart")));
    // Read straight after the click, before the event loop can deliver the reply, so the busy
    // state has to be set by the press itself.
    QVERIFY(page.screen->busy());
    page.settleLoads();
    settle([&] { return !page.screen->busy(); }, "the add to end");
    // The toast shows the app's own text, not the "no" the service sent with its error.
    QCOMPARE(page.toasts(), QStringList{page.text("storeActionFailed")});
    QCOMPARE(page.fixture.uri(), MivoLinks::storeBook(u"the-book"_s));
    // A failed add must leave the learner able to try again, so the buttons that were locked while
    // busy have to be usable once more.
    for (const MivoButton* button : page.screen->actionButtons())
        QVERIFY(button->isEnabled());
}

void TestStoreBookScreen::claimMakesTheBookOwned() {
    BookPage page(bookJson(u"b1"_s, {{"free", true}}));
    page.fake.set("POST", claimPath, FakeReply::json(QJsonObject{}));
    // The claim's own answer is empty, so ownership has to come from reading the library again.
    // There each book is wrapped in an item under "book", unlike the plain object that owned()
    // uses.
    page.fake.set("GET", libraryPath,
                  FakeReply::json(QJsonObject{
                      {"items", QJsonArray{QJsonObject{
                                    {"book", QJsonObject{{"id", "b1"}, {"title", "b1"}}}}}}}));
    press(buttonLabelled(page.screen, page.text("storeClaim")));
    // Ownership in the store comes first, then the remaining requests; only after both are the
    // page's label and toast compared.
    settle([&] { return page.fixture.store->owns(u"b1"_s); }, "the claimed book in the library");
    page.settleLoads();
    QCOMPARE(page.actionLabels(), QStringList{page.text("storeRead")});
    QCOMPARE(page.toasts(), QStringList{page.text("storeClaimed")});
}

void TestStoreBookScreen::focusMovesToTheActionThatTakesOver_data() {
    QTest::addColumn<bool>("free");
    QTest::addColumn<QByteArray>("pressed");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("scrolled"); // the action at the top of the part in sight
    QTest::newRow("add to cart") << false << QByteArray("storeAddToCart")
                                 << QByteArray("storeViewCart") << false;
    QTest::newRow("claim") << true << QByteArray("storeClaim") << QByteArray("storeRead") << false;
    // "View cart" takes the place of "Buy now", above the one pressed: the page follows it.
    QTest::newRow("add to cart, scrolled")
        << false << QByteArray("storeAddToCart") << QByteArray("storeViewCart") << true;
}

// A keyboard learner presses the action; the page is made anew with the action that follows,
// which takes the focus instead of leaving it nowhere. Every place the keyboard passes is heard:
// it waits on the pressed action while the store works (the cart's count changing above it) and
// goes nowhere else, not to the side bar nor to another control of the page.
void TestStoreBookScreen::focusMovesToTheActionThatTakesOver() {
    QFETCH(bool, free);
    QFETCH(QByteArray, pressed);
    QFETCH(QByteArray, after);
    QFETCH(bool, scrolled);
    // Scrolled: a low window, so that the page scrolls.
    BookPage page(bookJson(u"b1"_s, {{"free", free}}), {}, {},
                  scrolled ? QSize(1280, 420) : QSize(1280, 800));
    // Both the add and the claim are given answers; the row decides which of them the pressed
    // action uses.
    page.fake.set("POST", cartItemsPath, FakeReply::json(quoteWith({u"b1"_s})));
    page.fake.set("POST", claimPath, FakeReply::json(QJsonObject{}));
    page.fake.set("GET", libraryPath,
                  FakeReply::json(QJsonObject{
                      {"items", QJsonArray{QJsonObject{
                                    {"book", QJsonObject{{"id", "b1"}, {"title", "b1"}}}}}}}));
    // Qt gives a widget the keyboard focus only in the active window, so without this the focus
    // checks below would have nothing to look at.
    page.fixture.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page.fixture.window));
    MivoButton* button = buttonLabelled(page.screen, page.text(pressed.constData()));
    QVERIFY(button);
    if (scrolled) {
        MivoScrollView* view = MivoScrollView::of(button);
        QVERIFY(view);
        // Going to the very bottom and then back just far enough to show the button puts it at the
        // top of the part in sight. A position above 0 proves that the page really scrolled;
        // otherwise the row would test the same as the unscrolled one.
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        view->keepVisible(button);
        QVERIFY(view->verticalScrollBar()->value() > 0);
    }
    button->setFocus(Qt::TabFocusReason);
    QVERIFY(inSight(button));
    // The name is taken now because the page is built anew after the press and the button may no
    // longer exist by the time the list is compared.
    const QString pressedName = FocusGuard::describe(button);
    QStringList passed;
    // The connection's context. It is declared after the list, so it is destroyed first and the
    // connection ends with it: focus changes while the page is torn down cannot write to a list
    // that is gone.
    QObject watching;
    connect(qApp, &QApplication::focusChanged, &watching,
            [&passed](QWidget*, QWidget* now) { passed << FocusGuard::describe(now); });
    QTest::keyClick(button, Qt::Key_Space);
    settle([&] { return page.actionLabels().contains(page.text(after.constData())); },
           "the action that follows");
    page.settleLoads();
    // The button is looked up again on each try, since the one found a moment ago may already have
    // been replaced.
    QTRY_COMPARE(QApplication::focusWidget(),
                 buttonLabelled(page.screen, page.text(after.constData())));
    // Waits until no focus recovery is under way, so that the checks after it look at a settled
    // place and not at one about to change.
    QTRY_COMPARE(MivoFocusScope::recovering(), 0);
    if (scrolled) // the page keeps its place as it is built again
        QTRY_VERIFY(MivoScrollView::of(QApplication::focusWidget())->verticalScrollBar()->value() >
                    0);
    QVERIFY2(inSight(QApplication::focusWidget()),
             qPrintable(FocusGuard::describe(QApplication::focusWidget())));
    // The pressed action and the one that takes over are the two permitted places. What is left
    // after removing both is a place the keyboard should not have passed, and the failure message
    // names it.
    passed.removeAll(pressedName);
    passed.removeAll(FocusGuard::describe(QApplication::focusWidget()));
    QVERIFY2(passed.isEmpty(), qPrintable(u"passed "_s + passed.join(u", then "_s)));
}

// A refusal leaves the library as it was, so asking for it again would be wasted; the same action
// stays on offer and a toast reports the failure.
void TestStoreBookScreen::refusedClaimReloadsNothing() {
    BookPage page(bookJson(u"b1"_s, {{"free", true}}));
    page.fake.setRequestLog(true);
    page.fake.set("POST", claimPath, FakeReply::json(QJsonObject{{"code", "book_not_free"}}, 422));
    press(buttonLabelled(page.screen, page.text("storeClaim")));
    page.settleLoads();
    settle([&] { return !page.screen->busy(); }, "the claim to end");
    QVERIFY(page.fake.requestsTo(libraryPath).isEmpty());
    QCOMPARE(page.toasts(), QStringList{page.text("storeActionFailed")});
    QCOMPARE(page.actionLabels(), QStringList{page.text("storeClaim")});
}

// An empty second column means that nothing may be opened. The web schemes pass, and other schemes
// are refused before they get to the launcher.
void TestStoreBookScreen::sampleOpensOnlyWebAddresses_data() {
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QString>("opened");
    QTest::newRow("https") << u"https://files.example/s.pdf"_s << u"https://files.example/s.pdf"_s;
    // A path without a host is completed with the service's address, so the row gives just the
    // ending that can be known beforehand.
    QTest::newRow("relative to the service") << u"/files/s.pdf"_s << u"/files/s.pdf"_s;
    QTest::newRow("file") << u"file:///etc/passwd"_s << QString();
    QTest::newRow("javascript") << u"javascript:alert(1)"_s << QString();
    QTest::newRow("ftp") << u"ftp://files.example/s.pdf"_s << QString();
}

void TestStoreBookScreen::sampleOpensOnlyWebAddresses() {
    QFETCH(QString, sample);
    QFETCH(QString, opened);
    BookPage page(bookJson(u"b1"_s, {{"sample_url", sample}}));
    // press() also checks that the button is there and visible, so a refused address still shows
    // its button; it is the press that does nothing.
    press(page.screen->sampleButton());
    if (opened.isEmpty()) {
        QVERIFY(page.launcher->opened.isEmpty());
    } else {
        QCOMPARE(page.launcher->opened.size(), 1);
        // Only the ending is compared, because the part before it depends on where the fake
        // service listens.
        QVERIFY2(page.launcher->opened.first().endsWith(opened),
                 qPrintable(page.launcher->opened.first()));
        QVERIFY(page.launcher->opened.first().startsWith(u"http"_s));
    }
}

void TestStoreBookScreen::failedLoadThenTryAgain() {
    // The error body goes in where a book would, with status 500; the constructor's wait then ends
    // on the error and not on a book.
    BookPage page(QJsonObject{{"message", "no"}}, {}, {}, QSize(1280, 800), Qt::LeftToRight, 500);
    QVERIFY(page.screen->notice());
    QVERIFY(page.screen->notice()->isError());
    QVERIFY(page.screen->actionButtons().isEmpty());
    // The answer is changed before the link is pressed, so the second request for the same address
    // succeeds.
    page.fake.set("GET", bookPath, FakeReply::json(bookJson(u"b1"_s)));
    press(page.screen->retryLink());
    page.settleLoads();
    settle([&] { return page.screen->book().has_value(); }, "the book after trying again");
    QVERIFY(!page.screen->notice());
    // The full set of actions, "buy now" and "add to cart", is back along with the book.
    QCOMPARE(page.screen->actionButtons().size(), 2);
}

void TestStoreBookScreen::shelvesLeaveOutTheBookAndTheAuthorsBooks() {
    BookPage page(bookJson(u"b1"_s));
    // Replaces the empty shelves the page was loaded with. Both shelves ask the same address, so
    // the handler tells them apart by the query: the category gives related books, anything else
    // is the search for the author.
    page.fake.on("GET", booksPath, [](const FakeRequest& request) {
        const bool byCategory = request.query().contains("category=travel");
        QJsonArray items;
        if (byCategory) {
            // From these three only c1 may stay on the related shelf: b1 is the book itself and a2
            // has the default author, whose books belong to the other shelf.
            items = {bookJson(u"b1"_s), bookJson(u"a2"_s), bookJson(u"c1"_s, {{"author", "X"}})};
        } else {
            // "Anna Lind" is the beginning of "Anna Lindqvist", so a search or a prefix test would
            // keep a3. Leaving just a2 requires comparing the whole name.
            items = {bookJson(u"b1"_s), bookJson(u"a2"_s),
                     // Found by the search text but by another author.
                     bookJson(u"a3"_s, {{"author", "Anna Lindqvist"}})};
        }
        return FakeReply::json(QJsonObject{{"items", items}});
    });
    // Loads the shelves a second time, as the first load ended in the constructor before these
    // answers were set.
    page.screen->_loadMore(*page.screen->book());
    page.settleLoads();
    settle([&] { return page.screen->related(); }, "the shelves");
    QCOMPARE(page.screen->moreByAuthorBooks().size(), 1);
    QCOMPARE(page.screen->moreByAuthorBooks().first().id(), u"a2"_s);
    QCOMPARE(page.screen->relatedBooks().size(), 1);
    QCOMPARE(page.screen->relatedBooks().first().id(), u"c1"_s);
    QVERIFY(page.screen->moreByAuthor());
}

void TestStoreBookScreen::showMoreOnlyForLongDescriptions_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("link");
    // The limit is inclusive: 260 characters are shown whole, and the first one beyond brings the
    // link.
    QTest::newRow("260 characters") << 260 << false;
    QTest::newRow("261 characters") << 261 << true;
}

void TestStoreBookScreen::showMoreOnlyForLongDescriptions() {
    QFETCH(int, length);
    QFETCH(bool, link);
    // Both description members get the same length, so the result does not depend on which
    // language's text the page picks.
    BookPage page(bookJson(u"b1"_s, {{"description", QString(length, u'a')},
                                     {"description_en", QString(length, u'a')}}));
    QCOMPARE(page.screen->moreLink() != nullptr, link);
    if (!link)
        return;
    QCOMPARE(page.screen->moreLink()->label(), page.text("storeShowMore"));
    press(page.screen->moreLink());
    // The link is asked for again instead of keeping the pointer, as the press may have built it
    // anew. Its label now offers the way back.
    QCOMPARE(page.screen->moreLink()->label(), page.text("storeShowLess"));
}

MIVO_GUARDED_TEST_MAIN(TestStoreBookScreen)
#include "tst_store_book_screen.moc"
