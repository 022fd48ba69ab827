// The daily goal: the card on the learn tab, the sheet that changes the goal and its track.

#include "animation_clock.h"
#include "await.h"
#include "fake_service.h"
#include "focus_guard.h"
#include "kit_rendering.h"
#include "language_tables.h"
#include "screen_fixture.h"
#include "screens/home/goal_ring.h"
#include "screens/home/goal_sheet.h"
#include "screens/home/goal_track.h"
#include "screens/home/goal_week_strip.h"
#include "screens/home/home_goal_card.h"
#include "service_paths.h"
#include "settle.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_modal_route.h"
#include "ui/kit/mivo_toast.h"

#include <QAccessible>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

using namespace mivo;
using namespace mivo::test;
using namespace std::chrono_literals;

namespace {

// The tests that save a goal set the fake's answer and count requests through this one constant,
// so both sides always speak of the same path.
const QByteArray goalPath = "/api/v1/me/study-goal";

// The statistics of a learner with the goal who studied the seconds today; none: no days at all.
StudyStats stats(int goalMinutes, std::optional<int> todaySeconds) {
    QJsonArray days;
    // No value leaves the array empty, while 0 still adds a day with no seconds. The day carries
    // the same date as `today`, which is what makes its seconds count as today's.
    if (todaySeconds)
        days.append(QJsonObject{{"date", "2026-12-15"}, {"seconds", *todaySeconds}});
    // Goes through the JSON parser, so the tests depend on the field names the model reads and not
    // on a constructor of its own.
    return StudyStats::fromJson(
        QJsonObject{{"goal_minutes", goalMinutes}, {"today", "2026-12-15"}, {"days", days}});
}

// Activity of the days given, oldest first, the last on Tuesday 2026-12-15.
LearnerActivity activity(int streak, const QList<bool>& active) {
    QJsonArray days;
    const QDate today(2026, 12, 15);
    for (qsizetype i = 0; i < active.size(); ++i) {
        // The offset runs from -(size - 1) up to 0: three entries give the 13th, 14th and 15th. An
        // empty list skips the loop and leaves activity without days.
        const QDate date = today.addDays(i - (active.size() - 1));
        days.append(QJsonObject{{"date", date.toString(Qt::ISODate)}, {"active", active[i]}});
    }
    // The streak is passed on as given and is not derived from `active`, so a test may pair a
    // streak of 12 with a single day.
    return LearnerActivity::fromJson(QJsonObject{{"current_streak", streak}, {"days", days}});
}

// A card over a feed holding the statistics and the activity, in English.
struct CardPage {
    ScreenFixture fixture;
    // Set in the constructor's body, as the card can only be made once the fixture exists and has
    // its direction.
    HomeGoalCard* card;

    explicit CardPage(CannedState state, Qt::LayoutDirection direction = Qt::LeftToRight)
        : fixture(std::move(state)) {
        // The direction comes before the card, so the card is built and first laid out in it. It
        // settles the language too: cardFollowsTheFeed passes right to left and expects Persian
        // texts.
        fixture.setDirection(direction);
        card = fixture.make<HomeGoalCard>();
        fixture.show(QSize(340, 400));
    }
};

// Signs the fixture's client in, as a sign-in stores the tokens.
struct ApiAccess : CoreApi {
    static void signIn(CoreApi& api) {
        // Naming `_saveTokens` through the derived struct is what C++ asks for when a base member
        // is protected. The resulting pointer belongs to CoreApi, so it applies to the plain
        // CoreApi passed in, without a cast.
        await((api.*(&ApiAccess::_saveTokens))(
            QJsonObject{{"access_token", "a1"}, {"refresh_token", "r1"}}));
    }
};

// The goal card over a fake service that answers the goal's saving, with its sheet opened from
// the card's link.
struct SheetPage {
    // Must stay declared before `fixture`: members are built in the order of declaration, and the
    // fixture's initialiser already reads `fake.baseUrl()`. Destruction runs the other way, so the
    // service outlives the client that talks to it.
    FakeService fake;
    ScreenFixture fixture;
    HomeGoalCard* card;
    // Turns null by itself once the sheet is deleted, which can happen after it closes.
    // sheetOpen() relies on that; a plain pointer would dangle there.
    QPointer<GoalSheet> sheet;

    explicit SheetPage(int goalMinutes, QSize size = QSize(1280, 800))
        : fixture(stateWith(goalMinutes, fake.baseUrl())) {
        // The tokens are stored before the card exists, so whatever the card or its sheet sends
        // later comes from a signed-in client.
        ApiAccess::signIn(fixture.api);
        card = fixture.make<HomeGoalCard>();
        fixture.show(size);
        QTest::mouseClick(card->editLink(), Qt::LeftButton, {}, card->editLink()->rect().center());
        // Looked up straight after the click with no waiting, so the link has to create the sheet
        // within its click handler.
        sheet = fixture.window.findChild<GoalSheet*>();
        // A QVERIFY would only return from this constructor and the test would carry on with a
        // null sheet, so a missing sheet ends the run instead.
        if (!sheet)
            qFatal("The goal sheet did not open.");
    }

    ~SheetPage() {
        // A destructor's body runs before the members go, so the client and the fake service are
        // both still alive while the last replies come in. A test that parks a reply must release
        // it before the page is destroyed, or this wait cannot be met.
        settle([this] { return noOutstandingReply(fixture.api); }, "the requests' end");
    }

