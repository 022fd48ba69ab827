/*
 * Drives the billing page against a fake service: a test sets what prices, plans and orders
 * answer, opens the page, uses its controls, and then checks the widgets and the requests
 * recorded. BillingPage holds the shared state; its constructor installs default answers, open()
 * builds the screen and waits for its load, and answer() presses a button of the payment dialog.
 * Answers for the first load must be set before open(), those for a reload before the press that
 * causes it. Purchases run on after the press, so tests wait until busy() is false before they
 * read the outcome.
 */
#include "app/mivo_links.h"
#include "app/mivo_screen.h"
#include "await.h"
#include "fake_service.h"
#include "focus_guard.h"
#include "in_sight.h"
#include "l10n/app_strings.h"
#include "language_tables.h"
#include "screen_fixture.h"
#include "screens/billing_screen.h"
#include "settle.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_dialog_body.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/kit/mivo_modal_route.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/kit/mivo_toast.h"
#include "ui/kit/mivo_toggle.h"

#include <QAccessible>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

using namespace mivo;
using namespace mivo::test;
using namespace Qt::StringLiterals;

namespace {

const QByteArray pricesPath = "/api/v1/billing/prices";
// One path for both plans; the query tells which is asked for.
const QByteArray subscriptionPath = "/api/v1/me/subscription";
const QByteArray ordersPath = "/api/v1/me/billing/orders";

// Builds one entry of the price list. The discount is in basis points: 149000 at 1000 loses 14900
// and leaves 134100, and 390000 at 500 leaves 370500. Without a discount the automatic amount
// equals the plain one. A rial amount is ten times the toman amount.
QJsonObject price(const QString& code, qint64 toman, int bps = 0, bool active = true,
                  bool checkout = true) {
    return QJsonObject{{"product_code", code},
                       {"title", "Title of " + code},
                       {"amount_rial", toman * 10},
                       {"amount_toman", toman},
                       {"active", active},
                       {"checkout_available", checkout},
                       {"automatic_discount_bps", bps},
                       {"automatic_amount_toman", toman - toman * bps / 10000}};
}

// The tests below expect texts worked out from these amounts, such as "134,100", "370,500" and
// "2,400,000" for twenty extra hours. Changing a price here means changing those too.
const QJsonArray everyPrice{price("mivo_plus_monthly", 149000, 1000),
                            price("tutoring_monthly", 390000, 500),
                            price("tutor_extra_hour", 120000), price("placement_retake", 49000)};

// With access false the service still answers with a subscription, one that gives nothing: the
// page then offers the plan for sale. That is different from a failed request.
QJsonObject subscription(const QString& id, bool access, const QJsonObject& extra = {}) {
    QJsonObject json{{"id", id},
                     {"status", "active"},
                     {"access", access},
                     {"current_period_end", "2026-12-30T10:00:00Z"}};
    // Inserting a key that exists replaces its value, so extra can override the defaults:
    // {"status", "past_due"} takes the place of "active".
    for (auto it = extra.begin(); it != extra.end(); ++it)
        json.insert(it.key(), it.value());
    return json;
}

FakeReply failure() {
    return FakeReply::json(QJsonObject{{"code", "server_error"}}, 500);
}

// Reaches a protected member of CoreApi. Naming it through the derived class is allowed, and the
// resulting pointer to member belongs to CoreApi, so it can be used on any CoreApi object. No
// ApiAccess is ever created.
struct ApiAccess : CoreApi {
    static void signIn(CoreApi& api) {
        // Waits until the tokens are stored, so the page's first requests already go out signed
        // in.
        await((api.*(&ApiAccess::_saveTokens))(
            QJsonObject{{"access_token", "a1"}, {"refresh_token", "r1"}}));
    }
};

// The billing page over canned holders and a fake service holding prices and both plans.
struct BillingPage {
    // Declared before the fixture, whose construction needs the service's address. Members are
    // destroyed in reverse, so the service also outlives the fixture and the requests it makes.
    FakeService fake;
    ScreenFixture fixture;
    BillingScreen* screen = nullptr;
    // What the service answers for each plan, by the plan's name.
    QHash<QString, FakeReply> plans;

    // The defaults: Mivo Plus not held, tutoring held, every order created and paid. A test
    // replaces only what it is about.
    BillingPage()
        : fixture(CannedState{.service = fake.baseUrl()}) {
        ApiAccess::signIn(fixture.api);
        fixture.setDirection(Qt::LeftToRight);
        fake.set("GET", pricesPath, FakeReply::json(QJsonObject{{"items", everyPrice}}));
        plans.insert("mivo_plus", FakeReply::json(subscription("sub-plus", false)));
        plans.insert("tutoring", FakeReply::json(subscription("sub-tutoring", true)));
        // The table is read when a request arrives, not now, so a test can change a plan between
        // two loads. The plan is what follows the first "=" of the query; a plan not in the table
        // is answered with a failure.
        fake.on("GET", subscriptionPath, [this](const FakeRequest& request) {
            const QString plan = QString::fromUtf8(request.query()).section('=', 1);
            return plans.value(plan, failure());
        });
        // The amount is fixed and has nothing to do with the product ordered. The id matters: the
        // payment is then posted to the path that contains "bo-1".
        fake.set("POST", ordersPath,
                 FakeReply::json(QJsonObject{{"id", "bo-1"}, {"amount_toman", 360000}}, 201));
        fake.set("POST", ordersPath + "/bo-1/simulate",
                 FakeReply::json(QJsonObject{{"id", "bo-1"}, {"status", "paid"}}));
    }
    // Runs before the members go. A reply still under way could otherwise reach a handler or a
    // screen that no longer exists.
    ~BillingPage() { settleLoads(); }

