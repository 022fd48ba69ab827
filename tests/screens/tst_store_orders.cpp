/*
 * Drives the store's order list and single-order pages against a fake HTTP service and compares
 * what they show, load and announce with tables of expected values. OrdersPage ties the parts
 * together: canned JSON goes into its FakeService, a screen is made and shown in its fixture, and
 * settleLoads() waits for the requests before anything is checked. Replies must therefore be
 * registered before the screen that asks for them is shown. Polling and application-state changes
 * are triggered by calling the screen's own handlers, so no test waits for a real tick. The status
 * and date tables skip the page and call the formatting functions directly.
 */
#include "accessibility_walk.h"
#include "app/mivo_links.h"
#include "app/mivo_screen.h"
#include "app/mivo_top_bar.h"
#include "await.h"
#include "fake_service.h"
#include "focus_guard.h"
#include "l10n/app_strings.h"
#include "language_tables.h"
#include "screen_fixture.h"
#include "screens/store_order_screen.h"
#include "screens/store_orders_screen.h"
#include "services/clock.h"
#include "services/updates/platform/browser_launcher.h"
#include "settle.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_notice.h"
#include "ui/mivo_colors.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QTimer>

using namespace mivo;
using namespace mivo::test;

namespace {

// Kept as bytes so that a test can append "/o1" or an id's UTF-8 form and get the path of a single
// order.
const QByteArray ordersPath = "/api/v1/me/store/orders";

QJsonObject item(const QString& bookId, const QString& title, qint64 price) {
    return QJsonObject{
        {"book_id", bookId}, {"title", title}, {"price", QJsonObject{{"toman", price}}}};
}

// The defaults suit tests that don't care about content: no books, 120000 toman, no checkout
// address. The creation date is fixed because the list test checks it as 1 Farvardin 1403.
QJsonObject order(const QString& id, const QString& status, const QJsonArray& items = {},
                  qint64 total = 120000, const QString& checkoutUrl = {}) {
    QJsonObject json{{"id", id},
                     {"total", QJsonObject{{"toman", total}}},
                     {"items", items},
                     {"created_at", "2024-03-20T12:00:00"},
                     {"checkout_url", checkoutUrl}};
    // isNull(), not isEmpty(): a null status leaves the key out of the JSON altogether, while an
    // empty but non-null one would still be sent as "".
    if (!status.isNull())
        json.insert("status", status);
    return json;
}

// Goes through the same JSON parsing as a served order, so statusTable also covers how a missing
// status is read.
StoreOrder record(const QJsonObject& json) {
    return StoreOrder::fromJson(json);
}

// Deriving from CoreApi lets the member pointer be named through ApiAccess, the form C++ asks for
// when a derived class reaches a protected member. The pointer is then applied to an ordinary
// CoreApi object, so the fixture's own api gets the tokens and no ApiAccess is ever created.
struct ApiAccess : CoreApi {
    static void signIn(CoreApi& api) {
        // Waits for the save to finish, so the tokens are in place before a screen sends its first
        // request.
        await((api.*(&ApiAccess::_saveTokens))(
            QJsonObject{{"access_token", "a1"}, {"refresh_token", "r1"}}));
    }
};

// Opens nothing; notes what it was asked to open.
struct RecordingLauncher : BrowserLauncher {
    // Addresses in the order they were asked for; the size tells whether a press reached the
    // launcher at all.
    QList<QUrl> opened;
    bool open(const QUrl& address) override {
        opened << address;
        return true;
    }
};

// A page of the orders over canned holders and a fake service.
struct OrdersPage {
    // Declared before the fixture on purpose: the fixture's initializer needs fake.baseUrl(), and
    // members are destroyed in reverse order, so the service outlives the api that talks to it.
    FakeService fake;
    ScreenFixture fixture;

    // Right to left by default, which also makes Persian the expected language, since strings()
    // picks its table from the window's direction.
    explicit OrdersPage(Qt::LayoutDirection direction = Qt::RightToLeft)
        : fixture(CannedState{.service = fake.baseUrl()}) {
        // Sign-in comes first, while no screen exists yet, so the pages under test start from a
        // signed-in api.
        ApiAccess::signIn(fixture.api);
        fixture.setDirection(direction);
        // purchased() loads the cart again.
        fake.set("GET", "/api/v1/me/cart", FakeReply::json(QJsonObject{{"lines", QJsonArray()}}));
    }
    // Runs before the members are destroyed, so requests still under way end while both the
    // fixture and the fake service exist.
    ~OrdersPage() { settleLoads(); }

