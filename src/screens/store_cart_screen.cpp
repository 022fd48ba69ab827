/*
 * Shows the cart from the store controller's quote and runs the coupon, removal and payment steps
 * a shopper starts there. Loading, resizing, language changes and finished actions lead to
 * _render, which compares a text signature of the page with the last one shown and either updates
 * only the busy states or has _content build a new body. The parts of that body are kept in
 * pointers that _forgetParts clears before each build; the focus, busy and pay error steps read
 * them. The actions are coroutines holding the screen as a QPointer, tested after a wait because
 * the page may have closed meanwhile.
 */
#include "screens/store_cart_screen.h"

#include "app/app_session.h"
#include "app/mivo_layout.h"
#include "app/mivo_links.h"
#include "app/mivo_nav.h"
#include "app/mivo_screen.h"
#include "app/session_scope.h"
#include "app/store_controller.h"
#include "app/store_scope.h"
#include "l10n/app_strings.h"
#include "l10n/store_texts.h"
#include "screens/store/store_display.h"
#include "screens/store/store_info_row.h"
#include "screens/store/store_price.h"
#include "services/core_api.h"
#include "services/core_api_exception.h"
#include "services/records/store_order.h"
#include "ui/desktop_browser_launcher.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/drop_later.h"
#include "ui/kit/live_region.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_dialog_body.h"
#include "ui/kit/mivo_dialogs.h"
#include "ui/kit/mivo_divider.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_loading.h"
#include "ui/kit/mivo_modal_route.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/kit/mivo_text_field.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_icon_painter.h"
#include "ui/mivo_text.h"
#include "ui/open_web_address.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace mivo {

namespace {

constexpr QColor reasonColor = MivoColors::danger;
constexpr QColor couponColor = MivoColors::gold;
constexpr QColor highlightColor = MivoColors::goldText;
// Opacity of a whole line's card when the quote excludes its book.
constexpr qreal dimmed = 0.6;
// Goes under every cart line, the last one too, so it also parts the lines from the coupon card.
constexpr int lineGap = 12;
// U+2212 and a space before an amount taken off.
const QString minus = QStringLiteral("\u2212 ");

// Zeroes the margins, which Qt would otherwise take from the style. The layout installs itself on
// the widget, so the widget must not have one yet.
QVBoxLayout* column(QWidget* widget, int spacing = 0) {
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// Adds the unit word after the number. Texts with an {amount} placeholder are given tomanText
// alone, without this word.
QString tomanAmount(const AppStrings& strings, qint64 amount) {
    return tomanText(strings, amount) + QStringLiteral(" ") + strings.text(QStringLiteral("toman"));
}

// Every typed letter in capitals, the caret where it was.
MivoEditValue capitals(const MivoEditValue& value) {
    return {value.text.toUpper(), value.cursor};
}

// A highlighted strip with the amount saved.
class SavedStrip : public QWidget {
public:
    SavedStrip(const QString& text, QWidget* parent)
        : QWidget(parent) {
        auto* layout = column(this);
        // Replaces the zero margins column has just set, keeping the text clear of the rounded
        // corners.
        layout->setContentsMargins(14, 10, 14, 10);
        auto* label =
            new DirectedText(text, MivoText::bodyStrong().withColor(highlightColor), this);
        label->setAlignment(Qt::AlignHCenter);
        layout->addWidget(label);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(MivoColors::warm);
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
    }
};

// The empty cart's picture: the cart glyph in a soft circle.
class CartPicture : public QWidget {
public:
    explicit CartPicture(QWidget* parent)
        : QWidget(parent) {
        // A fixed square, so the ellipse drawn over the whole rect comes out as a circle.
        setFixedSize(72, 72);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(MivoColors::raised);
        painter.drawEllipse(QRectF(rect()));
        MivoIconPainter::paint(painter, QRectF(rect()), MivoIcon::shoppingCartPlus, 34,
                               MivoColors::muted);
    }
};

} // namespace

// Builds the parts that last as long as the screen: the frame, the spoken line under it and the
// orders button. Only the frame's body is replaced later, by _render.
StoreCartScreen::StoreCartScreen(QWidget* parent)
    : QWidget(parent)
    , _launcher(std::make_shared<DesktopBrowserLauncher>()) {
    _frame = new MivoScreen(new MivoLoading, MivoScreenOptions::page(MivoDest::library), this);
    auto* layout = column(this);
    layout->addWidget(_frame);
    _told = new DirectedText(QString(), MivoText::caption(), this);
    _told->setLive(true);
    // Without height the line takes no room on the page; it is there for _tell to speak through.
    _told->setFixedHeight(0);
    _told->hide(); // shown with its first message: no empty alert as the page shows
    layout->addWidget(_told);
    // Has no label yet: _applyFrame sets it in the current language with each new build.
    _orders = new MivoIconButton(MivoIcon::history, QString());
    _orders->setDiameter(44);
    _orders->setIconSize(22);
    connect(_orders, &MivoPressable::tapped, this,
            [this] { MivoNav::read(this).go(MivoLinks::orders()); });
    _frame->setActions({_orders});

    // A coupon problem belongs to the visit that met it.
    StoreScope::read(this).setCouponProblem(QString());
    // A QCoro task starts at once and runs on after its Task object is gone, so letting the
    // variable go does not stop the load. The same holds for the other unused tasks here.
    [[maybe_unused]] QCoro::Task<> cart = StoreScope::read(this).loadCart(true);
    // The first signature always holds separators, so it differs from the empty _shown and the
    // first call builds a body.
    rebuild();
}

StoreCartScreen::~StoreCartScreen() = default;

// Chooses between the stacked and the side-by-side layout in _content. It is part of the
// signature, so a resize that crosses wideFrom builds the page anew, while one that stays on the
// same side does not.
bool StoreCartScreen::narrow() const {
    return storeContentWidth(this) < wideFrom;
}

// The cards in the quote's order. A pointer goes null when its card is destroyed, and such entries
// are left out.
QList<MivoCard*> StoreCartScreen::lines() const {
    QList<MivoCard*> shown;
    for (const QPointer<MivoCard>& line : _lines) {
        if (line)
            shown << line;
    }
    return shown;
}

// Filtered like lines(). _applyBusy goes through these buttons, and _successorOf picks one by its
// position.
QList<MivoIconButton*> StoreCartScreen::removeButtons() const {
    QList<MivoIconButton*> shown;
    for (const QPointer<MivoIconButton>& button : _removes) {
        if (button)
            shown << button;
    }
    return shown;
}

// _payTask takes its own share of the launcher as it starts, so a launcher set during a payment
// serves the next one.
void StoreCartScreen::setBrowserLauncher(std::shared_ptr<BrowserLauncher> launcher) {
    _launcher = std::move(launcher);
}

// Turns a service code into the text shown at the coupon field or under the pay button. A code not
// listed, an empty one included, gets the general couponUnknown text.
QString StoreCartScreen::_couponMessage(const AppStrings& strings, const QString& code) {
    if (code == u"coupon_inactive")
        return strings.text(QStringLiteral("couponInactive"));
    if (code == u"coupon_not_started")
        return strings.text(QStringLiteral("couponNotStarted"));
    if (code == u"coupon_expired")
        return strings.text(QStringLiteral("couponExpired"));
    if (code == u"coupon_exhausted")
        return strings.text(QStringLiteral("couponExhausted"));
    if (code == u"coupon_already_used")
        return strings.text(QStringLiteral("couponAlreadyUsed"));
    if (code == u"coupon_min_subtotal")
        return strings.text(QStringLiteral("couponMinSubtotal"));
    if (code == u"coupon_not_applicable")
        return strings.text(QStringLiteral("couponNotApplicable"));
    if (code == u"network")
        return strings.text(QStringLiteral("storeActionFailed"));
    return strings.text(QStringLiteral("couponUnknown"));
}

void StoreCartScreen::rebuild() {
    StoreScope::of(this);
    _render();
}

// Runs for every size step of a window drag, yet stays cheap: with an unchanged signature _render
// only sets the busy states again.
void StoreCartScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _render();
}