    // Puts the plans page in the history first, and for a retake the retake page after it, so that
    // going back after a paid retake has somewhere to lead. The screen is made directly with the
    // skill and not through the router.
    void open(std::optional<QString> skillId = {}, std::optional<QString> skillName = {}) {
        fixture.router->go(MivoLinks::plus());
        if (skillId)
            fixture.router->go(MivoLinks::retake("sv-fa"));
        screen = fixture.make<BillingScreen>(skillId, skillName);
        fixture.show(QSize(1280, 800));
        settleLoads();
    }
    // Waits for the network only. A purchase may go on after its last reply, which is why tests
    // usually wait for busy() as well.
    void settleLoads() {
        settle([this] { return noOutstandingReply(fixture.api); }, "the page's requests");
    }
    // English whatever direction the page has; a test in Persian takes its strings from the screen
    // instead.
    QString text(const char* key, const AppStrings::Values& values = {}) const {
        return english().text(QLatin1String(key), values);
    }
    QStringList toasts() const {
        QStringList messages;
        for (const MivoToast* toast : fixture.window.findChildren<MivoToast*>())
            messages << toast->message();
        return messages;
    }
    // A dialog that is closing can still be a child of the window, so it is passed over. Null when
    // none is open.
    MivoModalRoute* openRoute() const {
        for (MivoModalRoute* route : fixture.window.findChildren<MivoModalRoute*>()) {
            if (!route->isClosing())
                return route;
        }
        return nullptr;
    }
    // Presses the open dialog's button with the label.
    void answer(const char* key) {
        // The dialog comes only after the order has been answered, so it may not be there yet when
        // the press returns.
        settle([this] { return openRoute() != nullptr; }, "the dialog");
        for (MivoButton* button : openRoute()->findChildren<MivoButton*>()) {
            if (button->label() == text(key)) {
                QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
                // Leaves at once, since the click may close the dialog and take the remaining
                // buttons with it.
                return;
            }
        }
        // QFAIL returns from this helper only: the failure is recorded, but the calling test runs
        // on to its next line.
        QFAIL(qPrintable("no dialog button " + text(key)));
    }
    // Holds the requests that create an order. The tests' counts rely on the payments, posted to a
    // longer path, not being among them.
    QList<FakeRequest> orders() const { return fake.requestsTo(ordersPath); }
};

// Like QFAIL in answer(), a failed check leaves only this function. The check that the control is
// enabled matters because a click on a disabled widget does nothing, and the test would then fail
// later and less clearly.
void press(MivoPressable* pressable) {
    QVERIFY(pressable);
    QVERIFY(pressable->isEnabled());
    QTest::mouseClick(pressable, Qt::LeftButton, {}, pressable->rect().center());
}

} // namespace

class TestBillingScreen : public QObject {
    Q_OBJECT

private slots:
    // Every test that needs the page builds its own BillingPage, so no order or plan is carried
    // from one test or data row to the next.
    void loadStoresNothingUnlessEveryRequestSucceeds_data();
    void loadStoresNothingUnlessEveryRequestSucceeds();
    void cardsFollowPricesAndPlans();
    void everyPressIsANewOrderWithANewKey();
    void aSecondPressWhileBusyCreatesNothing();
    void aLostAnswerIsPressedAgainAsTheSameOrder();
    void planWithoutAnAutomaticPriceStaysManual_data();
    void planWithoutAnAutomaticPriceStaysManual();
    void orderAmountIsItsWholePart_data();
    void orderAmountIsItsWholePart();
    void paidOrderToasts_data();
    void paidOrderToasts();
    void hoursStepperStaysWithinItsBounds();
    void failureIsSeenWhereTheLearnerIs_data();
    void failureIsSeenWhereTheLearnerIs();
    void keyboardFocusStaysOnThePartUsed_data();
    void keyboardFocusStaysOnThePartUsed();
    void keyboardControlStaysInSightAcrossWidths_data();
    void keyboardControlStaysInSightAcrossWidths();
    void keyboardStartsOnTheFirstPurchase_data();
    void keyboardStartsOnTheFirstPurchase();
    void keyboardStaysInTheCardBought_data();
    void keyboardStaysInTheCardBought();
    void automaticFlagChangesEveryPlanAmount();
    void eachPlansButtonsNameTheirPlan_data();
    void eachPlansButtonsNameTheirPlan();
    void cancelAsksFirstAndResumeDoesNot();
    void statusLines_data();
    void statusLines();
    void amountAndDateTexts();
};

void TestBillingScreen::loadStoresNothingUnlessEveryRequestSucceeds_data() {
    QTest::addColumn<QString>("failing");
    QTest::newRow("prices") << "prices";
    QTest::newRow("plus") << "mivo_plus";
    QTest::newRow("tutoring") << "tutoring";
}

// The load is all or nothing: one failed request of three leaves prices and both plans empty,
// although the other two were answered well. The page then shows the error and offers no button,
// so nothing can be bought on half the facts.
void TestBillingScreen::loadStoresNothingUnlessEveryRequestSucceeds() {
    QFETCH(QString, failing);
    BillingPage page;
    // Prices have a path of their own; the two plans share one and are told apart by the table.
    if (failing == u"prices")
        page.fake.set("GET", pricesPath, failure());
    else
        page.plans.insert(failing, failure());
    page.open();
    QVERIFY(!page.screen->loading());
    QVERIFY(page.screen->prices().isEmpty());
    QVERIFY(!page.screen->plus());
    QVERIFY(!page.screen->tutoring());
    QVERIFY(page.screen->errorNotice());
    QVERIFY(page.screen->texts().contains(page.text("plusPriceMissing")));
    QVERIFY(page.screen->buttons().isEmpty());
}

// Shows the two states of a plan's card side by side, using the default answers: Plus is for sale
// and tutoring is held. The automatic payment is offered with a sale only, hence one toggle and
// not two.
void TestBillingScreen::cardsFollowPricesAndPlans() {
    BillingPage page;
    page.open();
    const QStringList texts = page.screen->texts();
    // Plus without access: its plan card; tutoring with access: its status card and the hours.
    QVERIFY(texts.contains(page.text("mivoPlusDescription")));
    QVERIFY(texts.contains(page.text("tutoringActive")));
    QVERIFY(texts.contains(page.text("extraHourTitle")));
    QVERIFY(texts.contains(page.text("needAnotherTest")));
    QVERIFY(texts.contains(page.text("amountsToman")));
    QVERIFY(page.screen->button("continueCheckout"));
    QVERIFY(page.screen->button("cancelRenewal"));
    // 1000 bps on plus: one tile, 10 percent.
    QCOMPARE(page.screen->toggles().size(), 1);
    QVERIFY(texts.contains(page.text("automaticWithdrawalPercent", {{"percent", 10}})));
    QVERIFY(!page.screen->errorNotice());
}

// A payment that failed has a known outcome, so its order is finished and the next press begins
// another one. Compare aLostAnswerIsPressedAgainAsTheSameOrder(), where the outcome is unknown and
// the key is kept.
void TestBillingScreen::everyPressIsANewOrderWithANewKey() {
    BillingPage page;
    page.fake.set("POST", ordersPath + "/bo-1/simulate",
                  FakeReply::json(QJsonObject{{"id", "bo-1"}, {"status", "failed"}}));
    page.open();
    for (int attempt = 0; attempt < 2; ++attempt) {
        press(page.screen->button("continueCheckout"));
        page.answer("simulateFailure");
        page.settleLoads();
        // The second round can begin only when the first purchase is over, since a press while
        // busy creates nothing.
        settle([&] { return !page.screen->busy(); }, "the purchase's end");
        QCOMPARE(page.screen->errorText(), page.text("simulatedPaymentFailed"));
    }
    const QList<FakeRequest> orders = page.orders();
    QCOMPARE(orders.size(), 2);
    // "mivo-", digits, a dash and lowercase hexadecimal digits, with nothing before or after.
    const QRegularExpression shape(QStringLiteral("^mivo-\\d+-[0-9a-f]+$"));
    const QByteArray first = orders.at(0).header("Idempotency-Key");
    const QByteArray second = orders.at(1).header("Idempotency-Key");
    QVERIFY2(shape.match(QString::fromLatin1(first)).hasMatch(), first.constData());
    QVERIFY2(shape.match(QString::fromLatin1(second)).hasMatch(), second.constData());
    QVERIFY(first != second);
    const QJsonObject body = QJsonDocument::fromJson(orders.at(0).body).object();
    QCOMPARE(body.value("product_code").toString(), QStringLiteral("mivo_plus_monthly"));
    QCOMPARE(body.value("payment_mode").toString(), QStringLiteral("manual"));
    // For a plan these keys are left out altogether, not sent as 0 or as an empty text.
    QVERIFY(!body.contains("quantity"));
    QVERIFY(!body.contains("skill_id"));
}

