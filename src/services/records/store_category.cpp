/*
 * Fills a category from JSON and picks its display name by language.
 */
#include "services/records/store_category.h"

#include "services/language_pick.h"
#include "services/record_reader.h"

namespace mivo {

StoreCategory StoreCategory::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    // The category has no field for the id, so the result of this call is not kept.
    read.typeOnly("id", QJsonValue::String);
    StoreCategory category;
    category._slug = read.sharedText("slug");
    category._nameFa = read.sharedText("name_fa");
    category._nameEn = read.sharedText("name_en");
    category._color = read.sharedText("color", QStringLiteral("peach"));
    category._parentId = read.sharedText("parent_id");
    category._bookCount = read.integer("book_count");
    return category;
}

// Hands back a reference, so a caller that keeps the name longer than the category must copy it.
const QString& StoreCategory::name(QStringView languageCode) const {
    return persianUnlessEnglish(languageCode, _nameFa, _nameEn);
}

} // namespace mivo
