/*
 * Turns a JSON object into a page of books plus a total that is read, not counted from the list.
 */
#include "services/records/store_book_page.h"

#include "services/record_reader.h"

namespace mivo {

StoreBookPage StoreBookPage::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    StoreBookPage page;
    page._items = read.recordList<StoreBook>("items");
    page._total = read.integer("total");
    return page;
}

} // namespace mivo