void TestBillingScreen::aSecondPressWhileBusyCreatesNothing() {
    BillingPage page;
    // parked() holds the answer back, which keeps the first purchase busy for as long as the test
    // needs.
    page.fake.set("POST", ordersPath,
                  FakeReply::json(QJsonObject{{"id", "bo-1"}, {"amount_toman", 1}}, 201).parked());
    page.open();
    MivoButton* buy = page.screen->button("continueCheckout");
    const std::optional<BillingPrice> plus = page.screen->_price("mivo_plus_monthly");
    QVERIFY(plus);
    press(buy);
    QVERIFY(page.screen->busy());
    // Calls the purchase itself and not the button, so what is checked is the refusal inside
    // _buy(), whatever state the button is in. A QCoro task starts at once, so the call has
    // already met the busy page when this line ends.
    [[maybe_unused]] QCoro::Task<> again = page.screen->_buy(*plus);
    settle([&] { return page.fake.heldCount() == 1; }, "the order request");
    QCOMPARE(page.orders().size(), 1);
    // The plain answer is put in place before the held one is let go, so a later order would not
    // be parked as well.
    page.fake.set("POST", ordersPath,
                  FakeReply::json(QJsonObject{{"id", "bo-1"}, {"amount_toman", 1}}, 201));
    page.fake.releaseHeld();
    page.answer("simulateSuccess");
    page.settleLoads();
    settle([&] { return !page.screen->busy(); }, "the purchase's end");
    // Counted again at the end: a second order that had merely been waiting for the first would
    // show up now.
    QCOMPARE(page.orders().size(), 1);
}

// The key lets the service recognise a repeated order. After a failed request the page can't know
// whether the order exists, so the next press has to send the same key; otherwise the learner
// could end up with two orders.
void TestBillingScreen::aLostAnswerIsPressedAgainAsTheSameOrder() {
    BillingPage page;
    // The service made the order, but its answer did not arrive.
    page.fake.set("POST", ordersPath, failure());
    page.open();
    press(page.screen->button("continueCheckout"));
    page.settleLoads();
    settle([&] { return !page.screen->busy(); }, "the purchase's end");
    QVERIFY(page.screen->errorNotice());

    page.fake.set("POST", ordersPath,
                  FakeReply::json(QJsonObject{{"id", "bo-1"}, {"amount_toman", 149000}}, 201));
    press(page.screen->button("continueCheckout"));
    page.answer("simulateSuccess");
    page.settleLoads();
    settle([&] { return !page.screen->busy(); }, "the purchase's end");
    QList<FakeRequest> orders = page.orders();
    QCOMPARE(orders.size(), 2);
    // The first request failed and the second succeeded, yet both carry one key.
    QCOMPARE(orders.at(1).header("Idempotency-Key"), orders.at(0).header("Idempotency-Key"));

    // Paid: the next purchase, of something else, is an order of its own.
    press(page.screen->button("payAmount"));
    page.answer("simulateSuccess");
    page.settleLoads();
    settle([&] { return !page.screen->busy(); }, "the purchase's end");
    orders = page.orders();
    QCOMPARE(orders.size(), 3);
    // The payment closed the earlier order, so its key is spent and the purchase of hours gets a
    // new one.
    QVERIFY(orders.at(2).header("Idempotency-Key") != orders.at(0).header("Idempotency-Key"));
}

// price() always writes the automatic amount, so it is taken out afterwards. In the first row
// there is no discount either; in the second a discount of 5 percent is announced without the
// amount that it leads to.
void TestBillingScreen::planWithoutAnAutomaticPriceStaysManual_data() {
    QTest::addColumn<QJsonObject>("tutoringPrice");
    QJsonObject noDiscount = price("tutoring_monthly", 390000);
    noDiscount.remove("automatic_amount_toman");
    QJsonObject noAutomaticAmount = price("tutoring_monthly", 390000, 500);
    noAutomaticAmount.remove("automatic_amount_toman");
    QTest::newRow("no discount, no automatic price") << noDiscount;
    QTest::newRow("a discount without its amount") << noAutomaticAmount;
}

void TestBillingScreen::planWithoutAnAutomaticPriceStaysManual() {
    QFETCH(QJsonObject, tutoringPrice);
    BillingPage page;
    page.fake.set("GET", pricesPath,
                  FakeReply::json(QJsonObject{
                      {"items", QJsonArray{price("mivo_plus_monthly", 149000, 1000), tutoringPrice,
                                           price("tutor_extra_hour", 120000)}}}));
    // Both plans must be for sale here; the default has tutoring held, which would hide its price.
    page.plans.insert("tutoring", FakeReply::json(subscription("sub-tutoring", false)));
    page.open();
    // Only plus offers the automatic payment.
    QCOMPARE(page.screen->toggles().size(), 1);
    press(page.screen->toggles().first());
    settle([&] { return page.screen->texts().contains("134,100"); }, "plus's automatic price");
    // With the automatic payment switched on, Plus falls to 134,100 while tutoring keeps its full
    // price. A missing amount read as a number would appear as "0", which the next line rules out.
    QVERIFY(page.screen->texts().contains("390,000"));
    QVERIFY(!page.screen->texts().contains("0"));

    const std::optional<BillingPrice> tutoring = page.screen->_price("tutoring_monthly");
    QVERIFY(tutoring);
    // The page's automatic switch is on at this point, and the order must still go out as manual
    // because this plan has no automatic price.
    [[maybe_unused]] QCoro::Task<> buying = page.screen->_buy(*tutoring);
    page.answer("simulateSuccess");
    page.settleLoads();
    settle([&] { return !page.screen->busy(); }, "the purchase's end");
    const QJsonObject body = QJsonDocument::fromJson(page.orders().first().body).object();
    QCOMPARE(body.value("product_code").toString(), QStringLiteral("tutoring_monthly"));
    QCOMPARE(body.value("payment_mode").toString(), QStringLiteral("manual"));
}

