/*
 * Runs an exam page from its questions to its result. The inputs write their answers as JSON, by
 * question key, into one object; each change goes through _store or _remove and then _render,
 * which refreshes the widgets in place, or rebuilds the page when a result has come or gone. Typed
 * text also lives in controllers that outlast a rebuild. The page's one button takes its meaning
 * from action(), which is worked out from the result, and _act carries it out. Calls to the
 * service set a busy flag first and clear it in their reply or failure handler.
 */
#include "screens/section_exam_screen.h"

#include "app/app_session.h"
#include "app/feed_controller.h"
#include "app/feed_scope.h"
#include "app/mivo_layout.h"
#include "app/mivo_nav.h"
#include "app/mivo_screen.h"
#include "app/session_scope.h"
#include "app/study_tracker.h"
#include "l10n/app_strings.h"
#include "screens/exam/exam_blank_sentence.h"
#include "screens/exam/exam_choice_row.h"
#include "screens/exam/exam_direction.h"
#include "screens/exam/exam_match_board.h"
#include "screens/exam/exam_order_list.h"
#include "screens/exam/exam_true_false.h"
#include "screens/lesson/lesson_text_controller.h"
#include "services/core_api.h"
#include "services/records/learner_roadmap.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_page.h"
#include "ui/kit/mivo_progress_bar.h"
#include "ui/kit/mivo_score_bar.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/kit/mivo_text_field.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_page_width.h"
#include "ui/mivo_text.h"
#include "ui/widget_task.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QVBoxLayout>

#include <cmath>

namespace mivo {

namespace {

// The accent of the page: kickers, question numbers, chosen options, a good result's headline.
const QColor& accent() {
    return MivoColors::blueLight;
}

// Installs the layout on the owner and takes its margins away, so that the spacing given is the
// only gap.
QVBoxLayout* column(QWidget* owner, int spacing) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// A value of the service shown as text: texts as they are, numbers without a needless
// fraction, anything else in its JSON form.
QString textOf(const QJsonValue& value) {
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        // 3.0 becomes "3" and 2.5 stays "2.5". The bound of 1e15 keeps the cast to a 64-bit
        // integer in range and exact; larger numbers take the general format.
        const double number = value.toDouble();
        if (std::isfinite(number) && number == std::floor(number) && std::abs(number) < 1e15)
            return QString::number(qint64(number));
        return QString::number(number);
    }
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isNull() || value.isUndefined())
        return {};
    // Only arrays and objects get this far.
    return QString::fromUtf8(
        QJsonDocument::fromVariant(value.toVariant()).toJson(QJsonDocument::Compact));
}

// A number of the definition or of a result: its whole part; anything that is not a number
// takes the default.
int wholeOf(const QJsonValue& value, int fallback) {
    // Cuts towards zero: 69.9 gives 69 and -3.7 gives -3. The text "70" is not a number and gives
    // the fallback, as does anything beyond a billion either way, which keeps the cast to int in
    // range.
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return fallback;
    const double number = std::trunc(value.toDouble());
    if (number > 1e9 || number < -1e9)
        return fallback;
    return int(number);
}

// A value that is not an array reads as an empty one and gives no texts.
QStringList textsOf(const QJsonValue& list) {
    QStringList texts;
    for (const QJsonValue& entry : list.toArray())
        texts.append(textOf(entry));
    return texts;
}

QJsonObject promptOf(const QJsonObject& item) {
    return item.value(QStringLiteral("prompt")).toObject();
}

// A missing type reads as an empty text, which matches no kind of question: such a card shows its
// prompt without an input.
QString typeOf(const QJsonObject& item) {
    return item.value(QStringLiteral("type")).toString();
}

} // namespace

// The members come first, since the heading reads the definition and the kind of exam. The frame
// has to exist before _build, which sets its body. With a pending result the page opens on that
// result and not on the questions.
SectionExamScreen::SectionExamScreen(QString enrollmentId, QString sectionKey, QJsonObject exam,
                                     bool isPlacement, std::optional<QJsonObject> pendingResult,
                                     QWidget* parent)
    : QWidget(parent)
    , _enrollmentId(std::move(enrollmentId))
    , _sectionKey(std::move(sectionKey))
    , _exam(std::move(exam))
    , _isPlacement(isPlacement)
    , _result(std::move(pendingResult)) {
    MivoScreenOptions options = MivoScreenOptions::barAbove(MivoDest::courses, MivoPageWidth::exam);
    options.showBack = true;
    options.title = _heading();
    // Made under this page, so that the frame finds its scopes; the tracker takes it in.
    _frame = new MivoScreen(new QWidget, options, this);
    _tracker = new StudyTracker({.source = QStringLiteral("exam"),
                                 .courseId = QString(),
                                 .enrollmentId = _enrollmentId,
                                 .active = true},
                                _frame, this);
    column(this, 0)->addWidget(_tracker);
    // Runs before the first build, so that a title the feed already holds is in the text from the
    // start.
    _findRecommendedTitle();
    _build();
}

SectionExamScreen::~SectionExamScreen() {
    // The inputs go before the controllers they are bound to.
    delete _tracker;
    _tracker = nullptr;
    // The controllers are made without a parent, so this is where they are deleted.
    for (auto& [key, controller] : _controllers)
        delete controller;
    _controllers.clear();
}

// --- Rules --------------------------------------------------------------------------------------

Qt::LayoutDirection SectionExamScreen::_promptDirection(const QString& text) {
    return examDirectionOf(text);
}

// Looks one level deep: [], ["a", ""], [true, null] and an object with an empty value are
// incomplete. False and 0 are real answers and count as complete.
bool SectionExamScreen::_isIncomplete(const QJsonValue& value) {
    const auto missing = [](const QJsonValue& entry) {
        return entry.isNull() || entry.isUndefined() ||
               (entry.isString() && entry.toString().isEmpty());
    };
    if (missing(value))
        return true;
    if (value.isArray()) {
        const QJsonArray list = value.toArray();
        return list.isEmpty() || std::any_of(list.begin(), list.end(), missing);
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        return object.isEmpty() || std::any_of(object.begin(), object.end(), missing);
    }
    return false;
}