// The language code is in the signature, so a real change of language leads to a new build. The
// frame is tested because an event may come before it is made.
void StoreCartScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange && _frame)
        _render();
}

// Reached from the apply button and from submitting the field. It sends _couponText, which the
// field's textEdited handler keeps up to date.
void StoreCartScreen::_apply() {
    [[maybe_unused]] QCoro::Task<> apply = _applyTask(this, _couponText);
}

// Takes its arguments by value: a coroutine keeps its own copies of those across a wait, while a
// reference could outlive what it refers to.
QCoro::Task<> StoreCartScreen::_applyTask(QPointer<StoreCartScreen> screen, QString text) {
    StoreController& store = StoreScope::read(screen);
    const bool applied = co_await store.applyCoupon(std::move(text));
    if (!applied || !screen)
        co_return; // the text stays for correction; the problem shows through the store
    screen->_couponText.clear();
    // The typed text is not in the signature, so emptying _couponText alone would leave the old
    // text in the field. With _shown empty the next _render builds again, unless a payment is
    // holding the page.
    screen->_shown.clear();
    screen->_render();
    screen->_tell(couponAppliedText(AppStrings::of(screen), StoreScope::read(screen).couponCode()));
}

// The title comes along as a copy because the line it names may be gone from the quote when the
// message is spoken. A removal that did not succeed says nothing here.
QCoro::Task<> StoreCartScreen::_removeTask(QPointer<StoreCartScreen> screen, QString bookId,
                                           QString title) {
    const bool removed = co_await StoreScope::read(screen).removeFromCart(std::move(bookId));
    if (removed && screen)
        screen->_tell(AppStrings::of(screen).text(QStringLiteral("cartLineRemoved"),
                                                  {{QStringLiteral("title"), title}}));
}