    // Waits on the whole api rather than on one screen, so follow-up requests such as the cart's
    // are covered as well.
    void settleLoads() {
        settle([this] { return noOutstandingReply(fixture.api); }, "the page's requests");
    }
    // Reads the direction from the window on each call instead of storing a language, so expected
    // texts match the layout the test has set.
    const AppStrings& strings() const {
        return fixture.window.layoutDirection() == Qt::RightToLeft ? persian() : english();
    }
    QString text(const char* key) const { return strings().text(QLatin1String(key)); }

    // Puts the order's address in the router before the screen is made, then shows it and waits.
    // On return the first load is over: one reply has been used, and orderRequests() for a first
    // visit stands at 1.
    StoreOrderScreen* openOrder(const QString& id) {
        fixture.router->go(MivoLinks::order(id));
        auto* screen = fixture.make<StoreOrderScreen>(id);
        fixture.show(QSize(1280, 800));
        settleLoads();
        return screen;
    }
    // Counts from the start of the test, the first load included: after opening and one tick that
    // loads, the result is 2.
    qsizetype orderRequests(const QString& id) const {
        return fake.requestsTo(ordersPath + '/' + id.toUtf8()).size();
    }
};

// Keeps the order of the buttons, so comparing the result checks their sequence as well as their
// wording.
QStringList labels(const QList<MivoButton*>& buttons) {
    QStringList shown;
    for (const MivoButton* button : buttons)
        shown << button->label();
    return shown;
}

// findChildren searches all levels below the widget. Each entry is one complete text, so
// contains() on the result asks for a whole line, not a part of one.
QStringList textsIn(const QWidget* within) {
    QStringList shown;
    for (const DirectedText* text : within->findChildren<DirectedText*>())
        shown << text->text();
    return shown;
}

// QVERIFY returns only from the function it stands in: a null pressable marks the test as failed
// and sends no click, but the calling test goes on with its next line.
void press(MivoPressable* pressable) {
    QVERIFY(pressable);
    QTest::mouseClick(pressable, Qt::LeftButton, {}, pressable->rect().center());
}

} // namespace

// Qt Test runs each private slot as a test of its own. A slot whose name ends in _data is not a
// test: it fills the table, and the slot without the suffix runs once per row.
class TestStoreOrders : public QObject {
    Q_OBJECT

private slots:
    void statusTable_data();
    void statusTable();
    void dateText_data();
    void dateText();
    void listShowsEveryOrder_data();
    void listShowsEveryOrder();
    void emptyListShowsTheEmptyCard();
    void emptyListIsHeardAsItShows_data();
    void emptyListIsHeardAsItShows();
    void failedListThenTryAgain();
    void actionsByStatus_data();
    void actionsByStatus();
    void discountLine_data();
    void discountLine();
    void pollingFollowsAPendingOrderUntilItIsPaid();
    void foregroundReloadsOnlyAnOrderThatMayChange();
    void failuresAfterTheOrderWasShownAreSilent();
    void failureBeforeAnyOrderShowsTheNotice();
    void failedPaymentIsHeard_data();
    void failedPaymentIsHeard();
    void aSecondVisitToAPaidOrderLeavesTheCartAlone();
    void reopenOpensOnlyWebAddresses_data();
    void reopenOpensOnlyWebAddresses();
};

