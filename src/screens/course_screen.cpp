/*
 * Loads one course by its id and shows a spinner, a notice, the preview or the roadmap, depending
 * on how far that got. A new session revision starts loadFlow, which reports back through
 * _loadStarted and the _apply methods; these store the result, raise _version and call _render,
 * which builds a new body when something it shows has changed. Starting and leaving a course
 * change the enrolment through the session and then invalidate it, so that the page loads afresh.
 * The flows are coroutines that can outlive the page, so they hold it by QPointer and check it
 * after waiting.
 */
#include "screens/course_screen.h"

#include "app/app_session.h"
#include "app/feed_controller.h"
#include "app/feed_scope.h"
#include "app/mivo_layout.h"
#include "app/mivo_links.h"
#include "app/mivo_nav.h"
#include "app/mivo_screen.h"
#include "app/session_scope.h"
#include "l10n/app_strings.h"
#include "l10n/direction_of.h"
#include "models/course_roadmap_rules.h"
#include "screens/course/course_about_card.h"
#include "screens/course/course_columns.h"
#include "screens/course/course_hero.h"
#include "screens/course/course_placement_entry.h"
#include "screens/course/course_preview.h"
#include "screens/course/course_section_card.h"
#include "services/core_api.h"
#include "services/core_api_exception.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_chip.h"
#include "ui/kit/mivo_column.h"
#include "ui/kit/mivo_dialog_body.h"
#include "ui/kit/mivo_dialogs.h"
#include "ui/kit/mivo_exam_gate.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_loading.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_page.h"
#include "ui/kit/mivo_path_row.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/kit/mivo_toast.h"
#include "ui/mivo_text.h"

#include <QEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace mivo {