    // Static because it runs in the initialiser list, before `fixture` and the members after it
    // are built.
    static CannedState stateWith(int goalMinutes, const QString& service) {
        CannedState state;
        state.service = service;
        // 300 seconds today is the "5 minutes" that savingClosesTheSheet expects in the card's
        // progress text.
        state.study = stats(goalMinutes, 300);
        return state;
    }

    bool sheetOpen() const {
        // A deleted sheet, a sheet without a route and a route that is closing all count as not
        // open. The answer therefore turns false as soon as closing begins, even if the widget is
        // still there.
        const MivoModalRoute* route = sheet ? MivoModalRoute::of(sheet) : nullptr;
        return route && !route->isClosing();
    }
    QStringList toasts() const {
        QStringList messages;
        // The search covers all descendants of the window, so a toast is found wherever it is
        // attached. Tests use an empty list as proof that no message was shown.
        for (const MivoToast* toast : fixture.window.findChildren<MivoToast*>())
            messages << toast->message();
        return messages;
    }
    void save() {
        // Clicks the real button instead of calling the sheet, so the button's disabled state
        // takes part: savingClosesTheSheet presses twice and expects one request. The sheet must
        // still exist.
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton, {},
                          sheet->saveButton()->rect().center());
    }
    // Needs at least one request to the path, since `last()` may not be called on an empty list. A
    // body without `minutes` would read as 0.
    int sentMinutes() const { return fake.requestsTo(goalPath).last().json()["minutes"].toInt(); }
};

// Sends the key to the widget; gives whether it was handled there.
bool keyHandled(QWidget* widget, Qt::Key key) {
    // A key event starts out accepted and QWidget's own handler ignores it, so the flag left after
    // sending tells whether the key was taken. Qt offers an ignored key to the parent widgets as
    // well, so a result of false means that they passed on it too.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    return press.isAccepted();
}