// A fraction is cut off, not rounded: 360000.75 shows as 360,000. A number sent as text is not
// converted and shows as 0, like an amount that is absent.
void TestBillingScreen::orderAmountIsItsWholePart_data() {
    QTest::addColumn<QJsonValue>("amount");
    QTest::addColumn<QString>("shown");
    QTest::newRow("whole") << QJsonValue(360000) << "360,000";
    QTest::newRow("with a fraction") << QJsonValue(360000.75) << "360,000";
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << "0";
    QTest::newRow("text") << QJsonValue("360000") << "0";
}

void TestBillingScreen::orderAmountIsItsWholePart() {
    QFETCH(QJsonValue, amount);
    QFETCH(QString, shown);
    BillingPage page;
    QJsonObject order{{"id", "bo-1"}};
    // An undefined value stands for the row in which the order has no amount at all, so the key is
    // left out.
    if (!amount.isUndefined())
        order.insert("amount_toman", amount);
    page.fake.set("POST", ordersPath, FakeReply::json(order, 201));
    page.open();
    press(page.screen->button("continueCheckout"));
    // Waits for the dialog itself, since its texts are read before answer() is called.
    settle([&] { return page.openRoute() != nullptr; }, "the dialog");
    QVERIFY(page.openRoute()->findChild<MivoDialogBody*>());
    QStringList texts;
    for (const DirectedText* text : page.openRoute()->findChildren<DirectedText*>())
        texts << text->text();
    QVERIFY2(texts.contains(page.text("simulatePayment", {{"amount", shown}})),
             qPrintable(texts.join(" | ")));
    // The amount has been checked; the payment is ended in failure only to bring the page back to
    // rest.
    page.answer("simulateFailure");
    page.settleLoads();
    settle([&] { return !page.screen->busy(); }, "the purchase's end");
}

// The column held is the learner's access before the purchase: the same product is announced as
// new without it and as renewed with it. A quantity of 0 means that none is given.
void TestBillingScreen::paidOrderToasts_data() {
    QTest::addColumn<QString>("product");
    QTest::addColumn<bool>("held");
    QTest::addColumn<int>("quantity");
    QTest::addColumn<bool>("retake");
    QTest::addColumn<QString>("toast");
    const AppStrings& en = english();
    QTest::newRow("plus, new") << "mivo_plus_monthly" << false << 0 << false
                               << en.text("plusActive");
    QTest::newRow("plus, renewed")
        << "mivo_plus_monthly" << true << 0 << false << en.text("plusRenewed");
    QTest::newRow("tutoring, new")
        << "tutoring_monthly" << false << 0 << false << en.text("tutoringStarted");
    QTest::newRow("tutoring, renewed")
        << "tutoring_monthly" << true << 0 << false << en.text("tutoringRenewed");
    QTest::newRow("hours") << "tutor_extra_hour" << true << 3 << false
                           << en.text("hoursAdded", {{"n", 3}});
    QTest::newRow("retake") << "placement_retake" << false << 0 << true
                            << en.text("retakeReady", {{"skill", "Swedish"}});
}

void TestBillingScreen::paidOrderToasts() {
    QFETCH(QString, product);
    QFETCH(bool, held);
    QFETCH(int, quantity);
    QFETCH(bool, retake);
    QFETCH(QString, toast);
    BillingPage page;
    // Both tutoring products begin with "tutor" and depend on the tutoring plan. The retake falls
    // to the other branch, where its row leaves Mivo Plus not held.
    const QString plan = product.startsWith(u"tutor") ? "tutoring" : "mivo_plus";
    page.plans.insert(plan, FakeReply::json(subscription("sub-" + plan, held)));
    // Read before the page is opened, so the single step expected at the end covers the load as
    // well: only the paid order may raise the revision.
    const int revision = page.fixture.session->revision();
    if (retake)
        page.open(QStringLiteral("skill-sv"), QStringLiteral("Swedish"));
    else
        page.open();
    const std::optional<BillingPrice> price = page.screen->_price(product);
    QVERIFY(price);
    [[maybe_unused]] QCoro::Task<> buying = page.screen->_buy(*price, quantity);
    page.answer("simulateSuccess");
    page.settleLoads();
    settle([&] { return page.toasts().contains(toast); }, "the toast");
    QCOMPARE(page.fixture.session->revision(), revision + 1);
    const QJsonObject body = QJsonDocument::fromJson(page.orders().first().body).object();
    // A key that is absent reads as 0, and an absent skill_id as an empty text, so one comparison
    // serves the rows with and without them.
    QCOMPARE(body.value("quantity").toInt(), quantity);
    QCOMPARE(body.value("skill_id").toString(), retake ? QStringLiteral("skill-sv") : QString());
    // The retake page goes back where it came from; the plans page stays.
    QCOMPARE(page.fixture.uri(), MivoLinks::plus());
    QVERIFY(!page.screen->errorNotice());
}

// The count starts at 1, with the minus button disabled. Nineteen presses reach 20; the remaining
// rounds of the loop find the button disabled and skip it.
void TestBillingScreen::hoursStepperStaysWithinItsBounds() {
    BillingPage page;
    page.open();
    QVERIFY(!page.screen->fewerHours()->isEnabled());
    for (int i = 1; i < 25; ++i) {
        if (page.screen->moreHours()->isEnabled())
            press(page.screen->moreHours());
    }
    QCOMPARE(page.screen->hours(), 20);
    QVERIFY(!page.screen->moreHours()->isEnabled());
    // 20 hours at 120,000 each.
    QCOMPARE(page.screen->button("payAmount")->label(),
             page.text("payAmount", {{"amount", "2,400,000"}}));
    press(page.screen->fewerHours());
    QCOMPARE(page.screen->hours(), 19);
    // Each button of the stepper, built again with the page, tells a screen reader the count.
    for (QWidget* stepper : {page.screen->fewerHours(), page.screen->moreHours()}) {
        // The buttons are fetched from the screen after the last press, because the page is built
        // again with each change and a pointer kept from before would be stale.
        QCOMPARE(QAccessible::queryAccessibleInterface(stepper)->text(QAccessible::Description),
                 page.text("durationHours", {{"h", 19}}));
    }

    press(page.screen->button("payAmount"));
    page.answer("simulateSuccess");
    page.settleLoads();
    settle([&] { return !page.screen->busy(); }, "the purchase's end");
    const QJsonObject body = QJsonDocument::fromJson(page.orders().first().body).object();
    // The order takes the count shown at the press, 19, and not the highest one reached.
    QCOMPARE(body.value("quantity").toInt(), 19);
    QCOMPARE(body.value("payment_mode").toString(), QStringLiteral("manual"));
    // The count is kept after the purchase.
    QCOMPARE(page.screen->hours(), 19);
}

