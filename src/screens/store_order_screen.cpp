/*
 * Shows one store order and keeps it current until its status settles. Loads started by opening
 * the page, the poll timer, the application's return or a button pass through _load to the
 * coroutine _run, which stores the order or the error and calls _render. _render builds the whole
 * body anew from _order, _error and _loading, so that state has to be set before it is called. A
 * load runs on after the call that started it and may outlast the page, which is why _run works
 * through a QPointer and tests it after each wait.
 */
#include "screens/store_order_screen.h"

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
#include "screens/store_orders_screen.h"
#include "services/core_api.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/home_section_title.h"
#include "ui/kit/mivo_divider.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_loading.h"
#include "ui/kit/mivo_page.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_icon_painter.h"
#include "ui/mivo_text.h"
#include "ui/mivo_wrap_layout.h"
#include "ui/open_web_address.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace mivo {

namespace {

constexpr int panelRadius = 28;
constexpr int statusIconSize = 36;
constexpr int statusTitleSize = 30;
constexpr qreal bodyOpacity = 0.75;
constexpr int actionSpacing = 10;
constexpr int sectionGap = 24;
constexpr int itemTitleSize = 15;

// The status glyph at the head of the panel.
class StatusIcon : public QWidget {
public:
    explicit StatusIcon(MivoIcon icon, QWidget* parent = nullptr)
        : QWidget(parent)
        , _icon(icon) {
        // Fixed both ways, so the column cannot stretch the glyph and rect() in paintEvent is the
        // 36 by 36 square it is painted into.
        setFixedSize(statusIconSize, statusIconSize);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        MivoIconPainter::paint(painter, QRectF(rect()), _icon, statusIconSize,
                               MivoColors::onPastel);
    }

private:
    MivoIcon _icon;
};

// Tests in the same order as orderStatusLook, so the glyph agrees with the colours and texts
// chosen there. An order neither paid nor failed gets the list glyph, just as it gets the pending
// look.
MivoIcon iconOf(const StoreOrder& order) {
    if (order.paid())
        return MivoIcon::circleCheck;
    if (order.failed())
        return MivoIcon::circleX;
    return MivoIcon::list;
}

} // namespace

StoreOrderScreen::StoreOrderScreen(QString orderId, QWidget* parent)
    : QWidget(parent)
    , _id(std::move(orderId)) {
    _frame = new MivoScreen(new MivoLoading, MivoScreenOptions::page(MivoDest::library), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_frame);
    _applyFrame();
    _render();

    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            &StoreOrderScreen::_applicationStateChanged);
    // QCoro runs a task at once up to its first real wait and lets it go on after the Task object
    // is destroyed, so dropping it here does not cancel the load. The request therefore starts
    // inside this constructor, after the frame it renders into exists.
    [[maybe_unused]] QCoro::Task<> first = _load();
    _poll = new QTimer(this);
    // In milliseconds, so 4000 is four seconds. The timer is the page's child and goes with it.
    _poll->setInterval(pollInterval);
    connect(_poll, &QTimer::timeout, this, &StoreOrderScreen::_tick);
    _poll->start();
}

// The buttons are held by QPointer because a new body replaces them. One already destroyed reads
// as null and is left out; the others keep their order.
QList<MivoButton*> StoreOrderScreen::actions() const {
    QList<MivoButton*> shown;
    for (const QPointer<MivoButton>& button : _actions) {
        if (button)
            shown << button;
    }
    return shown;
}

void StoreOrderScreen::rebuild() {
    SessionScope::of(this);
    MivoNav::of(this);
}

void StoreOrderScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Texts are looked up while the frame's options and the body are built, so a new language
    // needs both made again. The order is kept and not loaded again.
    if (event->type() == QEvent::LocaleChange && _frame) {
        _applyFrame();
        _render();
    }
}

void StoreOrderScreen::_tick() {
    // The timer runs for the page's life; it only loads while the order may still change.
    if (_following()) {
        [[maybe_unused]] QCoro::Task<> load = _load(true);
    }
}

void StoreOrderScreen::_applicationStateChanged(Qt::ApplicationState state) {
    // A learner coming back from the checkout in the browser has the order read at once, instead
    // of waiting up to 4 seconds for the next tick.
    if (state == Qt::ApplicationActive && _following()) {
        [[maybe_unused]] QCoro::Task<> load = _load(true);
    }
}

QCoro::Task<> StoreOrderScreen::_load(bool quiet) {
    // Only a load that is not quiet sets _loading, so the flag turns away later loads of both
    // kinds while it is set, whereas quiet loads can overlap one another. A call turned away gets
    // an already finished task, which a caller may still await.
    if (_loading)
        return []() -> QCoro::Task<> { co_return; }();
    if (!quiet) {
        // Set before rendering, since the check button takes its loading state from this flag.
        // _error is left alone: a retry keeps the error notice on the page until an order arrives.
        _loading = true;
        _render();
    }
    return _run(QPointer<StoreOrderScreen>(this), quiet);
}

