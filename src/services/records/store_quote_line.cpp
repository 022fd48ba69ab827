#include "services/records/store_quote_line.h"

#include "services/record_reader.h"

namespace mivo {

StoreQuoteLine::StoreQuoteLine(StoreBook book, QString excluded)
    : _book(std::move(book))
    , _excluded(std::move(excluded)) {}

StoreQuoteLine StoreQuoteLine::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    // The line's own amounts are checked but not kept: the book carries the prices.
    read.money("price");
    read.money("discount");
    read.money("total");
    return StoreQuoteLine(read.nested<StoreBook>("book"), read.text("excluded"));
}

} // namespace mivo