// A press, move or release of the left button at x, halfway down; `held` the buttons down after it.
void mouse(QWidget* widget, QEvent::Type type, qreal x, Qt::MouseButtons held = Qt::LeftButton) {
    // x is not limited to the widget, so a drag can be taken beyond either end, for example to
    // 1000 or -600 on a track 400 wide.
    const QPointF at(x, widget->height() / 2.0);
    // Follows Qt's rule for mouse events: a move names no button of its own and only tells which
    // are held, while a press or release names the one that changed. A release must therefore be
    // sent with `held` set to Qt::NoButton, as the default says the left button is still down.
    QMouseEvent event(type, at, widget->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

class TestHomeGoal : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, also after a failed one.
    // trackMovesOverItsDuration leaves reduced motion on and relies on this to turn it off.
    void cleanup() { MivoMotion::setReduced(false); }

    void nearestOption_data();
    void nearestOption();
    void tiersAndTheirColours_data();
    void tiersAndTheirColours();
    void plannedHours_data();
    void plannedHours();

    void trackMapsThePointerToSteps_data();
    void trackMapsThePointerToSteps();
    void trackDragRaisesTheGoalTowardsTheEndSide_data();
    void trackDragRaisesTheGoalTowardsTheEndSide();
    void arrowKeysStepByDirection_data();
    void arrowKeysStepByDirection();
    void trackIsASliderForScreenReaders();
    void trackMovesOverItsDuration();
    void trackPaintsTheFillFromTheStartSide_data();
    void trackPaintsTheFillFromTheStartSide();

    void sheetOpensAtTheNearestOptionAndShowsItsTier();
    void sheetKeepsItsChoiceWhenTheFeedChanges();
    void savingClosesTheSheet();
    void failedSaveRollsBackAndKeepsTheSheet();
    void failureAfterDismissalReachesOnlyTheFeed();

    void cardRingAndTexts_data();
    void cardRingAndTexts();
    void cardFollowsTheFeed();
    void streakColour_data();
    void streakColour();
    void weekStripShowsTheLastSevenDays_data();
    void weekStripShowsTheLastSevenDays();
    void weekStripColoursAndLetters();
};

void TestHomeGoal::nearestOption_data() {
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("nearest");
    QTest::newRow("an option") << 15 << 15;
    QTest::newRow("12 rounds down") << 12 << 10;
    QTest::newRow("13 rounds up") << 13 << 15;
    // The options are 5, 10, 15, 20, 30, 45, 60 and 90. 25 lies 5 from both 20 and 30, and 75 lies
    // 15 from both 60 and 90; a tie goes to the smaller goal.
    QTest::newRow("25 ties: the smaller") << 25 << 20;
    QTest::newRow("75 ties: the smaller") << 75 << 60;
    // 7 away from 45 against 8 from 30: the gaps between options differ, so dividing by a fixed
    // step would not find the nearest one.
    QTest::newRow("38 is nearer 45") << 38 << 45;
    // Goals outside the range, including 0 and negative ones, end at the first or last option
    // instead of giving an invalid index.
    QTest::newRow("0 opens at the first") << 0 << 5;
    QTest::newRow("negative") << -20 << 5;
    QTest::newRow("100 opens at the last") << 100 << 90;
    QTest::newRow("far above") << 100000 << 90;
}

void TestHomeGoal::nearestOption() {
    QFETCH(int, minutes);
    QFETCH(int, nearest);
    // `_nearest` gives a position in `options`, not minutes, so the result is looked up before it
    // is compared.
    QCOMPARE(GoalSheet::options[std::size_t(GoalSheet::_nearest(minutes))], nearest);
}

void TestHomeGoal::tiersAndTheirColours_data() {
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("tier");
    QTest::addColumn<QColor>("colour");
    // The colours are spelled out here and not taken from the sheet, so a changed tier colour
    // shows up as a failure.
    const QColor blue = mivoArgb(0xFF7489DA);
    const QColor teal = mivoArgb(0xFF4CC4C4);
    const QColor amber = mivoArgb(0xFFEBA53B);
    const QColor orange = mivoArgb(0xFFF08A4B);
    const QColor red = mivoArgb(0xFFE86A60);
    QTest::newRow("5, the top of tier 1") << 5 << 1 << blue;
    QTest::newRow("10") << 10 << 2 << teal;
    QTest::newRow("15, the top of tier 2") << 15 << 2 << teal;
    QTest::newRow("20") << 20 << 3 << amber;
    QTest::newRow("30, the top of tier 3") << 30 << 3 << amber;
    QTest::newRow("45") << 45 << 4 << orange;
    QTest::newRow("60, the top of tier 4") << 60 << 4 << orange;
    QTest::newRow("90") << 90 << 5 << red;
}

void TestHomeGoal::tiersAndTheirColours() {
    QFETCH(int, minutes);
    QFETCH(int, tier);
    QFETCH(QColor, colour);
    QCOMPARE(GoalSheet::_tierOf(minutes), tier);
    // The colour is asked for by tier, not by minutes. Using the expected tier keeps this check
    // independent of the `_tierOf` result above.
    QCOMPARE(GoalSheet::_tierColor(tier), colour);
}

void TestHomeGoal::plannedHours_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("shown");
    // The total is minutes times days, shown in minutes below 60 and in hours from there on: 5 * 7
    // = 35 stays in minutes, while 5 * 30 = 150 becomes 2.5 h.
    QTest::newRow("under an hour: minutes") << "en" << 5 << 7 << "35 min";
    QTest::newRow("a half") << "en" << 5 << 30 << "2.5 h";
    QTest::newRow("one decimal") << "en" << 5 << 365 << "30.4 h";
    // 10 * 7 = 70 minutes is 1.17 hours, shown with one decimal as 1.2.
    QTest::newRow("rounded down") << "en" << 10 << 7 << "1.2 h";
    // 300 minutes is exactly 5 hours, and a zero decimal is dropped rather than shown as 5.0.
    QTest::newRow("whole hours") << "en" << 10 << 30 << "5 h";
    QTest::newRow("year of 10") << "en" << 10 << 365 << "60.8 h";
    // 45 * 7 = 315 minutes is exactly 5.25 hours. A formatter that rounds halves to even would
    // give 5.2, so this row fixes that halves go up.
    QTest::newRow("a second decimal of 5 raises") << "en" << 45 << 7 << "5.3 h";
    // 15 * 365 = 5475 minutes is 91.25 hours, the same exact half with larger numbers.
    QTest::newRow("the same in a year") << "en" << 15 << 365 << "91.3 h";
    QTest::newRow("90 a week") << "en" << 90 << 7 << "10.5 h";
    QTest::newRow("90 a month") << "en" << 90 << 30 << "45 h";
    QTest::newRow("90 a year") << "en" << 90 << 365 << "547.5 h";
    // The border between the two units: 60 minutes already counts as hours.
    QTest::newRow("exactly one hour") << "en" << 60 << 1 << "1 h";
    // The Persian rows repeat totals from above, so only the digits, the decimal sign and the unit
    // can make them differ.
    QTest::newRow("Persian decimal sign") << "fa" << 45 << 7 << QStringLiteral("۵٫۳ ساعت");
    QTest::newRow("Persian whole hours") << "fa" << 10 << 30 << QStringLiteral("۵ ساعت");
    QTest::newRow("Persian minutes") << "fa" << 5 << 7 << QStringLiteral("۳۵ دقیقه");
}

void TestHomeGoal::plannedHours() {
    QFETCH(QString, language);
    QFETCH(int, minutes);
    QFETCH(int, days);
    QFETCH(QString, shown);
    QCOMPARE(GoalSheet::_hours(language == "fa" ? persian() : english(), minutes, days), shown);
}

void TestHomeGoal::trackMapsThePointerToSteps_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<qreal>("x");
    QTest::addColumn<int>("step");
    // 400 wide: steps 18 px in from each edge, 52 apart.
    QTest::newRow("ltr: first step") << Qt::LeftToRight << 18.0 << 0;
    // A press outside the line of steps takes the nearest end: 2 lies before the first step at 18,
    // and 399 lies past the last at 18 + 7 * 52 = 382.
    QTest::newRow("ltr: before the line") << Qt::LeftToRight << 2.0 << 0;
    QTest::newRow("ltr: third step") << Qt::LeftToRight << 174.0 << 3;
    // (147 - 18) / 52 is 2.48 and gives step 2; one pixel on, 130 / 52 is exactly 2.5 and gives
    // step 3.
    QTest::newRow("ltr: just under a half") << Qt::LeftToRight << 147.0 << 2;
    QTest::newRow("ltr: a half rounds up") << Qt::LeftToRight << 148.0 << 3;
    QTest::newRow("ltr: past the end") << Qt::LeftToRight << 399.0 << 7;
    QTest::newRow("rtl: first step at the right") << Qt::RightToLeft << 382.0 << 0;
    QTest::newRow("rtl: the left end is the last") << Qt::RightToLeft << 1.0 << 7;
    QTest::newRow("rtl: third step") << Qt::RightToLeft << 226.0 << 3;
    // Right to left measures from the other edge: 400 - 252 = 148, the same half as above, so a
    // half goes to the later step and not simply to the larger x. 253 mirrors to 147 and stays on
    // step 2.
    QTest::newRow("rtl: a half rounds up") << Qt::RightToLeft << 252.0 << 3;
    QTest::newRow("rtl: just under a half") << Qt::RightToLeft << 253.0 << 2;
}

