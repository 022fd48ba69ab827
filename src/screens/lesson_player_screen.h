#pragma once

#include "models/exercise_payload.h"
#include "models/lesson.h"
#include "screens/lesson/exercise_view.h"
#include "screens/lesson/lesson_media_loaders.h"
#include "screens/lesson_player_panels.h"
#include "services/records/node_grade_result.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>

namespace mivo {

class CoreApi;
class DirectedText;
class ExerciseCheck;
class LessonTextController;
class MivoIconButton;
class MivoNotice;
class MivoProgressBar;
class MivoScrollView;
class StudyTracker;

// One page of the player: a run of consecutive content blocks of one activity, or exactly one
// exercise block, with the instruction of the activity they come from.
struct LessonStep {
    QList<LessonContentBlock> blocks;
    QString instruction;

    // The only block when the step is one exercise; none otherwise.
    std::optional<LessonContentBlock> exerciseBlock() const;
};

// The full-window lesson player. It cuts the lesson into steps, shows one at a time, checks each
// answer with the service (or on this machine when it has no service behind it: the sample
// lesson), can reveal the right answer, and at the end sends every answer for grading or simply
// finishes, then offers the next lesson, the way back to the course, or the lesson again.
// Without a client, enrolment and node key it grades every exercise locally; `onNext` opens the
// next lesson, titled `nextTitle`.
class LessonPlayerScreen : public QWidget {
    Q_OBJECT

public:
    LessonPlayerScreen(Lesson lesson, CoreApi* api, std::optional<QString> enrollmentId,
                       std::optional<QString> nodeKey, QString subtitle, bool viewOnly,
                       std::function<void()> onNext, std::optional<QString> nextTitle,
                       QWidget* parent);
    ~LessonPlayerScreen() override;

    // The steps of a lesson: content blocks with something to show, cut into runs at every
    // exercise, each exercise a step of its own; a run never spans two activities.
    static QList<LessonStep> _buildSteps(const Lesson& lesson);
    // The answer sent for an exercise the learner left unanswered.
    static QJsonValue _emptyAnswer(const ExercisePayload& payload);

    // --- inputs ---
    const Lesson& lesson() const { return _lesson; }
    CoreApi* api() const;
    const std::optional<QString>& enrollmentId() const { return _enrollmentId; }
    const std::optional<QString>& nodeKey() const { return _nodeKey; }
    const QString& subtitle() const { return _subtitle; }
    bool isViewOnly() const { return _viewOnly; }
    const std::function<void()>& onNext() const { return _onNext; }
    const std::optional<QString>& nextTitle() const { return _nextTitle; }

    // --- state ---
    const QList<LessonStep>& steps() const { return _steps; }
    int stepIndex() const { return _stepIndex; }
    int points() const { return _points; }
    bool isChecked() const { return _checked; }
    std::optional<bool> lastCorrect() const { return _lastCorrect; }
    const QString& feedback() const { return _feedback; }
    const std::optional<QJsonValue>& solution() const { return _solution; }
    bool isChecking() const { return _checking; }
    bool isHintOpen() const { return _hintOpen; }
    const std::optional<QString>& checkError() const { return _checkError; }
    bool isFinished() const { return _finished; }
    bool isSubmitting() const { return _submitting; }
    const std::optional<QString>& submitError() const { return _submitError; }
    const std::optional<NodeGradeResult>& result() const { return _result; }
    const QHash<QString, QJsonValue>& answers() const { return _answers; }
    const QSet<QString>& correctKeys() const { return _correctKeys; }
    const QSet<QString>& revealedKeys() const { return _revealedKeys; }
    bool isOnline() const;
    bool isServerGraded() const;
    // The sum of the exercises' points over the lesson.
    int totalPoints() const;
    // Operations handed to the media elements; empty without a service.
    const MediaLoader& mediaLoader() const { return _loadMedia; }
    const VideoLinker& videoLinker() const { return _linkVideo; }

