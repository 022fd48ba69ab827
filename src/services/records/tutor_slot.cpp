/*
 * Reads a bookable time from JSON: an id and a start that must be present.
 */
#include "services/records/tutor_slot.h"

#include "services/record_reader.h"

namespace mivo {

TutorSlot TutorSlot::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    TutorSlot slot;
    slot._id = read.text("id");
    slot._startsAt = read.requiredLocalInstant("starts_at");
    return slot;
}

} // namespace mivo
