/*
 * Drives the store's cart page against a fake HTTP service and checks what it shows, which
 * requests it sends, where it navigates, where the keyboard focus goes and what assistive
 * technology is told. A test describes the service's answer as a Quote and hands it to a CartPage,
 * which serves it, signs in, builds the screen and waits for its first load. The test then swaps
 * canned replies before it acts on the page, because a reply must be in place when the request for
 * it arrives. Requests and rebuilt widgets come through the event loop, so results are waited for
 * before they are compared. Purchases are checked from both ends: in the fake's request log and in
 * the store, session and router of the fixture.
 */
#include "accessibility_walk.h"
#include "app/mivo_links.h"
#include "app/mivo_screen.h"
#include "app/mivo_side_bar.h"
#include "app/mivo_top_bar.h"
#include "await.h"
#include "fake_service.h"
#include "focus_guard.h"
#include "heard_step.h"
#include "in_sight.h"
#include "l10n/app_strings.h"
#include "l10n/store_texts.h"
#include "language_tables.h"
#include "screen_fixture.h"
#include "screens/store_cart_screen.h"
#include "services/core_api_exception.h"
#include "services/updates/platform/browser_launcher.h"
#include "settle.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_dialog_body.h"
#include "ui/kit/mivo_focus_scope.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_text_field.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QScrollBar>
#include <QTest>

using namespace mivo;
using namespace mivo::test;
using namespace Qt::StringLiterals;

namespace {

const QByteArray cartPath = "/api/v1/me/cart";
const QByteArray ordersPath = "/api/v1/me/store/orders";
// The order id in this path must stay the one order() puts in its reply, or the simulator's
// request would miss the canned answer.
const QByteArray simulatePath = "/api/v1/me/store/orders/o1/simulate";

// Amounts travel as an object holding a whole number of toman, not as a bare number.
QJsonObject money(qint64 toman) {
    return QJsonObject{{"toman", toman}};
}

// The price and the list price are the same, so a plain book is not on sale. The title is built
// from the id, which is why tests expect "Book b1" for b1.
QJsonObject book(const QString& id, qint64 price = 50000) {
    return QJsonObject{{"id", id},
                       {"slug", id},
                       {"title", u"Book "_s + id},
                       {"author", "Anna Lind"},
                       {"price", money(price)},
                       {"list_price", money(price)}};
}

// A quote of the lines (book id, excluded reason) with the amounts given.
struct Quote {
    // An empty reason means the line can be bought. The amounts below are independent of the
    // lines: nothing adds them up, so a quote of five lines still totals 50000 unless the test
    // sets another value.
    QList<std::pair<QString, QString>> lines{{u"b1"_s, QString()}};
    qint64 listTotal = 50000;
    qint64 saleSavings = 0;
    qint64 discount = 0;
    qint64 total = 50000;
    // Sent as checkout_available. When it is false, a cart that costs something cannot be paid,
    // while a free one still can.
    bool checkout = true;
    // An empty object leaves the coupon out of the reply altogether, which is how a cart without a
    // coupon looks.
    QJsonObject coupon{};
    // Goes out as both the English and the Persian name of the rule; empty leaves the rule out of
    // the reply.
    QString ruleEn{};
    // Fields of a line's book put over the plain one's, by book id.
    QHash<QString, QJsonObject> bookFields{};

    // Builds the reply from the current field values, so a Quote can be changed and serialised
    // again for a later reply without affecting one already handed to the fake.
    QJsonObject json() const {
        QJsonArray items;
        for (const auto& [id, excluded] : lines) {
            QJsonObject shown = book(id);
            const QJsonObject fields = bookFields.value(id);
            // Inserting under an existing key replaces its value, so a field set of just {"title":
            // ...} changes the title and keeps the plain book's prices. A book without an entry
            // gets an empty set and stays as it is.
            for (auto field = fields.begin(); field != fields.end(); ++field)
                shown.insert(field.key(), field.value());
            items.append(QJsonObject{{"book", shown}, {"excluded", excluded}});
        }
        QJsonObject quote{{"items", items},
                          {"list_total", money(listTotal)},
                          {"sale_savings", money(saleSavings)},
                          {"discount", money(discount)},
                          {"total", money(total)},
                          {"checkout_available", checkout}};
        // The key is left out instead of being sent as an empty object.
        if (!coupon.isEmpty())
            quote.insert("coupon", coupon);
        if (!ruleEn.isEmpty())
            quote.insert("rule", QJsonObject{{"name_en", ruleEn}, {"name_fa", ruleEn}});
        return quote;
    }
};

// The arguments choose the step that follows checkout: "paid" needs none, a pending order with the
// simulator on opens its dialog, and one with a checkout address may open the browser. The same
// shape also serves as the simulator's reply, where only the status differs.
QJsonObject order(const QString& status, bool simulator = false, const QString& checkoutUrl = {}) {
    return QJsonObject{{"id", "o1"},
                       {"status", status},
                       {"total", money(50000)},
                       {"items", QJsonArray{}},
                       {"simulator_enabled", simulator},
                       {"checkout_url", checkoutUrl}};
}

// Deriving from CoreApi gives access to its protected members. The pointer has to be formed
// through ApiAccess, but its type still belongs to CoreApi, so it can be called on the fixture's
// plain CoreApi object.
struct ApiAccess : CoreApi {
    static void signIn(CoreApi& api) {
        // Awaited, so the tokens are stored before the caller goes on to make the page and its
        // first request.
        await((api.*(&ApiAccess::_saveTokens))(
            QJsonObject{{"access_token", "a1"}, {"refresh_token", "r1"}}));
    }
};

// Stands in for the system browser: it keeps each address in the order asked for and reports
// success, so no test opens a real page.
class RecordingLauncher : public BrowserLauncher {
public:
    bool open(const QUrl& address) override {
        opened << address.toString();
        return true;
    }
    QStringList opened;
};

// The cart page over canned holders and a fake service, in English unless asked for Persian.
struct CartPage {
    // Declared before the fixture because the fixture's initialiser asks the fake for its address,
    // and members are initialised in order of declaration. Destruction runs the other way, so the
    // service outlives the fixture that talks to it.
    FakeService fake;
    ScreenFixture fixture;
    // Not cleared when a test deletes the page: after that the pointer must be left alone or given
    // a new screen.
    StoreCartScreen* screen = nullptr;
    // Shared with the screen, so the test can still read the recorded addresses after the page has
    // navigated away.
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();

    // The order matters: the log is on and the cart reply in place before the screen exists, so
    // its first load is answered with the quote and counted. A reply set after construction
    // reaches later loads only.
    explicit CartPage(const Quote& quote = Quote(), QSize size = QSize(1280, 800),
                      Qt::LayoutDirection direction = Qt::LeftToRight)
        : fixture(CannedState{.service = fake.baseUrl()}) {
        fake.setRequestLog(true);
        fake.set("GET", cartPath, FakeReply::json(quote.json()));
        ApiAccess::signIn(fixture.api);
        fixture.setDirection(direction);
        fixture.router->go(MivoLinks::cart());
        screen = fixture.make<StoreCartScreen>();
        screen->setBrowserLauncher(launcher);
        fixture.show(size);
        // Tests start with the first load over; without this wait they would look for lines and
        // buttons the page has not made yet.
        settleLoads();
    }

