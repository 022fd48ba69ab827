/*
 * Shows one store book with its price, actions, description, details and two shelves of other
 * books. Each load result is stored, raises a version number and goes to _render(), which rebuilds
 * the whole body when its key of language, version, width class, ownership and cart state has
 * changed, and otherwise refreshes the buttons' loading marks. An action marks the screen busy
 * while a coroutine talks to the store, and the focus is put back afterwards. The content has to
 * be built before the bottom bar, because the buy card makes the button that the bar places.
 */
#include "screens/store_book_screen.h"

#include "app/app_session.h"
#include "app/mivo_layout.h"
#include "app/mivo_links.h"
#include "app/mivo_nav.h"
#include "app/mivo_screen.h"
#include "app/session_scope.h"
#include "app/store_controller.h"
#include "app/store_scope.h"
#include "l10n/app_strings.h"
#include "l10n/language_names.h"
#include "l10n/store_texts.h"
#include "screens/store/cart_button.h"
#include "screens/store/store_colors.h"
#include "screens/store/store_display.h"
#include "screens/store/store_info_row.h"
#include "screens/store/store_pill.h"
#include "screens/store/store_price.h"
#include "screens/store/store_shelf.h"
#include "screens/store/store_tag.h"
#include "services/core_api.h"
#include "services/load_outcome.h"
#include "services/records/store_book_page.h"
#include "ui/desktop_browser_launcher.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/home_section_title.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_divider.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_loading.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_page.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/kit/mivo_toast.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"
#include "ui/mivo_wrap_layout.h"
#include "ui/open_web_address.h"
#include "ui/widget_task.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace mivo {

namespace {

constexpr int pageSize = 12;
constexpr QColor authorColor = MivoColors::blueLight;
constexpr QColor offFill = MivoColors::gold;
constexpr QColor offText = MivoColors::onGold;
constexpr QColor saleColor = MivoColors::goldText;
// Caps both the description and the details card, so that the two sections share one widest edge.
constexpr int descriptionWidth = 760;
constexpr int collapsedLines = 6;
constexpr int labelWidth = 110;

// The book's first category's palette colour; peach without a category.
QColor coverFill(const StoreBook& book) {
    return storeCategoryColor(book.categories().isEmpty() ? QStringLiteral("peach")
                                                          : book.categories().first().color());
}

// A rounded fill of one colour behind its layout's children.
class Panel : public QWidget {
public:
    Panel(QColor fill, qreal radius, QWidget* parent = nullptr)
        : QWidget(parent)
        , _fill(fill)
        , _radius(radius) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(_fill);
        painter.drawRoundedRect(QRectF(rect()), _radius, _radius);
    }

private:
    QColor _fill;
    qreal _radius;
};

// The strip at the bottom of a narrow page: the surface with a divider line on top.
class BottomStrip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The surface goes first, as the one pixel line is painted over it.
        painter.fillRect(rect(), MivoColors::surface);
        painter.fillRect(QRect(0, 0, width(), 1), MivoColors::divider);
    }
};

