/*
 * Loads one roadmap node with the learner's submission for it, and lets an answer with files be
 * written and sent. The state lives in the page's fields and _rebuild makes the whole body from
 * them again, so what the learner entered must not live in a widget alone. _load, _attach and
 * _send are coroutines: after an await they touch the page only through a QPointer found still
 * set. _busy keeps an upload, a send and a removal from overlapping, and _keyboardFrom carries the
 * focus over the rebuilds to the last one.
 */
#include "screens/tutor_practice_screen.h"

#include "app/app_session.h"
#include "app/mivo_layout.h"
#include "app/mivo_links.h"
#include "app/mivo_nav.h"
#include "app/mivo_screen.h"
#include "app/session_scope.h"
#include "app/study_tracker.h"
#include "l10n/app_strings.h"
#include "l10n/direction_of.h"
#include "l10n/spoken_list.h"
#include "screens/tutor/submission_history_view.h"
#include "screens/tutor/submission_status_banner.h"
#include "screens/tutor/tutor_glyph.h"
#include "services/core_api.h"
#include "services/core_api_exception.h"
#include "services/load_outcome.h"
#include "services/practice_attachment.h"
#include "services/records/learner_roadmap.h"
#include "ui/file_picker.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_loading.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/kit/mivo_text_field.h"
#include "ui/kit/mivo_toast.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"
#include "ui/mivo_wrap_layout.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace mivo {

TutorPracticeScreen::TutorPracticeScreen(QString courseId, QString nodeKey, QWidget* parent)
    : QWidget(parent)
    , _courseId(std::move(courseId))
    , _nodeKey(std::move(nodeKey)) {
    MivoScreenOptions options = MivoScreenOptions::page(MivoDest::courses);
    options.showBack = true;
    options.maxWidth = MivoPageWidth::compact;
    options.onBack = [this] { MivoNav::read(this).backTo(MivoLinks::course(_courseId)); };
    // Made under this page, so that the frame finds its scopes; the tracker takes it in.
    _frame = new MivoScreen(new MivoLoading, options, this);
    _tracker = new StudyTracker({.source = QStringLiteral("tutor"),
                                 .courseId = _courseId,
                                 .enrollmentId = QString(),
                                 .active = true},
                                _frame, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_tracker);
    _rebuild();
    // Queued, so the load starts from the event loop once the constructor has returned; if the
    // page is destroyed first, Qt drops the call. Until then _loading, true from the start, has
    // the first build show the spinner. Letting go of the task does not stop it: a QCoro coroutine
    // runs on to its end.
    QMetaObject::invokeMethod(
        this, [this] { [[maybe_unused]] QCoro::Task<> load = _load(); }, Qt::QueuedConnection);
}

// A change of language builds the page anew in the new strings. The typed text and the attached
// files come through, as _form fills itself from _answer and _attachments.
void TutorPracticeScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange && _frame)
        _rebuild();
}

// False until a load has brought the overview. With an active plan, a submission in any status but
// "changes_requested" closes the form, a status unknown here included.
bool TutorPracticeScreen::canSend() const {
    return _overview && _overview->active() &&
           (!_submission || _submission->status() == u"changes_requested");
}

QList<MivoIconButton*> TutorPracticeScreen::removeButtons() const {
    return _removes;
}

QString TutorPracticeScreen::title() const {
    return _title;
}

