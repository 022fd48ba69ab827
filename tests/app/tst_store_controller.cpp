/*
 * Drives a StoreController and its AppSession against a fake of the HTTP service, and checks both
 * the requests sent and the state left behind. A Store fixture sets up the replies, waits until
 * the learner u1 is ready and only then makes the controller; a test then replaces a reply, starts
 * an action and looks at the result. Parked replies hold an action between its request and its
 * answer, so that overlapping calls, a learner's leaving and disposal can be tried at that point.
 * Steps within a test build on each other: checkout keys, coupons and revisions are compared with
 * those of earlier steps.
 */
#include "app/app_session.h"
#include "app/store_controller.h"
#include "await.h"
#include "services/core_api_exception.h"
#include "settle.h"
#include "signed_in_client.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace mivo;
using namespace mivo::test;

namespace {

// The routes serve both for setting replies and for counting requests. Deeper ones are built from
// them: cartItemsPath plus "/a" removes book a, ordersPath plus "/o1/simulate" is the payment step
// of order o1.
const QByteArray booksPath = "/api/v1/store/books";
const QByteArray categoriesPath = "/api/v1/store/categories";
const QByteArray libraryPath = "/api/v1/me/library";
const QByteArray cartPath = "/api/v1/me/cart";
const QByteArray cartItemsPath = "/api/v1/me/cart/items";
const QByteArray ordersPath = "/api/v1/me/store/orders";

// Id, slug and title are the same text, so comparing ids is enough to tell which books came
// through and in what order.
QJsonObject book(const QString& id) {
    return QJsonObject{{"id", id}, {"slug", id}, {"title", id}};
}

// A catalogue reply whose total equals the books it lists.
QJsonObject pageOf(const QStringList& ids) {
    QJsonArray items;
    for (const QString& id : ids)
        items.append(book(id));
    return QJsonObject{{"items", items}, {"total", int(ids.size())}};
}

// An empty excluded means the line counts as in the cart; a text such as "owned" is the reason it
// does not.
QJsonObject line(const QString& id, const QString& excluded = {}) {
    return QJsonObject{{"book", book(id)}, {"excluded", excluded}};
}

// Without a coupon the reply has no "coupon" key at all, which differs from a coupon that is
// present but not applied.
QJsonObject quoteOf(const QJsonArray& lines, const QJsonObject& coupon = {}) {
    QJsonObject quote{{"items", lines}, {"total", QJsonObject{{"toman", 1000}}}};
    if (!coupon.isEmpty())
        quote.insert("coupon", coupon);
    // The total stays at 1000 whatever the lines are, so these tests can rest on lines and coupons
    // but not on prices.
    return quote;
}

// An unapplied coupon may come with an empty problem; how the controller treats that depends on
// whether the coupon was just typed or sent along by a reload.
QJsonObject coupon(const QString& code, bool applied, const QString& problem = {}) {
    return QJsonObject{{"code", code}, {"applied", applied}, {"problem", problem}};
}

// An error reply with the service's code in its body. The default code is a filler for tests in
// which the HTTP status alone decides.
FakeReply refused(int status, const QString& code = QStringLiteral("x")) {
    return FakeReply::json(QJsonObject{{"code", code}}, status);
}

// A store over a session whose learner u1 is ready. The catalogue answers each home query with
// its own books; "owned" is in the learner's library (first book, in the category "travel").
struct Store : SignedInClient {
    // Declared before preferences, whose initializer takes its path from here; the folder is
    // therefore also removed after the settings are gone.
    QTemporaryDir folder;
    QSettings preferences{folder.filePath(QStringLiteral("p.ini")), QSettings::IniFormat};
    // Read by the library route at each request, so a test can assign another library after the
    // fixture is built and before it loads the home.
    QJsonArray library{QJsonObject{
        {"book", QJsonObject{{"id", "owned"},
                             {"title", "My book"},
                             {"categories", QJsonArray{QJsonObject{{"slug", "travel"}}}}}}}};
    // The store is made from this session and is declared after it, so it is destroyed first.
    std::unique_ptr<AppSession> session;
    std::unique_ptr<StoreController> store;

    Store() {
        // These routes must stand before the session is made below: its construction starts the
        // account's load, and nothing else in this constructor asks for it.
        fake.on("GET", "/api/v1/me",
                FakeReply::json(QJsonObject{{"id", "u1"}, {"profile_complete", true}}));
        fake.on("GET", libraryPath, [this](const FakeRequest&) {
            return FakeReply::json(QJsonObject{{"items", library}});
        });
        // Two of the four categories should reach the home: "travel" and "words". "sub" has a
        // parent and "empty" has no books.
        fake.set(
            "GET", categoriesPath,
            FakeReply::json(QJsonObject{
                {"items",
                 QJsonArray{QJsonObject{{"slug", "travel"}, {"book_count", 3}},
                            QJsonObject{{"slug", "sub"}, {"parent_id", "c1"}, {"book_count", 2}},
                            QJsonObject{{"slug", "empty"}, {"book_count", 0}},
                            QJsonObject{{"slug", "words"}, {"book_count", 1}}}}}));
        // Tells the shelves apart by their query. The category test has to come first, because
        // that query also carries sort=best_selling and would otherwise get the best sellers'
        // books. "owned" is put into four of the six replies, so that its absence from a shelf
        // shows the controller's filter at work.
        fake.on("GET", booksPath, [](const FakeRequest& request) {
            const QUrlQuery query(QString::fromUtf8(request.query()));
            if (query.hasQueryItem("category"))
                return FakeReply::json(pageOf({"m1", "owned"}));
            if (query.hasQueryItem("on_sale"))
                return FakeReply::json(pageOf({"s1", "owned", "s2"}));
            if (query.hasQueryItem("free"))
                return FakeReply::json(pageOf({"f1"}));
            if (query.hasQueryItem("featured"))
                return FakeReply::json(pageOf({"owned", "x1"}));
            if (query.queryItemValue("sort") == u"best_selling")
                return FakeReply::json(pageOf({"b1", "owned"}));
            return FakeReply::json(pageOf({"n1"}));
        });
        fake.set("GET", cartPath, FakeReply::json(quoteOf({line("c1")})));
        // Renewing the session is refused, so a 401 given to a learner's request cannot be mended
        // by a fresh session.
        fake.on("POST", "/api/v1/auth/refresh", refused(401, "invalid_session"));
        session = std::make_unique<AppSession>(api, preferences);
        // The controller is made after the learner is ready, so tests start without the changes of
        // phase that signing in brings.
        settle([this] { return session->phase() == SessionPhase::ready; }, "the ready learner");
        store = std::make_unique<StoreController>(*session);
    }

