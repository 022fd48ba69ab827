/*
 * Splits a lesson into steps, walks the learner through them one page at a time and ends on a
 * completion page. Answers, reveals and points are kept by block key for the whole visit, while
 * the check result, feedback, solution and hint state belong to the step on show and are reset on
 * every move. Handlers change these fields and then call _render, which picks the page, builds a
 * step's widgets once and afterwards only pushes new state into them. With an api, an enrollment
 * and a node key, exercises are checked through the api; otherwise they are graded locally. At the
 * last step the answers are submitted, unless the lesson is view-only or lacks one of those three.
 */
#include "screens/lesson_player_screen.h"

#include "app/app_session.h"
#include "app/feed_controller.h"
#include "app/feed_scope.h"
#include "app/mivo_layout.h"
#include "app/mivo_nav.h"
#include "app/session_scope.h"
#include "app/study_tracker.h"
#include "l10n/app_strings.h"
#include "l10n/direction_of.h"
#include "screens/lesson/auto_direction_text.h"
#include "screens/lesson/lesson_content_view.h"
#include "screens/lesson/lesson_text_controller.h"
#include "screens/lesson_player_panels.h"
#include "services/core_api.h"
#include "services/records/exercise_check.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/drop_later.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_page.h"
#include "ui/kit/mivo_progress_bar.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_page_width.h"
#include "ui/mivo_text.h"
#include "ui/widget_task.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QPainter>
#include <QVBoxLayout>