void TestHomeGoal::trackMapsThePointerToSteps() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(qreal, x);
    QFETCH(int, step);
    // Starts on step 5, which no row expects, so each press asks for a step other than the current
    // one.
    GoalTrack track(8, 5, Qt::red);
    track.setLayoutDirection(direction);
    track.resize(400, GoalTrack::trackHeight);
    // The spy has to be in place before the press, as it records only signals sent after its
    // creation.
    QSignalSpy picked(&track, &GoalTrack::picked);
    mouse(&track, QEvent::MouseButtonPress, x);
    QCOMPARE(picked.size(), 1);
    QCOMPARE(picked.first().first().toInt(), step);
    // The step's centre lies where a press picks it.
    QCOMPARE(track.indexAt(track.stepX(step)), step);
}

void TestHomeGoal::trackDragRaisesTheGoalTowardsTheEndSide_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("left to right") << Qt::LeftToRight;
    QTest::newRow("right to left") << Qt::RightToLeft;
}

void TestHomeGoal::trackDragRaisesTheGoalTowardsTheEndSide() {
    QFETCH(Qt::LayoutDirection, direction);
    GoalTrack track(8, 0, Qt::red);
    track.setLayoutDirection(direction);
    track.resize(400, GoalTrack::trackHeight);
    // The test applies each pick to the track itself, so `index()` below reads back what the drag
    // last picked.
    connect(&track, &GoalTrack::picked, &track, &GoalTrack::setIndex);
    const bool rtl = direction == Qt::RightToLeft;
    // Distances are given from the start side and mirrored for right to left: 20 becomes x = 380.
    // The same steps are then expected in both directions.
    const auto fromStart = [&](qreal x) { return rtl ? 400 - x : x; };
    mouse(&track, QEvent::MouseButtonPress, fromStart(20));
    QCOMPARE(track.index(), 0);
    // (122 - 18) / 52 = 2, and below (330 - 18) / 52 = 6, both exactly on a step's centre.
    mouse(&track, QEvent::MouseMove, fromStart(122));
    QCOMPARE(track.index(), 2);
    mouse(&track, QEvent::MouseMove, fromStart(330));
    QCOMPARE(track.index(), 6);
    // Far outside the widget, at x = -600 when right to left, the drag goes on and stays at the
    // last step.
    mouse(&track, QEvent::MouseMove, fromStart(1000));
    QCOMPARE(track.index(), 7);
    // Sent with no button held, as the button is up after a release. If the move that follows
    // counted as a drag, it would pick step 0.
    mouse(&track, QEvent::MouseButtonRelease, fromStart(1000), Qt::NoButton);
    // A move without the button pressed is no drag.
    mouse(&track, QEvent::MouseMove, fromStart(20), Qt::NoButton);
    QCOMPARE(track.index(), 7);
}

void TestHomeGoal::arrowKeysStepByDirection_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<int>("from");
    // The key travels as a plain int, so the rows cast it and the test casts it back to Qt::Key.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<bool>("handled");
    QTest::newRow("ltr: right is forward")
        << Qt::LeftToRight << 15 << int(Qt::Key_Right) << 20 << true;
    QTest::newRow("ltr: left is back") << Qt::LeftToRight << 15 << int(Qt::Key_Left) << 10 << true;
    QTest::newRow("rtl: left is forward")
        << Qt::RightToLeft << 15 << int(Qt::Key_Left) << 20 << true;
    QTest::newRow("rtl: right is back")
        << Qt::RightToLeft << 15 << int(Qt::Key_Right) << 10 << true;
    QTest::newRow("ltr: up") << Qt::LeftToRight << 15 << int(Qt::Key_Up) << 20 << true;
    QTest::newRow("rtl: up") << Qt::RightToLeft << 15 << int(Qt::Key_Up) << 20 << true;
    QTest::newRow("down") << Qt::RightToLeft << 15 << int(Qt::Key_Down) << 10 << true;
    // At either end the step stays put, yet the key still counts as handled, so it does not travel
    // on to a parent widget.
    QTest::newRow("down at the first") << Qt::LeftToRight << 5 << int(Qt::Key_Down) << 5 << true;
    QTest::newRow("back at the first") << Qt::RightToLeft << 5 << int(Qt::Key_Right) << 5 << true;
    QTest::newRow("up at the last") << Qt::LeftToRight << 90 << int(Qt::Key_Up) << 90 << true;
    QTest::newRow("forward at the last")
        << Qt::RightToLeft << 90 << int(Qt::Key_Left) << 90 << true;
    // Only the arrow keys are taken; the others must stay unaccepted so that the widgets around
    // the track can use them.
    QTest::newRow("other keys pass") << Qt::LeftToRight << 15 << int(Qt::Key_Home) << 15 << false;
    QTest::newRow("space passes") << Qt::RightToLeft << 15 << int(Qt::Key_Space) << 15 << false;
}