    ~Store() {
        // Some tests end with a request still under way, such as the cart's reload after a
        // purchase. Waiting here lets the replies arrive while the session and the store still
        // exist.
        settle([this] { return noOutstandingReply(api); }, "the store's requests to end");
    }

    // Counts by path whatever the query: a cart load with a coupon counts for cartPath, while a
    // remove, having a path of its own, does not count for cartItemsPath.
    qsizetype requests(const QByteArray& path) const { return fake.requestsTo(path).size(); }
    // The queries of the catalogue requests, in the order sent.
    QList<QByteArray> bookQueries() const {
        QList<QByteArray> queries;
        for (const FakeRequest& request : fake.requestsTo(booksPath))
            queries.append(request.query());
        return queries;
    }
};

// Keeps order and repeats, so a comparison also catches a book shown twice or in the wrong place.
QStringList idsOf(const QList<StoreBook>& books) {
    QStringList ids;
    for (const StoreBook& book : books)
        ids.append(book.id());
    return ids;
}

// Goes through StoreBook::fromJson, so these books are made the way the tests make those for the
// cart.
QList<StoreBook> booksOf(const QStringList& ids) {
    QList<StoreBook> books;
    for (const QString& id : ids)
        books.append(StoreBook::fromJson(book(id)));
    return books;
}

// The key the last order request carried.
QByteArray lastKey(const Store& store) {
    // Needs at least one order request to have been sent, as last() must not be called on an empty
    // list. A checkout that failed counts too, since its request was recorded.
    return store.fake.requestsTo(ordersPath).last().header("Idempotency-Key");
}

} // namespace

// Lets replies be columns of test data. The macro has to stand outside any namespace and before
// the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(mivo::test::FakeReply)
Q_DECLARE_METATYPE(std::optional<mivo::test::FakeReply>)

class TestStoreController : public QObject {
    Q_OBJECT

private slots:
    // A slot ending in _data fills the rows for the slot it is named after. Tests that need a
    // controller build their own Store, so nothing carries over from one test or row to the next.
    void homeHoldsNoOwnedBook();
    void homeLoadIsSingleFlight();
    void moreLikeShelf_data();
    void moreLikeShelf();
    void failedQueryKeepsTheLastHome_data();
    void failedQueryKeepsTheLastHome();
    void featuredAndEmpty_data();
    void featuredAndEmpty();
    void cartLoadIsSingleFlightAndCounts();
    void unappliedCouponOfAReplyIsDropped();
    void applyCoupon_data();
    void applyCoupon();
    void cartActionsAreRefusedWhileBusy();
    void checkoutKeyLife();
    void checkoutKeyLastsUntilTheOrderIsSettled_data();
    void checkoutKeyLastsUntilTheOrderIsSettled();
    void checkoutKeyFormat();
    void signedOutFailures_data();
    void signedOutFailures();
    void resetOnceWhenTheLearnerLeaves();
    void lateRepliesOfAnEarlierLearnerAreDropped();
    void purchasedAndClaimStartAfresh();
    void disposedStoreChangesSilently();
};

// Loads the home once and checks the shelves against the fixture's replies: each shelf should be
// its reply without "owned", for example s1, owned, s2 becoming s1, s2.
void TestStoreController::homeHoldsNoOwnedBook() {
    Store store;
    QSignalSpy changes(store.store.get(), &StoreController::changed);
    // Started keeps the load running without waiting for it, which leaves room to look at the
    // state before the first reply.
    Started<void> load(store.store->loadHome());
    // The first notification comes after the caller's turn of the event loop.
    QVERIFY(store.store->homeLoading());
    QCOMPARE(changes.size(), 0);
    load.result();
    QVERIFY(!store.store->homeLoading());
    QVERIFY(!store.store->homeError());
    const StoreHome& home = *store.store->home();

    QStringList categories;
    for (const StoreCategory& category : home.categories())
        categories.append(category.slug());
    QCOMPARE(categories, (QStringList{"travel", "words"}));
    QCOMPARE(idsOf(home.sale()), (QStringList{"s1", "s2"}));
    QCOMPARE(idsOf(home.best()), QStringList{"b1"});
    QCOMPARE(idsOf(home.newest()), QStringList{"n1"});
    QCOMPARE(idsOf(home.free()), QStringList{"f1"});
    QCOMPARE(idsOf(home.featuredQuery()), QStringList{"x1"});
    // The category asked for comes from the first library book, and so does the title checked
    // next.
    QCOMPARE(idsOf(home.moreLike()), QStringList{"m1"});
    QCOMPARE(home.moreLikeTitle(), QStringLiteral("My book"));
    // The featured query left x1 after the filter, so featured() uses it and does not fall back on
    // the other shelves.
    QCOMPARE(idsOf(home.featured()), QStringList{"x1"});

    // Sorted before comparing, because the shelves' queries may go out in any order; what counts
    // is that these six were sent, each once.
    QList<QByteArray> queries = store.bookQueries();
    std::sort(queries.begin(), queries.end());
    QCOMPARE(queries, (QList<QByteArray>{
                          "category=travel&sort=best_selling&page=1&page_size=12",
                          "featured=1&sort=newest&page=1&page_size=12",
                          "free=1&sort=newest&page=1&page_size=12",
                          "on_sale=1&sort=biggest_discount&page=1&page_size=12",
                          "sort=best_selling&page=1&page_size=12",
                          "sort=newest&page=1&page_size=12",
                      }));
    // A lower bound only: at least one notice for the start and one for the end, with room for
    // others between.
    QVERIFY(changes.size() >= 2);
    QVERIFY(store.store->owns("owned"));
    QVERIFY(!store.store->owns("s1"));
}

