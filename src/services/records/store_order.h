#pragma once

#include "services/records/store_order_item.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace mivo {

// A store order and its payment state.
class StoreOrder {
public:
    static StoreOrder fromJson(const QJsonObject& json);

    const QString& id() const { return _id; }
    const QString& status() const { return _status; }
    // Whole toman.
    qint64 total() const { return _total; }
    // Whole toman taken off the order (coupon and offers); 0 when none.
    qint64 discount() const { return _discount; }
    // The coupon the order was placed with; empty when none.
    const QString& couponCode() const { return _couponCode; }
    const QList<StoreOrderItem>& items() const { return _items; }
    // The service offers its payment simulator for this order.
    bool simulatorEnabled() const { return _simulatorEnabled; }
    const std::optional<QDateTime>& createdAt() const { return _createdAt; }
    // The external checkout page; empty when there is none.
    const QString& checkoutUrl() const { return _checkoutUrl; }

    bool paid() const;
    bool failed() const;
    // Every status but "paid" and "failed", unknown ones included.
    bool pending() const;

private:
    StoreOrder() = default;

    QString _id;
    QString _status;
    qint64 _total = 0;
    qint64 _discount = 0;
    QString _couponCode;
    QList<StoreOrderItem> _items;
    bool _simulatorEnabled = false;
    std::optional<QDateTime> _createdAt;
    QString _checkoutUrl;
};

} // namespace mivo