namespace mivo {

namespace {

// The row of the exit beside the progress: the lesson is not entered there, where the first
// Space would leave it.
class TopRow : public QWidget, public MivoFocusParts {
public:
    // Direct children only, so widgets nested inside the button or the progress bar are not listed
    // as parts of their own.
    QList<QWidget*> focusParts() const override {
        return findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    }
    QList<QWidget*> entryParts() const override { return {}; }
};

// The completion page's column.
constexpr int completionWidth = 640;

// Starts from zero margins because a fresh Qt layout takes its margins from the style; callers
// that want padding set it afterwards, as the constructor does for the safe insets.
QVBoxLayout* column(QWidget* owner, int spacing) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// The text a gap shows for one item of a revealed solution.
QString itemText(const QJsonValue& item) {
    // QJsonValue::toString gives an empty string for anything that is not a string, so a number
    // goes through QVariant: 3 becomes "3" instead of a blank gap.
    return item.isString() ? item.toString() : item.toVariant().toString();
}

} // namespace

// Relies on _buildSteps giving each exercise a step of its own. A run of content, even of a single
// block, yields nothing here, and that is how the rest of the class tells the two kinds of step
// apart.
std::optional<LessonContentBlock> LessonStep::exerciseBlock() const {
    if (blocks.size() == 1 && blocks.first().type() == u"exercise")
        return blocks.first();
    return std::nullopt;
}

LessonPlayerScreen::LessonPlayerScreen(Lesson lesson, CoreApi* api,
                                       std::optional<QString> enrollmentId,
                                       std::optional<QString> nodeKey, QString subtitle,
                                       bool viewOnly, std::function<void()> onNext,
                                       std::optional<QString> nextTitle, QWidget* parent)
    : QWidget(parent)
    , _lesson(std::move(lesson))
    , _api(api)
    , _enrollmentId(std::move(enrollmentId))
    , _nodeKey(std::move(nodeKey))
    , _subtitle(std::move(subtitle))
    , _viewOnly(viewOnly)
    , _onNext(std::move(onNext))
    , _nextTitle(std::move(nextTitle)) {
    // Media needs only the api and the enrollment, not the node key, so a lesson without a node
    // key can still load media while its exercises are graded locally. The loaders capture a copy
    // of the enrollment rather than this, so a call to them does not reach back into the screen.
    if (api && _enrollmentId) {
        // The client lives for the run, longer than any player.
        const QString enrollment = *_enrollmentId;
        _loadMedia = [api, enrollment](QString assetId) {
            return api->lessonMedia(enrollment, std::move(assetId));
        };
        _linkVideo = [api, enrollment](QString assetId) {
            return api->lessonVideoLink(enrollment, std::move(assetId));
        };
    }
    // Must come before the first _render, which takes an empty step list to mean a lesson with
    // nothing to show.
    _steps = _buildSteps(_lesson);

    // The lasting host of the pages: _showPage swaps pages inside its layout, so the tracker
    // around it stays in place for the whole visit.
    _content = new QWidget;
    column(_content, 0);
    _tracker = new StudyTracker({.source = QStringLiteral("lesson"),
                                 .courseId = QString(),
                                 .enrollmentId = _enrollmentId.value_or(QString()),
                                 .active = api != nullptr && !_viewOnly},
                                _content, this);
    auto* layout = column(this, 0);
    layout->setContentsMargins(mivoSafeInsets(this));
    layout->addWidget(_tracker);
    _render();
}

LessonPlayerScreen::~LessonPlayerScreen() {
    // The views go before the controllers they are bound to.
    delete _tracker;
    _tracker = nullptr;
    // The controllers are created without a parent, so no QObject tree deletes them and this loop
    // has to.
    for (auto& [id, controller] : _controllers)
        delete controller;
    _controllers.clear();
}

// Cuts each activity into steps: neighbouring content blocks share one, each exercise stands
// alone. Text, image, exercise, text gives three steps, {text, image}, {exercise} and {text}, all
// carrying the activity's instruction.
QList<LessonStep> LessonPlayerScreen::_buildSteps(const Lesson& lesson) {
    QList<LessonStep> steps;
    for (const LessonActivity& activity : lesson.activities()) {
        QList<LessonContentBlock> run;
        // Adds nothing for an empty run, so two exercises in a row, or an exercise at the start of
        // an activity, leave no blank step between them.
        const auto closeRun = [&] {
            if (!run.isEmpty())
                steps.append({run, activity.instruction()});
            run.clear();
        };
        for (const LessonContentBlock& block : activity.blocks()) {
            // Skipped blocks do not break a run. If no block of the lesson has content, no step
            // comes out and _render shows the empty page.
            if (!block.hasContent())
                continue;
            if (block.type() == u"exercise") {
                closeRun();
                steps.append({{block}, activity.instruction()});
            } else {
                run.append(block);
            }
        }
        // Closes the content after the activity's last exercise. As this happens per activity, a
        // run never spans two activities with different instructions.
        closeRun();
    }
    return steps;
}

QJsonValue LessonPlayerScreen::_emptyAnswer(const ExercisePayload& payload) {
    switch (payload.type()) {
    case ExerciseType::trueFalse:
        return false;
    case ExerciseType::matchPairs:
        return QJsonObject();
    case ExerciseType::multipleChoice:
    case ExerciseType::fillBlank:
    case ExerciseType::wordBank:
    case ExerciseType::wordOrder:
        return QJsonArray();
    case ExerciseType::singleChoice:
    case ExerciseType::shortAnswer:
    case ExerciseType::listenType:
        break;
    }
    return QString();
}

CoreApi* LessonPlayerScreen::api() const {
    return _api;
}

// Guards the dereferences of _enrollmentId and _nodeKey in _check and _submitLesson. It tests
// whether the values are present, not whether the strings are empty.
bool LessonPlayerScreen::isOnline() const {
    return _api && _enrollmentId && _nodeKey;
}

// Narrower than isOnline: a view-only lesson may still check single exercises through the api, but
// _advance finishes it without submitting.
bool LessonPlayerScreen::isServerGraded() const {
    return isOnline() && !_viewOnly;
}

// Adds up the points of the exercises in the steps, whatever was answered: a text step and
// exercises worth 10 and 5 give 15. The completion panel takes it as the total, also when the
// earned points come from a submitted result.
int LessonPlayerScreen::totalPoints() const {
    int total = 0;
    for (const LessonStep& step : _steps) {
        if (const std::optional<LessonContentBlock> block = step.exerciseBlock())
            if (const std::optional<ExercisePayload> payload = block->exercise())
                total += payload->points();
    }
    return total;
}

// _page is the MivoPage around the panel, so the panel is looked up as its child, and only while
// _shown says that this kind of page is up.
EmptyLesson* LessonPlayerScreen::emptyPage() const {
    return _page && _shown == Shown::empty ? _page->findChild<EmptyLesson*>() : nullptr;
}

CompletionPanel* LessonPlayerScreen::completionPanel() const {
    return _page && _shown == Shown::finished ? _page->findChild<CompletionPanel*>() : nullptr;
}

// The range check also covers a lesson without steps, where no index is valid.
std::optional<LessonContentBlock> LessonPlayerScreen::_currentExerciseBlock() const {
    if (_stepIndex < 0 || _stepIndex >= _steps.size())
        return std::nullopt;
    return _steps.at(_stepIndex).exerciseBlock();
}

std::optional<ExercisePayload> LessonPlayerScreen::_currentExercise() const {
    const std::optional<LessonContentBlock> block = _currentExerciseBlock();
    return block ? block->exercise() : std::nullopt;
}

// --- Operations ---------------------------------------------------------------------------------

LessonTextController* LessonPlayerScreen::_controllerFor(const QString& id,
                                                         const QString& initialText) {
    // The initial text counts only on the first request for an id. Later requests return the same
    // controller, so typed text outlives the page's widgets when the learner steps away and back
    // or the page is rebuilt.
    const auto found = _controllers.find(id);
    if (found != _controllers.end())
        return found->second;
    auto* controller = new LessonTextController(initialText, nullptr);
    _controllers.emplace(id, controller);
    return controller;
}

void LessonPlayerScreen::_answerChanged(const QJsonValue& answer) {
    const std::optional<LessonContentBlock> block = _currentExerciseBlock();
    if (!block)
        return;
    _answers.insert(block->key(), answer);
    // Editing a checked answer withdraws its result, since that result was for the old answer.
    // _resetCheck renders by itself, hence the else.
    if (_checked)
        _resetCheck();
    else
        _render();
}

void LessonPlayerScreen::_check(bool reveal) {
    const std::optional<LessonContentBlock> block = _currentExerciseBlock();
    // Lets one check run at a time; _checking stays set until _applyCheck or _checkFailed clears
    // it.
    if (!block || _checking)
        return;
    const QString key = block->key();
    const auto given = _answers.constFind(key);
    // Keeps "no answer given" apart from an answer that happens to be empty.
    const std::optional<QJsonValue> answer =
        given != _answers.constEnd() ? std::optional(*given) : std::nullopt;

    if (isOnline()) {
        _checking = true;
        _checkError.reset();
        _render();
        // The key and the reveal flag travel with the request, because the learner may be on
        // another step when the reply comes and _applyCheck must know which exercise it is for.
        runFor(
            this,
            _api->checkExercise(*_enrollmentId, *_nodeKey, key, reveal ? std::nullopt : answer,
                                reveal),
            [key, reveal](LessonPlayerScreen& screen, ExerciseCheck check) {
                screen._applyCheck(key, reveal, check);
            },
            [](LessonPlayerScreen& screen, std::exception_ptr failure) {
                screen._checkFailed(failure);
            });
        return;
    }

    const std::optional<ExercisePayload> payload = block->exercise();
    // A reveal is never right, and an answer that gradeLocally returns no verdict for counts as
    // wrong.
    const bool right =
        !reveal && payload->gradeLocally(answer.value_or(QJsonValue())).value_or(false);
    _checked = true;
    _lastCorrect = right;
    // Set before _applySolution, which stores this feedback with the solution so that _resetCheck
    // can bring both back later.
    _feedback = payload->feedback();
    if (reveal)
        _applySolution(key, payload->localSolution(), _feedback);
    if (right) {
        // Read before the insert below, or it would never be true. An exercise worth 10 adds 10 on
        // its first right answer and 0 when checked again, and one whose answer was revealed adds
        // nothing.
        const bool first = !_correctKeys.contains(key);
        _correctKeys.insert(key);
        if (first && !_revealedKeys.contains(key))
            _points += payload->points();
    }
    _render();
}

void LessonPlayerScreen::_applyCheck(const QString& key, bool reveal, const ExerciseCheck& check) {
    _checking = false;
    if (check.correct())
        _correctKeys.insert(key);
    const std::optional<LessonContentBlock> shown = _currentExerciseBlock();
    // The reply touches the visible check state only if its exercise is still the one on show.
    // Otherwise a verdict for step 2 would appear under step 3.
    if (shown && shown->key() == key) {
        _checked = true;
        _lastCorrect = reveal ? false : check.correct();
        _feedback = check.feedback();
        if (reveal)
            _applySolution(key, check.solution(), _feedback);
    } else if (reveal) {
        // The learner stepped away while the answer was on its way: it is kept for the exercise
        // it belongs to, and the shown step keeps its own state.
        const std::optional<QJsonValue> kept = _solution;
        _applySolution(key, check.solution(), check.feedback());
        // _applySolution overwrites _solution, which belongs to the step on show, so the earlier
        // value is put back.
        _solution = kept;
    }
    _render();
}

void LessonPlayerScreen::_checkFailed(std::exception_ptr failure) {
    _checking = false;
    _checkError = AppStrings::of(this).error(failure);
    _render();
}

void LessonPlayerScreen::_applySolution(const QString& key,
                                        const std::optional<QJsonValue>& solution,
                                        const QString& feedback) {
    // The exercise is marked as revealed even when no solution came along; in that case the
    // learner's own answer stays in place.
    _revealedKeys.insert(key);
    _revealed.insert(key, {solution, feedback});
    _solution = solution;
    if (!solution)
        return;
    // Replaces the learner's answer, so the exercise view shows the solution and a later
    // submission sends it.
    _answers.insert(key, *solution);
    // Text inputs take their text from controllers, not from _answers, so these are updated
    // separately. A controller that was never requested is passed over.
    if (solution->isString()) {
        const auto text = _controllers.find(QStringLiteral("text-") + key);
        if (text != _controllers.end())
            text->second->setText(solution->toString());
    } else if (solution->isArray()) {
        const QJsonArray items = solution->toArray();
        for (qsizetype i = 0; i < items.size(); ++i) {
            // One controller per gap, numbered from 0: for key "q7" and the solution ["a", "b"],
            // "gap-q7-0" gets "a" and "gap-q7-1" gets "b".
            const auto gap = _controllers.find(QStringLiteral("gap-%1-%2").arg(key).arg(i));
            if (gap != _controllers.end())
                gap->second->setText(itemText(items.at(i)));
        }
    }
}

// Clears what belongs to the step on show and leaves _answers alone, so an earlier answer is still
// filled in when the learner returns. Callers that move to another step must change _stepIndex
// first, because the lookup below asks for the current exercise.
void LessonPlayerScreen::_resetCheck() {
    _checked = false;
    _lastCorrect.reset();
    _feedback.clear();
    _solution.reset();
    _hintOpen = false;
    _checkError.reset();
    // A step whose answer was shown, come back to, shows it as it did then: a check of the answer
    // put in place would only tell that the solution is right. Its inputs stay locked, so this is
    // never the reset of "tryAgain" or of an edit.
    if (const std::optional<LessonContentBlock> block = _currentExerciseBlock()) {
        const auto revealed = _revealed.constFind(block->key());
        if (revealed != _revealed.constEnd()) {
            _checked = true;
            _lastCorrect = false;
            _feedback = revealed->feedback;
            _solution = revealed->solution;
        }
    }
    _render();
}

void LessonPlayerScreen::_advance() {
    // Ignores taps while a submission runs, so the lesson is neither sent twice nor left half-way
    // through.
    if (_submitting || _steps.isEmpty())
        return;
    // With three steps, indexes 0 and 1 move on, while index 2 submits the lesson or, when nothing
    // is to be submitted, finishes it here.
    if (_stepIndex < _steps.size() - 1) {
        ++_stepIndex;
        _resetCheck();
    } else if (isServerGraded()) {
        _submitLesson();
    } else {
        _finished = true;
        _render();
    }
}

void LessonPlayerScreen::_submitLesson() {
    if (!isOnline() || _submitting)
        return;
    // Collects answers from all steps, not just the last. An exercise without an answer gets the
    // empty value of its type, so its key is still in the submission.
    QJsonObject answers;
    for (const LessonStep& step : _steps) {
        const std::optional<LessonContentBlock> block = step.exerciseBlock();
        if (!block)
            continue;
        const auto given = _answers.constFind(block->key());
        if (given != _answers.constEnd())
            answers.insert(block->key(), *given);
        else if (const std::optional<ExercisePayload> payload = block->exercise())
            answers.insert(block->key(), _emptyAnswer(*payload));
    }
    _submitting = true;
    _submitError.reset();
    _render();
    runFor(
        this, _api->submitLesson(*_enrollmentId, *_nodeKey, answers),
        [](LessonPlayerScreen& screen, NodeGradeResult result) { screen._submitted(result); },
        [](LessonPlayerScreen& screen, std::exception_ptr failure) {
            screen._submitFailed(failure);
        });
}

void LessonPlayerScreen::_submitted(const NodeGradeResult& result) {
    // Stored before the render below, since the completion page takes its points and its way to a
    // next lesson from _result.
    _result = result;
    _finished = true;
    _submitting = false;
    _render();
    // Not awaited: the feed loads on its own.
    if (FeedController* feed = FeedScope::find(this))
        feed->refresh();
}

void LessonPlayerScreen::_submitFailed(std::exception_ptr failure) {
    // _finished stays false, so the learner remains on the last step with the error above it and
    // can submit again with the same answers.
    _submitting = false;
    _submitError = AppStrings::of(this).error(failure);
    _render();
}

void LessonPlayerScreen::_goBack() {
    if (_finished) {
        // _stepIndex is untouched, so this returns to the last step with its check result intact.
        // Advancing from there submits again when the lesson is server graded, and a new reply
        // replaces _result.
        _finished = false;
        _render();
    } else if (_stepIndex < 1) {
        _exit();
    } else {
        // Moves before the reset, so _resetCheck restores the reveal of the step being entered and
        // not of the one being left.
        --_stepIndex;
        _resetCheck();
    }
}

void LessonPlayerScreen::_exit() {
    MivoNav::read(this).back();
}

void LessonPlayerScreen::_toggleHint() {
    _hintOpen = !_hintOpen;
    _render();
}

// Starts over at the first step with answers, points and reveals kept: solved exercises come back
// filled in but unchecked, revealed ones come back locked with their solution.
void LessonPlayerScreen::_review() {
    _finished = false;
    _stepIndex = 0;
    _resetCheck();
}

void LessonPlayerScreen::_next() {
    if (!_onNext)
        return;
    // Either call may take this page away: what follows holds nothing of it.
    const std::function<void()> next = _onNext;
    if (_result && _result->completed())
        SessionScope::read(this).invalidate();
    next();
}

void LessonPlayerScreen::_returnToPath() {
    // Fetched before the invalidation, which may take this page away; after it, only the local nav
    // is used.
    const MivoNav nav = MivoNav::read(this);
    if (_result && _result->completed())
        SessionScope::read(this).invalidate();
    nav.back();
}

// --- Pages --------------------------------------------------------------------------------------

void LessonPlayerScreen::changeEvent(QEvent* event) {
    if ((event->type() == QEvent::LocaleChange || event->type() == QEvent::LayoutDirectionChange) &&
        _content) {
        // Forgetting which page is up forces _render to build it anew, as headings and button
        // texts are set only while building. Answers and text controllers live in the screen, so
        // nothing typed is lost.
        _shown = Shown::nothing;
        _render();
    }
    QWidget::changeEvent(event);
}

void LessonPlayerScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Fills the whole widget, including the safe-area margins that the layout leaves free.
    painter.fillRect(rect(), MivoColors::ink);
}