    // --- what is shown ---
    StudyTracker* tracker() const { return _tracker; }
    // The page shown now: an EmptyLesson, a CompletionPanel or the step page.
    QWidget* page() const { return _page; }
    EmptyLesson* emptyPage() const;
    CompletionPanel* completionPanel() const;
    // Parts of the step page; none while another page shows.
    MivoIconButton* exitButton() const { return _exitButton; }
    MivoProgressBar* progressBar() const { return _progress; }
    DirectedText* stepCounter() const { return _stepCounter; }
    MivoNotice* notice() const { return _notice; }
    MivoScrollView* body() const { return _body; }
    ExerciseView* exerciseView() const { return _exerciseView; }
    HintPanel* hintPanel() const { return _hintPanel; }
    LessonBottomBar* bottomBar() const { return _bottomBar; }
    // What the exercise view of the shown step was last handed.
    const std::optional<ExerciseView::Inputs>& exerciseInputs() const { return _exerciseInputs; }
    // The shown step as its bottom bar sees it.
    LessonBarState barState() const;

    // --- operations ---
    // The text controller kept under the id; made with the initial text on first request.
    LessonTextController* _controllerFor(const QString& id, const QString& initialText);
    // The exercise view reported a new answer for the shown exercise.
    void _answerChanged(const QJsonValue& answer);
    void _check(bool reveal = false);
    // Puts the solution in place and keeps what the reveal showed (the solution and `feedback`)
    // for the exercise.
    void _applySolution(const QString& key, const std::optional<QJsonValue>& solution,
                        const QString& feedback);
    // Clears the check state, except on a step whose answer was shown, which shows it again.
    void _resetCheck();
    void _advance();
    void _submitLesson();
    void _goBack();
    void _exit();
    void _toggleHint();
    // The completion panel's ways on.
    void _review();
    void _next();
    void _returnToPath();

    // Applied by the service's replies while the player is there.
    void _applyCheck(const QString& key, bool reveal, const ExerciseCheck& check);
    void _checkFailed(std::exception_ptr failure);
    void _submitted(const NodeGradeResult& result);
    void _submitFailed(std::exception_ptr failure);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ExerciseView::Inputs _exerciseInputsFor(const LessonContentBlock& block);
    std::optional<LessonContentBlock> _currentExerciseBlock() const;
    std::optional<ExercisePayload> _currentExercise() const;
    // Brings the shown page in line with the state.
    void _render();
    // Shows the page in place of the last one. When the keyboard was in the last one it goes on
    // in `start` (the page itself when none), or in `orElse` when `start` has no stop.
    void _showPage(QWidget* page, QWidget* start = nullptr, QWidget* orElse = nullptr);
    void _buildStepPage();
    void _updateStepPage();
    void _clearStepParts();
    QWidget* _heading() const;

    Lesson _lesson;
    QPointer<CoreApi> _api;
    std::optional<QString> _enrollmentId;
    std::optional<QString> _nodeKey;
    QString _subtitle;
    bool _viewOnly;
    std::function<void()> _onNext;
    std::optional<QString> _nextTitle;
    MediaLoader _loadMedia;
    VideoLinker _linkVideo;

    QList<LessonStep> _steps;
    QHash<QString, QJsonValue> _answers;
    std::map<QString, LessonTextController*> _controllers;
    QSet<QString> _correctKeys;
    QSet<QString> _revealedKeys;
    // What each reveal showed, by block key: the solution (none when the service gave none) and
    // the feedback.
    struct Revealed {
        std::optional<QJsonValue> solution;
        QString feedback;
    };
    QHash<QString, Revealed> _revealed;
    int _stepIndex = 0;
    int _points = 0;
    bool _checked = false;
    std::optional<bool> _lastCorrect;
    QString _feedback;
    std::optional<QJsonValue> _solution;
    bool _checking = false;
    bool _hintOpen = false;
    std::optional<QString> _checkError;
    bool _finished = false;
    bool _submitting = false;
    std::optional<QString> _submitError;
    std::optional<NodeGradeResult> _result;

    enum class Shown { nothing, empty, step, finished };
    Shown _shown = Shown::nothing;
    int _shownStep = -1;
    StudyTracker* _tracker = nullptr;
    QWidget* _content = nullptr;
    QWidget* _page = nullptr;
    MivoIconButton* _exitButton = nullptr;
    MivoProgressBar* _progress = nullptr;
    DirectedText* _stepCounter = nullptr;
    MivoNotice* _notice = nullptr;
    QWidget* _noticeRow = nullptr;
    MivoScrollView* _body = nullptr;
    ExerciseView* _exerciseView = nullptr;
    std::optional<ExerciseView::Inputs> _exerciseInputs;
    HintPanel* _hintPanel = nullptr;
    LessonBottomBar* _bottomBar = nullptr;
};

} // namespace mivo
