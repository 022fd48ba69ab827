/*
 * Reads a store book from JSON and derives what a shop page shows: texts by language, sample,
 * discount and newness. The derived answers are computed from the stored fields on each call, and
 * newness also depends on the clock, so it can change while the book does not.
 */
#include "services/records/store_book.h"

#include "services/clock.h"
#include "services/language_pick.h"
#include "services/record_reader.h"

#include <cmath>

namespace mivo {

StoreBook StoreBook::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    read.typeOnly("sample_format", QJsonValue::String);
    read.typeOnly("featured", QJsonValue::Bool);
    StoreBook book;
    book._id = read.text("id");
    book._slug = read.text("slug");
    book._title = read.text("title");
    book._titleEn = read.text("title_en");
    book._subtitle = read.text("subtitle");
    book._author = read.sharedText("author");
    book._translator = read.sharedText("translator");
    book._publisher = read.sharedText("publisher");
    book._language = read.sharedText("language");
    book._description = read.text("description");
    book._descriptionEn = read.text("description_en");
    book._coverUrl = read.text("cover_url");
    book._sampleUrl = read.text("sample_url");
    book._formats = read.textList("formats");
    book._listPrice = read.money("list_price");
    book._price = read.money("price");
    book._onSale = read.flag("on_sale");
    book._free = read.flag("free");
    book._categories = read.recordList<StoreCategory>("categories");
    book._pageCount = read.optionalInteger("page_count");
    book._publishYear = read.optionalInteger("publish_year");
    book._saleEndsAt = read.lenientInstant("sale_ends_at");
    book._publishedAt = read.lenientInstant("published_at");
    // File sizes use 64 bits, as an int ends at 2147483647 bytes.
    book._pdfSizeBytes = read.optionalLargeInteger("pdf_size_bytes");
    book._epubSizeBytes = read.optionalLargeInteger("epub_size_bytes");
    return book;
}

// Returns a reference, so the book must outlive its use.
const QString& StoreBook::titleFor(QStringView languageCode) const {
    return englishWhenAsked(languageCode, _title, _titleEn);
}

const QString& StoreBook::descriptionFor(QStringView languageCode) const {
    return englishWhenAsked(languageCode, _description, _descriptionEn);
}

bool StoreBook::hasSample() const {
    return !_sampleUrl.isEmpty();
}

int StoreBook::percentOff() const {
    // The list price must be above 0 because it is the divisor below.
    if (!_onSale || _price >= _listPrice || _listPrice <= 0)
        return 0;
    // A list price of 80000 and a price of 70000 give 12.5, which rounds to 13; a cut under half a
    // percent gives 0.
    const double cut = (double(_listPrice) - double(_price)) * 100.0 / double(_listPrice);
    // A negative price would cut more than the whole price.
    return int(std::round(std::min(cut, 100.0)));
}

bool StoreBook::isNew() const {
    constexpr qint64 dayMs = 24 * 60 * 60 * 1000;
    // Division drops part days: 21 days and 23 hours give 21, still new, and 22 days are not. A
    // future date gives zero or less, so it counts as new; no date never does.
    return _publishedAt && _publishedAt->msecsTo(Clock::now()) / dayMs < 22;
}

} // namespace mivo