namespace {

// The width of the not-found and error notices.
constexpr int noticeWidth = 720;
constexpr int gateGap = 12;

// Resolves a key to text in the current language. Values are changed on a copy, since the key
// belongs to the caller's roadmap data; values under other names go in as they are.
QString textOf(const AppStrings& strings, const TextKey& key) {
    // A value named "title" is a section's, a lesson's or an exam's title.
    AppStrings::Values values = key.values;
    for (auto& [name, value] : values) {
        if (name == u"title")
            value = displayTitle(value.toString(), strings);
    }
    return strings.text(key.key, values);
}

// There is no default case, so a compiler that checks switches can point out a state added later.
// Anything not matched ends as locked, the state that promises the least.
MivoPathState pathState(RoadmapRowState state) {
    switch (state) {
    case RoadmapRowState::done:
        return MivoPathState::done;
    case RoadmapRowState::current:
        return MivoPathState::current;
    case RoadmapRowState::skipped:
        return MivoPathState::skipped;
    case RoadmapRowState::locked:
        break;
    }
    return MivoPathState::locked;
}

MivoGateState gateState(RoadmapGateState state) {
    switch (state) {
    case RoadmapGateState::available:
        return MivoGateState::available;
    case RoadmapGateState::passed:
        return MivoGateState::passed;
    case RoadmapGateState::skipped:
        return MivoGateState::skipped;
    case RoadmapGateState::locked:
        break;
    }
    return MivoGateState::locked;
}

// Built like the two mappings above, with free as the result when nothing else matches.
MivoChipKind chipKind(RoadmapChipKind kind) {
    switch (kind) {
    case RoadmapChipKind::optional:
        return MivoChipKind::optional;
    case RoadmapChipKind::plus:
        return MivoChipKind::plus;
    case RoadmapChipKind::free:
        break;
    }
    return MivoChipKind::free;
}

// The roadmap's and the preview's margins: the gutter at the sides, clear of the floating bar.
QMargins pagePadding(QWidget* context) {
    const int gutter = mivoGutter(context);
    return mivoBodyPadding(context, QMargins(gutter, 8, gutter, 56));
}

MivoScrollView* scrolling(MivoPage* page) {
    auto* view = new MivoScrollView(page);
    // The view gets the function itself and not margins computed here, because the gutter and the
    // bar depend on the widget it is called with.
    view->setPadding(pagePadding);
    return view;
}

// The summary line of a section: its lessons done, and the state of its exam when it is ready
// or passed.
QString sectionSummary(const AppStrings& strings, const RoadmapSection& section) {
    QString line =
        strings.text(QStringLiteral("countOf"), {{QStringLiteral("done"), section.done},
                                                 {QStringLiteral("total"), section.total}}) +
        QLatin1Char(' ') + strings.text(QStringLiteral("courseLessonsWord"));
    std::optional<RoadmapExam> exam;
    // The first required exam speaks for the section, and failing that the first exam of any kind.
    // With an optional exam passed and a required one available, the line says that the exam is
    // ready and shows no score.
    for (const RoadmapExam& candidate : section.exams) {
        if (candidate.required()) {
            exam = candidate;
            break;
        }
    }
    if (!exam && !section.exams.isEmpty())
        exam = section.exams.first();
    if (!exam)
        return line;
    if (exam->state() == QLatin1String("passed"))
        return line + QStringLiteral(" · ") +
               strings.text(QStringLiteral("courseExamPassed"),
                            {{QStringLiteral("score"), exam->bestScore()}});
    // Both states read as ready. Any state not named here leaves the line with the lesson count
    // alone.
    if (exam->state() == QLatin1String("available") ||
        exam->state() == QLatin1String("pending_review"))
        return line + QStringLiteral(" · ") + strings.text(QStringLiteral("courseExamReady"));
    return line;
}

// The pointer is taken by value so that it lives in the coroutine's frame; a reference could
// dangle after the first suspension. The id is copied before waiting for the same reason: the
// screen may be gone afterwards.
QCoro::Task<> loadFlow(QPointer<CourseScreen> screen) {
    const QPointer<AppSession> session(&SessionScope::read(screen));
    const QString courseId = screen->courseId();
    screen->_loadStarted();
    // Never fails: a failed catalogue keeps the previous one, a 401 signs out in the session.
    co_await session->loadCatalog(!session->catalogLoaded());
    if (!screen || !session)
        co_return;
    const std::optional<CourseSummary> course = session->courseById(courseId);
    if (!course) {
        screen->_applyMissing();
        co_return;
    }
    // Without an enrolment there is no roadmap to ask for, so the flow ends with the preview.
    if (!session->enrollmentFor(course->id())) {
        screen->_applyPreview(*course);
        co_return;
    }
    std::optional<LearnerRoadmap> roadmap;
    // The exception is carried out of the try block, so that success and failure both pass the
    // check that the screen still exists.
    std::exception_ptr failure;
    try {
        const LearnerEnrollment enrollment = co_await session->enroll(*course);
        // The roadmap is requested by enrolment id, so the two calls run in this order, and the
        // session may go during the first. In that case neither a roadmap nor a failure is set,
        // and the page is left as it is.
        if (session)
            roadmap = co_await session->api().roadmap(enrollment.id());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!screen)
        co_return; // the page went meanwhile: the result is dropped
    if (failure)
        screen->_applyFailure(failure);
    else if (roadmap)
        screen->_applyRoadmap(*course, *roadmap);
}

// Enrols the learner in the course shown. A second tap while a request is under way ends here,
// because busy is set before the first wait.
QCoro::Task<> startFlow(QPointer<CourseScreen> screen) {
    if (!screen->course() || screen->isBusy())
        co_return;
    const QPointer<AppSession> session(&SessionScope::read(screen));
    // A copy, because a load that finishes during the wait can replace or clear the screen's
    // course.
    const CourseSummary course = *screen->course();
    screen->_setBusy(true);
    std::exception_ptr failure;
    try {
        co_await session->enroll(course);
    } catch (...) {
        failure = std::current_exception();
    }
    // The new revision loads the page again, which now finds the enrolment.
    if (!failure && session)
        session->invalidate();
    // Checked after invalidate(), so a successful start counts for the session even when the page
    // was closed meanwhile.
    if (!screen)
        co_return;
    // A 401 has signed the learner out already: the page goes with the phase.
    if (failure && !CoreApiException::isSignedOutFailure(failure))
        showMivoToast(screen, AppStrings::of(screen).error(failure));
    screen->_setBusy(false);
}

MivoDialogBody* leaveQuestion(const AppStrings& strings) {
    // The buttons' callbacks need the dialog body, which does not exist until its constructor
    // returns. They share this holder, which is filled right after; as a QPointer it turns null if
    // the body is deleted.
    auto body = std::make_shared<QPointer<QWidget>>();
    auto* question =
        new MivoDialogBody(strings.text(QStringLiteral("courseRemoveQuestion")),
                           strings.text(QStringLiteral("courseRemoveBody")),
                           mivoDialogActions(
                               strings.text(QStringLiteral("courseRemoveKeep")),
                               strings.text(QStringLiteral("courseRemoveConfirm")),
                               [body] { MivoModalRoute::close(*body, QVariant(false)); },
                               [body] { MivoModalRoute::close(*body, QVariant(true)); }));
    *body = question;
    return question;
}

// Asks first, then removes the enrolment. The enrolment, the texts and the feed are fetched before
// the dialog opens, since the screen they are read from may be gone when they are needed.
QCoro::Task<> leaveFlow(QPointer<CourseScreen> screen) {
    const QPointer<AppSession> session(&SessionScope::read(screen));
    if (!screen->course())
        co_return;
    const std::optional<LearnerEnrollment> enrollment =
        session->enrollmentFor(screen->course()->id());
    if (!enrollment)
        co_return;
    const AppStrings strings = AppStrings::of(screen);
    const QPointer<FeedController> feed(&FeedScope::read(screen));
    // The answer has three forms: true to leave, false to keep, and empty when the dialog was
    // dismissed. An empty optional differs from true, so comparing with true lets through the
    // confirmed case alone.
    const std::optional<bool> leave = co_await showMivoDialog<bool>(screen, leaveQuestion(strings));
    if (!screen || !session || leave != true)
        co_return; // dismissed, kept, or the page went
    std::exception_ptr failure;
    try {
        co_await session->leaveCourse(*enrollment);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Nothing changed: the page and the enrolment stay. A 401 has signed the learner out.
        if (screen && !CoreApiException::isSignedOutFailure(failure))
            showMivoToast(screen, strings.error(failure));
        co_return;
    }
    // The course is gone from here on, so the session and the feed are brought up to date whether
    // or not the page still exists. Just the toast and the way home need the screen.
    if (session)
        session->invalidate();
    if (feed) {
        [[maybe_unused]] QCoro::Task<> refresh = feed->refresh(); // runs on by itself
    }
    if (!screen)
        co_return;
    showMivoToast(screen, strings.text(QStringLiteral("courseRemoved")));
    MivoNav::read(screen).go(MivoLinks::home());
}

} // namespace

