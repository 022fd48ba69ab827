/*
 * Lists the learner's orders as tappable cards, and defines the helpers that turn an order's
 * status, date and amount into colours and text, some of which the order page uses too. _load asks
 * the service, and its two handlers store either the orders or the error. _render then builds one
 * of four bodies: the error notice, the loading state, the empty card or the list. It reads that
 * state only while building, so it has to be called after each change to it.
 */
#include "screens/store_orders_screen.h"

#include "app/app_session.h"
#include "app/mivo_layout.h"
#include "app/mivo_links.h"
#include "app/mivo_nav.h"
#include "app/mivo_screen.h"
#include "app/session_scope.h"
#include "l10n/app_strings.h"
#include "l10n/date_texts.h"
#include "l10n/spoken_list.h"
#include "l10n/store_texts.h"
#include "screens/store/store_tag.h"
#include "services/core_api.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_chevron.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_loading.h"
#include "ui/kit/mivo_page.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"
#include "ui/widget_task.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace mivo {

namespace {

constexpr int cardGap = 10;
constexpr int titleSize = 15;
constexpr qreal titleLineHeight = 1.5;
constexpr int emptyHeadingSize = 26;

} // namespace

// The values are matched to OrderStatusLook by position: tag key, tag fill, tag text colour, title
// key, body key, panel fill. A field added or moved in the struct has to be changed in all three
// returns. Whatever is neither paid nor failed falls through to the pending look.
OrderStatusLook orderStatusLook(const StoreOrder& order) {
    if (order.paid())
        return {QStringLiteral("orderStatusPaid"),
                MivoColors::blueDeep,
                MivoColors::blueLight,
                QStringLiteral("orderPaidTitle"),
                QStringLiteral("orderPaidBody"),
                mivoArgb(0xFFD3E8DB)};
    if (order.failed())
        return {QStringLiteral("orderStatusFailed"),
                MivoColors::dangerFill,
                MivoColors::danger,
                QStringLiteral("orderFailedTitle"),
                QStringLiteral("orderFailedBody"),
                mivoArgb(0xFFF5D6DE)};
    return {QStringLiteral("orderStatusPending"),
            MivoColors::warm,
            MivoColors::goldText,
            QStringLiteral("orderPendingTitle"),
            QStringLiteral("orderPendingBody"),
            MivoColors::peach};
}

QString orderDateText(const AppStrings& strings, const std::optional<QDateTime>& instant) {
    if (!instant || !instant->isValid())
        return {};
    // Converted to local time before the day is taken, because the day can differ: 22:30 UTC is
    // already 02:00 of the next day at +03:30.
    return dateText(strings, instant->toLocalTime().date());
}

QString orderAmountText(const AppStrings& strings, qint64 amount) {
    // Zero is replaced as a whole, so the free text never stands beside the currency word. Other
    // amounts are the number, a space and the word.
    if (amount == 0)
        return strings.text(QStringLiteral("storeFreeTag"));
    return tomanText(strings, amount) + u' ' + strings.text(QStringLiteral("toman"));
}

StoreOrdersScreen::StoreOrdersScreen(QWidget* parent)
    : QWidget(parent) {
    _frame = new MivoScreen(new MivoLoading, MivoScreenOptions::page(MivoDest::library), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_frame);
    // Only the frame's options are set here; _load renders before it sends the request, so the
    // loading state needs no render of its own.
    _applyFrame();
    _load();
}

// Cards are held by QPointer, as a new body replaces them; those already destroyed are left out.
QList<MivoCard*> StoreOrdersScreen::cards() const {
    QList<MivoCard*> shown;
    for (const QPointer<MivoCard>& card : _cards) {
        if (card)
            shown << card;
    }
    return shown;
}

void StoreOrdersScreen::rebuild() {
    SessionScope::of(this);
    MivoNav::of(this);
}

void StoreOrdersScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The language is read while building, so the title and the body are both made again, from the
    // orders already held and without a new request.
    if (event->type() == QEvent::LocaleChange && _frame) {
        _applyFrame();
        _render();
    }
}

QString StoreOrdersScreen::_dateText(const std::optional<QDateTime>& instant) const {
    return orderDateText(AppStrings::of(this), instant);
}

void StoreOrdersScreen::_load() {
    // Cleared before rendering, because _render looks at the error first. A retry thus shows the
    // loading state, or the earlier list if there is one, while the request runs.
    _error = nullptr;
    _render();
    // Both handlers work on the screen handed to them and capture nothing. A failure leaves
    // _orders untouched, so a list loaded earlier comes back once the error is cleared.
    runFor(
        this, SessionScope::read(this).api().storeOrders(),
        [](StoreOrdersScreen& screen, QList<StoreOrder> orders) {
            screen._orders = std::move(orders);
            screen._render();
        },
        [](StoreOrdersScreen& screen, std::exception_ptr failure) {
            screen._error = std::move(failure);
            screen._render();
        });
}

void StoreOrdersScreen::_applyFrame() {
    MivoScreenOptions options = MivoScreenOptions::page(MivoDest::library);
    options.title = AppStrings::of(this).text(QStringLiteral("ordersTitle"));
    options.showBack = true;
    options.largeTitle = true;
    // Back leads to the cart whatever page came before. The callback is kept in the frame's
    // options, so it holds the page by QPointer.
    options.onBack = [screen = QPointer<StoreOrdersScreen>(this)] {
        if (screen)
            MivoNav::read(screen).go(MivoLinks::cart());
    };
    _frame->setOptions(options);
}

