#include "screens/tutor/tutor_status.h"

#include "l10n/app_strings.h"
#include "l10n/study_duration.h"

namespace mivo {

namespace {

enum class ToneRow { approved, changes, submitted, overdue };

ToneRow toneRowOf(const TutorSubmission& submission) {
    if (submission.status() == u"approved")
        return ToneRow::approved;
    if (submission.status() == u"changes_requested")
        return ToneRow::changes;
    return submission.overdue() ? ToneRow::overdue : ToneRow::submitted;
}

int reviewRank(const QString& status) {
    if (status == u"changes_requested")
        return 0;
    if (status == u"approved")
        return 2;
    return 1;
}

} // namespace

QString submissionStatus(const AppStrings& strings, const TutorSubmission& submission) {
    switch (toneRowOf(submission)) {
    case ToneRow::approved:
        return strings.text(QStringLiteral("statusApproved"));
    case ToneRow::changes:
        return strings.text(QStringLiteral("statusChangesRequested"));
    case ToneRow::overdue:
        return strings.text(QStringLiteral("statusOverdue"));
    case ToneRow::submitted:
        break;
    }
    return strings.text(QStringLiteral("statusSubmitted"));
}

SubmissionTone submissionTone(const AppStrings& strings, const TutorSubmission& submission) {
    const QString text = submissionStatus(strings, submission);
    switch (toneRowOf(submission)) {
    case ToneRow::approved:
        return {text, QColor::fromRgba(0xFF123233), QColor::fromRgba(0xFF4CC4C4)};
    case ToneRow::changes:
        return {text, QColor::fromRgba(0xFF3A2D16), QColor::fromRgba(0xFFF3C878)};
    case ToneRow::overdue:
        return {text, QColor::fromRgba(0xFF3D1F1C), QColor::fromRgba(0xFFF0857C)};
    case ToneRow::submitted:
        break;
    }
    return {text, QColor::fromRgba(0xFF2C2A27), QColor::fromRgba(0xFFF5F3F0)};
}

QString tutorMinutes(const AppStrings& strings, int minutes) {
    // Written as every duration of the interface is, Home's tutoring card too.
    return studyDuration(strings, qint64(minutes) * 60);
}

QList<TutorSubmission> reviewOrder(QList<TutorSubmission> submissions) {
    const auto before = [](const TutorSubmission& a, const TutorSubmission& b) {
        if (a.status() == u"submitted" && b.status() == u"submitted")
            return a.overdue() && !b.overdue();
        return reviewRank(a.status()) < reviewRank(b.status());
    };
    // The rule is no strict weak order (a status of its own ranks with the waiting ones but is
    // never moved by lateness), so the sort is an insertion that moves each submission only past
    // those it must come before: the outcome is the same on every platform, and stable.
    for (qsizetype i = 1; i < submissions.size(); ++i) {
        qsizetype j = i;
        while (j > 0 && before(submissions.at(i), submissions.at(j - 1)))
            --j;
        if (j != i)
            submissions.move(i, j);
    }
    return submissions;
}

QList<QList<qsizetype>> slotDays(const QList<TutorSlot>& openSlots) {
    QList<QList<qsizetype>> days;
    QList<QDate> dates;
    for (qsizetype i = 0; i < openSlots.size(); ++i) {
        const QDate date = openSlots.at(i).startsAt().toLocalTime().date();
        const qsizetype day = dates.indexOf(date);
        if (day < 0) {
            dates << date;
            days << QList<qsizetype>{i};
        } else {
            days[day] << i;
        }
    }
    return days;
}

} // namespace mivo