void TestBillingScreen::failureIsSeenWhereTheLearnerIs_data() {
    QTest::addColumn<QString>("part");    // the buy button pressed at the foot of the page
    QTest::addColumn<QString>("outcome"); // of the payment: failed or refused
    QTest::newRow("hours, payment failed") << u"payAmount"_s << u"failed"_s;
    QTest::newRow("plan, order refused") << u"continueCheckout"_s << u"refused"_s;
}

// A narrow page scrolled down to its last card: the failure's notice, put at the top of the page,
// is brought into sight. A later press that builds the page again keeps its place.
void TestBillingScreen::failureIsSeenWhereTheLearnerIs() {
    QFETCH(QString, part);
    QFETCH(QString, outcome);
    BillingPage page;
    // A failed payment needs an order that was made, so only the payment's answer changes. A
    // refused order fails one step earlier and never opens a dialog.
    if (outcome == u"failed"_s)
        page.fake.set("POST", ordersPath + "/bo-1/simulate",
                      FakeReply::json(QJsonObject{{"id", "bo-1"}, {"status", "failed"}}));
    else
        page.fake.set("POST", ordersPath, failure());
    page.open();
    page.fixture.show(QSize(420, 700));
    // Looked up anew at each use: the page is rebuilt after the purchase, and its scroll view may
    // not be the same one.
    const auto view = [&] { return MivoScrollView::of(page.screen->button(part)); };
    QVERIFY(view());
    // The range of the bar is known only after the narrow layout has been done, so the scroll to
    // the bottom has to wait for it.
    QTRY_VERIFY(view()->verticalScrollBar()->maximum() > 0);
    QScrollBar* bar = view()->verticalScrollBar();
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();

    // The last button of its kind: the one lowest on the page.
    QList<MivoButton*> buttons;
    // Several cards can carry the same label. Taking the last puts the press far from the top,
    // where the notice will appear.
    for (MivoButton* button : page.screen->buttons()) {
        if (page.screen->button(part) && button->label() == page.screen->button(part)->label())
            buttons << button;
    }
    press(buttons.last());
    if (outcome == u"failed"_s)
        page.answer("simulateFailure");
    page.settleLoads();
    // Three conditions, because they needn't come true together: the purchase is over, its dialog
    // is gone and the notice has been built.
    settle([&] { return !page.screen->busy() && !page.openRoute() && page.screen->errorNotice(); },
           "the failure");
    // Once what the new page queued has run (its scroll put back).
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    QVERIFY(inSight(page.screen->errorNotice()));

    // Scrolled down again, one hour more: the page stays where it is.
    bar = view()->verticalScrollBar();
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    const int scrolled = bar->value();
    QVERIFY(scrolled > 0);
    press(page.screen->moreHours());
    // Compared twice: first the page has to reach the old position, then still be there after the
    // queued events have run. A later jump to the notice or to the top would pass the first check
    // alone.
    QTRY_COMPARE(view()->verticalScrollBar()->value(), scrolled);
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    QCOMPARE(view()->verticalScrollBar()->value(), scrolled);
    QVERIFY(page.screen->errorNotice());
}

void TestBillingScreen::keyboardFocusStaysOnThePartUsed_data() {
    QTest::addColumn<QString>("part");    // the part pressed with Space
    QTest::addColumn<QString>("outcome"); // of the payment: paid, failed or refused; or none
    QTest::addColumn<QString>("after");   // the part that has the keyboard afterwards
    // A narrow window, scrolled to the part pressed: the part that has the keyboard afterwards
    // is in sight.
    QTest::addColumn<bool>("narrow");
    // Six cases, each at both widths, so twelve rows; only the narrow ones also check that the
    // focused part is in sight.
    for (const bool narrow : {false, true}) {
        const auto row = [narrow](const char* name) -> QTestData& {
            return QTest::addRow("%s%s", name, narrow ? ", narrow" : "");
        };
        row("plan, payment failed")
            << u"continueCheckout"_s << u"failed"_s << u"continueCheckout"_s << narrow;
        row("plan, order refused")
            << u"continueCheckout"_s << u"refused"_s << u"continueCheckout"_s << narrow;
        // The plan's card now holds the subscription: its first control takes the keyboard.
        row("plan, paid") << u"continueCheckout"_s << u"paid"_s << u"cancelRenewal"_s << narrow;
        row("hours, payment failed") << u"payAmount"_s << u"failed"_s << u"payAmount"_s << narrow;
        row("one more hour") << u"moreHours"_s << u"none"_s << u"moreHours"_s << narrow;
        row("automatic payment") << u"toggle"_s << u"none"_s << u"toggle"_s << narrow;
    }
}

// The page is made anew with every change: a keyboard learner's focus comes back to the part
// they pressed once it can take it again, not to the side bar or nowhere.
void TestBillingScreen::keyboardFocusStaysOnThePartUsed() {
    QFETCH(QString, part);
    QFETCH(QString, outcome);
    QFETCH(QString, after);
    QFETCH(bool, narrow);
    BillingPage page;
    if (outcome == u"failed"_s) {
        page.fake.set("POST", ordersPath + "/bo-1/simulate",
                      FakeReply::json(QJsonObject{{"id", "bo-1"}, {"status", "failed"}}));
    } else if (outcome == u"refused"_s) {
        page.fake.set("POST", ordersPath, failure());
    }
    page.open();
    if (narrow)
        page.fixture.show(QSize(420, 700));
    // Without an active window no widget has the application's focus, so the comparisons below
    // would find nothing.
    page.fixture.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page.fixture.window));
    // The pressed widget may be gone after the change, so the part is found again by what it is.
    // toggles().value(0) gives null for an empty list instead of failing.
    const auto find = [&](const QString& which) -> QWidget* {
        if (which == u"moreHours"_s)
            return page.screen->moreHours();
        if (which == u"toggle"_s)
            return page.screen->toggles().value(0);
        return page.screen->button(which);
    };
    QWidget* pressed = find(part);
    QVERIFY(pressed);
    // Focus and Space stand for a learner with a keyboard; a mouse click would not test where the
    // keyboard was.
    pressed->setFocus(Qt::TabFocusReason);
    QTest::keyClick(pressed, Qt::Key_Space);
    if (outcome == u"failed"_s) {
        page.answer("simulateFailure");
    } else if (outcome == u"paid"_s) {
        // Changed before the payment is confirmed, since the page loads its plans again afterwards
        // and must then find Mivo Plus held.
        page.plans.insert("mivo_plus", FakeReply::json(subscription("sub-plus", true)));
        page.answer("simulateSuccess");
    }
    page.settleLoads();
    settle([&] { return !page.screen->busy() && !page.openRoute(); }, "the page's change");
    if (outcome == u"failed"_s || outcome == u"refused"_s)
        QVERIFY(page.screen->errorNotice());
    QTRY_VERIFY(find(after));
    // Focus on a child of the part counts too. The long second argument only builds the message:
    // the class and accessible name of whatever has the focus.
    QTRY_VERIFY2(QApplication::focusWidget() &&
                     (QApplication::focusWidget() == find(after) ||
                      find(after)->isAncestorOf(QApplication::focusWidget())),
                 QApplication::focusWidget()
                     ? qPrintable(QApplication::focusWidget()->metaObject()->className() +
                                  (u" "_s + QApplication::focusWidget()->accessibleName()))
                     : "nowhere");
    // mapTo a position is not enough on a scrolled page: a widget may have the focus and still lie
    // outside the visible area.
    if (narrow) {
        // Once what the new page queued has run (its scroll put back).
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        QVERIFY2(inSight(QApplication::focusWidget()),
                 qPrintable(QString::number(
                     MivoScrollView::of(find(after))->verticalScrollBar()->value())));
    }
}

