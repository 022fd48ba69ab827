/*
 * Keeps the store's state in step with the session and the service. Loads and cart actions are
 * coroutines that note the current generation, await the service, and store the answer only while
 * the controller exists and the generation is unchanged. The generation advances when the session
 * no longer has a ready learner, so late answers fall away. Priced carts all land in the one quote
 * that the cart queries read. A checkout key outlives failed attempts but not a change of cart or
 * coupon, and a paid order passes through takeOrder and settlePaidOrder to purchased, which clears
 * the cart and reloads it.
 */
#include "app/store_controller.h"

#include "app/app_session.h"
#include "services/core_api.h"
#include "services/core_api_exception.h"
#include "services/load_outcome.h"
#include "services/records/store_book_page.h"
#include "services/records/store_category.h"

#include <QCoro/QCoroTimer>
#include <QPointer>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <chrono>

namespace mivo {

namespace {

// One turn of the event loop, so that a notification never falls inside the build of the widget
// that started the load.
QCoro::Task<> afterBuild() {
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}

// An already finished task, so that callers of loadHome and loadCart can await the result in the
// same way when there is nothing to load.
QCoro::Task<> completed() {
    co_return;
}

// A load's outcome with its place in the order in which the loads of a group ended.
template <typename T>
struct Landed {
    LoadOutcome<T> outcome;
    // Lower means earlier: the first load of the group to end gets 0.
    int order = 0;
};

// The counter is shared by the loads of one group and held by shared_ptr, so it lives as long as
// the last of their coroutines, even if the coroutine that made it has ended.
template <typename T>
QCoro::Task<Landed<T>> landing(QCoro::Task<T> load, std::shared_ptr<int> counter) {
    QCoro::Task<LoadOutcome<T>> outcomeLoad = outcomeOf(std::move(load));
    Landed<T> landed;
    landed.outcome = co_await std::move(outcomeLoad);
    // Read after the await, so it records the order of ending, not of starting: a sale shelf that
    // answers before the categories gets 0 and the categories get 1.
    landed.order = (*counter)++;
    co_return landed;
}

// Keeps the failure that landed first.
template <typename T>
void keepFirstFailure(const Landed<T>& landed, std::exception_ptr& failure, int& order) {
    // The first test lets any failure in while none is held, so the starting value of order does
    // not matter. If the categories failed at 3 and the best sellers at 1, the best sellers'
    // failure replaces the other and order becomes 1; a later one at 4 changes nothing.
    if (landed.outcome.failure && (!failure || landed.order < order)) {
        failure = landed.outcome.failure;
        order = landed.order;
    }
}

// The service's order is kept, and nothing is fetched to fill the gaps: a page of 12 books of
// which 3 are owned gives a shelf of 9.
QList<StoreBook> withoutOwned(const QList<StoreBook>& books, const QSet<QString>& owned) {
    QList<StoreBook> kept;
    kept.reserve(books.size());
    for (const StoreBook& book : books) {
        if (!owned.contains(book.id()))
            kept.append(book);
    }
    return kept;
}

StoreBooksQuery sorted(const char* sort) {
    StoreBooksQuery query;
    query.sort = QLatin1String(sort);
    return query;
}

} // namespace

StoreController::StoreController(AppSession& session, QObject* parent)
    : QObject(parent)
    , _session(session) {
    // The direct call below emits nothing: with nobody ready both ids are empty and it returns at
    // once, and with a ready learner it only records the id.
    connect(&session, &AppSession::changed, this, &StoreController::_sessionChanged);
    // A learner who is ready already is the one the store starts with: nothing to forget.
    _sessionChanged();
}

StoreController::~StoreController() {
    dispose();
}

// Once disconnected, the session can no longer advance the generation, so results still in flight
// pass the _current check and are stored, but _notify stays silent.
void StoreController::dispose() {
    _disposed = true;
    disconnect(&_session, nullptr, this, nullptr);
}

void StoreController::_notify() {
    if (!_disposed)
        emit changed();
}

bool StoreController::_signedOut(const std::exception_ptr& failure) {
    return CoreApiException::isSignedOutFailure(failure);
}

// A learner counts only while the phase is ready and the account is there. When the same account
// is loaded again, the id goes from set to none, which resets the store, and then back to the same
// id, which only records it.
void StoreController::_sessionChanged() {
    const std::optional<AccountProfile>& account = _session.account();
    std::optional<QString> current;
    if (_session.phase() == SessionPhase::ready && account)
        current = account->id();
    // Session notifications that leave the learner the same end here; without this test, one
    // arriving while nobody is ready would reset the store again.
    if (current == _lastUserId)
        return;
    _lastUserId = current;
    // From one learner straight to another nothing is forgotten: only leaving resets.
    if (current)
        return;
    _reset();
}

void StoreController::_reset() {
    // Work in flight keeps the number it started with: a load begun in generation 4 finds 5 here
    // when it ends, and _current refuses it.
    ++_generation;
    _homeLoad = std::make_unique<SingleFlight<void>>();
    _cartLoad = std::make_unique<SingleFlight<void>>();
    _home.reset();
    _homeError = nullptr;
    _quote = StoreQuote();
    _cartLoaded = false;
    _couponCode.clear();
    _couponProblem.clear();
    _forgetCheckout();
    _settledOrders.clear();
    // Comes last because directly connected slots run inside the emit and must find the emptied
    // state.
    _notify();
}

// The two go together: an order id left behind would let the settlement of an old order end the
// key of a newer checkout.
void StoreController::_forgetCheckout() {
    _checkoutKey.reset();
    _checkoutOrderId.clear();
}

// The test and the insert have no suspension between them, so two reports of one paid order cannot
// both get true.
bool StoreController::settlePaidOrder(const QString& orderId) {
    if (_settledOrders.contains(orderId))
        return false;
    _settledOrders.insert(orderId);
    return true;
}

QCoro::Task<> StoreController::loadHome(bool force) {
    // A pending load is tested for first, so a plain call during a forced reload joins that load
    // instead of returning at once on the old home.
    if (!_homeLoad->isPending() && _home && !force)
        return completed();
    return _homeLoad->run([this] { return _loadHome(); });
}

QCoro::Task<> StoreController::_loadHome() {
    // The controller or the session may be destroyed while this coroutine is suspended. The
    // pointers live in the coroutine's frame and turn null then, so they are tested after a
    // suspension before members are reached through them.
    const QPointer<StoreController> self(this);
    const QPointer<AppSession> session(&_session);
    const int generation = _generation;
    _homeLoading = true;
    _homeError = nullptr;
    co_await afterBuild();
    if (!self || !session)
        co_return;
    self->_notify();

    // Its failures stay with the session; the library may then be empty.
    co_await session->loadLibrary();
    if (!self || !session)
        co_return;
    CoreApi& api = session->api();
    const auto counter = std::make_shared<int>(0);
    StoreBooksQuery saleQuery = sorted("biggest_discount");
    saleQuery.onSale = true;
    const StoreBooksQuery bestQuery = sorted("best_selling");
    const StoreBooksQuery newestQuery = sorted("newest");
    StoreBooksQuery freeQuery = sorted("newest");
    freeQuery.freeOnly = true;
    StoreBooksQuery featuredQuery = sorted("newest");
    featuredQuery.featured = true;
    // QCoro tasks start when they are called, so these six requests run side by side and the
    // awaits further down only collect their results.
    QCoro::Task<Landed<QList<StoreCategory>>> categoriesLoad =
        landing(api.storeCategories(), counter);
    QCoro::Task<Landed<StoreBookPage>> saleLoad =
        landing(api.storeBooks(homePageSize, saleQuery), counter);
    QCoro::Task<Landed<StoreBookPage>> bestLoad =
        landing(api.storeBooks(homePageSize, bestQuery), counter);
    QCoro::Task<Landed<StoreBookPage>> newestLoad =
        landing(api.storeBooks(homePageSize, newestQuery), counter);
    QCoro::Task<Landed<StoreBookPage>> freeLoad =
        landing(api.storeBooks(homePageSize, freeQuery), counter);
    QCoro::Task<Landed<StoreBookPage>> featuredLoad =
        landing(api.storeBooks(homePageSize, featuredQuery), counter);

    // More like the learner's first book: the best sellers of its first category, asked for
    // beside the others. Its failure only leaves the shelf out.
    std::optional<QCoro::Task<LoadOutcome<StoreBookPage>>> moreLikeLoad;
    // Taken together with the category, before the awaits, so that the title belongs to the book
    // the query was made from even if the library differs when the answers are in.
    QString moreLikeTitle;
    const QList<LibraryBook>& library = session->library();
    if (!library.isEmpty() && !library.first().categories().isEmpty()) {
        StoreBooksQuery moreLikeQuery = sorted("best_selling");
        moreLikeQuery.category = library.first().categories().first();
        moreLikeTitle = library.first().title();
        moreLikeLoad.emplace(outcomeOf(api.storeBooks(homePageSize, moreLikeQuery)));
    }

    // A failure arrives as a value in the outcome and not as an exception, so one failed request
    // does not stop the others from being collected.
    const Landed<QList<StoreCategory>> categories = co_await std::move(categoriesLoad);
    const Landed<StoreBookPage> sale = co_await std::move(saleLoad);
    const Landed<StoreBookPage> best = co_await std::move(bestLoad);
    const Landed<StoreBookPage> newest = co_await std::move(newestLoad);
    const Landed<StoreBookPage> free = co_await std::move(freeLoad);
    const Landed<StoreBookPage> featured = co_await std::move(featuredLoad);
    std::optional<LoadOutcome<StoreBookPage>> moreLike;
    if (moreLikeLoad)
        moreLike = co_await std::move(*moreLikeLoad);
    if (!self || !session)
        co_return;
    // By now _reset has put a new flight in place of the one that ran this load, so isPending
    // below speaks only of a load started after the reset.
    if (!self->_current(generation)) {
        // The learner has gone: nothing of this load is kept, and the flag belongs to the next
        // learner's load when one runs.
        if (!self->_homeLoad->isPending())
            self->_homeLoading = false;
        self->_notify();
        co_return;
    }

    std::exception_ptr failure;
    int failedAt = 0;
    keepFirstFailure(categories, failure, failedAt);
    keepFirstFailure(sale, failure, failedAt);
    keepFirstFailure(best, failure, failedAt);
    keepFirstFailure(newest, failure, failedAt);
    keepFirstFailure(free, failure, failedAt);
    keepFirstFailure(featured, failure, failedAt);
    // One failure among the six is enough to discard the shelves that did arrive; the optional
    // seventh request has no say here.
    if (failure) {
        // The anonymous catalogue signs nobody out, not even on a 401; the last home stays.
        self->_homeError = failure;
    } else {
        // Built from the library as it stands after the awaits, so a book that joined it while the
        // requests ran is left off the shelves too.
        QSet<QString> owned;
        for (const LibraryBook& book : session->library())
            owned.insert(book.id());
        StoreHome::Shelves shelves;
        // Only top-level categories with at least one book are listed. The values are read without
        // a test because none of the six loads failed, whereas moreLike is tested below.
        for (const StoreCategory& category : *categories.outcome.value) {
            if (category.parentId().isEmpty() && category.bookCount() > 0)
                shelves.categories.append(category);
        }
        shelves.sale = withoutOwned(sale.outcome.value->items(), owned);
        shelves.best = withoutOwned(best.outcome.value->items(), owned);
        shelves.newest = withoutOwned(newest.outcome.value->items(), owned);
        shelves.free = withoutOwned(free.outcome.value->items(), owned);
        shelves.featuredQuery = withoutOwned(featured.outcome.value->items(), owned);
        if (moreLike && moreLike->value) {
            shelves.moreLike = withoutOwned(moreLike->value->items(), owned);
            shelves.moreLikeTitle = moreLikeTitle;
        }
        self->_home.emplace(std::move(shelves));
    }
    self->_homeLoading = false;
    self->_notify();
}

// Whether the cart is loaded has its own flag, because an empty quote is also a valid answer for
// an empty cart.
QCoro::Task<> StoreController::loadCart(bool force) {
    if (!_cartLoad->isPending() && _cartLoaded && !force)
        return completed();
    return _cartLoad->run([this] { return _loadCart(); });
}

QCoro::Task<> StoreController::_loadCart() {
    const QPointer<StoreController> self(this);
    const int generation = _generation;
    _cartError = nullptr;
    std::optional<StoreQuote> quote;
    std::exception_ptr failure;
    try {
        quote = co_await _session.api().cart(_couponCode);
    } catch (...) {
        // Kept for later instead of being handled here, since self and the generation must be
        // checked before a member is touched.
        failure = std::current_exception();
    }
    if (!self || !self->_current(generation))
        co_return;
    // A failure leaves _cartLoaded as it was, so after a failed first load the next unforced call
    // tries again.
    if (quote)
        self->_take(*quote);
    else if (!_signedOut(failure)) // a 401 has signed the learner out already
        self->_cartError = failure;
    self->_notify();
}

// Only a coupon held in _couponCode is judged. If the service did not apply it, the code is
// cleared and its problem stored; with no coupon held, an earlier problem stays as it is through
// an add or a remove.
void StoreController::_take(const StoreQuote& quote) {
    _quote = quote;
    _cartLoaded = true;
    if (!_couponCode.isEmpty() && !quote.couponApplied()) {
        _couponProblem = quote.couponProblem();
        _couponCode.clear();
    }
}

QCoro::Task<bool> StoreController::addToCart(StoreBook book) {
    if (_busy)
        co_return false;
    const QPointer<StoreController> self(this);
    const int generation = _generation;
    _busy = true;
    _notify();
    // The key goes before the request is sent: the cart may have changed at the service even if
    // the reply is lost, and the old key would then stand for a different cart.
    _forgetCheckout();
    std::optional<StoreQuote> quote;
    try {
        const QStringList ids{book.id()};
        quote = co_await _session.api().addToCart(ids);
    } catch (...) {
        // The caller shows its own message; a 401 has signed the learner out already.
    }
    if (!self)
        co_return false;
    if (quote && self->_current(generation))
        self->_take(*quote);
    // Cleared even when the learner has left, because _reset does not touch the flag and later
    // adds and removes would otherwise be refused.
    self->_busy = false;
    self->_notify();
    // Tells whether the service answered with a quote, not whether it was stored: it is true as
    // well when the learner left meanwhile.
    co_return quote.has_value();
}

// Takes the same steps as addToCart and shares its busy flag, so a removal asked for during an add
// returns false before anything is sent.
QCoro::Task<bool> StoreController::removeFromCart(QString bookId) {
    if (_busy)
        co_return false;
    const QPointer<StoreController> self(this);
    const int generation = _generation;
    _busy = true;
    _notify();
    _forgetCheckout();
    std::optional<StoreQuote> quote;
    try {
        quote = co_await _session.api().removeFromCart(bookId);
    } catch (...) {
        // As for an add.
    }
    if (!self)
        co_return false;
    if (quote && self->_current(generation))
        self->_take(*quote);
    self->_busy = false;
    self->_notify();
    co_return quote.has_value();
}

QCoro::Task<bool> StoreController::applyCoupon(QString text) {
    // Typing " summer10 " sends "SUMMER10". Blank input returns before any state is touched, so
    // the current coupon and its problem remain.
    const QString code = text.trimmed().toUpper();
    if (code.isEmpty())
        co_return false;
    const QPointer<StoreController> self(this);
    const int generation = _generation;
    // Not refused while another cart action runs: the coupon is priced on its own.
    _busy = true;
    _couponProblem.clear();
    _notify();
    _forgetCheckout();
    std::optional<StoreQuote> quote;
    try {
        // The new code is sent without being stored, so if the request fails the earlier coupon
        // and the quote priced with it stay in force.
        quote = co_await _session.api().cart(code);
    } catch (...) {
        // Told as the problem "network"; a 401 has signed the learner out already.
    }
    if (!self)
        co_return false;
    self->_busy = false;
    if (!self->_current(generation)) {
        self->_notify();
        co_return false;
    }
    bool applied = false;
    if (!quote) {
        self->_couponProblem = QStringLiteral("network");
    } else {
        // Not stored through _take, which would judge _couponCode, and that still holds the
        // earlier code. The quote was priced with the new code, so a refusal below drops the
        // earlier coupon as well.
        self->_quote = *quote;
        self->_cartLoaded = true;
        applied = quote->couponApplied();
        if (applied) {
            self->_couponCode = quote->couponCode().isEmpty() ? code : quote->couponCode();
        } else {
            self->_couponCode.clear();
            self->_couponProblem = quote->couponProblem().isEmpty()
                                       ? QStringLiteral("coupon_not_applicable")
                                       : quote->couponProblem();
        }
    }
    self->_notify();
    co_return applied;
}

QCoro::Task<> StoreController::removeCoupon() {
    // Cleared before the reload because _loadCart sends whatever code is held when it starts.
    _couponCode.clear();
    _couponProblem.clear();
    _forgetCheckout();
    // Outside the shared cart load: a load in flight would still carry the coupon.
    co_await _loadCart();
}

QCoro::Task<StoreOrder> StoreController::checkout() {
    if (!_checkoutKey)
        _checkoutKey = newCheckoutKey();
    const QPointer<StoreController> self(this);
    const int generation = _generation;
    // Copied so that the key used for this request can be compared with the member after the
    // await, when the member may have been dropped or replaced.
    const QString key = *_checkoutKey;
    const QString coupon = _couponCode;
    // A failure reaches the caller and leaves the key for the next attempt.
    const StoreOrder order = co_await _session.api().checkoutStore(coupon, key);
    if (!self || !self->_current(generation))
        co_return order; // the learner who ordered has left
    // A cart change during the request drops the key, and another checkout may have made a new
    // one. Tying this order to that key would let its settlement end the wrong checkout.
    if (self->_checkoutKey == key)
        self->_checkoutOrderId = order.id();
    co_await self->takeOrder(order);
    co_return order;
}

QCoro::Task<StoreOrder> StoreController::simulatePayment(QString orderId, QString outcome) {
    const QPointer<StoreController> self(this);
    const int generation = _generation;
    const StoreOrder order = co_await _session.api().simulateStorePayment(orderId, outcome);
    // The state is updated only for the learner who paid, but the caller gets the order back in
    // either case.
    if (self && self->_current(generation))
        co_await self->takeOrder(order);
    co_return order;
}

// A failed order that the current key made ends the key and books nothing. A paid one also goes on
// to purchased the first time; when it is reported again, settlePaidOrder returns false and the
// new cart is left alone.
QCoro::Task<> StoreController::takeOrder(StoreOrder order) {
    if (order.pending())
        co_return;
    // The order the kept key made is settled: the next checkout is a new order.
    if (!_checkoutOrderId.isEmpty() && _checkoutOrderId == order.id())
        _forgetCheckout();
    if (order.paid() && settlePaidOrder(order.id()))
        co_await purchased();
}

QCoro::Task<> StoreController::purchased() {
    _forgetCheckout();
    _quote = StoreQuote();
    // Must precede the reload at the end, which would otherwise send the used coupon again.
    _couponCode.clear();
    _couponProblem.clear();
    _cartLoaded = false;
    _home.reset();
    _session.invalidate();
    _notify();
    loadCart(true); // runs on by itself
    co_return;
}

// Leaves the busy flag alone, so a claim can run beside a cart action. Once the service has
// accepted, the result is true even if the learner has left; only the local update is skipped.
QCoro::Task<bool> StoreController::claim(StoreBook book) {
    const QPointer<StoreController> self(this);
    const QPointer<AppSession> session(&_session);
    const int generation = _generation;
    try {
        co_await _session.api().claimFreeBook(book.id());
    } catch (...) {
        // A 401 has signed the learner out already; the caller tells the rest.
        co_return false;
    }
    if (!self || !session || !self->_current(generation))
        co_return true;
    session->invalidate();
    // The shelves leave out owned books, and this home was built before the claimed one was owned.
    self->_home.reset();
    self->_notify();
    co_return true;
}

bool StoreController::owns(const QString& bookId) const {
    const QList<LibraryBook>& library = _session.library();
    return std::any_of(library.begin(), library.end(),
                       [&bookId](const LibraryBook& book) { return book.id() == bookId; });
}

// Reads the last priced quote, so the answer is false until a first reply, and a line the service
// excluded does not count as holding the book.
bool StoreController::inCart(const QString& bookId) const {
    const QList<StoreQuoteLine>& lines = _quote.items();
    return std::any_of(lines.begin(), lines.end(), [&bookId](const StoreQuoteLine& line) {
        return line.excluded().isEmpty() && line.book().id() == bookId;
    });
}

int StoreController::cartCount() const {
    const QList<StoreQuoteLine>& lines = _quote.items();
    return int(std::count_if(lines.begin(), lines.end(),
                             [](const StoreQuoteLine& line) { return line.excluded().isEmpty(); }));
}

// A count of 5000000 and a random number of 255 give "mivo-store-5000000-ff". The hexadecimal part
// is not padded, so its length varies, and it keeps keys made in the same microsecond apart.
QString StoreController::newCheckoutKey() {
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    const quint32 random = QRandomGenerator::system()->bounded(quint32(2147483647));
    return QLatin1String(checkoutKeyPrefix) + QString::number(now.count()) + u'-' +
           QString::number(random, 16);
}

} // namespace mivo