// A count of 0 is a case of its own: a fill_blank question without blanks in its text gets a plain
// text field.
int SectionExamScreen::_blankCount(const QString& text) {
    int count = 0;
    QRegularExpressionMatchIterator matches = examBlankPattern().globalMatch(text);
    while (matches.hasNext()) {
        matches.next();
        ++count;
    }
    return count;
}

// Entries that are not objects are dropped before positions are given, so question numbers and
// fallback keys count only the questions kept.
QList<QJsonObject> SectionExamScreen::_itemsOf(const QJsonObject& exam) {
    QList<QJsonObject> items;
    for (const QJsonValue& item : exam.value(QStringLiteral("items")).toArray()) {
        if (item.isObject())
            items.append(item.toObject());
    }
    return items;
}

// Positions start at 1, so the third question without a text key becomes "question-3". Answers,
// controllers and widgets are all found by this key, so callers must pass the position from the
// same filtered list.
QString SectionExamScreen::_itemKey(const QJsonObject& item, int position) {
    const QJsonValue key = item.value(QStringLiteral("key"));
    if (key.isString())
        return key.toString();
    return QStringLiteral("question-%1").arg(position);
}

// --- Reading the definition and the result ------------------------------------------------------

bool SectionExamScreen::_required() const {
    // An exam is required unless the definition says false; a missing value or one of another type
    // counts as true.
    const QJsonValue required = _exam.value(QStringLiteral("required"));
    return required.isBool() ? required.toBool() : true;
}

// 70 stands in when the definition gives no usable number.
int SectionExamScreen::passMark() const {
    return wholeOf(_exam.value(QStringLiteral("passing_score")), 70);
}

// A title in the definition wins, even over the translated name of the page.
QString SectionExamScreen::_heading() const {
    const QJsonValue title = _exam.value(QStringLiteral("title"));
    if (title.isString())
        return title.toString();
    return AppStrings::of(this).text(_isPlacement ? QStringLiteral("placementTest")
                                                  : QStringLiteral("sectionExam"));
}

// Half-filled answers are in the object but do not count: [true, null] adds 0.
int SectionExamScreen::answeredCount() const {
    int count = 0;
    for (auto entry = _answers.begin(); entry != _answers.end(); ++entry)
        count += _isIncomplete(entry.value()) ? 0 : 1;
    return count;
}

bool SectionExamScreen::isPendingReview() const {
    return _result && _result->value(QStringLiteral("status")) == QLatin1String("pending_review");
}

bool SectionExamScreen::isPassed() const {
    return _result && _result->value(QStringLiteral("passed")).toBool();
}

// Any result of a placement counts as good, whatever its passed value, as a placement is not
// failed.
bool SectionExamScreen::isGoodResult() const {
    return isPassed() || (_isPlacement && _result);
}

// 0 both without a result and when the result carries no number.
int SectionExamScreen::score() const {
    return _result ? wholeOf(_result->value(QStringLiteral("score")), 0) : 0;
}

// Feedback of white space alone comes out empty, and _build then leaves out its box.
QString SectionExamScreen::_tutorFeedback() const {
    if (!_result)
        return {};
    const QJsonValue feedback = _result->value(QStringLiteral("feedback"));
    return feedback.isString() ? feedback.toString().trimmed() : QString();
}

// A single unchecked entry is enough to show the note.
bool SectionExamScreen::_hasUnchecked() const {
    if (!_result)
        return false;
    for (const QJsonValue& entry : _result->value(QStringLiteral("results")).toArray()) {
        if (entry.isObject() &&
            entry.toObject().value(QStringLiteral("status")) == QLatin1String("unchecked"))
            return true;
    }
    return false;
}

// The order of the checks decides. Pending comes before placement, so a placement awaiting review
// offers only the way back and no confirmation; a placement in turn never reaches the retry of a
// failed exam.
SectionExamScreen::Action SectionExamScreen::action() const {
    if (!_result)
        return Action::submit;
    if (isPendingReview())
        return Action::back;
    if (_isPlacement)
        return Action::confirmPlacement;
    if (isPassed())
        return Action::continueOn;
    return Action::retry;
}

CoreApi& SectionExamScreen::_api() const {
    return SessionScope::read(this).api();
}

// --- Operations ---------------------------------------------------------------------------------

LessonTextController* SectionExamScreen::_controller(const QString& key) {
    // Made empty on first use and then kept, so that inputs built anew, after a change of language
    // for example, find the text typed before. The destructor deletes them.
    const auto found = _controllers.find(key);
    if (found != _controllers.end())
        return found->second;
    auto* controller = new LessonTextController(QString(), nullptr);
    _controllers.emplace(key, controller);
    return controller;
}

// Reads all the blanks again, not just the one that changed. With two blanks the question q1 reads
// q1#0 and q1#1 and stores a list such as ["cat", "mat"]; with one blank it stores the text
// itself. A blank still empty keeps its place in the list, which makes the answer incomplete.
void SectionExamScreen::_setBlank(const QString& itemKey, const QString& promptText) {
    const int blanks = _blankCount(promptText);
    QJsonArray texts;
    for (int i = 0; i < blanks; ++i)
        texts.append(_controller(itemKey + QStringLiteral("#%1").arg(i))->text());
    if (blanks == 1)
        _store(itemKey, texts.first());
    else
        _store(itemKey, texts);
}

// Inputs report here after each change, so the page must be able to follow without being rebuilt;
// _render sees to that.
void SectionExamScreen::_store(const QString& key, const QJsonValue& value) {
    _answers.insert(key, value);
    _render();
}

// Takes the entry out altogether, so that the question counts as untouched, not as answered with
// nothing.
void SectionExamScreen::_remove(const QString& key) {
    _answers.remove(key);
    _render();
}

