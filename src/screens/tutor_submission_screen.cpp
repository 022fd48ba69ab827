/*
 * Draws one tutor submission and lets the learner report a problem with its review. The
 * constructor puts up a loading body and queues _load(), whose outcome goes to _show() or
 * _showError(); both store what they got and call rebuild(). That method makes the body anew from
 * _submission, _error and the session's enrolments, and runs again when the language changes, so
 * the state belongs in the fields and not in the widgets. _report() is a coroutine that waits for
 * a dialog and then for the service, and checks after both waits that the screen still exists.
 */
#include "screens/tutor_submission_screen.h"

#include "app/app_session.h"
#include "app/mivo_layout.h"
#include "app/mivo_links.h"
#include "app/mivo_nav.h"
#include "app/mivo_screen.h"
#include "app/session_scope.h"
#include "l10n/app_strings.h"
#include "l10n/direction_of.h"
#include "screens/tutor/submission_history_view.h"
#include "screens/tutor/submission_status_banner.h"
#include "services/core_api.h"
#include "services/core_api_exception.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/drop_later.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_dialog_body.h"
#include "ui/kit/mivo_dialogs.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_loading.h"
#include "ui/kit/mivo_modal_route.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/kit/mivo_text_field.h"
#include "ui/kit/mivo_toast.h"
#include "ui/mivo_text.h"
#include "ui/mivo_wrap_layout.h"
#include "ui/widget_task.h"

#include <QEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace mivo {

namespace {

// The cap on what can be typed; _report() trims the text afterwards, so the message sent may be
// shorter.
constexpr int reportMessageLength = 2000;

} // namespace

TutorSubmissionScreen::TutorSubmissionScreen(QString submissionId, QWidget* parent)
    : QWidget(parent)
    , _submissionId(std::move(submissionId)) {
    MivoScreenOptions options = MivoScreenOptions::page(MivoDest::tutor);
    options.showBack = true;
    options.maxWidth = MivoPageWidth::compact;
    options.onBack = [this] { MivoNav::read(this).go(MivoLinks::tutor()); };
    _frame = new MivoScreen(new MivoLoading, options, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_frame);
    // Must come after _frame is made, because rebuild() reads the frame's options. With no
    // submission and no error yet, it shows the loading body.
    rebuild();
    // After the first frame, as the page's load.
    QMetaObject::invokeMethod(this, &TutorSubmissionScreen::_load, Qt::QueuedConnection);
}

void TutorSubmissionScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // _frame is null until the constructor has made it, and rebuild() uses it without a check.
    if (event->type() == QEvent::LocaleChange && _frame)
        rebuild();
}

void TutorSubmissionScreen::_load() {
    // The callbacks capture nothing and work on the screen they are handed.
    runFor(
        this, SessionScope::read(this).api().tutorSubmission(_submissionId),
        [](TutorSubmissionScreen& screen, TutorSubmission submission) {
            screen._show(std::move(submission));
        },
        [](TutorSubmissionScreen& screen, std::exception_ptr failure) {
            screen._showError(AppStrings::of(&screen).error(failure));
        });
}

void TutorSubmissionScreen::_show(TutorSubmission submission) {
    // An earlier _error may stay set: rebuild() looks at _submission first, so a loaded submission
    // wins over it.
    _submission = std::move(submission);
    rebuild();
}

void TutorSubmissionScreen::_showError(const QString& error) {
    _error = error;
    rebuild();
}