// Gives the widget a column without margins or gaps, so that the spaces on the page are the ones
// its builders add by hand.
QVBoxLayout* column(QWidget* widget) {
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

StoreBookScreen::StoreBookScreen(QString slug, QWidget* parent)
    : QWidget(parent)
    , _slug(std::move(slug))
    , _launcher(std::make_shared<DesktopBrowserLauncher>()) {
    _frame = new MivoScreen(new MivoLoading, MivoScreenOptions::page(MivoDest::library), this);
    auto* layout = column(this);
    layout->addWidget(_frame);
    _frame->setActions({new CartButton(this)});

    // A QCoro task runs on after its handle is dropped, so neither load holds up the page. Their
    // outcome shows later through the owned and in-cart answers that _render() reads.
    [[maybe_unused]] QCoro::Task<> cart = StoreScope::read(this).loadCart();
    [[maybe_unused]] QCoro::Task<> library = SessionScope::read(this).loadLibrary();
    rebuild();
    _load();
}

StoreBookScreen::~StoreBookScreen() = default;

// A content width equal to wideFrom already counts as wide.
bool StoreBookScreen::narrow() const {
    return storeContentWidth(this) < wideFrom;
}

// The buttons in the order _actions() made them, main action first, without those that have been
// deleted.
QList<MivoButton*> StoreBookScreen::actionButtons() const {
    QList<MivoButton*> buttons;
    for (const Action& action : _shownActions) {
        if (action.button)
            buttons << action.button;
    }
    return buttons;
}

// Takes the place of the desktop launcher made in the constructor. It must not be null, since
// _sample() dereferences it.
void StoreBookScreen::setBrowserLauncher(std::shared_ptr<BrowserLauncher> launcher) {
    _launcher = std::move(launcher);
}

// Turns a file size into a short text. A missing, zero or negative size gives nothing, so the
// caller can leave the size out instead of showing a zero.
std::optional<QString> StoreBookScreen::_bytes(std::optional<qint64> size,
                                               const AppStrings& strings) {
    if (!size || *size <= 0)
        return std::nullopt;
    // One megabyte is 1024 × 1024 bytes here. Adding 1023 before the whole division rounds
    // kilobytes up: 1500 bytes give 2523 / 1024, so 2 KB, and a single byte gives 1 KB.
    const double megabytes = double(*size) / 1048576.0;
    // A small file in whole kilobytes, rounded up, never "0.0 MB".
    if (megabytes < 0.1)
        return strings.number((*size + 1023) / 1024) + QStringLiteral(" KB");
    // From 10 MB on the fraction is dropped: 3.46 shows as 3.5, but 12.4 as 12.
    const QString number = megabytes >= 10 ? QString::number(qint64(std::round(megabytes)))
                                           : QString::number(megabytes, 'f', 1);
    return strings.number(number) + QStringLiteral(" MB");
}

void StoreBookScreen::rebuild() {
    StoreScope::of(this);
    SessionScope::of(this);
    _render();
}

void StoreBookScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The render key holds narrow or wide, not the width itself, so dragging the window's edge
    // rebuilds the page just when the content width crosses wideFrom.
    _render();
}

void StoreBookScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The language code is part of the render key, so a locale change that keeps the same code
    // rebuilds nothing.
    if (event->type() == QEvent::LocaleChange && _frame)
        _render();
}

// False until a book has loaded, which lets _render() ask at any stage.
bool StoreBookScreen::_owns() const {
    return _book && StoreScope::read(this).owns(_book->id());
}

bool StoreBookScreen::_inCart() const {
    return _book && StoreScope::read(this).inCart(_book->id());
}

// Serves the first load and the retry link alike. Clearing the error before rendering makes the
// failure notice give way to the loading body while the request runs.
void StoreBookScreen::_load() {
    // A book already shown stays.
    _error = nullptr;
    // The version stands for the book, the error, the shelves and the description's open state in
    // the render key. A change to one of them without raising it would stay off the page.
    ++_version;
    _render();
    runFor(
        this, SessionScope::read(this).api().storeBook(_slug),
        [](StoreBookScreen& screen, StoreBook book) { screen._applyBook(std::move(book)); },
        [](StoreBookScreen& screen, std::exception_ptr failure) {
            screen._applyFailure(std::move(failure));
        });
}

// The book is copied into _book and then moved on to the shelf queries, so the page shows at once
// and the shelves follow when both queries are done.
void StoreBookScreen::_applyBook(StoreBook book) {
    _book = book;
    ++_version;
    _render();
    _loadMore(std::move(book));
}

// _book is left alone. Since _render() shows the notice just when there is no book, a failed load
// cannot replace a book that is already on the page.
void StoreBookScreen::_applyFailure(std::exception_ptr failure) {
    _error = std::move(failure);
    ++_version;
    _render();
}

void StoreBookScreen::_loadMore(StoreBook book) {
    [[maybe_unused]] QCoro::Task<> more = _moreTask(this, std::move(book));
}

