/*
 * Shows the learner's plans, sells plans, placement retakes and extra tutoring hours, and cancels
 * or resumes renewals. Loading stores the price list and the two subscriptions, and _render() then
 * throws the old widgets away and builds the page again from that state. A purchase runs through
 * _buy() and _runBuy(), a renewal change through _cancel() or _resume() and _runRenewal(); both
 * set _busy while they work, so one excludes the other, and both end by clearing it and rendering.
 * While a request starts, _showBusy() alters the controls in place instead of rebuilding them. The
 * coroutines reach the screen through a QPointer and test it after waiting, since the page may be
 * closed meanwhile.
 */
#include "screens/billing_screen.h"

#include "app/app_session.h"
#include "app/mivo_layout.h"
#include "app/mivo_nav.h"
#include "app/mivo_screen.h"
#include "app/session_scope.h"
#include "l10n/app_strings.h"
#include "l10n/date_texts.h"
#include "l10n/spoken_list.h"
#include "l10n/store_texts.h"
#include "services/core_api.h"
#include "services/load_outcome.h"
#include "services/record_type_error.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/home_section_title.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_column.h"
#include "ui/kit/mivo_dialog_body.h"
#include "ui/kit/mivo_dialogs.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_loading.h"
#include "ui/kit/mivo_modal_route.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/kit/mivo_toast.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_icon_painter.h"
#include "ui/mivo_text.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHash>
#include <QJsonValue>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <cmath>
#include <memory>

namespace mivo {

namespace {

// The plan codes ask the service for a subscription and also key the plans' cards; they are not
// the product codes below, which look up a price and go into an order.
const QString plusPlan = QStringLiteral("mivo_plus");
const QString tutoringPlan = QStringLiteral("tutoring");
const QString plusProduct = QStringLiteral("mivo_plus_monthly");
const QString tutoringProduct = QStringLiteral("tutoring_monthly");
const QString retakeProduct = QStringLiteral("placement_retake");
const QString hourProduct = QStringLiteral("tutor_extra_hour");

constexpr int columnGap = 28;
constexpr int cardGap = 16;
constexpr int retakeGap = 12;
constexpr int amountSize = 52;
constexpr qreal amountLineHeight = 1.25;
constexpr int headlineSize = 30;
// The hour count gets a fixed width, so that the stepper buttons beside it stay in place when the
// text grows or shrinks.
constexpr int stepperSlot = 72;
constexpr int stepperDiameter = 40;
constexpr QColor pastDueColor = MivoColors::goldText;

// An amount of the service's order as whole toman: the whole part of a number, 0 when there is
// none.
qint64 wholeToman(const QJsonValue& value) {
    // A missing field, a null or a number sent as text gives 0. isDouble() holds for whole JSON
    // numbers too, so integers pass on to the lines below.
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    // Beyond this a double holds only whole numbers; the integer itself is then exact.
    constexpr double exactBelow = 9.0e15;
    // Truncation goes towards zero: 1500.7 becomes 1500. The range test also keeps the cast
    // defined, as converting a double that qint64 cannot hold is not.
    if (std::isfinite(number) && std::abs(number) < exactBelow)
        return qint64(std::trunc(number));
    // Reached by numbers of 9.0e15 and more in size: an integer comes back digit for digit,
    // without the detour through a double, and what is no 64-bit integer gives 0.
    return value.toInteger();
}

// The products paid by the month. Only these can be ordered with automatic payment, and their
// price is labelled as monthly.
bool isPlan(const QString& code) {
    return code == plusProduct || code == tutoringProduct;
}

// A check mark before a benefit's text.
class CheckMark : public QWidget {
public:
    explicit CheckMark(QWidget* parent = nullptr)
        : QWidget(parent) {
        // The fixed size leaves the rest of the row's width to the benefit's text.
        setFixedSize(20, 20);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        MivoIconPainter::paint(painter, QRectF(rect()), MivoIcon::check, 18, MivoColors::teal);
    }
};

// The two lists of cards: side by side as two equal columns from twoColumnWidth, otherwise one
// above the other.
class TwoLists : public QWidget {
public:
    // Takes over both lists: adding them to the layout makes them children of this widget. Equal
    // stretch gives equal columns, and the top alignment keeps a short list from being centred
    // beside a long one.
    TwoLists(QWidget* first, QWidget* second)
        : _box(new QBoxLayout(QBoxLayout::TopToBottom, this)) {
        _box->setContentsMargins(0, 0, 0, 0);
        _box->setSpacing(columnGap);
        _box->addWidget(first, 1, Qt::AlignTop);
        _box->addWidget(second, 1, Qt::AlignTop);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // Exactly twoColumnWidth already counts as wide. LeftToRight follows the widget's layout
        // direction, so in a right-to-left language the first list stands on the right.
        const auto wanted = width() >= BillingScreen::twoColumnWidth ? QBoxLayout::LeftToRight
                                                                     : QBoxLayout::TopToBottom;
        // Setting the direction makes the layout compute itself anew, so it is done only when the
        // width has crossed the limit.
        if (_box->direction() != wanted)
            _box->setDirection(wanted);
    }

private:
    QBoxLayout* _box;
};

} // namespace

QString billingAmountText(const AppStrings& strings, qint64 amount) {
    return tomanText(strings, amount);
}

// A missing or invalid instant gives a phrase for the end of the paid period, so sentences with a
// date in them still read whole. The day is taken in local time: 22:00 UTC on the 4th is shown as
// the 5th where clocks are three hours ahead.
QString billingDateText(const AppStrings& strings, const std::optional<QDateTime>& instant) {
    if (!instant || !instant->isValid())
        return strings.text(QStringLiteral("endOfPaidPeriod"));
    return dateText(strings, instant->toLocalTime().date());
}

BillingScreen::BillingScreen(std::optional<QString> skillId, std::optional<QString> skillName,
                             QWidget* parent)
    : QWidget(parent)
    , _skillId(std::move(skillId))
    , _skillName(std::move(skillName)) {
    // The frame starts with the loading placeholder and the options of the plus page;
    // _applyFrame() below puts in those that fit the page's mode.
    _frame = new MivoScreen(new MivoLoading, MivoScreenOptions::page(MivoDest::plus), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_frame);
    _applyFrame();
    // The task is dropped on purpose: a QCoro task starts at once and runs on without its handle.
    // Failures do not get lost with it, as _runLoad() stores them for the page.
    [[maybe_unused]] QCoro::Task<> load = _load();
}

// Joins the prefix, the microseconds since 1970 in decimal and a random number in hexadecimal:
// 1700000000000000 and 255 give the prefix followed by "1700000000000000-ff". The random part
// keeps two keys made in the same microsecond apart.
QString BillingScreen::newOrderKey() {
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    const quint32 random = QRandomGenerator::system()->bounded(quint32(0x7fffffff));
    return QLatin1String(orderKeyPrefix) + QString::number(now.count()) + u'-' +
           QString::number(random, 16);
}

// The two setters below keep at most one of key and failure, so the order of these tests does not
// hide an error. Empty text means that there is nothing to report.
QString BillingScreen::errorText() const {
    if (!_errorKey.isEmpty())
        return AppStrings::of(this).text(_errorKey);
    if (_failure)
        return AppStrings::of(this).error(_failure);
    return {};
}

QList<MivoButton*> BillingScreen::buttons() const {
    QList<MivoButton*> shown;
    // A QPointer turns null when its widget is destroyed, so entries of buttons already gone are
    // passed over. The rest come in the order in which they were built.
    for (const QPointer<MivoButton>& button : _buttons) {
        if (button)
            shown << button;
    }
    return shown;
}

// _buttons and _buttonKeys run in parallel, one index for both. Two cards may hold a button with
// the same key, such as two plans for sale; the one built first is returned.
MivoButton* BillingScreen::button(const QString& key) const {
    for (qsizetype i = 0; i < _buttons.size(); ++i) {
        if (_buttonKeys.at(i) == key && _buttons.at(i))
            return _buttons.at(i);
    }
    return nullptr;
}

QList<MivoToggle*> BillingScreen::toggles() const {
    QList<MivoToggle*> shown;
    for (const QPointer<MivoToggle>& toggle : _toggles) {
        if (toggle)
            shown << toggle;
    }
    return shown;
}

QStringList BillingScreen::texts() const {
    return _texts;
}

void BillingScreen::rebuild() {
    SessionScope::of(this);
    MivoNav::of(this);
}

void BillingScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The texts are fixed when the widgets are built, so another language needs a new build. Qt
    // can send change events while the widget is still being constructed, before there is a frame.
    if (event->type() == QEvent::LocaleChange && _frame) {
        _applyFrame();
        _render();
    }
}