QCoro::Task<> StoreCartScreen::_removeCouponTask(QPointer<StoreCartScreen> screen) {
    co_await StoreScope::read(screen).removeCoupon();
    if (screen)
        screen->_tell(AppStrings::of(screen).text(QStringLiteral("cartCouponRemoved")));
}

void StoreCartScreen::_tell(const QString& message) {
    // isHidden asks about this widget's own state. isVisible would also be false while a parent is
    // hidden, and a later message would then be taken for the first.
    if (_told->isHidden()) {
        _told->setText(message);
        _told->show(); // showing says it
    } else if (_told->text() == message) {
        announceLive(_told); // the same news again: heard again
    } else {
        _told->setText(message); // a shown live text says its new message
    }
}

// Starts one payment at a time: a second tap while _busy is set does nothing. The flag goes up
// before _render, so that call keeps the page and only turns the pay button busy.
void StoreCartScreen::_pay() {
    if (_busy)
        return;
    _busy = true;
    _payError.reset();
    _showPayError();
    _render();
    [[maybe_unused]] QCoro::Task<> pay = _payTask(this);
}

// Checks out, then shows the order, asks the simulator's question or opens the payment address.
// Any failure is first stored and then sorted by its code, and _endPay closes the run if the
// screen is still there.
QCoro::Task<> StoreCartScreen::_payTask(QPointer<StoreCartScreen> screen) {
    // The texts, the store pointer and the launcher are taken before the first wait, while the
    // screen is known to exist. The store is guarded on its own, as it may go separately.
    const AppStrings strings = AppStrings::of(screen);
    const QPointer<StoreController> store(&StoreScope::read(screen));
    const std::shared_ptr<BrowserLauncher> launcher = screen->_launcher;
    const auto showOrder = [](QPointer<StoreCartScreen> shown, const QString& id) {
        if (shown)
            MivoNav::read(shown).replace(MivoLinks::order(id));
    };
    // C++ allows no co_await inside a catch block, and some failures need further store calls. The
    // exception is kept here and handled after the try.
    std::exception_ptr failure;
    try {
        // The store takes in an order that comes back paid, whether or not this page is still
        // there to see it.
        const StoreOrder order = co_await store->checkout();
        if (!screen || !store)
            co_return;
        // Three ways on: a paid order goes straight to its page, one with the simulator asks for
        // an outcome first, and any other opens its payment address before its page shows.
        if (order.paid()) {
            showOrder(screen, order.id());
        } else if (order.simulatorEnabled()) {
            // The button handlers are made before the dialog they close exists. They share this
            // holder, which is filled right after the dialog is made.
            auto body = std::make_shared<QPointer<QWidget>>();
            auto* dialog = new MivoDialogBody(
                strings.text(QStringLiteral("localPaymentSimulator")),
                strings.text(QStringLiteral("simulatePayment"),
                             {{"amount", tomanText(strings, order.total())}}),
                mivoDialogActions(
                    strings.text(QStringLiteral("simulateFailure")),
                    strings.text(QStringLiteral("simulateSuccess")),
                    [body] { MivoModalRoute::close(*body, QVariant(QStringLiteral("failed"))); },
                    [body] {
                        MivoModalRoute::close(*body, QVariant(QStringLiteral("succeeded")));
                    }));
            *body = dialog;
            const std::optional<QString> outcome =
                co_await showMivoDialog<QString>(screen, dialog, false);
            if (!screen)
                co_return;
            // A dialog closed without a choice settles nothing: the order's page opens with the
            // order as checkout returned it.
            if (!outcome || !store) {
                showOrder(screen, order.id());
            } else {
                // A failure here leaves the order pending with its key: paying again pays it.
                const StoreOrder settled = co_await store->simulatePayment(order.id(), *outcome);
                showOrder(screen, settled.id());
            }
        } else {
            // Only an address that starts with a lower-case http or https scheme opens, and only
            // when it is a well-formed web address.
            static const QRegularExpression webScheme(QStringLiteral("^https?://"));
            // An address that does not match, an empty one for instance, is passed over and the
            // order's page opens all the same. No wait lies between the last test of the screen
            // and this use of it.
            if (webScheme.match(order.checkoutUrl()).hasMatch())
                openWebAddress(order.checkoutUrl(), *launcher, screen);
            showOrder(screen, order.id());
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!screen)
        co_return;
    if (!failure) {
        screen->_endPay(std::nullopt);
        co_return;
    }
    // Has three states: nothing when the failure was not a CoreApiException, an empty text when
    // the refusal carried no code, else the code. Comparing an unset value with a code below is
    // simply false.
    std::optional<QString> code;
    try {
        std::rethrow_exception(failure);
    } catch (const CoreApiException& refused) {
        code = refused.code().value_or(QString());
    } catch (...) {
    }
    // Say the checkout refuses with "coupon_expired": the coupon is removed, the code becomes the
    // store's coupon problem, and _endPay gets the couponExpired text. The problem is set only
    // after the removal has come back, with the store tested again because it may go during that
    // wait.
    if (code && code->startsWith(QLatin1String("coupon_")) && store) {
        // The coupon the checkout refused goes, and the field tells why.
        co_await store->removeCoupon();
        if (store)
            store->setCouponProblem(*code);
    } else if (code == u"cart_empty" && store) {
        co_await store->loadCart(true);
    }
    // The store's clean-up above may have waited, so the screen is tested once more before it is
    // used.
    if (!screen)
        co_return;
    // An empty cart has no text of its own here: after the reload it gets the general text for the
    // failure, like any other code not named.
    if (code == u"billing_unavailable")
        screen->_endPay(strings.text(QStringLiteral("cartPaymentOff")));
    else if (code && code->startsWith(QLatin1String("coupon_")))
        screen->_endPay(_couponMessage(strings, *code));
    else
        screen->_endPay(strings.error(failure));
}

// Clears _busy before _render, which would otherwise hold the page as it is and never show what
// changed during the payment. With no error given, the _showPayError path just takes an old notice
// away.
void StoreCartScreen::_endPay(std::optional<QString> error) {
    _busy = false;
    _payError = std::move(error);
    // The page built anew with what changed meanwhile shows the failure too; else the failure
    // joins the summary as it is, the keyboard staying on the pay button it was on.
    if (!_render())
        _showPayError();
}

// Brings the notice under the pay button in line with _payError without building the page again.
// It also serves to remove the notice, when _payError is empty.
void StoreCartScreen::_showPayError() {
    if (_payErrorNotice)
        dropLater(_payErrorNotice);
    // Cleared in either case, so that an early return below leaves no pointer to the old notice.
    _payErrorNotice.clear();
    if (!_payError || !_payButton)
        return;
    // Under the pay button and its note, as the summary is built.
    QWidget* above = _paymentOff ? static_cast<QWidget*>(_paymentOff) : _payButton;
    // The button and its note sit in the summary's column, so their parent's layout is a box
    // layout and can take a widget at a given place.
    auto* layout = qobject_cast<QBoxLayout*>(above->parentWidget()->layout());
    if (!layout)
        return;
    _payErrorNotice =
        new MivoNotice(MivoIcon::alertCircle, *_payError, true, nullptr, above->parentWidget());
    // One place after the button or its note, which keeps the notice above the cartSecure line,
    // where _summary puts it too.
    layout->insertWidget(layout->indexOf(above) + 1, _payErrorNotice);
    _payErrorNotice->show(); // heard as it shows
    _payErrorNotice->reveal();
}

// Sets title, subtitle and labels only when _render builds anew; the language and the quote's
// lines are in the signature, so these texts follow both. An empty quote gets no count.
void StoreCartScreen::_applyFrame() {
    const AppStrings strings = AppStrings::of(this);
    const StoreController& store = StoreScope::read(this);
    MivoScreenOptions options = MivoScreenOptions::page(MivoDest::library);
    options.title = strings.text(QStringLiteral("cartTitle"));
    if (!store.quote().items().isEmpty())
        options.subtitle = strings.text(QStringLiteral("cartCount"), {{"n", store.cartCount()}});
    options.showBack = true;
    options.largeTitle = true;
    options.onBack = [this] { MivoNav::read(this).go(MivoLinks::store()); };
    options.maxWidth = maxWidth;
    _frame->setOptions(options);
    _orders->setLabel(strings.text(QStringLiteral("cartOrders")));
}

// Joins the values whose change calls for a new body. Anything new that _content shows belongs
// here too, or its change alone will not reach the page. The busy states, the typed coupon and the
// pay error are left out, as they are updated by other means.
QString StoreCartScreen::_signature() const {
    const StoreController& store = StoreScope::read(this);
    const StoreQuote& quote = store.quote();
    QStringList parts{AppStrings::of(this).languageCode(),
                      QString::number(narrow()),
                      QString::number(store.cartLoaded()),
                      QString::number(bool(store.cartError())),
                      store.couponCode(),
                      store.couponProblem(),
                      QString::number(quote.listTotal()),
                      QString::number(quote.saleSavings()),
                      QString::number(quote.discount()),
                      QString::number(quote.total()),
                      QString::number(quote.checkoutAvailable()),
                      quote.couponCode(),
                      QString::number(quote.couponApplied()),
                      quote.ruleNameFa(),
                      quote.ruleNameEn()};
    // Added in line order, so the same books in another order also give a new signature.
    for (const StoreQuoteLine& line : quote.items())
        parts << line.book().id() << line.excluded() << QString::number(line.book().price());
    // The separator keeps neighbouring values apart: without it "1" and "23" would join to the
    // same text as "12" and "3".
    return parts.join(QChar(0x1F));
}

// Returns true only when it built a new body. _endPay relies on this: a new summary already shows
// the pay error, an old one still needs it added.
bool StoreCartScreen::_render() {
    if (!_frame)
        return false;
    const QString signature = _signature();
    // While a payment runs the page stays as it is, its pay button busy: built anew, it would
    // hand the keyboard to a new pay button, which a screen reader hears again. The payment's end
    // shows what changed meanwhile (a coupon it took off).
    if (signature == _shown || (_busy && _payButton)) {
        _applyBusy();
        return false;
    }
    // Stored before the build, so a nested call with the same signature ends at the test above
    // instead of building again.
    _shown = signature;
    _applyFrame();
    // Read while the old body still stands, since its focus goes with it. If no known part has the
    // focus, a part remembered from an earlier build is kept.
    if (const QString part = _partOf(QApplication::focusWidget()); !part.isEmpty())
        _focusPart = part;
    // Must come before _content: the cart lines append to _lines and _removes, and each branch
    // there sets only the parts it makes.
    _forgetParts();
    _frame->setBody(mivoScrollPage(_content(), maxWidth));
    // New controls start out idle, so the busy states are set again, and before the focus step,
    // which asks whether the successor is enabled.
    _applyBusy();
    // The body was made anew: the focus goes back to the part used, or the one in its place,
    // once that is usable (not while the cart is busy).
    if (_focusPart.isEmpty())
        return true;
    QWidget* successor = _successorOf(_focusPart);
    // With no part to take over, as in an empty cart, or with the page not showing, the wish for
    // focus is dropped rather than kept for a later build.
    if (!successor || !isVisible()) {
        _focusPart.clear();
    } else if (successor->isEnabled()) {
        successor->setFocus(Qt::OtherFocusReason);
        _focusPart.clear();
    }
    return true;
}

// Names the focused control in a way that outlives the widget. The third line's remove button, for
// example, is "remove:2". Focus outside these parts gives an empty text.
QString StoreCartScreen::_partOf(const QWidget* focus) const {
    // The focus often lies on a child, such as the editor inside the coupon field, so a part also
    // counts when it is an ancestor of the focused widget.
    const auto holds = [focus](const QWidget* part) {
        return focus && part && (part == focus || part->isAncestorOf(focus));
    };
    if (holds(_couponField))
        return QStringLiteral("coupon");
    if (holds(_applyButton))
        return QStringLiteral("apply");
    if (holds(_removeCoupon))
        return QStringLiteral("removeCoupon");
    if (holds(_payButton))
        return QStringLiteral("pay");
    for (qsizetype i = 0; i < _removes.size(); ++i) {
        if (holds(_removes.at(i)))
            return QStringLiteral("remove:") + QString::number(i);
    }
    return {};
}

// Finds the control in the present body that stands for a part named by _partOf. May return null,
// for instance when the cart has become empty.
QWidget* StoreCartScreen::_successorOf(const QString& part) const {
    QWidget* coupon = _couponField ? static_cast<QWidget*>(_couponField->editor()) : nullptr;
    // Applying a coupon replaces the field and its button with a remove link, and removing it
    // brings them back. All three names therefore lead to whichever of the two is there now.
    if (part == QLatin1String("coupon") || part == QLatin1String("apply") ||
        part == QLatin1String("removeCoupon"))
        return coupon ? coupon : static_cast<QWidget*>(_removeCoupon.data());
    if (part == QLatin1String("pay"))
        return _payButton;
    // A removed line: the line now in its place, else the last one, else the pay button.
    const QList<MivoIconButton*> removes = removeButtons();
    if (removes.isEmpty())
        return _payButton;
    // With "remove:2" and two buttons left, min(2, 1) gives 1, the last line. With three or more
    // left it stays 2, the line that moved up into the gap.
    const qsizetype at = part.section(u':', 1).toInt();
    return removes.value(std::min(at, removes.size() - 1));
}

// Keeps two kinds of busy apart: a cart change turns off the remove buttons and sets the apply and
// pay buttons loading, while a payment by itself shows only on the pay button.
void StoreCartScreen::_applyBusy() {
    // Set on the parts shown rather than by building them again: a control the keyboard is on
    // stays, turned off or showing its spinner, until the cart's change comes back.
    const bool cartBusy = StoreScope::read(this).busy();
    for (MivoIconButton* remove : removeButtons())
        remove->setEnabled(!cartBusy);
    if (_applyButton)
        _applyButton->setLoading(cartBusy);
    if (_payButton)
        _payButton->setLoading(_busy || cartBusy);
}

// Clears pointers and deletes nothing; the old body is the frame's to replace. _payError is not
// touched, so that a new summary can show the failure again.
void StoreCartScreen::_forgetParts() {
    _notice.clear();
    _empty.clear();
    _lines.clear();
    _removes.clear();
    _couponField.clear();
    _applyButton.clear();
    _removeCoupon.clear();
    _payButton.clear();
    _paymentOff.clear();
    _payErrorNotice.clear();
    _summaryRows.clear();
}

// Picks one of four bodies, tested in this order: still loading, failed with nothing to show,
// empty, or the cart itself.
QWidget* StoreCartScreen::_content() {
    const AppStrings strings = AppStrings::of(this);
    StoreController& store = StoreScope::read(this);
    const StoreQuote& quote = store.quote();
    if (!store.cartLoaded() && !store.cartError())
        return MivoLoading::holdingTheKeyboard();
    // Only an error with no lines takes over the page. If a reload fails while the quote still has
    // lines, the cart stays in view.
    if (store.cartError() && quote.items().isEmpty()) {
        auto* link = new MivoLink(strings.text(QStringLiteral("tryAgain")));
        connect(link, &MivoPressable::tapped, this, [this] {
            [[maybe_unused]] QCoro::Task<> load = StoreScope::read(this).loadCart(true);
        });
        _notice = new MivoNotice(MivoIcon::cloudOff, strings.error(store.cartError()), true, link);
        return _notice;
    }
    if (quote.items().isEmpty())
        return _emptyCart();

    // Made under the screen: the covers read the session when they are made.
    auto* content = new QWidget(this);
    auto* linesColumn = new QWidget(content);
    auto* linesLayout = column(linesColumn);
    for (int i = 0; i < quote.items().size(); ++i) {
        // Lines are made in order, so an index in the quote is also the index in _removes that
        // _partOf turns into a name.
        linesLayout->addWidget(_cartLine(i));
        linesLayout->addSpacing(lineGap);
    }
    // In the same column as the lines, so a narrow page reads lines, coupon, summary from top to
    // bottom.
    linesLayout->addWidget(_couponCard(linesColumn));
    linesLayout->addStretch(1);
    QWidget* summary = _summary(content);
    if (narrow()) {
        auto* layout = column(content);
        layout->addWidget(linesColumn);
        layout->addSpacing(20);
        layout->addWidget(summary);
    } else {
        auto* layout = new QHBoxLayout(content);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(28);
        // The lines take the width the fixed summary leaves. Both align to the top, so the shorter
        // one is not stretched to the other's height.
        layout->addWidget(linesColumn, 1, Qt::AlignTop);
        summary->setFixedWidth(summaryWidth);
        layout->addWidget(summary, 0, Qt::AlignTop);
    }
    return content;
}

// Makes the card for one quote line and records it in _lines and its button in _removes. The index
// must lie within the quote's items.
QWidget* StoreCartScreen::_cartLine(int index) {
    const AppStrings strings = AppStrings::of(this);
    const StoreController& store = StoreScope::read(this);
    // Copied, so the reads below do not depend on the store keeping the same quote.
    const StoreQuoteLine line = store.quote().items().at(index);
    const StoreBook& book = line.book();
    const QString language = strings.languageCode();

    auto* inside = new QWidget(this);
    auto* row = new QHBoxLayout(inside);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    MivoBookCover* cover = storeCover(this, book, 11, 10);
    // Made with the screen as its parent, then moved into the row it is shown in.
    cover->setParent(inside);
    cover->setFixedSize(72, 96);
    row->addWidget(cover, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* title = new DirectedText(book.titleFor(language), MivoText::bodyStrong(), inside);
    title->setMaxLines(2);
    title->setEllipsis(true);
    texts->addWidget(title);
    if (!book.author().isEmpty()) {
        auto* author =
            new DirectedText(book.author(), MivoText::small().withColor(MivoColors::muted), inside);
        author->setMaxLines(1);
        author->setEllipsis(true);
        texts->addWidget(author);
    }
    // Stays empty for a book that can be bought, and for an exclusion code other than these two.
    // An empty reason means the price shows and the card is not dimmed.
    QString reason;
    if (line.excluded() == u"owned")
        reason = strings.text(QStringLiteral("cartOwnedLine"));
    else if (line.excluded() == u"unavailable")
        reason = strings.text(QStringLiteral("cartGoneLine"));
    if (!reason.isEmpty())
        texts->addWidget(
            new DirectedText(reason, MivoText::small().withColor(reasonColor), inside));
    else
        texts->addWidget(new StorePrice(book, false, inside), 0, Qt::AlignLeading);
    texts->addStretch(1);
    row->addLayout(texts, 1);

    auto* remove =
        new MivoIconButton(MivoIcon::trash, strings.text(QStringLiteral("cartRemove")), inside);
    // Heard one by one, every line's button would read "Remove" alone: each says its book.
    remove->setAccessibleDescription(book.titleFor(language));
    // The handler runs long after this method has returned, so it keeps its own copies of the id
    // and the title.
    connect(remove, &MivoPressable::tapped, this,
            [this, id = book.id(), title = book.titleFor(language)] {
                [[maybe_unused]] QCoro::Task<> removing = _removeTask(this, id, title);
            });
    row->addWidget(remove, 0, Qt::AlignTop);
    _removes << remove;

    auto* card = new MivoCard(inside);
    card->setAccessibleName(book.titleFor(language));
    // Heard with what shows under the title: the price, or why the book cannot be bought.
    card->setAccessibleDescription(reason.isEmpty() ? spokenPrice(strings, book) : reason);
    card->setTappable(true);
    connect(card, &MivoPressable::tapped, this,
            [this, slug = book.slug()] { MivoNav::read(this).go(MivoLinks::storeBook(slug)); });
    if (!reason.isEmpty()) {
        // The effect dims the card with everything in it, the remove button included, but changes
        // nothing about what can be tapped. The card owns the effect once it is set.
        auto* faded = new QGraphicsOpacityEffect(card);
        faded->setOpacity(dimmed);
        card->setGraphicsEffect(faded);
    }
    // The cart's entry: its first line, read before the coupon and the total.
    if (index == 0)
        mivoSetEntry(card);
    _lines << card;
    return card;
}

// Shows either the applied coupon with a link to remove it, or the field to enter one. The part
// not made keeps its null pointer from _forgetParts, which _successorOf reads to tell the two
// apart.
QWidget* StoreCartScreen::_couponCard(QWidget* parent) {
    const AppStrings strings = AppStrings::of(this);
    const StoreController& store = StoreScope::read(this);
    auto* inside = new QWidget;
    auto* layout = column(inside, 12);
    auto* heading =
        new DirectedText(strings.text(QStringLiteral("cartCoupon")), MivoText::heading(), inside);
    heading->setHeading(true);
    layout->addWidget(heading);
    // Needs both: a code the store holds but the quote did not apply still leads to the field.
    if (!store.couponCode().isEmpty() && store.quote().couponApplied()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(new StoreInfoRow({.icon = MivoIcon::circleCheck,
                                         .text = couponAppliedText(strings, store.couponCode()),
                                         .color = couponColor},
                                        inside),
                       1, Qt::AlignVCenter);
        auto* remove = new MivoLink(strings.text(QStringLiteral("cartRemoveCoupon")));
        remove->setParent(inside);
        connect(remove, &MivoPressable::tapped, this,
                [this] { [[maybe_unused]] QCoro::Task<> removing = _removeCouponTask(this); });
        row->addWidget(remove, 0, Qt::AlignVCenter);
        _removeCoupon = remove;
        layout->addLayout(row);
    } else {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        auto* field = new MivoTextField(1, 1, inside);
        field->setHint(strings.text(QStringLiteral("cartCouponHint")));
        // Codes read left to right even on a right-to-left page, while the leading alignment keeps
        // them at the side where a line starts.
        field->setTextDirection(Qt::LeftToRight);
        field->setTextAlignment(Qt::AlignLeading);
        field->setFormatters({capitals});
        // The field is new with every build, so what was typed so far is put back from
        // _couponText.
        field->setText(_couponText);
        // The problem is a service code, set by a refused checkout for one, and is turned into
        // words only here, in the current language.
        if (!store.couponProblem().isEmpty())
            field->setError(_couponMessage(strings, store.couponProblem()));
        connect(field, &MivoTextField::textEdited, this,
                [this](const QString& text) { _couponText = text; });
        connect(field, &MivoTextField::submitted, this, [this] { _apply(); });
        row->addWidget(field, 1, Qt::AlignTop);
        auto* apply =
            new MivoButton(strings.text(QStringLiteral("cartApply")), MivoButtonKind::secondary);
        apply->setParent(inside);
        connect(apply, &MivoPressable::tapped, this, [this] { _apply(); });
        row->addWidget(apply, 0, Qt::AlignTop);
        _couponField = field;
        _applyButton = apply;
        layout->addLayout(row);
    }
    return new MivoCard(inside, parent);
}

// Lists the quote's amounts and ends with the pay button. The total is taken from the quote and
// never worked out here from the rows above it.
QWidget* StoreCartScreen::_summary(QWidget* parent) {
    const AppStrings strings = AppStrings::of(this);
    const StoreController& store = StoreScope::read(this);
    const StoreQuote& quote = store.quote();
    auto* inside = new QWidget;
    auto* layout = column(inside, 10);
    auto* heading =
        new DirectedText(strings.text(QStringLiteral("cartSummary")), MivoText::heading(), inside);
    heading->setHeading(true);
    layout->addWidget(heading);

    // Each row is also kept as "label: value" in _summaryRows, in the order shown.
    const auto addRow = [&](const QString& label, const QString& value, QColor labelColor,
                            const MivoTextStyle& valueStyle) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(new DirectedText(label, MivoText::body().withColor(labelColor), inside), 1);
        auto* shown = new DirectedText(value, valueStyle, inside);
        // Follows the page's direction, not the value's own characters, so amounts with and
        // without a minus are laid out alike.
        shown->setTextDirection(layoutDirection());
        row->addWidget(shown, 0, Qt::AlignVCenter);
        layout->addLayout(row);
        _summaryRows << label + QStringLiteral(": ") + value;
    };
    const MivoTextStyle value = MivoText::body();
    addRow(strings.text(QStringLiteral("cartListTotal")), tomanAmount(strings, quote.listTotal()),
           MivoColors::muted, value);
    if (quote.saleSavings() > 0)
        addRow(strings.text(QStringLiteral("cartSaleSavings")),
               minus + tomanAmount(strings, quote.saleSavings()), highlightColor,
               value.withColor(highlightColor));
    if (quote.discount() > 0) {
        // One amount from the service, whether the coupon, the rule or both took it off: the
        // row names what did.
        const QString rule = quote.ruleName(strings.languageCode());
        // Four cases: neither coupon nor rule gives the plain discount label, a rule alone gives
        // its name, a coupon alone its applied text, and both together a text that names the two.
        QString label = rule.isEmpty() ? strings.text(QStringLiteral("cartDiscount")) : rule;
        if (quote.couponApplied())
            label = rule.isEmpty() ? couponAppliedText(strings, quote.couponCode())
                                   : couponText(strings, QStringLiteral("cartCouponAndRule"),
                                                quote.couponCode(), {{"rule", rule}});
        addRow(label, minus + tomanAmount(strings, quote.discount()), highlightColor,
               value.withColor(highlightColor));
    }
    layout->addWidget(new MivoDivider(0, inside));
    addRow(strings.text(QStringLiteral("cartTotal")),
           quote.total() == 0 ? strings.text(QStringLiteral("storeFreeTag"))
                              : tomanAmount(strings, quote.total()),
           MivoColors::text, mivoDisplay(this, 26));
    // Sale savings of 20,000 and a discount of 8,000 make the strip say 28,000. With both at zero
    // there is no strip.
    const qint64 saved = quote.saleSavings() + quote.discount();
    if (saved > 0)
        layout->addWidget(new SavedStrip(
            strings.text(QStringLiteral("cartSaved"), {{"amount", tomanText(strings, saved)}}),
            inside));

    // False when the quote has lines but none that can be bought, for instance when every book is
    // already owned.
    const bool buyable = !quote.buyable().isEmpty();
    auto* pay = new MivoButton(quote.total() == 0
                                   ? strings.text(QStringLiteral("cartGetFree"))
                                   : strings.text(QStringLiteral("cartPay"),
                                                  {{"amount", tomanText(strings, quote.total())}}),
                               MivoButtonKind::primary);
    pay->setParent(inside);
    pay->setExpand(true);
    // A free cart needs no payment service, so a total of 0 is enough once something is buyable. A
    // total of 50,000 also needs checkoutAvailable; without it the button is off and the note
    // below tells why.
    pay->setEnabled(buyable && (quote.total() == 0 || quote.checkoutAvailable()));
    connect(pay, &MivoPressable::tapped, this, [this] { _pay(); });
    layout->addSpacing(4);
    layout->addWidget(pay);
    _payButton = pay;
    // Shown only when the missing payment service is what stops the purchase, not when nothing in
    // the cart is buyable.
    if (buyable && quote.total() > 0 && !quote.checkoutAvailable()) {
        auto* off = new DirectedText(strings.text(QStringLiteral("cartPaymentOff")),
                                     MivoText::small().withColor(MivoColors::muted), inside);
        off->setAlignment(Qt::AlignHCenter);
        layout->addWidget(off);
        // Kept so that _showPayError puts its notice under this note rather than between it and
        // the button.
        _paymentOff = off;
    }
    // Carries a failure over into a new summary; on a summary that stays, _showPayError adds it
    // instead.
    if (_payError) {
        _payErrorNotice = new MivoNotice(MivoIcon::alertCircle, *_payError, true, nullptr, inside);
        layout->addWidget(_payErrorNotice);
    }
    auto* secure =
        new DirectedText(strings.text(QStringLiteral("cartSecure")), MivoText::caption(), inside);
    secure->setAlignment(Qt::AlignHCenter);
    layout->addWidget(secure);
    return new MivoCard(inside, parent);
}

// Records only _empty, so there is no pay button, coupon field or remove button for _successorOf
// to find here.
QWidget* StoreCartScreen::_emptyCart() {
    const AppStrings strings = AppStrings::of(this);
    auto* inside = new QWidget;
    auto* layout = column(inside);
    // Replaces the zero margins from column with room around the centred picture and texts.
    layout->setContentsMargins(8, 20, 8, 12);
    layout->addWidget(new CartPicture(inside), 0, Qt::AlignHCenter);
    layout->addSpacing(20);
    auto* title =
        new DirectedText(strings.text(QStringLiteral("cartEmpty")), mivoDisplay(this, 28), inside);
    title->setAlignment(Qt::AlignHCenter);
    title->setHeading(true);
    layout->addWidget(title);
    layout->addSpacing(8);
    auto* body = new DirectedText(strings.text(QStringLiteral("cartEmptyBody")),
                                  MivoText::body().withColor(MivoColors::muted), inside);
    body->setAlignment(Qt::AlignHCenter);
    layout->addWidget(body);
    layout->addSpacing(24);
    auto* browse =
        new MivoButton(strings.text(QStringLiteral("cartBrowse")), MivoButtonKind::primary);
    browse->setParent(inside);
    connect(browse, &MivoPressable::tapped, this,
            [this] { MivoNav::read(this).go(MivoLinks::store()); });
    layout->addWidget(browse, 0, Qt::AlignHCenter);
    // An empty cart's entry: the way to books.
    mivoSetEntry(browse);
    _empty = new MivoCard(inside);
    return _empty;
}

} // namespace mivo