// Three looks are expected: paid, failed, and one shared by everything else. Colours are written
// as 0xAARRGGBB, here with full alpha.
void TestStoreOrders::statusTable_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("tagKey");
    QTest::addColumn<QColor>("tagFill");
    QTest::addColumn<QColor>("tagText");
    QTest::addColumn<QString>("titleKey");
    QTest::addColumn<QString>("bodyKey");
    QTest::addColumn<QColor>("panelFill");
    QTest::newRow("paid") << "paid"
                          << "orderStatusPaid" << QColor(0xFF1A2554) << QColor(0xFF9FB0F5)
                          << "orderPaidTitle"
                          << "orderPaidBody" << QColor(0xFFD3E8DB);
    QTest::newRow("failed") << "failed"
                            << "orderStatusFailed" << QColor(0xFF3D1F1C) << QColor(0xFFF0857C)
                            << "orderFailedTitle"
                            << "orderFailedBody" << QColor(0xFFF5D6DE);
    // The empty entry stands for an order without a status. It is passed on as a null QString so
    // that order() drops the key, and the row is called "absent" because its own text is empty.
    for (const char* pending : {"pending", "processing", ""}) {
        QTest::newRow(*pending ? pending : "absent")
            << (*pending ? QString::fromLatin1(pending) : QString()) << "orderStatusPending"
            << QColor(0xFF3A2D16) << QColor(0xFFF3C878) << "orderPendingTitle"
            << "orderPendingBody" << QColor(0xFFF6DCC6);
    }
}

void TestStoreOrders::statusTable() {
    QFETCH(QString, status);
    QFETCH(QString, tagKey);
    // The order is built and parsed in memory; no page or service takes part, which keeps each row
    // to the mapping alone.
    const OrderStatusLook look = orderStatusLook(record(order("o1", status)));
    QCOMPARE(look.tagKey, tagKey);
    QFETCH(QColor, tagFill);
    QFETCH(QColor, tagText);
    QFETCH(QString, titleKey);
    QFETCH(QString, bodyKey);
    QFETCH(QColor, panelFill);
    QCOMPARE(look.tagFill, tagFill);
    QCOMPARE(look.tagText, tagText);
    QCOMPARE(look.titleKey, titleKey);
    QCOMPARE(look.bodyKey, bodyKey);
    QCOMPARE(look.panelFill, panelFill);
}

void TestStoreOrders::dateText_data() {
    QTest::addColumn<bool>("persianInterface");
    QTest::addColumn<QString>("instant");
    QTest::addColumn<QString>("expected");
    // Nowruz 1403 fell on 20 March 2024.
    QTest::newRow("persian") << true << "2024-03-20T12:00:00"
                             << QString::fromUtf8("۱ فروردین ۱۴۰۳");
    QTest::newRow("english") << false << "2024-03-20T12:00:00"
                             << "20 Mar 2024";
    // ISO text needs four digits, hence 0987, but the year is expected without the leading zero:
    // 987.
    QTest::newRow("english: a year of three digits") << false << "0987-01-05T12:00:00"
                                                     << "5 Jan 987";
    QTest::newRow("none") << true << ""
                          << "";
}

void TestStoreOrders::dateText() {
    QFETCH(bool, persianInterface);
    QFETCH(QString, instant);
    QFETCH(QString, expected);
    // An empty instant becomes nullopt rather than an invalid QDateTime, so the "none" row tests
    // an order without a date, for which the text must be empty.
    const std::optional<QDateTime> when =
        instant.isEmpty() ? std::nullopt
                          : std::optional(QDateTime::fromString(instant, Qt::ISODate));
    QCOMPARE(orderDateText(persianInterface ? persian() : english(), when), expected);
}

// The same two titles in both rows; only the separator differs, the Persian comma for right to
// left and the Latin one for left to right.
void TestStoreOrders::listShowsEveryOrder_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QString>("books"); // the order's titles as one line
    QTest::newRow("Persian") << Qt::RightToLeft << QString::fromUtf8("Vardag، سفر");
    QTest::newRow("English") << Qt::LeftToRight << QString::fromUtf8("Vardag, سفر");
}