// Makes the options from scratch, so that nothing of one mode is left in the other: a page for a
// retake belongs to the learning tab and has a way back, the plans page has a subtitle and the
// tabs.
void BillingScreen::_applyFrame() {
    const AppStrings strings = AppStrings::of(this);
    MivoScreenOptions options =
        MivoScreenOptions::page(retakeOnly() ? MivoDest::learn : MivoDest::plus);
    if (retakeOnly()) {
        options.title = strings.text(QStringLiteral("placementRetake"));
        options.showBack = true;
    } else {
        options.title = strings.text(QStringLiteral("mivoPlus"));
        options.subtitle = strings.text(QStringLiteral("plusHeadline"));
        options.showTabs = true;
    }
    _frame->setOptions(options);
}

// Replaces an error key set earlier; errorText() would otherwise go on showing that key in place
// of this failure.
void BillingScreen::_setError(std::exception_ptr failure) {
    _failure = std::move(failure);
    _errorKey.clear();
}

// An empty key clears the error altogether, the stored failure included. Neither setter draws
// anything: the notice changes with the next _render().
void BillingScreen::_setErrorKey(const QString& key) {
    _failure = nullptr;
    _errorKey = key;
}

QString BillingScreen::_skillText() const {
    return _skillName ? *_skillName : AppStrings::of(this).text(QStringLiteral("thisSkill"));
}

// Returns a copy, so the result outlives a reload that replaces _prices. Before the first
// successful load the list is empty and there is no price for any code.
std::optional<BillingPrice> BillingScreen::_price(const QString& code) const {
    for (const BillingPrice& price : _prices) {
        if (price.productCode() == code)
            return price;
    }
    return std::nullopt;
}

// Decides whether the switch for automatic payment is offered. Retakes and extra hours are
// excluded by code, even when the service sends automatic amounts for them.
bool BillingScreen::_hasDiscount(const BillingPrice& price) {
    return price.active() && price.checkoutAvailable() && price.automaticDiscountBps() > 0 &&
           price.automaticAmountToman() > 0 && price.productCode() != retakeProduct &&
           price.productCode() != hourProduct;
}

// Both the amount on a plan's card and the payment mode of the order come from this test, so what
// is shown and what is ordered agree. _automatic is one value for the whole page: switching it on
// one plan's card switches it on the other's as well.
bool BillingScreen::_automaticFor(const BillingPrice& price) const {
    return _automatic && isPlan(price.productCode()) && _hasDiscount(price);
}

// Picks one sentence by precedence. While the plan is not past due, a cancellation outranks
// automatic renewal, which outranks an open renewal: a cancelled plan still marked automatic reads
// as paid through its end date.
QString BillingScreen::_statusLine(const LearnerSubscription& subscription) const {
    const AppStrings strings = AppStrings::of(this);
    const auto date = [&](const std::optional<QDateTime>& instant) {
        return billingDateText(strings, instant);
    };
    const QString end = date(subscription.currentPeriodEnd());
    if (!subscription.pastDue()) {
        if (subscription.cancelAtPeriodEnd())
            return strings.text(QStringLiteral("paidThroughCancelled"), {{"date", end}});
        if (subscription.automaticRenewal())
            return strings.text(QStringLiteral("renewsAutomaticallyOn"), {{"date", end}});
        if (subscription.renewalOpen())
            return strings.text(QStringLiteral("renewalOpenFrom"), {{"date", end}});
        return strings.text(QStringLiteral("activeThrough"), {{"date", end}});
    }
    // The date of the next attempt is promised only when it is known; a past-due plan without one
    // gets the manual text, which names both the period's end and the end of access.
    if (subscription.automaticRenewal() && subscription.nextAttemptAt())
        return strings.text(QStringLiteral("pastDueAutomatic"),
                            {{"date", date(subscription.nextAttemptAt())}});
    return strings.text(QStringLiteral("pastDueManual"),
                        {{"end", end}, {"date", date(subscription.accessUntil())}});
}

// Loading.

QCoro::Task<> BillingScreen::_load() {
    // Set before the render below, which then shows the placeholder and leaves _focusPart stored.
    // The render at the end of _runLoad() can so put the focus back where it was before the
    // loading.
    _loading = true;
    _setErrorKey({});
    _render();
    return _runLoad(QPointer<BillingScreen>(this));
}