// A single choice replaces the answer, and tapping the chosen option again keeps it. A multiple
// choice toggles: with ["a", "b"], tapping a leaves ["b"] and tapping c gives ["a", "b", "c"], in
// the order of the taps. Taking the last one away leaves [], which counts as incomplete.
void SectionExamScreen::_tapChoice(const QString& key, const QString& optionKey, bool multiple) {
    if (_result)
        return;
    if (!multiple) {
        _store(key, optionKey);
        return;
    }
    const QJsonValue current = _answers.value(key);
    QJsonArray chosen = current.isArray() ? current.toArray() : QJsonArray();
    const QJsonValue option(optionKey);
    const auto at = std::find(chosen.begin(), chosen.end(), option);
    if (at != chosen.end())
        chosen.erase(at);
    else
        chosen.append(option);
    _store(key, chosen);
}

void SectionExamScreen::_submit() {
    const QList<QJsonObject> items = _items();
    // Two checks are needed: a question never touched has no entry and shows in the count, such as
    // 4 answers for 5 questions, while a half-filled one has an entry and shows in the loop.
    bool complete = _answers.size() == items.size();
    for (auto entry = _answers.begin(); complete && entry != _answers.end(); ++entry)
        complete = !_isIncomplete(entry.value());
    if (!complete) {
        _error = AppStrings::of(this).text(QStringLiteral("answerEveryQuestion"));
        _render();
        return;
    }
    // Set and shown before the request starts, so that the button spins and _act ignores further
    // taps until the reply or failure clears it.
    _busy = true;
    _error.reset();
    _render();
    CoreApi& api = _api();
    QCoro::Task<QJsonObject> sending =
        _isPlacement ? api.submitPlacement(_enrollmentId, _answers)
                     : api.submitSectionExam(_enrollmentId, _sectionKey, _answers);
    runFor(
        this, std::move(sending),
        [](SectionExamScreen& screen, QJsonObject reply) { screen._submitted(reply); },
        [](SectionExamScreen& screen, std::exception_ptr failure) { screen._failed(failure); });
}

QString SectionExamScreen::_placementDetail() const {
    const AppStrings strings = AppStrings::of(this);
    // The recommended lesson by its title; the roadmap itself while the title is not known.
    const QString start = _recommendedTitle.value_or(strings.text(QStringLiteral("roadmap")));
    return strings.text(QStringLiteral("recommendedStart"),
                        {{QStringLiteral("score"), score()}, {QStringLiteral("node"), start}});
}

// Tries the feed's roadmap first and asks the service only if the title is not there. Runs both
// when the page opens with a result and after a submission; before there is a result it has no key
// to look for and returns.
void SectionExamScreen::_findRecommendedTitle() {
    const QJsonValue node =
        _result ? _result->value(QStringLiteral("recommended_node_key")) : QJsonValue();
    if (!_isPlacement || node.isNull() || node.isUndefined())
        return;
    const QString key = textOf(node);
    // Captures the key by value, as the search is also run later from the reply, after this method
    // has returned. A node with an empty title counts as not found.
    const auto titleIn = [key](const LearnerRoadmap& roadmap) -> std::optional<QString> {
        for (const RoadmapNode& entry : roadmap.nodes()) {
            if (entry.key() == key && !entry.title().isEmpty())
                return entry.title();
        }
        return std::nullopt;
    };
    if (FeedController* feed = FeedScope::find(this)) {
        const auto known = feed->roadmaps().constFind(_enrollmentId);
        // The assignment is part of the test: a title found is kept and ends the search, and one
        // not found leaves the member empty and lets the request below go out.
        if (known != feed->roadmaps().cend() && (_recommendedTitle = titleIn(*known)))
            return;
    }
    runFor(
        this, _api().roadmap(_enrollmentId),
        [titleIn](SectionExamScreen& screen, LearnerRoadmap roadmap) {
            screen._recommendedTitle = titleIn(roadmap);
            // The reply may come at any time. There is a detail line only while a result is shown,
            // and a pending result has its own text there, which must not be overwritten.
            if (screen._detail && screen._result && !screen.isPendingReview())
                screen._detail->setText(screen._placementDetail());
        },
        [](SectionExamScreen&, std::exception_ptr) {
            // Without the roadmap the detail names the roadmap itself.
        });
}

// The result is set before _render, which takes the change from none to one as the sign to
// rebuild. The title is looked up in between, so that the new page can already name the lesson.
void SectionExamScreen::_submitted(const QJsonObject& reply) {
    _result = reply;
    _busy = false;
    _findRecommendedTitle();
    _render();
    // Not awaited: the feed loads on its own.
    if (FeedController* feed = FeedScope::find(this))
        feed->refresh();
}

// Serves both sending and confirming. Answers and result are left as they were, so the same action
// can be tried again from the same page.
void SectionExamScreen::_failed(std::exception_ptr failure) {
    _error = AppStrings::of(this).error(failure);
    _busy = false;
    _render();
}

void SectionExamScreen::_retry() {
    // No input of a question is shown while the result is: the controllers empty without echo.
    for (auto& [key, controller] : _controllers)
        controller->setText(QString());
    // The answers, the result and the error go together before the one _render; as the result is
    // gone, that builds the questions anew with empty inputs.
    _answers = QJsonObject();
    _result.reset();
    _error.reset();
    _render();
}

void SectionExamScreen::_continue() {
    // Either call may take this page away: what follows holds nothing of it.
    const MivoNav nav = MivoNav::read(this);
    // The course data is marked stale before going back, so that the page returned to does not
    // start from the old state.
    SessionScope::read(this).invalidate();
    nav.back();
}

namespace {

// The confirmation, and once the service has it, whether or not the page is still there, the
// course data marked stale and the feed reloaded (home's next lesson follows the new start).
QCoro::Task<> confirmPlacementOf(CoreApi* api, QPointer<AppSession> session,
                                 QPointer<FeedController> feed, QString enrollmentId,
                                 QString attemptId) {
    // The arguments are held by value, since the coroutine can outlive the page that started it,
    // and the pointers are checked after the wait because either object may have gone meanwhile.
    // If the call throws, nothing below runs, so a failed confirmation marks nothing stale.
    co_await api->confirmPlacement(std::move(enrollmentId), std::move(attemptId));
    if (session)
        session->invalidate();
    if (feed)
        feed->refresh(); // not awaited: the feed loads on its own
}

} // namespace