void StoreOrdersScreen::_render() {
    const AppStrings strings = AppStrings::of(this);
    // Emptied before the build, since _orderCard appends to _cards and the accessors should answer
    // for the new body alone.
    _notice.clear();
    _retry.clear();
    _empty.clear();
    _cards.clear();

    QWidget* content = nullptr;
    // The order of these tests matters. An error hides even a list already loaded, and an _orders
    // without a value means no reply yet, which is not the same as a reply with an empty list.
    if (_error) {
        auto* link = new MivoLink(strings.text(QStringLiteral("tryAgain")));
        connect(link, &MivoPressable::tapped, this, &StoreOrdersScreen::_load);
        _retry = link;
        _notice = new MivoNotice(MivoIcon::cloudOff, strings.error(_error), true, link);
        content = _notice;
    } else if (!_orders) {
        content = MivoLoading::holdingTheKeyboard();
    } else if (_orders->isEmpty()) {
        auto* inside = new QWidget;
        auto* column = new QVBoxLayout(inside);
        column->setContentsMargins(8, 20, 8, 20);
        column->setSpacing(8);
        auto* heading = new DirectedText(strings.text(QStringLiteral("ordersEmpty")),
                                         mivoDisplay(this, emptyHeadingSize), inside);
        heading->setAlignment(Qt::AlignHCenter);
        // Said as it shows: the page has nothing the keyboard lands on, which would read it.
        heading->setLive(true);
        auto* body = new DirectedText(strings.text(QStringLiteral("ordersEmptyBody")),
                                      MivoText::small(), inside);
        body->setAlignment(Qt::AlignHCenter);
        column->addWidget(heading);
        column->addWidget(body);
        _empty = new MivoCard(inside);
        content = _empty;
    } else {
        content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(cardGap);
        // as_const keeps the loop on the const iterators, so a QList whose data is shared is not
        // copied just to be read.
        for (const StoreOrder& order : std::as_const(*_orders))
            column->addWidget(_orderCard(order));
        // The page's entry: the latest order, the first card.
        mivoSetEntry(content);
        // The layout's spacing falls only between cards; this leaves room below the last one.
        column->addSpacing(cardGap);
    }
    _frame->setBody(mivoScrollPage(new MivoPage(content, columnWidth)));
}

QWidget* StoreOrdersScreen::_orderCard(const StoreOrder& order) {
    const AppStrings strings = AppStrings::of(this);
    const OrderStatusLook look = orderStatusLook(order);
    const QString date = _dateText(order.createdAt());

    auto* inside = new QWidget;
    auto* row = new QHBoxLayout(inside);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);

    auto* start = new QVBoxLayout;
    start->setSpacing(4);
    QStringList titles;
    for (const StoreOrderItem& item : order.items())
        titles << item.title();
    // Joined with the comma of the interface's language, whatever the titles' own.
    const QString books = spokenList(strings.locale(), titles);
    auto* title = new DirectedText(books,
                                   MivoText::bodyStrong()
                                       .withSize(titleSize)
                                       .withWeight(QFont::Bold)
                                       .withLineHeight(titleLineHeight),
                                   inside);
    // Only the drawn text is cut at two lines; the card's label below takes the full list of
    // titles.
    title->setMaxLines(2);
    title->setEllipsis(true);
    start->addWidget(title);
    start->addWidget(new DirectedText(date, MivoText::caption(), inside));
    // The stretch gives this column the width left over, so long titles wrap while the amount and
    // tag keep their own width.
    row->addLayout(start, 1);

    auto* end = new QVBoxLayout;
    end->setSpacing(6);
    const QString amountText = orderAmountText(strings, order.total());
    auto* amount = new DirectedText(amountText, MivoText::bodyStrong(), inside);
    amount->setAlignment(Qt::AlignTrailing);
    end->addWidget(amount, 0, Qt::AlignTrailing);
    end->addWidget(new StoreTag(strings.text(look.tagKey), look.tagFill, look.tagText, inside), 0,
                   Qt::AlignTrailing);
    row->addLayout(end);
    row->addWidget(new MivoChevron(MivoColors::muted, MivoChevron::defaultSize, inside), 0,
                   Qt::AlignVCenter);

    auto* card = new MivoCard(inside);
    card->setTappable(true);
    // Heard as one row: the books, the date, the amount and the status.
    QStringList spoken{books, date, amountText, strings.text(look.tagKey)};
    // An order without a date has an empty date text. Left in, it would put two separators in a
    // row; removed, the label reads "books. amount. status".
    spoken.removeAll(QString());
    card->setLabel(spoken.join(QStringLiteral(". ")));
    // The id is copied into the handler because order refers to an element of _orders, which a
    // later load replaces.
    connect(card, &MivoPressable::tapped, this,
            [this, id = order.id()] { MivoNav::read(this).go(MivoLinks::order(id)); });
    // Appended as the list is walked, which keeps cards() in the order of the orders.
    _cards << card;
    return card;
}

} // namespace mivo