    // The body of a destructor runs before the members go, so outstanding requests finish while
    // the service and the fixture still exist.
    ~CartPage() { settleLoads(); }

    // Waits for the network only. What the page or store does once a reply is in can take longer,
    // so tests often wait for busy() to clear as well.
    void settleLoads() {
        settle([this] { return noOutstandingReply(fixture.api); }, "the page's requests");
    }
    // Looks in the English table whatever language the page is shown in, so expected texts of a
    // Persian page have to be written out in the test.
    QString text(const char* key, const AppStrings::Values& values = {}) const {
        return english().text(QLatin1String(key), values);
    }
    // Opening the page already counts as a load, so tests note this number before acting and
    // compare with it afterwards instead of expecting a fixed count.
    qsizetype cartLoads() const { return fake.requestsTo(cartPath).size(); }

    // Null while no dialog is in the window; tests poll it both for a dialog to appear and for one
    // to go.
    MivoDialogBody* dialog() const { return fixture.window.findChild<MivoDialogBody*>(); }
    // Finds a button by the label it shows. A dialog must be open already, so callers wait for
    // dialog() first. An unknown label gives null, which press() reports as a failure.
    MivoButton* dialogButton(const QString& label) const {
        for (MivoButton* button : dialog()->findChildren<MivoButton*>()) {
            if (button->label() == label)
                return button;
        }
        return nullptr;
    }
};

// Sends a real click to the middle of the widget, after checking that a user could make it. A
// failed check here records the failure and by default leaves this function only, so the calling
// test still runs its next lines.
void press(MivoPressable* pressable) {
    QVERIFY(pressable);
    QVERIFY(pressable->isVisible());
    QVERIFY(pressable->isEnabled());
    QTest::mouseClick(pressable, Qt::LeftButton, {}, pressable->rect().center());
}

} // namespace

// QtTest runs the private slots as tests. A slot ending in _data fills the table for its namesake,
// which then runs once for each row; tests that need a page make a CartPage of their own, so no
// cart state carries over from row to row.
class TestStoreCartScreen : public QObject {
    Q_OBJECT

private slots:
    void couponMessages_data();
    void couponMessages();
    void payOutcomes_data();
    void payOutcomes();
    void payFailures_data();
    void payFailures();
    void payFailureIsSeenOnANarrowPage();
    void twoQuickPressesOrderOnce();
    void paidOrderIsBookedWhenThePageIsGone_data();
    void paidOrderIsBookedWhenThePageIsGone();
    void failedPaymentStepThenPayAgainPaysTheSameOrder();
    void summaryAndPayButton_data();
    void summaryAndPayButton();
    void couponRefusedThenApplied();
    void couponProblemGoesWithTheVisit();
    void keyboardFocusStaysWithTheCart_data();
    void keyboardFocusStaysWithTheCart();
    void tabReachesEveryLine_data();
    void tabReachesEveryLine();
    void summaryBesideOrUnderTheLines_data();
    void summaryBesideOrUnderTheLines();
    void emptyAndFailedCarts();
    void lineIsHeardWithItsPrice_data();
    void lineIsHeardWithItsPrice();
    void changesToTheCartAreHeard_data();
    void changesToTheCartAreHeard();
};

// Pairs a problem code with the key of the text expected for it. The last rows fix the fallback: a
// code outside the known set, the empty one included, gets the text for an unknown coupon.
void TestStoreCartScreen::couponMessages_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("key");
    QTest::newRow("inactive") << "coupon_inactive"
                              << "couponInactive";
    QTest::newRow("not started") << "coupon_not_started"
                                 << "couponNotStarted";
    QTest::newRow("expired") << "coupon_expired"
                             << "couponExpired";
    QTest::newRow("exhausted") << "coupon_exhausted"
                               << "couponExhausted";
    QTest::newRow("already used") << "coupon_already_used"
                                  << "couponAlreadyUsed";
    QTest::newRow("minimum") << "coupon_min_subtotal"
                             << "couponMinSubtotal";
    QTest::newRow("not applicable") << "coupon_not_applicable"
                                    << "couponNotApplicable";
    // Not a refusal of the coupon but a failed request, so the general failure text is expected
    // and nothing is said about the code.
    QTest::newRow("network") << "network"
                             << "storeActionFailed";
    QTest::newRow("unknown code") << "coupon_not_found"
                                  << "couponUnknown";
    // The comparison is exact: the same letters in capitals are not the expired code and fall
    // through to the unknown one.
    QTest::newRow("case counts") << "COUPON_EXPIRED"
                                 << "couponUnknown";
    QTest::newRow("empty") << ""
                           << "couponUnknown";
}

void TestStoreCartScreen::couponMessages() {
    QFETCH(QString, code);
    QFETCH(QString, key);
    // Comparing the message with strings->text(key) alone would also pass if both sides gave back
    // the bare key, so the second check rules that out for each language.
    for (const AppStrings* strings : {&english(), &persian()}) {
        QCOMPARE(StoreCartScreen::_couponMessage(*strings, code), strings->text(key));
        QVERIFY(strings->text(key) != key); // translated in both languages
    }
}

// Each row is a checkout reply and what the page should make of it. All of them end on the order
// page; they differ in whether a dialog or the browser comes in between and whether the cart
// counts as bought.
void TestStoreCartScreen::payOutcomes_data() {
    QTest::addColumn<QJsonObject>("ordered");
    // The button pressed in the simulator's dialog; empty: no dialog expected.
    QTest::addColumn<QString>("choice");
    // The status in the simulator's reply. It stays empty in rows without a dialog, where that
    // reply is never asked for.
    QTest::addColumn<QString>("settledStatus");
    // Addresses expected at the browser launcher, in order. An empty list asserts that nothing was
    // opened.
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<bool>("purchased");
    QTest::newRow("paid at once") << order(u"paid"_s) << QString() << QString() << QStringList()
                                  << true;
    QTest::newRow("simulated success")
        << order(u"pending"_s, true) << u"simulateSuccess"_s << u"paid"_s << QStringList() << true;
    // A failed simulation is still an answer about the order, so the page moves on to it, but the
    // cart is not reloaded because nothing was bought.
    QTest::newRow("simulated failure") << order(u"pending"_s, true) << u"simulateFailure"_s
                                       << u"failed"_s << QStringList() << false;
    // Opening the checkout page does not settle anything: the order is still pending, so the cart
    // must not be treated as purchased yet.
    QTest::newRow("external checkout page")
        << order(u"pending"_s, false, u"https://pay.example/c/1"_s) << QString() << QString()
        << QStringList{u"https://pay.example/c/1"_s} << false;
    // QUrl turns a scheme into lower case, so a check made on the parsed address would let this
    // one through. Expecting no opened address fixes that the scheme is compared as the service
    // wrote it.
    QTest::newRow("checkout page with a capital scheme")
        << order(u"pending"_s, false, u"HTTPS://pay.example/c/1"_s) << QString() << QString()
        << QStringList() << false;
    // An address that is not a web page never reaches the launcher, yet the order exists and its
    // page is still shown.
    QTest::newRow("checkout page with another scheme")
        << order(u"pending"_s, false, u"file:///etc/passwd"_s) << QString() << QString()
        << QStringList() << false;
    QTest::newRow("no checkout page")
        << order(u"pending"_s) << QString() << QString() << QStringList() << false;
}