CourseScreen::CourseScreen(QString courseId, QWidget* parent)
    : QWidget(parent)
    , _courseId(std::move(courseId)) {
    // The frame has to exist before rebuild() below, because _render returns at once without it.
    _frame = new MivoScreen(new MivoLoading, MivoScreenOptions::page(MivoDest::courses), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_frame);
    rebuild();
}

void CourseScreen::rebuild() {
    const AppSession& session = SessionScope::of(this);
    FeedScope::of(this); // the time studied follows the feed
    // Only a new revision loads again: other notifications (the enrolments changing, a plan
    // arriving) only bring the page in line.
    if (session.revision() != _seenRevision) {
        // Noted before the load starts, so that a rebuild arriving while it runs does not start a
        // second load for the same revision.
        _seenRevision = session.revision();
        // A QCoro task runs at once up to its first suspension and goes on when the task object is
        // dropped. _loadStarted has therefore been called by the time this returns.
        [[maybe_unused]] QCoro::Task<> load = _load();
    }
    // After a load has just started this usually finds nothing new and returns; it matters for the
    // notifications that bring another plan, study time or language.
    _render();
}

QCoro::Task<> CourseScreen::_load() {
    return loadFlow(QPointer<CourseScreen>(this));
}

QCoro::Task<> CourseScreen::_start() {
    return startFlow(QPointer<CourseScreen>(this));
}