// The guarded pointer and the book are taken by value, so they live in the coroutine's frame while
// it waits. The screen may be destroyed in that time, and the pointer is how the code finds out.
QCoro::Task<> StoreBookScreen::_moreTask(QPointer<StoreBookScreen> screen, StoreBook book) {
    CoreApi& api = SessionScope::read(screen).api();
    const QPointer<CoreApi> client(&api);
    // Takes the place of a query that has nothing to ask for, as with a book without an author, so
    // that the code after the waits has a single path for both cases.
    const auto emptyPage = []() -> QCoro::Task<StoreBookPage> {
        co_return StoreBookPage::fromJson(QJsonObject{});
    };
    StoreBooksQuery byAuthor;
    byAuthor.query = book.author();
    // Both loads are started before either is awaited, so the second does not wait for the first
    // to finish.
    QCoro::Task<LoadOutcome<StoreBookPage>> authorLoad =
        outcomeOf(book.author().isEmpty() ? emptyPage() : api.storeBooks(pageSize, byAuthor));
    const bool hasCategory =
        !book.categories().isEmpty() && !book.categories().first().slug().isEmpty();
    StoreBooksQuery inCategory;
    if (hasCategory)
        inCategory.category = book.categories().first().slug();
    inCategory.sort = QStringLiteral("best_selling");
    QCoro::Task<LoadOutcome<StoreBookPage>> categoryLoad =
        outcomeOf(hasCategory ? api.storeBooks(pageSize, inCategory) : emptyPage());
    const LoadOutcome<StoreBookPage> authors = co_await std::move(authorLoad);
    const LoadOutcome<StoreBookPage> category = co_await std::move(categoryLoad);
    if (!screen || authors.failure || category.failure)
        co_return; // a failed query leaves the shelves as they were
    QList<StoreBook> moreBy;
    // The author goes in as query text, so the result may hold the book itself or other authors'
    // books. If 12 come back, with this book and three by others among them, 8 reach the shelf.
    for (const StoreBook& other : authors.value->items()) {
        if (other.id() != book.id() && other.author() == book.author())
            moreBy << other;
    }
    QList<StoreBook> related;
    // A book stands on one shelf at most, and the author's shelf comes first: if that holds ids 4
    // and 7 and the category returns 4, 7 and 9, just 9 is related.
    for (const StoreBook& other : category.value->items()) {
        const bool byAuthor = std::any_of(moreBy.begin(), moreBy.end(),
                                          [&](const StoreBook& b) { return b.id() == other.id(); });
        if (other.id() != book.id() && !byAuthor)
            related << other;
    }
    // The screen was tested after the last wait and nothing has suspended since, so the pointer
    // still holds.
    screen->_applyShelves(std::move(moreBy), std::move(related));
}

// Both lists change under one version step, so the page is rebuilt once for the two shelves.
void StoreBookScreen::_applyShelves(QList<StoreBook> moreBy, QList<StoreBook> related) {
    _moreByBooks = std::move(moreBy);
    _relatedBooks = std::move(related);
    ++_version;
    _render();
}

// Serves both Buy now, with thenOpenCart set, and Add to cart. A press without a book, or while
// another action runs, is dropped.
void StoreBookScreen::_add(bool thenOpenCart) {
    if (!_book || _busy)
        return;
    // Has to come before _applyBusy(), which disables Add to cart: a widget that is disabled loses
    // the focus, and the pressed role could no longer be told.
    _noteFocusedAction();
    _busy = true;
    _buyingNow = thenOpenCart;
    _applyBusy();
    [[maybe_unused]] QCoro::Task<> add = _addTask(this, *_book, _inCart(), thenOpenCart);
}

QCoro::Task<> StoreBookScreen::_addTask(QPointer<StoreBookScreen> screen, StoreBook book,
                                        bool known, bool thenOpenCart) {
    bool added = true;
    // A book already in the cart is not sent again: added stays true, and the flow goes straight
    // on to the cart or the toast.
    if (!known) {
        const QPointer<StoreController> store(&StoreScope::read(screen));
        added = false;
        if (store)
            added = co_await store->addToCart(std::move(book));
    }
    // The page may have been closed during the wait; then nobody is left to tell.
    if (!screen)
        co_return;
    // Busy ends before the outcome is looked at, so the buttons work again after a failure as well
    // as a success.
    screen->_endBusy();
    const AppStrings strings = AppStrings::of(screen);
    if (!added)
        showMivoToast(screen, strings.text(QStringLiteral("storeActionFailed")));
    else if (thenOpenCart)
        MivoNav::read(screen).go(MivoLinks::cart());
    else
        showMivoToast(screen, strings.text(QStringLiteral("storeAdded")));
}

void StoreBookScreen::_claim() {
    if (!_book || _busy)
        return;
    _noteFocusedAction();
    _busy = true;
    _buyingNow = false;
    _applyBusy();
    [[maybe_unused]] QCoro::Task<> claim = _claimTask(this, *_book);
}

QCoro::Task<> StoreBookScreen::_claimTask(QPointer<StoreBookScreen> screen, StoreBook book) {
    const QPointer<StoreController> store(&StoreScope::read(screen));
    const QPointer<AppSession> session(&SessionScope::read(screen));
    if (!store)
        co_return;
    const bool claimed = co_await store->claim(std::move(book));
    // The library is reloaded even if the page has closed meanwhile, which is why the screen is
    // tested after this step and not before it.
    if (claimed && session)
        co_await session->loadLibrary(true); // so that the book counts as owned
    if (!screen)
        co_return;
    screen->_endBusy();
    showMivoToast(screen,
                  AppStrings::of(screen).text(claimed ? QStringLiteral("storeClaimed")
                                                      : QStringLiteral("storeActionFailed")));
}