QCoro::Task<> BillingScreen::_runLoad(QPointer<BillingScreen> screen) {
    CoreApi& api = SessionScope::read(screen).api();
    // All three at once; nothing is stored unless every one of them succeeds.
    QCoro::Task<LoadOutcome<QList<BillingPrice>>> prices = outcomeOf(api.billingPrices());
    // The tasks run from the moment they are made, and the awaits below merely collect them, so
    // the wait is that of the slowest request and not the sum of three.
    QCoro::Task<LoadOutcome<LearnerSubscription>> plus = outcomeOf(api.subscription(plusPlan));
    QCoro::Task<LoadOutcome<LearnerSubscription>> tutoring =
        outcomeOf(api.subscription(tutoringPlan));
    // outcomeOf() hands a failure back as part of the outcome instead of throwing it here, so one
    // failed request does not skip the awaits after it.
    LoadOutcome<QList<BillingPrice>> pricesOutcome = co_await std::move(prices);
    LoadOutcome<LearnerSubscription> plusOutcome = co_await std::move(plus);
    LoadOutcome<LearnerSubscription> tutoringOutcome = co_await std::move(tutoring);
    if (!screen)
        co_return;
    // One error is shown even if several requests failed: that of the prices first, then of Mivo
    // Plus, then of tutoring. The prices and plans of an earlier load stay, and the page is drawn
    // with them under the notice.
    if (std::exception_ptr failure = pricesOutcome.failure ? pricesOutcome.failure
                                     : plusOutcome.failure ? plusOutcome.failure
                                                           : tutoringOutcome.failure) {
        screen->_setError(failure);
    } else {
        screen->_prices = std::move(*pricesOutcome.value);
        screen->_plus = std::move(plusOutcome.value);
        screen->_tutoring = std::move(tutoringOutcome.value);
    }
    // Must come before the render, which would otherwise show the placeholder again.
    screen->_loading = false;
    screen->_render();
}

// Purchases.

QCoro::Task<> BillingScreen::_buy(BillingPrice price, int quantity) {
    // A product that cannot be bought now, or a press during another request, gives a task that is
    // already finished, so a caller may await the result in either case.
    if (!price.active() || !price.checkoutAvailable() || _busy)
        return []() -> QCoro::Task<> { co_return; }();
    // Busy in the same turn as the press, so that a second press finds it set.
    _busy = true;
    _setErrorKey({});
    // Changes the present widgets rather than building new ones: the pressed button keeps the
    // focus and the page its place while the order is made.
    _showBusy();
    return _runBuy(QPointer<BillingScreen>(this), std::move(price), quantity);
}

QCoro::Task<> BillingScreen::_runBuy(QPointer<BillingScreen> screen, BillingPrice price,
                                     int quantity) {
    const QString code = price.productCode();
    const bool retake = code == retakeProduct;
    const bool hours = code == hourProduct;
    const bool tutoring = code == tutoringProduct;
    // A reference into the screen, read only on the next line. It must not be used after a wait,
    // as a reload replaces what it refers to.
    const std::optional<LearnerSubscription>& held = tutoring ? screen->_tutoring : screen->_plus;
    // Settled before the payment: after the reload below, a first purchase holds the plan too, and
    // the toast would call it a renewal.
    const bool renewal = !retake && !hours && held && held->access();
    // Only a plan that carries an automatic price is paid automatically.
    const QString mode =
        screen->_automaticFor(price) ? QStringLiteral("automatic") : QStringLiteral("manual");
    const QString skill = retake ? screen->_skillId.value_or(QString()) : QString();
    CoreApi& api = SessionScope::read(screen).api();
    // The session may end while the dialog is open or a request runs; the guarded pointer lets the
    // code after the payment notice it.
    const QPointer<AppSession> session(&SessionScope::read(screen));
    // One key per intended purchase: pressing again for the same choice after a failed request
    // is the same order for the service; the key ends when the order is settled or the choice
    // changes.
    const QString choice = QStringList{code, mode, QString::number(quantity), skill}.join(u'|');
    // Two extra hours make the choice "tutor_extra_hour|manual|2|", with an empty skill at the
    // end. A repeated press for two hours finds the same choice and keeps its key; three hours
    // differ and get a new one. The key is tested by itself because _orderChoice stays behind when
    // a settled order resets it.
    if (!screen->_orderKey || screen->_orderChoice != choice) {
        screen->_orderKey = newOrderKey();
        screen->_orderChoice = choice;
    }
    // A copy, since the waits below give other code the chance to change the stored key; the reset
    // after the payment compares against this one.
    const QString key = *screen->_orderKey;
    try {
        const QJsonObject order = co_await api.createBillingOrder(key, mode, code, quantity, skill);
        if (!screen)
            co_return;
        const AppStrings strings = AppStrings::of(screen);
        // The buttons' callbacks have to close a dialog that does not exist yet when they are
        // made. They share this holder, which is filled right after the dialog is constructed; the
        // QPointer in it turns null when the dialog is destroyed.
        auto body = std::make_shared<QPointer<QWidget>>();
        auto* dialog = new MivoDialogBody(
            strings.text(QStringLiteral("localPaymentSimulator")),
            strings.text(
                QStringLiteral("simulatePayment"),
                {{"amount", billingAmountText(strings, wholeToman(order.value("amount_toman")))}}),
            mivoDialogActions(
                strings.text(QStringLiteral("simulateFailure")),
                strings.text(QStringLiteral("simulateSuccess")),
                [body] { MivoModalRoute::close(*body, QVariant(QStringLiteral("failed"))); },
                [body] { MivoModalRoute::close(*body, QVariant(QStringLiteral("succeeded"))); }));
        *body = dialog;
        const std::optional<QString> outcome =
            co_await showMivoDialog<QString>(screen, dialog, false);
        if (!screen)
            co_return;
        // Without an answer the order stays unsettled and its key is kept, so the next press for
        // the same choice continues with that order.
        if (outcome) {
            const QJsonValue id = order.value("id");
            // toString() would turn a missing or numeric id into empty text and the payment would
            // be sent for no order. The exception is caught below and shown like a failed request.
            if (!id.isString())
                throw RecordTypeError(QStringLiteral("The order has no id."));
            const QString orderId = id.toString();
            const QString answer = *outcome;
            // If this request fails, the key has not been reset yet, so another press repeats the
            // same order instead of starting a second one.
            const QJsonObject paid = co_await api.simulateBillingPayment(orderId, answer);
            if (!screen)
                co_return;
            // Settled, paid or not: the next press is a new order.
            if (screen->_orderKey == key)
                screen->_orderKey.reset();
            // Anything but the text "paid", a missing status included, counts as a failed payment.
            if (paid.value("status").toString() == u"paid") {
                if (session)
                    session->invalidate();
                // Fetches the plans anew, so that the card turns from an offer into a status. A
                // failed reload does not throw: its error is stored for the page, and the toast
                // about the purchase still follows.
                co_await screen->_load();
                if (!screen)
                    co_return;
                // Read again because the language may have changed during the waits.
                const AppStrings shown = AppStrings::of(screen);
                QString toast;
                if (retake)
                    toast = shown.text(QStringLiteral("retakeReady"),
                                       {{"skill", screen->_skillText()}});
                else if (hours)
                    toast = shown.text(QStringLiteral("hoursAdded"), {{"n", quantity}});
                else if (tutoring)
                    toast = shown.text(renewal ? QStringLiteral("tutoringRenewed")
                                               : QStringLiteral("tutoringStarted"));
                else
                    toast = shown.text(renewal ? QStringLiteral("plusRenewed")
                                               : QStringLiteral("plusActive"));
                showMivoToast(screen, toast);
                // Going back may destroy this page, so the code after the catch block tests the
                // screen once more.
                if (retake)
                    MivoNav::read(screen).back();
            } else {
                // The order is settled here as well, only unpaid, and its key is already gone: the
                // next press makes a new order.
                screen->_setErrorKey(QStringLiteral("simulatedPaymentFailed"));
            }
        }
    } catch (...) {
        // Collects the failures of the order request, of an order without an id and of the payment
        // request; the error is drawn by the render below.
        if (screen)
            screen->_setError(std::current_exception());
    }
    if (screen) {
        // Cleared before the render, since the cards read it to decide which controls are on.
        // _restoreFocus() also waits for this moment to settle the focus it has kept.
        screen->_busy = false;
        screen->_render();
    }
}