void TutorSubmissionScreen::rebuild() {
    const AppSession& session = SessionScope::of(this);
    const AppStrings strings = AppStrings::of(this);
    // The title depends on the language, so it is set here at every rebuild and not once in the
    // constructor. The other options are carried over as they are.
    MivoScreenOptions options = _frame->options();
    options.title = strings.text(QStringLiteral("tutorPractice"));
    _frame->setOptions(options);
    // The buttons may be inside their own tap: the old body goes once it is over.
    _reportButton = nullptr;
    _newAttempt = nullptr;

    if (!_submission) {
        if (!_error) {
            _frame->setBody(new MivoLoading);
            return;
        }
        // Equal stretches above and below keep the notice in the middle of the page's height.
        auto* centre = new QWidget;
        auto* layout = new QVBoxLayout(centre);
        layout->addStretch(1);
        layout->addWidget(new MivoNotice(MivoIcon::alertCircle, *_error, true));
        layout->addStretch(1);
        _frame->setBody(centre);
        return;
    }

    const TutorSubmission& submission = *_submission;
    // Stays empty when no enrolment of the session matches the submission's. Without a course
    // there is no practice link to build, so the new-attempt button is then left out even if
    // changes were requested.
    std::optional<QString> courseId;
    for (const LearnerEnrollment& enrollment : session.enrollments()) {
        if (enrollment.id() == submission.enrollmentId()) {
            courseId = enrollment.courseId();
            break;
        }
    }

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* title =
        new DirectedText(displayTitle(submission.nodeTitle(), strings), mivoDisplay(this, 28));
    title->setHeading(true);
    column->addWidget(title);
    column->addWidget(
        new DirectedText(displayTitle(submission.courseTitle(), strings), MivoText::small()));
    column->addSpacing(8);
    column->addWidget(new SubmissionStatusBanner(submission, strings, page));
    column->addWidget(new SubmissionHistoryView(submission, strings, page));

    auto* actions = new QWidget;
    auto* wrap = new MivoWrapLayout(actions, 8, 8, Qt::AlignTrailing);
    // A review still within its time gives nothing to report. Status "submitted" and not overdue
    // hides the button; "submitted" and overdue shows it, and so does another status such as
    // "changes_requested".
    const bool waiting = submission.status() == u"submitted" && !submission.overdue();
    if (!waiting) {
        _reportButton =
            new MivoButton(strings.text(QStringLiteral("reportProblem")), MivoButtonKind::ghost);
        // Dropping the returned task does not stop the coroutine: QCoro lets it run on to its end
        // by itself.
        connect(_reportButton, &MivoPressable::tapped, this,
                [this] { [[maybe_unused]] QCoro::Task<> report = _report(); });
        wrap->addWidget(_reportButton);
    }
    if (submission.status() == u"changes_requested" && courseId) {
        _newAttempt = new MivoButton(strings.text(QStringLiteral("sendNewAttempt")));
        // Built now and captured by value, so the tap does not depend on this method's locals or
        // on a later _submission.
        const QString link = MivoLinks::practice(*courseId, submission.nodeKey());
        connect(_newAttempt, &MivoPressable::tapped, this,
                [this, link] { MivoNav::read(this).go(link); });
        wrap->addWidget(_newAttempt);
    }
    // The page's entry: a new attempt where changes were asked for, else the actions' first.
    mivoSetEntry(submission.status() == u"changes_requested" && courseId
                     ? static_cast<QWidget*>(_newAttempt)
                     : actions);
    column->addSpacing(8);
    column->addWidget(actions);
    column->addStretch(1);
    _frame->setBody(mivoScrollPage(page, MivoPageWidth::compact));
}

QCoro::Task<> TutorSubmissionScreen::_report() {
    if (!_submission)
        co_return;
    // What is needed after the waits is copied or fetched first: the screen may be destroyed
    // meanwhile, and a reload may replace _submission. Taking `overdue` once also keeps the
    // dialog's title and the kind reported in agreement.
    const QPointer<TutorSubmissionScreen> self(this);
    const AppStrings strings = AppStrings::of(this);
    const bool overdue = _submission->status() == u"submitted" && _submission->overdue();
    const QString submissionId = _submission->id();
    CoreApi* api = &SessionScope::read(this).api();

    // The field lives only as long as the dialog; its text is read when the dialog answers.
    auto* field = new MivoTextField(3, 6);
    field->setHint(strings.text(QStringLiteral("reportMessageHint")));
    field->setMaxLength(reportMessageLength);
    // Shared between the button callbacks and this coroutine, which reads the text after the
    // dialog and its field are gone.
    auto message = std::make_shared<QString>();
    const QPointer<MivoTextField> fieldAlive(field);
    // The callbacks are made before the dialog that takes them, so they hold this empty slot,
    // which is filled once the dialog exists.
    auto body = std::make_shared<QPointer<QWidget>>();
    const auto answer = [body, fieldAlive, message](bool yes) {
        if (fieldAlive)
            *message = fieldAlive->text().trimmed();
        MivoModalRoute::close(*body, QVariant(yes));
    };
    auto* dialog = new MivoDialogBody(strings.text(overdue ? QStringLiteral("reportOverdue")
                                                           : QStringLiteral("reportUnsatisfied")),
                                      std::nullopt,
                                      mivoDialogActions(
                                          strings.text(QStringLiteral("back")),
                                          strings.text(QStringLiteral("send")),
                                          [answer] { answer(false); }, [answer] { answer(true); }),
                                      field);
    *body = dialog;
    const std::optional<bool> send = co_await showMivoDialog<bool>(this, dialog);
    // Besides "back", this covers a dialog closed without an answer, where `send` is empty and so
    // differs from true.
    if (!self || send != true)
        co_return;
    // Kept for after the try block, so that one check of `self` stands before both the success and
    // the failure toast.
    std::exception_ptr failure;
    try {
        co_await api->escalateTutoring(overdue ? QStringLiteral("overdue_review")
                                               : QStringLiteral("unsatisfactory_review"),
                                       *message, submissionId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // A signed-out failure gets no toast here, since CoreApi announces the lost session through
    // signedOut().
    if (!failure)
        showMivoToast(self, strings.text(QStringLiteral("reportSent")));
    else if (!CoreApiException::isSignedOutFailure(failure))
        showMivoToast(self, strings.error(failure));
}

} // namespace mivo