// The order counts: _restoreActionFocus() does nothing while _busy is set and gives the focus just
// to an enabled button, so the flag and the buttons have to be put right first.
void StoreBookScreen::_endBusy() {
    _busy = false;
    _applyBusy();
    _restoreActionFocus();
}

// Starts from no role, so a press made while no action button has the focus leaves nothing to
// restore, and the focus is not pulled to a button later.
void StoreBookScreen::_noteFocusedAction() {
    _focusedRole.reset();
    for (const Action& action : std::as_const(_shownActions)) {
        if (action.button && action.button->hasFocus())
            _focusedRole = action.role;
    }
}

void StoreBookScreen::_restoreActionFocus() {
    // The pressed action itself when it is still there, else the main action that took its place
    // (view the cart, read).
    if (!_focusedRole || _busy)
        return;
    MivoButton* target = nullptr;
    for (const Action& action : std::as_const(_shownActions)) {
        if (!action.button)
            continue;
        // The first live button is the fallback, and a matching role replaces it and ends the
        // search. After Buy now the list may hold View cart alone; no role matches, so View cart
        // gets the focus.
        if (!target || action.role == *_focusedRole)
            target = action.button;
        if (action.role == *_focusedRole)
            break;
    }
    // Spent after one try, so that a later render does not take the focus from wherever the user
    // has moved it.
    _focusedRole.reset();
    if (target && target->isEnabled() && target->isVisible())
        target->setFocus(Qt::OtherFocusReason);
}

void StoreBookScreen::_sample(const StoreBook& book) {
    // Only http and https addresses open; a browser that does not open is told on the page.
    openWebAddress(SessionScope::read(this).api().resolve(book.sampleUrl()), *_launcher, this);
}

void StoreBookScreen::_applyFrame() {
    const AppStrings strings = AppStrings::of(this);
    MivoScreenOptions options = MivoScreenOptions::page(MivoDest::library);
    // The frame carries the general store title just while the page has no book title to show:
    // before the load, after a failed one, or when the title is empty in this language. The
    // options are made anew each time, so an earlier title does not linger.
    if (!_book || _book->titleFor(strings.languageCode()).isEmpty())
        options.title = strings.text(QStringLiteral("storeTitle"));
    options.showBack = true;
    options.maxWidth = maxWidth;
    _frame->setOptions(options);
}

void StoreBookScreen::_render() {
    if (!_frame)
        return;
    const QString language = AppStrings::of(this).languageCode();
    const bool isNarrow = narrow();
    // What the body depends on, apart from the busy state. "en|3|0|1|0" means English, version 3,
    // wide, owned and not in the cart. A new input to the builders needs a part here or a raised
    // version.
    const QString shown = QStringLiteral("%1|%2|%3|%4|%5")
                              .arg(language)
                              .arg(_version)
                              .arg(isNarrow)
                              .arg(_owns())
                              .arg(_inCart());
    // The busy state is kept out of the key: starting an action changes the existing buttons and
    // does not rebuild the page under the pointer.
    if (shown == _shown) {
        _applyBusy();
        return;
    }
    _shown = shown;
    _applyFrame();
    // Read before _forgetParts() clears _scroll, so that the rebuilt page can return to the same
    // place.
    const int scrolled = _scroll ? _scroll->verticalScrollBar()->value() : 0;
    _forgetParts();

    auto* host = new QWidget(this);
    auto* layout = column(host);
    QWidget* content = nullptr;
    if (!_book && _error) {
        const AppStrings strings = AppStrings::of(this);
        auto* link = new MivoLink(strings.text(QStringLiteral("tryAgain")));
        connect(link, &MivoPressable::tapped, this, &StoreBookScreen::_load);
        _retry = link;
        _notice = new MivoNotice(MivoIcon::cloudOff,
                                 strings.text(QStringLiteral("storeLoadFailed")), true, link);
        content = _notice;
    } else if (!_book) {
        content = MivoLoading::holdingTheKeyboard();
    } else {
        content = _content(*_book, isNarrow);
    }
    MivoScrollView* view = mivoScrollPage(content, maxWidth);
    _scroll = view;
    layout->addWidget(view, 1);
    if (_book && isNarrow && !_owns()) {
        QWidget* bar = _bar(*_book);
        if (bar)
            layout->addWidget(bar);
    }
    _frame->setBody(host);
    // The new buttons know nothing of an action still running, for example when the cart changes
    // before the add has ended, so they are given its loading state here.
    _applyBusy();
    _restoreActionFocus();
    if (scrolled > 0) {
        // The new view may not have its scroll range yet, and a scroll bar clamps its value to the
        // range, so the position is set on the next turn of the event loop. The timer has the view
        // as its context and is dropped if the view goes first.
        QTimer::singleShot(0, view, [view = QPointer<MivoScrollView>(view), scrolled] {
            if (!view)
                return;
            view->verticalScrollBar()->setValue(scrolled);
            // The action that took the pressed one's place may stand higher (View cart where Buy
            // now was): with the page in its place, the keyboard's control is kept in sight.
            if (QWidget* focus = view->window()->focusWidget(); focus && view->isAncestorOf(focus))
                view->keepVisible(focus);
        });
    }
}