// Two loads started together must share one round of requests, even when the second is forced. The
// parked categories reply keeps the first load open while the second is started.
void TestStoreController::homeLoadIsSingleFlight() {
    Store store;
    store.fake.set("GET", categoriesPath, FakeReply::json(QJsonObject{}).parked());
    Started<void> first(store.store->loadHome());
    Started<void> forced(store.store->loadHome(true));
    // One held reply shows that the forced load did not send a second categories request.
    settle([&store] { return store.fake.heldCount() == 1; }, "the held categories");
    QVERIFY(!first.isDone() && !forced.isDone());
    store.fake.releaseHeld();
    first.result();
    // Checked without waiting for it: the forced call ends together with the first, having joined
    // it.
    QVERIFY(forced.isDone());
    QCOMPARE(store.requests(categoriesPath), 1);
    QVERIFY(store.store->home().has_value());

    // A home is there: nothing is asked unless forced.
    await(store.store->loadHome());
    QCOMPARE(store.requests(categoriesPath), 1);
    // With no load under way, force does send a new round, so the count goes from 1 to 2.
    await(store.store->loadHome(true));
    QCOMPARE(store.requests(categoriesPath), 2);
}

void TestStoreController::moreLikeShelf_data() {
    QTest::addColumn<QJsonArray>("library");
    QTest::addColumn<bool>("moreLikeFails");
    // Five is the number of shelf queries that do not depend on the library; the sixth is the one
    // by category, sent only when the first owned book has a category.
    QTest::addColumn<qsizetype>("bookRequests");
    const QJsonObject plain{{"book", QJsonObject{{"id", "p1"}, {"title", "Plain"}}}};
    QTest::newRow("no book owned") << QJsonArray{} << false << qsizetype(5);
    // The second book has the category "travel", yet no sixth query is expected: the first book
    // alone decides, and the search does not go on to later ones.
    QTest::newRow("first book without a category")
        << QJsonArray{plain,
                      QJsonObject{{"book", QJsonObject{{"id", "p2"},
                                                       {"categories", QJsonArray{QJsonObject{
                                                                          {"slug", "travel"}}}}}}}}
        << false << qsizetype(5);
    // The library column is not used in this row. The fixture's own library stays, so the category
    // query is sent and can fail.
    QTest::newRow("its query fails") << QJsonArray() << true << qsizetype(6);
}

// The shelf is optional: when it has no category to ask for, or its query fails, the home still
// loads without an error and both the shelf and its title are empty.
void TestStoreController::moreLikeShelf() {
    QFETCH(QJsonArray, library);
    QFETCH(bool, moreLikeFails);
    QFETCH(qsizetype, bookRequests);
    Store store;
    if (!moreLikeFails)
        store.library = library;
    else
        store.fake.on("GET", booksPath, [](const FakeRequest& request) {
            // Only the category query is refused; the other five succeed, so an error could come
            // from nowhere else.
            return request.query().contains("category=") ? refused(500)
                                                         : FakeReply::json(pageOf({"a"}));
        });
    await(store.store->loadHome());
    QVERIFY(!store.store->homeError());
    QVERIFY(store.store->home()->moreLike().isEmpty());
    // In the failing row the first book does have a title, "My book". It is held back all the
    // same, so that no heading stands over an empty shelf.
    QVERIFY(store.store->home()->moreLikeTitle().isEmpty());
    QCOMPARE(store.requests(booksPath), bookRequests);
}

void TestStoreController::failedQueryKeepsTheLastHome_data() {
    // An empty text picks the categories request instead of a shelf query.
    QTest::addColumn<QByteArray>("failing"); // a text the failing request's query holds
    QTest::addColumn<int>("status");
    QTest::newRow("categories 500") << QByteArray() << 500;
    QTest::newRow("sale 503") << QByteArray("on_sale=1") << 503;
    QTest::newRow("featured 401: no sign-out") << QByteArray("featured=1") << 401;
}

// A home is replaced as a whole or not at all: one failed request leaves the earlier home in place
// with the error beside it. The category query is the exception, as moreLikeShelf shows.
void TestStoreController::failedQueryKeepsTheLastHome() {
    QFETCH(QByteArray, failing);
    QFETCH(int, status);
    Store store;
    await(store.store->loadHome());
    const QStringList shownSale = idsOf(store.store->home()->sale());

    if (failing.isEmpty())
        store.fake.set("GET", categoriesPath, refused(status));
    else
        store.fake.on("GET", booksPath, [failing, status](const FakeRequest& request) {
            // The queries that succeed answer with "new", a book the first home did not have. In
            // the featured row the sale query succeeds, so a home taken over in part would show
            // "new" on the sale shelf.
            return request.query().contains(failing) ? refused(status)
                                                     : FakeReply::json(pageOf({"new"}));
        });
    await(store.store->loadHome(true));
    QVERIFY(store.store->homeError());
    QVERIFY(!store.store->homeLoading());
    QCOMPARE(idsOf(store.store->home()->sale()), shownSale);
    // Matters for the 401 row: a catalogue request refused this way must not end the learner's
    // session.
    QCOMPARE(store.session->phase(), SessionPhase::ready);

    // The next load starts without the error.
    store.fake.set("GET", categoriesPath, FakeReply::json(QJsonObject{}));
    store.fake.set("GET", booksPath, FakeReply::json(pageOf({"new"})));
    Started<void> again(store.store->loadHome(true));
    // The error is cleared as the load starts, not when its replies arrive.
    QVERIFY(!store.store->homeError());
    again.result();
    QCOMPARE(idsOf(store.store->home()->sale()), QStringList{"new"});
}

