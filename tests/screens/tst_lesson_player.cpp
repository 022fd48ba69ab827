// The lesson player: its steps, checking on the machine and with the service, the points, the
// submission, leaving, and its panels in both directions.

#include "accessibility_walk.h"
#include "animation_clock.h"
#include "await.h"
#include "fake_service.h"
#include "focus_guard.h"
#include "screen_fixture.h"
#include "scripted_media.h"
#include "settle.h"

#include "app/study_tracker.h"
#include "l10n/app_strings.h"
#include "screens/lesson/exercise_view.h"
#include "screens/lesson/lesson_audio_button.h"
#include "screens/lesson/lesson_text_controller.h"
#include "screens/lesson_player_panels.h"
#include "screens/lesson_player_screen.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_progress_bar.h"
#include "ui/kit/mivo_progress_ring.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/kit/mivo_text_field.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"
#include "ui/motion.h"

#include <QAccessible>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>

using namespace mivo;
using namespace mivo::test;

// Drives a lesson player through scripted answers, checks, reveals, submissions and exits, then
// compares its state, its bar, its panels and the requests a fake service received. Small JSON
// builders make the lessons, and Player puts one screen over them in a window, with the service or
// without it, and adds shortcuts that wait for replies. The service answers checks of "say-hej"
// from the start, while a test that submits online has to script the submission's reply before the
// last press. Slots with a twin ending in _data run once per row of it. The metatype declarations
// let optionals, grades and bar states travel through those rows.
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(std::optional<qreal>)
Q_DECLARE_METATYPE(std::optional<mivo::NodeGradeResult>)
Q_DECLARE_METATYPE(mivo::LessonBarState)
Q_DECLARE_METATYPE(mivo::LessonPrimaryAction)

namespace {

// Both paths spell out ids used elsewhere: "e1" and "n1" are what Player hands the screen,
// "say-hej" is the key sayHej() gives its block. Change one and the others must follow, or
// requests miss the scripted replies. An exercise with another key is checked at another path,
// which has no reply here.
const QByteArray checkPath = "/api/v1/enrollments/e1/nodes/n1/blocks/say-hej/check";
// Player scripts no reply for this path, so each online test that submits adds its own, in the
// order its presses will need them.
const QByteArray submitPath = "/api/v1/enrollments/e1/nodes/n1/submissions";

// The sequence 0 only fills the field: activity() overwrites it with the block's place in its
// list. Blocks used without activity() would all share one sequence.
QJsonObject block(const QString& key, const QString& type, const QJsonObject& payload) {
    return {{"key", key}, {"sequence", 0}, {"type", type}, {"payload", payload}};
}

// The words default to a real sentence because blank text makes no content: a test that cares only
// about the key can leave them out and still get a step.
QJsonObject text(const QString& key, const QString& words = QStringLiteral("Hej betyder hallå.")) {
    return block(key, QStringLiteral("text"), {{"text", words}});
}

QJsonObject exercise(const QString& key, const QJsonObject& payload) {
    return block(key, QStringLiteral("exercise"), payload);
}

// The exercise the case tables check: "hej" is right, three points.
QJsonObject sayHej() {
    // The feedback is the same sentence checkReply() sends, so one expected result row serves both
    // the local check and the service's. The hint is there for the tests that open the hint panel.
    return exercise(QStringLiteral("say-hej"), {{"question_type", "short_answer"},
                                                {"prompt", "Skriv «hej»."},
                                                {"accepted_answers", QJsonArray{"hej"}},
                                                {"points", 3},
                                                {"hint", "Tre bokstäver."},
                                                {"feedback", "Hej är en hälsning."}});
}

// The blocks come by value because they are renumbered here, leaving the caller's array alone. The
// activity's own sequence is not derived: callers number the activities 1, 2, 3 themselves.
QJsonObject activity(int sequence, const QString& instruction, QJsonArray blocks) {
    // The model orders blocks by sequence: number them as given.
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        // QJsonArray::at() and toObject() yield copies, so the changed object has to be written
        // back into the array. The first block gets sequence 1, the second 2.
        QJsonObject item = blocks.at(i).toObject();
        item.insert("sequence", int(i) + 1);
        blocks[i] = item;
    }
    return {{"sequence", sequence},
            {"config", QJsonObject{{"instruction", instruction}}},
            {"blocks", blocks}};
}

// The lesson goes through Lesson::fromJson rather than being put together by hand, so the model's
// own parsing and ordering take part in each test.
Lesson lessonOf(const QJsonArray& activities, const QString& summary = QString()) {
    return Lesson::fromJson(
        {{"title", "Hälsningar"}, {"summary", summary}, {"activities", activities}});
}

// The exercise, then a text to read.
Lesson hejLesson() {
    // The exercise is step 0 and the text step 1. As the exercise is not the last step, its
    // primary button says "continue" once it is right, not one of the finishing labels.
    return lessonOf({activity(1, "Svara.", {sayHej()}), activity(2, "Läs.", {text("after")})});
}

// Keeps the order of the step's blocks, so one comparison with a list of keys catches a missing
// block, an extra one and a wrong order.
QStringList blockKeys(const LessonStep& step) {
    QStringList keys;
    for (const LessonContentBlock& item : step.blocks)
        keys.append(item.key());
    return keys;
}

// The service's checks: "hej" is right; a reveal gives it as the solution.
FakeReply checkReply(const FakeRequest& request) {
    // The answer is compared as a JSON value: only the string "hej" is right, so "Hej" or an array
    // holding "hej" would come back wrong. A body without "reveal" reads as false and goes on to
    // this comparison.
    const QJsonObject body = request.json().toObject();
    // A reveal is answered before any answer is looked at, and with correct false. The tests count
    // on that: after a reveal the last verdict stays wrong while the solution takes the answer's
    // place.
    if (body.value("reveal").toBool())
        return FakeReply::json(QJsonObject{
            {"correct", false}, {"feedback", "Hej är en hälsning."}, {"solution", "hej"}});
    return FakeReply::json(QJsonObject{{"correct", body.value("answer") == QJsonValue("hej")},
                                       {"feedback", "Hej är en hälsning."},
                                       {"tries", 1}});
}

// "passed" follows completed, so a grade here cannot be one without the other. The score is passed
// on as given, even above 100, which the completion rows use.
QJsonObject grade(bool completed, int score, QJsonArray results) {
    return {
        {"score", score}, {"completed", completed}, {"results", results}, {"passed", completed}};
}

// Opens the client's token store to the fixture: the canned session read it before its token was
// put there.
struct TokenOpener : CoreApi {
    using CoreApi::_saveTokens;
};

// One player in a window over canned holders; online players talk to the fake service as
// enrolment "e1", node "n1".
struct Player {
    // Must stay declared before the fixture: members are built in declaration order, and the
    // fixture's initialiser asks this service for its address. Destruction runs the other way, so
    // the service outlives the fixture.
    FakeService fake;
    ScreenFixture fixture{CannedState{.service = fake.baseUrl()}};
    LessonPlayerScreen* screen = nullptr;
    // Counts calls of the next-lesson callback, which captures this Player. It stays 0 when
    // withNext is false, as no callback is handed over then.
    int nextOpened = 0;

    // The order matters: the check's reply, the tokens and the route are all in place before the
    // screen is made, and the window is shown last. Without online the screen gets a null api and
    // no ids, which is how the sample lesson is played.
    explicit Player(const Lesson& lesson, bool online = false, bool viewOnly = false,
                    bool withNext = false, QSize size = QSize(420, 800)) {
        // The reply is worked out from each request as it comes, so one script serves right
        // answers, wrong ones and reveals. Tests that want a failure or a held reply put theirs in
        // with fake.set after the constructor.
        fake.on("POST", checkPath, [](const FakeRequest& request) { return checkReply(request); });
        // A using-declaration adds a name, not a function, so this pointer still has the type of a
        // CoreApi member. That is why it can be called on fixture.api, which need not be a
        // TokenOpener.
        const auto save = &TokenOpener::_saveTokens;
        // Waited for here, before the screen exists, so that whatever the screen asks of the
        // service at once already finds the token stored.
        await((fixture.api.*
               save)(QJsonObject{{"access_token", "canned"}, {"refresh_token", "canned-refresh"}}));
        // The tests of leaving expect to land on "/courses/sv-fa", which is this path without its
        // lesson part. Change the two together.
        fixture.router->setNewRoutePath(QUrl(QStringLiteral("/courses/sv-fa/lessons/n1")));
        // Left empty, the function means that no lesson follows, and the completion page then has
        // no next button. The title "Tack" is passed only along with it, so the two always agree.
        std::function<void()> next;
        if (withNext)
            next = [this] { ++nextOpened; };
        // The api, both ids and the course label hang on the one online flag, so a test cannot
        // build a player that is half connected.
        screen = fixture.make<LessonPlayerScreen>(
            lesson, online ? &fixture.api : nullptr,
            online ? std::optional<QString>("e1") : std::nullopt,
            online ? std::optional<QString>("n1") : std::nullopt,
            online ? QStringLiteral("Svenska · SV") : QString(), viewOnly, next,
            withNext ? std::optional<QString>("Tack") : std::nullopt);
        // press() insists on a visible button, so the window has to be up before a test touches
        // the screen.
        fixture.show(size);
    }
    ~Player() {
        // The study time it counted goes out as it leaves.
        delete screen;
        // The api and the fake service are members, destroyed only after this body, so waiting
        // here keeps both alive until the last reply is in. A reply still parked would never come:
        // a test that holds one has to release it before its Player goes.
        settle([this] { return noOutstandingReply(fixture.api); }, "the player's requests");
    }

