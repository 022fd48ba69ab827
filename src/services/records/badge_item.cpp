/*
 * Reads one badge level from JSON into a Fields value, then answers for the text in a given
 * language and the share of the threshold reached.
 */
#include "services/records/badge_item.h"

#include "services/record_reader.h"

#include <algorithm>

namespace mivo {

BadgeItem BadgeItem::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    // The initializers must follow the order in which Fields declares its members. A missing
    // threshold becomes 1, and an "earned_at" that is not readable text means not earned instead
    // of a failure.
    return BadgeItem({
        .code = read.text("code"),
        .family = read.text("family"),
        .category = read.text("category"),
        .glyph = read.text("glyph"),
        .threshold = read.integer("threshold", 1),
        .progress = read.integer("progress"),
        .nameEn = read.text("name_en"),
        .nameFa = read.text("name_fa"),
        .descEn = read.text("desc_en"),
        .descFa = read.text("desc_fa"),
        .tier = read.text("tier"),
        .hidden = read.flag("hidden"),
        .earnedAt = read.lenientInstant("earned_at"),
        .unseen = read.flag("unseen"),
    });
}

// Only the exact code "fa" matches; "fa-IR" gets the English text.
const QString& BadgeItem::name(QStringView languageCode) const {
    return languageCode == u"fa" ? _fields.nameFa : _fields.nameEn;
}

const QString& BadgeItem::description(QStringView languageCode) const {
    return languageCode == u"fa" ? _fields.descFa : _fields.descEn;
}

double BadgeItem::ratio() const {
    if (_fields.threshold == 0)
        return 0;
    // Divided as doubles, since 3 / 4 in integers would be 0 and not 0.75. Progress 7 of 5 is held
    // at 1, a negative one at 0.
    return std::clamp(double(_fields.progress) / double(_fields.threshold), 0.0, 1.0);
}

} // namespace mivo
