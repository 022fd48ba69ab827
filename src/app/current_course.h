#pragma once

#include "services/records/course_summary.h"
#include "services/records/learner_enrollment.h"

#include <QList>

#include <optional>

namespace mivo {

class AppSession;

// An enrolment with its course of the catalogue.
struct CurrentCourse {
    CourseSummary course;
    LearnerEnrollment enrollment;
};

// The enrolment the learner is expected to continue: among unfinished enrolments whose course is
// in the catalogue, a started one before one not started, then the latest activity (earlier
// enrolments win ties). When every such enrolment is finished, the first of them; none when no
// enrolment has a known course.
std::optional<CurrentCourse> currentCourse(const AppSession& session);
std::optional<CurrentCourse> currentCourse(const QList<CourseSummary>& courses,
                                           const QList<LearnerEnrollment>& enrollments);

} // namespace mivo
