#pragma once

#include "services/records/tutor_slot.h"
#include "services/records/tutor_submission.h"

#include <QColor>
#include <QList>
#include <QString>

namespace mivo {

class AppStrings;

// How a submission's state looks: its status text and the pill's colours.
struct SubmissionTone {
    QString text;
    QColor background;
    QColor foreground;
};

// "statusApproved", "statusChangesRequested", or for any other status "statusOverdue" when the
// review is late and "statusSubmitted" otherwise, translated.
QString submissionStatus(const AppStrings& strings, const TutorSubmission& submission);
SubmissionTone submissionTone(const AppStrings& strings, const TutorSubmission& submission);

// A duration in whole minutes, as studyDuration writes every duration: "40 min", "2 h",
// "1 h 14 min".
QString tutorMinutes(const AppStrings& strings, int minutes);

// The submissions in the order the dashboard lists them: changes requested first, then the ones
// waiting (late ones ahead), then the approved ones. Ties keep the service's order.
QList<TutorSubmission> reviewOrder(QList<TutorSubmission> submissions);

// The openSlots grouped by the local calendar day they start on, as indexes into the list. Groups
// come in the order of their first slot; openSlots keep their order within a group.
QList<QList<qsizetype>> slotDays(const QList<TutorSlot>& openSlots);

} // namespace mivo