    // Looks the words up through the screen itself, so the expected text is in whatever language
    // the screen shows, also after a test has turned its direction.
    QString text(const char* key, const AppStrings::Values& values = {}) const {
        return AppStrings::of(screen).text(QString::fromLatin1(key), values);
    }
    // Asks only that the button is visible, not enabled, since the submission test presses a
    // button that is off. A failed QVERIFY in a helper marks the test as failed but returns from
    // the helper alone, so by default the test goes on after it.
    void press(MivoPressable* button) {
        QVERIFY(button && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    // Hands the answer to the screen as the exercise view would, without touching the view's
    // controls. The value must have the JSON shape of the exercise: a string, a bool, an array or
    // an object.
    void answer(const QJsonValue& value) { screen->_answerChanged(value); }
    // Calls the screen directly, whatever the primary button says at that moment, and returns only
    // when the check is over. With a parked reply that moment never comes, so the tests that hold
    // a reply call _check() themselves and wait for the request instead.
    void check(bool reveal = false) {
        screen->_check(reveal);
        settle([this] { return !screen->isChecking(); }, "the check");
    }
    // The bodies come in the order of the requests and only for the "say-hej" exercise. A player
    // without the service leaves the list empty, which is what the local rows expect.
    QList<QJsonObject> checkBodies() const {
        QList<QJsonObject> bodies;
        for (const FakeRequest& request : fake.requestsTo(checkPath))
            bodies.append(request.json().toObject());
        return bodies;
    }
    // Presses the primary button until the player finishes or stops going on.
    void submitFromLastStep() {
        // This is one press, so the player must already stand on its last step with the way on
        // open. Without the service nothing is submitted, the wait ends at once and the completion
        // page is up.
        press(screen->bottomBar()->primary());
        settle([this] { return !screen->isSubmitting(); }, "the submission");
    }
};

// What a screen reader last heard announced from the bar, as recorded.
QString heardFrom(const LessonBottomBar* bar) {
    // The loop runs through all recorded events and keeps the last match, so of several
    // announcements the newest counts. An EventRecorder must be alive while the player acts, and
    // the string stays empty if nothing matched.
    QString heard;
    for (const RecordedEvent& event : EventRecorder::events()) {
        // An event whose object is null, or is not a widget, gives null here and is passed over.
        // The ancestor test below then leaves out alerts from other parts of the screen, such as
        // the notice.
        auto* widget = qobject_cast<QWidget*>(event.object.data());
        if (event.type == QAccessible::ObjectShow && event.role == QAccessible::AlertMessage &&
            widget && bar->isAncestorOf(widget))
            heard = event.name;
    }
    return heard;
}

} // namespace

// QTest runs the private slots in the order they are declared here, and pairs a slot with its rows
// by name alone: foo() takes the rows of foo_data(). A data slot under another name would never be
// called for it.
class TestLessonPlayer : public QObject {
    Q_OBJECT

private slots:
    void stepsFollowActivitiesAndExercises();
    void aLessonWithoutContentLeavesFromItsEmptyPage();
    void emptyAnswers_data();
    void emptyAnswers();
    void checksAndPoints_data();
    void checksAndPoints();
    void aRevealFillsTheTextAndGapControllers();
    void aReplyForAStepLeftMeanwhileStaysWithItsExercise();
    void aFailedCheckShowsTheNoticeAndKeepsTheBar();
    void editingAfterAWrongCheckClearsIt();
    void resultRowsTellTheCheck();
    void theResultIsHeardWithWhatItShows_data();
    void theResultIsHeardWithWhatItShows();
    void aRevealedStepShownAgainShowsItsAnswer_data();
    void aRevealedStepShownAgainShowsItsAnswer();
    void keyboardFocusStaysWithTheBarThroughACheck();
    void theLessonIsEnteredOnItsStep_data();
    void theLessonIsEnteredOnItsStep();
    void aNewPageTakesTheKeyboardOn_data();
    void aNewPageTakesTheKeyboardOn();
    void thePlayButtonKeepsTheKeyboard_data();
    void thePlayButtonKeepsTheKeyboard();
    void theBarColourMovesOver180Ms();
    void primaryButton_data();
    void primaryButton();
    void submissionSendsEveryExercise();
    void aFailedSubmissionStaysOnTheLastStep();
    void leavingMarksCourseDataStaleOnlyAfterACompletedGrade_data();
    void leavingMarksCourseDataStaleOnlyAfterACompletedGrade();
    void nextLessonNamesTheLessonItLeadsTo_data();
    void nextLessonNamesTheLessonItLeadsTo();
    void reviewPlaysAgainWithTheAnswers();
    void viewOnlyAndSampleCountNoStudyTime();
    void completionPanel_data();
    void completionPanel();
    void completionScrollThumbRunsBesideTheStats_data();
    void completionScrollThumbRunsBesideTheStats();
    void panelsInBothDirections_data();
    void panelsInBothDirections();
};

// Steps are cut at exercises. Neighbouring content blocks share a step, each exercise has one to
// itself, and a new activity starts a new step even when both sides are plain content.
void TestLessonPlayer::stepsFollowActivitiesAndExercises() {
    // Traced, the first activity gives t1 with n1, then say-hej, then e2, then t2, with the blank
    // text dropped; the second gives t3. The third has an unknown type and an image without a
    // payload and gives nothing, so there are five steps.
    const Lesson lesson = lessonOf({
        activity(1, "A",
                 {text("t1"), block("n1", "note", {{"text", "Obs!"}}), sayHej(),
                  exercise("e2", {{"question_type", "true_false"}, {"is_true", true}}),
                  block("blank", "text", {{"text", "  "}}), text("t2")}),
        activity(2, "B", {text("t3")}),
        // Nothing to show: no step.
        activity(3, "C", {block("nothing", "mystery", {}), block("img", "image", {})}),
    });
    // Called on the class, without a screen, so the cutting is tested apart from any view.
    const QList<LessonStep> steps = LessonPlayerScreen::_buildSteps(lesson);
    // The count comes first because a failed QCOMPARE ends the slot: the indexing below then never
    // reaches past the end of a shorter list.
    QCOMPARE(steps.size(), 5);
    QCOMPARE(blockKeys(steps[0]), (QStringList{"t1", "n1"}));
    QCOMPARE(blockKeys(steps[1]), QStringList{"say-hej"});
    QCOMPARE(blockKeys(steps[2]), QStringList{"e2"});
    QCOMPARE(blockKeys(steps[3]), QStringList{"t2"});
    QCOMPARE(blockKeys(steps[4]), QStringList{"t3"});
    QStringList instructions;
    for (const LessonStep& step : steps)
        instructions.append(step.instruction);
    // All four steps cut from the first activity repeat its instruction, so the learner still has
    // it in view on the later ones.
    QCOMPARE(instructions, (QStringList{"A", "A", "A", "A", "B"}));
    QVERIFY(!steps[0].exerciseBlock());
    QCOMPARE(steps[1].exerciseBlock()->key(), QStringLiteral("say-hej"));

    // The views are those of the step: content views by block, one exercise view.
    Player player(lesson);
    // The views are found by object name: "block-" and the key for content, "exercise-" and the
    // key for an exercise. Renaming them in the views breaks these lookups.
    QVERIFY(player.screen->findChild<QWidget*>(QStringLiteral("block-t1")));
    QVERIFY(player.screen->findChild<QWidget*>(QStringLiteral("block-n1")));
    QVERIFY(!player.screen->exerciseView());
    player.press(player.screen->bottomBar()->primary());
    QCOMPARE(player.screen->stepIndex(), 1);
    QCOMPARE(player.screen->exerciseView()->objectName(), QStringLiteral("exercise-say-hej"));
    // The old step's views may outlive the change of step by a turn of the event loop, so their
    // going is waited for, not demanded at once.
    QTRY_VERIFY(!player.screen->findChild<QWidget*>(QStringLiteral("block-t1")));
}

void TestLessonPlayer::aLessonWithoutContentLeavesFromItsEmptyPage() {
    // An image without a payload makes no step, so the lesson has an activity and still nothing to
    // play. That is the case in which the screen builds its empty page and no bar at all.
    Player player(lessonOf({activity(1, "A", {block("img", "image", {})})}));
    QVERIFY(player.screen->steps().isEmpty());
    QVERIFY(player.screen->emptyPage());
    QVERIFY(!player.screen->bottomBar());
    QCOMPARE(player.screen->emptyPage()->button()->label(), player.text("returnToPath"));
    player.press(player.screen->emptyPage()->button());
    QCOMPARE(player.fixture.uri(), QStringLiteral("/courses/sv-fa"));
}

// The empty value follows the shape of the answer: a string where one thing is typed or chosen, an
// array where several are gathered, an object for pairs. These values also go out in a submission
// for exercises the learner never touched.
void TestLessonPlayer::emptyAnswers_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QJsonValue>("empty");
    QTest::newRow("single choice") << "single_choice" << QJsonValue("");
    QTest::newRow("multiple choice") << "multiple_choice" << QJsonValue(QJsonArray());
    // A true-or-false question has no blank value: untouched, it counts as false, which is also a
    // real answer. The submission test sees the same false sent.
    QTest::newRow("true or false") << "true_false" << QJsonValue(false);
    QTest::newRow("short answer") << "short_answer" << QJsonValue("");
    QTest::newRow("fill in") << "fill_blank" << QJsonValue(QJsonArray());
    QTest::newRow("word bank") << "word_bank" << QJsonValue(QJsonArray());
    QTest::newRow("match pairs") << "match_pairs" << QJsonValue(QJsonObject());
    QTest::newRow("word order") << "word_order" << QJsonValue(QJsonArray());
    QTest::newRow("listen and type") << "listen_type" << QJsonValue("");
}

void TestLessonPlayer::emptyAnswers() {
    QFETCH(QString, type);
    QFETCH(QJsonValue, empty);
    // The payload holds nothing but the type, so the empty answer may depend on that alone and
    // must not need options, gaps or pairs.
    const ExercisePayload payload = ExercisePayload::fromJson({{"question_type", type}}, "k");
    QCOMPARE(LessonPlayerScreen::_emptyAnswer(payload), empty);
}