// _busy is tested but not set here: the learner is asked first, and a question left open must not
// block the rest of the page.
QCoro::Task<> BillingScreen::_cancel(LearnerSubscription subscription) {
    if (subscription.id().isEmpty() || _busy)
        return []() -> QCoro::Task<> { co_return; }();
    return _runRenewal(QPointer<BillingScreen>(this), std::move(subscription), false);
}

QCoro::Task<> BillingScreen::_resume(LearnerSubscription subscription) {
    if (subscription.id().isEmpty() || _busy)
        return []() -> QCoro::Task<> { co_return; }();
    // Resuming asks nothing, so _runRenewal() reaches the line that sets _busy before it first
    // waits, and a second press finds it set.
    return _runRenewal(QPointer<BillingScreen>(this), std::move(subscription), true);
}

// One path for both directions. Only a cancellation asks first; from the busy mark on, the two
// differ in the request sent and in the toast.
QCoro::Task<> BillingScreen::_runRenewal(QPointer<BillingScreen> screen,
                                         LearnerSubscription subscription, bool resume) {
    CoreApi& api = SessionScope::read(screen).api();
    if (!resume) {
        const AppStrings strings = AppStrings::of(screen);
        // As in _runBuy(), the callbacks reach the dialog through a holder filled after its
        // construction.
        auto body = std::make_shared<QPointer<QWidget>>();
        auto* question =
            new MivoDialogBody(strings.text(QStringLiteral("cancelRenewalQuestion")),
                               strings.text(QStringLiteral("paidPeriodRetained")),
                               mivoDialogActions(
                                   strings.text(QStringLiteral("keepSubscription")),
                                   strings.text(QStringLiteral("cancelRenewal")),
                                   [body] { MivoModalRoute::close(*body, QVariant(false)); },
                                   [body] { MivoModalRoute::close(*body, QVariant(true)); }));
        *body = question;
        // An empty optional, from a dialog closed without an answer, differs from true just as
        // false does, so both leave the subscription as it is.
        const std::optional<bool> meant = co_await showMivoDialog<bool>(screen, question);
        // A press while the question was open may have started something else.
        if (!screen || meant != true || screen->_busy)
            co_return;
    }
    // An earlier error notice stays.
    screen->_busy = true;
    screen->_showBusy();
    try {
        const QString id = subscription.id();
        // The request starts where the task is made; the await that follows only waits for its
        // answer.
        QCoro::Task<LearnerSubscription> request =
            resume ? api.resumeSubscription(id) : api.cancelSubscription(id);
        const LearnerSubscription updated = co_await std::move(request);
        if (!screen)
            co_return;
        // The answer holds the changed subscription, so one plan is exchanged in place and no
        // reload is needed. A cancellation gets no toast: the card's status line and its resume
        // button show it.
        screen->_replace(subscription, updated);
        if (resume)
            showMivoToast(screen, AppStrings::of(screen).text(QStringLiteral("renewalResumed")));
    } catch (...) {
        if (screen)
            screen->_setError(std::current_exception());
    }
    if (screen) {
        screen->_busy = false;
        screen->_render();
    }
}

// Looks for the id the plan had when the request was made, not the one in the answer. If neither
// plan has it, nothing changes.
void BillingScreen::_replace(const LearnerSubscription& old, const LearnerSubscription& updated) {
    if (_tutoring && _tutoring->id() == old.id())
        _tutoring = updated;
    else if (_plus && _plus->id() == old.id())
        _plus = updated;
}

// Building.

void BillingScreen::_render() {
    // The scroll offset, the shown error and the focus are read first, because the widgets and
    // lists they come from are dropped below.
    const int scrolled = _scroll ? _scroll->verticalScrollBar()->value() : 0;
    const QString shownError = _errorNotice ? _errorNotice->text() : QString();
    // Found through the lists of the old build. When the focus lies outside these controls, a part
    // stored earlier is kept, such as one from before the loading placeholder.
    if (const QString part = _partOf(QApplication::focusWidget()); !part.isEmpty())
        _focusPart = part;
    // The builders append to these lists as they go. A leftover entry would let button() return a
    // widget of the old page and shift the counts in the keys that _focusable() makes.
    _scroll.clear();
    _errorNotice.clear();
    _buttons.clear();
    _buttonKeys.clear();
    _toggles.clear();
    _fewer.clear();
    _more.clear();
    _texts.clear();
    _cards.clear();
    // Returns before _restoreFocus(), so the stored part waits for the build that has controls
    // again.
    if (_loading) {
        _frame->setBody(new MivoLoading);
        return;
    }
    MivoScrollView* view = mivoScrollPage(new MivoColumn(_content()));
    _scroll = view;
    _frame->setBody(view);
    // Comes after the new view is in the frame, since a control outside the window's widget tree
    // cannot take over its focus.
    _restoreFocus();
    // A failure the page did not show before is brought into sight by the frame instead.
    const bool newError = _errorNotice && _errorNotice->text() != shownError;
    // With an offset of 240 the new view starts at 0, and its scroll bar has no range until the
    // layout has run; setting 240 now would be clamped. The zero timer sets it once the pending
    // events are handled.
    if (scrolled > 0 && !newError) {
        // The page keeps its place when a press builds it again.
        QTimer::singleShot(0, view, [view = QPointer<MivoScrollView>(view), scrolled] {
            // Another render may have replaced this view before the timer fires.
            if (view)
                view->verticalScrollBar()->setValue(scrolled);
        });
    }
}

