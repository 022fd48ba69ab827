/*
 * Checks the store's list of books: how filters, typed text, order and paging become requests and
 * addresses, and how the page behaves when answers are late, empty or failing. The harness gives
 * the screen the same filters the router's address holds, with canned books, categories, cart and
 * library behind it. A test usually sets the next answer, activates a control, waits for the
 * requests to end and then looks at the address, the recorded book requests and the screen's
 * state. The first load counts as one request, so a single change brings the count to two.
 */
#include "app/mivo_links.h"
#include "app/mivo_screen.h"
#include "await.h"
#include "fake_service.h"
#include "focus_guard.h"
#include "language_tables.h"
#include "screen_fixture.h"
#include "screens/store/store_book_card.h"
#include "screens/store/store_grid.h"
#include "screens/store/store_pill.h"
#include "screens/store_browse_screen.h"
#include "settle.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_search_field.h"
#include "ui/kit/mivo_toast.h"

#include <QApplication>
#include <QJsonArray>
#include <QTest>
#include <QUrlQuery>

using namespace mivo;
using namespace mivo::test;
using namespace Qt::StringLiterals;

namespace {

// The first page, later pages and filtered lists all use this one address and differ in the query,
// so setting its answer replaces the reply for whichever book request comes next.
const QByteArray booksPath = "/api/v1/store/books";
const QByteArray categoriesPath = "/api/v1/store/categories";

// The slug equals the id, so a list of ids is enough to tell which books are shown.
QJsonObject bookJson(const QString& id) {
    return QJsonObject{{"id", id},
                       {"slug", id},
                       {"title", u"Book "_s + id},
                       {"price", QJsonObject{{"toman", 10000}}}};
}

// A page of the catalogue: `count` books named from `first`, of `total` in all.
FakeReply pageOf(int first, int count, int total) {
    // count and total are independent: pageOf(1, 24, 25) gives b1 to b24 and tells the screen that
    // one more exists, while pageOf(1, 0, 0) is an empty result.
    QJsonArray items;
    for (int i = first; i < first + count; ++i)
        items.append(bookJson(u"b"_s + QString::number(i)));
    return FakeReply::json(QJsonObject{{"items", items}, {"total", total}});
}

// The id equals the slug, so a parent can be named by its slug; an empty parent makes a top-level
// category. The "fa-" and "en-" prefixes make it visible in a title which language's name was
// taken.
QJsonObject categoryJson(const QString& slug, const QString& parent = {}) {
    return QJsonObject{{"id", slug},
                       {"slug", slug},
                       {"name_fa", u"fa-"_s + slug},
                       {"name_en", u"en-"_s + slug},
                       {"parent_id", parent}};
}

// Stores tokens as a sign-in does, so the canned client's requests carry them.
struct ApiAccess : CoreApi {
    // The member is named through the subclass to gain access, but the pointer is applied to the
    // fixture's CoreApi. Awaiting it means that the tokens are there before the first request goes
    // out.
    static void signIn(CoreApi& api) {
        await((api.*(&ApiAccess::_saveTokens))(
            QJsonObject{{"access_token", "a1"}, {"refresh_token", "r1"}}));
    }
};

// The filters as the route carries them. Each member has a default, so a row names just what it
// sets. Keep the order: firstRequest fills it by position, and swapping the two bools would
// compile without a word.
struct Arguments {
    QString query{};
    QString category{};
    bool sale = false;
    bool free = false;
    QString sort{};
};

// Owns the service, the fixture and a screen that has ended its first load. The service comes
// first because the fixture's initializer reads its address.
struct BrowsePage {
    FakeService fake;
    ScreenFixture fixture{{.service = fake.baseUrl()}};
    StoreBrowseScreen* screen = nullptr;

