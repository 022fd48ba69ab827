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
    QList<StoreOrderItem> _items;
    bool _simulatorEnabled = false;
    std::optional<QDateTime> _createdAt;
    QString _checkoutUrl;
};

} // namespace mivo