// Each row is a small script and the state it must leave. The "correct" and "revealed" columns ask
// about the sets kept for the whole lesson, while lastCorrect is only the latest verdict, so the
// two can differ.
void TestLessonPlayer::checksAndPoints_data() {
    QTest::addColumn<bool>("online");
    // answer:<text>, check, reveal, next (the next step), back (the step before)
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("points");
    QTest::addColumn<std::optional<bool>>("lastCorrect");
    QTest::addColumn<bool>("correct");  // among the exercises graded right
    QTest::addColumn<bool>("revealed"); // among the revealed ones
    QTest::addColumn<QJsonValue>("answer");
    // The bodies of the service's checks, in order.
    QTest::addColumn<QList<QJsonObject>>("bodies");

    const QList<QJsonObject> none;
    // These are whole bodies, compared for equality: a check sends the answer and nothing else,
    // and a reveal sends the flag without the answer.
    const QJsonObject sentRight{{"answer", "hej"}};
    const QJsonObject sentWrong{{"answer", "hallå"}};
    const QJsonObject sentReveal{{"reveal", true}};
    // Named as optionals because QTest checks the type of each streamed value against its column;
    // a plain bool would not match a column of std::optional<bool>.
    const std::optional<bool> right = true;
    const std::optional<bool> wrong = false;

    QTest::newRow("here, right: its points") << false << QStringList{"answer:hej", "check"} << 3
                                             << right << true << false << QJsonValue("hej") << none;
    QTest::newRow("here, wrong: nothing") << false << QStringList{"answer:hallå", "check"} << 0
                                          << wrong << false << false << QJsonValue("hallå") << none;
    // The first check gives 3 points. Going on and back returns to the same exercise with its
    // answer kept, and the second right check finds the key already counted, so the sum is 3 and
    // not 6.
    QTest::newRow("here, right twice: the points once")
        << false << QStringList{"answer:hej", "check", "next", "back", "check"} << 3 << right
        << true << false << QJsonValue("hej") << none;
    // The reveal puts "hej" in place of the wrong "hallå" but leaves the verdict wrong, so the key
    // joins the revealed set and not the correct one.
    QTest::newRow("here, revealed: the solution, no points")
        << false << QStringList{"answer:hallå", "check", "reveal"} << 0 << wrong << false << true
        << QJsonValue("hej") << none;
    // After the reveal the stored answer is the solution, so the later check comes out right and
    // the key lands in both sets. The points stay 0, because the exercise was revealed before it
    // was solved.
    QTest::newRow("here, revealed then right: still no points")
        << false << QStringList{"answer:hallå", "check", "reveal", "next", "back", "check"} << 0
        << right << true << true << QJsonValue("hej") << none;
    // The 3 points come from the first check. Neither the wrong check after it nor the reveal
    // takes them away, and the key stays in the correct set although the last verdict is wrong.
    QTest::newRow("here, right then revealed: the points stay")
        << false << QStringList{"answer:hej", "check", "answer:hallå", "check", "reveal"} << 3
        << wrong << true << true << QJsonValue("hej") << none;
    // With the service the verdict is kept but the local points stay at 0, even for a right answer
    // worth 3: the score then comes with the grade of the submission.
    QTest::newRow("service, right: its answer sent, no local points")
        << true << QStringList{"answer:hej", "check"} << 0 << right << true << false
        << QJsonValue("hej") << QList<QJsonObject>{sentRight};
    QTest::newRow("service, wrong")
        << true << QStringList{"answer:hallå", "check"} << 0 << wrong << false << false
        << QJsonValue("hallå") << QList<QJsonObject>{sentWrong};
    QTest::newRow("service, wrong then revealed: only the flag sent")
        << true << QStringList{"answer:hallå", "check", "reveal"} << 0 << wrong << false << true
        << QJsonValue("hej") << QList<QJsonObject>{sentWrong, sentReveal};
    // The wrong verdict is replaced by the right one, and both requests went out, in that order.
    // Nothing of the first try stays behind in the correct or revealed sets.
    QTest::newRow("service, right on a second check")
        << true << QStringList{"answer:hallå", "check", "answer:hej", "check"} << 0 << right << true
        << false << QJsonValue("hej") << QList<QJsonObject>{sentWrong, sentRight};
}

void TestLessonPlayer::checksAndPoints() {
    QFETCH(bool, online);
    QFETCH(QStringList, steps);
    QFETCH(int, points);
    QFETCH(std::optional<bool>, lastCorrect);
    QFETCH(bool, correct);
    QFETCH(bool, revealed);
    QFETCH(QJsonValue, answer);
    QFETCH(QList<QJsonObject>, bodies);

    Player player(hejLesson(), online);
    for (const QString& step : steps) {
        // "answer:" is seven characters long, so mid(7) leaves the bare words: "answer:hej" gives
        // "hej". Steps that match no branch are skipped without a word, so a misspelt one shows up
        // only in the final state.
        if (step.startsWith(u"answer:"))
            player.answer(step.mid(7));
        else if (step == u"check")
            player.check();
        else if (step == u"reveal")
            player.check(true);
        else if (step == u"next")
            player.screen->_advance();
        else if (step == u"back")
            player.screen->_goBack();
    }
    const QString key = QStringLiteral("say-hej");
    // Looked at before the rest so that a failed request reports its own message, rather than
    // showing up as a puzzling difference in points or verdict.
    QVERIFY2(!player.screen->checkError(), qPrintable(player.screen->checkError().value_or("")));
    QCOMPARE(player.screen->points(), points);
    QVERIFY(player.screen->isChecked());
    QCOMPARE(player.screen->lastCorrect(), lastCorrect);
    QCOMPARE(player.screen->correctKeys().contains(key), correct);
    QCOMPARE(player.screen->revealedKeys().contains(key), revealed);
    QCOMPARE(player.screen->answers().value(key), answer);
    QCOMPARE(player.checkBodies(), bodies);
    // What the exercise view is handed: locked once right or revealed, revealed shows as right.
    const ExerciseView::Inputs& inputs = *player.screen->exerciseInputs();
    // Three cases: right gives locked and true, wrong gives unlocked and false, and revealed gives
    // locked and true although the last verdict is false. The view must show the solution as
    // correct, not mark it with the learner's mistake.
    QCOMPARE(inputs.locked, lastCorrect == true || revealed);
    QCOMPARE(inputs.result, revealed ? std::optional(true) : lastCorrect);
    QCOMPARE(inputs.answer, std::optional(answer));
    // Media is fetched through the service, so the view gets a loader only when there is one;
    // without it the member is empty and converts to false.
    QCOMPARE(bool(inputs.loadMedia), online);
}

void TestLessonPlayer::aRevealFillsTheTextAndGapControllers() {
    // Two gaps, each with its own list of accepted words. The controllers are named after them:
    // "gap-", the exercise's key and the gap's index from 0.
    const QJsonObject gaps =
        exercise("gaps", {{"question_type", "fill_blank"},
                          {"prompt", "God ___, jag ___ Sara."},
                          {"gap_answers", QJsonArray{QJsonArray{"morgon"}, QJsonArray{"heter"}}}});
    Player player(lessonOf({activity(1, "", {sayHej(), gaps})}));
    // The first request for an id makes its controller with the initial text; later ones get it.
    LessonTextController* made = player.screen->_controllerFor("text-elsewhere", "hal");
    QCOMPARE(player.screen->_controllerFor("text-elsewhere", "other"), made);
    QCOMPARE(made->text(), QStringLiteral("hal"));
    // The view on the step already asked for the field's controller.
    LessonTextController* typed = player.screen->_controllerFor("text-say-hej", "other");
    // Still empty: the view had already made this controller from the empty answer, so the "other"
    // passed here as initial text is ignored.
    QCOMPARE(typed->text(), QString());
    player.answer("hallå");
    player.check();
    player.check(true);
    // The field shows what its controller holds, so changing the stored answer is not enough: a
    // reveal also has to write the solution into the controller.
    QCOMPARE(typed->text(), QStringLiteral("hej"));
    QCOMPARE(player.screen->bottomBar()->primaryButton().action, LessonPrimaryAction::advance);

    player.press(player.screen->bottomBar()->primary());
    // Both controllers are taken before the reveal. The checks below therefore prove that the
    // reveal writes into these same objects and does not put new ones in their place.
    LessonTextController* first = player.screen->_controllerFor("gap-gaps-0", "");
    LessonTextController* second = player.screen->_controllerFor("gap-gaps-1", "x");
    player.answer(QJsonArray{"dag", "x"});
    player.check();
    QCOMPARE(player.screen->lastCorrect(), std::optional(false));
    player.check(true);
    QCOMPARE(first->text(), QStringLiteral("morgon"));
    QCOMPARE(second->text(), QStringLiteral("heter"));
    // For gaps the solution is an array with one word per gap, in the order of the gaps, the same
    // shape as the learner's own answer.
    QCOMPARE(player.screen->answers().value("gaps"), QJsonValue(QJsonArray{"morgon", "heter"}));
    // Typed text outlives the step that made it.
    player.screen->_goBack();
    // The same pointer comes back after two changes of step: the controllers belong to the screen
    // and not to the exercise view, which is replaced with each step.
    QCOMPARE(player.screen->_controllerFor("text-say-hej", ""), typed);
    QCOMPARE(typed->text(), QStringLiteral("hej"));
}

// The learner may step back while a check is on its way: its reply belongs to its exercise and
// must not mark the step now shown as checked.
void TestLessonPlayer::aReplyForAStepLeftMeanwhileStaysWithItsExercise() {
    Player player(lessonOf({activity(1, "", {text("intro"), sayHej()})}), true);
    player.screen->_advance();
    // A parked reply is held by the fake service until releaseHeld(), which opens a gap between
    // the request and its reply for the test to act in.
    player.fake.set("POST", checkPath,
                    FakeReply::json(QJsonObject{{"correct", true}, {"feedback", "Bra."}}).parked());
    player.answer("hej");
    // Not player.check(), which would wait for a reply that is being held.
    player.screen->_check();
    // The step may be left only once the request has reached the service; otherwise the test would
    // not be about a reply on its way.
    settle([&] { return player.fake.heldCount() == 1; }, "the check to arrive");
    player.press(player.screen->bottomBar()->back());
    QCOMPARE(player.screen->stepIndex(), 0);
    player.fake.releaseHeld();
    settle([&] { return !player.screen->isChecking(); }, "the reply");
    // The reply is kept under the key of its own exercise, so the correct set gains "say-hej"
    // while the text step now shown stays unchecked and keeps its plain "continue".
    QVERIFY(!player.screen->isChecked());
    QCOMPARE(player.screen->bottomBar()->primaryButton().labelKey, QStringLiteral("continue"));
    QVERIFY(player.screen->correctKeys().contains("say-hej"));
}