void LessonPlayerScreen::_showPage(QWidget* page, QWidget* start, QWidget* orElse) {
    const QWidget* focus = window()->focusWidget();
    // Must be worked out while the old page is still in place. Focus moves to the new page only if
    // the keyboard was inside the old one, so a page change does not pull it away from elsewhere
    // in the window.
    const bool keyboardInPage = _page && focus && _page->isAncestorOf(focus);
    _clearStepParts();
    // The call often starts from a button of the old page, so that page is handed to dropLater and
    // not deleted while its own handler is still running.
    if (_page)
        dropLater(_page);
    _page = page;
    page->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    _content->layout()->addWidget(page);
    page->show(); // at once, not after the next turn of the event loop
    // The step's first control, else the bar's button (once the bar has its inputs, after this
    // turn), else the bar's first control.
    if (keyboardInPage && !mivoFocusEntry(start ? start : page) && orElse) {
        QMetaObject::invokeMethod(
            this,
            [bar = QPointer<QWidget>(orElse)] {
                // By the time this queued call runs, another page may have replaced this one; the
                // QPointer is then null or the bar hidden, and there is nothing to focus.
                if (!bar || !bar->isVisible())
                    return;
                if (auto* lessonBar = qobject_cast<LessonBottomBar*>(bar.data()))
                    lessonBar->takeKeyboard();
                else
                    mivoFocusEntry(bar);
            },
            Qt::QueuedConnection);
    }
}