void TestHomeGoal::arrowKeysStepByDirection() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, minutes);
    QFETCH(bool, handled);
    CannedState state;
    state.study = stats(from, 0);
    ScreenFixture fixture(state);
    fixture.setDirection(direction);
    // Built directly on the window without the card or a modal route, as only the sheet and its
    // track matter here. The window is its parent and deletes it.
    auto* sheet = new GoalSheet(*fixture.feed, AppStrings::of(&fixture.window), &fixture.window);
    fixture.show(QSize(440, 700));
    // Holds because the rows start from 5, 15 or 90, which are options themselves, so opening does
    // not move the goal.
    QCOMPARE(sheet->_minutes(), from);
    QCOMPARE(keyHandled(sheet->track(), Qt::Key(key)), handled);
    QCOMPARE(sheet->_minutes(), minutes);
    // The sheet and its track each hold an index, and the two must agree after a key.
    QCOMPARE(sheet->track()->index(), sheet->_index());
    // A key repeat steps again.
    if (handled && minutes != from) {
        // The last argument marks the event as an auto-repeat, as Qt sends while a key is held
        // down.
        QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(sheet->track(), &repeat);
        // Only the rows that moved from 15 get here. 15 is index 2, so two steps lead to index 4
        // (30 minutes) or index 0 (5 minutes), both inside the range.
        QCOMPARE(sheet->_index(), GoalSheet::_nearest(from) + 2 * (minutes > from ? 1 : -1));
    }
}

void TestHomeGoal::trackIsASliderForScreenReaders() {
    CannedState state;
    state.study = stats(20, 0);
    ScreenFixture fixture(state);
    auto* sheet = new GoalSheet(*fixture.feed, persian(), &fixture.window);
    fixture.show(QSize(440, 700));
    GoalTrack* track = sheet->track();
    QCOMPARE(track->focusPolicy(), Qt::StrongFocus);
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(track);
    QVERIFY(node);
    QCOMPARE(node->role(), QAccessible::Slider);
    QCOMPARE(node->text(QAccessible::Name), persian().text(QStringLiteral("goalSheetTitle")));
    // The spoken value is the goal in words, while the numeric value checked below is the step: 20
    // minutes is step 3 of 0 to 7.
    QCOMPARE(node->text(QAccessible::Value), QStringLiteral("۲۰ دقیقه"));
    QAccessibleValueInterface* value = node->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->currentValue().toInt(), 3);
    QCOMPARE(value->maximumValue().toInt(), 7);
    // Setting the value chooses that option, as a press does.
    value->setCurrentValue(6);
    // Step 6 is 60 minutes. The sheet's choice changes with it, so the value text read next has to
    // be the new one, one hour.
    QCOMPARE(sheet->_minutes(), 60);
    QCOMPARE(node->text(QAccessible::Value), QStringLiteral("۱ ساعت"));
}

void TestHomeGoal::trackMovesOverItsDuration() {
    // Stands in for real time, so the animation moves only as far as the test advances it and the
    // result does not hang on the machine's speed.
    AnimationClock clock;
    GoalTrack track(8, 0, Qt::red);
    track.resize(400, GoalTrack::trackHeight);
    track.show();
    MivoMotion::setReduced(false);
    track.setIndex(4);
    // The index takes the new value at once; `shownStep()` is the drawn position, which follows
    // over 160 ms.
    QCOMPARE(track.index(), 4);
    clock.advance(0ms);
    QCOMPARE(track.shownStep(), 0.0);
    // Easing out: past the middle at half the time.
    clock.advance(80ms);
    // Steady movement from 0 to 4 would be at exactly 2 after 80 of 160 ms, so being above 2 shows
    // the easing, and being below 4 shows that it has not arrived.
    QVERIFY(track.shownStep() > 2 && track.shownStep() < 4);
    clock.advance(80ms);
    QCOMPARE(track.shownStep(), 4.0);
    // Under reduced motion it jumps.
    MivoMotion::setReduced(true);
    track.setIndex(1);
    // Checked without advancing the clock, so the jump has to happen inside `setIndex()`.
    QCOMPARE(track.shownStep(), 1.0);
}

void TestHomeGoal::trackPaintsTheFillFromTheStartSide_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("left to right") << Qt::LeftToRight;
    QTest::newRow("right to left") << Qt::RightToLeft;
}

void TestHomeGoal::trackPaintsTheFillFromTheStartSide() {
    QFETCH(Qt::LayoutDirection, direction);
    const QColor colour = mivoArgb(0xFF4CC4C4);
    GoalTrack track(8, 3, colour);
    const QImage image = paintedIn(track, direction, QSize(400, GoalTrack::trackHeight));
    const auto at = [&](qreal fromStart) {
        // Mirrors the distance for right to left, so the same four samples serve both directions.
        const int x = int(direction == Qt::RightToLeft ? 400 - fromStart : fromStart);
        return image.pixelColor(x, GoalTrack::trackHeight / 2);
    };
    // The fill between the first steps, the rail beyond the thumb, the thumb's core on step 3.
    QVERIFY(near(at(44), colour));
    // 44 is midway between step 0 at 18 and step 1 at 70. 300 lies between steps 5 and 6, well
    // past the thumb on step 3 at 174.
    QVERIFY(near(at(300), MivoColors::raised));
    QVERIFY(near(at(18 + 3 * 52), colour));
    // 12 px out from its centre the thumb is white, around the coloured core sampled above.
    QVERIFY(near(at(18 + 3 * 52 + 12), MivoColors::white));
}