void TestStoreOrders::listShowsEveryOrder() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QString, books);
    OrdersPage page(direction);
    // Two orders that differ as much as they can: o2 is paid with two books and order()'s default
    // total of 120000 (50000 + 70000), o1 has no books and a total of 0.
    page.fake.set(
        "GET", ordersPath,
        FakeReply::json(QJsonObject{
            {"items", QJsonArray{order("o2", "paid",
                                       QJsonArray{item("b1", "Vardag", 50000),
                                                  item("b2", QString::fromUtf8("سفر"), 70000)}),
                                 order("o1", "failed", QJsonArray{}, 0)}}}));
    page.fixture.router->go(MivoLinks::orders());
    auto* screen = page.fixture.make<StoreOrdersScreen>();
    page.fixture.show(QSize(1280, 800));
    page.settleLoads();

    // Cards are expected in the order of the reply, so at(0) is o2 and at(1) is o1.
    const QList<MivoCard*> cards = screen->cards();
    QCOMPARE(cards.size(), 2);
    const QStringList first = textsIn(cards.at(0));
    QVERIFY2(first.contains(books), qPrintable(first.join('|')));
    // A screen reader hears the whole row, not the date alone.
    QVERIFY2(cards.at(0)->label().startsWith(books + QStringLiteral(". ")),
             qPrintable(cards.at(0)->label()));
    if (direction == Qt::RightToLeft) {
        QVERIFY(first.contains(QString::fromUtf8("۱ فروردین ۱۴۰۳")));
        QVERIFY(first.contains(QString::fromUtf8("۱۲۰٬۰۰۰ ") + page.text("toman")));
        // Fixes the full spoken sequence: books, date, price, status, joined by ". ". The price
        // uses Persian digits and the Persian thousands separator.
        QCOMPARE(cards.at(0)->label(), QString::fromUtf8("Vardag، سفر. ۱ فروردین ۱۴۰۳. ۱۲۰٬۰۰۰ ") +
                                           page.text("toman") + QStringLiteral(". ") +
                                           page.text("orderStatusPaid"));
    }
    // A free order, with no books: an empty title line and the free tag.
    QVERIFY(textsIn(cards.at(1)).contains(page.text("storeFreeTag")));
    // With no books the title part is empty. Joining it like the others would make the label start
    // with ". ", so an empty part has to be left out.
    QVERIFY2(!cards.at(1)->label().startsWith(QStringLiteral(". ")),
             qPrintable(cards.at(1)->label()));

    press(cards.at(0));
    QCOMPARE(page.fixture.uri(), MivoLinks::order("o2"));
}

void TestStoreOrders::emptyListShowsTheEmptyCard() {
    OrdersPage page;
    page.fake.set("GET", ordersPath, FakeReply::json(QJsonObject{{"items", QJsonArray()}}));
    auto* screen = page.fixture.make<StoreOrdersScreen>();
    page.fixture.show(QSize(420, 800));
    page.settleLoads();
    QVERIFY(screen->emptyCard());
    QVERIFY(textsIn(screen->emptyCard()).contains(page.text("ordersEmpty")));
    // The card only states that there are no orders; it must offer no button.
    QVERIFY(screen->emptyCard()->findChildren<MivoButton*>().isEmpty());
    QVERIFY(screen->cards().isEmpty());
}

void TestStoreOrders::emptyListIsHeardAsItShows_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<bool>("empty");
    QTest::newRow("no orders, Persian") << Qt::RightToLeft << true;
    QTest::newRow("no orders, English") << Qt::LeftToRight << true;
    QTest::newRow("an order") << Qt::RightToLeft << false;
}

// The empty page has nothing for the keyboard to land on, so nothing would be read out of it:
// its sentence is said as it shows, once; a page with orders says nothing by itself. The
// keyboard starts where it did: on the top bar when the list is empty, else on the first order.
void TestStoreOrders::emptyListIsHeardAsItShows() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(bool, empty);
    OrdersPage page(direction);
    page.fake.set("GET", ordersPath,
                  FakeReply::json(QJsonObject{
                      {"items", empty ? QJsonArray() : QJsonArray{order("o1", "paid")}}}));
    // Created before the screen, so that an alert raised while the page is built or first shown is
    // recorded too.
    EventRecorder recorder;
    page.fixture.router->go(MivoLinks::orders());
    auto* screen = page.fixture.make<StoreOrdersScreen>();
    page.fixture.show(QSize(420, 800));
    page.settleLoads();
    // Turns the event loop a few more times after the replies, so that an announcement posted for
    // later, or a repeated one, is in the record before it is compared.
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    const QString sentence = page.text("ordersEmpty");
    QStringList alerts;
    for (const RecordedEvent& event : EventRecorder::events()) {
        // Both conditions are needed: other widgets raise show events as well, and only those with
        // the alert role count as something said aloud.
        if (event.type == QAccessible::ObjectShow && event.role == QAccessible::AlertMessage)
            alerts << event.name;
    }
    // Compares the whole list, so a sentence said twice or a different alert fails just as a
    // missing one does.
    QCOMPARE(alerts, empty ? QStringList{sentence} : QStringList());
    // The widget where keyboard focus would enter the screen. One must exist even on the empty
    // page, where it is expected inside the top bar.
    QWidget* entry = mivoEntryStop(screen);
    QVERIFY(entry);
    if (empty)
        QVERIFY(screen->frame()->topBar()->isAncestorOf(entry));
    else
        QCOMPARE(entry, screen->cards().value(0));
}