// Drops only the pointers; the widgets belong to the step page. Without this they would dangle
// once that page is gone and the empty or completion page has taken its place.
void LessonPlayerScreen::_clearStepParts() {
    _exitButton = nullptr;
    _progress = nullptr;
    _stepCounter = nullptr;
    _notice = nullptr;
    _noticeRow = nullptr;
    _body = nullptr;
    _exerciseView = nullptr;
    _exerciseInputs.reset();
    _hintPanel = nullptr;
    _bottomBar = nullptr;
}

// Brings the page in line with the state, tested in order: no steps, finished, then the current
// step. It is cheap to call after any change, since an empty or step page already on show is not
// rebuilt.
void LessonPlayerScreen::_render() {
    if (!_content)
        return;
    if (_steps.isEmpty()) {
        if (_shown != Shown::empty) {
            auto* empty = new EmptyLesson([this] { _exit(); }, this);
            _showPage(new MivoPage(empty, MivoPageWidth::compact));
            _shown = Shown::empty;
        }
        return;
    }
    if (_finished) {
        // Offers the next lesson when the lesson is view-only, was finished without a submission,
        // or came back completed. A submitted lesson that is not completed gets an empty function
        // and no next title.
        const std::function<void()> next =
            _onNext && (_viewOnly || !_result || _result->completed())
                ? std::function<void()>([this] { _next(); })
                : std::function<void()>();
        int points = _points;
        // Submitted grades replace the local tally instead of adding to it: grades of 10, 0 and 5
        // show 15, whatever _points holds.
        if (_result) {
            points = 0;
            for (const ExerciseGrade& grade : _result->results())
                points += grade.earnedPoints();
        }
        auto* panel = new CompletionPanel({.lessonTitle = _lesson.title(),
                                           .points = points,
                                           .total = totalPoints(),
                                           .result = _result,
                                           .viewOnly = _viewOnly,
                                           .nextTitle = next ? _nextTitle : std::nullopt,
                                           .onNext = next,
                                           .onBack = [this] { _goBack(); },
                                           .onReturn = [this] { _returnToPath(); },
                                           .onReview = [this] { _review(); }},
                                          this);
        panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        _showPage(new MivoPage(panel, completionWidth));
        _shown = Shown::finished;
        return;
    }
    // Builds only on a change of step or after _shown was reset. Other changes go through
    // _updateStepPage, so the input being typed in is not replaced at every keystroke.
    if (_shown != Shown::step || _shownStep != _stepIndex) {
        _buildStepPage();
        _shown = Shown::step;
        _shownStep = _stepIndex;
    }
    _updateStepPage();
}