void TestStoreCartScreen::payOutcomes() {
    QFETCH(QJsonObject, ordered);
    QFETCH(QString, choice);
    QFETCH(QString, settledStatus);
    QFETCH(QStringList, opened);
    QFETCH(bool, purchased);
    CartPage page;
    page.fake.set("POST", ordersPath, FakeReply::json(ordered, 201));
    // Set for all rows, even those that should never use it; the count of simulate requests below
    // shows whether it was.
    page.fake.set("POST", simulatePath, FakeReply::json(order(settledStatus)));
    const qsizetype loadsBefore = page.cartLoads();
    press(page.screen->payButton());
    if (!choice.isEmpty()) {
        settle([&] { return page.dialog() != nullptr; }, "the simulator's dialog");
        // The order already exists at this point, but the page must wait for the choice before it
        // navigates.
        QCOMPARE(page.fixture.uri(), MivoLinks::cart());
        // The choice column holds a text key: "simulateSuccess" is looked up and the button with
        // that English label is pressed.
        press(page.dialogButton(page.text(choice.toLatin1().constData())));
    }
    settle([&] { return page.fixture.uri() == MivoLinks::order(u"o1"_s); }, "the order page");
    page.settleLoads();

    const QList<FakeRequest> checkouts = page.fake.requestsTo(ordersPath);
    QCOMPARE(checkouts.size(), 1);
    // The key lets the service recognise a repeated request for the same order; the random-looking
    // rest after the prefix is not checked here.
    QVERIFY(checkouts.first().header("Idempotency-Key").startsWith("mivo-store-"));
    const QList<FakeRequest> simulated = page.fake.requestsTo(simulatePath);
    QCOMPARE(simulated.size(), choice.isEmpty() ? 0 : 1);
    // The dialog's choice has to arrive as the service's own word: simulateSuccess is sent as
    // "succeeded", the other button as "failed".
    if (!choice.isEmpty())
        QCOMPARE(simulated.first().json()["outcome"].toString(),
                 choice == u"simulateSuccess" ? u"succeeded"_s : u"failed"_s);
    QCOMPARE(page.launcher->opened, opened);
    // A purchase empties the cart and loads it again.
    QCOMPARE(page.cartLoads() > loadsBefore, purchased);
    // The cart is replaced, not left behind the order page.
    page.fixture.router->back();
    QVERIFY(page.fixture.uri() != MivoLinks::cart());
}

// Rows give the refusal's code and its three effects: the text shown, whether the coupon is
// dropped and whether the cart is fetched again.
void TestStoreCartScreen::payFailures_data() {
    QTest::addColumn<QString>("code");
    // Empty when the code has no text of its own here; the test then expects the general error
    // text made from the service's reply.
    QTest::addColumn<QString>("shownKey");
    QTest::addColumn<bool>("couponRemoved");
    QTest::addColumn<bool>("cartReloaded");
    QTest::newRow("payment off") << "billing_unavailable"
                                 << "cartPaymentOff" << false << false;
    // The coupon is what stands in the way, so it is dropped and the cart loaded again to show the
    // amounts without it.
    QTest::newRow("expired coupon") << "coupon_expired"
                                    << "couponExpired" << true << true;
    // The service's cart differs from the one on the page, so it is reloaded, while the coupon
    // code is kept.
    QTest::newRow("empty cart") << "cart_empty" << QString() << false << true;
    QTest::newRow("another code") << "order_failed" << QString() << false << false;
}

void TestStoreCartScreen::payFailures() {
    QFETCH(QString, code);
    QFETCH(QString, shownKey);
    QFETCH(bool, couponRemoved);
    QFETCH(bool, cartReloaded);
    Quote applied;
    applied.coupon = QJsonObject{{"code", "SPRING"}, {"applied", true}};
    applied.discount = 5000;
    applied.total = 45000;
    CartPage page(applied);
    page.fake.set("GET", cartPath, FakeReply::json(applied.json()));
    // The page already opened on a quote with the coupon. Applying it through the store as well
    // gives the store the code, which the check of couponCode() after the payment depends on.
    QVERIFY(await(page.fixture.store->applyCoupon(u"spring"_s)));
    QVERIFY(page.screen->removeCouponLink());
    page.fake.set("POST", ordersPath,
                  FakeReply::json(QJsonObject{{"code", code}, {"message", "no"}}, 422));
    const qsizetype loadsBefore = page.cartLoads();
    page.fixture.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page.fixture.window));
    // Focus that is still being restored could move away from the button focused next, so the test
    // waits until none is pending.
    QTRY_COMPARE(MivoFocusScope::recovering(), 0);

    // Paid from the keyboard.
    const QPointer<MivoButton> pressed = page.screen->payButton();
    // The button is held in a QPointer because the refusal may rebuild the page and destroy it;
    // the pointer then turns null instead of dangling, and the comparison further down still tells
    // old from new.
    pressed->setFocus(Qt::TabFocusReason);
    FocusGuard::listen();
    QTest::keyClick(pressed, Qt::Key_Space);
    // Busy is expected straight after the key press, before any reply can have been handled.
    QVERIFY(page.screen->busy());
    page.settleLoads();
    // A reply being in does not mean the payment is over: the page may still reload the cart or
    // rebuild itself, so busy() is waited for separately.
    settle([&] { return !page.screen->busy(); }, "the payment to end");
    // The keyboard stays on the pay button: the one pressed, heard no more, or the one the page
    // made anew with what the payment changed, heard once; never one the page put away.
    QTRY_COMPARE(QApplication::focusWidget(), page.screen->payButton());
    QTRY_COMPARE(MivoFocusScope::recovering(), 0);
    // The next check also proves that nothing more was heard, so late events get a moment to
    // arrive first.
    QTest::qWait(50);
    // The steps a screen reader should have been told about. It stays empty if the pressed button
    // is still in place, and holds the new button if the page made one.
    QList<Told> told;
    if (page.screen->payButton() != pressed)
        told.append(page.screen->payButton());
    const QString wrong = heardStepFault(told);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

    QCOMPARE(page.fixture.uri(), MivoLinks::cart());
    QVERIFY(page.screen->payError());
    QVERIFY(page.screen->payErrorNotice());
    // An own text is compared by its key; otherwise the expected text is built from the same
    // message, status and code as the reply.
    if (!shownKey.isEmpty())
        QCOMPARE(*page.screen->payError(), page.text(shownKey.toLatin1().constData()));
    else
        QCOMPARE(*page.screen->payError(),
                 english().error(CoreApiException(QStringLiteral("no"), 422, code)));
    // Works both ways: the code must be gone in the expired row and still be there in the others.
    QCOMPARE(page.fixture.store->couponCode().isEmpty(), couponRemoved);
    QCOMPARE(page.cartLoads() > loadsBefore, cartReloaded);
    if (couponRemoved) {
        // The field is back and tells why the coupon went.
        QVERIFY(page.screen->couponField());
        QCOMPARE(page.fixture.store->couponProblem(), code);
    }
    // The button works again.
    QVERIFY(page.screen->payButton()->isEnabled());
}