void TestStoreOrders::failedListThenTryAgain() {
    OrdersPage page;
    // The order of these two calls matters: the first load has to meet the 500 and the retry has
    // to meet the list.
    page.fake.on("GET", ordersPath, FakeReply::json(QJsonObject{{"code", "x"}}, 500));
    page.fake.on("GET", ordersPath,
                 FakeReply::json(QJsonObject{{"items", QJsonArray{order("o1", "paid")}}}));
    auto* screen = page.fixture.make<StoreOrdersScreen>();
    page.fixture.show(QSize(1280, 800));
    page.settleLoads();
    QVERIFY(screen->notice());
    QVERIFY(screen->notice()->isError());
    QVERIFY(screen->cards().isEmpty());

    // The retry must both remove the notice and bring in the card; the settle in between is needed
    // because the press only starts the load.
    press(screen->retryLink());
    page.settleLoads();
    QVERIFY(!screen->notice());
    QCOMPARE(screen->cards().size(), 1);
}

void TestStoreOrders::actionsByStatus_data() {
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("firstGoesTo");
    // The space in "bk 1" is deliberate: it shows whether a book id that needs escaping in an
    // address still leads to the right reader page.
    const QJsonArray one{item("bk 1", "A", 1000)};
    const QJsonArray two{item("b1", "A", 1000), item("b2", "B", 1000)};
    // The read button is expected only when the order holds exactly one book. With two or none
    // there is no single book to open, and the library comes first.
    QTest::newRow("paid, one book")
        << order("o", "paid", one) << QStringList{"storeRead", "orderToLibrary"}
        << MivoLinks::bookReader("bk 1");
    QTest::newRow("paid, two books")
        << order("o", "paid", two) << QStringList{"orderToLibrary"} << MivoLinks::library();
    QTest::newRow("paid, no books")
        << order("o", "paid") << QStringList{"orderToLibrary"} << MivoLinks::library();
    QTest::newRow("failed") << order("o", "failed", one) << QStringList{"orderBackToCart"}
                            << MivoLinks::cart();
    // An empty target means the first button is not pressed: checking the order reloads it in
    // place instead of leading to another page.
    QTest::newRow("pending with a checkout page")
        << order("o", "pending", one, 1000, "https://pay.example/o")
        << QStringList{"orderCheck", "orderReopen"} << QString();
    QTest::newRow("pending without one")
        << order("o", "pending", one) << QStringList{"orderCheck"} << QString();
}

void TestStoreOrders::actionsByStatus() {
    QFETCH(QJsonObject, json);
    QFETCH(QStringList, keys);
    QFETCH(QString, firstGoesTo);
    OrdersPage page(Qt::LeftToRight);
    page.fake.set("GET", ordersPath + "/o", FakeReply::json(json));
    StoreOrderScreen* screen = page.openOrder("o");
    QStringList expected;
    for (const QString& key : keys)
        expected << page.strings().text(key);
    // Compares labels and their order. The order matters because the first button is the one
    // pressed below.
    QCOMPARE(labels(screen->actions()), expected);
    // One row per book and the total.
    QCOMPARE(screen->itemRows(), json.value("items").toArray().size() + 1);
    if (!firstGoesTo.isEmpty()) {
        press(screen->actions().first());
        // The expected link is passed through QUrl::toString(), which writes an escaped space as a
        // plain one, so both sides are compared in the same form.
        QCOMPARE(page.fixture.uri(), QUrl(firstGoesTo).toString());
    }
}

