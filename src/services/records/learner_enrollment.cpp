/*
 * Fills an enrolment field by field from JSON through one RecordReader.
 */
#include "services/records/learner_enrollment.h"

#include "services/record_reader.h"

namespace mivo {

LearnerEnrollment LearnerEnrollment::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    // Title and status have no field here; the reader gets only their names and expected types.
    read.typeOnly("title", QJsonValue::String);
    read.typeOnly("status", QJsonValue::String);
    LearnerEnrollment enrollment;
    enrollment._id = read.text("id");
    enrollment._courseId = read.text("course_id");
    enrollment._currentNodeKey = read.text("current_node_key");
    enrollment._completedCount = read.integer("completed_count");
    enrollment._requiredCount = read.integer("required_count");
    // May stay empty, which callers must test for.
    enrollment._lastActivityAt = read.instant("last_activity_at");
    return enrollment;
}

} // namespace mivo