QCoro::Task<> CourseScreen::_leave() {
    return leaveFlow(QPointer<CourseScreen>(this));
}

// Clears the last error, so a retry takes its notice away at once. Only a roadmap holds off the
// spinner: a reload from the preview or from a notice does show it.
void CourseScreen::_loadStarted() {
    // A reload while a roadmap is shown keeps it on screen, without a spinner.
    _loading = !_roadmap.has_value();
    _error.reset();
    ++_version;
    _render();
}

// Leaves _error alone, which _loadStarted has cleared. No course together with no error is what
// makes _render choose the not-found notice.
void CourseScreen::_applyMissing() {
    _course.reset();
    _roadmap.reset();
    _preview = false;
    _loading = false;
    ++_version;
    _render();
}

void CourseScreen::_applyPreview(const CourseSummary& course) {
    _course = course;
    // Drops the roadmap of an enrolment that no longer exists; otherwise the next load would take
    // it for content worth keeping on screen.
    _roadmap.reset();
    _preview = true;
    _loading = false;
    ++_version;
    _render();
}

void CourseScreen::_applyRoadmap(const CourseSummary& course, const LearnerRoadmap& roadmap) {
    _course = course;
    _roadmap = roadmap;
    _preview = false;
    _loading = false;
    ++_version;
    _render();
}

// Course and roadmap are kept. A failed reload over a roadmap thus adds a notice to that page,
// while a failure before any course is known fills the page with the error and a retry link.
void CourseScreen::_applyFailure(const std::exception_ptr& failure) {
    // A 401 has signed the learner out: the router leaves this page, which shows nothing of it.
    if (!CoreApiException::isSignedOutFailure(failure))
        _error = AppStrings::of(this).error(failure);
    _loading = false;
    ++_version;
    _render();
}

void CourseScreen::_setBusy(bool busy) {
    // Stored even when the button is updated in place, since a preview built again during the
    // request takes its busy state from here.
    _busy = busy;
    // The start button shown turns busy in place: the keyboard stays on it, heard once, and not
    // on a button built anew that Tab skips while busy.
    if (_preview && _previewPart && _previewPart->startButton()) {
        _previewPart->startButton()->setLoading(busy);
        return;
    }
    ++_version;
    _render();
}

// Flips the card and remembers the choice under the section's key, so a page built again opens the
// same sections. A closed section is stored as false, which is not the same as having no entry.
// _version stays as it is: building the page anew would cut the animation short.
void CourseScreen::_toggleSection(const QString& key) {
    for (const QPointer<CourseSectionCard>& card : std::as_const(_sections)) {
        if (card && card->key() == key) {
            const bool open = !card->isExpanded();
            _expanded.insert(key, open);
            card->setExpanded(open);
        }
    }
}

MivoLink* CourseScreen::plansLink() const {
    return _plansLink;
}

MivoScrollView* CourseScreen::scrollView() const {
    return _scroll;
}

CourseHero* CourseScreen::hero() const {
    return _hero;
}

CoursePlacementEntry* CourseScreen::placementEntry() const {
    return _placement;
}

CourseColumns* CourseScreen::columns() const {
    return _columns;
}

CourseAboutCard* CourseScreen::aboutCard() const {
    return _about;
}

MivoButton* CourseScreen::leaveButton() const {
    return _leaveButton;
}

CoursePreview* CourseScreen::preview() const {
    return _previewPart;
}

MivoNotice* CourseScreen::notice() const {
    return _notice;
}

MivoLink* CourseScreen::noticeLink() const {
    return _noticeLink;
}

QList<CourseSectionCard*> CourseScreen::sectionCards() const {
    QList<CourseSectionCard*> cards;
    // The entries are guarded pointers, so cards deleted along with an earlier body are left out.
    for (const QPointer<CourseSectionCard>& card : _sections) {
        if (card)
            cards.append(card);
    }
    return cards;
}