// What was taken off stands on its own line between the books and the total. The order gives one
// amount for the coupon and any offer together, so a coupon's line does not claim all of it.
void TestStoreOrders::discountLine_data() {
    QTest::addColumn<qint64>("discount");
    QTest::addColumn<QString>("coupon");
    QTest::addColumn<QString>("line");
    // A discount of 0 means no line at all, not a line that shows zero.
    QTest::newRow("none") << qint64(0) << QString() << QString();
    QTest::newRow("offer only") << qint64(8000) << QString() << "Discount";
    // U+2068 and U+2069 isolate the coupon code, so its own direction can't reorder the bracket
    // and words around it.
    QTest::newRow("with a coupon")
        << qint64(8000) << "WELCOME10" << QStringLiteral("Discount (coupon \u2068WELCOME10\u2069)");
}

void TestStoreOrders::discountLine() {
    QFETCH(qint64, discount);
    QFETCH(QString, coupon);
    QFETCH(QString, line);
    OrdersPage page(Qt::LeftToRight);
    // The total is what remains after the discount: with 8000 off, 50000 - 8000 = 42000.
    QJsonObject json = order("o", "paid", {item("b1", "A", 50000)}, 50000 - discount);
    json.insert("discount", QJsonObject{{"toman", discount}});
    json.insert("coupon_code", coupon);
    page.fake.set("GET", ordersPath + "/o", FakeReply::json(json));
    StoreOrderScreen* screen = page.openOrder("o");
    // One book and the total make 2 rows; a discount adds the third.
    QCOMPARE(screen->itemRows(), line.isEmpty() ? 2 : 3);
    const QStringList shown = textsIn(screen);
    if (!line.isEmpty()) {
        QVERIFY2(shown.contains(line), qPrintable(shown.join(u" | ")));
        // The amount is shown with U+2212, the true minus sign, followed by a space; a plain
        // hyphen would not match.
        QVERIFY(shown.contains(QStringLiteral("\u2212 8,000 ") + page.text("toman")));
    }
}

void TestStoreOrders::pollingFollowsAPendingOrderUntilItIsPaid() {
    OrdersPage page;
    // One reply per load: the opening gets "pending", the first tick "processing", the second
    // "paid".
    page.fake.on("GET", ordersPath + "/o1", FakeReply::json(order("o1", "pending")));
    page.fake.on("GET", ordersPath + "/o1", FakeReply::json(order("o1", "processing")));
    page.fake.on("GET", ordersPath + "/o1", FakeReply::json(order("o1", "paid")));
    // Read before the page opens, so the later comparisons count only what this order caused.
    const int revision = page.fixture.session->revision();
    StoreOrderScreen* screen = page.openOrder("o1");
    // The timer and its interval of 4000 ms are checked here, but the test calls _tick() itself
    // instead of waiting.
    QVERIFY(screen->pollTimer()->isActive());
    QCOMPARE(screen->pollTimer()->interval(), 4000);
    QCOMPARE(page.orderRequests("o1"), 1);
    QVERIFY(screen->order()->pending());

    // An unknown status counts as pending: the ticks go on.
    screen->_tick();
    page.settleLoads();
    QCOMPARE(page.orderRequests("o1"), 2);
    QVERIFY(!screen->loading());
    screen->_tick();
    page.settleLoads();
    QCOMPARE(page.orderRequests("o1"), 3);
    QVERIFY(screen->order()->paid());
    // The panel's first text is its title, so this shows that the page was redrawn for the new
    // status and not just the stored order replaced.
    QCOMPARE(screen->panel()->findChildren<DirectedText*>().first()->text(),
             page.text("orderPaidTitle"));
    // purchased ran once: the session's data was marked stale once.
    QCOMPARE(page.fixture.session->revision(), revision + 1);

    // A final order: the timer runs on and its ticks load nothing.
    screen->_tick();
    screen->_tick();
    page.settleLoads();
    QVERIFY(screen->pollTimer()->isActive());
    QCOMPARE(page.orderRequests("o1"), 3);
    QCOMPARE(page.fixture.session->revision(), revision + 1);
}

