/*
 * Reads one practice submission from JSON, with its events as a list of history entries.
 */
#include "services/records/tutor_submission.h"

#include "services/record_reader.h"

namespace mivo {

TutorSubmission TutorSubmission::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    // Neither of these two values gets a field here; the history entries carry a revision and a
    // time of their own.
    read.typeOnly("revision", QJsonValue::Double);
    read.typeOnly("submitted_at", QJsonValue::String);
    TutorSubmission submission;
    submission._id = read.text("id");
    submission._enrollmentId = read.text("enrollment_id");
    submission._courseTitle = read.text("course_title");
    submission._nodeKey = read.text("node_key");
    submission._nodeTitle = read.text("node_title");
    submission._status = read.text("status", QStringLiteral("submitted"));
    submission._dueAt = read.instant("due_at");
    // Taken from the reply, not worked out from the due date and the clock.
    submission._overdue = read.flag("overdue");
    submission._history = read.recordList<TutorHistoryEntry>("history");
    return submission;
}

} // namespace mivo
