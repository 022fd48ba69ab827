/*
 * Builds the learner's tutoring state from one JSON object and its nested parts, and finds
 * practice work in it by enrolment and node.
 */
#include "services/records/tutoring_overview.h"

#include "services/record_reader.h"

namespace mivo {

// A TutorBalance has no public default constructor, so it has to be read before the overview can
// be created.
TutoringOverview::TutoringOverview(TutorBalance balance)
    : _balance(std::move(balance)) {}

TutoringOverview TutoringOverview::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    // The two hour limits sit in a nested "settings" object, hence the second reader.
    const RecordReader settings(read.nestedObject("settings"));
    TutoringOverview overview(read.nested<TutorBalance>("balance"));
    overview._active = read.flag("active");
    overview._tutor = read.optionalNested<TutorInfo>("tutor");
    overview._cancelNoticeHours = settings.integer("cancel_notice_hours", 24);
    overview._reviewTargetHours = settings.integer("review_target_hours", 48);
    overview._upcomingSessions = read.recordList<TutorSession>("upcoming_sessions");
    overview._recentSessions = read.recordList<TutorSession>("recent_sessions");
    overview._submissions = read.recordList<TutorSubmission>("submissions");
    return overview;
}

std::optional<TutorSubmission> TutoringOverview::submissionFor(QStringView enrollmentId,
                                                               QStringView nodeKey) const {
    for (const TutorSubmission& submission : _submissions) {
        // Both keys have to match, as either one alone may be shared by several submissions. The
        // caller gets a copy that outlives the overview.
        if (submission.enrollmentId() == enrollmentId && submission.nodeKey() == nodeKey)
            return submission;
    }
    return std::nullopt;
}

} // namespace mivo