void TestLessonPlayer::aFailedCheckShowsTheNoticeAndKeepsTheBar() {
    Player player(hejLesson(), true);
    // The reply has a code the player has no words for, so the general message is expected. The
    // status 500 makes it a failed request, not a wrong answer.
    player.fake.set("POST", checkPath, FakeReply::json(QJsonObject{{"code", "nope"}}, 500));
    player.answer("hej");
    QVERIFY(!player.screen->notice()->isVisible());
    player.check();
    QCOMPARE(player.screen->checkError(), std::optional(player.text("unexpectedError")));
    QVERIFY(player.screen->notice()->isVisible());
    // A failure is no verdict: the step counts as unchecked, so the button keeps its label and
    // stays on, and the learner can try again without editing the answer.
    QVERIFY(!player.screen->isChecked());
    QCOMPARE(player.screen->bottomBar()->primary()->label(), player.text("checkAnswer"));
    QVERIFY(player.screen->bottomBar()->primary()->isEnabled());
    QVERIFY(player.screen->bottomBar()->resultTitle().isEmpty());

    // The same button checks again; the notice goes when the check starts.
    player.fake.set("POST", checkPath, FakeReply::json(QJsonObject{{"correct", true}}));
    player.press(player.screen->bottomBar()->primary());
    // Read straight after the press, before the second reply is waited for: the error is cleared
    // when a check starts, not when it succeeds.
    QVERIFY(!player.screen->checkError());
    settle([&] { return !player.screen->isChecking(); }, "the second check");
    QVERIFY(!player.screen->notice()->isVisible());
    QCOMPARE(player.screen->lastCorrect(), std::optional(true));
}

void TestLessonPlayer::editingAfterAWrongCheckClearsIt() {
    Player player(hejLesson());
    // Before any check an edit changes only the answer.
    player.answer("h");
    QVERIFY(!player.screen->isChecked());
    QCOMPARE(player.screen->answers().value("say-hej"), QJsonValue("h"));
    // "h" is not the accepted "hej", so this check is wrong, which is what brings up "tryAgain"
    // and makes the next edit clear something.
    player.check();
    player.screen->_toggleHint();
    QVERIFY(player.screen->hintPanel()->isOpen());
    QCOMPARE(player.screen->bottomBar()->primary()->label(), player.text("tryAgain"));
    // One edit undoes both the verdict and the open hint. The flag and the panel are asked
    // separately, since the panel has to follow the screen's state.
    player.answer("he");
    QVERIFY(!player.screen->isChecked());
    QVERIFY(!player.screen->isHintOpen());
    QVERIFY(!player.screen->hintPanel()->isOpen());
    QCOMPARE(player.screen->bottomBar()->primary()->label(), player.text("checkAnswer"));
    // "tryAgain" clears the check too.
    player.check();
    player.press(player.screen->bottomBar()->primary());
    QVERIFY(!player.screen->isChecked());
    // A blank answer cannot be checked.
    player.answer("  ");
    // Two spaces count as no answer, although the string is not empty.
    QVERIFY(!player.screen->bottomBar()->primary()->isEnabled());
}

void TestLessonPlayer::resultRowsTellTheCheck() {
    Player player(hejLesson());
    LessonBottomBar* bar = player.screen->bottomBar();
    // targetColor() is where the bar's colour is heading, so it can be compared at once;
    // shownColor() is what is painted during the change and has a test of its own.
    QCOMPARE(bar->targetColor(), QColor(MivoColors::ink));
    QVERIFY(bar->resultRow()->isHidden());

    player.answer("hallå");
    player.check();
    QCOMPARE(bar->resultTitle(), player.text("notQuite"));
    QCOMPARE(bar->resultDetail(), QString()); // a wrong answer shows no feedback
    QCOMPARE(bar->targetColor(), QColor(MivoColors::dangerFill));
    QCOMPARE(bar->resultGlyph()->color(), QColor(MivoColors::danger));
    QVERIFY(bar->reveal()->isVisible());

    player.press(bar->reveal());
    QCOMPARE(bar->resultTitle(), player.text("hereIsTheAnswer"));
    QCOMPARE(bar->resultDetail(),
             player.text("acceptedAnswer", {{"answer", "hej"}}) + u'\n' + "Hej är en hälsning.");
    // The answer and the feedback stand on lines of their own, read and aligned as the title.
    DirectedText* detail = nullptr;
    for (DirectedText* text : bar->findChildren<DirectedText*>()) {
        if (text->text() == bar->resultDetail())
            detail = text;
    }
    QVERIFY(detail);
    // At a width of 2000 neither text wraps, so height tells the number of lines. If one line were
    // 20 high, the detail would have to be over 30: two lines at 40 pass, a single run-on line at
    // 20 does not.
    const DirectedText oneLine(QStringLiteral("Hej är en hälsning."), MivoText::small());
    QVERIFY(detail->heightForWidth(2000) > oneLine.heightForWidth(2000) * 3 / 2);
    // The text is Swedish, but it is laid out in the direction of the bar, so that it lines up
    // with the title above it.
    QCOMPARE(detail->textDirection(), bar->layoutDirection());
    // A revealed answer has a colour of its own, neither the red of a wrong check nor the blue of
    // a right one, because it passes no verdict on the learner.
    QCOMPARE(bar->targetColor(), QColor(MivoColors::surface));
    QVERIFY(!bar->reveal()->isVisible());
    QCOMPARE(bar->primary()->label(), player.text("continue"));

    // Checked right, the bar turns blue with the feedback.
    Player right(hejLesson());
    // A fresh player, because the reveal has locked the first one's exercise with its solution.
    right.answer("hej");
    right.check();
    bar = right.screen->bottomBar();
    QCOMPARE(bar->resultTitle(), right.text("thatsRight"));
    QCOMPARE(bar->resultDetail(), QStringLiteral("Hej är en hälsning."));
    QCOMPARE(bar->targetColor(), QColor(MivoColors::blueDeep));
    QCOMPARE(bar->resultGlyph()->icon(), MivoIcon::circleCheck);
}

void TestLessonPlayer::aRevealedStepShownAgainShowsItsAnswer_data() {
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("wordOrder"); // else the short answer "hej"
    QTest::addColumn<QString>("way");    // back to the step: "back", or "review" from the end
    QTest::addColumn<QString>("answer"); // as "acceptedAnswer" names it
    QTest::addColumn<QString>("feedback");
    QTest::newRow("word order, back") << false << true << "back"
                                      << "Jag heter Sara"
                                      << "Jag kommer först.";
    QTest::newRow("word order, played again") << false << true << "review"
                                              << "Jag heter Sara"
                                              << "Jag kommer först.";
    // The service row comes back only by "back". The "review" way runs through the end of the
    // lesson, which with the service would be a submission, and no reply for one is scripted here.
    QTest::newRow("short answer shown by the service, back") << true << false << "back"
                                                             << "hej"
                                                             << "Hej är en hälsning.";
}

// A step whose answer was shown, come back to, shows and says what it did then: the answer, not a
// verdict on it; its inputs stay locked and the way on is open, with nothing asked of the service.
void TestLessonPlayer::aRevealedStepShownAgainShowsItsAnswer() {
    QFETCH(bool, online);
    QFETCH(bool, wordOrder);
    QFETCH(QString, way);
    QFETCH(QString, answer);
    QFETCH(QString, feedback);
    const QJsonObject order =
        exercise(QStringLiteral("order"), {{"question_type", "word_order"},
                                           {"prompt", "Bygg meningen."},
                                           {"sentence", "Jag heter Sara"},
                                           {"feedback", "Jag kommer först."}});
    Player player(lessonOf({activity(1, "Svara.", {wordOrder ? order : sayHej()}),
                            activity(2, "Läs.", {text("after")})}),
                  online);
    // Has to be alive before the check and the reveal, or their announcements would not be
    // recorded.
    EventRecorder recorder;
    // Both answers are wrong on purpose: "heter Jag Sara" has the right words in the wrong order.
    // Only a wrong check offers the reveal button pressed next.
    player.answer(wordOrder ? QJsonValue(QJsonArray{"heter", "Jag", "Sara"}) : QJsonValue("hallå"));
    player.check();
    player.press(player.screen->bottomBar()->reveal());
    settle([&] { return !player.screen->isChecking(); }, "the answer");
    // Taken after the reveal and compared after the return. Equal counts show that the answer came
    // from what the screen kept, not from another request.
    const int checks = int(player.checkBodies().size());
    player.press(player.screen->bottomBar()->primary());
    QCOMPARE(player.screen->stepIndex(), 1);
    if (way == u"back") {
        player.press(player.screen->bottomBar()->back());
    } else {
        // The second step is the last one, and without the service this press leads straight to
        // the completion page, from which the review starts again at step 0.
        player.press(player.screen->bottomBar()->primary());
        QVERIFY(player.screen->completionPanel());
        player.screen->_review();
    }
    QCOMPARE(player.screen->stepIndex(), 0);

    LessonBottomBar* bar = player.screen->bottomBar();
    const QString detail = player.text("acceptedAnswer", {{"answer", answer}}) + u'\n' + feedback;
    QCOMPARE(bar->resultTitle(), player.text("hereIsTheAnswer"));
    QCOMPARE(bar->resultDetail(), detail);
    QCOMPARE(bar->targetColor(), QColor(MivoColors::surface));
    QVERIFY(!bar->reveal()->isVisible());
    QCOMPARE(bar->primary()->label(), player.text("continue"));
    QCOMPARE(player.screen->exerciseInputs()->locked, true);
    // True for the view, so that the solution is drawn as right, while the bar's title speaks only
    // of the answer being shown.
    QCOMPARE(player.screen->exerciseInputs()->result, std::optional(true));
    QCOMPARE(heardFrom(bar), player.text("hereIsTheAnswer") + u'\n' + detail);
    QCOMPARE(player.checkBodies().size(), checks);
    // On from there as from the reveal.
    player.press(bar->primary());
    QCOMPARE(player.screen->stepIndex(), 1);
}