void TestHomeGoal::sheetOpensAtTheNearestOptionAndShowsItsTier() {
    SheetPage page(25);
    GoalSheet* sheet = page.sheet;
    // A goal of 25 is no option and lies as far from 20 as from 30, so the sheet opens at the
    // smaller.
    QCOMPARE(sheet->_minutes(), 20);
    QCOMPARE(sheet->minutesText()->text(), QStringLiteral("۲۰"));
    QCOMPARE(sheet->tierName()->text(), persian().text(QStringLiteral("goalTier3")));
    QCOMPARE(sheet->tierDescription()->text(), persian().text(QStringLiteral("goalTierDesc3")));
    QCOMPARE(sheet->track()->color(), GoalSheet::_tierColor(3));
    // The tiles cover 7, 30 and 365 days. At 20 minutes these are 140, 600 and 7300 minutes, so
    // 2.33, 10 and 121.67 hours before rounding.
    QCOMPARE(sheet->tileTimes(), (QStringList{QStringLiteral("۲٫۳ ساعت"), QStringLiteral("۱۰ ساعت"),
                                              QStringLiteral("۱۲۱٫۷ ساعت")}));
    // `_set` takes an option's index: 7 is 90 minutes, and 630 minutes a week make 10.5 hours.
    sheet->_set(7);
    QCOMPARE(sheet->minutesText()->text(), QStringLiteral("۹۰"));
    QCOMPARE(sheet->tierName()->text(), persian().text(QStringLiteral("goalTier5")));
    QCOMPARE(sheet->track()->index(), 7);
    QCOMPARE(sheet->tileTimes().first(), QStringLiteral("۱۰٫۵ ساعت"));
    // Out of range: cut to the ends.
    sheet->_set(12);
    QCOMPARE(sheet->_minutes(), 90);
    sheet->_set(-3);
    QCOMPARE(sheet->_minutes(), 5);
    QCOMPARE(sheet->tierName()->text(), persian().text(QStringLiteral("goalTier1")));
}

void TestHomeGoal::sheetKeepsItsChoiceWhenTheFeedChanges() {
    SheetPage page(15);
    // Index 1 is 10 minutes, which differs from both the opening goal of 15 and the refreshed 45,
    // so the check below cannot pass by chance.
    page.sheet->_set(1);
    // A refresh brings another goal: the card follows, the sheet keeps the learner's choice.
    page.fixture.feed->addStudyLocal(60);
    CannedState refreshed;
    refreshed.study = stats(45, 0);
    page.fixture.feed->seed(refreshed);
    QCOMPARE(page.sheet->_minutes(), 10);
    QVERIFY(page.card->progressText()->text().contains(QStringLiteral("۴۵")));
}

void TestHomeGoal::savingClosesTheSheet() {
    SheetPage page(15);
    // Parked, the answer is held until `releaseHeld()`. That gives the test a stretch in which the
    // save is under way and its state can be checked.
    page.fake.set("PUT", goalPath, FakeReply::json(QJsonObject{{"goal_minutes", 30}}).parked());
    QVERIFY(QTest::qWaitFor([&] { return page.sheetOpen(); }, 2000));
    page.sheet->_set(4);
    page.save();
    // The goal shows at once, behind the sheet, while the button waits.
    QVERIFY(page.sheet->isSaving());
    QVERIFY(!page.sheet->saveButton()->pressState().enabled);
    // The feed already has the new goal although no answer has come, and the card's text follows
    // from it.
    QCOMPARE(page.fixture.feed->study().goalMinutes(), 30);
    QCOMPARE(page.card->progressText()->text(),
             persian().text(QStringLiteral("goalProgress"),
                            {{QStringLiteral("done"), QStringLiteral("۵ دقیقه")},
                             {QStringLiteral("goal"), QStringLiteral("۳۰ دقیقه")}}));
    // A second press while saving sends nothing more.
    page.save();
    // The click only starts the request, so the test waits until the service holds it; releasing
    // earlier could find nothing to release.
    settle([&] { return page.fake.heldCount() == 1; }, "the goal request");
    page.fake.releaseHeld();
    settle([&] { return !page.sheetOpen(); }, "the sheet to close");
    // Counted after the sheet has closed, so a request from the second press would show here.
    QCOMPARE(page.fake.requestsTo(goalPath).size(), 1);
    QCOMPARE(page.sentMinutes(), 30);
    QCOMPARE(page.fixture.feed->study().goalMinutes(), 30);
    QVERIFY(page.toasts().isEmpty());
}