    // The first page answers `first`; the categories novels (with the subcategory short-stories)
    // and travel.
    explicit BrowsePage(const Arguments& arguments = {}, FakeReply first = pageOf(1, 3, 3),
                        std::optional<FakeReply> categories = std::nullopt,
                        Qt::LayoutDirection direction = Qt::RightToLeft,
                        QSize size = QSize(1280, 800)) {
        // Set before the screen is made, so the texts and the layout are right from the first
        // build. The default is right to left, which is why most expected titles below are
        // Persian.
        fixture.setDirection(direction);
        // Passing no categories gives the standard three; a test that wants the request to fail
        // passes its own reply.
        fake.set("GET", categoriesPath,
                 categories.value_or(FakeReply::json(
                     QJsonObject{{"items", QJsonArray{categoryJson("novels"),
                                                      categoryJson("short-stories", "novels"),
                                                      categoryJson("travel")}}})));
        fake.set("GET", "/api/v1/me/cart", FakeReply::json(QJsonObject{{"items", QJsonArray{}}}));
        fake.set("GET", "/api/v1/me/library",
                 FakeReply::json(QJsonObject{{"items", QJsonArray{}}}));
        ApiAccess::signIn(fixture.api);
        // Has to be in place before the screen is made, as this is the answer to its first
        // request.
        fake.set("GET", booksPath, std::move(first));
        // The filters are handed over twice, as the address here and as the screen's arguments
        // below. The two must agree, because later tests compare the address after a change with
        // what the start held.
        fixture.router->go(MivoLinks::storeBrowse({.query = arguments.query,
                                                   .category = arguments.category,
                                                   .sale = arguments.sale,
                                                   .free = arguments.free,
                                                   .sort = arguments.sort}));
        screen = fixture.make<StoreBrowseScreen>(arguments.query, arguments.category,
                                                 arguments.sale, arguments.free, arguments.sort);
        fixture.show(size);
        settleLoads();
    }

    ~BrowsePage() { settleLoads(); }

    // Held replies count as unfinished as well. A test that parks a reply has to release it before
    // calling this, and before the harness is destroyed, since the destructor waits here too.
    void settleLoads() {
        settle([this] { return noOutstandingReply(fixture.api) && fake.heldCount() == 0; },
               "the page's requests to end");
    }

    QList<FakeRequest> bookRequests() const { return fake.requestsTo(booksPath); }
    // The query of the last book request, decoded.
    QUrlQuery lastQuery() const {
        // Needs at least one book request to have been made. A plus sign is not turned back into a
        // space here, so texts with spaces are better compared in the raw query, as firstRequest
        // does.
        return QUrlQuery(QString::fromUtf8(bookRequests().constLast().query()));
    }
    // Lists what the learner sees: without a grid it is empty, even when the screen object still
    // holds books from an earlier load.
    QStringList shownIds() const {
        QStringList ids;
        if (screen->grid()) {
            for (const StoreBook& book : screen->books())
                ids << book.id();
        }
        return ids;
    }
    QStringList toasts() const {
        QStringList messages;
        for (const MivoToast* toast : fixture.window.findChildren<MivoToast*>())
            messages << toast->message();
        return messages;
    }
};

} // namespace

// Both types are columns in test data, which keeps its values through Qt's meta-type system. The
// macros have to stand outside the namespace above.
Q_DECLARE_METATYPE(Arguments)
Q_DECLARE_METATYPE(mivo::test::FakeReply)

