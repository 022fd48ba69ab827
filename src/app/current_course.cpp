/*
 * Chooses the enrolment to continue in one pass over the enrolments, pairing each with its
 * catalogue course by id and keeping two candidates: the first match and the best unfinished one.
 * The session overload only passes its lists on.
 */
#include "app/current_course.h"

#include "app/app_session.h"

namespace mivo {

namespace {

bool finished(const LearnerEnrollment& enrollment) {
    // With nothing required, 0 completed of 0 would pass the comparison below, so a zero count is
    // ruled out first and such an enrolment stays unfinished.
    return enrollment.requiredCount() != 0 &&
           enrollment.completedCount() >= enrollment.requiredCount();
}

bool started(const LearnerEnrollment& enrollment) {
    return enrollment.completedCount() > 0;
}

// The last activity; an enrolment without one counts as active at the epoch.
QDateTime activeAt(const LearnerEnrollment& enrollment) {
    return enrollment.lastActivityAt().value_or(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
}

} // namespace

std::optional<CurrentCourse> currentCourse(const AppSession& session) {
    return currentCourse(session.courses(), session.enrollments());
}

std::optional<CurrentCourse> currentCourse(const QList<CourseSummary>& courses,
                                           const QList<LearnerEnrollment>& enrollments) {
    std::optional<CurrentCourse> fallback;
    std::optional<CurrentCourse> best;
    for (const LearnerEnrollment& enrollment : enrollments) {
        const auto course =
            std::find_if(courses.begin(), courses.end(), [&enrollment](const CourseSummary& item) {
                return item.id() == enrollment.courseId();
            });
        if (course == courses.end())
            continue;
        const CurrentCourse candidate{*course, enrollment};
        // Taken before the finished check, so that a learner who has finished everything still
        // gets a course.
        if (!fallback)
            fallback = candidate;
        if (finished(enrollment))
            continue;
        if (!best) {
            best = candidate;
            continue;
        }
        const bool candidateStarted = started(enrollment);
        const bool bestStarted = started(best->enrollment);
        // The strict comparison keeps the earlier enrolment on a tie: two without activity both
        // compare at the epoch, and the first stays.
        if ((candidateStarted && !bestStarted) ||
            (candidateStarted == bestStarted && activeAt(enrollment) > activeAt(best->enrollment)))
            best = candidate;
    }
    return best ? best : fallback;
}

} // namespace mivo