// Gives the page's controls names that survive a rebuild, such as "mivo_plus/continueCheckout:0":
// the card, the control's kind and its number among equals in that card. _partOf() stores such a
// name from the old build and _restoreFocus() looks it up in the new one.
QList<std::pair<QString, QWidget*>> BillingScreen::_focusable() const {
    QList<std::pair<QString, QWidget*>> parts;
    QHash<QString, int> seen;
    const auto add = [&](const QString& key, QWidget* part) {
        // Each card's own: a plan bought turns its card into another, and another plan's card
        // then holds the first control of its kind. The same label within a card is counted in
        // building order.
        const QString inCard = _cardOf(part) + u'/' + key;
        parts.append({inCard + u':' + QString::number(seen[inCard]++), part});
    };
    // A build made during a purchase registers the buy button under another key; without this
    // mapping its focus would be lost between the two.
    for (qsizetype i = 0; i < _buttons.size(); ++i) {
        // A buy button that is preparing its checkout is still the same button.
        add(_buttonKeys.at(i) == u"preparingCheckout" ? QStringLiteral("continueCheckout")
                                                      : _buttonKeys.at(i),
            _buttons.at(i));
    }
    for (const QPointer<MivoToggle>& toggle : _toggles)
        add(QStringLiteral("toggle"), toggle);
    // Without an hours card both are null and are listed all the same, so callers must test the
    // part before using it.
    add(QStringLiteral("fewerHours"), _fewer);
    add(QStringLiteral("moreHours"), _more);
    return parts;
}

// Registers a finished card under a key that stays the same when its content changes. A control in
// a card that did not pass through here has no card in its name, and the focus cannot fall back to
// a neighbour.
QWidget* BillingScreen::_keyed(QWidget* card, const QString& key) {
    mivoSetFocusKey(card, key);
    _cards.append({key, card});
    return card;
}

QString BillingScreen::_cardOf(const QWidget* widget) const {
    for (const auto& [key, card] : _cards) {
        // isAncestorOf() is false for the widget itself, hence the separate comparison.
        if (widget && card && (card == widget || card->isAncestorOf(widget)))
            return key;
    }
    return {};
}

QWidget* BillingScreen::_actionIn(const QWidget* within) const {
    // What the learner comes to the page for: to buy (a plan, else extra hours); with nothing
    // to buy, to renew or resume a plan. Never the automatic payment's switch, the hours'
    // stepper or a cancellation, where a first Space changes what the learner did not come for.
    static const QList<QStringList> ranks{
        {QStringLiteral("continueCheckout"), QStringLiteral("preparingCheckout")},
        {QStringLiteral("payAmount")},
        {QStringLiteral("renewNow"), QStringLiteral("payNow")},
        {QStringLiteral("resumeRenewal")}};
    // Rank goes before position: with Mivo Plus held and open for renewal and tutoring for sale,
    // the tutoring card's buy button wins, although the renew button was built first. Disabled
    // buttons are skipped, so a page without checkout falls through to the lower ranks.
    for (const QStringList& rank : ranks) {
        for (qsizetype i = 0; i < _buttons.size(); ++i) {
            MivoButton* button = _buttons.at(i);
            if (button && rank.contains(_buttonKeys.at(i)) && within->isAncestorOf(button) &&
                button->isEnabled())
                return button;
        }
    }
    return nullptr;
}

// Accepts a child of a control as well as the control itself. Empty means that the focus is
// nowhere the next build could put it back.
QString BillingScreen::_partOf(const QWidget* focus) const {
    if (!focus)
        return {};
    for (const auto& [key, part] : _focusable()) {
        if (part && (part == focus || part->isAncestorOf(focus)))
            return key;
    }
    return {};
}

void BillingScreen::_restoreFocus() {
    if (_focusPart.isEmpty())
        return;
    QWidget* successor = nullptr;
    for (const auto& [key, part] : _focusable()) {
        if (key == _focusPart)
            successor = part;
    }
    // At the end of its range a stepper button is off: its partner takes the focus.
    if (successor && !successor->isEnabled() && !_busy) {
        if (successor == _fewer)
            successor = _more;
        else if (successor == _more)
            successor = _fewer;
    }
    // Gone with what it offered (a plan just bought, its card now holding the plan): the same
    // card's first action, else its first control.
    if (!successor && !_busy) {
        // The name up to the slash: "mivo_plus/continueCheckout:0" gives "mivo_plus". After a
        // purchase that key belongs to the status card, where the old buy button has no
        // counterpart.
        const QString card = _focusPart.section(u'/', 0, 0);
        for (const auto& [key, shown] : _cards) {
            if (shown && !card.isEmpty() && key == card) {
                successor = _actionIn(shown);
                // A status card may offer nothing but a cancellation, which _actionIn() does not
                // return; the focus then goes to the card's first tab stop.
                if (!successor)
                    successor = mivoTabStops(shown).value(0);
            }
        }
    }
    // While the page is hidden or the control is off, the focus is not moved.
    if (successor && successor->isEnabled() && isVisible()) {
        successor->setFocus(Qt::OtherFocusReason);
        _focusPart.clear();
    } else if (!_busy) {
        // During a request the part is kept for the build that follows it. Once idle it is
        // dropped, so that a later build does not pull the focus away from where the learner has
        // gone since.
        _focusPart.clear();
    }
}

// Records the text for texts() along with making its widget. Notices, the status headline and the
// hour count are made elsewhere and add themselves to _texts by hand.
QWidget* BillingScreen::_text(const QString& text, const MivoTextStyle& style, QWidget* parent) {
    _texts << text;
    return new DirectedText(text, style, parent);
}

// Brings the present widgets into the state that a build with _busy set would give them, as far as
// the focus allows.
void BillingScreen::_showBusy() {
    const AppStrings strings = AppStrings::of(this);
    const QWidget* focus = QApplication::focusWidget();
    for (qsizetype i = 0; i < _buttons.size(); ++i) {
        MivoButton* button = _buttons[i].data();
        if (!button)
            continue;
        const QString key = _buttonKeys.value(i);
        if (key == u"continueCheckout") {
            // Its name keeps the plan it names.
            const QString busyLabel = strings.text(QStringLiteral("preparingCheckout"));
            QString name = button->accessibleName();
            // The name starts with the label and goes on with the plan, so just the first part is
            // exchanged. This has to happen before setLabel(), because the old label gives the
            // length to replace.
            if (name.startsWith(button->label()))
                name.replace(0, button->label().size(), busyLabel);
            button->setLabel(busyLabel);
            button->setAccessibleName(name);
        }
        // Qt takes the focus from a widget that is disabled, so the focused button is set to
        // loading instead.
        if (button == focus || key == u"continueCheckout" || key == u"renewNow")
            button->setLoading(true);
        else
            button->setEnabled(false);
    }
    for (const QPointer<MivoToggle>& toggle : std::as_const(_toggles)) {
        if (toggle)
            toggle->setEnabled(false);
    }
    for (MivoIconButton* stepper : {_fewer.data(), _more.data()}) {
        // A focused stepper stays on for the same reason; its handler tests _busy and ignores the
        // press.
        if (stepper && stepper != focus)
            stepper->setEnabled(false);
    }
}

