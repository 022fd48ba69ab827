#pragma once

#include "app/store_home.h"
#include "services/records/store_book.h"
#include "services/records/store_order.h"
#include "services/records/store_quote.h"
#include "services/single_flight.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QSet>

#include <exception>
#include <memory>
#include <optional>

namespace mivo {

class AppSession;

// The one state holder of the book store: the store home assembled from the catalogue, the
// learner's cart as last priced by the service with its coupon, and the idempotency key of a
// pending checkout. Everything lives in memory and comes from the service through the session's
// client; every cart action (add, remove, coupon, checkout, claim of a free book, reset after a
// paid order) goes through here.
//
// It follows the session by itself: when the learner leaves (signed out, or the account is
// loaded again) the home, the cart, the coupon and the checkout key are forgotten, and a load or
// cart action that was started for that learner stores nothing when it ends.
class StoreController : public QObject {
    Q_OBJECT

public:
    // Every book query of the home asks for the first page of this size.
    static constexpr int homePageSize = 12;
    // Idempotency keys of store checkouts begin with this.
    static constexpr char checkoutKeyPrefix[] = "mivo-store-";

    // The session must outlive the controller.
    explicit StoreController(AppSession& session, QObject* parent = nullptr);
    ~StoreController() override;

    AppSession& session() const { return _session; }
    // The home of the last successful home load; none before it and after a purchase, a claim
    // or the learner's leaving.
    const std::optional<StoreHome>& home() const { return _home; }
    bool homeLoading() const { return _homeLoading; }
    // Why the last home load failed; none while a load runs or after one succeeded.
    std::exception_ptr homeError() const { return _homeError; }
    // The cart as last priced by the service; the empty quote until the first reply.
    const StoreQuote& quote() const { return _quote; }
    bool cartLoaded() const { return _cartLoaded; }
    // A cart action (add, remove, coupon) is running.
    bool busy() const { return _busy; }
    std::exception_ptr cartError() const { return _cartError; }
    // The coupon applied to the cart; empty when none.
    const QString& couponCode() const { return _couponCode; }
    // The service's problem code of the last coupon attempt ("network" when the request itself
    // failed); empty when none.
    const QString& couponProblem() const { return _couponProblem; }
    // The cart page sets the problem of a coupon that checkout refused, after removeCoupon;
    // without a notification: the page rebuilds by itself.
    void setCouponProblem(const QString& code) { _couponProblem = code; }

    // Loads the home when there is none (or when forced). Every caller during a load shares it,
    // forced or not; it never fails: a failure becomes homeError and the last home stays.
    QCoro::Task<> loadHome(bool force = false);
    // Loads the cart with the applied coupon until it is loaded once (or when forced); shared
    // like loadHome; it never fails: a failure becomes cartError and the quote stays.
    QCoro::Task<> loadCart(bool force = false);
    // False when another cart action runs (nothing is sent) or the service refused; the caller
    // shows its own message.
    QCoro::Task<bool> addToCart(StoreBook book);
    QCoro::Task<bool> removeFromCart(QString bookId);
    // Applies the typed code, trimmed and upper-cased; true when the service applied it.
    // Otherwise couponProblem tells why.
    QCoro::Task<bool> applyCoupon(QString text);
    // Drops the coupon and loads the cart again without it.
    QCoro::Task<> removeCoupon();
    // Orders the cart with the applied coupon. The idempotency key is made by the first attempt
    // and kept until the order it made is settled (paid or failed), so that a repeat of the same
    // cart, after a failed request or a failed payment step, is the same order; it is made anew
    // once the cart or the coupon changes and when the learner leaves. An order that comes back
    // paid is taken in here (`takeOrder`), whether or not the page that asked is still there.
    // Failures reach the caller.
    QCoro::Task<StoreOrder> checkout();
    // Sends the learner's choice in the payment simulator ("succeeded" or "failed") for the
    // order and takes in the order it gives back. Failures reach the caller, and the order stays
    // pending with its key, so that paying again pays the same order.
    QCoro::Task<StoreOrder> simulatePayment(QString orderId, QString outcome);
    // Takes in an order as the service last reported it: a settled order ends the checkout key
    // that made it, and a paid one is booked through `purchased`, once per order.
    QCoro::Task<> takeOrder(StoreOrder order);
    // After a paid order: empties the cart and the coupon, drops the home, marks the session's
    // catalogue and library stale and loads the cart again.
    QCoro::Task<> purchased();
    // Notes that the order was seen paid; true only the first time for this learner, so that
    // `purchased` runs once per paid order and not again on a later visit to it.
    bool settlePaidOrder(const QString& orderId);
    // Adds a free book to the library; false when the service refused.
    QCoro::Task<bool> claim(StoreBook book);

    // The session's library holds the book.
    bool owns(const QString& bookId) const;
    // A buyable line of the cart holds the book.
    bool inCart(const QString& bookId) const;
    // The number of buyable lines of the cart; lines the service excludes do not count.
    int cartCount() const;

    // Stops following the session and notifying; requests in flight run to their end and may
    // still store their values. Also done by the destructor.
    void dispose();

    // A new checkout key: the prefix, the time in microseconds since the epoch, "-" and a
    // secure random number below 2147483647 in lowercase hexadecimal.
    static QString newCheckoutKey();

signals:
    void changed();

private:
    QCoro::Task<> _loadHome();
    QCoro::Task<> _loadCart();
    // Stores a quote the service priced for a load, an add or a remove: a coupon it did not
    // apply is dropped, and its problem kept.
    void _take(const StoreQuote& quote);
    // Whether the failure is a 401: the client has signed the learner out already.
    static bool _signedOut(const std::exception_ptr& failure);
    void _notify();
    // Drops the checkout key and the order it made: the next checkout is a new order.
    void _forgetCheckout();
    void _sessionChanged();
    // Forgets the learner's store: nothing started before reaches the state afterwards.
    void _reset();
    // Whether a result that was started in `generation` still belongs to the state.
    bool _current(int generation) const { return generation == _generation; }

    AppSession& _session;
    bool _disposed = false;
    // Advanced by every reset: loads and actions started before belong to a learner who left.
    int _generation = 0;
    // The learner seen at the last notification of the session; none while nobody is ready.
    std::optional<QString> _lastUserId;
    // Replaced by every reset, so that the next learner never joins a load of the one who left.
    std::unique_ptr<SingleFlight<void>> _homeLoad = std::make_unique<SingleFlight<void>>();
    std::unique_ptr<SingleFlight<void>> _cartLoad = std::make_unique<SingleFlight<void>>();

protected:
    // The state, open to subclasses so that screen tests and the gallery can start from a
    // canned one.
    std::optional<StoreHome> _home;
    bool _homeLoading = false;
    std::exception_ptr _homeError;
    StoreQuote _quote;
    bool _cartLoaded = false;
    bool _busy = false;
    std::exception_ptr _cartError;
    QString _couponCode;
    QString _couponProblem;
    // The key of the pending checkout; none until the first attempt on this cart.
    std::optional<QString> _checkoutKey;
    // The order the pending key made; empty until the service answered one.
    QString _checkoutOrderId;
    // The paid orders whose purchase was handled, for this learner.
    QSet<QString> _settledOrders;
};

} // namespace mivo