QWidget* LessonPlayerScreen::_heading() const {
    const AppStrings strings = AppStrings::of(this);
    auto* heading = new QWidget;
    auto* layout = column(heading, 6);
    // Only the first step carries the course, the large title and the summary; later steps repeat
    // the title as a small caption to leave room for the content.
    if (_stepIndex == 0) {
        const QString course =
            _subtitle.isEmpty() ? strings.text(QStringLiteral("demoCourseLabel")) : _subtitle;
        layout->addWidget(new DirectedText(course, MivoText::caption()));
        auto* title =
            new DirectedText(displayTitle(_lesson.title(), strings), mivoDisplay(this, 30));
        title->setHeading(true);
        layout->addWidget(title);
        if (!_lesson.summary().isEmpty())
            layout->addWidget(new AutoDirectionText(_lesson.summary(),
                                                    MivoText::body().withColor(MivoColors::muted)));
    } else {
        layout->addWidget(
            new DirectedText(displayTitle(_lesson.title(), strings), MivoText::caption()));
    }
    return heading;
}

// Creates the widgets with placeholder values, such as progress 0 and an empty counter; _render
// calls _updateStepPage straight afterwards to fill them. Needs a valid _stepIndex, which _render
// ensures by handling a lesson without steps first.
void LessonPlayerScreen::_buildStepPage() {
    const AppStrings strings = AppStrings::of(this);
    const LessonStep& step = _steps.at(_stepIndex);
    auto* page = new QWidget;
    auto* layout = column(page, 0);

    // Top bar: exit, progress, step counter.
    auto* top = new TopRow;
    auto* topRow = new QHBoxLayout(top);
    const int gutter = mivoGutter(this);
    topRow->setContentsMargins(gutter, 12, gutter, 8);
    topRow->setSpacing(14);
    auto* exit = new MivoIconButton(MivoIcon::x, strings.text(QStringLiteral("exit")));
    connect(exit, &MivoIconButton::tapped, this, [this] { _exit(); });
    topRow->addWidget(exit);
    auto* progress = new MivoProgressBar(0, 8);
    topRow->addWidget(progress, 1);
    auto* counter = new DirectedText(QString(), MivoText::small());
    topRow->addWidget(counter);
    layout->addWidget(new MivoPage(top, MivoPageWidth::compact));

    // Error notice.
    auto* notice = new MivoNotice(MivoIcon::alertCircle, QString(), true);
    auto* noticeBox = new QWidget;
    auto* noticeLayout = column(noticeBox, 0);
    noticeLayout->setContentsMargins(gutter, 4, gutter, 4);
    noticeLayout->addWidget(notice);
    // Built with every step and hidden or shown by _updateStepPage, so an error can appear without
    // rebuilding the page.
    auto* noticeRow = new MivoPage(noticeBox, MivoPageWidth::compact);
    layout->addWidget(noticeRow);

    // Body: heading, instruction, content or exercise with its hint.
    auto* content = new QWidget;
    auto* contentLayout = column(content, 18);
    contentLayout->addWidget(_heading());
    if (!step.instruction.trimmed().isEmpty())
        contentLayout->addWidget(new InstructionCard(step.instruction, this));
    ExerciseView* exerciseView = nullptr;
    HintPanel* hintPanel = nullptr;
    if (const std::optional<LessonContentBlock> block = step.exerciseBlock()) {
        const ExerciseView::Inputs inputs = _exerciseInputsFor(*block);
        exerciseView = new ExerciseView(inputs, content);
        exerciseView->setObjectName(QStringLiteral("exercise-") + block->key());
        contentLayout->addWidget(exerciseView);
        const QString hint = inputs.payload.hint();
        if (!hint.isEmpty()) {
            hintPanel = new HintPanel(
                hint, _hintOpen, [this] { _toggleHint(); }, content);
            contentLayout->addWidget(hintPanel);
        }
    } else {
        for (const LessonContentBlock& block : step.blocks) {
            auto* view = new LessonContentView(block, _loadMedia, _linkVideo, content);
            view->setObjectName(QStringLiteral("block-") + block.key());
            contentLayout->addWidget(view);
        }
    }
    // Takes up the spare height, so short content stays at the top instead of spreading over the
    // page.
    contentLayout->addStretch(1);
    auto* body = new MivoScrollView(new MivoPage(content, MivoPageWidth::compact));
    body->setPadding([](QWidget* context) {
        const int side = mivoGutter(context);
        return QMargins(side, 12, side, 32);
    });
    // The only stretched item of the page: the top row and the bottom bar keep their height while
    // the body scrolls between them.
    layout->addWidget(body, 1);

    // Bottom bar.
    auto* bar = new LessonBottomBar;
    layout->addWidget(new MivoPage(bar, MivoPageWidth::compact));
    // The step's entry: its first control, else the bar's button, what the learner does next;
    // never the lesson's close button above them.
    mivoSetEntry(content);
    mivoSetEntry(bar->primary());

    // Must run before the assignments below, because _showPage clears these same pointers on
    // behalf of the old page.
    _showPage(page, content, bar);
    _exitButton = exit;
    _progress = progress;
    _stepCounter = counter;
    _notice = notice;
    _noticeRow = noticeRow;
    _body = body;
    _exerciseView = exerciseView;
    _hintPanel = hintPanel;
    _bottomBar = bar;
}