// The key is both the text to show and the name under which button() and the focus code find the
// button. Key and button are added together, which keeps the two lists parallel.
MivoButton* BillingScreen::_button(const QString& key, MivoButtonKind kind, QWidget* parent) {
    auto* button = new MivoButton(AppStrings::of(this).text(key), kind, parent);
    button->setExpand(true);
    _buttons << button;
    _buttonKeys << key;
    return button;
}

QWidget* BillingScreen::_surface(QWidget* child) {
    return new MivoCard(child);
}

// Builds from the stored state and fills the lists that _render() has just cleared. It must run
// after that clearing, and its widgets have no parent until the caller places them.
QWidget* BillingScreen::_content() {
    const AppStrings strings = AppStrings::of(this);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const QString error = errorText();
    if (!error.isEmpty()) {
        _texts << error;
        _errorNotice = new MivoNotice(MivoIcon::alertCircle, error, true);
        column->addWidget(_errorNotice);
        column->addSpacing(cardGap);
    }

    const auto notice = [&](const QString& key) {
        const QString text = strings.text(key);
        _texts << text;
        return new MivoNotice(MivoIcon::infoCircle, text, false);
    };

    auto* first = new QWidget;
    auto* firstColumn = new QVBoxLayout(first);
    firstColumn->setContentsMargins(0, 0, 0, 0);
    firstColumn->setSpacing(cardGap);
    // Stays null on a retake page and when neither tutoring nor a retake can be shown; the first
    // list then takes the full width.
    QWidget* second = nullptr;

    if (retakeOnly()) {
        const std::optional<BillingPrice> retake = _price(retakeProduct);
        if (!retake)
            firstColumn->addWidget(notice(QStringLiteral("retakePriceMissing")));
        else
            firstColumn->addWidget(
                _keyed(_planCard(strings.text(QStringLiteral("purchaseRetakeDescription"),
                                              {{"skill", _skillText()}}),
                                 retake, retake->title()),
                       retakeProduct));
    } else {
        const std::optional<BillingPrice> plusPrice = _price(plusProduct);
        // The status card needs no price, so a plan still held can be managed when its product is
        // missing from the list. Both cards use the key plusPlan, which lets the focus pass from
        // the offer to the status after a purchase.
        if (_plus && _plus->access())
            firstColumn->addWidget(
                _keyed(_statusCard(*_plus, plusPrice, strings.text(QStringLiteral("mivoPlus")),
                                   QStringLiteral("mivoPlusActive")),
                       plusPlan));
        else if (!plusPrice)
            firstColumn->addWidget(notice(QStringLiteral("plusPriceMissing")));
        else
            firstColumn->addWidget(
                _keyed(_planCard(strings.text(QStringLiteral("mivoPlusDescription")), plusPrice,
                                 strings.text(QStringLiteral("mivoPlus")),
                                 {strings.text(QStringLiteral("plusBenefitLessons")),
                                  strings.text(QStringLiteral("plusBenefitCancel")),
                                  strings.text(QStringLiteral("plusBenefitProgress"))}),
                       plusPlan));

        auto* list = new QWidget;
        auto* listColumn = new QVBoxLayout(list);
        listColumn->setContentsMargins(0, 0, 0, 0);
        listColumn->setSpacing(0);
        const auto addTo = [listColumn](QWidget* widget, int gap) {
            // The gap goes between two entries and not above the first: a retake panel alone
            // starts at the top, after a tutoring card it stands 12 px below.
            if (listColumn->count() > 0)
                listColumn->addSpacing(gap);
            listColumn->addWidget(widget);
        };
        bool any = false;
        if (const std::optional<BillingPrice> tutoringPrice = _price(tutoringProduct)) {
            any = true;
            const QString title = strings.text(QStringLiteral("tutoringPlanTitle"));
            addTo(new HomeSectionTitle(title), 0);
            if (_tutoring && _tutoring->access()) {
                addTo(_keyed(_statusCard(*_tutoring, tutoringPrice, title,
                                         QStringLiteral("tutoringActive")),
                             tutoringPlan),
                      0);
                // Extra hours are offered beside a tutoring plan that gives access, not beside the
                // offer of one.
                const std::optional<BillingPrice> hour = _price(hourProduct);
                if (hour && hour->active())
                    addTo(_keyed(_hoursCard(*hour), hourProduct), cardGap);
            } else {
                addTo(_keyed(_planCard(strings.text(QStringLiteral("tutoringDescription")),
                                       tutoringPrice, title, {},
                                       strings.text(QStringLiteral("tutoringPitchBody"))),
                             tutoringPlan),
                      0);
            }
        }
        const std::optional<BillingPrice> retake = _price(retakeProduct);
        // This panel only tells the price. The button that buys a retake is built in the other
        // branch, on a page opened for a retake.
        if (retake && retake->active()) {
            any = true;
            auto* inside = new QWidget;
            auto* panel = new QVBoxLayout(inside);
            panel->setContentsMargins(0, 0, 0, 0);
            panel->setSpacing(6);
            panel->addWidget(_text(strings.text(QStringLiteral("needAnotherTest")),
                                   MivoText::bodyStrong(), inside));
            panel->addWidget(
                _text(strings.text(QStringLiteral("perSkillRetake"),
                                   {{"amount", billingAmountText(strings, retake->amountToman())}}),
                      MivoText::small(), inside));
            addTo(_surface(inside), retakeGap);
        }
        // Until TwoLists adopts it the list has no parent, so an empty one has to be deleted here.
        if (any)
            second = list;
        else
            delete list;
    }

    if (second) {
        column->addWidget(new TwoLists(first, second));
    } else {
        column->addWidget(first);
    }
    column->addSpacing(24);
    column->addWidget(
        _text(strings.text(QStringLiteral("amountsToman")), MivoText::caption(), content));
    // The page's entry. With nothing to buy, renew or resume, none is declared: the page starts
    // on its first control, as a rule a plan's "Cancel renewal", which asks before it cancels.
    if (QWidget* entry = _actionIn(content))
        mivoSetEntry(entry);
    return content;
}

