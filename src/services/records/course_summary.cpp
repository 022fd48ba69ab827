/*
 * Reads a course from JSON and flattens its nested "skill" object into the course's own name and
 * id.
 */
#include "services/records/course_summary.h"

#include "services/record_reader.h"

namespace mivo {

CourseSummary CourseSummary::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    // An absent skill gives an empty object, so both skill texts end up empty; a skill that is not
    // an object throws.
    const RecordReader skill(read.nestedObject("skill"));
    read.typeOnly("version", QJsonValue::Double);
    CourseSummary course;
    course._id = read.text("id");
    course._code = read.text("code");
    // "Course" replaces a missing or null title only; an empty title stays empty.
    course._title = read.text("title", QStringLiteral("Course"));
    course._description = read.text("description");
    course._skillName = skill.text("name");
    course._skillId = skill.text("id");
    course._freeNodeCount = read.integer("free_node_count");
    course._lessonCount = read.integer("lesson_count");
    course._bonusCount = read.integer("bonus_count");
    course._sectionCount = read.integer("section_count");
    return course;
}

} // namespace mivo