void TestHomeGoal::failedSaveRollsBackAndKeepsTheSheet() {
    SheetPage page(15, QSize(420, 800));
    page.fake.set("PUT", goalPath, paths::failure(500));
    page.sheet->_set(6);
    page.save();
    // The end of saving is the signal to wait for, since a failed save leaves the sheet open.
    settle([&] { return !page.sheet->isSaving(); }, "the failed save");
    QVERIFY(page.sheetOpen());
    // Compares the whole list, so a second toast for the same failure would fail the test too.
    QCOMPARE(page.toasts(), QStringList{persian().text(QStringLiteral("unexpectedError"))});
    // The goal of 60 that was shown ahead of the answer is taken back to the 15 from before the
    // save.
    QCOMPARE(page.fixture.feed->study().goalMinutes(), 15);
    QVERIFY(page.card->progressText()->text().contains(QStringLiteral("۱۵")));
    // The sheet stays on the choice, ready to save again.
    QCOMPARE(page.sheet->_minutes(), 60);
    QVERIFY(page.sheet->saveButton()->pressState().enabled);
    // Replaces the failing answer for the same path, so the second press succeeds. The path then
    // counts two requests, the failed one included.
    page.fake.set("PUT", goalPath, FakeReply::json(QJsonObject{{"goal_minutes", 60}}));
    page.save();
    settle([&] { return !page.sheetOpen(); }, "the sheet to close");
    QCOMPARE(page.fake.requestsTo(goalPath).size(), 2);
    QCOMPARE(page.fixture.feed->study().goalMinutes(), 60);
}

void TestHomeGoal::failureAfterDismissalReachesOnlyTheFeed() {
    SheetPage page(15);
    page.fake.set("PUT", goalPath, paths::failure(503).parked());
    page.sheet->_set(0);
    page.save();
    settle([&] { return page.fake.heldCount() == 1; }, "the goal request");
    // Closes the sheet while its request is still held, so the failure arrives with no open sheet
    // to report to.
    MivoModalRoute::close(page.sheet);
    QVERIFY(!page.sheetOpen());
    // Dismissing the sheet does not cancel the save: the feed keeps the goal of 5 until the answer
    // arrives.
    QCOMPARE(page.fixture.feed->study().goalMinutes(), 5);
    page.fake.releaseHeld();
    settle([&] { return noOutstandingReply(page.fixture.api); }, "the failed save");
    // Waited for separately, because the reply may be finished before the feed has acted on it.
    settle([&] { return page.fixture.feed->study().goalMinutes() == 15; }, "the roll-back");
    QVERIFY(page.toasts().isEmpty());
}

void TestHomeGoal::cardRingAndTexts_data() {
    QTest::addColumn<int>("goal");
    QTest::addColumn<int>("today");
    QTest::addColumn<bool>("reached");
    QTest::addColumn<int>("ringMinutes");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QString>("progress");
    QTest::addColumn<QString>("status");
    const QString reachedText = english().text(QStringLiteral("goalReached"));
    // The ring counts full minutes, so 59 seconds is 0, while the texts count the started minute:
    // 1 done, 10 - 1 = 9 to go. The ratio uses the seconds themselves, 59 of 600.
    QTest::newRow("59 seconds: 0 in the ring, 1 in the texts")
        << 10 << 59 << false << 0 << 59 / 600.0 << "1 min of 10 min"
        << "9 min to go";
    QTest::newRow("half way") << 20 << 600 << false << 10 << 0.5 << "10 min of 20 min"
                              << "10 min to go";
    // Reaching the goal includes the exact second, 600 of 10 * 60. The -1 is not compared with
    // anything, as a reached goal shows a check in place of minutes.
    QTest::newRow("exactly at the goal")
        << 10 << 600 << true << -1 << 1.0 << "10 min of 10 min" << reachedText;
    // 5400 of 600 seconds would be a ratio of 9; it is held at 1, while the progress text still
    // tells the full time.
    QTest::newRow("past the goal")
        << 10 << 5400 << true << -1 << 1.0 << "1 h 30 min of 10 min" << reachedText;
    // With no goal there is nothing to divide by, so the ratio is 0 and the check stays away
    // however much was studied.
    QTest::newRow("a goal of 0 is never reached")
        << 0 << 300 << false << 5 << 0.0 << "5 min of 0 min"
        << "0 min to go";
    QTest::newRow("nothing yet") << 15 << 0 << false << 0 << 0.0 << "0 min of 15 min"
                                 << "15 min to go";
}

void TestHomeGoal::cardRingAndTexts() {
    QFETCH(int, goal);
    QFETCH(int, today);
    QFETCH(bool, reached);
    QFETCH(int, ringMinutes);
    QFETCH(qreal, ratio);
    QFETCH(QString, progress);
    QFETCH(QString, status);
    CannedState state;
    state.study = stats(goal, today);
    CardPage page(state);
    GoalRing* ring = page.card->ring();
    QCOMPARE(ring->showsCheck(), reached);
    // A reached goal must give no minutes at all, which is not the same as 0.
    QCOMPARE(ring->shownMinutes(), reached ? std::nullopt : std::optional<int>(ringMinutes));
    QCOMPARE(ring->value(), ratio);
    QCOMPARE(ring->width(), GoalRing::diameter);
    QCOMPARE(page.card->progressText()->text(), progress);
    QCOMPARE(page.card->statusText()->text(), status);
    QCOMPARE(page.card->editLink()->label(), english().text(QStringLiteral("goalEdit")));
}