ExerciseView::Inputs LessonPlayerScreen::_exerciseInputsFor(const LessonContentBlock& block) {
    const QString key = block.key();
    const bool revealed = _revealedKeys.contains(key);
    const auto given = _answers.constFind(key);
    // Three-valued: unset before a check, else the verdict. A revealed exercise passes true
    // although _lastCorrect is false, because the answer it now shows is the solution.
    std::optional<bool> result;
    if (revealed)
        result = true;
    else if (_checked)
        result = _lastCorrect;
    // Inputs lock once the answer is right or revealed; after a wrong check they stay open so the
    // learner can try again.
    return {.blockKey = key,
            .payload = *block.exercise(),
            .answer = given != _answers.constEnd() ? std::optional(*given) : std::nullopt,
            .onChanged = [this](const QJsonValue& answer) { _answerChanged(answer); },
            .controllerFor =
                [this](const QString& id, const QString& initialText) {
                    return _controllerFor(id, initialText);
                },
            .locked = _checked && (_lastCorrect == true || revealed),
            .result = result,
            .loadMedia = _loadMedia};
}

LessonBarState LessonPlayerScreen::barState() const {
    LessonBarState state;
    const std::optional<LessonContentBlock> block = _currentExerciseBlock();
    state.hasExercise = block.has_value();
    if (block) {
        const auto given = _answers.constFind(block->key());
        const std::optional<ExercisePayload> payload = block->exercise();
        // An entry alone is not enough: the payload decides whether the answer is complete, so a
        // partly filled exercise can still count as unanswered.
        state.answered = given != _answers.constEnd() && payload->isAnswered(*given);
        state.revealed = _revealedKeys.contains(block->key());
    }
    state.checked = state.hasExercise && _checked;
    // _lastCorrect is optional, and an unset value compares unequal to true, so an unchecked step
    // is not right.
    state.right = _lastCorrect == true;
    state.lastStep = _stepIndex == _steps.size() - 1;
    state.viewOnly = _viewOnly;
    state.serverGraded = isServerGraded();
    state.checking = _checking;
    state.submitting = _submitting;
    return state;
}