void TestBillingScreen::keyboardControlStaysInSightAcrossWidths_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QString>("part");  // the control that has the keyboard: the last of its label
    QTest::addColumn<bool>("tutoring"); // the tutoring plan held: its status card and the hours
    QTest::addColumn<QSize>("from");
    QTest::addColumn<QSize>("to");
    const QSize wide(1200, 830);
    const QSize narrow(420, 830);
    // Each in the list of cards that stands beside the first plan's card when wide and below it
    // when narrow.
    const struct {
        const char* name;
        const char* part;
        bool tutoring;
    } parts[] = {{"second plan's Continue", "continueCheckout", false},
                 {"Cancel renewal", "cancelRenewal", true},
                 {"pay for hours", "payAmount", true}};
    // Three controls, two languages and two directions of change give twelve rows. The second
    // plan's Continue needs tutoring not held, or its card would have no such button; the other
    // two need it held.
    for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
        const char* language = direction == Qt::RightToLeft ? "Persian" : "English";
        for (const auto& part : parts) {
            QTest::addRow("%s, %s, wide to narrow", language, part.name)
                << direction << QString::fromLatin1(part.part) << part.tutoring << wide << narrow;
            QTest::addRow("%s, %s, narrow to wide", language, part.name)
                << direction << QString::fromLatin1(part.part) << part.tutoring << narrow << wide;
        }
    }
}

// The window made narrower or wider lays the page out for the other width, its second list of
// cards moving beside or below the first: the control the keyboard is on keeps it and stays in
// sight all the while, wherever each step of the new layout puts it.
void TestBillingScreen::keyboardControlStaysInSightAcrossWidths() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QString, part);
    QFETCH(bool, tutoring);
    QFETCH(QSize, from);
    QFETCH(QSize, to);
    BillingPage page;
    page.plans.insert("tutoring", FakeReply::json(subscription("sub-tutoring", tutoring)));
    // Set after the constructor has chosen left to right and before the screen is made, so the
    // page is built in the row's language.
    page.fixture.setDirection(direction);
    page.open();
    page.fixture.show(from);
    page.fixture.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page.fixture.window));
    const MivoButton* first = page.screen->button(part);
    QVERIFY(first);
    // Becomes null if the button is destroyed. Unlike a purchase, a change of width must move the
    // existing control and not build another.
    QPointer<MivoButton> button;
    // Runs to the end and so keeps the last button with the label, the one in the second list of
    // cards.
    for (MivoButton* shown : page.screen->buttons()) {
        if (shown->label() == first->label())
            button = shown;
    }
    QVERIFY(button);
    button->setFocus(Qt::TabFocusReason);
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    QVERIFY(inSight(button));

    page.fixture.show(to);
    // The check comes before the events of each turn, so the first round looks at the state
    // straight after the resize and the later ones at each step of the new layout. Looking only at
    // the end would miss a focus lost and given back in between.
    for (int turn = 0; turn < 5; ++turn) {
        QVERIFY(button);
        QCOMPARE(QApplication::focusWidget(), button.data());
        QVERIFY2(inSight(button),
                 qPrintable(u"turn %1: at %2 in a window %3 high"_s.arg(turn)
                                .arg(button->mapTo(&page.fixture.window, QPoint()).y())
                                .arg(page.fixture.window.height())));
        QCoreApplication::processEvents();
    }
}

void TestBillingScreen::keyboardStartsOnTheFirstPurchase_data() {
    QTest::addColumn<bool>("plus");         // Mivo Plus held
    QTest::addColumn<bool>("tutoring");     // the tutoring plan held
    QTest::addColumn<bool>("hoursOffered"); // extra tutor hours on sale
    QTest::addColumn<bool>("renewalOpen");  // Mivo Plus may be renewed now
    QTest::addColumn<QString>("start");     // the label's key of the control the keyboard starts on
    QTest::addColumn<QString>("plan");      // the key of the plan that control names; empty: none
    QTest::addColumn<QSize>("size");
    // Five states at two widths. The width named in the row comes from the screen's own limit for
    // two columns, so the name stays right if that limit moves.
    for (const QSize size : {QSize(1280, 800), QSize(420, 800)}) {
        const char* width = size.width() > BillingScreen::twoColumnWidth ? "wide" : "narrow";
        QTest::addRow("no plan, %s", width)
            << false << false << true << false << u"continueCheckout"_s << u"mivoPlus"_s << size;
        QTest::addRow("Mivo Plus held, %s", width)
            << true << false << true << false << u"continueCheckout"_s << u"tutoringPlanTitle"_s
            << size;
        // With tutoring held, extra hours are on sale too, yet the keyboard still starts on the
        // plan that can be bought. The hours come first only when both plans are held.
        QTest::addRow("tutoring held, %s", width)
            << false << true << true << false << u"continueCheckout"_s << u"mivoPlus"_s << size;
        // As the tutor page's "Buy extra time" leads here.
        QTest::addRow("both held, %s", width)
            << true << true << true << false << u"payAmount"_s << QString() << size;
        // Nothing to buy: a renewal, where one is open.
        QTest::addRow("both held, no hours, a renewal open, %s", width)
            << true << true << false << true << u"renewNow"_s << u"mivoPlus"_s << size;
    }
}

