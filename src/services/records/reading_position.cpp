/*
 * Converts a reading position from JSON and back, under the same three keys.
 */
#include "services/records/reading_position.h"

#include "services/iso8601.h"
#include "services/record_reader.h"

namespace mivo {

ReadingPosition::ReadingPosition(QString locator, std::optional<double> progress,
                                 QDateTime updatedAt)
    : _locator(std::move(locator))
    , _progress(progress)
    , _updatedAt(std::move(updatedAt)) {}

ReadingPosition ReadingPosition::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    // Epoch as fallback lets any position dated after 1970 count as newer when times are compared.
    return ReadingPosition(read.text("locator"), read.optionalReal("progress"),
                           read.instant("updated_at").value_or(QDateTime::fromMSecsSinceEpoch(0)));
}

QJsonObject ReadingPosition::toJson() const {
    // Missing progress becomes JSON null rather than 0, which would mean the start of the book.
    return {{QStringLiteral("locator"), _locator},
            {QStringLiteral("progress"), _progress ? QJsonValue(*_progress) : QJsonValue()},
            {QStringLiteral("updated_at"), writeIsoInstant(_updatedAt)}};
}

} // namespace mivo