// The offer of a product, in one of three endings: no usable price gives a note that it is
// unavailable, a price without checkout gives the price and a note, and a price with checkout
// gives the buy button.
QWidget* BillingScreen::_planCard(const QString& description,
                                  const std::optional<BillingPrice>& price, const QString& title,
                                  const QStringList& benefits, const QString& pitch) {
    const AppStrings strings = AppStrings::of(this);
    // A missing or inactive price or an amount of 0 counts as not for sale. The lines below
    // dereference the price only where this holds.
    const bool showsPrice = price && price->active() && price->amountRial() > 0;
    auto* inside = new QWidget;
    auto* column = new QVBoxLayout(inside);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(_text(title, MivoText::small(), inside));
    if (showsPrice) {
        const bool plan = isPlan(price->productCode());
        // Follows the automatic switch, so the large amount changes with the build that each
        // switching brings about.
        const qint64 amount =
            _automaticFor(*price) ? price->automaticAmountToman() : price->amountToman();
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        const MivoTextStyle style = mivoDisplay(this, amountSize).withLineHeight(amountLineHeight);
        const MivoTextStyle unitStyle = MivoText::small();
        // Both stand on the amount's baseline: the unit is raised by the difference of the
        // room each line box leaves under its baseline.
        const auto belowBaseline = [](const MivoTextStyle& shown) {
            // The part of the line box under the baseline, split by the font's descent. A box of
            // 65 px with ascent 40 and descent 10 leaves 65 * 10 / 50 = 13 px; if the unit's box
            // leaves 4 px, the unit is raised by 9.
            const QFontMetricsF metrics(shown.font());
            return shown.lineBoxHeight() * metrics.descent() /
                   (metrics.ascent() + metrics.descent());
        };
        const int raise =
            std::max(0, int(std::lround(belowBaseline(style) - belowBaseline(unitStyle))));
        row->addWidget(_text(billingAmountText(strings, amount), style, inside), 0,
                       Qt::AlignBottom);
        auto* unit = new QVBoxLayout;
        unit->setContentsMargins(0, 0, 0, raise);
        // The stretch pushes the unit down to the row's bottom edge, from where the margin set
        // above lifts it onto the baseline.
        unit->addStretch(1);
        unit->addWidget(
            _text(strings.text(plan ? QStringLiteral("tomanPerMonth") : QStringLiteral("toman")),
                  unitStyle, inside));
        row->addLayout(unit, 1);
        column->addLayout(row);
    }
    if (!pitch.isEmpty())
        column->addWidget(_text(pitch, MivoText::bodyStrong(), inside));
    column->addWidget(_text(description, MivoText::body(), inside));
    for (const QString& benefit : benefits) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        // Aligned to the top, so that the mark stays by the first line when the text wraps.
        row->addWidget(new CheckMark(inside), 0, Qt::AlignTop);
        row->addWidget(_text(benefit, MivoText::body(), inside), 1);
        column->addLayout(row);
    }
    if (showsPrice && _hasDiscount(*price))
        column->addWidget(_autoTile(*price));
    if (!showsPrice) {
        column->addWidget(
            _text(strings.text(QStringLiteral("productUnavailable")), MivoText::small(), inside));
    } else if (price->checkoutAvailable()) {
        // Covers a build in the middle of a purchase, such as the one after its reload or a change
        // of language. _showBusy() in contrast changes the label and leaves the key as it was.
        MivoButton* buy = _button(_busy ? QStringLiteral("preparingCheckout")
                                        : QStringLiteral("continueCheckout"),
                                  MivoButtonKind::primary, inside);
        buy->setLoading(_busy);
        // Each plan's card has the same button: heard one by one, each names its plan.
        buy->setAccessibleName(spokenList(strings.locale(), {buy->label(), title}));
        // The price is copied into the handler, since the parameter ends with this call and the
        // button does not.
        connect(buy, &MivoPressable::tapped, this,
                [this, price = *price] { [[maybe_unused]] QCoro::Task<> buying = _buy(price); });
        column->addWidget(buy);
    } else {
        column->addWidget(_text(strings.text(QStringLiteral("checkoutNotConfigured")),
                                MivoText::small(), inside));
    }
    return _surface(inside);
}

QWidget* BillingScreen::_autoTile(const BillingPrice& price) {
    const AppStrings strings = AppStrings::of(this);
    // Basis points to whole percent, with the rest dropped: 1000 gives 10 and 1250 gives 12.
    const int percent = price.automaticDiscountBps() / 100;
    const QString line1 =
        strings.text(QStringLiteral("automaticWithdrawalPercent"), {{"percent", percent}});
    const QString line2 =
        strings.text(QStringLiteral("manualAutomaticPrice"),
                     {{"manual", billingAmountText(strings, price.amountToman())},
                      {"automatic", billingAmountText(strings, price.automaticAmountToman())}}) +
        u' ' + strings.text(QStringLiteral("automaticNeedsBank"));
    auto* tile = new QWidget;
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(_text(line1, MivoText::bodyStrong(), tile));
    texts->addWidget(_text(line2, MivoText::small(), tile));
    row->addLayout(texts, 1);
    auto* toggle = new MivoToggle(_automatic, line1, tile);
    toggle->setEnabled(!_busy);
    connect(toggle, &MivoToggle::changed, this, [this](bool value) {
        // The order under way has its payment mode fixed already, so a change that still arrives
        // is not taken over.
        if (_busy)
            return;
        _automatic = value;
        // Later: the toggle is inside its own signal.
        QMetaObject::invokeMethod(this, &BillingScreen::_render, Qt::QueuedConnection);
    });
    _toggles << toggle;
    row->addWidget(toggle, 0, Qt::AlignVCenter);
    auto* card = new MivoCard(tile);
    card->setFill(MivoColors::raised);
    card->setPadding(QMargins(14, 12, 14, 12));
    return card;
}