void TestHomeGoal::cardFollowsTheFeed() {
    CannedState state;
    state.study = stats(10, 0);
    CardPage page(state, Qt::RightToLeft);
    QCOMPARE(page.card->ring()->shownMinutes(), 0);
    // Study is added in seconds: 30 and then 600 pass the goal of 10 minutes, and the card has to
    // follow without being rebuilt.
    page.fixture.feed->addStudyLocal(30);
    page.fixture.feed->addStudyLocal(600);
    QVERIFY(page.card->ring()->showsCheck());
    QCOMPARE(page.card->statusText()->text(), persian().text(QStringLiteral("goalReached")));
    // Statistics without days: nothing studied today.
    CannedState empty;
    empty.study = stats(10, std::nullopt);
    page.fixture.feed->seed(empty);
    // Seeding replaces the statistics, including the seconds added locally. The ring goes back
    // from the check to 0 minutes, and the whole goal is left again.
    QCOMPARE(page.card->ring()->shownMinutes(), 0);
    QCOMPARE(page.card->statusText()->text(),
             persian().text(QStringLiteral("goalLeft"),
                            {{QStringLiteral("left"), QStringLiteral("۱۰ دقیقه")}}));
}

void TestHomeGoal::streakColour_data() {
    QTest::addColumn<int>("streak");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("none") << 0 << MivoColors::muted;
    QTest::newRow("one day") << 1 << mivoArgb(0xFFF6C873);
    QTest::newRow("many") << 12 << mivoArgb(0xFFF6C873);
}

void TestHomeGoal::streakColour() {
    QFETCH(int, streak);
    QFETCH(QColor, colour);
    CannedState state;
    // One active day is enough for every row, because the card shows the streak it is given and
    // does not count the days.
    state.activity = activity(streak, {true});
    CardPage page(state);
    QCOMPARE(page.card->streakColor(), colour);
    QCOMPARE(page.card->streakText()->text(), QString::number(streak));
}

void TestHomeGoal::weekStripShowsTheLastSevenDays_data() {
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("shown");
    // Of ten days the three oldest are dropped, leaving the 9th to the 15th. Fewer than seven are
    // shown as they are, without filling up.
    QTest::newRow("more than seven") << 10 << 7;
    QTest::newRow("seven") << 7 << 7;
    QTest::newRow("fewer") << 3 << 3;
    QTest::newRow("none: no strip") << 0 << 0;
}

void TestHomeGoal::weekStripShowsTheLastSevenDays() {
    QFETCH(int, days);
    QFETCH(int, shown);
    QList<bool> active;
    for (int i = 0; i < days; ++i)
        active.append(i % 2 == 0);
    CannedState state;
    state.activity = activity(1, active);
    CardPage page(state);
    GoalWeekStrip* strip = page.card->weekStrip();
    // With no days the strip is hidden instead of standing empty in the card.
    QCOMPARE(strip->isVisible(), shown > 0);
    QCOMPARE(strip->days().size(), shown);
    if (shown > 0)
        QCOMPARE(strip->days().last().date(), QStringLiteral("2026-12-15"));
}

void TestHomeGoal::weekStripColoursAndLetters() {
    // Wednesday to Tuesday; the first day active, today not yet.
    const LearnerActivity week = activity(0, {true, false, false, false, false, true, false});
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        GoalWeekStrip strip;
        strip.setDays(week.week(), english().list(QStringLiteral("weekdayNames")));
        // The letters are in date order in both directions; only the placing of the boxes is
        // mirrored.
        QCOMPARE(strip.letters(), (QStringList{"W", "T", "F", "S", "S", "M", "T"}));
        const QImage image = paintedIn(strip, direction, QSize(300, strip.sizeHint().height()));
        const auto centreOf = [&](int i) { return strip.boxRect(i).center().toPoint(); };
        // The first day at the start side.
        QCOMPARE(centreOf(0).x() < centreOf(6).x(), direction == Qt::LeftToRight);
        QVERIFY(near(image.pixelColor(centreOf(0)), MivoColors::gold));
        QVERIFY(near(image.pixelColor(centreOf(1)), MivoColors::raised));
        // Index 5 is Monday the 14th, the second active day, which shows that a gap of inactive
        // days does not end the colouring.
        QVERIFY(near(image.pixelColor(centreOf(5)), MivoColors::gold));
        // Today, not active yet: dark amber inside an amber outline.
        QVERIFY(near(image.pixelColor(centreOf(6)), MivoColors::warm));
        const QRectF today = strip.boxRect(6);
        // One pixel below the top edge, halfway across, the sample falls on the outline and not on
        // the fill checked above.
        QVERIFY(near(image.pixelColor(QPoint(int(today.center().x()), int(today.top()) + 1)),
                     MivoColors::gold));
    }
    // Persian names give their first letter; a day that cannot be read counts as Monday.
    const QStringList names = persian().list(QStringLiteral("weekdayNames"));
    // With the 15th a Tuesday, the 19th is a Saturday and the 20th a Sunday, so the two rows also
    // cover the end of the weekday list.
    QCOMPARE(GoalWeekStrip::letterOf(QStringLiteral("2026-12-19"), names), QStringLiteral("ش"));
    QCOMPARE(GoalWeekStrip::letterOf(QStringLiteral("2026-12-20"), names), QStringLiteral("ی"));
    QCOMPARE(GoalWeekStrip::letterOf(QStringLiteral("not a day"), names), QStringLiteral("د"));
}

MIVO_GUARDED_TEST_MAIN(TestHomeGoal)
#include "tst_home_goal.moc"