void TestStoreController::featuredAndEmpty_data() {
    QTest::addColumn<QStringList>("query");
    QTest::addColumn<QStringList>("sale");
    QTest::addColumn<QStringList>("best");
    QTest::addColumn<QStringList>("newest");
    QTest::addColumn<QStringList>("featured");
    QTest::addColumn<bool>("empty");
    const QStringList eight{"q1", "q2", "q3", "q4", "q5", "q6", "q7", "q8"};
    QTest::newRow("a query of eight: its first six")
        << eight << QStringList{"A"} << QStringList{} << QStringList{}
        << QStringList{"q1", "q2", "q3", "q4", "q5", "q6"} << false;
    // The shelves are read in turns, first books before second ones: A from the sale, A again from
    // the best sellers and skipped, then B and C.
    QTest::newRow("no query: the shelves' firsts, each once")
        << QStringList{} << QStringList{"A", "B"} << QStringList{"A", "C"} << QStringList{}
        << QStringList{"A", "B", "C"} << false;
    // The same turns over three shelves: A, C, E are the first books, then B and D; the third
    // shelf has no second book and is passed over.
    QTest::newRow("no query: at most five")
        << QStringList{} << QStringList{"A", "B"} << QStringList{"C", "D"} << QStringList{"E"}
        << QStringList{"A", "C", "E", "B", "D"} << false;
    // The featured query does not count towards isEmpty, although featured() still shows its book.
    QTest::newRow("only a query: empty all the same")
        << QStringList{"q1"} << QStringList{} << QStringList{} << QStringList{} << QStringList{"q1"}
        << true;
}

// Builds the home directly from lists, without a controller or requests, to check the two values
// derived from the shelves.
void TestStoreController::featuredAndEmpty() {
    QFETCH(QStringList, query);
    QFETCH(QStringList, sale);
    QFETCH(QStringList, best);
    QFETCH(QStringList, newest);
    QFETCH(QStringList, featured);
    QFETCH(bool, empty);
    // Every row gets the "more like" book m. The row that expects an empty home therefore also
    // shows that this shelf does not count.
    const StoreHome home({.sale = booksOf(sale),
                          .best = booksOf(best),
                          .newest = booksOf(newest),
                          .moreLike = booksOf({"m"}),
                          .moreLikeTitle = QStringLiteral("t"),
                          .featuredQuery = booksOf(query)});
    QCOMPARE(idsOf(home.featured()), featured);
    QCOMPARE(home.isEmpty(), empty);
}

// The cart follows the rules of the home's load: overlapping loads share one request, a loaded
// cart is not asked for again unless forced, and a failure keeps what was there.
void TestStoreController::cartLoadIsSingleFlightAndCounts() {
    Store store;
    // Of four lines two are excluded, each for a different reason, so the count must be 2 (a and
    // c) and not 4.
    store.fake.set("GET", cartPath,
                   FakeReply::json(quoteOf({line("a"), line("b", "owned"), line("c"),
                                            line("d", "unavailable")}))
                       .parked());
    Started<void> first(store.store->loadCart());
    Started<void> forced(store.store->loadCart(true));
    settle([&store] { return store.fake.heldCount() == 1; }, "the held cart");
    store.fake.releaseHeld();
    first.result();
    forced.result();
    QCOMPARE(store.requests(cartPath), 1);
    QVERIFY(store.store->cartLoaded());
    QCOMPARE(store.store->cartCount(), 2);
    QVERIFY(store.store->inCart("a"));
    QVERIFY(!store.store->inCart("b")); // excluded lines are not in the cart to buy
    QVERIFY(!store.store->inCart("x"));

    // The cart is loaded by now, so this call sends nothing.
    await(store.store->loadCart());
    QCOMPARE(store.requests(cartPath), 1);

    // A failed load keeps the quote and tells why.
    store.fake.set("GET", cartPath, refused(500));
    await(store.store->loadCart(true));
    QVERIFY(store.store->cartError());
    QCOMPARE(store.store->cartCount(), 2);
}

void TestStoreController::unappliedCouponOfAReplyIsDropped() {
    Store store;
    // The code held afterwards is the one in the reply, SPRING, in place of the typed lower-case
    // text.
    store.fake.set("GET", cartPath, FakeReply::json(quoteOf({line("a")}, coupon("SPRING", true))));
    QVERIFY(await(store.store->applyCoupon(QStringLiteral("spring"))));
    QCOMPARE(store.store->couponCode(), QStringLiteral("SPRING"));

    // A reload sends the coupon; the service no longer applies it and names no problem.
    store.fake.set("GET", cartPath, FakeReply::json(quoteOf({line("a")}, coupon("SPRING", false))));
    await(store.store->loadCart(true));
    // The applied code travels with each reload, which is how the service gets to say that it no
    // longer holds.
    QCOMPARE(store.fake.requestsTo(cartPath).last().query(), QByteArray("coupon=SPRING"));
    QVERIFY(store.store->couponCode().isEmpty());
    // The same reply given to applyCoupon would leave "coupon_not_applicable". A reload the
    // learner did not ask for stays quiet unless the service names a problem.
    QVERIFY(store.store->couponProblem().isEmpty());

    // An add carries no coupon; its reply without one drops the applied coupon with its problem.
    store.fake.set("GET", cartPath, FakeReply::json(quoteOf({line("a")}, coupon("SPRING", true))));
    // Applied again because the reload above dropped it; the add below needs a coupon to lose.
    QVERIFY(await(store.store->applyCoupon(QStringLiteral("SPRING"))));
    store.fake.set("POST", cartItemsPath,
                   FakeReply::json(quoteOf({line("a"), line("b")},
                                           coupon("SPRING", false, "coupon_min_subtotal"))));
    QVERIFY(await(store.store->addToCart(StoreBook::fromJson(book("b")))));
    QCOMPARE(store.fake.requestsTo(cartItemsPath).last().json()["book_ids"].toArray(),
             QJsonArray{"b"});
    QVERIFY(store.store->couponCode().isEmpty());
    // Here the reply did name a reason, so it is kept to be shown although the code itself is
    // gone.
    QCOMPARE(store.store->couponProblem(), QStringLiteral("coupon_min_subtotal"));
    QCOMPARE(store.store->cartCount(), 2);
}