// The keyboard starts where the learner buys: a plan's "Continue to payment", else the extra
// hours' "Pay"; never on the automatic payment's switch, whose Space would change how the
// learner pays, nor on a plan's "Cancel renewal" or the hours' stepper.
void TestBillingScreen::keyboardStartsOnTheFirstPurchase() {
    QFETCH(bool, plus);
    QFETCH(bool, tutoring);
    QFETCH(bool, hoursOffered);
    QFETCH(bool, renewalOpen);
    QFETCH(QString, start);
    QFETCH(QString, plan);
    QFETCH(QSize, size);
    BillingPage page;
    QJsonArray prices;
    // Leaves the extra hours out of the price list when the row doesn't offer them; the other
    // prices stay.
    for (const QJsonValue& one : everyPrice) {
        if (hoursOffered || one.toObject().value("product_code") != u"tutor_extra_hour"_s)
            prices.append(one);
    }
    page.fake.set("GET", pricesPath, FakeReply::json(QJsonObject{{"items", prices}}));
    page.plans.insert("mivo_plus",
                      FakeReply::json(subscription("sub-plus", plus,
                                                   QJsonObject{{"renewal_open", renewalOpen}})));
    page.plans.insert("tutoring", FakeReply::json(subscription("sub-tutoring", tutoring)));
    page.open();
    page.fixture.show(size);
    // When neither plan is held, two buttons share this label. The check of the accessible name
    // below makes sure that the expected one is the plan the row names.
    MivoButton* expected = page.screen->button(start);
    QVERIFY(expected);
    const auto nameOf = [](QWidget* widget) {
        return widget ? QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name)
                      : u"nothing"_s;
    };
    if (!plan.isEmpty())
        QVERIFY2(nameOf(expected).contains(page.text(qPrintable(plan))),
                 qPrintable(nameOf(expected)));
    // Asks where the keyboard would enter the page; nothing is focused by the test itself.
    QWidget* entry = mivoEntryStop(page.screen);
    QVERIFY2(entry == expected, qPrintable(nameOf(entry)));
}

// Each of the three products at both widths.
void TestBillingScreen::keyboardStaysInTheCardBought_data() {
    QTest::addColumn<QString>("product");
    QTest::addColumn<QSize>("size");
    for (const QSize size : {QSize(1280, 800), QSize(420, 800)}) {
        const char* width = size.width() > BillingScreen::twoColumnWidth ? "wide" : "narrow";
        QTest::addRow("Mivo Plus, %s", width) << u"mivo_plus_monthly"_s << size;
        QTest::addRow("tutoring plan, %s", width) << u"tutoring_monthly"_s << size;
        QTest::addRow("extra hours, %s", width) << u"tutor_extra_hour"_s << size;
    }
}

// Paid, the page loads again and is built anew: the keyboard comes back into the card of what
// was bought (a plan's card now holds the plan), not to the top of the page or another plan's.
void TestBillingScreen::keyboardStaysInTheCardBought() {
    QFETCH(QString, product);
    QFETCH(QSize, size);
    const bool hours = product == u"tutor_extra_hour"_s;
    const QString plan = product == u"mivo_plus_monthly"_s ? u"mivo_plus"_s : u"tutoring"_s;
    BillingPage page;
    // Neither plan held, both offered; extra hours are sold beside a tutoring plan held.
    page.plans.insert("mivo_plus", FakeReply::json(subscription("sub-plus", false)));
    // Held only in the hours rows, where the card of extra hours depends on it.
    page.plans.insert("tutoring", FakeReply::json(subscription("sub-tutoring", hours)));
    page.open();
    page.fixture.show(size);
    page.fixture.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page.fixture.window));
    const QString title = page.text(plan == u"mivo_plus"_s ? "mivoPlus" : "tutoringPlanTitle");
    const auto nameOf = [](QWidget* widget) {
        return widget ? QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name)
                      : u"nothing"_s;
    };
    MivoButton* buy = hours ? page.screen->button("payAmount") : nullptr;
    // Both plans' buttons read "Continue to payment", so the accessible name, which holds the
    // plan's title, decides. For hours the button is already known and the loop changes nothing.
    for (MivoButton* button : page.screen->buttons()) {
        if (!hours && button->label() == page.text("continueCheckout") &&
            nameOf(button).contains(title))
            buy = button;
    }
    QVERIFY(buy);
    buy->setFocus(Qt::TabFocusReason);
    QTest::keyClick(buy, Qt::Key_Space);
    // Set before the dialog is answered, so the reload after the payment finds the plan held.
    // Buying hours changes neither plan.
    if (!hours)
        page.plans.insert(plan, FakeReply::json(subscription("sub-" + plan, true)));
    page.answer("simulateSuccess");
    page.settleLoads();
    settle([&] { return !page.screen->busy() && !page.openRoute(); }, "the purchase's end");
    // After buying hours the same button exists again, so it must have the focus exactly. After
    // buying a plan its button is gone, so any button that names the plan is accepted.
    const auto inTheCardBought = [&] {
        QWidget* focus = QApplication::focusWidget();
        if (hours)
            return focus && focus == page.screen->button("payAmount");
        return qobject_cast<MivoButton*>(focus) && nameOf(focus).contains(title);
    };
    QTRY_VERIFY2(inTheCardBought(), qPrintable(nameOf(QApplication::focusWidget())));
    // And stays there once every look for where it was has run.
    for (int turn = 0; turn < 10; ++turn)
        QCoreApplication::processEvents();
    QVERIFY2(inTheCardBought(), qPrintable(nameOf(QApplication::focusWidget())));
}

// Each label occurs on both cards only when the two plans are in the same state, hence one value
// of held for both.
void TestBillingScreen::eachPlansButtonsNameTheirPlan_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<bool>("held");
    QTest::addColumn<QString>("key"); // the label both cards' buttons share
    QTest::newRow("held, Persian") << Qt::RightToLeft << true << u"cancelRenewal"_s;
    QTest::newRow("held, English") << Qt::LeftToRight << true << u"cancelRenewal"_s;
    QTest::newRow("to buy, Persian") << Qt::RightToLeft << false << u"continueCheckout"_s;
    QTest::newRow("to buy, English") << Qt::LeftToRight << false << u"continueCheckout"_s;
}

// Both plans held, each card has its "Cancel renewal"; neither held, each its "Continue to
// payment". A screen reader would read the two alike: each carries the name of its plan.
void TestBillingScreen::eachPlansButtonsNameTheirPlan() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(bool, held);
    QFETCH(QString, key);
    BillingPage page;
    page.plans.insert("mivo_plus", FakeReply::json(subscription("sub-plus", held)));
    page.plans.insert("tutoring", FakeReply::json(subscription("sub-tutoring", held)));
    page.fixture.setDirection(direction);
    page.open();
    page.fixture.setDirection(direction);
    // Taken from the screen and not from page.text(), which is English in the Persian rows too.
    const AppStrings strings = AppStrings::of(page.screen);
    QStringList names;
    for (MivoButton* button : page.screen->buttons()) {
        if (button->label() == strings.text(key))
            names << QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
    }
    // Exactly two, in the order of the cards: Mivo Plus, then tutoring. A third button with the
    // same label would make the comparisons by position meaningless.
    QCOMPARE(names.size(), 2);
    QVERIFY2(names[0].contains(strings.text(QStringLiteral("mivoPlus"))), qPrintable(names[0]));
    QVERIFY2(names[1].contains(strings.text(QStringLiteral("tutoringPlanTitle"))),
             qPrintable(names[1]));
}

