/*
 * Reads one event of a practice submission from JSON.
 */
#include "services/records/tutor_history_entry.h"

#include "services/record_reader.h"

namespace mivo {

TutorHistoryEntry TutorHistoryEntry::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    TutorHistoryEntry entry;
    // The fallback is revision 1, not the 0 the field starts with.
    entry._revision = read.integer("revision", 1);
    entry._kind = read.text("kind", QStringLiteral("submitted"));
    entry._text = read.text("text");
    entry._assetIds = read.textList("asset_ids");
    entry._createdAt = read.instant("created_at");
    return entry;
}

} // namespace mivo