// Clears the references to the parts of the last body, which the builders then fill again; a part
// not made this time stays null. _expanded, _busy and _focusedRole are not touched, because they
// have to outlast a rebuild.
void StoreBookScreen::_forgetParts() {
    _scroll.clear();
    _bottomBar.clear();
    _notice.clear();
    _retry.clear();
    _sampleButton.clear();
    _moreLink.clear();
    _ownedMark.clear();
    _moreBy.clear();
    _related.clear();
    _factTexts.clear();
    _shownActions.clear();
}

void StoreBookScreen::_applyBusy() {
    for (const Action& action : _shownActions) {
        if (!action.button)
            continue;
        switch (action.role) {
        case Role::claim:
            action.button->setLoading(_busy);
            break;
        // Of the two buying buttons just the pressed one shows loading: with _buyingNow set it is
        // this one, otherwise Add to cart. Buy now is not disabled here; _add() turns away a
        // second tap.
        case Role::buyNow:
            action.button->setLoading(_busy && _buyingNow);
            break;
        case Role::addToCart:
            action.button->setLoading(_busy && !_buyingNow);
            action.button->setEnabled(!_busy);
            break;
        case Role::read:
        case Role::viewCart:
            break;
        }
    }
}

// Returns the actions for the book's state with the main one first, a place _buyCard() and _bar()
// rely on. The order of the tests decides: an owned book offers reading even if it is free, and a
// free one is claimed even if it is in the cart.
QList<StoreBookScreen::Action> StoreBookScreen::_actions(const StoreBook& book) {
    const AppStrings strings = AppStrings::of(this);
    const auto make = [this](const QString& label, MivoButtonKind kind,
                             std::optional<MivoIcon> icon, Role role, std::function<void()> tap) {
        // Made without a parent; the button gets one when _buyCard() or _bar() adds it to a
        // layout.
        auto* button = new MivoButton(label, kind);
        button->setExpand(true);
        button->setIcon(icon);
        connect(button, &MivoPressable::tapped, this, std::move(tap));
        return Action{button, role};
    };
    // Copied for the tap handler, since book is a reference that a later load may overwrite.
    const QString id = book.id();
    if (StoreScope::read(this).owns(id))
        return {make(strings.text(QStringLiteral("storeRead")), MivoButtonKind::primary,
                     MivoIcon::book, Role::read,
                     [this, id] { MivoNav::read(this).go(MivoLinks::bookReader(id)); })};
    if (book.free())
        return {make(strings.text(QStringLiteral("storeClaim")), MivoButtonKind::primary,
                     std::nullopt, Role::claim, [this] { _claim(); })};
    if (StoreScope::read(this).inCart(id))
        return {make(strings.text(QStringLiteral("storeViewCart")), MivoButtonKind::secondary,
                     MivoIcon::shoppingCartPlus, Role::viewCart,
                     [this] { MivoNav::read(this).go(MivoLinks::cart()); })};
    return {make(strings.text(QStringLiteral("storeBuyNow")), MivoButtonKind::primary, std::nullopt,
                 Role::buyNow, [this] { _add(true); }),
            make(strings.text(QStringLiteral("storeAddToCart")), MivoButtonKind::secondary,
                 MivoIcon::shoppingCartPlus, Role::addToCart, [this] { _add(false); })};
}

