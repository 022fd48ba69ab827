// Store, cart, order, subscription and billing operations.

#include "services/core_api.h"

#include "services/records/billing_price.h"
#include "services/records/learner_subscription.h"
#include "services/records/store_book.h"
#include "services/records/store_book_page.h"
#include "services/records/store_category.h"
#include "services/records/store_order.h"
#include "services/records/store_quote.h"
#include "services/reply_records.h"
#include "services/uri_encoding.h"

#include <QJsonArray>

namespace mivo {

namespace {

// A purchase: the key, made once per attempt by the caller, lets the service spot a repeat.
SendOptions purchase(QJsonObject body, const QString& idempotencyKey) {
    // The assignment below replaces the whole header list, so a further header for purchases
    // belongs in that same list.
    SendOptions options = SendOptions::withBody(std::move(body));
    options.extraHeaders = {{"Idempotency-Key", idempotencyKey.toUtf8()}};
    return options;
}

// The catalogue query in its fixed order; page and page size are always sent.
QString storeQuery(int pageSize, const StoreBooksQuery& query) {
    QStringList parameters;
    // Only the value is encoded; the name goes in as written, so it must be a plain literal.
    const auto add = [&parameters](const char* name, const QString& value) {
        parameters.append(QLatin1String(name) + u'=' + encodeFormValue(value));
    };
    // Empty texts and false flags leave their parameter out instead of sending it empty or as 0.
    if (!query.query.isEmpty())
        add("q", query.query);
    if (!query.category.isEmpty())
        add("category", query.category);
    if (query.freeOnly)
        add("free", QStringLiteral("1"));
    if (query.onSale)
        add("on_sale", QStringLiteral("1"));
    if (query.featured)
        add("featured", QStringLiteral("1"));
    if (!query.sort.isEmpty())
        add("sort", query.sort);
    // With category "math", freeOnly set, page 2, a page size of 20 and the rest unset, the result
    // is "category=math&free=1&page=2&page_size=20". Neither number is range-checked here.
    add("page", QString::number(query.page));
    add("page_size", QString::number(pageSize));
    return parameters.join(u'&');
}

} // namespace

// Not a coroutine itself: the query text is built and _send is called at once, and the caller
// awaits the task that replies::record gives back.
QCoro::Task<StoreBookPage> CoreApi::storeBooks(int pageSize, StoreBooksQuery query) {
    return replies::record<StoreBookPage>(
        _send(QStringLiteral("GET"), QStringLiteral("/store/books?") + storeQuery(pageSize, query),
              SendOptions::anonymous()));
}

// An id and a slug take the same route; nothing here tells them apart.
QCoro::Task<StoreBook> CoreApi::storeBook(QString idOrSlug) {
    return replies::record<StoreBook>(_send(
        QStringLiteral("GET"), servicePath("/store/books/%1", idOrSlug), SendOptions::anonymous()));
}

QCoro::Task<QList<StoreCategory>> CoreApi::storeCategories() {
    return replies::items<StoreCategory>(_send(
        QStringLiteral("GET"), QStringLiteral("/store/categories"), SendOptions::anonymous()));
}

// An empty coupon leaves the parameter out altogether. The coupon is not stored by this method, so
// checkoutStore has to be given it again.
QCoro::Task<StoreQuote> CoreApi::cart(QString couponCode) {
    const QString path = couponCode.isEmpty()
                             ? QStringLiteral("/me/cart")
                             : QStringLiteral("/me/cart?coupon=") + encodeFormValue(couponCode);
    return replies::record<StoreQuote>(_send(QStringLiteral("GET"), path));
}

// The whole list goes in one request, as {"book_ids": ["b1", "b2"]}. An empty list is still sent,
// and duplicates are passed on as they are. The reply is read as the same kind of quote that
// cart() gives.
QCoro::Task<StoreQuote> CoreApi::addToCart(QStringList bookIds) {
    const QJsonObject body{{QStringLiteral("book_ids"), QJsonArray::fromStringList(bookIds)}};
    return replies::record<StoreQuote>(_send(
        QStringLiteral("POST"), QStringLiteral("/me/cart/items"), SendOptions::withBody(body)));
}

// The id travels in the path and there is no body; the reply must still carry a quote, since it is
// read as one.
QCoro::Task<StoreQuote> CoreApi::removeFromCart(QString bookId) {
    return replies::record<StoreQuote>(
        _send(QStringLiteral("DELETE"), servicePath("/me/cart/items/%1", bookId)));
}

// The body names no books, only the coupon, which is sent even when empty, unlike in cart(). To
// repeat the same attempt, pass the same key again; a new key makes it a different purchase.
QCoro::Task<StoreOrder> CoreApi::checkoutStore(QString couponCode, QString idempotencyKey) {
    const QJsonObject body{{QStringLiteral("coupon_code"), couponCode}};
    return replies::record<StoreOrder>(_send(QStringLiteral("POST"),
                                             QStringLiteral("/me/store/orders"),
                                             purchase(body, idempotencyKey)));
}

QCoro::Task<QList<StoreOrder>> CoreApi::storeOrders() {
    return replies::items<StoreOrder>(
        _send(QStringLiteral("GET"), QStringLiteral("/me/store/orders")));
}

QCoro::Task<StoreOrder> CoreApi::storeOrder(QString orderId) {
    return replies::record<StoreOrder>(
        _send(QStringLiteral("GET"), servicePath("/me/store/orders/%1", orderId)));
}

// The outcome is sent unchecked, and without an idempotency key, so a second call is not marked as
// a repeat.
QCoro::Task<StoreOrder> CoreApi::simulateStorePayment(QString orderId, QString outcome) {
    const QJsonObject body{{QStringLiteral("outcome"), outcome}};
    return replies::record<StoreOrder>(_send(QStringLiteral("POST"),
                                             servicePath("/me/store/orders/%1/simulate", orderId),
                                             SendOptions::withBody(body)));
}

// No record comes back from this call, so a caller that needs the claimed book's details has to
// ask for them separately.
QCoro::Task<> CoreApi::claimFreeBook(QString bookId) {
    return replies::nothing(
        _send(QStringLiteral("POST"), servicePath("/me/library/%1/claim", bookId)));
}

// Nothing is changed on this side: the caller learns the subscription's new state from the record
// in the reply. resumeSubscription works the same way.
QCoro::Task<LearnerSubscription> CoreApi::cancelSubscription(QString subscriptionId) {
    return replies::record<LearnerSubscription>(
        _send(QStringLiteral("POST"), servicePath("/me/subscriptions/%1/cancel", subscriptionId)));
}

QCoro::Task<LearnerSubscription> CoreApi::resumeSubscription(QString subscriptionId) {
    return replies::record<LearnerSubscription>(
        _send(QStringLiteral("POST"), servicePath("/me/subscriptions/%1/resume", subscriptionId)));
}

QCoro::Task<QList<BillingPrice>> CoreApi::billingPrices() {
    return replies::items<BillingPrice>(
        _send(QStringLiteral("GET"), QStringLiteral("/billing/prices"), SendOptions::anonymous()));
}

// The first three parameters are all strings, so swapped arguments still compile; the key comes
// first here but last in checkoutStore. The reply is handed on as a plain JSON object, not read
// into a record.
QCoro::Task<QJsonObject> CoreApi::createBillingOrder(QString idempotencyKey, QString paymentMode,
                                                     QString productCode, int quantity,
                                                     QString skillId) {
    QJsonObject body{{QStringLiteral("product_code"), productCode},
                     {QStringLiteral("payment_mode"), paymentMode}};
    if (!skillId.isEmpty())
        body.insert(QStringLiteral("skill_id"), skillId);
    // Zero or a negative quantity means "not given": with quantity 0 and no skill, the body holds
    // just the product code and payment mode.
    if (quantity > 0)
        body.insert(QStringLiteral("quantity"), quantity);
    return replies::object(_send(QStringLiteral("POST"), QStringLiteral("/me/billing/orders"),
                                 purchase(body, idempotencyKey)));
}

// Like simulateStorePayment, but for orders from createBillingOrder, and the reply again stays a
// plain JSON object.
QCoro::Task<QJsonObject> CoreApi::simulateBillingPayment(QString orderId, QString outcome) {
    const QJsonObject body{{QStringLiteral("outcome"), outcome}};
    return replies::object(_send(QStringLiteral("POST"),
                                 servicePath("/me/billing/orders/%1/simulate", orderId),
                                 SendOptions::withBody(body)));
}

} // namespace mivo
