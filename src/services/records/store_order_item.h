#pragma once

#include <QJsonObject>
#include <QString>

namespace mivo {

// One book of a store order.
class StoreOrderItem {
public:
    static StoreOrderItem fromJson(const QJsonObject& json);

    const QString& bookId() const { return _bookId; }
    // The title at order time.
    const QString& title() const { return _title; }
    // Whole toman.
    qint64 price() const { return _price; }

private:
    StoreOrderItem() = default;

    QString _bookId;
    QString _title;
    qint64 _price = 0;
};

} // namespace mivo
