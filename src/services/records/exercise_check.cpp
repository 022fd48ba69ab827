/*
 * Builds an exercise check from JSON, reading each field through one RecordReader.
 */
#include "services/records/exercise_check.h"

#include "services/record_reader.h"

namespace mivo {

ExerciseCheck ExerciseCheck::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    read.typeOnly("tries", QJsonValue::Double);
    ExerciseCheck check;
    check._correct = read.flag("correct");
    check._feedback = read.text("feedback");
    // Stays optional, so "no solution" differs from an empty one.
    check._solution = read.anyValue("solution");
    return check;
}

} // namespace mivo