// A narrow cart scrolled down to its pay button: the page built again after a refused payment
// shows the failure's notice, not the top of the cart.
void TestStoreCartScreen::payFailureIsSeenOnANarrowPage() {
    // Five lines in a window 700 high make the column taller than the view; the check on the
    // scroll bar's maximum confirms it before the test relies on it.
    Quote many;
    many.lines = {{u"b1"_s, QString()},
                  {u"b2"_s, QString()},
                  {u"b3"_s, QString()},
                  {u"b4"_s, QString()},
                  {u"b5"_s, QString()}};
    CartPage page(many, QSize(420, 700));
    page.fake.set("POST", ordersPath,
                  FakeReply::json(QJsonObject{{"code", "order_failed"}, {"message", "no"}}, 422));
    page.fixture.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page.fixture.window));
    // The range is only known once the layout has run, so the maximum is polled instead of read
    // once.
    QScrollBar* bar = MivoScrollView::of(page.screen->payButton())->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    // The page has put the keyboard in its body (on its first line, in sight) before the learner
    // scrolls down to pay.
    QTRY_COMPARE(MivoFocusScope::recovering(), 0);
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    // Makes sure the starting point is the scrolled one; otherwise the notice could be in sight
    // without the page having done anything.
    QVERIFY(inSight(page.screen->payButton()));

    press(page.screen->payButton());
    page.settleLoads();
    settle([&] { return !page.screen->busy() && page.screen->payErrorNotice(); },
           "the refused payment");
    // Polled because the page may scroll to the notice some time after creating it.
    QTRY_VERIFY(inSight(page.screen->payErrorNotice()));
}

void TestStoreCartScreen::twoQuickPressesOrderOnce() {
    CartPage page;
    page.fake.set("POST", ordersPath, FakeReply::json(order(u"pending"_s), 201).parked());
    // Called directly, twice, with no event loop in between. This skips the button's own enabled
    // state, so the guard against a second order has to be in _pay itself. The parked reply keeps
    // the first payment unfinished meanwhile.
    page.screen->_pay();
    page.screen->_pay();
    settle([&] { return page.fake.heldCount() == 1; }, "the checkout request");
    // Gives a second request, if one had been queued, the chance to reach the fake before the
    // count is taken.
    QCoreApplication::processEvents();
    QCOMPARE(page.fake.requestsTo(ordersPath).size(), 1);
    page.fake.releaseHeld();
    settle([&] { return page.fixture.uri() == MivoLinks::order(u"o1"_s); }, "the order page");
}

// The row decides which request is the paying one, and so which reply is held back while the page
// goes away.
void TestStoreCartScreen::paidOrderIsBookedWhenThePageIsGone_data() {
    QTest::addColumn<bool>("bySimulator");
    QTest::newRow("paid at checkout") << false;
    QTest::newRow("paid by the simulator") << true;
}

void TestStoreCartScreen::paidOrderIsBookedWhenThePageIsGone() {
    QFETCH(bool, bySimulator);
    CartPage page;
    if (bySimulator) {
        // Checkout answers at once with a pending order so that the dialog opens; only the
        // simulator's reply is parked.
        page.fake.set("POST", ordersPath, FakeReply::json(order(u"pending"_s, true), 201));
        page.fake.set("POST", simulatePath, FakeReply::json(order(u"paid"_s)).parked());
    } else {
        page.fake.set("POST", ordersPath, FakeReply::json(order(u"paid"_s), 201).parked());
    }
    press(page.screen->payButton());
    if (bySimulator) {
        settle([&] { return page.dialog() != nullptr; }, "the simulator's dialog");
        press(page.dialogButton(page.text("simulateSuccess")));
    }
    // The page may only be deleted once the request is with the service; before that the payment
    // might not have been sent at all.
    settle([&] { return page.fake.heldCount() == 1; }, "the paying request");
    const qsizetype loadsBefore = page.cartLoads();
    const int revision = page.fixture.session->revision();
    // Loads from here on find the cart emptied by the purchase, so a count of zero below can only
    // come from a new load.
    page.fake.set("GET", cartPath, FakeReply::json(QJsonObject{{"items", QJsonArray{}}}));
    page.fixture.router->go(MivoLinks::store());
    // The page goes while its payment is unanswered. Whatever books the order when the reply is
    // released must therefore live outside the page and must not touch it.
    delete page.screen;
    page.fake.releaseHeld();
    page.settleLoads();
    settle([&] { return page.fixture.store->cartLoaded(); }, "the cart's reload");
    // Booked once by the store: the cart emptied and loaded again, the library marked stale.
    QCOMPARE(page.fixture.uri(), MivoLinks::store());
    // Exactly one more load: none would leave the bought books in the cart, and two would mean the
    // order was booked twice.
    QCOMPARE(page.cartLoads(), loadsBefore + 1);
    QCOMPARE(page.fixture.store->cartCount(), 0);
    QCOMPARE(page.fixture.session->revision(), revision + 1);
    // Settling the order again reports false because it is booked already; true would mean the
    // released reply had not booked it.
    QVERIFY(!page.fixture.store->settlePaidOrder(u"o1"_s));
    if (!bySimulator)
        QVERIFY(!page.dialog());
}