// One flag serves all plans: pressing the first toggle must switch the last one on and lower both
// prices, 149,000 to 134,100 and 390,000 to 370,500. Neither plan is held, so both toggles are
// there.
void TestBillingScreen::automaticFlagChangesEveryPlanAmount() {
    BillingPage page;
    page.plans.insert("tutoring", FakeReply::json(subscription("sub-tutoring", false)));
    page.open();
    QCOMPARE(page.screen->toggles().size(), 2);
    QVERIFY(page.screen->texts().contains("149,000"));
    press(page.screen->toggles().first());
    // The count is part of the condition because the tiles are built again; last() on a list still
    // empty would not be valid.
    settle(
        [&] {
            return page.screen->toggles().size() == 2 && page.screen->toggles().last()->value();
        },
        "every tile on");
    QVERIFY(page.screen->automatic());
    QVERIFY(page.screen->texts().contains("134,100"));
    QVERIFY(page.screen->texts().contains("370,500"));

    press(page.screen->buttons().first());
    page.answer("simulateSuccess");
    page.settleLoads();
    settle([&] { return !page.screen->busy(); }, "the purchase's end");
    const QJsonObject body = QJsonDocument::fromJson(page.orders().first().body).object();
    // The switch reaches the order as well, not only the amounts displayed.
    QCOMPARE(body.value("payment_mode").toString(), QStringLiteral("automatic"));
}

void TestBillingScreen::cancelAsksFirstAndResumeDoesNot() {
    BillingPage page;
    // The plans table is left as it was, without the cancelled flag. The state checked after the
    // cancellation can therefore come only from the answer to this request.
    page.fake.set("POST", "/api/v1/me/subscriptions/sub-tutoring/cancel",
                  FakeReply::json(subscription("sub-tutoring", true,
                                               QJsonObject{{"cancel_at_period_end", true}})));
    page.fake.set("POST", "/api/v1/me/subscriptions/sub-tutoring/resume",
                  FakeReply::json(subscription("sub-tutoring", true)));
    page.open();

    press(page.screen->button("cancelRenewal"));
    // The first dialog is declined, and no request may have been sent.
    page.answer("keepSubscription");
    page.settleLoads();
    QVERIFY(page.fake.requestsTo("/api/v1/me/subscriptions/sub-tutoring/cancel").isEmpty());

    press(page.screen->button("cancelRenewal"));
    // The page's button and the dialog's confirming button share this label; answer() looks inside
    // the dialog only.
    page.answer("cancelRenewal");
    settle([&] { return page.screen->button("resumeRenewal") != nullptr; }, "the resume button");
    QVERIFY(page.screen->tutoring()->cancelAtPeriodEnd());
    QVERIFY(page.screen->texts().contains(page.text("renewalOff")));
    QVERIFY(page.toasts().isEmpty());

    press(page.screen->button("resumeRenewal"));
    settle([&] { return page.screen->button("cancelRenewal") != nullptr; }, "the cancel button");
    // The cancellation shows its result in the card and no toast, while the resumption is
    // announced by one and opens no dialog.
    QVERIFY(page.toasts().contains(page.text("renewalResumed")));
    QVERIFY(!page.openRoute());
}

// The rows give the order in which the flags decide: a cancellation goes before the automatic
// renewal, and that before an open renewal. A past due plan counts as automatic only with a date
// for the next attempt; otherwise the manual text is used, with the day access ends.
void TestBillingScreen::statusLines_data() {
    QTest::addColumn<QJsonObject>("flags");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("dateField");
    QTest::newRow("cancelled") << QJsonObject{{"cancel_at_period_end", true},
                                              {"automatic_renewal", true}}
                               << "paidThroughCancelled"
                               << "current_period_end";
    QTest::newRow("automatic") << QJsonObject{{"automatic_renewal", true}, {"renewal_open", true}}
                               << "renewsAutomaticallyOn"
                               << "current_period_end";
    QTest::newRow("open") << QJsonObject{{"renewal_open", true}} << "renewalOpenFrom"
                          << "current_period_end";
    QTest::newRow("active") << QJsonObject{} << "activeThrough"
                            << "current_period_end";
    QTest::newRow("past due, automatic") << QJsonObject{{"status", "past_due"},
                                                        {"automatic_renewal", true},
                                                        {"next_attempt_at", "2026-12-05T10:00:00Z"}}
                                         << "pastDueAutomatic"
                                         << "next_attempt_at";
    QTest::newRow("past due, automatic without an attempt")
        << QJsonObject{{"status", "past_due"},
                       {"automatic_renewal", true},
                       {"access_until", "2027-01-04T10:00:00Z"}}
        << "pastDueManual"
        << "access_until";
}

void TestBillingScreen::statusLines() {
    QFETCH(QJsonObject, flags);
    QFETCH(QString, key);
    QFETCH(QString, dateField);
    BillingPage page;
    page.open();
    // The flags are laid over the default subscription, so rows that don't set current_period_end
    // use 30 December 2026.
    const QJsonObject json = subscription("s", true, flags);
    const std::optional<QDateTime> date =
        QDateTime::fromString(json.value(dateField).toString(), Qt::ISODate);
    const AppStrings& en = english();
    // The manual past due text takes two dates: the end of the period, 30 December 2026, and the
    // end of access, 4 January 2027. The other texts take one, from the field the row names.
    const QString expected =
        key == u"pastDueManual"
            ? en.text(key,
                      {{"end", billingDateText(en, QDateTime::fromString(
                                                       json.value("current_period_end").toString(),
                                                       Qt::ISODate))},
                       {"date", billingDateText(en, date)}})
            : en.text(key, {{"date", billingDateText(en, date)}});
    // The page is open only to have a screen in English to ask; the subscription is passed in
    // directly and not loaded.
    QCOMPARE(page.screen->_statusLine(LearnerSubscription::fromJson(json)), expected);
}

// Amounts get the digits and the grouping sign of the language. An absent date becomes a phrase
// instead of an empty text. Persian dates use the Persian calendar: 20 March 2024 is the first day
// of Farvardin 1403, so an error of one day would show a different month and year.
void TestBillingScreen::amountAndDateTexts() {
    QCOMPARE(billingAmountText(english(), 1200000), QStringLiteral("1,200,000"));
    QCOMPARE(billingAmountText(persian(), 1200000), QString::fromUtf8("۱٬۲۰۰٬۰۰۰"));
    QCOMPARE(billingDateText(english(), std::nullopt), english().text("endOfPaidPeriod"));
    QCOMPARE(billingDateText(english(), QDateTime(QDate(2026, 3, 4), QTime(12, 0))),
             QStringLiteral("4 Mar 2026"));
    QCOMPARE(billingDateText(persian(), QDateTime(QDate(2024, 3, 20), QTime(12, 0))),
             QString::fromUtf8("۱ فروردین ۱۴۰۳"));
}

MIVO_GUARDED_TEST_MAIN(TestBillingScreen)
#include "tst_billing_screen.moc"