void SectionExamScreen::_confirmPlacement() {
    // Checks for a running call itself, whereas for submitting _act makes that check.
    if (!_result || _busy)
        return;
    // Read through textOf, so that an id sent as the number 42 serves as well as the text "42".
    const QString attempt = textOf(_result->value(QStringLiteral("attempt_id")));
    if (attempt.isEmpty())
        return;
    AppSession& session = SessionScope::read(this);
    _busy = true;
    _error.reset();
    _render();
    // Leaving the page is tied to the page still being there, while refreshing the data is done
    // inside the coroutine and does not depend on it.
    runFor(
        this,
        confirmPlacementOf(&session.api(), &session, FeedScope::find(this), _enrollmentId, attempt),
        [](SectionExamScreen& screen) {
            screen._busy = false;
            MivoNav::read(&screen).back();
        },
        [](SectionExamScreen& screen, std::exception_ptr failure) { screen._failed(failure); });
}

// Works out the action at the moment of the tap from the same state that _refresh used for the
// label.
void SectionExamScreen::_act() {
    switch (action()) {
    case Action::submit:
        if (!_busy)
            _submit();
        break;
    case Action::back:
        MivoNav::read(this).back();
        break;
    case Action::confirmPlacement:
        _confirmPlacement();
        break;
    case Action::continueOn:
        _continue();
        break;
    case Action::retry:
        _retry();
        break;
    }
}

// --- The page -----------------------------------------------------------------------------------

void SectionExamScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Texts are set while building, so a new language or direction needs a full build; answers and
    // typed text survive it outside the widgets. The frame is checked because such an event can
    // come before it is made.
    if ((event->type() == QEvent::LocaleChange || event->type() == QEvent::LayoutDirectionChange) &&
        _frame) {
        MivoScreenOptions options = _frame->options();
        options.title = _heading();
        _frame->setOptions(options);
        _build();
    }
}

void SectionExamScreen::_render() {
    if (!_frame)
        return;
    // Rebuilds only when a result has appeared or gone since the last build. Any other change is
    // refreshed in place, since replacing the widgets on each keystroke would take the focus and
    // the caret from the field being typed in.
    if (_result.has_value() != _builtForResult)
        _build();
    else
        _refresh();
}

// Makes the whole page anew from the definition, the answers and the result, then lets _refresh
// fill in what changes between builds, such as the button's label and the answered count.
void SectionExamScreen::_build() {
    const AppStrings strings = AppStrings::of(this);
    _builtForResult = _result.has_value();
    // Forgets the widgets of the old page first. The pointers below stay null for parts this build
    // leaves out, and _refresh relies on that. The controllers are not touched.
    _parts.clear();
    _answered = nullptr;
    _scoreBar = nullptr;
    _placementProgress = nullptr;
    _headline = nullptr;
    _detail = nullptr;
    _unchecked = nullptr;
    _feedbackBox = nullptr;

    auto* content = new QWidget;
    auto* layout = column(content, 18);

    auto* kicker = new DirectedText(strings.text(_isPlacement ? QStringLiteral("placementTest")
                                                              : QStringLiteral("sectionExam")),
                                    MivoText::small().withColor(accent()));
    _title = new DirectedText(_heading(), mivoDisplay(this, 34));
    _title->setHeading(true);
    // A placement has no pass mark, so its text takes no number; for a section exam the wording
    // depends on whether it is required.
    const QString intro = _isPlacement
                              ? strings.text(QStringLiteral("placementIntro"))
                              : strings.text(_required() ? QStringLiteral("examPassRule")
                                                         : QStringLiteral("examOptionalRule"),
                                             {{QStringLiteral("score"), passMark()}});
    _intro = new DirectedText(intro, MivoText::body().withColor(MivoColors::muted));
    auto* heading = new QWidget;
    auto* headingColumn = column(heading, 6);
    headingColumn->addWidget(kicker);
    headingColumn->addWidget(_title);
    headingColumn->addWidget(_intro);
    layout->addWidget(heading);

    _scoreCard = new MivoCard(_scoreCardContent());
    _scoreCard->setCornerRadius(24);
    // Set here and not in _refresh: whether a result is good changes only with the result, and
    // that brings a rebuild.
    _scoreCard->setFill(isGoodResult() ? MivoColors::blueDeep : MivoColors::surface);
    layout->addWidget(_scoreCard);

    if (_hasUnchecked()) {
        _unchecked = new MivoNotice(MivoIcon::infoCircle,
                                    strings.text(QStringLiteral("examUncheckedNote")), false);
        layout->addWidget(_unchecked);
    }
    const QString feedback = _tutorFeedback();
    if (!feedback.isEmpty()) {
        auto* box = new QWidget;
        auto* boxColumn = column(box, 8);
        boxColumn->addWidget(new DirectedText(strings.text(QStringLiteral("examTutorFeedback")),
                                              MivoText::small().withColor(accent())));
        auto* text = new DirectedText(feedback, MivoText::body());
        // The tutor may write in another language than the app's, so the direction comes from the
        // feedback itself.
        text->setTextDirection(_promptDirection(feedback));
        boxColumn->addWidget(text);
        auto* card = new MivoCard(box);
        card->setFill(MivoColors::raised);
        card->setCornerRadius(16);
        _feedbackBox = card;
        layout->addWidget(card);
    }

    // The page's entry: the first question's first control; once graded, the way on.
    bool questions = false;
    // Once there is a result no question is built, so _parts stays empty.
    if (!_result) {
        const QList<QJsonObject> items = _items();
        for (int i = 0; i < items.size(); ++i) {
            QWidget* card = _questionCard(items.at(i), i + 1);
            if (i == 0)
                mivoSetEntry(card);
            layout->addWidget(card);
        }
        questions = !items.isEmpty();
    }

    _errorNotice = new MivoNotice(MivoIcon::alertCircle, QString(), true);
    layout->addWidget(_errorNotice);

    _button = new MivoButton(QString());
    _button->setExpand(true);
    connect(_button, &MivoButton::tapped, this, &SectionExamScreen::_act);
    layout->addWidget(_button);
    // With no question on the page the button becomes the entry, so that the page has one in each
    // case.
    if (!questions)
        mivoSetEntry(_button);
    layout->addStretch(1);

    auto* scroll = new MivoScrollView(new MivoPage(content, MivoPageWidth::exam));
    scroll->setPadding([](QWidget* context) {
        const int side = mivoGutter(context);
        return QMargins(side, 12, side, 56);
    });
    // The old page may be inside the tap that asked for this one.
    _frame->setBody(scroll);
    // The button and the error notice were made with empty texts; this fills them before the page
    // is first seen.
    _refresh();
}