// The payment's step after the order failing: the page stays, and paying again pays the same
// order. Paid from the keyboard, the keyboard comes back from the dialog to the pay button, which
// a screen reader hears then, once, with the failure: the page does not put a new one in its
// place.
void TestStoreCartScreen::failedPaymentStepThenPayAgainPaysTheSameOrder() {
    CartPage page;
    page.fake.set("POST", ordersPath, FakeReply::json(order(u"pending"_s, true), 201));
    // Only the simulator's step fails. The order has been created by then, which is what makes
    // paying the same one again possible.
    page.fake.set("POST", simulatePath, FakeReply::json(QJsonObject{{"message", "no"}}, 503));
    page.fixture.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page.fixture.window));
    QTRY_COMPARE(MivoFocusScope::recovering(), 0);
    MivoButton* pay = page.screen->payButton();
    pay->setFocus(Qt::TabFocusReason);
    QTest::keyClick(pay, Qt::Key_Space);
    settle([&] { return page.dialog() != nullptr; }, "the simulator's dialog");
    MivoButton* succeed = page.dialogButton(page.text("simulateSuccess"));
    // The dialog takes the focus by itself after opening. Moving it to the button before that
    // could see it moved again.
    QTRY_VERIFY(succeed && page.dialog()->isAncestorOf(QApplication::focusWidget()));
    succeed->setFocus(Qt::TabFocusReason);
    const QList<Told> told{pay}; // noted now: a pay button made anew would be another
    FocusGuard::listen();
    // Made before the key press so that the notice's appearance is among the recorded events.
    const EventRecorder recorder;
    QTest::keyClick(succeed, Qt::Key_Space);
    page.settleLoads();
    settle([&] { return !page.screen->busy(); }, "the payment to end");
    QCOMPARE(page.fixture.uri(), MivoLinks::cart());
    QVERIFY(page.screen->payErrorNotice());
    QTRY_COMPARE(QApplication::focusWidget(), page.screen->payButton());
    QTRY_COMPARE(MivoFocusScope::recovering(), 0);
    QTest::qWait(50);
    const QString wrong = heardStepFault(told);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    const QList<RecordedEvent> shown =
        EventRecorder::of(page.screen->payErrorNotice(), QAccessible::ObjectShow);
    // Shown once and as an alert: a second show event would have the failure read out twice.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().role, QAccessible::AlertMessage);

    page.fake.set("POST", simulatePath, FakeReply::json(order(u"paid"_s)));
    // Without this wait the first dialog, still closing, could satisfy the wait for the second
    // one.
    settle([&] { return page.dialog() == nullptr; }, "the dialog to go");
    press(page.screen->payButton());
    settle([&] { return page.dialog() != nullptr; }, "the simulator's dialog again");
    press(page.dialogButton(page.text("simulateSuccess")));
    settle([&] { return page.fixture.uri() == MivoLinks::order(u"o1"_s); }, "the order page");
    page.settleLoads();
    // The second press asked for the same order: one key, one order for the service.
    const QList<FakeRequest> checkouts = page.fake.requestsTo(ordersPath);
    QCOMPARE(checkouts.size(), 2);
    QCOMPARE(checkouts.at(1).header("Idempotency-Key"), checkouts.at(0).header("Idempotency-Key"));
    // Paying was tried twice, although both tries concern one order.
    QCOMPARE(page.fake.requestsTo(simulatePath).size(), 2);
    QVERIFY(!page.fixture.store->settlePaidOrder(u"o1"_s)); // booked
}

// The quote itself is built by the switch in the test; the number in the first column picks its
// case, so the two have to be kept in step.
void TestStoreCartScreen::summaryAndPayButton_data() {
    QTest::addColumn<int>("quoteCase");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("paymentOffNote");
    QTest::addColumn<QStringList>("rows");
    const QString toman = english().text(u"toman"_s);
    // Takes the number as the page writes it, with its separators, and adds the unit: "35,000"
    // becomes "35,000" followed by the English word for toman.
    const auto amount = [&](const char* number) {
        return QString::fromLatin1(number) + ' ' + toman;
    };
    // The sign is U+2212 followed by a space, not the hyphen from the keyboard; rows are compared
    // as whole strings, so the difference counts.
    const QString minus = QStringLiteral("\u2212 ");
    // The total is zero and the button says so, but no line can be bought, so it has to stay
    // disabled.
    QTest::newRow("all lines excluded")
        << 0 << false << english().text(u"cartGetFree"_s) << false
        << QStringList{english().text(u"cartListTotal"_s) + ": " + amount("0"),
                       english().text(u"cartTotal"_s) + ": " + english().text(u"storeFreeTag"_s)};
    // Nothing has to be paid, so checkout being off neither disables the button nor calls for the
    // note.
    QTest::newRow("free total, checkout off")
        << 1 << true << english().text(u"cartGetFree"_s) << false
        << QStringList{english().text(u"cartListTotal"_s) + ": " + amount("0"),
                       english().text(u"cartTotal"_s) + ": " + english().text(u"storeFreeTag"_s)};
    QTest::newRow("checkout off")
        << 2 << false << english().text(u"cartPay"_s, {{"amount", "50,000"}}) << true
        << QStringList{english().text(u"cartListTotal"_s) + ": " + amount("50,000"),
                       english().text(u"cartTotal"_s) + ": " + amount("50,000")};
    // 50,000 less 10,000 from the sale and 5,000 from the rule leaves the 35,000 on the button.
    // The discount row carries the rule's name in place of the general label.
    QTest::newRow("sale and rule discount")
        << 3 << true << english().text(u"cartPay"_s, {{"amount", "35,000"}}) << false
        << QStringList{english().text(u"cartListTotal"_s) + ": " + amount("50,000"),
                       english().text(u"cartSaleSavings"_s) + ": " + minus + amount("10,000"),
                       u"Autumn deal: "_s + minus + amount("5,000"),
                       english().text(u"cartTotal"_s) + ": " + amount("35,000")};
    // With neither a rule nor a coupon to name, the 5,000 gets the general discount label.
    QTest::newRow("discount without a rule name")
        << 4 << true << english().text(u"cartPay"_s, {{"amount", "45,000"}}) << false
        << QStringList{english().text(u"cartListTotal"_s) + ": " + amount("50,000"),
                       english().text(u"cartDiscount"_s) + ": " + minus + amount("5,000"),
                       english().text(u"cartTotal"_s) + ": " + amount("45,000")};
    // The service sends one amount for the coupon and the rule together: the row names both.
    QTest::newRow("coupon and rule in one amount")
        << 6 << true << english().text(u"cartPay"_s, {{"amount", "42,000"}}) << false
        << QStringList{english().text(u"cartListTotal"_s) + ": " + amount("50,000"),
                       u"Coupon \u2068WELCOME10\u2069 and Autumn deal: "_s + minus +
                           amount("8,000"),
                       english().text(u"cartTotal"_s) + ": " + amount("42,000")};
    // A coupon that takes nothing off gets no row: the list total and the total are all that is
    // shown.
    QTest::newRow("applied coupon without a discount")
        << 5 << true << english().text(u"cartPay"_s, {{"amount", "50,000"}}) << false
        << QStringList{english().text(u"cartListTotal"_s) + ": " + amount("50,000"),
                       english().text(u"cartTotal"_s) + ": " + amount("50,000")};
}

