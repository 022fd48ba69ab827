#pragma once

#include "services/records/store_book.h"

#include <QJsonObject>
#include <QList>

namespace mivo {

// One page of a catalogue query.
class StoreBookPage {
public:
    static StoreBookPage fromJson(const QJsonObject& json);

    const QList<StoreBook>& items() const { return _items; }
    // Books matching the query over all pages.
    int total() const { return _total; }

private:
    StoreBookPage() = default;

    QList<StoreBook> _items;
    int _total = 0;
};

} // namespace mivo