QWidget* SectionExamScreen::_scoreCardContent() {
    const AppStrings strings = AppStrings::of(this);
    auto* content = new QWidget;
    auto* layout = column(content, 12);

    // Chooses the large figure: the pass mark before grading and while a review is pending, the
    // score afterwards. A section exam with a mark of 70 shows 70 at first and 85 once graded so;
    // a placement shows no figure until it is graded.
    const bool showsMark = !_result || isPendingReview();
    // A placement has no passing score: its figure shows once there is a score.
    const bool showsFigure = !_isPlacement || !showsMark;
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(12);
    auto* figures = new QWidget;
    auto* figuresColumn = column(figures, 2);
    _scoreNumber = new DirectedText(
        strings.text(QStringLiteral("percent"),
                     {{QStringLiteral("percent"), showsMark ? passMark() : score()}}),
        mivoDisplay(this, 52));
    _scoreCaption = new DirectedText(strings.text(showsMark ? QStringLiteral("pathPassingScore")
                                                            : QStringLiteral("pathBestScore")),
                                     MivoText::small().withColor(MivoColors::muted));
    figuresColumn->addWidget(_scoreNumber);
    figuresColumn->addWidget(_scoreCaption);
    // The texts are hidden but their box stays in the row with its stretch, so that the answered
    // count keeps to the far end.
    _scoreNumber->setVisible(showsFigure);
    _scoreCaption->setVisible(showsFigure);
    rowLayout->addWidget(figures, 1);
    // Counts answers only while they can be given; later the pointer stays null and _refresh skips
    // it.
    if (!_result) {
        _answered = new DirectedText(QString(), MivoText::bodyStrong());
        _answered->setAlignment(Qt::AlignTrailing);
        rowLayout->addWidget(_answered, 0, Qt::AlignBottom);
    }
    layout->addWidget(row);

    // A section exam has a score bar with its threshold at all times. A placement has a bar for
    // the questions answered instead, and none once there is a result.
    if (!_isPlacement) {
        _scoreBar = new MivoScoreBar(
            {.score = _result ? score() : 0,
             .threshold = passMark(),
             .passed = isPassed(),
             .trackColor = _result && isGoodResult() ? MivoColors::ink : MivoColors::raised});
        layout->addWidget(_scoreBar);
    } else if (!_result) {
        _placementProgress = new MivoProgressBar(0, 10);
        layout->addWidget(_placementProgress);
    }

    if (_result) {
        QString headline;
        QString detail;
        const AppStrings::Values scores{{QStringLiteral("score"), score()},
                                        {QStringLiteral("threshold"), passMark()}};
        // The same order of cases as in action(), so that headline and button always speak of the
        // same outcome.
        if (isPendingReview()) {
            headline = strings.text(QStringLiteral("examPendingTitle"));
            detail = strings.text(QStringLiteral("examPendingBody"));
        } else if (_isPlacement) {
            headline = strings.text(QStringLiteral("resultReady"));
            detail = _placementDetail();
        } else if (isPassed()) {
            headline = strings.text(_required() ? QStringLiteral("sectionUnlocked")
                                                : QStringLiteral("examPassedOptional"));
            detail = strings.text(QStringLiteral("passingScore"), scores);
        } else {
            headline = strings.text(QStringLiteral("keepPracticing"));
            detail = strings.text(QStringLiteral("passingScore"), scores);
        }
        _headline = new DirectedText(
            headline, MivoText::heading().withColor(isGoodResult() ? accent() : MivoColors::text));
        _headline->setLive(true);
        _detail = new DirectedText(detail, MivoText::body().withColor(MivoColors::muted));
        layout->addWidget(_headline);
        layout->addWidget(_detail);
    }
    return content;
}

