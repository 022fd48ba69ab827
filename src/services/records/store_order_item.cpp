/*
 * Reads one order line from JSON; title and price come from the line itself, without looking up
 * the book.
 */
#include "services/records/store_order_item.h"

#include "services/record_reader.h"

namespace mivo {

StoreOrderItem StoreOrderItem::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    StoreOrderItem item;
    item._bookId = read.text("book_id");
    item._title = read.text("title");
    item._price = read.money("price");
    return item;
}

} // namespace mivo
