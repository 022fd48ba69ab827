#pragma once

#include "services/records/store_book.h"

#include <QJsonObject>
#include <QString>

namespace mivo {

// One line of a priced cart.
class StoreQuoteLine {
public:
    static StoreQuoteLine fromJson(const QJsonObject& json);

    const StoreBook& book() const { return _book; }
    // Why the line cannot be bought ("owned", "unavailable"); empty when it can.
    const QString& excluded() const { return _excluded; }

private:
    StoreQuoteLine(StoreBook book, QString excluded);

    StoreBook _book;
    QString _excluded;
};

} // namespace mivo