// Turns the row's case into a Quote, opens the page on it and checks the button, the note, the
// summary rows, the lines and the subtitle together, since all of them derive from the same reply.
void TestStoreCartScreen::summaryAndPayButton() {
    QFETCH(int, quoteCase);
    QFETCH(bool, enabled);
    QFETCH(QString, label);
    QFETCH(bool, paymentOffNote);
    QFETCH(QStringList, rows);
    Quote quote;
    switch (quoteCase) {
    case 0:
        quote.lines = {{u"b1"_s, u"owned"_s}, {u"b2"_s, u"unavailable"_s}};
        // Checkout stays available here, so the disabled button can only come from the excluded
        // lines.
        quote.listTotal = quote.total = 0;
        break;
    case 1:
        // The one line can still be bought; it just costs nothing, unlike the case above.
        quote.listTotal = quote.total = 0;
        quote.checkout = false;
        break;
    case 2:
        quote.checkout = false;
        break;
    case 3:
        quote.saleSavings = 10000;
        quote.discount = 5000;
        quote.total = 35000;
        quote.ruleEn = u"Autumn deal"_s;
        break;
    case 4:
        quote.discount = 5000;
        quote.total = 45000;
        break;
    case 5:
        quote.coupon = QJsonObject{{"code", "ZERO"}, {"applied", true}};
        break;
    // One amount covers both reductions: 50,000 less 8,000 gives 42,000, so the page cannot split
    // it and names the coupon and the rule in one row.
    case 6:
        quote.coupon = QJsonObject{{"code", "WELCOME10"}, {"applied", true}};
        quote.ruleEn = u"Autumn deal"_s;
        quote.discount = 8000;
        quote.total = 42000;
        break;
    }
    CartPage page(quote);
    QCOMPARE(page.screen->payButton()->label(), label);
    QCOMPARE(page.screen->payButton()->isEnabled(), enabled);
    QCOMPARE(page.screen->paymentOffNote() != nullptr, paymentOffNote);
    QCOMPARE(page.screen->summaryRows(), rows);
    // Excluded lines are shown too, so the count matches the quote's lines and not the ones that
    // can be bought.
    QCOMPARE(page.screen->lines().size(), quote.lines.size());
    // Each line's remove button is heard with its book.
    QStringList removing;
    // The titles are collected in the buttons' order, so a button described with another line's
    // book fails as well.
    for (MivoIconButton* remove : page.screen->removeButtons())
        removing << QAccessible::queryAccessibleInterface(remove)->text(QAccessible::Description);
    QStringList titles;
    for (const auto& line : quote.lines)
        titles << u"Book "_s + line.first;
    QCOMPARE(removing, titles);
    // The subtitle counts only lines without an excluded reason: the first case shows two lines
    // and still says zero.
    const int buyable = int(std::count_if(quote.lines.begin(), quote.lines.end(),
                                          [](const auto& line) { return line.second.isEmpty(); }));
    QCOMPARE(page.screen->frame()->options().subtitle,
             std::optional(page.text("cartCount", {{"n", buyable}})));
}

void TestStoreCartScreen::couponRefusedThenApplied() {
    CartPage page;
    Quote refused;
    refused.coupon =
        QJsonObject{{"code", "NOWRUZ"}, {"applied", false}, {"problem", "coupon_expired"}};
    // The refusal is part of a successful cart reply, with applied set to false and a problem
    // code, not an HTTP error.
    page.fake.set("GET", cartPath, FakeReply::json(refused.json()));
    QTest::keyClicks(page.screen->couponField()->editor(), u"nowruz"_s);
    QCOMPARE(page.screen->couponField()->text(), u"NOWRUZ"_s); // typed in capitals
    press(page.screen->applyButton());
    page.settleLoads();
    settle([&] { return !page.fixture.store->busy(); }, "the coupon");
    QVERIFY(page.screen->couponField());
    // The text stays for correction, with the reason under it.
    QCOMPARE(page.screen->couponField()->text(), u"NOWRUZ"_s);
    QCOMPARE(page.fixture.store->couponProblem(), u"coupon_expired"_s);
    QVERIFY(page.screen->couponField()->findChildren<DirectedText*>().size() > 0);
    // The reason is one of several texts inside the field, so it is enough that one of them
    // matches.
    bool shown = false;
    for (const DirectedText* text : page.screen->couponField()->findChildren<DirectedText*>())
        shown = shown || text->text() == page.text("couponExpired");
    QVERIFY(shown);

    Quote applied;
    applied.coupon = QJsonObject{{"code", "WELCOME10"}, {"applied", true}};
    applied.discount = 5000;
    applied.total = 45000;
    page.fake.set("GET", cartPath, FakeReply::json(applied.json()));
    // Replaces the refused code in one go. This time it is sent with Enter, so the button and the
    // keyboard are both covered.
    page.screen->couponField()->setText(u"WELCOME10"_s);
    QTest::keyClick(page.screen->couponField()->editor(), Qt::Key_Return);
    page.settleLoads();
    // The link for removing the coupon takes the field's place, so its appearance marks the end of
    // the change.
    settle([&] { return page.screen->removeCouponLink(); }, "the applied coupon");
    QVERIFY(!page.screen->couponField());
    // No rule is in this quote, so the row is named after the coupon alone.
    QVERIFY(page.screen->summaryRows().contains(couponAppliedText(english(), u"WELCOME10"_s) +
                                                u": \u2212 5,000 "_s + page.text("toman")));
}

void TestStoreCartScreen::keyboardFocusStaysWithTheCart_data() {
    QTest::addColumn<QString>("act"); // coupon (typed and sent with Enter) or remove (a line)
    QTest::addColumn<bool>("applied");
    QTest::addColumn<QString>("focused"); // field, remove coupon or remove
    QTest::newRow("refused coupon") << u"coupon"_s << false << u"field"_s;
    QTest::newRow("applied coupon") << u"coupon"_s << true << u"remove coupon"_s;
    // Removing b1 leaves b2 as the only line, and its Remove button takes over the place of the
    // one pressed.
    QTest::newRow("removed line") << u"remove"_s << false << u"remove"_s;
}