void TestLessonPlayer::theResultIsHeardWithWhatItShows_data() {
    QTest::addColumn<bool>("online");
    QTest::addColumn<QStringList>("steps"); // answer:<text>, check, reveal
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("answer"); // in "acceptedAnswer"; empty: no such line
    QTest::addColumn<bool>("feedback");
    QTest::newRow("wrong") << false << QStringList{"answer:hallå", "check"} << "notQuite"
                           << QString() << false;
    QTest::newRow("right") << false << QStringList{"answer:hej", "check"} << "thatsRight"
                           << QString() << true;
    QTest::newRow("shown here") << false << QStringList{"answer:hallå", "check", "reveal"}
                                << "hereIsTheAnswer"
                                << "hej" << true;
    QTest::newRow("shown by the service")
        << true << QStringList{"answer:hallå", "check", "reveal"} << "hereIsTheAnswer"
        << "hej" << true;
}

// A screen reader hears the check's result as the row shows it: the answer shown is in what it
// announces, not only the words that introduce it.
void TestLessonPlayer::theResultIsHeardWithWhatItShows() {
    QFETCH(bool, online);
    QFETCH(QStringList, steps);
    QFETCH(QString, title);
    QFETCH(QString, answer);
    QFETCH(bool, feedback);
    EventRecorder recorder;
    Player player(hejLesson(), online);
    for (const QString& step : steps) {
        // Cleared before each step, so that after the loop only the events of the last step are
        // left. Otherwise the title of an earlier check could pass for the reveal's.
        EventRecorder::events().clear();
        if (step.startsWith(u"answer:"))
            player.answer(step.mid(7));
        else if (step == u"check")
            player.press(player.screen->bottomBar()->primary());
        else if (step == u"reveal")
            player.press(player.screen->bottomBar()->reveal());
        // Runs after the answer steps too, where no check is under way and it returns at once.
        settle([&] { return !player.screen->isChecking(); }, "the check");
    }
    // The expected text is built as the row shows it, one part per line. A wrong answer gives the
    // title alone; a reveal gives the title, the accepted answer "hej" and the feedback.
    QStringList lines{player.text(title.toLatin1().constData())};
    if (!answer.isEmpty())
        lines.append(player.text("acceptedAnswer", {{"answer", answer}}));
    if (feedback)
        lines.append(QStringLiteral("Hej är en hälsning."));
    QCOMPARE(heardFrom(player.screen->bottomBar()), lines.join(u'\n'));
}

void TestLessonPlayer::theLessonIsEnteredOnItsStep_data() {
    QTest::addColumn<bool>("exercise"); // else a text to read
    QTest::addColumn<int>("width");
    QTest::newRow("an exercise, narrow") << true << 420;
    QTest::newRow("a text to read, wide") << false << 1200;
}

// The lesson opens on its step, not on the exit beside the progress, where the first Space would
// leave it: the exercise's answer, else the bar's button.
void TestLessonPlayer::theLessonIsEnteredOnItsStep() {
    QFETCH(bool, exercise);
    QFETCH(int, width);
    Player player(lessonOf({activity(1, "Svara.", {exercise ? sayHej() : text("Läs.")})}), false,
                  false, false, QSize(width, 800));
    // Lets the posted events of the new window run first, since the parts of the step have to be
    // in place before the way in can be asked for.
    QCoreApplication::processEvents();
    QWidget* entry = mivoEntryStop(player.screen);
    QVERIFY(entry);
    QVERIFY2(entry != player.screen->exitButton(), qPrintable(FocusGuard::describe(entry)));
    // value(0) gives null for an empty list where an index would be out of range. As entry is
    // known not to be null, an exercise without tab stops then fails the comparison plainly.
    QWidget* expected = exercise ? mivoTabStops(player.screen->exerciseView()).value(0)
                                 : static_cast<QWidget*>(player.screen->bottomBar()->primary());
    QCOMPARE(entry, expected);
}

// A learner on the keyboard checks an answer: while the check is under way the button is off, and
// the focus stays in the bar, never out on the window's own buttons (where the next Enter would
// close the window); it comes back to the button, now "continue", with the reply.
void TestLessonPlayer::keyboardFocusStaysWithTheBarThroughACheck() {
    Player player(hejLesson(), true);
    QWidget* window = player.screen->window();
    // Widgets take keyboard focus only in an active window, so without this wait the focus checks
    // would depend on the desktop's timing.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    LessonBottomBar* bar = player.screen->bottomBar();
    player.answer("hej");
    bar->primary()->setFocus(Qt::TabFocusReason);
    QVERIFY(bar->primary()->hasFocus());
    player.fake.set("POST", checkPath,
                    FakeReply::json(QJsonObject{{"correct", true}, {"feedback", "Bra."}}).parked());
    player.screen->_check();
    settle([&] { return player.fake.heldCount() == 1; }, "the check to arrive");
    QWidget* held = QApplication::focusWidget();
    // Only noted here and verified after the release below. A QVERIFY that failed now would leave
    // the slot with the reply still held, and the destructor of Player would wait for it.
    const bool offButHeld =
        !bar->primary()->isEnabled() && held && (held == bar || bar->isAncestorOf(held));
    const QString heldName =
        held ? QString::fromLatin1(held->metaObject()->className()) + u' ' + held->accessibleName()
             : QStringLiteral("nothing");
    player.fake.releaseHeld();
    settle([&] { return !player.screen->isChecking(); }, "the reply");
    QVERIFY2(offButHeld, qPrintable(heldName));
    QCOMPARE(bar->primaryButton().labelKey, QStringLiteral("continue"));
    QVERIFY(bar->primary()->hasFocus());
}

void TestLessonPlayer::aNewPageTakesTheKeyboardOn_data() {
    QTest::addColumn<QString>("move");    // what the keyboard does on the first step
    QTest::addColumn<QString>("landing"); // where the focus then is
    QTest::addColumn<bool>("withNext");   // a next lesson follows
    QTest::newRow("on to an exercise") << "continue"
                                       << "the exercise's first control" << false;
    QTest::newRow("back to the text") << "continue, back"
                                      << "the bar's button" << false;
    QTest::newRow("on to the completion") << "continue, answer, check, continue"
                                          << "the completion's way on" << false;
    QTest::newRow("on to the completion, a next lesson after it")
        << "continue, answer, check, continue"
        << "the completion's way on" << true;
    QTest::newRow("showing the answer") << "continue, wrong answer, check, show answer"
                                        << "the bar's button" << false;
}

// Each move is made with real keys on whatever has the focus, so a focus lost along the way
// already breaks the next step and not only the last comparison.
void TestLessonPlayer::aNewPageTakesTheKeyboardOn() {
    QFETCH(QString, move);
    QFETCH(QString, landing);
    QFETCH(bool, withNext);
    // A text with nothing to press, then a true-or-false question.
    Player player(
        lessonOf(
            {activity(1, "Läs.", {text("t1")}),
             activity(2, "Svara.",
                      {exercise("tf", {{"question_type", "true_false"}, {"is_true", true}})})}),
        false, false, withNext);
    QWidget* window = player.screen->window();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    player.screen->bottomBar()->primary()->setFocus(Qt::TabFocusReason);
    for (const QString& step : move.split(QStringLiteral(", "))) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY2(focus, qPrintable(step));
        if (step == u"answer" || step == u"wrong answer") {
            // "answer" gives true, which is right, and "wrong answer" gives false. The value goes
            // in past the controls, so the focus is put on the primary button by hand, where the
            // check follows.
            player.answer(step == u"answer");
            player.screen->bottomBar()->primary()->setFocus(Qt::TabFocusReason);
        } else if (step == u"show answer") {
            player.screen->bottomBar()->reveal()->setFocus(Qt::TabFocusReason);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        } else if (step == u"back") {
            player.screen->bottomBar()->back()->setFocus(Qt::TabFocusReason);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        } else {
            // "continue" and "check" are both a Space on the focused widget. The second "continue"
            // therefore works only if the button kept the focus through the check.
            QTest::keyClick(focus, Qt::Key_Space);
        }
    }
    QWidget* expected = nullptr;
    if (landing == u"the exercise's first control") {
        QVERIFY(player.screen->exerciseView());
        expected = mivoTabStops(player.screen->exerciseView()).value(0);
    } else if (landing == u"the bar's button") {
        // Showing the answer keeps the learner on the exercise, step 1, while "continue, back"
        // ends on the text, step 0. The button is the landing place in both.
        QCOMPARE(player.screen->stepIndex(), move.contains(u"show answer") ? 1 : 0);
        expected = player.screen->bottomBar()->primary();
    } else {
        // What the learner goes on to (the next lesson, else the way back to the path), not the
        // page's Back, which a Return pressed at once would take.
        CompletionPanel* panel = player.screen->completionPanel();
        QVERIFY(panel);
        expected = withNext ? panel->nextButton() : panel->returnButton();
    }
    QVERIFY(expected);
    // Put right once the step's parts have shown.
    QTRY_VERIFY2(QApplication::focusWidget() == expected,
                 qPrintable(FocusGuard::describe(QApplication::focusWidget())));
}

void TestLessonPlayer::thePlayButtonKeepsTheKeyboard_data() {
    QTest::addColumn<QString>("clip"); // how far the clip has got when the learner goes on
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("fetching, played with Space") << "fetching" << Qt::Key_Space;
    QTest::newRow("fetching, played with Enter") << "fetching" << Qt::Key_Return;
    QTest::newRow("playing") << "playing" << Qt::Key_Space;
    QTest::newRow("ended") << "ended" << Qt::Key_Space;
}

