/*
 * Reads the parts of an opened lesson and moves them into the private constructor.
 */
#include "services/records/learner_lesson.h"

#include "services/record_reader.h"

namespace mivo {

LearnerLesson::LearnerLesson(QString enrollmentId, Lesson node, QString accessMode)
    : _enrollmentId(std::move(enrollmentId))
    , _node(std::move(node))
    , _accessMode(std::move(accessMode)) {}

LearnerLesson LearnerLesson::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    // The fallback access mode is "interactive", which differs from "view_only", so it opens the
    // lesson for answering.
    return LearnerLesson(read.text("enrollment_id"), read.nested<Lesson>("node"),
                         read.text("access_mode", QStringLiteral("interactive")));
}

} // namespace mivo