// The page is made anew with every change of the cart: a keyboard learner's focus stays with the
// part they used (or the one that takes its place), not on the side bar or nowhere.
void TestStoreCartScreen::keyboardFocusStaysWithTheCart() {
    QFETCH(QString, act);
    QFETCH(bool, applied);
    QFETCH(QString, focused);
    Quote two;
    two.lines = {{u"b1"_s, QString()}, {u"b2"_s, QString()}};
    CartPage page(two);
    page.fixture.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page.fixture.window));
    Quote after;
    after.lines =
        act == u"remove"_s ? QList<std::pair<QString, QString>>{{u"b2"_s, QString()}} : two.lines;
    if (act == u"coupon"_s) {
        after.coupon = applied ? QJsonObject{{"code", "WELCOME10"}, {"applied", true}}
                               : QJsonObject{{"code", "NOWRUZ"},
                                             {"applied", false},
                                             {"problem", "coupon_expired"}};
    }
    page.fake.set("GET", cartPath, FakeReply::json(after.json()));
    // The two candidates are of different widget types, so they meet as plain QWidget pointers.
    QWidget* used = act == u"coupon"_s
                        ? page.screen->couponField()->editor()
                        : static_cast<QWidget*>(page.screen->removeButtons().constFirst());
    used->setFocus(Qt::TabFocusReason);
    // Every place the keyboard passes on its way is heard by a screen reader: it stays on the
    // part used, or on the one made in its place, and goes nowhere else between (not to the
    // bars, nor to the first line of the body made anew).
    const QString usedName = FocusGuard::describe(used);
    QStringList passed;
    // Ties the connection to this scope. Being declared after the list and the page, it is
    // destroyed before both, so focus changes while the page closes no longer reach a list that is
    // gone.
    QObject watching;
    connect(qApp, &QApplication::focusChanged, &watching,
            [&passed](QWidget*, QWidget* now) { passed << FocusGuard::describe(now); });
    if (act == u"coupon"_s) {
        QTest::keyClicks(used, applied ? u"WELCOME10"_s : u"NOWRUZ"_s);
        QTest::keyClick(used, Qt::Key_Return);
    } else {
        QTest::keyClick(used, Qt::Key_Space);
    }
    page.settleLoads();
    settle([&] { return !page.fixture.store->busy(); }, "the cart's change");
    // Looked up again on each call because a rebuild replaces the widgets; a pointer taken once
    // could be to the old page. An empty list gives null from value(0), and the polling goes on.
    const auto expected = [&]() -> QWidget* {
        if (focused == u"field"_s)
            return page.screen->couponField();
        if (focused == u"remove coupon"_s)
            return page.screen->removeCouponLink();
        return page.screen->removeButtons().value(0);
    };
    QTRY_VERIFY(expected());
    // The field's editor holds the focus and not the field itself, so a focused child of the
    // expected part counts too.
    QTRY_VERIFY2(QApplication::focusWidget() &&
                     (QApplication::focusWidget() == expected() ||
                      expected()->isAncestorOf(QApplication::focusWidget())),
                 qPrintable(FocusGuard::describe(QApplication::focusWidget())));
    QTRY_COMPARE(MivoFocusScope::recovering(), 0);
    // What is left after taking out the starting place and the final one are the places visited in
    // between, and there must be none.
    passed.removeAll(usedName);
    passed.removeAll(FocusGuard::describe(QApplication::focusWidget()));
    QVERIFY2(passed.isEmpty(), qPrintable(u"passed "_s + passed.join(u", then "_s)));
}

// The two widths cover both layouts, with the summary beside the lines and under them; the Tab
// order must not depend on which is used.
void TestStoreCartScreen::tabReachesEveryLine_data() {
    QTest::addColumn<int>("width");
    QTest::newRow("wide") << 1280;
    QTest::newRow("narrow") << 420;
}

// Tab goes through the lines in their order, each book and then its Remove, before the coupon.
void TestStoreCartScreen::tabReachesEveryLine() {
    QFETCH(int, width);
    Quote two;
    two.lines = {{u"b1"_s, QString()}, {u"b2"_s, QString()}};
    CartPage page(two, QSize(width, 800));
    page.fixture.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page.fixture.window));
    const QList<MivoCard*> lines = page.screen->lines();
    const QList<MivoIconButton*> removes = page.screen->removeButtons();
    QCOMPARE(lines.size(), 2);
    lines.first()->setFocus(Qt::TabFocusReason);
    // Starting from the first card, Tab should give its Remove, then the second card, then that
    // card's Remove.
    const QList<QWidget*> expected{removes.at(0), lines.at(1), removes.at(1)};
    for (QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(FocusGuard::describe(QApplication::focusWidget()), FocusGuard::describe(next));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The text editor inside the coupon field takes the focus, hence the check for an ancestor.
    QVERIFY(page.screen->couponField()->isAncestorOf(QApplication::focusWidget()));
}

void TestStoreCartScreen::couponProblemGoesWithTheVisit() {
    CartPage page;
    // Put straight into the store, which outlives the page: the problem would still be there on
    // the next visit if opening the page did not clear it.
    page.fixture.store->setCouponProblem(u"coupon_expired"_s);
    page.fixture.router->go(MivoLinks::store());
    // Leaves the cart and destroys the old page before a new one is made, as on a second visit
    // with the same store.
    delete page.screen;
    page.fixture.router->go(MivoLinks::cart());
    page.screen = page.fixture.make<StoreCartScreen>();
    page.settleLoads();
    QVERIFY(page.screen->couponField());
    QVERIFY(page.fixture.store->couponProblem().isEmpty());
    for (const DirectedText* text : page.screen->couponField()->findChildren<DirectedText*>())
        QVERIFY(text->text() != page.text("couponExpired"));
}

void TestStoreCartScreen::summaryBesideOrUnderTheLines_data() {
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<bool>("beside");
    // 290 of the window's width goes to what surrounds the cart's body: 1050 leaves 760, the
    // smallest width with the summary beside the lines, and 1049 leaves 759, already too narrow.
    QTest::newRow("1050: 760 wide") << 1050 << true;
    QTest::newRow("1049: 759 narrow") << 1049 << false;
    QTest::newRow("420") << 420 << false;
}

void TestStoreCartScreen::summaryBesideOrUnderTheLines() {
    QFETCH(int, windowWidth);
    QFETCH(bool, beside);
    CartPage page(Quote(), QSize(windowWidth, 800));
    // Both corners are mapped to the window because the widgets sit in different parents, whose
    // own coordinates cannot be compared.
    const QPoint line = page.screen->lines().first()->mapTo(&page.fixture.window, QPoint());
    const QPoint pay = page.screen->payButton()->mapTo(&page.fixture.window, QPoint());
    QCOMPARE(page.screen->narrow(), !beside);
    if (beside)
        QVERIFY(pay.x() >= line.x() + page.screen->lines().first()->width());
    else
        QVERIFY(pay.y() > line.y() + page.screen->lines().first()->height());
}

void TestStoreCartScreen::emptyAndFailedCarts() {
    Quote empty;
    empty.lines = {};
    CartPage page(empty);
    // An empty cart is a state of its own, with a card instead of lines and no count in the
    // subtitle.
    QVERIFY(page.screen->emptyCard());
    QVERIFY(!page.screen->frame()->options().subtitle);

    // A failed reload keeps the known lines; with none known the notice shows.
    page.fake.set("GET", cartPath, FakeReply::json(QJsonObject{{"message", "no"}}, 500));
    await(page.fixture.store->loadCart(true));
    QVERIFY(page.screen->notice());
    page.fake.set("GET", cartPath, FakeReply::json(Quote().json()));
    // The link in the notice is the way to try again; the reply was repaired just before, so this
    // load brings the lines.
    press(page.screen->notice()->findChild<MivoLink*>());
    page.settleLoads();
    settle([&] { return !page.screen->lines().isEmpty(); }, "the lines");
    page.fake.set("GET", cartPath, FakeReply::json(QJsonObject{{"message", "no"}}, 500));
    // The same failure as before, but one line is known now, so the notice must stay away and the
    // line remain.
    await(page.fixture.store->loadCart(true));
    QVERIFY(!page.screen->notice());
    QCOMPARE(page.screen->lines().size(), 1);
}

