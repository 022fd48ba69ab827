/*
 * Sorts the catalogue into the learner's own courses and the rest. A first pass over the
 * enrolments fills the own courses and gathers their ids; a second pass over the catalogue uses
 * those ids to leave the same courses out.
 */
#include "screens/home/course_lists.h"

#include <QSet>

namespace mivo {

CourseLists CourseLists::of(const QList<CourseSummary>& courses,
                            const QList<LearnerEnrollment>& enrollments) {
    CourseLists lists;
    // Finished pairs wait here and are appended after the loop, which keeps enrolment order within
    // both groups.
    QList<Enrolled> finished;
    QSet<QString> enrolled;
    for (const LearnerEnrollment& enrollment : enrollments) {
        enrolled.insert(enrollment.courseId());
        for (const CourseSummary& course : courses) {
            if (course.id() != enrollment.courseId())
                continue;
            (isFinished(enrollment) ? finished : lists.mine).append({course, enrollment});
            break;
        }
    }
    lists.mine.append(finished);
    for (const CourseSummary& course : courses) {
        if (enrolled.contains(course.id()))
            continue;
        lists.more.append(course);
        if (!course.skillName().isEmpty() && !lists.skills.contains(course.skillName()))
            lists.skills.append(course.skillName());
    }
    return lists;
}

QList<CourseSummary> CourseLists::shown(const std::optional<QString>& skill) const {
    if (!skill)
        return more;
    QList<CourseSummary> shown;
    for (const CourseSummary& course : more) {
        if (course.skillName() == *skill)
            shown.append(course);
    }
    return shown;
}

bool CourseLists::isFinished(const LearnerEnrollment& enrollment) {
    // Without the first test, a course with 0 required lessons would count as finished, since 0 >=
    // 0.
    return enrollment.requiredCount() >= 1 &&
           enrollment.completedCount() >= enrollment.requiredCount();
}

} // namespace mivo