class TestStoreBrowseScreen : public QObject {
    Q_OBJECT

private slots:
    // The route's query becomes the first request; blanks count as no text.
    void firstRequest_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("sale");
        QTest::addColumn<bool>("free");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("sent");
        QTest::newRow("nothing") << ""
                                 << "" << false << false << ""
                                 << "page=1&page_size=24";
        // Three blanks send the same query as no text at all, so there is no empty q in it.
        QTest::newRow("blanks only") << "   "
                                     << "" << false << false << ""
                                     << "page=1&page_size=24";
        // The blanks around the text are cut and the one inside becomes a plus. The parameters
        // have a fixed order, with free before on_sale although the arguments hold them the other
        // way round; filters that are off are left out entirely.
        QTest::newRow("everything")
            << " red fox "
            << "novels" << true << true << "price_asc"
            << "q=red+fox&category=novels&free=1&on_sale=1&sort=price_asc&page=1&page_size=24";
        // The order given by the route is passed on as it stands, even where it names what the
        // list shows without one.
        QTest::newRow("an order from elsewhere") << ""
                                                 << "" << false << false << "newest"
                                                 << "sort=newest&page=1&page_size=24";
    }

    void firstRequest() {
        QFETCH(QString, query);
        QFETCH(QString, category);
        QFETCH(bool, sale);
        QFETCH(bool, free);
        QFETCH(QString, sort);
        QFETCH(QString, sent);
        BrowsePage page({query, category, sale, free, sort});
        // Building the page may load the list once, not once for the route and again for the
        // filters.
        QCOMPARE(page.bookRequests().size(), 1);
        QCOMPARE(QString::fromUtf8(page.bookRequests().constFirst().query()), sent);
        // The order is missing from this condition because it does not narrow the list; a page
        // that is merely sorted has no filter to clear.
        QCOMPARE(page.screen->hasFilter(),
                 !query.trimmed().isEmpty() || !category.isEmpty() || sale || free);
    }

    // Each change is written back into the address, replacing it, and loads the first page.
    void changesWriteTheAddress_data() {
        QTest::addColumn<Arguments>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("tap"); // "sale", "free", a category's slug, or nothing
        QTest::addColumn<QString>("uri");
        QTest::newRow("sale alone") << Arguments{} << ""
                                    << "sale"
                                    << "/store/books?sale=1";
        // The text has been entered but not yet searched for when the pill is tapped. The change
        // has to take it along, or it would be lost from the address.
        QTest::newRow("text, category and sale") << Arguments{.category = "novels"} << "red fox"
                                                 << "sale"
                                                 << "/store/books?q=red+fox&category=novels&sale=1";
        // The characters that would end or split the value are escaped: & becomes %26, = becomes
        // %3D and # becomes %23. The slash is allowed in a query and stays, and é is written as
        // its two UTF-8 bytes.
        QTest::newRow("characters that would change the address")
            << Arguments{} << "a&b=c#d/é"
            << ""
            << "/store/books?q=a%26b%3Dc%23d%2F%C3%A9";
        QTest::newRow("blanks only write no text") << Arguments{} << "   "
                                                   << "free"
                                                   << "/store/books?free=1";
        // Category pills work as switches: tapping the chosen one empties the category, and the
        // order survives.
        QTest::newRow("the selected category again deselects it")
            << Arguments{.category = "travel", .sort = "title"} << ""
            << "travel"
            << "/store/books?sort=title";
        // With nothing left to write, the address has no question mark either.
        QTest::newRow("the last filter off") << Arguments{.sale = true} << ""
                                             << "sale"
                                             << "/store/books";
    }

    void changesWriteTheAddress() {
        QFETCH(Arguments, start);
        QFETCH(QString, typed);
        QFETCH(QString, tap);
        QFETCH(QString, uri);
        BrowsePage page(start);
        // Puts the whole text in at once, without key presses; the row's tap, or Enter when there
        // is none, then starts the search.
        page.screen->searchField()->setText(typed);
        if (tap == u"sale")
            page.screen->salePill()->activate();
        else if (tap == u"free")
            page.screen->freePill()->activate();
        else if (!tap.isEmpty())
            page.screen->categoryPill(tap)->activate();
        else
            QTest::keyClick(page.screen->searchField()->editor(), Qt::Key_Return);
        // The encoded form is compared, since a decoded one could hide a missing escape. This
        // happens before the waiting, so the address must change with the tap and not with the
        // reply.
        QCOMPARE(QString::fromLatin1(page.fixture.router->currentUri().toEncoded()), uri);
        page.settleLoads();
        // The first load and one for the change: the text and the tap together must not cause a
        // request each.
        QCOMPARE(page.bookRequests().size(), 2);
    }

    void typingWaitsForAPause() {
        BrowsePage page;
        QWidget* editor = page.screen->searchField()->editor();
        editor->setFocus();
        QTest::keyClicks(editor, u"fox"_s);
        // Three keys have been typed and nothing sent: each key only marks a search as waiting,
        // and the count is still that of the first load.
        QVERIFY(page.screen->isTypingPending());
        QCOMPARE(page.bookRequests().size(), 1);
        // One request follows for the whole word, not one for each letter.
        settle([&] { return page.bookRequests().size() == 2; }, "the search after the pause");
        QCOMPARE(page.lastQuery().queryItemValue(u"q"_s), u"fox"_s);
        QCOMPARE(page.fixture.uri(), u"/store/books?q=fox"_s);

        // Enter before the pause searches at once, and the pause adds nothing.
        QTest::keyClicks(editor, u"es"_s);
        QTest::keyClick(editor, Qt::Key_Return);
        // Enter has to end the waiting search as well as start its own; otherwise the pause would
        // run out later and send the same text again.
        QVERIFY(!page.screen->isTypingPending());
        QVERIFY(page.screen->isLoading());
        settle([&] { return page.bookRequests().size() == 3; }, "the search on Enter");
        // Waits past the pause with some room to spare, as the absence of a request can be shown
        // only once its time has gone by.
        QTest::qWait(StoreBrowseScreen::typingPauseMilliseconds + 200);
        QCOMPARE(page.bookRequests().size(), 3);
        QCOMPARE(page.lastQuery().queryItemValue(u"q"_s), u"foxes"_s);
    }

    void showMore_data() {
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("shown");
        // A page holds 24 books. With a total of 24 they are all here and there is no button; with
        // 25 exactly one is missing.
        QTest::newRow("all held") << 24 << false;
        QTest::newRow("one more") << 25 << true;
    }

    void showMore() {
        QFETCH(int, total);
        QFETCH(bool, shown);
        BrowsePage page({}, pageOf(1, 24, total));
        QCOMPARE(page.screen->showMoreButton() != nullptr, shown);
        if (!shown)
            return;
        // The next answer is b25 alone, set before the press so that the second request gets it.
        page.fake.set("GET", booksPath, pageOf(25, 1, total));
        page.screen->showMoreButton()->activate();
        QVERIFY(page.screen->isLoadingMore());
        // The button is still there while the page loads but refuses a second activation, so a
        // double press cannot fetch page 2 twice.
        QVERIFY(!page.screen->showMoreButton()->activate()); // one next page at a time
        page.settleLoads();
        QCOMPARE(page.lastQuery().queryItemValue(u"page"_s), u"2"_s);
        QCOMPARE(page.bookRequests().size(), 2);
        // The new book is added to the 24 held ones, not put in their place. As 25 of 25 are then
        // held, the button goes.
        QCOMPARE(page.screen->books().size(), 25);
        QCOMPARE(page.screen->page(), 2);
        QVERIFY(!page.screen->showMoreButton());
    }

    void tabFollowsTheGridThenShowMore_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("fa wide") << QSize(1280, 800) << Qt::RightToLeft;
        QTest::newRow("en narrow") << QSize(420, 800) << Qt::LeftToRight;
    }

    // The cards are made anew at the grid's width, after the button below them: Tab still reads
    // the books in list order, then "show more", also after the width changes.
    void tabFollowsTheGridThenShowMore() {
        QFETCH(QSize, size);
        QFETCH(Qt::LayoutDirection, direction);
        // 24 books of 40 leave more to come, so the button below the grid exists in both layouts.
        BrowsePage page({}, pageOf(1, 24, 40), std::nullopt, direction, size);
        // Runs once at the starting width and once at the other one, 420 or 1280, so the same page
        // also has to keep the order after its cards are remade.
        for (const QSize& at : {size, QSize(size.width() == 420 ? 1280 : 420, size.height())}) {
            page.fixture.window.resize(at);
            QTRY_VERIFY(page.screen->showMoreButton()->isVisible());
            // Waits for all the cards at the new width; asking for the Tab stops earlier could
            // catch the grid halfway.
            QTRY_COMPARE(page.screen->grid()->cards().size(), 24);
            const QList<QWidget*> stops = mivoTabStops(page.screen);
            qsizetype last = -1;
            for (StoreBookCard* card : page.screen->grid()->cards()) {
                const qsizetype at = stops.indexOf(card);
                // A card that is no Tab stop has index -1, which is not above the starting value
                // of -1 either, so a missing card fails here just as one out of order does.
                QVERIFY2(at > last, qPrintable(card->objectName()));
                last = at;
            }
            // Exactly one further: nothing else may come between the last card and the button.
            QCOMPARE(stops.indexOf(page.screen->showMoreButton()), last + 1);
        }
    }

    void failedNextPageKeepsTheBooks() {
        BrowsePage page({}, pageOf(1, 24, 30));
        page.fake.set("GET", booksPath, FakeReply::json(QJsonObject{{"code", "boom"}}, 500));
        page.screen->showMoreButton()->activate();
        page.settleLoads();
        QCOMPARE(page.toasts().size(), 1);
        QCOMPARE(page.screen->books().size(), 24);
        // The page number moves on only with a page that arrived. Staying at 1 fits the 24 books
        // still held.
        QCOMPARE(page.screen->page(), 1);
        // The error state belongs to the first page, where it replaces the books with a notice. A
        // failed next page shows a toast and leaves the list and its button usable.
        QVERIFY(!page.screen->error());
        QVERIFY(page.screen->showMoreButton()->isEnabled());
    }

    // A change while the next page loads drops that page's reply, whatever it is.
    void newerLoadWins_data() {
        QTest::addColumn<FakeReply>("late");
        QTest::newRow("a late page") << pageOf(100, 5, 30);
        QTest::newRow("a late failure") << FakeReply::json(QJsonObject{}, 500);
    }

    void newerLoadWins() {
        QFETCH(FakeReply, late);
        BrowsePage page({}, pageOf(1, 24, 30));
        // The next page's reply is held back by the service, so it can be let go after a newer
        // request has already been answered.
        page.fake.set("GET", booksPath, late.parked());
        page.screen->showMoreButton()->activate();
        // Wait until the request has reached the service before changing the answer below;
        // otherwise the next page could be given the new answer and nothing would be late.
        settle([&] { return page.fake.heldCount() == 1; }, "the held next page");
        page.fake.set("GET", booksPath, pageOf(50, 2, 2));
        page.screen->salePill()->activate();
        settle([&] { return page.screen->books().size() == 2; }, "the new first page");
        // Now the old reply arrives, after the new list is on the screen. Its books must not be
        // appended, nor may its failure be reported.
        page.fake.releaseHeld();
        page.settleLoads();
        QCOMPARE(page.shownIds(), (QStringList{u"b50"_s, u"b51"_s}));
        // The total is that of the new list, not the 30 of the old one, and the sign of a next
        // page loading has to be gone although its reply was dropped.
        QCOMPARE(page.screen->total(), 2);
        QVERIFY(!page.screen->isLoadingMore());
        QVERIFY(page.toasts().isEmpty());
    }

    void failedFirstPageHidesTheOldBooks() {
        BrowsePage page;
        QCOMPARE(page.screen->books().size(), 3);
        page.fake.set("GET", booksPath, FakeReply::json(QJsonObject{}, 500));
        page.screen->freePill()->activate();
        page.settleLoads();
        QVERIFY(page.screen->notice());
        // The old books do not match the filter just chosen, so they are taken away and not shown
        // under it.
        QVERIFY(!page.screen->grid());
        QCOMPARE(page.fixture.uri(), u"/store/books?free=1"_s); // the filter stays
        page.fake.set("GET", booksPath, pageOf(7, 1, 1));
        // The notice's link loads again with the filter still on, and the one book of the new
        // answer is shown.
        page.screen->noticeLink()->activate();
        page.settleLoads();
        QCOMPARE(page.shownIds(), QStringList{u"b7"_s});
    }

    void noResults_data() {
        QTest::addColumn<Arguments>("start");
        QTest::addColumn<bool>("clearable");
        // An order alone cannot be the reason for an empty list, so no button to clear filters is
        // offered.
        QTest::newRow("no filter") << Arguments{.sort = "title"} << false;
        QTest::newRow("a text") << Arguments{.query = "zzz", .sort = "title"} << true;
        QTest::newRow("a category") << Arguments{.category = "travel"} << true;
    }

    void noResults() {
        QFETCH(Arguments, start);
        QFETCH(bool, clearable);
        // No books and a total of 0: the load succeeded, so this is the empty card and not the
        // notice of a failed load.
        BrowsePage page(start, pageOf(1, 0, 0));
        QVERIFY(page.screen->emptyCard());
        QCOMPARE(page.screen->clearFiltersButton() != nullptr, clearable);
        if (!clearable)
            return;
        // The address is compared right after this, before the new list arrives. The text in the
        // field must be emptied too, or it would no longer match the address.
        page.screen->clearFiltersButton()->activate();
        // Filters go; the order stays.
        QCOMPARE(page.fixture.uri(),
                 start.sort.isEmpty() ? u"/store/books"_s : u"/store/books?sort=title"_s);
        QVERIFY(page.screen->searchField()->text().isEmpty());
        page.settleLoads();
    }

    // A filter chosen from the keyboard, or the filters cleared, rebuild the page under the
    // keyboard: it stays on the pill chosen, or, the button gone with the filters, goes to the
    // page's entry, the search field; never to the page's scroll area.
    void theKeyboardStaysWithTheFilters_data() {
        QTest::addColumn<QString>("tap"); // "sale", a category's slug, or "clear"
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("sale, Persian") << "sale" << Qt::RightToLeft;
        QTest::newRow("a category, English") << "travel" << Qt::LeftToRight;
        QTest::newRow("filters cleared, Persian") << "clear" << Qt::RightToLeft;
        QTest::newRow("filters cleared, English") << "clear" << Qt::LeftToRight;
    }

    void theKeyboardStaysWithTheFilters() {
        QFETCH(QString, tap);
        QFETCH(Qt::LayoutDirection, direction);
        const bool clear = tap == u"clear";
        // The clearing button appears only when a filter is set and nothing was found, so that row
        // starts with a category and an empty list.
        BrowsePage page(clear ? Arguments{.category = "travel"} : Arguments{},
                        clear ? pageOf(1, 0, 0) : pageOf(1, 3, 3), std::nullopt, direction);
        page.fixture.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page.fixture.window));
        // Looks the control up anew on each call. The page is rebuilt after a choice, and a stored
        // pointer would still name the old pill.
        const auto pressed = [&]() -> QWidget* {
            if (clear)
                return page.screen->clearFiltersButton();
            return tap == u"sale" ? page.screen->salePill() : page.screen->categoryPill(tap);
        };
        QTRY_VERIFY(pressed() && pressed()->isVisible()); // the row built last has shown
        pressed()->setFocus(Qt::TabFocusReason);
        // Clearing the filters brings books, so the card that held the focused button disappears
        // and the focus has to find another place.
        if (clear)
            page.fake.set("GET", booksPath, pageOf(1, 3, 3));
        QTest::keyClick(pressed(), Qt::Key_Space);
        page.settleLoads();
        const auto expected = [&]() -> QWidget* {
            // The search field's inner editor is what takes the keys, not the field around it.
            return clear ? static_cast<QWidget*>(page.screen->searchField()->editor()) : pressed();
        };
        QTRY_VERIFY2(expected() && QApplication::focusWidget() == expected(),
                     qPrintable(FocusGuard::describe(QApplication::focusWidget())));
        // Lets events that are still queued run and then compares again: reaching the right place
        // is not enough if a late event moves the focus away.
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), expected());
    }

    void titleAndCategoryPills_data() {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("selected");
        QTest::newRow("none") << "" << persian().text(u"storeTitle"_s) << "";
        QTest::newRow("top level") << "travel"
                                   << "fa-travel"
                                   << "travel";
        // A subcategory gives the page its title but has no pill of its own, so no pill is marked,
        // not even its parent's.
        QTest::newRow("a subcategory") << "short-stories"
                                       << "fa-short-stories"
                                       << "";
        // A category the service does not list falls back to the store's own title.
        QTest::newRow("unknown") << "gone" << persian().text(u"storeTitle"_s) << "";
    }

    void titleAndCategoryPills() {
        QFETCH(QString, category);
        QFETCH(QString, title);
        QFETCH(QString, selected);
        BrowsePage page({.category = category});
        QCOMPARE(page.screen->frame()->options().title, std::optional(title));
        // The 3 is the total sent with the harness's default first page.
        QCOMPARE(page.screen->frame()->options().subtitle,
                 std::optional(persian().text(u"storeBooksCount"_s, {{"n", 3}})));
        QVERIFY(page.screen->categoryPill(u"novels"_s));
        QVERIFY(!page.screen->categoryPill(u"short-stories"_s)); // top level only
        QStringList selectedSlugs;
        for (const QString& slug : {u"novels"_s, u"travel"_s}) {
            if (page.screen->categoryPill(slug)->selected())
                selectedSlugs << slug;
        }
        // The chosen pills are collected and compared as a list, so a second one marked by mistake
        // fails too.
        QCOMPARE(selectedSlugs, selected.isEmpty() ? QStringList{} : QStringList{selected});
    }

    void failedCategoriesLeaveThePlainList() {
        BrowsePage page({.category = "travel"}, pageOf(1, 3, 3),
                        FakeReply::json(QJsonObject{}, 500));
        QVERIFY(page.screen->categories().isEmpty());
        QCOMPARE(page.screen->frame()->options().title,
                 std::optional(persian().text(u"storeTitle"_s)));
        // No category pills are made, and the title is the store's although the route names a
        // category; the books are loaded regardless of the failed categories.
        QCOMPARE(page.screen->pills().size(), 3); // sale, free and the order
        QCOMPARE(page.shownIds().size(), 3);
    }

    void sortLabels_data() {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("key");
        QTest::newRow("none") << ""
                              << "storeSortNewest";
        // An explicit "newest" reads the same as no order, though it differs below: it marks the
        // pill and is sent.
        QTest::newRow("newest from the route") << "newest"
                                               << "storeSortNewest";
        QTest::newRow("best selling") << "best_selling"
                                      << "storeSortBest";
        QTest::newRow("discount") << "biggest_discount"
                                  << "storeSortDiscount";
        QTest::newRow("cheapest") << "price_asc"
                                  << "storeSortPriceAsc";
        QTest::newRow("dearest") << "price_desc"
                                 << "storeSortPriceDesc";
        QTest::newRow("title") << "title"
                               << "storeSortTitle";
        // An order the app has no label for is shown as newest, yet it is still passed on to the
        // service unchanged.
        QTest::newRow("unknown") << "rating"
                                 << "storeSortNewest";
    }

    void sortLabels() {
        QFETCH(QString, sort);
        QFETCH(QString, key);
        QCOMPARE(StoreBrowseScreen::sortLabel(english(), sort), english().text(key));
        BrowsePage page({.sort = sort});
        // Any order but none marks the pill, and is sent as it is.
        QCOMPARE(page.screen->sortPill()->selected(), !sort.isEmpty());
        // Asking for a parameter that is not there gives an empty text, so the row without an
        // order also shows that none was sent.
        QCOMPARE(page.lastQuery().queryItemValue(u"sort"_s), sort);
    }

    void looks_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("fa wide") << QSize(1280, 800) << Qt::RightToLeft;
        QTest::newRow("en wide") << QSize(1280, 800) << Qt::LeftToRight;
        QTest::newRow("fa narrow") << QSize(420, 800) << Qt::RightToLeft;
        QTest::newRow("en narrow") << QSize(420, 800) << Qt::LeftToRight;
    }

    // The pills start at the start side, the sale pill first and the order last.
    void looks() {
        QFETCH(QSize, size);
        QFETCH(Qt::LayoutDirection, direction);
        BrowsePage page({.category = "travel"}, pageOf(1, 24, 40), std::nullopt, direction, size);
        StorePill* sale = page.screen->salePill();
        // Both positions are taken relative to the screen, so they can be compared even if the
        // pills lie in different containers.
        const QPoint start = sale->mapTo(page.screen, QPoint(0, 0));
        const QPoint free = page.screen->freePill()->mapTo(page.screen, QPoint(0, 0));
        // Comparing the two truths covers both directions: "free" lies to the right of "sale" in
        // English and to the left in Persian.
        QCOMPARE(free.x() > start.x(), direction == Qt::LeftToRight);
        QTRY_VERIFY(page.screen->showMoreButton()->isVisible());
        // The page fits the column once the results came: nothing squeezed.
        QTRY_COMPARE(page.screen->searchField()->height(),
                     page.screen->searchField()->sizeHint().height());
        // Pictures are taken only when this variable is set; an ordinary run writes none. The name
        // holds language and width, so the four rows do not overwrite one another.
        if (qEnvironmentVariableIsSet("MIVO_SHOTS"))
            page.fixture.window.grab().save(
                u"/tmp/storehome/browse-%1-%2.png"_s.arg(direction == Qt::RightToLeft ? "fa" : "en")
                    .arg(size.width()));
    }

    void sameOrderChangesNothing() {
        BrowsePage page({.sort = "title"});
        // Choosing the order already in force must not load the list again.
        page.screen->_setSort(u"title"_s);
        QCOMPARE(page.bookRequests().size(), 1);
        page.screen->_setSort(u"price_desc"_s);
        QCOMPARE(page.fixture.uri(), u"/store/books?sort=price_desc"_s);
        page.settleLoads();
        // Counted after all has settled: the first load and the change to price_desc. A late
        // request from the repeated order would make it three.
        QCOMPARE(page.bookRequests().size(), 2);
    }

    // The learner switches the interface language: the filters speak the new one, the books and
    // the request stay.
    void filtersFollowTheLanguage() {
        BrowsePage page({.sale = true});
        // Keeps the label from before the switch. The name hides the persian() function within
        // this test, which does not need it.
        const QString persian = page.screen->salePill()->label();
        page.fixture.setDirection(Qt::LeftToRight);
        // The fixture changes the direction; the rebuild is asked for here so that the page takes
        // its texts afresh.
        page.screen->rebuild();
        QVERIFY(page.screen->salePill()->label() != persian);
        QCOMPARE(page.screen->salePill()->label(),
                 AppStrings::of(page.screen).text(u"storeFilterSale"_s));
        // The chosen filter outlives the rebuild, and the count below stays at the first load, so
        // the texts change without asking for the books again.
        QVERIFY(page.screen->salePill()->selected());
        QCOMPARE(page.bookRequests().size(), 1);
    }
};

MIVO_GUARDED_TEST_MAIN(TestStoreBrowseScreen)
#include "tst_store_browse_screen.moc"