void TestStoreOrders::foregroundReloadsOnlyAnOrderThatMayChange() {
    OrdersPage page;
    page.fake.on("GET", ordersPath + "/o1", FakeReply::json(order("o1", "pending")));
    page.fake.on("GET", ordersPath + "/o1", FakeReply::json(order("o1", "failed")));
    StoreOrderScreen* screen = page.openOrder("o1");
    // Going to the background must not load anything: the count stays at 1 even though the order
    // is still pending.
    screen->_applicationStateChanged(Qt::ApplicationInactive);
    page.settleLoads();
    QCOMPARE(page.orderRequests("o1"), 1);
    // Returning to the foreground loads at once, without waiting for a tick, and here gets the
    // failed status.
    screen->_applicationStateChanged(Qt::ApplicationActive);
    page.settleLoads();
    QCOMPARE(page.orderRequests("o1"), 2);
    QVERIFY(screen->order()->failed());
    // Final now: coming back does nothing.
    screen->_applicationStateChanged(Qt::ApplicationActive);
    page.settleLoads();
    QCOMPARE(page.orderRequests("o1"), 2);
}

// The opening succeeds and the two later loads, one from a tick and one from the button, do not
// bring a new order. The last known order must stay on show.
void TestStoreOrders::failuresAfterTheOrderWasShownAreSilent() {
    OrdersPage page;
    page.fake.on("GET", ordersPath + "/o1", FakeReply::json(order("o1", "pending")));
    page.fake.on("GET", ordersPath + "/o1", FakeReply::json(QJsonObject{{"code", "x"}}, 500));
    StoreOrderScreen* screen = page.openOrder("o1");
    screen->_tick();
    page.settleLoads();
    press(screen->actions().first()); // "orderCheck"
    page.settleLoads();
    // Opening, tick and press make three requests. Without this count the checks below would also
    // pass if the later loads had never been sent.
    QCOMPARE(page.orderRequests("o1"), 3);
    QVERIFY(!screen->notice());
    QVERIFY(screen->order());
    QVERIFY(screen->order()->pending());
    QVERIFY(!screen->loading());
}

// The reverse of the silent case: with no order to fall back on, a failed load has to be shown.
void TestStoreOrders::failureBeforeAnyOrderShowsTheNotice() {
    OrdersPage page;
    page.fake.on("GET", ordersPath + "/o1", FakeReply::json(QJsonObject{{"code", "x"}}, 500));
    page.fake.on("GET", ordersPath + "/o1", FakeReply::json(order("o1", "pending")));
    StoreOrderScreen* screen = page.openOrder("o1");
    QVERIFY(screen->notice());
    QVERIFY(screen->notice()->isError());
    // Polling goes on while no order is known, and replaces the notice.
    screen->_tick();
    page.settleLoads();
    QVERIFY(!screen->notice());
    QVERIFY(screen->order());
}

void TestStoreOrders::failedPaymentIsHeard_data() {
    // Each status becomes one queued reply, so {"pending", "failed"} means pending on opening and
    // failed on the first tick.
    QTest::addColumn<QStringList>("statuses"); // as the page loads the order, one after another
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<bool>("heard");
    QTest::newRow("failed, Persian") << QStringList{"failed"} << Qt::RightToLeft << true;
    QTest::newRow("failed, English") << QStringList{"failed"} << Qt::LeftToRight << true;
    QTest::newRow("pending, then failed")
        << QStringList{"pending", "failed"} << Qt::RightToLeft << true;
    QTest::newRow("paid") << QStringList{"paid"} << Qt::RightToLeft << false;
    QTest::newRow("pending") << QStringList{"pending"} << Qt::RightToLeft << false;
}