// A subscription alone is not enough: one without access counts as no plan.
bool CourseScreen::_plusActive() const {
    const std::optional<LearnerSubscription>& plus = SessionScope::read(this).plusSubscription();
    return plus && plus->access();
}

// Adds up the matching entries of the feed; none gives 0. It goes by _courseId, so it works before
// the course itself has loaded.
qint64 CourseScreen::_studiedSeconds() const {
    qint64 seconds = 0;
    for (const StudyCourse& course : FeedScope::read(this).study().byCourse()) {
        if (course.courseId() == _courseId)
            seconds += course.seconds();
    }
    return seconds;
}

void CourseScreen::_go(const QString& path) {
    MivoNav::read(this).go(path);
}

// Keeps the frame around the body in line. _render calls it before comparing what is shown, so it
// checks for itself what has changed. Until the course is known, the title stays the one the page
// options come with.
void CourseScreen::_applyFrame(bool plusActive) {
    const AppStrings strings = AppStrings::of(this);
    MivoScreenOptions options = MivoScreenOptions::page(MivoDest::courses);
    if (_course)
        options.title = displayTitle(_course->title(), strings);
    // Back where the learner came from: home, the catalogue, or the catalogue when the course's
    // address was opened by itself.
    options.showBack = true;
    const bool titleChanged = _frame->options().title != options.title;
    if (titleChanged || !_framePlus)
        _frame->setOptions(options);
    // The plans link is replaced when the plan or the language changes and not on other renders,
    // so it survives a body being built again.
    if (_framePlus == plusActive && _frameLanguage == strings.languageCode())
        return;
    _framePlus = plusActive;
    _frameLanguage = strings.languageCode();
    if (plusActive) {
        _frame->setActions({});
        return;
    }
    auto* plans = new MivoLink(strings.text(QStringLiteral("plansBilling")), MivoIcon::award);
    connect(plans, &MivoPressable::tapped, this, [this] { _go(MivoLinks::plus()); });
    _plansLink = plans;
    _frame->setActions({plans});
}

// Lets go of the parts of the body about to be replaced, so the accessors do not hand out widgets
// of an old page. _plansLink is not among them: it sits in the frame's actions, which outlast the
// body.
void CourseScreen::_forgetParts() {
    _hero.clear();
    _placement.clear();
    _columns.clear();
    _sections.clear();
    _about.clear();
    _leaveButton.clear();
    _previewPart.clear();
    _notice.clear();
    _noticeLink.clear();
}

// Builds the body for the current state. The version, the plan, the study time and the language
// together stand for what is shown: a feed refresh that leaves 600 seconds at 600 builds nothing,
// one that makes them 660 builds the page again. With force the comparison is skipped.
void CourseScreen::_render(bool force) {
    if (!_frame)
        return;
    const bool plusActive = _plusActive();
    const qint64 studied = _studiedSeconds();
    _applyFrame(plusActive);
    const Shown shown{_version, plusActive, studied, AppStrings::of(this).languageCode()};
    if (!force && _shown == shown)
        return;
    _shown = shown;

    // A roadmap built again keeps the place the learner scrolled to.
    const bool wasRoadmap = _columns != nullptr;
    // Read, like wasRoadmap above, before the parts are forgotten and the old body is replaced;
    // afterwards neither could be told.
    const int scrolled = _scroll ? _scroll->verticalScrollBar()->value() : 0;
    _forgetParts();
    _scroll.clear();
    // The order of the cases matters. Loading comes first, or the missing course of a first load
    // would be shown as not found; the later branches rely on _course being set.
    QWidget* body = nullptr;
    if (_loading)
        body = MivoLoading::holdingTheKeyboard();
    else if (!_course)
        body = _noticePage(_error.has_value());
    else if (_preview)
        body = _previewPage();
    else
        body = _roadmapPage(studied, plusActive);
    _frame->setBody(body);
    if (wasRoadmap && _columns && _scroll && scrolled > 0) {
        // A new view has no scroll range until it has been laid out, and a value set now would be
        // cut to that range. The timer waits for the next turn of the event loop and is dropped if
        // the view is deleted first.
        QTimer::singleShot(0, _scroll, [view = _scroll, scrolled] {
            if (view)
                view->verticalScrollBar()->setValue(scrolled);
        });
    }
}

