/*
 * Reads a lesson's grade from JSON, with its exercise grades as nested records.
 */
#include "services/records/node_grade_result.h"

#include "services/record_reader.h"

namespace mivo {

NodeGradeResult NodeGradeResult::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    // Neither member is kept; completion comes from "completed", not from "passed".
    read.typeOnly("attempt_id", QJsonValue::String);
    read.typeOnly("passed", QJsonValue::Bool);
    NodeGradeResult result;
    result._score = read.integer("score");
    result._completed = read.flag("completed");
    result._results = read.recordList<ExerciseGrade>("results");
    return result;
}

} // namespace mivo