// Builds the card of one question: header, prompt, then the input its type calls for. The widgets
// are kept in _parts under the question's key, where _refreshItem finds them. What they show comes
// from the stored answers and controllers, so a card built again looks as it was left.
MivoCard* SectionExamScreen::_questionCard(const QJsonObject& item, int position) {
    const AppStrings strings = AppStrings::of(this);
    const QString key = _itemKey(item, position);
    const QString type = typeOf(item);
    const QJsonObject prompt = promptOf(item);
    const QJsonValue promptValue = prompt.value(QStringLiteral("text"));
    const QString promptText = promptValue.isString()
                                   ? promptValue.toString()
                                   : strings.text(QStringLiteral("questionFallback"),
                                                  {{QStringLiteral("number"), position}});
    // The reference is held to the end of the method, which works because nothing called from here
    // inserts into _parts.
    ItemParts& parts = _parts[key];

    auto* content = new QWidget;
    auto* layout = column(content, 14);

    // Header: the number at the start, the points at the end.
    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(12);
    // Padded to two digits: 3 becomes "03" and 12 stays "12".
    const QString number = QStringLiteral("%1").arg(position, 2, 10, QLatin1Char('0'));
    headerRow->addWidget(
        new DirectedText(
            strings.text(QStringLiteral("questionNumber"), {{QStringLiteral("number"), number}}),
            MivoText::small().withWeight(QFont::Bold).withColor(accent())),
        1);
    // A question without points counts as one; other values are shown as the service sends them,
    // 2.5 included.
    const QJsonValue points = item.value(QStringLiteral("points"));
    auto* pointsText = new DirectedText(
        strings.text(
            QStringLiteral("points"),
            {{QStringLiteral("points"),
              points.isUndefined() || points.isNull() ? QStringLiteral("1") : textOf(points)}}),
        MivoText::small().withColor(MivoColors::muted));
    pointsText->setAlignment(Qt::AlignTrailing);
    headerRow->addWidget(pointsText);
    layout->addWidget(header);

    // The prompt, or the sentence with its blanks.
    const int blanks = type == u"fill_blank" ? _blankCount(promptText) : 0;
    if (blanks > 0) {
        QList<LessonTextController*> controllers;
        // The keys must be built as in _setBlank, which reads the same controllers back by number.
        for (int i = 0; i < blanks; ++i)
            controllers.append(_controller(key + QStringLiteral("#%1").arg(i)));
        // The callback is kept by a widget, so it looks whether the page still exists before it
        // stores anything.
        const QPointer<SectionExamScreen> self(this);
        parts.blanks =
            new ExamBlankSentence({.text = promptText,
                                   .controllers = controllers,
                                   .enabled = !_result,
                                   .onChanged = [self, key, promptText](int, const QString&) {
                                       if (self)
                                           self->_setBlank(key, promptText);
                                   }});
        layout->addWidget(parts.blanks);
    } else {
        auto* text = new DirectedText(promptText, MivoText::bodyStrong().withSize(17));
        text->setTextDirection(_promptDirection(promptText));
        layout->addWidget(text);
    }

    // The input of the type.
    if (type == u"single_choice" || type == u"multiple_choice") {
        // The two types differ in the row's look and in how a tap changes the answer, so the flag
        // goes to both.
        const bool multiple = type == u"multiple_choice";
        auto* options = new QWidget;
        auto* optionsColumn = column(options, 10);
        for (const QJsonValue& value : item.value(QStringLiteral("options")).toArray()) {
            if (!value.isObject())
                continue;
            const QJsonObject option = value.toObject();
            const QString optionKey = option.value(QStringLiteral("key")).toString();
            auto* row =
                new ExamChoiceRow(option.value(QStringLiteral("text")).toString(), multiple);
            connect(row, &ExamChoiceRow::tapped, this,
                    [this, key, optionKey, multiple] { _tapChoice(key, optionKey, multiple); });
            optionsColumn->addWidget(row);
            // The two lists run in step: _refreshItem reads the row and its key at the same index,
            // so one must not be added without the other.
            parts.choices.append(row);
            parts.choiceKeys.append(optionKey);
        }
        layout->addWidget(options);
    } else if (type == u"short_answer" || (type == u"fill_blank" && blanks == 0)) {
        // Also takes a fill_blank question whose text has no blanks, with a field two lines high
        // and its own hint.
        const bool shortAnswer = type == u"short_answer";
        parts.field = _textField(key,
                                 strings.text(shortAnswer ? QStringLiteral("typeAnswer")
                                                          : QStringLiteral("enterMissingAnswer")),
                                 promptText, shortAnswer ? 1 : 2);
        layout->addWidget(parts.field);
    } else if (type == u"listening") {
        // A copy of the inputs is kept beside the player, so that listenInputs() can hand out what
        // the player was last given.
        parts.listenInputs = _listenInputs(prompt);
        parts.listen = new ExamListenPlayer(*parts.listenInputs);
        layout->addWidget(parts.listen);
        // Listening has two parts, the player and a field for what was heard; only the field gives
        // the answer.
        parts.field = _textField(key, strings.text(QStringLiteral("examTypeHeard")), QString(), 1);
        layout->addWidget(parts.field);
    } else if (type == u"speaking") {
        parts.recorderInputs = _recorderInputs(key, prompt);
        parts.recorder = new ExamRecorder(*parts.recorderInputs);
        layout->addWidget(parts.recorder);
    } else if (type == u"true_false") {
        parts.trueFalse = new ExamTrueFalse(_trueFalseInputs(key, item));
        layout->addWidget(parts.trueFalse);
    } else if (type == u"matching") {
        parts.match = new ExamMatchBoard(_matchInputs(key, item));
        layout->addWidget(parts.match);
    } else if (type == u"ordering") {
        // The order as served is no answer until the learner moves an item or keeps the order.
        parts.order = new ExamOrderList(_orderInputs(key, item));
        // Heard by the question it answers, as the rows are by their places in it.
        parts.order->setAccessibleName(promptText);
        layout->addWidget(parts.order);
        parts.keepOrder =
            new MivoButton(strings.text(QStringLiteral("examKeepOrder")), MivoButtonKind::outline);
        parts.keepOrder->setCompact(true);
        parts.keepOrder->setIcon(MivoIcon::check);
        // The question is captured by value, as the list it was taken from is gone when the button
        // is tapped.
        connect(parts.keepOrder, &MivoPressable::tapped, this,
                [this, key, item] { _keepOrder(key, item); });
        layout->addWidget(parts.keepOrder, 0, Qt::AlignLeading);
    }

    auto* card = new MivoCard(content);
    card->setObjectName(QStringLiteral("question-") + key);
    parts.card = card;
    return card;
}

// The field starts with the controller's text, set before the signal is connected, so that filling
// it cannot store an answer.
MivoTextField* SectionExamScreen::_textField(const QString& key, const QString& hint,
                                             const QString& prompt, int lines) {
    auto* field = new MivoTextField(lines, lines);
    field->setHint(hint);
    field->setTextDirection(_promptDirection(prompt));
    field->setTextAlignment(Qt::AlignLeading);
    LessonTextController* controller = _controller(key);
    field->setText(controller->text());
    field->setEnabled(!_result);
    connect(field, &MivoTextField::textEdited, this, [this, key](const QString& text) {
        // Written to both places: the answer is what gets sent, and the controller is what refills
        // the field after a rebuild. An emptied field stores an empty text, which counts as
        // incomplete.
        _controller(key)->setText(text);
        _store(key, text);
    });
    return field;
}

