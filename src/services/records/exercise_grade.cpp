/*
 * Turns the JSON of one graded exercise into an ExerciseGrade that keeps the verdict and the
 * points.
 */
#include "services/records/exercise_grade.h"

#include "services/record_reader.h"

namespace mivo {

ExerciseGrade ExerciseGrade::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    // These five members have no field in the grade; the reader gets just their names and types.
    read.typeOnly("block_key", QJsonValue::String);
    read.typeOnly("max_points", QJsonValue::Double);
    read.typeOnly("feedback", QJsonValue::String);
    read.typeOnly("retried", QJsonValue::Bool);
    read.typeOnly("revealed", QJsonValue::Bool);
    ExerciseGrade grade;
    grade._correct = read.flag("correct");
    grade._earnedPoints = read.integer("earned_points");
    return grade;
}

} // namespace mivo