// The caller passes true only when _error holds a text, which is why it is read here without a
// check.
QWidget* CourseScreen::_noticePage(bool error) {
    const AppStrings strings = AppStrings::of(this);
    MivoLink* link = nullptr;
    MivoNotice* notice = nullptr;
    if (error) {
        link = new MivoLink(strings.text(QStringLiteral("tryAgain")));
        // The retry calls _load directly: the session's revision has not changed, so rebuild()
        // would not load again.
        connect(link, &MivoPressable::tapped, this,
                [this] { [[maybe_unused]] QCoro::Task<> load = _load(); });
        notice = new MivoNotice(MivoIcon::cloudOff, *_error, true, link);
    } else {
        link = new MivoLink(strings.text(QStringLiteral("goToLearn")));
        connect(link, &MivoPressable::tapped, this, [this] { _go(MivoLinks::home()); });
        notice = new MivoNotice(MivoIcon::infoCircle, strings.text(QStringLiteral("notFoundTitle")),
                                false, link);
    }
    _notice = notice;
    _noticeLink = link;
    MivoScrollView* view = scrolling(new MivoPage(notice, noticeWidth));
    _scroll = view;
    return view;
}

QWidget* CourseScreen::_previewPage() {
    auto* preview =
        new CoursePreview({.course = *_course, .busy = _busy, .plusActive = _plusActive()}, this);
    connect(preview, &CoursePreview::startRequested, this,
            [this] { [[maybe_unused]] QCoro::Task<> start = _start(); });
    connect(preview, &CoursePreview::plansRequested, this, [this] { _go(MivoLinks::plus()); });
    _previewPart = preview;
    MivoScrollView* view = scrolling(new MivoPage(preview, CoursePreview::maxWidth));
    _scroll = view;
    return view;
}

// Builds the lesson rows and, below them, the exam gates. The widget is returned without a parent;
// the section card that receives it becomes its parent.
QWidget* CourseScreen::_sectionBody(const RoadmapSection& section) {
    const AppStrings strings = AppStrings::of(this);
    const RoadmapSectionBody rows = roadmapSectionBody(section, _courseId);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    // No spacing, so that the rows touch and read as one path. The gates therefore bring their own
    // gap, added before each of them.
    column->setSpacing(0);
    for (const RoadmapNodeRow& row : rows.rows) {
        // Three cases are kept apart: no number at all, an empty one passed on as an empty text,
        // and a number written in the language's own form by strings.number.
        std::optional<QString> number;
        if (row.number)
            number = row.number->isEmpty() ? QString() : strings.number(*row.number);
        std::optional<MivoIcon> icon;
        if (row.icon)
            icon = MivoIcon(*row.icon);
        auto* pathRow = new MivoPathRow(
            {.state = pathState(row.state),
             .title = row.title,
             .subtitle = textOf(strings, row.subtitle),
             .number = number,
             .icon = icon,
             .side = row.optional,
             .cta = row.cta ? std::optional<QString>(textOf(strings, *row.cta)) : std::nullopt,
             .tappable = row.route.has_value(),
             .isFirst = row.first,
             .isLast = row.last,
             .previousDone = row.previousCompleted},
            body);
        if (row.chip) {
            std::optional<MivoIcon> chipIcon;
            if (row.chip->icon)
                chipIcon = MivoIcon(*row.chip->icon);
            pathRow->setChip(
                new MivoChip(textOf(strings, row.chip->label), chipKind(row.chip->kind), chipIcon));
        }
        // The route is copied into the handler, because the rows are local and gone before the
        // first tap. A row without a route gets no handler, in step with its tappable flag.
        if (row.route)
            connect(pathRow, &MivoPressable::tapped, this,
                    [this, route = *row.route] { _go(route); });
        column->addWidget(pathRow);
    }
    for (const RoadmapExamGate& gate : rows.gates) {
        column->addSpacing(gateGap);
        auto* examGate = new MivoExamGate(
            {.state = gateState(gate.state),
             .title = gate.title,
             .subtitle = textOf(strings, gate.message),
             .passingScore = gate.passingScore,
             .bestScore = gate.bestScore,
             .attempts = gate.attempts,
             .passingLabel = textOf(strings, gate.passingLabel),
             .bestLabel = textOf(strings, gate.bestLabel),
             .attemptsLabel = textOf(strings, gate.attemptsLabel),
             .optionalLabel = gate.optionalLabel
                                  ? std::optional<QString>(textOf(strings, *gate.optionalLabel))
                                  : std::nullopt,
             .actionLabel = textOf(strings, gate.actionLabel),
             .tappable = gate.route.has_value()},
            body);
        // The same rule as for the rows: tappable and connected both depend on the route.
        if (gate.route)
            connect(examGate, &MivoExamGate::tapped, this,
                    [this, route = *gate.route] { _go(route); });
        column->addWidget(examGate);
    }
    return body;
}

