#pragma once

#include "services/records/tutor_balance.h"
#include "services/records/tutor_info.h"
#include "services/records/tutor_session.h"
#include "services/records/tutor_submission.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace mivo {

// The learner's tutoring: plan, tutor, minutes, sessions and practice submissions.
class TutoringOverview {
public:
    static TutoringOverview fromJson(const QJsonObject& json);

    // The tutoring plan is active.
    bool active() const { return _active; }
    const std::optional<TutorInfo>& tutor() const { return _tutor; }
    const TutorBalance& balance() const { return _balance; }
    // A cancellation this many hours ahead returns the session's minutes.
    int cancelNoticeHours() const { return _cancelNoticeHours; }
    // Hours within which a tutor reviews practice work.
    int reviewTargetHours() const { return _reviewTargetHours; }
    const QList<TutorSession>& upcomingSessions() const { return _upcomingSessions; }
    // Past and cancelled sessions.
    const QList<TutorSession>& recentSessions() const { return _recentSessions; }
    const QList<TutorSubmission>& submissions() const { return _submissions; }

    // The first submission on that node of that enrolment.
    std::optional<TutorSubmission> submissionFor(QStringView enrollmentId,
                                                 QStringView nodeKey) const;

private:
    explicit TutoringOverview(TutorBalance balance);

    bool _active = false;
    std::optional<TutorInfo> _tutor;
    TutorBalance _balance;
    int _cancelNoticeHours = 0;
    int _reviewTargetHours = 0;
    QList<TutorSession> _upcomingSessions;
    QList<TutorSession> _recentSessions;
    QList<TutorSubmission> _submissions;
};

} // namespace mivo