// A payment that failed is told to screen readers as it shows, once, as the billing page tells
// its own: the order's status title is an alert, not only a heading. Later loads and ticks of
// the page do not repeat it.
void TestStoreOrders::failedPaymentIsHeard() {
    QFETCH(QStringList, statuses);
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(bool, heard);
    OrdersPage page(direction);
    for (const QString& status : statuses)
        page.fake.on("GET", ordersPath + "/o1", FakeReply::json(order("o1", status)));
    // Must exist before openOrder(), because an order that has already failed is announced during
    // that first load.
    EventRecorder recorder;
    StoreOrderScreen* screen = page.openOrder("o1");
    // Opening uses the first reply, so as many ticks as statuses gives one tick beyond the last
    // queued change. For {"pending", "failed"} the first tick brings the failure and the second
    // must not announce it again.
    for (qsizetype i = 1; i <= statuses.size(); ++i) {
        screen->_tick();
        page.settleLoads();
    }
    const QString title = page.text("orderFailedTitle");
    int alerts = 0;
    // Each comparison adds 0 or 1, so alerts counts how often the title was announced.
    for (const RecordedEvent& event : EventRecorder::events())
        alerts += event.type == QAccessible::ObjectShow &&
                  event.role == QAccessible::AlertMessage && event.name == title;
    QCOMPARE(alerts, heard ? 1 : 0);
    // Counted separately, so that a paid or pending order announcing some other text fails too.
    int otherAlerts = 0;
    for (const RecordedEvent& event : EventRecorder::events())
        otherAlerts += event.type == QAccessible::ObjectShow &&
                       event.role == QAccessible::AlertMessage && event.name != title;
    QCOMPARE(otherAlerts, 0);
}

void TestStoreOrders::aSecondVisitToAPaidOrderLeavesTheCartAlone() {
    OrdersPage page;
    // set() rather than on(): the same answer has to serve both visits to o1.
    page.fake.set("GET", ordersPath + "/o1", FakeReply::json(order("o1", "paid")));
    const int revision = page.fixture.session->revision();
    StoreOrderScreen* first = page.openOrder("o1");
    QVERIFY(first->paidHandled());
    QCOMPARE(page.fixture.session->revision(), revision + 1);
    // Deleting the first screen means the second can't rely on any member of it: the knowledge
    // that o1 was already taken in has to be kept elsewhere.
    delete first;
    page.settleLoads();
    // Taken after settling, so the cart load caused by the first visit is in the baseline and any
    // further one would show as a difference.
    const qsizetype cartLoads = page.fake.requestsTo("/api/v1/me/cart").size();

    // Back later, with a new cart and a coupon: nothing of the store is reset.
    StoreOrderScreen* second = page.openOrder("o1");
    QVERIFY(second->order()->paid());
    QCOMPARE(page.fixture.session->revision(), revision + 1);
    QCOMPARE(page.fake.requestsTo("/api/v1/me/cart").size(), cartLoads);

    // Another paid order is still taken in.
    page.fake.set("GET", ordersPath + "/o2", FakeReply::json(order("o2", "paid")));
    page.openOrder("o2");
    QCOMPARE(page.fixture.session->revision(), revision + 2);
}

// Only http and https are expected to reach the launcher; any other scheme must leave it
// untouched.
void TestStoreOrders::reopenOpensOnlyWebAddresses_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https") << "https://pay.example/o1?x=1" << true;
    QTest::newRow("http") << "http://pay.example/o1" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("script") << "javascript:alert(1)" << false;
    QTest::newRow("other scheme") << "smb://host/share" << false;
}

void TestStoreOrders::reopenOpensOnlyWebAddresses() {
    QFETCH(QString, address);
    QFETCH(bool, opened);
    OrdersPage page;
    // The order has to be pending and carry an address, since the reopen button is offered only in
    // that case.
    page.fake.set("GET", ordersPath + "/o1",
                  FakeReply::json(order("o1", "pending", {}, 1000, address)));
    StoreOrderScreen* screen = page.openOrder("o1");
    RecordingLauncher launcher;
    // Has to be set before the press, so that the click ends in the recorder and no real browser
    // is started.
    screen->setBrowserLauncher(&launcher);
    // Both buttons are expected for every row, file and script addresses included: the scheme
    // decides what happens on the press, not whether the button appears.
    QCOMPARE(screen->actions().size(), 2);
    press(screen->actions().at(1)); // "orderReopen"
    QCOMPARE(launcher.opened.size(), opened ? 1 : 0);
    if (opened)
        QCOMPARE(launcher.opened.first(), QUrl(address));
}

// The .moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file;
// without it the class's meta-object code would be missing at link time.
MIVO_GUARDED_TEST_MAIN(TestStoreOrders)
#include "tst_store_orders.moc"
