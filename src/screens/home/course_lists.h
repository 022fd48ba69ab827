#pragma once

#include "services/records/course_summary.h"
#include "services/records/learner_enrollment.h"

#include <QList>
#include <QStringList>

#include <optional>
#include <utility>

namespace mivo {

// What the courses tab lists, from the catalogue and the learner's enrolments.
struct CourseLists {
    using Enrolled = std::pair<CourseSummary, LearnerEnrollment>;

    // Each enrolment with its catalogue course (enrolments whose course is not in the catalogue
    // are left out): the unfinished first, then the finished, each in enrolment order.
    QList<Enrolled> mine;
    // The catalogue courses without an enrolment, in catalogue order.
    QList<CourseSummary> more;
    // The skill names of those courses, first seen first, without repeats or the empty name.
    QStringList skills;

    static CourseLists of(const QList<CourseSummary>& courses,
                          const QList<LearnerEnrollment>& enrollments);

    // The more courses of the skill; all of them for none.
    QList<CourseSummary> shown(const std::optional<QString>& skill) const;

    // At least one lesson required, and all required lessons completed.
    static bool isFinished(const LearnerEnrollment& enrollment);
};

} // namespace mivo