// The card of a plan that gives access: its state in words, two facts, and the actions that the
// state allows. A cancelled plan can be resumed, one neither cancelled nor past due can be
// cancelled, and paying is offered on top when the renewal is open.
QWidget* BillingScreen::_statusCard(const LearnerSubscription& subscription,
                                    const std::optional<BillingPrice>& price,
                                    const QString& planLabel, const QString& headlineKey) {
    const AppStrings strings = AppStrings::of(this);
    // Includes the test that there is a price, so the uses of *price below stand behind it.
    const bool canRenew =
        subscription.renewalOpen() && price && price->active() && price->checkoutAvailable();
    const bool pastDue = subscription.pastDue();
    auto* inside = new QWidget;
    auto* column = new QVBoxLayout(inside);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(_text(planLabel, MivoText::small(), inside));
    const QString headline = strings.text(pastDue ? QStringLiteral("pastDueTitle") : headlineKey);
    // Recorded by hand because this text is marked as a heading and so is not made through
    // _text().
    _texts << headline;
    auto* heading = new DirectedText(
        headline, mivoDisplay(this, headlineSize, pastDue ? pastDueColor : MivoColors::text),
        inside);
    heading->setHeading(true);
    column->addWidget(heading);
    column->addWidget(_text(_statusLine(subscription), MivoText::body(), inside));

    auto* facts = new QWidget(inside);
    auto* factsColumn = new QVBoxLayout(facts);
    factsColumn->setContentsMargins(0, 0, 0, 0);
    factsColumn->setSpacing(8);
    const auto fact = [&](const QString& label, const QString& value) {
        auto* row = new QHBoxLayout;
        row->addWidget(_text(label, MivoText::small(), facts), 1);
        row->addWidget(_text(value, MivoText::bodyStrong(), facts), 0);
        factsColumn->addLayout(row);
    };
    // Falls back from the end of access to the end of the period, and from there to the phrase
    // that billingDateText() has for a missing date.
    fact(strings.text(QStringLiteral("accessUntilLabel")),
         billingDateText(strings, subscription.accessUntil() ? subscription.accessUntil()
                                                             : subscription.currentPeriodEnd()));
    fact(strings.text(QStringLiteral("renewalLabel")),
         strings.text(subscription.cancelAtPeriodEnd()  ? QStringLiteral("renewalOff")
                      : subscription.automaticRenewal() ? QStringLiteral("renewalAutomatic")
                                                        : QStringLiteral("renewalManual")));
    auto* factsCard = new MivoCard(facts);
    factsCard->setFill(MivoColors::raised);
    factsCard->setPadding(QMargins(14, 12, 14, 12));
    column->addWidget(factsCard);

    if (canRenew && _hasDiscount(*price))
        column->addWidget(_autoTile(*price));
    // Both plans held, each card has the same buttons: heard one by one, each names its plan.
    const auto namedForPlan = [&strings, &planLabel](MivoButton* button) {
        button->setAccessibleName(spokenList(strings.locale(), {button->label(), planLabel}));
    };
    if (canRenew) {
        // A renewal is an ordinary purchase of the same product through _buy(); _runBuy()
        // recognises it by the access the plan gives. The two keys differ in label, and
        // _actionIn() ranks them alike.
        MivoButton* renew =
            _button(pastDue && subscription.automaticRenewal() ? QStringLiteral("payNow")
                                                               : QStringLiteral("renewNow"),
                    MivoButtonKind::primary, inside);
        renew->setLoading(_busy);
        namedForPlan(renew);
        connect(renew, &MivoPressable::tapped, this,
                [this, price = *price] { [[maybe_unused]] QCoro::Task<> buying = _buy(price); });
        column->addWidget(renew);
    }
    if (subscription.cancelAtPeriodEnd()) {
        MivoButton* resume =
            _button(QStringLiteral("resumeRenewal"),
                    canRenew ? MivoButtonKind::ghost : MivoButtonKind::primary, inside);
        resume->setEnabled(!_busy);
        namedForPlan(resume);
        // Captures a copy of the subscription. The parameter refers to the stored plan, which a
        // reload or _replace() exchanges, while _replace() needs the id as it was at the press.
        connect(resume, &MivoPressable::tapped, this, [this, subscription] {
            [[maybe_unused]] QCoro::Task<> resuming = _resume(subscription);
        });
        column->addWidget(resume);
    } else if (!pastDue) {
        MivoButton* cancel =
            _button(QStringLiteral("cancelRenewal"),
                    canRenew ? MivoButtonKind::ghost : MivoButtonKind::secondary, inside);
        cancel->setEnabled(!_busy);
        namedForPlan(cancel);
        connect(cancel, &MivoPressable::tapped, this, [this, subscription] {
            [[maybe_unused]] QCoro::Task<> cancelling = _cancel(subscription);
        });
        column->addWidget(cancel);
    }
    return _surface(inside);
}

// Sells extra hours by the count in _hours, which lives in the screen and so survives the rebuild
// after each press. The label, the steppers' limits and the amount to pay are all derived from it
// here.
QWidget* BillingScreen::_hoursCard(const BillingPrice& price) {
    const AppStrings strings = AppStrings::of(this);
    auto* inside = new QWidget;
    auto* column = new QVBoxLayout(inside);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(
        _text(strings.text(QStringLiteral("extraHourTitle")), MivoText::bodyStrong(), inside));
    column->addWidget(
        _text(strings.text(QStringLiteral("extraHourDescription"),
                           {{"amount", billingAmountText(strings, price.amountToman())}}),
              MivoText::small(), inside));

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    _fewer =
        new MivoIconButton(MivoIcon::minus, strings.text(QStringLiteral("fewerHours")), inside);
    _fewer->setDiameter(stepperDiameter);
    _fewer->setFill(MivoColors::raised);
    _fewer->setEnabled(!_busy && _hours > minHours);
    connect(_fewer, &MivoPressable::tapped, this, [this] {
        // Tested again although the button is disabled at the limit: _showBusy() leaves a focused
        // stepper on, and _hours must not leave its range.
        if (_busy || _hours <= minHours)
            return;
        --_hours;
        // Rebuilds the card with the new count and amount. _restoreFocus() returns the focus to
        // this button, or to its partner when the limit is reached.
        _render();
    });
    const QString count = strings.text(QStringLiteral("durationHours"), {{"h", _hours}});
    _texts << count;
    auto* shown = new DirectedText(count, MivoText::bodyStrong(), inside);
    shown->setAlignment(Qt::AlignHCenter);
    shown->setFixedWidth(stepperSlot);
    _more = new MivoIconButton(MivoIcon::plus, strings.text(QStringLiteral("moreHours")), inside);
    _more->setDiameter(stepperDiameter);
    _more->setFill(MivoColors::raised);
    _more->setEnabled(!_busy && _hours < maxHours);
    connect(_more, &MivoPressable::tapped, this, [this] {
        if (_busy || _hours >= maxHours)
            return;
        ++_hours;
        _render();
    });
    // Built again with each press, the button keeps the keyboard and is heard again: with the
    // count it has set.
    _fewer->setAccessibleDescription(count);
    _more->setAccessibleDescription(count);
    row->addWidget(_fewer);
    row->addWidget(shown, 0, Qt::AlignVCenter);
    row->addWidget(_more);
    row->addStretch(1);

    // Made without _button(), as its label carries an amount and is more than the text of a key;
    // it is therefore entered in both lists by hand. At 500000 toman an hour, 3 hours show
    // 1500000.
    auto* pay = new MivoButton(
        strings.text(QStringLiteral("payAmount"),
                     {{"amount", billingAmountText(strings, price.amountToman() * _hours)}}),
        MivoButtonKind::primary, inside);
    pay->setCompact(true);
    pay->setLoading(_busy);
    // Without checkout the button stays visible but off, so the amount can still be read.
    pay->setEnabled(price.checkoutAvailable() && !_busy);
    _buttons << pay;
    _buttonKeys << QStringLiteral("payAmount");
    // The count is read at the press. It equals the one in the label, because each change of
    // _hours builds the card again.
    connect(pay, &MivoPressable::tapped, this,
            [this, price] { [[maybe_unused]] QCoro::Task<> buying = _buy(price, _hours); });
    row->addWidget(pay);
    column->addLayout(row);
    return _surface(inside);
}

} // namespace mivo