void LessonPlayerScreen::_updateStepPage() {
    const AppStrings strings = AppStrings::of(this);
    const int count = int(_steps.size());
    const AppStrings::Values place{{QStringLiteral("current"), _stepIndex + 1},
                                   {QStringLiteral("total"), count}};
    // The index starts at 0, so 1 is added: index 1 of 4 steps fills half the bar. The count
    // cannot be 0 here, since _render returns early for a lesson without steps.
    _progress->setValue(qreal(_stepIndex + 1) / count);
    _progress->setLabel(strings.text(QStringLiteral("exerciseStep"), place));
    _stepCounter->setText(strings.text(QStringLiteral("stepOf"), place));

    // One notice serves both errors, and a failed submission goes before a failed check.
    const std::optional<QString> error = _submitError ? _submitError : _checkError;
    _noticeRow->setVisible(error.has_value());
    if (error)
        _notice->setText(*error);

    const std::optional<LessonContentBlock> block = _currentExerciseBlock();
    if (block && _exerciseView) {
        _exerciseInputs = _exerciseInputsFor(*block);
        _exerciseView->setInputs(*_exerciseInputs);
    }
    if (_hintPanel)
        _hintPanel->setOpen(_hintOpen);

    const LessonBarState state = barState();
    QStringList detail;
    // The accepted answer is spelled out only after a reveal; after a plain wrong check nothing
    // here gives it away.
    if (state.checked && state.revealed && !state.right && block) {
        const QString answer = block->exercise()->describe(_solution);
        if (!answer.isEmpty())
            detail.append(strings.text(QStringLiteral("acceptedAnswer"),
                                       {{QStringLiteral("answer"), answer}}));
    }
    const LessonCheckState checkState = lessonCheckState(state);
    // Feedback after a wrong check is held back and appears only once the exercise is right or
    // revealed.
    if (!_feedback.isEmpty() &&
        (checkState == LessonCheckState::right || checkState == LessonCheckState::revealed))
        detail.append(_feedback);
    const LessonPrimaryButton button = lessonPrimaryButton(state);
    std::function<void()> primary;
    // Bound anew on every update, so a tap runs the action that fits the current state: check,
    // then try again after a wrong result or advance after a right one.
    switch (button.action) {
    case LessonPrimaryAction::advance:
        primary = [this] { _advance(); };
        break;
    case LessonPrimaryAction::check:
        primary = [this] { _check(); };
        break;
    case LessonPrimaryAction::resetCheck:
        primary = [this] { _resetCheck(); };
        break;
    }
    // The back button is left out on the first step, where _goBack would leave the lesson just as
    // the exit button does. The detail puts the accepted answer on the first line and the feedback
    // below it.
    _bottomBar->setInputs({.state = state,
                           .showBack = _stepIndex > 0,
                           .detail = detail.join(QLatin1Char('\n')),
                           .onPrimary = primary,
                           .onBack = [this] { _goBack(); },
                           .onReveal = [this] { _check(true); }});
}

} // namespace mivo