QWidget* StoreBookScreen::_content(const StoreBook& book, bool isNarrow) {
    const AppStrings strings = AppStrings::of(this);
    // Made under the screen: the shelves and the cards read the scopes when they are made.
    auto* content = new QWidget(this);
    auto* layout = column(content);
    layout->addWidget(_head(book, isNarrow, content));
    // Each optional section brings its own gap, so one that is left out leaves no empty space
    // behind.
    if (QWidget* about = _about(book, content)) {
        layout->addSpacing(36);
        layout->addWidget(about);
    }
    if (QWidget* details = _details(book, content)) {
        layout->addSpacing(28);
        layout->addWidget(details);
    }
    if (!_moreByBooks.isEmpty()) {
        layout->addSpacing(28);
        _moreBy = new StoreShelf(
            {.title = strings.text(QStringLiteral("storeMoreBy"), {{"author", book.author()}}),
             .books = _moreByBooks},
            content);
        layout->addWidget(_moreBy);
    }
    if (!_relatedBooks.isEmpty()) {
        layout->addSpacing(28);
        _related = new StoreShelf(
            {.title = strings.text(QStringLiteral("storeRelated")), .books = _relatedBooks},
            content);
        layout->addWidget(_related);
    }
    // Takes up spare height, so that a short page keeps its sections together at the top.
    layout->addStretch(1);
    return content;
}

QWidget* StoreBookScreen::_head(const StoreBook& book, bool isNarrow, QWidget* parent) {
    const AppStrings strings = AppStrings::of(this);
    const QString language = strings.languageCode();
    auto* head = new QWidget(parent);

    auto* panel = new Panel(coverFill(book), 28, head);
    auto* panelLayout = column(panel);
    const int margin = isNarrow ? 28 : 36;
    panelLayout->setContentsMargins(margin, margin, margin, margin);
    const int coverWidth = isNarrow ? 200 : 260;
    MivoBookCover* cover = storeCover(this, book, 22, 16);
    cover->setParent(panel);
    // Covers have a 3:4 shape in whole pixels: 200 wide gives 266 high, and 260 gives 346.
    cover->setFixedSize(coverWidth, coverWidth * 4 / 3);
    auto* shadow = new QGraphicsDropShadowEffect(cover);
    shadow->setBlurRadius(36);
    shadow->setOffset(0, 14);
    shadow->setColor(QColor(0, 0, 0, 90));
    cover->setGraphicsEffect(shadow);
    panelLayout->addWidget(cover, 0, Qt::AlignCenter);

    auto* info = new QWidget(head);
    auto* infoLayout = column(info);
    infoLayout->setSpacing(8);
    if (!book.categories().isEmpty()) {
        const StoreCategory category = book.categories().first();
        auto* pill = new StorePill({.label = category.name(language)}, info);
        connect(pill, &MivoPressable::tapped, this, [this, slug = category.slug()] {
            MivoNav::read(this).go(MivoLinks::storeBrowse({.category = slug}));
        });
        infoLayout->addWidget(pill, 0, Qt::AlignLeading);
    }
    auto* title =
        new DirectedText(book.titleFor(language), mivoDisplay(this, isNarrow ? 30 : 42), info);
    title->setHeading(true);
    infoLayout->addWidget(title);
    if (!book.subtitle().isEmpty())
        infoLayout->addWidget(
            new DirectedText(book.subtitle(), MivoText::body().withColor(MivoColors::muted), info));
    if (!book.author().isEmpty())
        infoLayout->addWidget(
            new DirectedText(book.author(), MivoText::bodyStrong().withColor(authorColor), info));

    // facts and icons are read by the same index below, so whatever is appended to one needs its
    // partner in the other.
    QStringList facts;
    QList<MivoIcon> icons;
    for (const QString& format : book.formats()) {
        QString caption = format.toUpper();
        // Without a usable size the chip holds the format's name alone.
        const std::optional<QString> size =
            _bytes(format == u"pdf" ? book.pdfSizeBytes() : book.epubSizeBytes(), strings);
        if (size)
            caption += strings.separator() + *size;
        facts << caption;
        icons << (format == u"pdf" ? MivoIcon::fileTypePdf : MivoIcon::book);
    }
    if (book.pageCount()) {
        facts << strings.text(QStringLiteral("storePages"), {{"n", *book.pageCount()}});
        icons << MivoIcon::books;
    }
    if (!book.language().isEmpty()) {
        facts << languageName(strings, book.language());
        icons << MivoIcon::language;
    }
    if (book.publishYear()) {
        facts << strings.number(*book.publishYear());
        icons << MivoIcon::calendar;
    }
    if (!facts.isEmpty()) {
        auto* chips = new QWidget(info);
        auto* wrap = new MivoWrapLayout(chips, 8, 8, Qt::AlignLeading);
        for (qsizetype i = 0; i < facts.size(); ++i)
            wrap->addWidget(new StoreInfoRow(
                {.icon = icons.at(i), .text = facts.at(i), .color = MivoColors::text, .chip = true},
                chips));
        infoLayout->addSpacing(4);
        infoLayout->addWidget(chips);
        _factTexts = facts;
    }
    infoLayout->addSpacing(12);
    infoLayout->addWidget(_buyCard(book, isNarrow, info));
    infoLayout->addStretch(1);

    if (isNarrow) {
        auto* layout = column(head);
        layout->addWidget(panel);
        layout->addSpacing(20);
        layout->addWidget(info);
    } else {
        auto* layout = new QHBoxLayout(head);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(36);
        // The cover and its margins take 260 + 2 × 36 = 332, so it stands centred with 48 to
        // spare. Top alignment keeps the panel from stretching to the height of the text beside
        // it.
        panel->setFixedWidth(380);
        layout->addWidget(panel, 0, Qt::AlignTop);
        layout->addWidget(info, 1);
    }
    return head;
}