// Builds the page of an enrolled course: the widgets in `main` follow one another in the order
// they are added, with the about card and the leave button handed over as a second list.
QWidget* CourseScreen::_roadmapPage(qint64 studied, bool plusActive) {
    const AppStrings strings = AppStrings::of(this);
    const CourseSummary& course = *_course;
    const int completed = _roadmap ? _roadmap->enrollment().completedCount() : 0;
    const int required = _roadmap ? _roadmap->enrollment().requiredCount() : 0;
    // Without required lessons the progress is 0, which also avoids dividing by zero. 3 of 8 gives
    // 0.375, and 9 of 8 is held at 1.
    const qreal progress =
        required == 0 ? 0 : std::clamp<qreal>(qreal(completed) / qreal(required), 0, 1);
    // Needs at least one required lesson, or an empty course with 0 of 0 would count as finished.
    const bool finished = required >= 1 && completed >= required;
    const QString placementState =
        _roadmap ? _roadmap->placementState() : QStringLiteral("disabled");

    // The nodes are grouped once; both the sections and the hero's section line work from these
    // groups, so they agree on where a lesson belongs.
    const QList<RoadmapSectionGroup> groups =
        roadmapSectionGroups(_roadmap ? _roadmap->nodes() : QList<RoadmapNode>());
    const QList<RoadmapSection> sections = roadmapSections(groups, _roadmap);
    const std::optional<QString> activeKey = activeSectionKey(sections);
    // The hero names the next step as the home page does. Past the free lessons, that is the
    // lesson that waits for Mivo Plus, and the way leads to the plan.
    const RoadmapNextStep step = nextRoadmapStep(_roadmap);
    const std::optional<RoadmapNode>& heroNode = step.lesson;
    const std::optional<RoadmapExam>& nextExam = step.exam;
    const std::optional<TextKey> sectionLine = heroSectionLine(heroNode, nextExam, groups);

    QList<QWidget*> main;
    std::optional<QString> heroRoute;
    // A lesson comes before an exam. A lesson without a route of its own leads to the course's
    // address, and with neither a lesson nor an exam the hero has no action.
    if (heroNode)
        heroRoute = roadmapNodeRoute(*heroNode, _courseId).value_or(MivoLinks::course(_courseId));
    else if (nextExam)
        heroRoute = MivoLinks::exam(_courseId, nextExam->sectionKey());
    auto* hero = new CourseHero(
        {.progress = progress,
         .completed = completed,
         .total = required,
         .finished = finished,
         .nodeTitle = heroNode ? std::optional<QString>(heroNode->title()) : std::nullopt,
         .sectionLine =
             sectionLine ? std::optional<QString>(textOf(strings, *sectionLine)) : std::nullopt,
         .examTitle = nextExam ? std::optional<QString>(nextExam->title()) : std::nullopt,
         .hasAction = heroRoute.has_value(),
         .plus = step.plus},
        this);
    // Set here because resizeEvent does not run for a hero built while the window keeps its size.
    // The window's width decides, not the page's.
    hero->setCompact(CourseHero::compactAt(window()->width()));
    if (heroRoute)
        connect(hero, &CourseHero::tapped, this, [this, route = *heroRoute] { _go(route); });
    _hero = hero;
    main << hero;

    // The namespace has to be written out: inside the class, the plain name finds the member
    // placementEntry() first, which takes no arguments.
    if (const std::optional<PlacementEntry> entry =
            mivo::placementEntry(placementState, _courseId)) {
        auto* placement = new CoursePlacementEntry({.state = placementState,
                                                    .title = textOf(strings, entry->title),
                                                    .subtitle = textOf(strings, entry->subtitle),
                                                    .hasAction = entry->route.has_value()});
        if (entry->route)
            connect(placement, &MivoPressable::tapped, this,
                    [this, route = *entry->route] { _go(route); });
        _placement = placement;
        main << placement;
    }

    // An error met here comes from a reload that failed while the roadmap stayed, so it joins the
    // content and does not replace it.
    if (_error) {
        auto* notice = new MivoNotice(MivoIcon::alertCircle, *_error, true);
        _notice = notice;
        main << notice;
    }

    if (sections.isEmpty()) {
        main << new MivoNotice(MivoIcon::infoCircle, strings.text(QStringLiteral("emptyRoadmap")),
                               false);
    } else {
        auto* heading = new DirectedText(strings.text(QStringLiteral("courseContent")),
                                         MivoText::heading().withSize(20));
        heading->setHeading(true);
        main << heading;
        for (const RoadmapSection& section : sections) {
            // The learner's own choice wins, and without one the active section starts open. If
            // the learner closed the active section, it stays closed when the page is built again.
            // With no active section the comparison is false, so untouched sections start closed.
            const auto chosen = _expanded.constFind(section.key);
            const bool expanded =
                chosen != _expanded.constEnd() ? *chosen : section.key == activeKey;
            auto* card = new CourseSectionCard(section.key,
                                               {.title = section.title,
                                                .summary = sectionSummary(strings, section),
                                                .state = section.state,
                                                .expanded = expanded},
                                               _sectionBody(section));
            // The key is copied, as the sections list ends with this method. The card waits for
            // _toggleSection to open or close it.
            connect(card, &CourseSectionCard::toggleRequested, this,
                    [this, key = section.key] { _toggleSection(key); });
            _sections.append(card);
            main << card;
        }
    }

    // The lesson count is the number of required lessons, the same figure as in the hero, so
    // optional rows do not add to it. The note on free lessons needs both no active plan and at
    // least one free lesson.
    auto* about = new CourseAboutCard({.course = course,
                                       .sectionCount = int(sections.size()),
                                       .lessonCount = required,
                                       .studiedSeconds = studied,
                                       .freeNote = !plusActive && course.freeNodeCount() >= 1},
                                      this);
    _about = about;
    auto* leave =
        new MivoButton(strings.text(QStringLiteral("courseRemove")), MivoButtonKind::ghost);
    leave->setCompact(true);
    // Fixed in both directions, so a layout does not stretch the button across the column.
    leave->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(leave, &MivoPressable::tapped, this,
            [this] { [[maybe_unused]] QCoro::Task<> leaving = _leave(); });
    _leaveButton = leave;

    auto* columns = new CourseColumns(main, {about, leave});
    _columns = columns;
    MivoScrollView* view = scrolling(new MivoColumn(columns));
    _scroll = view;
    return view;
}

void CourseScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The language is part of what _render compares, so a locale change that brings another
    // language builds the page again and one that keeps it does not.
    if (event->type() == QEvent::LocaleChange && _frame)
        _render();
}

// A resize does not rebuild the body; the hero is told whether it should be compact, by the same
// measure as when it was built.
void CourseScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (_hero)
        _hero->setCompact(CourseHero::compactAt(window()->width()));
}

} // namespace mivo
