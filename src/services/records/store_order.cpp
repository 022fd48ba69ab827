/*
 * Builds an order from JSON and sorts its status into paid, failed or pending. The three tests
 * split all statuses between them, so exactly one of them is true for an order.
 */
#include "services/records/store_order.h"

#include "services/record_reader.h"

namespace mivo {

StoreOrder StoreOrder::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    StoreOrder order;
    order._discount = read.money("discount");
    order._couponCode = read.text("coupon_code");
    order._id = read.text("id");
    order._status = read.text("status", QStringLiteral("pending"));
    order._total = read.money("total");
    order._items = read.recordList<StoreOrderItem>("items");
    order._simulatorEnabled = read.flag("simulator_enabled");
    order._createdAt = read.lenientInstant("created_at");
    order._checkoutUrl = read.text("checkout_url");
    return order;
}

bool StoreOrder::paid() const {
    // The match is exact and case-sensitive: "Paid" would count as pending.
    return _status == u"paid";
}

bool StoreOrder::failed() const {
    return _status == u"failed";
}

bool StoreOrder::pending() const {
    return !paid() && !failed();
}

} // namespace mivo