// Each row starts with the coupon KEPT applied and "old_problem" set, so the last two columns tell
// whether the attempt replaced them or left them alone.
void TestStoreController::applyCoupon_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QByteArray>("sentQuery"); // empty: nothing sent
    QTest::addColumn<bool>("applied");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("problem");

    const auto cart = [](const QJsonObject& coupon) {
        return FakeReply::json(quoteOf({line("a")}, coupon));
    };
    QTest::newRow("trimmed and upper-cased")
        << " welcome10 " << cart(coupon("WELCOME10", true)) << QByteArray("coupon=WELCOME10")
        << true << "WELCOME10"
        << "";
    // The reply names no code, so the controller falls back on the one it sent, NOWRUZ, not on the
    // typed lower-case text.
    QTest::newRow("applied without a code in the reply")
        << "nowruz" << cart(QJsonObject{{"applied", true}}) << QByteArray("coupon=NOWRUZ") << true
        << "NOWRUZ"
        << "";
    // KEPT is lost as well: a refusal by the service replaces the earlier coupon and does not
    // restore it.
    QTest::newRow("expired") << "OLD" << cart(coupon("OLD", false, "coupon_expired"))
                             << QByteArray("coupon=OLD") << false << ""
                             << "coupon_expired";
    QTest::newRow("used already") << "ONCE" << cart(coupon("ONCE", false, "coupon_already_used"))
                                  << QByteArray("coupon=ONCE") << false << ""
                                  << "coupon_already_used";
    // The service gave no reason, so the controller supplies one; otherwise the learner's attempt
    // would fail without a word.
    QTest::newRow("not applied, no reason")
        << "X" << cart(coupon("X", false)) << QByteArray("coupon=X") << false << ""
        << "coupon_not_applicable";
    // Unlike a refusal, a failed request says nothing about the coupon, so KEPT stays applied and
    // the problem speaks of the network.
    QTest::newRow("the request fails")
        << "X" << refused(503) << QByteArray("coupon=X") << false << "KEPT"
        << "network";
    // Nothing is left after trimming, so the attempt ends before it touches any state. The reply
    // would have applied a coupon, which would show if a request went out after all.
    QTest::newRow("a blank text") << "  " << cart(coupon("X", true)) << QByteArray() << false
                                  << "KEPT"
                                  << "old_problem";
}

void TestStoreController::applyCoupon() {
    QFETCH(QString, typed);
    QFETCH(FakeReply, reply);
    QFETCH(QByteArray, sentQuery);
    QFETCH(bool, applied);
    QFETCH(QString, code);
    QFETCH(QString, problem);
    Store store;
    // A coupon applied before, and a problem left from an earlier try.
    store.fake.set("GET", cartPath, FakeReply::json(quoteOf({line("kept")}, coupon("KEPT", true))));
    QVERIFY(await(store.store->applyCoupon(QStringLiteral("KEPT"))));
    store.store->setCouponProblem(QStringLiteral("old_problem"));
    // The preparation has already asked for the cart, so the blank row compares against this count
    // and not against zero.
    const qsizetype before = store.requests(cartPath);

    store.fake.set("GET", cartPath, reply);
    // Made after the preparation, so that the notices of applying KEPT and setting the old problem
    // are not counted.
    QSignalSpy changes(store.store.get(), &StoreController::changed);
    QCOMPARE(await(store.store->applyCoupon(typed)), applied);
    QCOMPARE(store.store->couponCode(), code);
    QCOMPARE(store.store->couponProblem(), problem);
    QVERIFY(!store.store->busy());
    // The remaining checks look at the last request, which for a blank text would still be the one
    // that applied KEPT.
    if (sentQuery.isEmpty()) {
        QCOMPARE(store.requests(cartPath), before);
        QCOMPARE(changes.size(), 0);
        return;
    }
    QCOMPARE(store.fake.requestsTo(cartPath).last().query(), sentQuery);
    QCOMPARE(changes.size(), 2); // busy, then the outcome
    // A reply replaces the quote; a failed request keeps it.
    QCOMPARE(store.store->quote().items().first().book().id(),
             reply.status == 200 ? QStringLiteral("a") : QStringLiteral("kept"));
}

// While one cart action waits for its reply, others are turned away at once with false: they are
// not queued, send nothing and notify nobody.
void TestStoreController::cartActionsAreRefusedWhileBusy() {
    Store store;
    store.fake.set("POST", cartItemsPath, FakeReply::json(quoteOf({line("a")})).parked());
    Started<bool> adding(store.store->addToCart(StoreBook::fromJson(book("a"))));
    // Set as soon as the add starts, before its request is answered; a second tap in the same
    // moment already meets it.
    QVERIFY(store.store->busy());
    settle([&store] { return store.fake.heldCount() == 1; }, "the held add");

    QSignalSpy changes(store.store.get(), &StoreController::changed);
    // Finishes although the first add is still parked, which shows that the refusal does not wait
    // for it.
    QVERIFY(!await(store.store->addToCart(StoreBook::fromJson(book("b")))));
    QVERIFY(!await(store.store->removeFromCart(QStringLiteral("a"))));
    QCOMPARE(changes.size(), 0);
    QCOMPARE(store.requests(cartItemsPath), 1);
    QCOMPARE(store.requests(QByteArray(cartItemsPath) + "/a"), 0);

    store.fake.releaseHeld();
    // The refused calls did no harm to the first add, which completes and brings its book in.
    QVERIFY(adding.result());
    QVERIFY(!store.store->busy());
    QVERIFY(store.store->inCart("a"));

    // A refused remove answers false and keeps the cart.
    store.fake.set("DELETE", QByteArray(cartItemsPath) + "/a", refused(500));
    QVERIFY(!await(store.store->removeFromCart(QStringLiteral("a"))));
    QVERIFY(store.store->inCart("a"));
    QVERIFY(!store.store->busy());
}