// The upload holds only the client, so it does not depend on the page; the asset callback does,
// and checks for it. The limit is 60 seconds when the definition names none.
ExamRecorder::Inputs SectionExamScreen::_recorderInputs(const QString& key,
                                                        const QJsonObject& prompt) {
    // The client lives for the run, longer than any page.
    CoreApi* api = &_api();
    const QPointer<SectionExamScreen> self(this);
    return {.secondsLimit = wholeOf(prompt.value(QStringLiteral("max_seconds")), 60),
            .enabled = !_result,
            .upload =
                [api](QByteArray bytes, QString fileName) {
                    return api->uploadTutoringFile(std::move(bytes), std::move(fileName),
                                                   QStringLiteral("audio"), true);
                },
            .onAsset =
                [self, key](std::optional<QString> id) {
                    if (!self)
                        return;
                    // A recording is stored as an object holding its asset id. No id, or an empty
                    // one, withdraws the answer, so that the question is open again.
                    if (id && !id->isEmpty())
                        self->_store(key, QJsonObject{{QStringLiteral("asset_id"), *id}});
                    else
                        self->_remove(key);
                },
            .hasAnswer = _answers.value(key).isObject()};
}

// Two plays are allowed when the definition names no limit. The loader carries its own copy of the
// enrollment id and so needs nothing of the page.
ExamListenPlayer::Inputs SectionExamScreen::_listenInputs(const QJsonObject& prompt) {
    CoreApi* api = &_api();
    const QString enrollment = _enrollmentId;
    return {.clipAssetId = textOf(prompt.value(QStringLiteral("audio_asset_id"))),
            .playLimit = wholeOf(prompt.value(QStringLiteral("max_plays")), 2),
            .loader =
                [api, enrollment](QString assetId) {
                    return api->lessonMedia(enrollment, std::move(assetId));
                },
            .enabled = !_result};
}

// Turns the stored list into optional values and back: an open statement is null in JSON and empty
// here. With three statements of which the second is marked true, the answer is [null, true,
// null], which counts as incomplete.
ExamTrueFalse::Inputs SectionExamScreen::_trueFalseInputs(const QString& key,
                                                          const QJsonObject& item) {
    QStringList statements;
    for (const QJsonValue& statement : promptOf(item).value(QStringLiteral("statements")).toArray())
        statements.append(statement.toObject().value(QStringLiteral("text")).toString());
    const QJsonValue answer = _answers.value(key);
    QList<std::optional<bool>> values;
    if (answer.isArray()) {
        for (const QJsonValue& value : answer.toArray())
            values.append(value.isBool() ? std::optional(value.toBool()) : std::nullopt);
    } else {
        // Without an answer each statement gets an open value, so that both lists have the same
        // length.
        values = QList<std::optional<bool>>(statements.size(), std::nullopt);
    }
    const QPointer<SectionExamScreen> self(this);
    return {.statements = statements,
            .values = values,
            .enabled = !_result,
            .onChanged = [self, key](const QList<std::optional<bool>>& chosen) {
                if (!self)
                    return;
                QJsonArray list;
                for (const std::optional<bool>& value : chosen)
                    list.append(value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null));
                self->_store(key, list);
            }};
}

// The answer is an object with the left item as key and its chosen partner as value; both
// directions of the conversion are here.
ExamMatchBoard::Inputs SectionExamScreen::_matchInputs(const QString& key,
                                                       const QJsonObject& item) {
    const QJsonObject prompt = promptOf(item);
    const QJsonValue answer = _answers.value(key);
    ExamMatchBoard::Pairs pairs;
    if (answer.isObject()) {
        const QJsonObject object = answer.toObject();
        for (auto pair = object.begin(); pair != object.end(); ++pair)
            pairs.insert(pair.key(), textOf(pair.value()));
    }
    const QPointer<SectionExamScreen> self(this);
    return {.leftItems = textsOf(prompt.value(QStringLiteral("left_items"))),
            .rightOptions = textsOf(prompt.value(QStringLiteral("right_options"))),
            .pairs = pairs,
            .enabled = !_result,
            .onChanged = [self, key](const ExamMatchBoard::Pairs& chosen) {
                if (!self)
                    return;
                QJsonObject object;
                for (auto pair = chosen.begin(); pair != chosen.end(); ++pair)
                    object.insert(pair.key(), pair.value());
                self->_store(key, object);
            }};
}

// Makes the order as served the learner's answer. An order already stored is left alone, so a late
// tap cannot replace one the learner arranged.
void SectionExamScreen::_keepOrder(const QString& key, const QJsonObject& item) {
    if (_result || _answers.contains(key))
        return;
    const ItemParts parts = _parts.value(key);
    // Asked before storing: _store refreshes the page, which hides the button, and a hidden widget
    // has no focus left to ask about.
    const bool focused = parts.keepOrder && parts.keepOrder->hasFocus();
    _store(key, QJsonArray::fromStringList(_orderInputs(key, item).items));
    // The button goes with the answer: the keyboard stays with the list.
    if (focused && parts.order && !parts.order->rows().isEmpty())
        parts.order->rows().first()->setFocus(Qt::OtherFocusReason);
}

// The stored order wins over the served one. Without that, each refresh would put the items back
// to where they started.
ExamOrderList::Inputs SectionExamScreen::_orderInputs(const QString& key, const QJsonObject& item) {
    const QJsonValue answer = _answers.value(key);
    const QPointer<SectionExamScreen> self(this);
    return {.items = answer.isArray() ? textsOf(answer)
                                      : textsOf(promptOf(item).value(QStringLiteral("items"))),
            .enabled = !_result,
            .onChanged = [self, key](const QStringList& order) {
                if (self)
                    self->_store(key, QJsonArray::fromStringList(order));
            }};
}