void TestStoreCartScreen::lineIsHeardWithItsPrice_data() {
    QTest::addColumn<bool>("persianInterface");
    QTest::addColumn<QString>("excluded");
    QTest::addColumn<QJsonObject>("fields");
    QTest::addColumn<QString>("description");
    // Overrides for the plain book: 40,000 now against 50,000 before. The description has to give
    // both amounts.
    const QJsonObject sale{
        {"price", money(40000)}, {"list_price", money(50000)}, {"on_sale", true}};
    const QJsonObject free{{"price", money(0)}, {"list_price", money(0)}, {"free", true}};
    QTest::newRow("price") << false << QString() << QJsonObject() << u"50,000 toman"_s;
    // The Persian text has its own digits and thousands separator, so the number is formatted by
    // language and not just given another unit.
    QTest::newRow("price, Persian") << true << QString() << QJsonObject() << u"۵۰٬۰۰۰ تومان"_s;
    QTest::newRow("on sale") << false << QString() << sale
                             << u"40,000 toman, down from 50,000 toman"_s;
    QTest::newRow("on sale, Persian")
        << true << QString() << sale
        << u"۴۰٬۰۰۰ تومان، به‌جای ۵۰٬۰۰۰ تومان"_s;
    QTest::newRow("free") << false << QString() << free << u"Free"_s;
    QTest::newRow("free, Persian") << true << QString() << free << u"رایگان"_s;
    // A line that cannot be bought shows why in place of the price.
    QTest::newRow("owned") << false << u"owned"_s << QJsonObject() << u"Already in your library"_s;
    QTest::newRow("unavailable, Persian")
        << true << u"unavailable"_s << QJsonObject() << u"دیگر در دسترس نیست"_s;
}

// A line is heard by its book's title, with the price (or the reason it cannot be bought) as it
// shows under the title.
void TestStoreCartScreen::lineIsHeardWithItsPrice() {
    QFETCH(bool, persianInterface);
    QFETCH(QString, excluded);
    QFETCH(QJsonObject, fields);
    QFETCH(QString, description);
    Quote quote;
    quote.lines = {{u"b1"_s, excluded}};
    quote.bookFields.insert(u"b1"_s, fields);
    // The layout direction is what asks the fixture for the language: right to left gives the
    // Persian interface.
    CartPage page(quote, QSize(1280, 800), persianInterface ? Qt::RightToLeft : Qt::LeftToRight);
    QCOMPARE(page.screen->lines().size(), 1);
    QAccessibleInterface* line =
        QAccessible::queryAccessibleInterface(page.screen->lines().first());
    QCOMPARE(line->text(QAccessible::Name), u"Book b1"_s);
    QCOMPARE(line->text(QAccessible::Description), description);
}

void TestStoreCartScreen::changesToTheCartAreHeard_data() {
    QTest::addColumn<bool>("persianInterface");
    QTest::addColumn<QString>("act");   // apply, remove coupon, remove line, line kept
    QTest::addColumn<QString>("heard"); // empty: nothing
    QTest::newRow("coupon applied")
        << false << u"apply"_s << u"Coupon \u2068WELCOME10\u2069 applied"_s;
    QTest::newRow("coupon applied, Persian")
        << true << u"apply"_s << u"کد تخفیف \u2068WELCOME10\u2069 اعمال شد"_s;
    QTest::newRow("coupon removed") << false << u"remove coupon"_s << u"Coupon code removed"_s;
    QTest::newRow("coupon removed, Persian") << true << u"remove coupon"_s << u"کد تخفیف حذف شد"_s;
    // Announced with the title of the removed book, which is no longer in the cart that comes back
    // from the service.
    QTest::newRow("line removed") << false << u"remove line"_s
                                  << u"“Book b1” removed from your cart"_s;
    QTest::newRow("line removed, Persian")
        << true << u"remove line"_s << u"«ملت عشق» از سبد خرید حذف شد"_s;
    // A removal the service refused leaves the line, and says nothing.
    QTest::newRow("line kept") << false << u"line kept"_s << QString();
}

// What a change of the cart did is heard as it happens, not only seen.
void TestStoreCartScreen::changesToTheCartAreHeard() {
    QFETCH(bool, persianInterface);
    QFETCH(QString, act);
    QFETCH(QString, heard);
    // Two lines, so that the cart is not empty after the removal and the page stays a list.
    Quote before;
    before.lines = {{u"b1"_s, QString()}, {u"b2"_s, QString()}};
    if (persianInterface)
        before.bookFields.insert(u"b1"_s, QJsonObject{{"title", "ملت عشق"}});
    // Copied after the Persian title has been put in, so both quotes describe the same books and
    // differ only in the coupon.
    Quote applied = before;
    applied.coupon = QJsonObject{{"code", "WELCOME10"}, {"applied", true}};
    applied.discount = 5000;
    applied.total = 45000;
    const bool couponFirst = act == u"remove coupon"_s;
    CartPage page(couponFirst ? applied : before, QSize(1280, 800),
                  persianInterface ? Qt::RightToLeft : Qt::LeftToRight);
    if (couponFirst) {
        // The page opens on the quote with the coupon, and applying it through the store makes the
        // store hold the code that is then removed.
        QVERIFY(await(page.fixture.store->applyCoupon(u"WELCOME10"_s)));
        QVERIFY(page.screen->removeCouponLink());
    }
    // Started only after the preparation, so the announcement made by applying the coupon
    // beforehand is not counted.
    EventRecorder recorder;
    if (act == u"apply"_s) {
        page.fake.set("GET", cartPath, FakeReply::json(applied.json()));
        // Typed in small letters, while the announcement is expected in capitals, the form the
        // field turns the code into.
        QTest::keyClicks(page.screen->couponField()->editor(), u"welcome10"_s);
        QTest::keyClick(page.screen->couponField()->editor(), Qt::Key_Return);
    } else if (act == u"remove coupon"_s) {
        page.fake.set("GET", cartPath, FakeReply::json(before.json()));
        press(page.screen->removeCouponLink());
    } else {
        // Serves both the removal and the refused one; they differ only in the reply to the DELETE
        // request.
        Quote after = before;
        after.lines = {{u"b2"_s, QString()}};
        page.fake.on("DELETE", cartPath + "/items/b1",
                     act == u"line kept"_s ? FakeReply::json(QJsonObject{{"message", "no"}}, 500)
                                           : FakeReply::json(after.json()));
        // The first button belongs to b1, the item whose path has the canned reply above.
        press(page.screen->removeButtons().constFirst());
    }
    page.settleLoads();
    settle([&] { return !page.fixture.store->busy(); }, "the cart's change");
    // Runs events still queued after the store is done, so an announcement posted last is recorded
    // too.
    QCoreApplication::processEvents();
    QStringList told;
    for (const RecordedEvent& event : EventRecorder::events()) {
        // An announcement is an alert that appears with a name. Other widgets shown while the page
        // rebuilds, and alerts without text, are left out.
        if (event.type == QAccessible::ObjectShow && event.role == QAccessible::AlertMessage &&
            !event.name.isEmpty())
            told << event.name;
    }
    // The whole list is compared, so a change announced twice fails just like one not announced.
    QCOMPARE(told, heard.isEmpty() ? QStringList() : QStringList{heard});
}

// The moc output is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
MIVO_GUARDED_TEST_MAIN(TestStoreCartScreen)
#include "tst_store_cart_screen.moc"