// Follows one key after another through a checkout's life. Failing orders serve as probes: each
// sends a key to read and, since a failure keeps the key, does not itself cause the next change.
void TestStoreController::checkoutKeyLife() {
    Store store;
    store.fake.set("POST", ordersPath, refused(500));
    QVERIFY(failureOf<CoreApiException>(store.store->checkout()));
    const QByteArray first = lastKey(store);
    QVERIFY(first.startsWith("mivo-store-"));
    // A failed checkout keeps its key: the repeat is the same order for the service.
    QVERIFY(failureOf<CoreApiException>(store.store->checkout()));
    QCOMPARE(lastKey(store), first);

    // Any change of the cart or the coupon makes a new one.
    store.fake.set("POST", cartItemsPath, FakeReply::json(quoteOf({line("a")})));
    await(store.store->addToCart(StoreBook::fromJson(book("a"))));
    QVERIFY(failureOf<CoreApiException>(store.store->checkout()));
    const QByteArray second = lastKey(store);
    QVERIFY(second != first);
    // The remove is made to fail so that the cart stays as it was. The key must go even so, since
    // a failed request does not prove that the service did nothing.
    store.fake.set("DELETE", QByteArray(cartItemsPath) + "/a", refused(500));
    await(store.store->removeFromCart(QStringLiteral("a"))); // failed, but the key went
    QVERIFY(failureOf<CoreApiException>(store.store->checkout()));
    const QByteArray third = lastKey(store);
    QVERIFY(third != second);
    // No coupon is applied at this point, yet asking to remove one is enough to end the key.
    await(store.store->removeCoupon());
    QVERIFY(failureOf<CoreApiException>(store.store->checkout()));
    const QByteArray fourth = lastKey(store);
    QVERIFY(fourth != third);

    // A success ends it; the order carries the coupon applied.
    store.fake.set("GET", cartPath, FakeReply::json(quoteOf({line("a")}, coupon("SPRING", true))));
    // This also changes the key, so the comparison with the fourth below shows the coupon's
    // effect; the success is tested by the checkout after it.
    await(store.store->applyCoupon(QStringLiteral("spring")));
    store.fake.set("POST", ordersPath,
                   FakeReply::json(QJsonObject{{"id", "o1"}, {"status", "paid"}}, 201));
    const StoreOrder order = await(store.store->checkout());
    QCOMPARE(order.id(), QStringLiteral("o1"));
    const QByteArray paid = lastKey(store);
    QVERIFY(paid != fourth);
    QCOMPARE(store.fake.requestsTo(ordersPath).last().json()["coupon_code"].toString(),
             QStringLiteral("SPRING"));
    // Nothing but the paid order lies between the two checkouts, so the new key can only come from
    // that success.
    await(store.store->checkout());
    QVERIFY(lastKey(store) != paid);

    // The learner's leaving forgets a pending key too.
    store.fake.set("POST", ordersPath, refused(500));
    QVERIFY(failureOf<CoreApiException>(store.store->checkout()));
    const QByteArray pending = lastKey(store);
    store.session->_forget();
    // The account that comes back is u1 again. The key is dropped all the same, because leaving is
    // what ends it, not a different learner.
    await(store.session->reloadAccount());
    QVERIFY(failureOf<CoreApiException>(store.store->checkout()));
    QVERIFY(lastKey(store) != pending);
}

void TestStoreController::checkoutKeyLastsUntilTheOrderIsSettled_data() {
    QTest::addColumn<QString>("ordered");
    // The simulator's answer to the order, when there is a payment step.
    QTest::addColumn<std::optional<FakeReply>>("simulated");
    // The two flags are separate: a failed payment ends the key without booking anything, while a
    // pending order does neither.
    QTest::addColumn<bool>("sameKey");
    QTest::addColumn<bool>("booked");
    const auto settled = [](const char* status) {
        return FakeReply::json(QJsonObject{{"id", "o1"}, {"status", status}});
    };
    const std::optional<FakeReply> none;
    QTest::newRow("pending order") << "pending" << none << true << false;
    // With no answer from the payment step the order may still go either way, so it counts as
    // unsettled and the key stays.
    QTest::newRow("payment step failed to answer")
        << "pending" << std::optional(refused(503)) << true << false;
    QTest::newRow("payment failed")
        << "pending" << std::optional(settled("failed")) << false << false;
    QTest::newRow("paid by the simulator")
        << "pending" << std::optional(settled("paid")) << false << true;
    QTest::newRow("paid at once") << "paid" << none << false << true;
    QTest::newRow("failed at once") << "failed" << none << false << false;
}

// Takes one order to its outcome and then sends a failing order to see whether the key survived.
// Only a paid order is booked, whether paid at once or in the payment step.
void TestStoreController::checkoutKeyLastsUntilTheOrderIsSettled() {
    QFETCH(QString, ordered);
    using MaybeReply = std::optional<FakeReply>;
    QFETCH(MaybeReply, simulated);
    QFETCH(bool, sameKey);
    QFETCH(bool, booked);
    Store store;
    // Loaded first, so that a cart found unloaded later is the mark of a booking.
    await(store.store->loadCart());
    store.fake.set("POST", ordersPath,
                   FakeReply::json(QJsonObject{{"id", "o1"}, {"status", ordered}}, 201));
    const int revision = store.session->revision();
    const StoreOrder order = await(store.store->checkout());
    const QByteArray first = lastKey(store);
    if (simulated) {
        store.fake.set("POST", QByteArray(ordersPath) + "/o1/simulate", *simulated);
        try {
            // The outcome asked for is the same in every row; the fake's reply decides what the
            // order becomes.
            await(store.store->simulatePayment(order.id(), QStringLiteral("succeeded")));
        } catch (const CoreApiException&) {
            // The only row allowed to throw is the one whose payment step answers 503; a failed
            // payment is an ordinary reply.
            QCOMPARE(simulated->status, 503);
        }
    }
    // Booked by the store itself, once.
    QCOMPARE(store.session->revision(), revision + (booked ? 1 : 0));
    // Answers true only for an order not yet taken in, so false means checkout or simulatePayment
    // has already done it. The call records the order and no more: where it answers true, the cart
    // checked next is still loaded.
    QCOMPARE(store.store->settlePaidOrder(QStringLiteral("o1")), !booked);
    QCOMPARE(store.store->cartLoaded(), !booked);
    // After a booking this waits for the reload that the store started itself; in the other rows
    // the cart is there already.
    settle([&store] { return store.store->cartLoaded(); }, "the cart");

    store.fake.set("POST", ordersPath, refused(500));
    QVERIFY(failureOf<CoreApiException>(store.store->checkout()));
    QCOMPARE(lastKey(store) == first, sameKey);
}