QWidget* StoreBookScreen::_buyCard(const StoreBook& book, bool isNarrow, QWidget* parent) {
    const AppStrings strings = AppStrings::of(this);
    auto* inside = new QWidget;
    auto* layout = column(inside);
    const bool owned = StoreScope::read(this).owns(book.id());
    if (owned) {
        auto* mark = new StoreInfoRow({.icon = MivoIcon::circleCheck,
                                       .text = strings.text(QStringLiteral("storeOwned")),
                                       .color = authorColor},
                                      inside);
        _ownedMark = mark;
        layout->addWidget(mark, 0, Qt::AlignLeading);
    } else {
        auto* priceRow = new QHBoxLayout;
        priceRow->setSpacing(12);
        priceRow->addWidget(new StorePrice(book, true, inside), 0, Qt::AlignVCenter);
        if (book.percentOff() > 0)
            priceRow->addWidget(
                new StoreTag(strings.text(QStringLiteral("storeOff"), {{"n", book.percentOff()}}),
                             offFill, offText, inside),
                0, Qt::AlignVCenter);
        priceRow->addStretch(1);
        layout->addLayout(priceRow);
        if (const std::optional<QString> ends = saleEndsText(strings, book)) {
            layout->addSpacing(6);
            layout->addWidget(
                new StoreInfoRow(
                    {.icon = MivoIcon::flame, .text = *ends, .color = saleColor, .small = true},
                    inside),
                0, Qt::AlignLeading);
        }
    }
    const QList<Action> actions = _actions(book);
    // The page's entry: its first action (buy, claim or read), in the narrow bar too.
    if (!actions.isEmpty())
        mivoSetEntry(actions.first().button);
    _shownActions.clear();
    // Has to agree with the test for the bar in _render(). If this were true where no bar is made,
    // the main button would be placed neither in the card nor below the page.
    const bool inBar = isNarrow && !owned && !actions.isEmpty();
    if (inBar)
        _shownActions << actions.first(); // placed by _bar
    for (qsizetype i = inBar ? 1 : 0; i < actions.size(); ++i) {
        // 16 parts the first button in the card from the price or owned mark, and 10 parts the
        // buttons from each other. With Buy now in the bar, Add to cart is the first one here and
        // gets 16.
        layout->addSpacing(inBar || i == 0 ? 16 : 10);
        layout->addWidget(actions.at(i).button);
        _shownActions << actions.at(i);
    }
    if (book.hasSample()) {
        layout->addSpacing(10);
        auto* sample =
            new MivoButton(strings.text(QStringLiteral("storeSample")), MivoButtonKind::ghost);
        sample->setExpand(true);
        // Looks at _book when tapped instead of keeping the book reference this method was given.
        connect(sample, &MivoPressable::tapped, this, [this] {
            if (_book)
                _sample(*_book);
        });
        layout->addWidget(sample);
        _sampleButton = sample;
    }
    layout->addSpacing(10);
    auto* anywhere = new DirectedText(strings.text(QStringLiteral("storeReadAnywhere")),
                                      MivoText::caption(), inside);
    anywhere->setAlignment(Qt::AlignHCenter);
    layout->addWidget(anywhere);
    return new MivoCard(inside, parent);
}

