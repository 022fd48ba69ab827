/*
 * Reads one course's id, title and study seconds from JSON into a new record.
 */
#include "services/records/study_course.h"

#include "services/record_reader.h"

namespace mivo {

StudyCourse StudyCourse::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    StudyCourse course;
    course._courseId = read.text("course_id");
    course._title = read.text("title");
    course._seconds = read.integer("seconds");
    return course;
}

} // namespace mivo