QCoro::Task<> TutorPracticeScreen::_load() {
    const QPointer<TutorPracticeScreen> self(this);
    const QPointer<AppSession> session(&SessionScope::read(this));
    CoreApi* api = &session->api();
    const AppStrings strings = AppStrings::of(this);
    // Copies held by the coroutine: the node key is read after awaits during which the page, and
    // its fields with it, may have gone.
    const QString courseId = _courseId;
    const QString nodeKey = _nodeKey;
    _loading = true;
    _error.reset();
    _rebuild();

    std::exception_ptr failure;
    try {
        co_await session->loadCatalog();
        if (!session || !self)
            co_return;
        const std::optional<LearnerEnrollment> enrollment = session->enrollmentFor(courseId);
        // Thrown inside the try, so a missing enrollment takes the same way to _error as a failed
        // request.
        if (!enrollment)
            throw CoreApiException(QStringLiteral("not enrolled"), std::nullopt, std::nullopt);
        // Both requests are under way before the first is awaited, since a QCoro task starts when
        // it is called. outcomeOf hands a failure back as a value, so both are awaited to the end
        // before either failure is thrown on; if both fail, the roadmap's is the one shown.
        QCoro::Task<LoadOutcome<LearnerRoadmap>> roadmapLoad =
            outcomeOf(api->roadmap(enrollment->id()));
        QCoro::Task<LoadOutcome<TutoringOverview>> overviewLoad = outcomeOf(api->tutoring());
        LoadOutcome<LearnerRoadmap> roadmap = co_await std::move(roadmapLoad);
        LoadOutcome<TutoringOverview> overview = co_await std::move(overviewLoad);
        if (roadmap.failure)
            std::rethrow_exception(roadmap.failure);
        if (overview.failure)
            std::rethrow_exception(overview.failure);
        std::optional<TutorSubmission> submission =
            overview.value->submissionFor(enrollment->id(), nodeKey);
        // The overview's entry serves only for its id; the submission kept is the one fetched by
        // that id.
        if (submission)
            submission = co_await api->tutorSubmission(submission->id());
        if (!self)
            co_return;
        // The fields are written only after the last await, with no suspension between them. A
        // load that fails on the way leaves the node, overview and submission of the load before
        // in place.
        self->_enrollmentId = enrollment->id();
        // Emptied first: if the roadmap no longer has the key, the title falls back to the
        // submission's and not to an old node.
        self->_node.reset();
        for (const RoadmapNode& node : roadmap.value->nodes()) {
            if (node.key() == nodeKey) {
                self->_node = node;
                break;
            }
        }
        self->_overview = std::move(overview.value);
        self->_submission = std::move(submission);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        self->_error = strings.error(failure);
    // Reached on success and failure alike, so the spinner does not stay after an error.
    self->_loading = false;
    self->_rebuild();
}

QCoro::Task<> TutorPracticeScreen::_attach() {
    if (_busy || _attachments.size() >= PracticeAttachment::mostFiles)
        co_return;
    const QPointer<TutorPracticeScreen> self(this);
    CoreApi* api = &SessionScope::read(this).api();
    const AppStrings strings = AppStrings::of(this);
    const QStringList extensions =
        PracticeAttachment::audioExtensions() + PracticeAttachment::imageExtensions();
    // Read before the picker opens, as the picker may take the focus away from the form.
    const bool fromKeyboard = _keyboardInForm();
    const std::optional<PickedFile> file = co_await FilePicker::current().pickOne(this, extensions);
    // _busy is not set while the picker is open, so a send may have begun meanwhile; the picked
    // file is then dropped, as it is when the page has gone.
    if (!file || !self || self->_busy)
        co_return;
    const bool audio = PracticeAttachment::isAudio(file->name);
    self->_keyboardFrom = fromKeyboard ? KeyboardFrom::Attach : KeyboardFrom::Nowhere;
    self->_busy = true;
    self->_error.reset();
    self->_showBusy();

    std::exception_ptr failure;
    std::optional<QString> assetId;
    bool tooLarge = false;
    try {
        // A file over the limit is not uploaded: assetId stays empty and the message about its
        // size is shown below.
        PracticeAttachment::Read read = PracticeAttachment::read(file->path, file->size);
        tooLarge = read.tooLarge;
        if (!tooLarge)
            assetId = co_await api->uploadTutoringFile(std::move(read.bytes), file->name,
                                                       audio ? QStringLiteral("audio")
                                                             : QStringLiteral("image"));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (tooLarge)
        self->_error = strings.text(QStringLiteral("attachmentTooLarge"));
    else if (failure)
        self->_error = strings.error(failure);
    else if (assetId)
        self->_attachments.append({*assetId, file->name, audio});
    // Lowered before the build: while _busy is set, _rebuild would make the form disabled and hold
    // the focus back.
    self->_busy = false;
    self->_rebuild();
}

QCoro::Task<> TutorPracticeScreen::_send() {
    if (_busy)
        co_return;
    const QString text = _answer.trimmed();
    const AppStrings strings = AppStrings::of(this);
    // Either part is enough: only spaces and no file asks for an answer, while only spaces and one
    // file is sent with an empty text.
    if (text.isEmpty() && _attachments.isEmpty()) {
        _error = strings.text(QStringLiteral("answerRequired"));
        _rebuild();
        co_return;
    }
    const QPointer<TutorPracticeScreen> self(this);
    const QPointer<AppSession> session(&SessionScope::read(this));
    CoreApi* api = &session->api();
    QStringList assetIds;
    for (const Attachment& attachment : _attachments)
        assetIds << attachment.assetId;
    // Noted before _showBusy disables the field and the other buttons, since a disabled widget
    // loses the focus and the form would then seem not to have it.
    _keyboardFrom = _keyboardInForm() ? KeyboardFrom::Send : KeyboardFrom::Nowhere;
    _busy = true;
    _error.reset();
    _showBusy();

    std::exception_ptr failure;
    try {
        co_await api->submitToTutor(_enrollmentId, _nodeKey, text, assetIds);
    } catch (...) {
        failure = std::current_exception();
    }
    // The page may have gone while the answer travelled: nothing of it is touched then.
    if (!self)
        co_return;
    if (failure) {
        // The text and the files stay for another try.
        if (!CoreApiException::isSignedOutFailure(failure))
            self->_error = strings.error(failure);
        self->_busy = false;
        self->_rebuild();
        co_return;
    }
    // Cleared before the reload, whose last build may make a form again, and that one must start
    // empty. The form on screen is not rebuilt until then.
    self->_answer.clear();
    self->_attachments.clear();
    if (session)
        session->invalidate();
    showMivoToast(self, strings.text(QStringLiteral("sentToTutor")));
    // _busy stays set through the reload. The first _rebuild in _load therefore returns early, and
    // its last one builds the new page but keeps _keyboardFrom. Only the build below, with _busy
    // lowered, moves the focus.
    co_await self->_load();
    if (!self)
        co_return;
    self->_busy = false;
    self->_rebuild();
}

void TutorPracticeScreen::_remove(qsizetype index) {
    // No removal while busy, as the ids of the files may already be on their way with the answer.
    if (_busy || index < 0 || index >= _attachments.size())
        return;
    _attachments.removeAt(index);
    // The rebuild is needed for more than the look: each remove button holds its row's index. With
    // three files, removing index 0 makes 1 and 2 into 0 and 1, and the new buttons carry those.
    _rebuild();
}

// Works on whatever parts the last build left; without a form the pointers are null and nothing
// happens.
void TutorPracticeScreen::_showBusy() {
    if (_field)
        _field->setEnabled(!_busy);
    for (MivoIconButton* remove : std::as_const(_removes))
        remove->setEnabled(!_busy);
    if (_attachButton)
        _attachButton->setEnabled(!_busy && _attachments.size() < PracticeAttachment::mostFiles);
    if (_sendButton)
        _sendButton->setLoading(_busy);
    if (_errorNotice)
        _errorNotice->setVisible(_error.has_value());
}

bool TutorPracticeScreen::_keyboardInForm() const {
    // Pressed from the keyboard (a press of the pointer leaves the focus where it was).
    const QWidget* focus = QApplication::focusWidget();
    // The QPointer is null before the first form and after its deletion, so the answer is then
    // false.
    return _formWidget && focus && _formWidget->isAncestorOf(focus);
}

void TutorPracticeScreen::_rebuild() {
    const AppStrings strings = AppStrings::of(this);
    // Starts from the frame's present options, so that the back action and the width set in the
    // constructor stay and only the title changes.
    MivoScreenOptions options = _frame->options();
    options.title = strings.text(QStringLiteral("tutorPractice"));
    _frame->setOptions(options);
    // Loading again once an answer has gone: the form stays as it is, its send button busy,
    // until the answer's state comes to take its place. A spinner in its place would take the
    // keyboard from the button on the way there, heard by a screen reader.
    if (_loading && _busy)
        return;
    // These point into the body about to be replaced. They are emptied here because _form sets
    // them again only when an answer may be sent; otherwise they would outlive their widgets.
    _field = nullptr;
    _attachButton = nullptr;
    _sendButton = nullptr;
    _removes.clear();
    // An answer sent or a file attached from the keyboard: the page is built more than once on
    // its way; the last build, once it is done, hands the keyboard on.
    const KeyboardFrom fromKeyboard = _keyboardFrom;
    if (!_busy)
        _keyboardFrom = KeyboardFrom::Nowhere;
    if (_loading) {
        _frame->setBody(new MivoLoading);
        return;
    }

    // The node's title first, then the one kept with the submission, and the page's general name
    // when a failed load has left neither.
    if (_node)
        _title = _node->title();
    else if (_submission)
        _title = _submission->nodeTitle();
    else
        _title = strings.text(QStringLiteral("tutorPractice"));

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto* title = new DirectedText(displayTitle(_title, strings), mivoDisplay(this, 28));
    title->setHeading(true);
    column->addWidget(title);
    if (_node && !_node->summary().trimmed().isEmpty())
        column->addWidget(
            new DirectedText(_node->summary(), MivoText::body().withColor(MivoColors::muted)));
    if (_overview && !_overview->active()) {
        auto* plan = new MivoLink(strings.text(QStringLiteral("seeTutoringPlan")));
        connect(plan, &MivoPressable::tapped, this,
                [this] { MivoNav::read(this).go(MivoLinks::plus()); });
        column->addWidget(new MivoNotice(
            MivoIcon::infoCircle, strings.text(QStringLiteral("tutoringPitchBody")), false, plan));
    }
    SubmissionStatusBanner* status = nullptr;
    if (_submission) {
        status = new SubmissionStatusBanner(*_submission, strings, page);
        // Heard as it takes the keyboard, not a second time as an alert.
        if (fromKeyboard == KeyboardFrom::Send && !canSend())
            status->setHeardByFocus();
        column->addWidget(status);
        column->addWidget(new SubmissionHistoryView(*_submission, strings, page));
    } else if (_overview && _overview->active()) {
        auto* intro = new QWidget;
        auto* row = new QHBoxLayout(intro);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        row->addWidget(new TutorGlyph(MivoIcon::school, 24, MivoColors::teal), 0, Qt::AlignTop);
        row->addWidget(new DirectedText(strings.text(QStringLiteral("practiceIntro"),
                                                     {{QStringLiteral("hours"),
                                                       _overview->reviewTargetHours()}}),
                                        MivoText::body()),
                       1);
        auto* card = new MivoCard(intro);
        card->setFill(MivoColors::tealDeep);
        column->addWidget(card);
    }
    // With a form, _form places the error above its buttons. Without one, as after a failed first
    // load, the error stands alone here.
    if (canSend()) {
        column->addWidget(_form());
    } else if (_error) {
        column->addWidget(new MivoNotice(MivoIcon::alertCircle, *_error, true));
    }
    column->addStretch(1);
    _frame->setBody(mivoScrollPage(page, MivoPageWidth::compact));
    // The focus is moved only after setBody, when the new widgets are part of the page, and not
    // while busy, since another build would take them away.
    if (fromKeyboard == KeyboardFrom::Nowhere || _busy)
        return;
    if (fromKeyboard == KeyboardFrom::Attach) {
        // The attach button is disabled once the limit is reached. New files are appended, so the
        // last remove button belongs to the one just attached.
        if (_attachButton && _attachButton->isEnabled())
            _attachButton->setFocus(Qt::OtherFocusReason);
        else if (!_removes.isEmpty())
            _removes.last()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A send button is there after a failed send or when changes are still asked for; otherwise
    // the banner stands in the form's place.
    if (_sendButton)
        _sendButton->setFocus(Qt::OtherFocusReason);
    else if (status)
        status->setFocus(Qt::OtherFocusReason);
}

// Called by _rebuild only when canSend() holds. It fills the part pointers that _rebuild has
// emptied, and returns a form without a parent for the caller's layout to take in.
QWidget* TutorPracticeScreen::_form() {
    const AppStrings strings = AppStrings::of(this);
    auto* form = new QWidget;
    _formWidget = form;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    _field = new MivoTextField(4, 10);
    _field->setLabel(strings.text(QStringLiteral("yourAnswer")));
    _field->setHint(strings.text(QStringLiteral("yourAnswerHint")));
    _field->setMaxLength(answerLength);
    _field->setText(_answer);
    _field->setEnabled(!_busy);
    // Each edit goes to _answer at once, as _send and the next _form read that and not the field.
    connect(_field, &MivoTextField::textEdited, this,
            [this](const QString& text) { _answer = text; });
    column->addWidget(_field);
    // The page's entry: the learner's answer.
    mivoSetEntry(_field);

    for (qsizetype i = 0; i < _attachments.size(); ++i) {
        const Attachment& attachment = _attachments.at(i);
        auto* content = new QWidget;
        auto* row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        row->addWidget(new TutorGlyph(attachment.audio ? MivoIcon::microphone : MivoIcon::note, 20,
                                      MivoColors::teal));
        auto* name = new DirectedText(attachment.fileName, MivoText::body());
        name->setMaxLines(1);
        name->setEllipsis(true);
        row->addWidget(name, 1);
        // Named with its file, as the name is written (no digits turned Persian): beside several
        // files, a bare "Remove" would be heard alike.
        auto* remove = new MivoIconButton(
            MivoIcon::x, spokenList(strings.locale(),
                                    {strings.text(QStringLiteral("remove")), attachment.fileName}));
        remove->setDiameter(44);
        remove->setIconSize(22);
        remove->setEnabled(!_busy);
        // Captures the index, which holds because every change to _attachments is followed by a
        // rebuild.
        connect(remove, &MivoPressable::tapped, this, [this, i] { _remove(i); });
        row->addWidget(remove);
        _removes << remove;
        auto* card = new MivoCard(content);
        card->setFill(MivoColors::surface);
        card->setCornerRadius(14);
        card->setPadding(QMargins(14, 6, 6, 6));
        column->addWidget(card);
    }
    // Emptied by hand: the old body stands until setBody, so the pointer may still name the notice
    // of the form before.
    _errorNotice = nullptr;
    if (_error) {
        _errorNotice = new MivoNotice(MivoIcon::alertCircle, *_error, true);
        column->addWidget(_errorNotice);
    }

    auto* actions = new QWidget;
    auto* wrap = new MivoWrapLayout(actions, 8, 8, Qt::AlignTrailing);
    _attachButton =
        new MivoButton(strings.text(QStringLiteral("attachFile")), MivoButtonKind::secondary);
    // The same condition as in _showBusy; the two must change together, or a rebuild would alter
    // the button's state.
    _attachButton->setEnabled(!_busy && _attachments.size() < PracticeAttachment::mostFiles);
    connect(_attachButton, &MivoPressable::tapped, this,
            [this] { [[maybe_unused]] QCoro::Task<> attach = _attach(); });
    wrap->addWidget(_attachButton);
    _sendButton = new MivoButton(strings.text(QStringLiteral("sendToTutor")));
    _sendButton->setIcon(MivoIcon::send);
    // True when _load's last build after a send makes a form again: the button goes on loading
    // until _send lowers _busy.
    _sendButton->setLoading(_busy);
    connect(_sendButton, &MivoPressable::tapped, this,
            [this] { [[maybe_unused]] QCoro::Task<> send = _send(); });
    wrap->addWidget(_sendButton);
    column->addWidget(actions);
    return form;
}

} // namespace mivo
