/*
 * Converts bookmarks from JSON and back, under the same five keys in both directions.
 */
#include "services/records/reading_bookmark.h"

#include "services/clock.h"
#include "services/iso8601.h"
#include "services/record_reader.h"

namespace mivo {

ReadingBookmark::ReadingBookmark(QString id, QString locator, QString label,
                                 std::optional<double> progress, QDateTime createdAt)
    : _id(std::move(id))
    , _locator(std::move(locator))
    , _label(std::move(label))
    , _progress(progress)
    , _createdAt(std::move(createdAt)) {}

ReadingBookmark ReadingBookmark::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    // The fallback time is computed even when "created_at" is readable, as value_or takes its
    // argument ready-made.
    return ReadingBookmark(read.text("id"), read.text("locator"), read.text("label"),
                           read.optionalReal("progress"),
                           read.instant("created_at").value_or(Clock::now()));
}

QJsonObject ReadingBookmark::toJson() const {
    // A missing progress is written as JSON null, so its key stays. The test asks whether there is
    // a value, so a progress of 0 is written as 0.
    return {{QStringLiteral("id"), _id},
            {QStringLiteral("locator"), _locator},
            {QStringLiteral("label"), _label},
            {QStringLiteral("progress"), _progress ? QJsonValue(*_progress) : QJsonValue()},
            {QStringLiteral("created_at"), writeIsoInstant(_createdAt)}};
}

} // namespace mivo