void TestStoreController::checkoutKeyFormat() {
    // The first number is a time in microseconds, the second a random part in hex. A clock at
    // 1700000000000 ms gives 1700000000000000, which has the 16 digits asked for.
    const QRegularExpression format(QStringLiteral("^mivo-store-(\\d{16,})-([0-9a-f]{1,8})$"));
    // Milliseconds times 1000, to compare in the key's unit. Taken before the first key, so no key
    // may lie below it.
    const qint64 before = QDateTime::currentMSecsSinceEpoch() * 1000;
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString key = StoreController::newCheckoutKey();
        const QRegularExpressionMatch match = format.match(key);
        QVERIFY2(match.hasMatch(), qPrintable(key));
        QVERIFY(match.captured(1).toLongLong() >= before);
        // Below 2^31 - 1, so the largest value allowed is 7ffffffe, which fits the eight hex
        // digits of the pattern.
        QVERIFY(match.captured(2).toULongLong(nullptr, 16) < 2147483647ULL);
        // No padding with zeros: "0" alone passes, "0a" does not.
        QVERIFY(!match.captured(2).startsWith(u'0') || match.captured(2) == u"0");
        seen.insert(key);
    }
    // Fifty keys made in quick succession must all differ, although many may share the same
    // millisecond.
    QCOMPARE(seen.size(), 50);
}

void TestStoreController::signedOutFailures_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("signsOut");
    QTest::newRow("cart load") << "cart" << true;
    QTest::newRow("add") << "add" << true;
    QTest::newRow("remove") << "remove" << true;
    QTest::newRow("coupon") << "coupon" << true;
    QTest::newRow("claim") << "claim" << true;
    // The home is the exception: its catalogue requests report an error and leave the learner
    // signed in.
    QTest::newRow("home queries") << "home" << false;
}

// A 401 on the learner's own requests ends the session, and the action then answers false or, for
// the cart load, shows no error. All the routes are refused in every row; the action picks the one
// that is met.
void TestStoreController::signedOutFailures() {
    QFETCH(QString, action);
    QFETCH(bool, signsOut);
    Store store;
    const FakeReply gone = refused(401, "unauthorized");
    store.fake.set("GET", cartPath, gone);
    store.fake.set("POST", cartItemsPath, gone);
    store.fake.set("DELETE", QByteArray(cartItemsPath) + "/a", gone);
    store.fake.set("POST", "/api/v1/me/library/f1/claim", gone);
    store.fake.set("GET", categoriesPath, gone);
    const StoreBook free = StoreBook::fromJson(book("f1"));
    if (action == u"cart") {
        await(store.store->loadCart());
        QVERIFY(!store.store->cartError()); // nothing to tell: the learner is signed out
    } else if (action == u"add") {
        QVERIFY(!await(store.store->addToCart(free)));
    } else if (action == u"remove") {
        QVERIFY(!await(store.store->removeFromCart(QStringLiteral("a"))));
    } else if (action == u"coupon") {
        QVERIFY(!await(store.store->applyCoupon(QStringLiteral("x"))));
    } else if (action == u"claim") {
        QVERIFY(!await(store.store->claim(free)));
    } else {
        await(store.store->loadHome());
        QVERIFY(store.store->homeError());
    }
    QCOMPARE(store.session->phase(), signsOut ? SessionPhase::signedOut : SessionPhase::ready);
    // The sign-out must not leave the busy flag behind, or the next learner's cart actions would
    // be refused.
    QVERIFY(!store.store->busy());
}

// Fills everything a learner can leave behind, then checks that a leaving clears it all with a
// single notice, and that events without a leaving do neither.
void TestStoreController::resetOnceWhenTheLearnerLeaves() {
    Store store;
    await(store.store->loadHome());
    store.fake.set("GET", cartPath, FakeReply::json(quoteOf({line("a")}, coupon("SPRING", true))));
    await(store.store->applyCoupon(QStringLiteral("spring")));
    store.store->setCouponProblem(QStringLiteral("p"));
    // A paid order is taken in once per learner.
    QVERIFY(store.store->settlePaidOrder(QStringLiteral("o1")));
    QVERIFY(!store.store->settlePaidOrder(QStringLiteral("o1")));

    QSignalSpy changes(store.store.get(), &StoreController::changed);
    // The same learner's session changing notifies without a reset.
    store.session->invalidate();
    QCOMPARE(changes.size(), 0);
    QVERIFY(store.store->home());

    // The account loaded again is a leaving too.
    Started<void> reload(store.session->reloadAccount());
    QCOMPARE(changes.size(), 1);
    QVERIFY(!store.store->home());
    QVERIFY(!store.store->cartLoaded());
    QCOMPARE(store.store->cartCount(), 0);
    QVERIFY(store.store->couponCode().isEmpty());
    QVERIFY(store.store->couponProblem().isEmpty());
    // The same order is taken in again, as the record of paid orders went with the learner.
    QVERIFY(store.store->settlePaidOrder(QStringLiteral("o1")));
    reload.result();
    store.session->invalidate();
    // The first call is a leaving and brings the second notice; by the next one there is no
    // learner left to leave, so the count stays at 2.
    store.session->_forget();
    store.session->_forget();
    QCOMPARE(changes.size(), 2);
}

