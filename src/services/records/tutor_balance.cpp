/*
 * Reads the tutoring minutes from JSON. The available minutes are taken from the reply and not
 * worked out from the other two.
 */
#include "services/records/tutor_balance.h"

#include "services/record_reader.h"

namespace mivo {

TutorBalance TutorBalance::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    TutorBalance balance;
    balance._monthlyMinutes = read.integer("monthly_minutes");
    balance._purchasedMinutes = read.integer("purchased_minutes");
    balance._availableMinutes = read.integer("available_minutes");
    return balance;
}

} // namespace mivo