QWidget* StoreBookScreen::_about(const StoreBook& book, QWidget* parent) {
    const AppStrings strings = AppStrings::of(this);
    const QString description = book.descriptionFor(strings.languageCode());
    if (description.isEmpty())
        return nullptr;
    auto* about = new QWidget(parent);
    auto* layout = column(about);
    layout->addWidget(
        new HomeSectionTitle(strings.text(QStringLiteral("storeAbout")), std::nullopt, about));
    auto* text =
        new DirectedText(description, MivoText::body().withColor(MivoColors::muted), about);
    text->setMaximumWidth(descriptionWidth);
    // The open state lives in the screen, so the text stays open when the page is rebuilt for
    // another reason.
    if (!_expanded) {
        text->setMaxLines(collapsedLines);
        text->setEllipsis(true);
    }
    layout->addWidget(text);
    if (description.size() > shortDescription) {
        auto* link = new MivoLink(strings.text(_expanded ? QStringLiteral("storeShowLess")
                                                         : QStringLiteral("storeShowMore")));
        link->setParent(about);
        connect(link, &MivoPressable::tapped, this, [this] {
            _expanded = !_expanded;
            // _expanded is not in the render key itself, so the version has to rise or _render()
            // would find nothing to do. The scroll position is carried over there too.
            ++_version;
            _render();
        });
        layout->addSpacing(4);
        layout->addWidget(link, 0, Qt::AlignLeading);
        _moreLink = link;
    }
    return about;
}

QWidget* StoreBookScreen::_details(const StoreBook& book, QWidget* parent) {
    const AppStrings strings = AppStrings::of(this);
    QStringList formats;
    for (const QString& format : book.formats())
        formats << format.toUpper();
    // The full set in display order. Rows with an empty value are dropped below, which is why a
    // missing year becomes an empty string here and not a zero.
    const QList<std::pair<QString, QString>> all{
        {strings.text(QStringLiteral("storeAuthor")), book.author()},
        {strings.text(QStringLiteral("storeTranslator")), book.translator()},
        {strings.text(QStringLiteral("storePublisher")), book.publisher()},
        {strings.text(QStringLiteral("storeLanguage")), languageName(strings, book.language())},
        {strings.text(QStringLiteral("storeYear")),
         book.publishYear() ? strings.number(*book.publishYear()) : QString()},
        {strings.text(QStringLiteral("storeFormats")), formats.join(QStringLiteral(" · "))},
    };
    QList<std::pair<QString, QString>> pairs;
    for (const auto& pair : all) {
        if (!pair.second.isEmpty())
            pairs << pair;
    }
    // Null makes _content() leave out the heading and the gap along with the rows.
    if (pairs.isEmpty())
        return nullptr;
    auto* details = new QWidget(parent);
    auto* layout = column(details);
    layout->addWidget(
        new HomeSectionTitle(strings.text(QStringLiteral("storeDetails")), std::nullopt, details));
    auto* rows = new QWidget;
    auto* rowsLayout = column(rows);
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        // Dividers stand between rows, not around them: three rows get two.
        if (i > 0)
            rowsLayout->addWidget(new MivoDivider(0, rows));
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 10, 0, 10);
        row->setSpacing(12);
        auto* label = new DirectedText(pairs.at(i).first,
                                       MivoText::small().withColor(MivoColors::muted), rows);
        // Every row is a layout of its own, so the fixed label width is what lines the values up
        // in one column.
        label->setFixedWidth(labelWidth);
        row->addWidget(label, 0, Qt::AlignTop);
        row->addWidget(new DirectedText(pairs.at(i).second, MivoText::body(), rows), 1);
        rowsLayout->addLayout(row);
    }
    auto* card = new MivoCard(rows, details);
    card->setPadding(QMargins(20, 6, 20, 6));
    card->setMaximumWidth(descriptionWidth);
    layout->addWidget(card, 0, Qt::AlignLeading);
    return details;
}

QWidget* StoreBookScreen::_bar(const StoreBook& book) {
    // Without a live button there is nothing to place, and _render() then adds no bar.
    if (_shownActions.isEmpty() || !_shownActions.first().button)
        return nullptr;
    auto* bar = new BottomStrip(this);
    auto* layout = new QHBoxLayout(bar);
    const int gutter = mivoGutter(this);
    // The bottom inset is added to the strip's own padding, so an inset of 34 makes 46 and the
    // button stays above it.
    layout->setContentsMargins(gutter, 12, gutter, 12 + mivoSafeInsets(this).bottom());
    layout->setSpacing(12);
    layout->addWidget(new StorePrice(book, false, bar), 1, Qt::AlignVCenter);
    // The stretch factors give the button about two thirds of the room and the price one third:
    // 312 free pixels split into roughly 208 and 104, as far as their size hints allow.
    layout->addWidget(_shownActions.first().button, 2);
    _bottomBar = bar;
    return bar;
}

} // namespace mivo