void TestLessonPlayer::thePlayButtonKeepsTheKeyboard() {
    // A listen-and-type exercise played from the keyboard: the play button keeps the keyboard
    // while the clip is fetched, while it plays and after it ends, and Tab goes on from it to the
    // answer field.
    QFETCH(QString, clip);
    QFETCH(Qt::Key, key);
    // Made before the player, so that its scripted audio is in force when the screen is built, and
    // destroyed after it.
    ScriptedMediaBackend media;
    Player player(
        lessonOf({activity(1, "Lyssna.",
                           {exercise("hear", {{"question_type", "listen_type"},
                                              {"prompt", "Skriv det du hör."},
                                              {"asset_id", "aud-1"},
                                              {"accepted_answers", QJsonArray{"hej"}}})})}),
        true);
    QWidget* window = player.screen->window();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QVERIFY(player.screen->exerciseView());
    auto* audio = player.screen->exerciseView()->findChild<LessonAudioButton*>();
    QVERIFY(audio && audio->isEnabledForPlay());
    // Scripted and parked before the key goes down, so that the button can be caught while it is
    // still loading.
    player.fake.set("GET", "/api/v1/enrollments/e1/media/aud-1",
                    FakeReply::text(200, "audio/wav", "WAVE").parked());
    // A fetch still held when the row ends (or fails) goes out, so that the player can go.
    const auto release = qScopeGuard([&] { player.fake.releaseHeld(); });
    audio->button()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(audio->button(), key);
    settle([&] { return player.fake.heldCount() == 1; }, "the clip's fetch");
    QVERIFY(audio->isLoading());
    if (clip != u"fetching") {
        player.fake.releaseHeld();
        // The clip has to be fetched and handed on before a player exists and has been told to
        // play; only then may the script report that playback began.
        settle([&] { return !media.audio.isEmpty() && !media.audio[0]->plays.isEmpty(); },
               "the clip to reach the player");
        media.audio[0]->start();
        QVERIFY(audio->isPlaying());
        if (clip == u"ended")
            media.audio[0]->complete();
    }
    // However long it takes: the page has long settled.
    QTest::qWait(100);
    // The focus is read after a real wait and not with a retry: a retry would pass at the first
    // good moment and miss a button that loses the keyboard a little later.
    QVERIFY2(QApplication::focusWidget() == audio->button(),
             qPrintable(FocusGuard::describe(QApplication::focusWidget())));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    MivoTextField* field = player.screen->exerciseView()->findChild<MivoTextField*>();
    QVERIFY(field);
    // The text field may pass the focus to an editor inside it, so the field itself or a widget
    // within it both count.
    QTRY_VERIFY2(field->isAncestorOf(QApplication::focusWidget()) ||
                     QApplication::focusWidget() == field,
                 qPrintable(FocusGuard::describe(QApplication::focusWidget())));
}

void TestLessonPlayer::theBarColourMovesOver180Ms() {
    Player player(hejLesson());
    // The change of colour needs motion switched on. It is switched back before the last part,
    // where the same change has to happen at once.
    MivoMotion::setReduced(false);
    LessonBottomBar* bar = player.screen->bottomBar();
    {
        // Time moves only when the test advances this clock, and only within this block, so the
        // halfway colour can be read without racing a real timer.
        AnimationClock clock;
        player.answer("hallå");
        player.check();
        // At 0 ms the verdict is known but the painted colour is still the old one. At 90 of 180
        // ms it is neither end, and at 180 ms it has arrived.
        QCOMPARE(bar->shownColor(), QColor(MivoColors::ink));
        clock.advance(std::chrono::milliseconds(90));
        QVERIFY(bar->shownColor() != QColor(MivoColors::ink));
        QVERIFY(bar->shownColor() != QColor(MivoColors::dangerFill));
        clock.advance(std::chrono::milliseconds(90));
        QCOMPARE(bar->shownColor(), QColor(MivoColors::dangerFill));
    }
    // Under reduced motion it changes at once.
    MivoMotion::setReduced(true);
    // The button says "tryAgain" here, so the press clears the check and sends the bar back to its
    // first colour.
    player.press(bar->primary());
    QCOMPARE(bar->shownColor(), QColor(MivoColors::ink));
}

// The rows go through the states in which the flags compete. The expected values show which wins:
// submitting over advancing, and a right or revealed check over "tryAgain".
void TestLessonPlayer::primaryButton_data() {
    QTest::addColumn<LessonBarState>("state");
    QTest::addColumn<QString>("label");
    QTest::addColumn<LessonPrimaryAction>("action");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("loading");
    QTest::addColumn<bool>("reveal"); // the show-answer offer

    using A = LessonPrimaryAction;
    // Takes the state by value and returns it, so a row can name only the flags that matter to it
    // and still be an exercise step.
    const auto exercise = [](LessonBarState state) {
        state.hasExercise = true;
        return state;
    };
    QTest::newRow("content, a middle step")
        << LessonBarState{} << "continue" << A::advance << true << false << false;
    QTest::newRow("content, last of a course lesson")
        << LessonBarState{.lastStep = true, .serverGraded = true} << "submitLesson" << A::advance
        << true << false << false;
    QTest::newRow("content, last of the sample")
        << LessonBarState{.lastStep = true} << "finishLesson" << A::advance << true << false
        << false;
    QTest::newRow("content, last of a view-only lesson")
        << LessonBarState{.lastStep = true, .viewOnly = true} << "finishReview" << A::advance
        << true << false << false;
    QTest::newRow("unanswered") << exercise({}) << "checkAnswer" << A::check << false << false
                                << false;
    QTest::newRow("answered") << exercise({.answered = true}) << "checkAnswer" << A::check << true
                              << false << false;
    // While a check runs the button is off and loading but keeps its label and action; the answer
    // alone would have left it enabled.
    QTest::newRow("checking") << exercise({.answered = true, .checking = true}) << "checkAnswer"
                              << A::check << false << true << false;
    QTest::newRow("wrong") << exercise({.answered = true, .checked = true}) << "tryAgain"
                           << A::resetCheck << true << false << true;
    // The offer to show the answer stays while the reveal is on its way, so the bar does not
    // change its layout before the reply.
    QTest::newRow("wrong, revealing")
        << exercise({.answered = true, .checked = true, .checking = true}) << "tryAgain"
        << A::resetCheck << false << true << true;
    QTest::newRow("right") << exercise({.answered = true, .checked = true, .right = true})
                           << "continue" << A::advance << true << false << false;
    QTest::newRow("revealed, last of a course lesson")
        << exercise({.answered = true,
                     .checked = true,
                     .revealed = true,
                     .lastStep = true,
                     .serverGraded = true})
        << "submitLesson" << A::advance << true << false << false;
    // Revealed opens the way on only together with checked. With the check cleared, the button
    // asks for a check again even though the answer was shown before.
    QTest::newRow("revealed earlier, unchecked")
        << exercise({.answered = true, .revealed = true}) << "checkAnswer" << A::check << true
        << false << false;
    QTest::newRow("submitting") << exercise({.answered = true,
                                             .checked = true,
                                             .right = true,
                                             .lastStep = true,
                                             .serverGraded = true,
                                             .submitting = true})
                                << "savingProgress" << A::advance << false << true << false;
}

void TestLessonPlayer::primaryButton() {
    QFETCH(LessonBarState, state);
    QFETCH(QString, label);
    QFETCH(LessonPrimaryAction, action);
    QFETCH(bool, enabled);
    QFETCH(bool, loading);
    QFETCH(bool, reveal);
    // The button and the reveal offer are functions of the state alone, so these rows need neither
    // a screen nor a service.
    const LessonPrimaryButton button = lessonPrimaryButton(state);
    QCOMPARE(button.labelKey, label);
    QCOMPARE(button.action, action);
    QCOMPARE(button.enabled, enabled);
    QCOMPARE(button.loading, loading);
    QCOMPARE(lessonOffersReveal(state), reveal);
}

void TestLessonPlayer::submissionSendsEveryExercise() {
    const QJsonObject trueOrFalse =
        exercise("tf", {{"question_type", "true_false"}, {"is_true", true}});
    const QJsonObject match = exercise("pairs", {{"question_type", "match_pairs"}});
    Player player(lessonOf({activity(1, "", {trueOrFalse, match, sayHej()})}), true);
    // The grade says 67 with two of three results right. The ring must repeat the 67, and the
    // count "2 of 3" comes from the results, not from their earned points.
    player.fake.on("POST", submitPath,
                   FakeReply::json(grade(true, 67,
                                         {QJsonObject{{"correct", true}, {"earned_points", 3}},
                                          QJsonObject{{"correct", false}, {"earned_points", 0}},
                                          QJsonObject{{"correct", true}, {"earned_points", 1}}}),
                                   201)
                       .parked());
    // The first two exercises are passed without an answer, so that the submission has to fill
    // them in itself.
    player.screen->_advance();
    player.screen->_advance();
    player.answer("hej");
    player.check();
    LessonBottomBar* bar = player.screen->bottomBar();
    QCOMPARE(bar->primary()->label(), player.text("submitLesson"));

    player.press(bar->primary());
    settle([&] { return player.fake.heldCount() == 1; }, "the submission to arrive");
    QVERIFY(player.screen->isSubmitting());
    QCOMPARE(bar->primary()->label(), player.text("savingProgress"));
    QVERIFY(!bar->primary()->isEnabled());
    // The request is still held here, so a second one would show in the count below.
    player.press(bar->primary()); // a second press sends nothing
    const QList<FakeRequest> sent = player.fake.requestsTo(submitPath);
    QCOMPARE(sent.size(), 1);
    // Every exercise of the lesson is in the body: the untouched ones with their empty values,
    // false and an empty object, and the answered one with "hej".
    QCOMPARE(
        sent.first().json().toObject(),
        (QJsonObject{{"answers",
                      QJsonObject{{"tf", false}, {"pairs", QJsonObject()}, {"say-hej", "hej"}}}}));

    player.fake.releaseHeld();
    settle([&] { return player.screen->isFinished(); }, "the grade");
    CompletionPanel* panel = player.screen->completionPanel();
    QVERIFY(panel);
    QCOMPARE(panel->title(), player.text("lessonSaved"));
    QCOMPARE(panel->ringText(), player.text("percent", {{"percent", 67}}));
    QCOMPARE(panel->statValue(), player.text("countOf", {{"done", 2}, {"total", 3}}));
    // The feed reloads for the learner.
    settle([&] { return !player.fake.requestsTo("/api/v1/me/activity").isEmpty(); },
           "the feed's reload");
}