// Holds a cart load, a home load and an add of u1, changes the learner to u2, and lets u1's
// replies in only after u2's own have been taken.
void TestStoreController::lateRepliesOfAnEarlierLearnerAreDropped() {
    Store store;
    store.fake.set("GET", cartPath, FakeReply::json(quoteOf({line("first")})).parked());
    store.fake.set("GET", categoriesPath, FakeReply::json(QJsonObject{}).parked());
    store.fake.set("POST", cartItemsPath, FakeReply::json(quoteOf({line("first")})).parked());
    Started<void> cart(store.store->loadCart());
    Started<void> home(store.store->loadHome());
    Started<bool> add(store.store->addToCart(StoreBook::fromJson(book("first"))));
    settle([&store] { return store.fake.heldCount() == 3; }, "the first learner's replies");

    // The three replies stay parked through this. Changing the routes below affects new requests
    // only, so the held cart still says "first".
    store.session->_forget();
    store.fake.set("GET", "/api/v1/me",
                   FakeReply::json(QJsonObject{{"id", "u2"}, {"profile_complete", true}}));
    store.fake.set("GET", cartPath, FakeReply::json(quoteOf({line("second")})));
    store.fake.set("GET", categoriesPath, FakeReply::json(QJsonObject{}));
    await(store.session->reloadAccount());
    // The second learner's loads are new ones, not the first learner's still pending.
    Started<void> secondHome(store.store->loadHome());
    QVERIFY(store.store->homeLoading());
    secondHome.result();
    await(store.store->loadCart());
    // Shows that u2's load did not join the old one, which would have kept it waiting for the
    // parked reply.
    QVERIFY(!cart.isDone());
    QCOMPARE(store.store->quote().items().first().book().id(), QStringLiteral("second"));

    store.fake.releaseHeld();
    // The old calls still have to finish for whoever awaits them; it is their content that is
    // dropped.
    cart.result();
    home.result();
    add.result();
    QCOMPARE(store.store->quote().items().size(), 1);
    QCOMPARE(store.store->quote().items().first().book().id(), QStringLiteral("second"));
    QVERIFY(store.store->home().has_value());
    QVERIFY(!store.store->homeLoading());
    // The add of u1 had set the flag, and its late end must leave it clear for u2.
    QVERIFY(!store.store->busy());
}

// A purchase and a claim both change what the learner owns, so both drop the home, whose shelves
// leave out owned books, and raise the session's revision by one.
void TestStoreController::purchasedAndClaimStartAfresh() {
    Store store;
    await(store.store->loadHome());
    store.fake.set("GET", cartPath, FakeReply::json(quoteOf({line("a")}, coupon("SPRING", true))));
    await(store.store->applyCoupon(QStringLiteral("spring")));
    const int revision = store.session->revision();

    // Set before the purchase, because the purchase starts a reload of the cart by itself.
    store.fake.set("GET", cartPath, FakeReply::json(quoteOf({})));
    QSignalSpy changes(store.store.get(), &StoreController::changed);
    await(store.store->purchased());
    // Cart, home and coupon are all dropped under one notice, so a listener does not see one gone
    // and another still there.
    QCOMPARE(changes.size(), 1);
    QCOMPARE(store.store->cartCount(), 0);
    // purchased() ends without waiting for the reload it started, so the cart is still unloaded at
    // this point.
    QVERIFY(!store.store->cartLoaded());
    QVERIFY(!store.store->home());
    QVERIFY(store.store->couponCode().isEmpty());
    QCOMPARE(store.session->revision(), revision + 1);
    // The cart is asked for again, without the coupon.
    settle([&store] { return store.store->cartLoaded(); }, "the cart's reload");
    QCOMPARE(store.fake.requestsTo(cartPath).last().query(), QByteArray());

    // The purchase dropped the home, so it is loaded again to let the claim's own drop be seen.
    await(store.store->loadHome());
    store.fake.set("POST", "/api/v1/me/library/f1/claim", FakeReply::json(QJsonObject{}));
    QVERIFY(await(store.store->claim(StoreBook::fromJson(book("f1")))));
    QVERIFY(!store.store->home());
    QCOMPARE(store.session->revision(), revision + 2);

    // A refused claim changes nothing.
    await(store.store->loadHome());
    store.fake.set("POST", "/api/v1/me/library/f1/claim", refused(422, "book_not_free"));
    // Loading the home has notified in the meantime; the count has to start from zero for the
    // refused claim.
    changes.clear();
    QVERIFY(!await(store.store->claim(StoreBook::fromJson(book("f1")))));
    QVERIFY(store.store->home());
    QCOMPARE(changes.size(), 0);
}

// Disposes the controller while a cart load is under way. The reply is still taken in and the load
// ends as usual, but changed is no longer emitted.
void TestStoreController::disposedStoreChangesSilently() {
    Store store;
    store.fake.set("GET", cartPath, FakeReply::json(quoteOf({line("a")})).parked());
    Started<void> load(store.store->loadCart());
    settle([&store] { return store.fake.heldCount() == 1; }, "the held cart");
    store.store->dispose();
    QSignalSpy changes(store.store.get(), &StoreController::changed);
    store.fake.releaseHeld();
    load.result();
    QVERIFY(store.store->cartLoaded());
    QCOMPARE(changes.size(), 0);
    // Nor does it follow the session any more.
    store.session->_forget();
    QVERIFY(store.store->cartLoaded());
}

// The guiless main gives an event loop without a display, which is enough for requests and
// signals. The include after it is needed because a class with Q_OBJECT is defined in this source
// and not in a header.
QTEST_GUILESS_MAIN(TestStoreController)
#include "tst_store_controller.moc"