// Brings the existing widgets in line with the answers, the error and the busy flag without making
// new ones. Parts the current build lacks are null and skipped.
void SectionExamScreen::_refresh() {
    const AppStrings strings = AppStrings::of(this);
    const QList<QJsonObject> items = _items();
    if (_answered)
        _answered->setText(strings.text(QStringLiteral("examAnswered"),
                                        {{QStringLiteral("done"), answeredCount()},
                                         {QStringLiteral("total"), int(items.size())}}));
    // 3 answers of 4 give 0.75; an exam without questions gives 0 and avoids dividing by zero.
    if (_placementProgress)
        _placementProgress->setValue(items.isEmpty() ? 0.0 : qreal(answeredCount()) / items.size());

    _errorNotice->setVisible(_error.has_value());
    if (_error)
        _errorNotice->setText(*_error);

    // The kind and the icon are set in each case, an absent icon too, so that nothing of an
    // earlier action stays on the same button.
    switch (action()) {
    case Action::submit:
        _button->setLabel(
            strings.text(_busy ? QStringLiteral("checkingAnswers") : QStringLiteral("submitExam")));
        _button->setKind(MivoButtonKind::primary);
        _button->setIcon(MivoIcon::send);
        break;
    case Action::back:
        _button->setLabel(strings.text(QStringLiteral("examBackToCourse")));
        _button->setKind(MivoButtonKind::outline);
        _button->setIcon(std::nullopt);
        break;
    case Action::confirmPlacement:
        _button->setLabel(strings.text(_busy ? QStringLiteral("applyingPlacement")
                                             : QStringLiteral("useStartingPoint")));
        _button->setKind(MivoButtonKind::primary);
        _button->setIcon(MivoIcon::flag);
        break;
    case Action::continueOn:
        _button->setLabel(strings.text(QStringLiteral("continueNextSection")));
        _button->setKind(MivoButtonKind::primary);
        _button->setIcon(std::nullopt);
        break;
    case Action::retry:
        _button->setLabel(strings.text(QStringLiteral("tryAgain")));
        _button->setKind(MivoButtonKind::outline);
        _button->setIcon(MivoIcon::refresh);
        break;
    }
    // Only these two actions wait for the service; the others never show the button as loading.
    const bool spins = (action() == Action::submit || action() == Action::confirmPlacement);
    _button->setLoading(spins && _busy);

    for (int i = 0; i < items.size(); ++i)
        _refreshItem(items.at(i), i + 1);
}

// Passes the stored answer back to the widgets of one question. Text fields and sentences with
// blanks are left out, as they already hold what was typed. A question without a card is skipped,
// which is the case for all of them once a result is shown.
void SectionExamScreen::_refreshItem(const QJsonObject& item, int position) {
    const QString key = _itemKey(item, position);
    const auto found = _parts.find(key);
    if (found == _parts.end())
        return;
    ItemParts& parts = *found;
    const QJsonValue answer = _answers.value(key);
    const bool enabled = !_result;
    for (qsizetype i = 0; i < parts.choices.size(); ++i) {
        ExamChoiceRow* row = parts.choices.at(i);
        if (!row)
            continue;
        const QJsonValue option(parts.choiceKeys.at(i));
        // A multiple choice looks for its key in the list; a single one compares with the answer
        // itself. Without an answer the value is undefined and equals no key, so no row is chosen.
        const bool chosen = row->isMultiple()
                                ? answer.isArray() && answer.toArray().contains(option)
                                : answer == option;
        row->setChosen(chosen);
        row->setInputEnabled(enabled);
    }
    if (parts.trueFalse)
        parts.trueFalse->setInputs(_trueFalseInputs(key, item));
    if (parts.match)
        parts.match->setInputs(_matchInputs(key, item));
    if (parts.order)
        parts.order->setInputs(_orderInputs(key, item));
    // The button goes as soon as there is an order, whether kept or arranged.
    if (parts.keepOrder)
        parts.keepOrder->setVisible(enabled && !_answers.contains(key));
    // The inputs are made anew because whether there is an answer is part of them, and that
    // changes when a recording is stored or withdrawn.
    if (parts.recorder) {
        parts.recorderInputs = _recorderInputs(key, promptOf(item));
        parts.recorder->setInputs(*parts.recorderInputs);
    }
    if (parts.listen) {
        parts.listenInputs = _listenInputs(promptOf(item));
        parts.listen->setInputs(*parts.listenInputs);
    }
}

// --- Parts for tests and the journey ------------------------------------------------------------

QList<MivoCard*> SectionExamScreen::questionCards() const {
    // Goes through the questions and not through _parts, so that the cards come in page order. A
    // card reached twice through the same key is listed once, and there are none while a result is
    // shown.
    QList<MivoCard*> cards;
    const QList<QJsonObject> items = _items();
    for (int i = 0; i < items.size(); ++i) {
        const auto found = _parts.constFind(_itemKey(items.at(i), i + 1));
        if (found != _parts.constEnd() && found->card && !cards.contains(found->card.data()))
            cards.append(found->card);
    }
    return cards;
}

// An unknown key reads default-made parts and gives an empty list; rows already deleted are left
// out.
QList<ExamChoiceRow*> SectionExamScreen::choiceRows(const QString& key) const {
    QList<ExamChoiceRow*> rows;
    for (const QPointer<ExamChoiceRow>& row : _parts.value(key).choices) {
        if (row)
            rows.append(row);
    }
    return rows;
}

// This and the lookups below read a copy of the question's parts, so asking for an unknown key
// does not add an entry to _parts.
MivoTextField* SectionExamScreen::textField(const QString& key) const {
    return _parts.value(key).field;
}

ExamBlankSentence* SectionExamScreen::blankSentence(const QString& key) const {
    return _parts.value(key).blanks;
}

ExamTrueFalse* SectionExamScreen::trueFalse(const QString& key) const {
    return _parts.value(key).trueFalse;
}

ExamMatchBoard* SectionExamScreen::matchBoard(const QString& key) const {
    return _parts.value(key).match;
}

ExamOrderList* SectionExamScreen::orderList(const QString& key) const {
    return _parts.value(key).order;
}

MivoButton* SectionExamScreen::keepOrderButton(const QString& key) const {
    return _parts.value(key).keepOrder;
}

ExamRecorder* SectionExamScreen::recorder(const QString& key) const {
    return _parts.value(key).recorder;
}

ExamListenPlayer* SectionExamScreen::listenPlayer(const QString& key) const {
    return _parts.value(key).listen;
}

// A copy of what the recorder was last given, callbacks included; empty for a question without a
// recorder.
std::optional<ExamRecorder::Inputs> SectionExamScreen::recorderInputs(const QString& key) const {
    return _parts.value(key).recorderInputs;
}

std::optional<ExamListenPlayer::Inputs> SectionExamScreen::listenInputs(const QString& key) const {
    return _parts.value(key).listenInputs;
}

} // namespace mivo