// Static, with the page passed as a QPointer that the coroutine keeps, so a page closed during a
// wait is noticed instead of being reached through a dangling this.
QCoro::Task<> StoreOrderScreen::_run(QPointer<StoreOrderScreen> screen, bool quiet) {
    Q_UNUSED(quiet);
    // Looked up before the first wait, while the page still exists. The store is held by QPointer
    // because it may be gone by the time the reply is here.
    QPointer<StoreController> store = &StoreScope::read(screen);
    CoreApi* api = &SessionScope::read(screen).api();
    const QString id = screen->_id;
    try {
        StoreOrder order = co_await api->storeOrder(id);
        if (!screen)
            co_return;
        // Has to be worked out before _order is replaced. No order or a pending one followed by a
        // failed one gives true; failed followed by failed gives false, so the failure is
        // announced once.
        const bool failedNow = order.failed() && !(screen->_order && screen->_order->failed());
        screen->_order = order;
        screen->_error = nullptr;
        screen->_render();
        // Told once the load has settled, by the page it leaves on screen: a page built over
        // again a moment later would take its message away while it is still being read.
        if (failedNow)
            screen->_tellFailure = true;
        if (!order.pending() && !screen->_paidHandled) {
            // Set before the wait, so that loads that overlap hand it over once.
            screen->_paidHandled = true;
            // A paid order the learner's store has already taken in (an earlier visit, the cart
            // that paid it) leaves the present cart alone.
            if (store) {
                try {
                    co_await store->takeOrder(order);
                } catch (...) {
                    // The order stays shown as it is.
                }
            }
        }
    } catch (...) {
        // With an order already known a failed load changes nothing on the page. Without one the
        // notice is shown, and the timer goes on trying because _following still holds.
        if (screen && !screen->_order) {
            screen->_error = std::current_exception();
            screen->_render();
        }
    }
    // The page may have closed during either wait. This last render turns off the button's loading
    // state, and it is the one that picks up _tellFailure.
    if (screen) {
        screen->_loading = false;
        screen->_render();
    }
}

void StoreOrderScreen::_reopen(const StoreOrder& order) {
    // The address comes from the service: only an http or https page goes to the browser.
    if (_launcher)
        openWebAddress(order.checkoutUrl(), *_launcher, this);
    else
        openWebAddress(order.checkoutUrl(), this);
}

void StoreOrderScreen::_applyFrame() {
    MivoScreenOptions options = MivoScreenOptions::page(MivoDest::library);
    options.title = AppStrings::of(this).text(QStringLiteral("orderTitle"));
    options.showBack = true;
    options.largeTitle = true;
    // Back has a fixed target, the store, however the learner came here. The frame's options keep
    // this callback, so it holds the page by QPointer.
    options.onBack = [screen = QPointer<StoreOrderScreen>(this)] {
        if (screen)
            MivoNav::read(screen).go(MivoLinks::store());
    };
    _frame->setOptions(options);
}

void StoreOrderScreen::_render() {
    const AppStrings strings = AppStrings::of(this);
    // Dropped first, so the accessors answer only for the body about to be built. _itemRows must
    // restart at 0 as well, because _itemsOf counts on from it and decides by it where a divider
    // goes.
    _notice.clear();
    _retry.clear();
    _panel.clear();
    _actions.clear();
    _itemRows = 0;

    QWidget* content = nullptr;
    if (!_order && _error) {
        auto* link = new MivoLink(strings.text(QStringLiteral("tryAgain")));
        connect(link, &MivoPressable::tapped, this,
                [this] { [[maybe_unused]] QCoro::Task<> load = _load(); });
        _retry = link;
        _notice = new MivoNotice(MivoIcon::cloudOff, strings.error(_error), true, link);
        content = _notice;
    } else if (!_order) {
        content = MivoLoading::holdingTheKeyboard();
    } else {
        content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(_panelOf(*_order));
        column->addSpacing(sectionGap);
        column->addWidget(new HomeSectionTitle(strings.text(QStringLiteral("orderItems"))));
        column->addWidget(_itemsOf(*_order));
    }
    _frame->setBody(mivoScrollPage(new MivoPage(content, columnWidth)));
    // _panelOf has read the flag by now. Clearing it keeps a later build, such as one for a
    // language change, from announcing the same failure again.
    _tellFailure = false;
}