void TestLessonPlayer::aFailedSubmissionStaysOnTheLastStep() {
    Player player(lessonOf({activity(1, "", {text("only")})}), true);
    // Two replies for one path are used up in order: the first press meets the 500, the second the
    // grade.
    player.fake.on("POST", submitPath, FakeReply::json(QJsonObject{{"code", "x"}}, 500));
    player.fake.on("POST", submitPath, FakeReply::json(grade(false, 0, {}), 201));
    player.submitFromLastStep();
    QVERIFY(!player.screen->isFinished());
    QCOMPARE(player.screen->submitError(), std::optional(player.text("unexpectedError")));
    QVERIFY(player.screen->notice()->isVisible());
    QCOMPARE(player.screen->bottomBar()->primary()->label(), player.text("submitLesson"));
    player.submitFromLastStep();
    QCOMPARE(player.fake.requestsTo(submitPath).size(), 2);
    // A grade that is not completed still finishes the player: the completion page also tells the
    // learner that the lesson was not passed.
    QVERIFY(player.screen->isFinished());
    QVERIFY(!player.screen->submitError());
}

// Course data goes stale only when a completed grade is followed by leaving through the completion
// page's return or next button. Going back into the lesson and out by the exit leaves the revision
// alone.
void TestLessonPlayer::leavingMarksCourseDataStaleOnlyAfterACompletedGrade_data() {
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<QString>("way"); // return, next, exit
    QTest::addColumn<bool>("stale");
    QTest::addColumn<bool>("nextOffered");

    QTest::newRow("completed, back to the roadmap") << true << true << "return" << true << true;
    QTest::newRow("completed, next lesson") << true << true << "next" << true << true;
    QTest::newRow("completed, back icon, then exit") << true << true << "exit" << false << true;
    QTest::newRow("not completed, back to the roadmap")
        << true << false << "return" << false << false;
    QTest::newRow("sample, next lesson") << false << false << "next" << false << true;
    QTest::newRow("sample, back to the roadmap") << false << false << "return" << false << true;
}

void TestLessonPlayer::leavingMarksCourseDataStaleOnlyAfterACompletedGrade() {
    QFETCH(bool, online);
    QFETCH(bool, completed);
    QFETCH(QString, way);
    QFETCH(bool, stale);
    QFETCH(bool, nextOffered);

    Player player(lessonOf({activity(1, "", {text("only")})}), online, false, true);
    player.fake.on("POST", submitPath, FakeReply::json(grade(completed, 90, {}), 201));
    // Read before the submission, so a change made at any point from the grade to the leaving
    // would show.
    const int revision = player.fixture.session->revision();
    player.submitFromLastStep();
    CompletionPanel* panel = player.screen->completionPanel();
    QVERIFY(panel);
    // The player is always given a next lesson here, yet the button is missing after a grade that
    // is not completed. The sample has no grade and offers it.
    QCOMPARE(panel->nextButton() != nullptr, nextOffered);
    QCOMPARE(panel->nextTitleText(), nextOffered ? QStringLiteral("Tack") : QString());
    if (!nextOffered)
        QCOMPARE(panel->returnButton()->label(), player.text("returnToPath"));
    if (way == u"return") {
        player.press(panel->returnButton());
        QCOMPARE(player.fixture.uri(), QStringLiteral("/courses/sv-fa"));
    } else if (way == u"next") {
        player.press(panel->nextButton());
        QCOMPARE(player.nextOpened, 1);
    } else {
        player.press(panel->backButton());
        // The back icon returns to the steps of the lesson, not to the course, which is why the
        // exit button has to be pressed after it.
        QVERIFY(!player.screen->isFinished());
        player.press(player.screen->exitButton());
        QCOMPARE(player.fixture.uri(), QStringLiteral("/courses/sv-fa"));
    }
    QCOMPARE(player.fixture.session->revision() != revision, stale);
    // No way of leaving submits a second time, and the sample never submits: the scripted grade
    // goes unused there.
    QCOMPARE(player.fake.requestsTo(submitPath).size(), online ? 1 : 0);
}

void TestLessonPlayer::nextLessonNamesTheLessonItLeadsTo_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QString>("action"); // the button's painted label, which the name begins with
    QTest::newRow("Persian") << Qt::RightToLeft << "درس بعدی";
    QTest::newRow("English") << Qt::LeftToRight << "Next lesson";
}

// The lesson's title stands above the button, out of a screen reader's hearing when the button
// has the keyboard: the button's name carries it.
void TestLessonPlayer::nextLessonNamesTheLessonItLeadsTo() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QString, action);
    Player player(lessonOf({activity(1, "", {text("only")})}), true, false, true);
    // Turned after the screen was made, so the labels have to follow a change of direction as well
    // as an initial one.
    player.fixture.setDirection(direction);
    player.fake.on("POST", submitPath, FakeReply::json(grade(true, 90, {}), 201));
    player.submitFromLastStep();
    CompletionPanel* panel = player.screen->completionPanel();
    QVERIFY(panel && panel->nextButton());
    // Compared with the words written out in the rows, not looked up, so the name check below
    // rests on the label a learner sees.
    QCOMPARE(panel->nextButton()->label(), action);
    // Asks the accessibility interface, as a screen reader would, rather than the widget's own
    // property, which might not be what is announced.
    const QString name =
        QAccessible::queryAccessibleInterface(panel->nextButton())->text(QAccessible::Name);
    QVERIFY2(name.startsWith(action) && name.contains(QStringLiteral("Tack")), qPrintable(name));
}

void TestLessonPlayer::reviewPlaysAgainWithTheAnswers() {
    Player player(lessonOf({activity(1, "", {sayHej(), text("end")})}), true);
    player.fake.on("POST", submitPath, FakeReply::json(grade(true, 100, {}), 201));
    player.answer("hej");
    player.check();
    player.screen->_advance();
    player.submitFromLastStep();
    QVERIFY(player.screen->isFinished());
    player.press(player.screen->completionPanel()->reviewButton());
    QCOMPARE(player.screen->stepIndex(), 0);
    // The review keeps the answer but not the verdict: the exercise shows "hej" again and can be
    // checked once more. The earlier grade stays until a new one replaces it.
    QVERIFY(!player.screen->isChecked());
    QCOMPARE(player.screen->exerciseInputs()->answer, std::optional(QJsonValue("hej")));
    QVERIFY(player.screen->result());
    player.check();
    player.screen->_advance();
    player.submitFromLastStep();
    // Playing again ends in a submission of its own; the grade already held does not stand in for
    // it.
    QCOMPARE(player.fake.requestsTo(submitPath).size(), 2);
}

void TestLessonPlayer::viewOnlyAndSampleCountNoStudyTime() {
    {
        // Each player sits in a block of its own, so it is gone, with its last requests answered,
        // before the next one starts.
        Player player(hejLesson(), true, true);
        // A view-only lesson knows its enrolment and source like any other, but its tracker is not
        // active. Having the ids is therefore no sign that time is counted.
        QVERIFY(!player.screen->tracker()->inputs().active);
        QCOMPARE(player.screen->tracker()->inputs().source, QStringLiteral("lesson"));
        QCOMPARE(player.screen->tracker()->inputs().enrollmentId, QStringLiteral("e1"));
        // Checked by the service, never submitted.
        player.answer("hej");
        player.check();
        QCOMPARE(player.checkBodies().size(), 1);
        player.screen->_advance();
        QCOMPARE(player.screen->bottomBar()->primary()->label(), player.text("finishReview"));
        player.press(player.screen->bottomBar()->primary());
        CompletionPanel* panel = player.screen->completionPanel();
        QVERIFY(panel);
        QVERIFY(panel->checkMark() && !panel->ring());
        QCOMPARE(panel->title(), player.text("reviewComplete"));
        QCOMPARE(panel->footnote(), player.text("passedLessonsReview"));
        QVERIFY(panel->statValue().isEmpty());
        QVERIFY(player.fake.requestsTo(submitPath).isEmpty());
    }
    {
        Player player(hejLesson(), true);
        QVERIFY(player.screen->tracker()->inputs().active);
        // Pictures, sound and video links all come from the service, so both helpers exist for an
        // online player and neither does for the sample below.
        QVERIFY(player.screen->mediaLoader() && player.screen->videoLinker());
    }
    Player sample(hejLesson());
    QVERIFY(!sample.screen->tracker()->inputs().active);
    QVERIFY(!sample.screen->mediaLoader() && !sample.screen->videoLinker());
    QVERIFY(!sample.screen->isOnline());
}

void TestLessonPlayer::completionPanel_data() {
    QTest::addColumn<bool>("viewOnly");
    QTest::addColumn<std::optional<NodeGradeResult>>("result");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("total");
    QTest::addColumn<std::optional<qreal>>("value"); // none: the check mark
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("statLabel");
    QTest::addColumn<QString>("footnote");

    // The grade is parsed from JSON like a real reply, with no results: these rows are about the
    // score and the completed flag.
    const auto graded = [](bool completed, int score) {
        return std::optional(NodeGradeResult::fromJson(grade(completed, score, {})));
    };
    const std::optional<NodeGradeResult> local;
    // View-only wins over everything else: a completed grade of 50 is passed in, and still there
    // is neither a ring nor a statistic.
    QTest::newRow("view-only") << true << graded(true, 50) << 0 << 4 << std::optional<qreal>()
                               << "reviewComplete"
                               << ""
                               << "passedLessonsReview";
    // 2 of 4 points fill the ring to 0.5. Without a grade the ring's text is the bare number of
    // points, not a percentage.
    QTest::newRow("here, half the points")
        << false << local << 2 << 4 << std::optional<qreal>(0.5) << "niceWork"
        << "statPoints"
        << "sampleProgressNotSaved";
    // With a total of 0 there is no share to work out, so no value comes back and the check mark
    // stands in for the ring.
    QTest::newRow("here, no exercises")
        << false << local << 0 << 0 << std::optional<qreal>() << "niceWork"
        << "statPoints"
        << "sampleProgressNotSaved";
    // The ring is full at 1.0 for a score of 120, but its text still gives the score as it came:
    // only the drawing is limited.
    QTest::newRow("completed, a score above 100")
        << false << graded(true, 120) << 0 << 4 << std::optional<qreal>(1.0) << "lessonSaved"
        << "statCorrect"
        << "canRetakeLesson";
    QTest::newRow("not completed")
        << false << graded(false, 30) << 0 << 4 << std::optional<qreal>(0.3) << "keepPracticing"
        << "statCorrect"
        << "canRetakeLesson";
}

