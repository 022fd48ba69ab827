/*
 * Shows where a submission stands as a glyph, a status line and a line of detail on a rounded,
 * coloured background. The constructor derives texts and colours from the submission once and
 * keeps the fill for paintEvent(). Assistive technology gets both lines joined in one accessible
 * name.
 */
#include "screens/tutor/submission_status_banner.h"

#include "l10n/app_strings.h"
#include "l10n/spoken_list.h"
#include "l10n/tutor_time_texts.h"
#include "screens/tutor/tutor_glyph.h"
#include "screens/tutor/tutor_status.h"
#include "ui/kit/accessible_node.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_group_accessible.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace mivo {

namespace {

MivoIcon glyphOf(const TutorSubmission& submission) {
    // The status is tested before the due date, so an approved submission that is also overdue
    // still gets the check mark.
    if (submission.status() == u"approved")
        return MivoIcon::circleCheck;
    if (submission.status() == u"changes_requested")
        return MivoIcon::pencil;
    return submission.overdue() ? MivoIcon::alertCircle : MivoIcon::history;
}

} // namespace

SubmissionStatusBanner::SubmissionStatusBanner(const TutorSubmission& submission,
                                               const AppStrings& strings, QWidget* parent)
    : QWidget(parent) {
    const SubmissionTone tone = submissionTone(strings, submission);
    _fill = tone.background;
    // Submitted and still in time is the one case where the glyph is teal instead of taking the
    // tone's foreground.
    const bool waiting = submission.status() == u"submitted" && !submission.overdue();
    _glyph = new TutorGlyph(glyphOf(submission), 24, waiting ? MivoColors::teal : tone.foreground);

    // The two decided states come first, so a due date is mentioned only for the others. With no
    // due date either, the line falls back on the status text and is not left blank.
    QString detail;
    if (submission.status() == u"approved")
        detail = strings.text(QStringLiteral("practiceApproved"));
    else if (submission.status() == u"changes_requested")
        detail = strings.text(QStringLiteral("tryAgainBelow"));
    else if (submission.dueAt())
        detail = strings.text(
            QStringLiteral("waitingForReview"),
            {{QStringLiteral("date"), tutorDateTime(strings, submission.dueAt()->toLocalTime())}});
    else
        detail = tone.text;

    _status = new DirectedText(tone.text, MivoText::bodyStrong().withColor(tone.foreground));
    _status->setLive(true);
    _detail = new DirectedText(detail, MivoText::small());
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(_status);
    texts->addWidget(_detail);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(12);
    row->addWidget(_glyph, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    installAccessibleNode<SubmissionStatusBanner, MivoGroupAccessible>();
    // Must use the same two strings as the labels, or what is heard differs from what is seen.
    setAccessibleName(spokenList(strings.locale(), {tone.text, detail}));
}

// Turns off only the live flag of the status line; the accessible name keeps both texts, so they
// can still be read from the banner itself.
void SubmissionStatusBanner::setHeardByFocus() {
    _status->setLive(false);
}

QString SubmissionStatusBanner::statusText() const {
    return _status->text();
}

QString SubmissionStatusBanner::detailText() const {
    return _detail->text();
}

// Runs before the child widgets paint, so glyph and texts land on top of the fill. The corners
// outside the 16 px curve stay unpainted and show what lies behind.
void SubmissionStatusBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_fill);
    painter.drawRoundedRect(QRectF(rect()), 16, 16);
}

} // namespace mivo