QWidget* StoreOrderScreen::_panelOf(const StoreOrder& order) {
    const AppStrings strings = AppStrings::of(this);
    const OrderStatusLook look = orderStatusLook(order);
    auto* inside = new QWidget;
    auto* column = new QVBoxLayout(inside);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(10);
    column->addWidget(new StatusIcon(iconOf(order), inside), 0, Qt::AlignLeading);
    auto* title =
        new DirectedText(strings.text(look.titleKey),
                         mivoDisplay(this, statusTitleSize, MivoColors::onPastel), inside);
    title->setHeading(true);
    // A failed payment is heard as it shows, as a failure on the billing page is.
    title->setLive(order.failed() && _tellFailure);
    column->addWidget(title);
    column->addWidget(new DirectedText(
        strings.text(look.bodyKey),
        MivoText::body().withColor(mivoFaded(MivoColors::onPastel, bodyOpacity)), inside));

    auto* buttons = new QWidget(inside);
    // The page's entry: the first way on ("Back to cart" for a failed payment), not Back.
    mivoSetEntry(buttons);
    auto* wrap = new MivoWrapLayout(buttons, actionSpacing, actionSpacing, Qt::AlignLeading);
    // Puts each button into the layout and into _actions together, so actions() lists them in the
    // order shown.
    const auto add = [&](const char* key, MivoButtonKind kind, auto action) {
        auto* button = new MivoButton(strings.text(QLatin1String(key)), kind, buttons);
        connect(button, &MivoPressable::tapped, this, action);
        wrap->addWidget(button);
        _actions << button;
        return button;
    };
    // The path is moved into the returned handler, since this parameter is gone long before a tap.
    const auto go = [this](QString path) {
        return [this, path = std::move(path)] { MivoNav::read(this).go(path); };
    };
    if (order.paid()) {
        // The reader opens a single book, so its button appears for exactly one item. With three
        // items, say, the library button is the only one and becomes the primary.
        if (order.items().size() == 1) {
            add("storeRead", MivoButtonKind::primary,
                go(MivoLinks::bookReader(order.items().first().bookId())));
            add("orderToLibrary", MivoButtonKind::secondary, go(MivoLinks::library()));
        } else {
            add("orderToLibrary", MivoButtonKind::primary, go(MivoLinks::library()));
        }
    } else if (order.failed()) {
        add("orderBackToCart", MivoButtonKind::primary, go(MivoLinks::cart()));
    } else {
        MivoButton* check = add("orderCheck", MivoButtonKind::primary,
                                [this] { [[maybe_unused]] QCoro::Task<> load = _load(); });
        // Lit only by a load that is not quiet; polling leaves the button as it is.
        check->setLoading(_loading);
        // Without a checkout address there is nothing to open again, and checking is the only
        // action offered.
        if (!order.checkoutUrl().isEmpty()) {
            add("orderReopen", MivoButtonKind::secondary, [this] {
                if (_order)
                    _reopen(*_order);
            });
        }
    }
    column->addWidget(buttons);

    auto* card = new MivoCard(inside);
    card->setFill(look.panelFill);
    card->setCornerRadius(panelRadius);
    _panel = card;
    return card;
}

QWidget* StoreOrderScreen::_itemsOf(const StoreOrder& order) {
    const AppStrings strings = AppStrings::of(this);
    auto* inside = new QWidget;
    auto* column = new QVBoxLayout(inside);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // A divider goes above each row but the first. Two books with a discount give 2 + 1 + 1 = 4
    // rows and 3 dividers, and _itemRows ends at 4, the discount's row included.
    const auto addRow = [&](QWidget* title, const QString& amount, bool strong) {
        if (_itemRows > 0)
            column->addWidget(new MivoDivider(0, inside));
        auto* row = new QHBoxLayout;
        row->setSpacing(14);
        row->addWidget(title, 1);
        auto* price = new DirectedText(
            amount, strong ? MivoText::bodyStrong().withWeight(QFont::Bold) : MivoText::body(),
            inside);
        price->setAlignment(Qt::AlignTrailing);
        row->addWidget(price, 0, Qt::AlignTop);
        column->addLayout(row);
        ++_itemRows;
    };
    for (const StoreOrderItem& item : order.items()) {
        auto* title =
            new DirectedText(item.title(), MivoText::body().withSize(itemTitleSize), inside);
        title->setMaxLines(2);
        title->setEllipsis(true);
        addRow(title, orderAmountText(strings, item.price()), false);
    }
    if (order.discount() > 0) {
        // What was taken off, on its own line, as on the cart. The order keeps one amount for
        // its coupon and any offer together, so the coupon is named beside it, not for all of it.
        const QString label =
            order.couponCode().isEmpty()
                ? strings.text(QStringLiteral("cartDiscount"))
                : couponText(strings, QStringLiteral("orderCouponDiscount"), order.couponCode());
        auto* title =
            new DirectedText(label, MivoText::body().withColor(MivoColors::goldText), inside);
        addRow(title, QStringLiteral("\u2212 ") + orderAmountText(strings, order.discount()),
               false);
    }
    // A total of 0 is written by orderAmountText as the free tag's text, without a currency word.
    addRow(new DirectedText(strings.text(QStringLiteral("cartTotal")),
                            MivoText::bodyStrong().withWeight(QFont::Bold), inside),
           orderAmountText(strings, order.total()), true);
    return new MivoCard(inside);
}

} // namespace mivo