void TestLessonPlayer::completionPanel() {
    QFETCH(bool, viewOnly);
    QFETCH(std::optional<NodeGradeResult>, result);
    QFETCH(int, points);
    QFETCH(int, total);
    QFETCH(std::optional<qreal>, value);
    QFETCH(QString, title);
    QFETCH(QString, statLabel);
    QFETCH(QString, footnote);

    ScreenFixture fixture;
    auto* panel = fixture.make<CompletionPanel>(CompletionPanel::Inputs{
        .lessonTitle = "Hälsningar",
        .points = points,
        .total = total,
        .result = result,
        .viewOnly = viewOnly,
    });
    const AppStrings strings = AppStrings::of(panel);
    QCOMPARE(lessonCompletionValue(viewOnly, result, points, total), value);
    // The ring and the check mark exclude each other: exactly one exists, depending on whether
    // there is a value.
    QCOMPARE(panel->ring() == nullptr, !value.has_value());
    QCOMPARE(panel->checkMark() == nullptr, value.has_value());
    if (value)
        QCOMPARE(panel->ring()->value(), *value);
    // The text in the ring comes from the score when there is a grade and from the points
    // otherwise. A view-only row has no value, so neither branch applies.
    if (result && value)
        QCOMPARE(panel->ringText(), strings.text("percent", {{"percent", result->score()}}));
    else if (value)
        QCOMPARE(panel->ringText(), strings.number(points));
    QCOMPARE(panel->title(), strings.text(title));
    QCOMPARE(panel->statLabel(), statLabel.isEmpty() ? QString() : strings.text(statLabel));
    QCOMPARE(panel->footnote(), strings.text(footnote));
    QVERIFY(!panel->nextButton());
    QCOMPARE(panel->returnButton()->label(), strings.text("returnToPath"));
    if (!result && !viewOnly)
        QCOMPARE(panel->statValue(), strings.text("countOf", {{"done", points}, {"total", total}}));
}

// On a short window the completion page scrolls; the thumb at its end side runs in the page's
// margin, not over the stats card.
void TestLessonPlayer::completionScrollThumbRunsBesideTheStats_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("Persian") << Qt::RightToLeft;
    QTest::newRow("English") << Qt::LeftToRight;
}

void TestLessonPlayer::completionScrollThumbRunsBesideTheStats() {
    QFETCH(Qt::LayoutDirection, direction);
    ScreenFixture fixture;
    fixture.setDirection(direction);
    // The callback does nothing, but being there it brings the next-lesson part onto the page, in
    // a window only 560 high.
    auto* panel = fixture.make<CompletionPanel>(CompletionPanel::Inputs{
        .lessonTitle = "Hälsningar", .points = 7, .total = 9, .onNext = [] {}});
    fixture.show(QSize(420, 560));
    auto* scroll = panel->findChild<MivoScrollView*>();
    QVERIFY(scroll);
    // Guards the rest: on a page that fits there is no thumb, and the comparison of lane and card
    // would prove nothing.
    QVERIFY(scroll->verticalScrollBar()->maximum() > 0); // it scrolls: the thumb shows
    MivoCard* card = nullptr;
    for (DirectedText* text : panel->findChildren<DirectedText*>()) {
        // The card is reached from its text, two parents up. If the nesting changes, the cast
        // gives null and the check after the loop fails.
        if (text->text() == panel->statValue())
            card = qobject_cast<MivoCard*>(text->parentWidget()->parentWidget());
    }
    QVERIFY(card);
    // Brought into the scroll view's coordinates, because the lane is measured there. In a view
    // 420 wide the lane covers 0 to 13 from right to left and 406 to 419 from left to right.
    const QRect box(card->mapTo(scroll, QPoint(0, 0)), card->size());
    // The thumb's lane: 14 wide at the end side of the view.
    const QRect lane = direction == Qt::RightToLeft
                           ? QRect(0, 0, 14, scroll->height())
                           : QRect(scroll->width() - 14, 0, 14, scroll->height());
    QVERIFY2(!box.intersects(lane), qPrintable(QStringLiteral("card %1..%2, lane %3..%4")
                                                   .arg(box.left())
                                                   .arg(box.right())
                                                   .arg(lane.left())
                                                   .arg(lane.right())));
}

void TestLessonPlayer::panelsInBothDirections_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QSize>("size");
    QTest::newRow("Persian, narrow") << Qt::RightToLeft << QSize(420, 800);
    QTest::newRow("Persian, wide") << Qt::RightToLeft << QSize(1280, 800);
    QTest::newRow("English, narrow") << Qt::LeftToRight << QSize(420, 800);
    QTest::newRow("English, wide") << Qt::LeftToRight << QSize(1280, 800);
}

void TestLessonPlayer::panelsInBothDirections() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QSize, size);
    const Lesson lesson =
        lessonOf({activity(1, "واژه‌ها را بخوانید.", {text("intro"), sayHej()})},
                 QStringLiteral("چند سلام سوئدی."));
    ScreenFixture fixture;
    fixture.setDirection(direction);
    // The null api and the missing ids make this the sample, so the checks run locally and no
    // service is needed for the whole walk.
    auto* screen =
        fixture.make<LessonPlayerScreen>(lesson, nullptr, std::nullopt, std::nullopt, QString(),
                                         false, std::function<void()>(), std::nullopt);
    fixture.show(size);
    const AppStrings strings = AppStrings::of(screen);
    const bool rtl = direction == Qt::RightToLeft;
    // Widgets sit in different parents, so their places can be compared only after mapping them
    // all into the screen's coordinates.
    const auto at = [screen](QWidget* widget) {
        return QRect(widget->mapTo(screen, QPoint(0, 0)), widget->size());
    };
    const QString folder = qEnvironmentVariable("MIVO_PLAYER_SHOTS");
    // Saves a picture only when the environment variable names a folder, for instance
    // "fa-420x800-content.png". The test's outcome does not depend on it.
    const auto shoot = [&](const char* name) {
        if (!folder.isEmpty())
            screen->grab().save(QStringLiteral("%1/%2-%3x%4-%5.png")
                                    .arg(folder, rtl ? "fa" : "en")
                                    .arg(size.width())
                                    .arg(size.height())
                                    .arg(QString::fromLatin1(name)));
    };

    // First step: the sample's course line, the title, the step counter at the end of the bar.
    QCOMPARE(screen->stepCounter()->text(), strings.text("stepOf", {{"current", 1}, {"total", 2}}));
    // The first of two steps already counts as half: the bar shows the step the learner is on, not
    // the steps completed.
    QCOMPARE(screen->progressBar()->value(), 0.5);
    QVERIFY(screen->findChild<DirectedText*>() != nullptr);
    bool courseLine = false;
    for (const DirectedText* label : screen->findChildren<DirectedText*>())
        courseLine |= label->text() == strings.text("demoCourseLabel");
    QVERIFY(courseLine);
    const QRect exit = at(screen->exitButton());
    const QRect counter = at(screen->stepCounter());
    // The exit stands at the start side and the counter at the end side. Strict comparison of the
    // edges also rules out an overlap.
    QVERIFY(rtl ? exit.left() > counter.right() : exit.right() < counter.left());
    QVERIFY(!screen->bottomBar()->back()->isVisible());
    shoot("content");

    // An exercise checked wrong: the back button at the start side of the primary, everything
    // inside the window.
    screen->_advance();
    screen->_answerChanged(QStringLiteral("hallå"));
    screen->_check();
    // With the verdict, the reveal offer and the hint all open the screen is at its fullest, which
    // is when parts would be pushed out of the window.
    screen->_toggleHint();
    QCoreApplication::processEvents();
    LessonBottomBar* bar = screen->bottomBar();
    const QRect back = at(bar->back());
    const QRect primary = at(bar->primary());
    QVERIFY(bar->back()->isVisible());
    QVERIFY(rtl ? back.left() > primary.right() : back.right() < primary.left());
    QCOMPARE(back.height(), primary.height());
    // The new step's page is laid out on the next turn of the event loop.
    QTRY_VERIFY(at(bar).bottom() < size.height());
    QVERIFY(at(bar).width() <= 720);
    QVERIFY(primary.left() >= 0 && primary.right() < size.width());
    const QRect reveal = at(bar->reveal());
    // The reveal button lies on the end side of the result glyph, mirrored with the direction.
    // Only the left edges are compared.
    QVERIFY(rtl ? reveal.left() < at(bar->resultGlyph()).left()
                : reveal.left() > at(bar->resultGlyph()).left());
    QVERIFY(screen->hintPanel()->box()->isVisible());
    shoot("wrong");

    // The completion page, at most 640 wide.
    screen->_check(true);
    // The reveal has opened the way on, and this is the last step of a sample, so advancing leads
    // to the completion page without a submission.
    screen->_advance();
    QCoreApplication::processEvents();
    CompletionPanel* panel = screen->completionPanel();
    QVERIFY(panel);
    QVERIFY(panel->width() <= 640);
    QVERIFY(at(panel->reviewButton()).bottom() < size.height());
    const QRect backIcon = at(panel->backButton());
    QVERIFY(rtl ? backIcon.right() > size.width() / 2 : backIcon.left() < size.width() / 2);
    QCOMPARE(panel->subtitle(), strings.text("youFinished", {{"title", "Hälsningar"}}));
    shoot("done");

    // Played again, the step whose answer was shown shows it as it did then, inside the window.
    screen->_review();
    // The review starts on the introductory text, so one step on is the exercise whose answer was
    // shown.
    screen->_advance();
    QCoreApplication::processEvents();
    bar = screen->bottomBar();
    QCOMPARE(bar->resultTitle(), strings.text("hereIsTheAnswer"));
    QTRY_VERIFY(at(bar).bottom() < size.height());
    // The revealed row carries the most text, the answer and the feedback, so its own edges are
    // measured and not only those of the bar.
    QVERIFY(at(bar->resultRow()).left() >= 0 && at(bar->resultRow()).right() < size.width());
    shoot("revealed");
}

MIVO_GUARDED_TEST_MAIN(TestLessonPlayer)
#include "tst_lesson_player.moc"
