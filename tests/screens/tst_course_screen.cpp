/*
 * Runs the course page against canned state and a fake service, then reads what it shows, where it
 * goes and which requests it sent. CoursePage ties this together: a World says what the learner
 * has, and from it come both the state the page starts with and the service's later answers. Its
 * constructor returns after the first load, so a test begins with a settled page. From there a
 * test changes an answer, presses something or signals a change, waits with settle, and compares
 * widgets, route, revision or request counts. Expected texts come from the string tables by key,
 * not from literals.
 */
#include "animation_clock.h"
#include "app/mivo_links.h"
#include "app/mivo_screen.h"
#include "app/mivo_top_bar.h"
#include "await.h"
#include "fake_service.h"
#include "focus_guard.h"
#include "l10n/app_strings.h"
#include "l10n/direction_of.h"
#include "l10n/study_duration.h"
#include "language_tables.h"
#include "screen_fixture.h"
#include "screens/course/course_about_card.h"
#include "screens/course/course_columns.h"
#include "screens/course/course_hero.h"
#include "screens/course/course_placement_entry.h"
#include "screens/course/course_preview.h"
#include "screens/course/course_section_card.h"
#include "screens/course_screen.h"
#include "service_paths.h"
#include "settle.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/hero_button.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_modal_route.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_path_row.h"
#include "ui/kit/mivo_toast.h"
#include "ui/motion.h"

#include <QAccessible>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace mivo;
using namespace mivo::test;

namespace {

// The three paths below spell out c1 and the enrolment id e1 that enrollmentJson gives, so these
// values have to change together.
const QString courseId = QStringLiteral("c1");
const QByteArray roadmapPath = "/api/v1/enrollments/e1/roadmap";
const QByteArray enrolPath = "/api/v1/courses/c1/enrollments";
const QByteArray leavePath = "/api/v1/enrollments/e1";

// The counts are read back by tests: the preview's pills expect 3 lessons, 2 sections and 1 bonus.
QJsonObject courseJson(const QString& title = QStringLiteral("Swedish")) {
    return QJsonObject{{"id", courseId},
                       {"code", "sv"},
                       {"title", title},
                       {"description", "From the first hello to ordering a coffee."},
                       {"skill", QJsonObject{{"name", "Swedish"}}},
                       {"lesson_count", 3},
                       {"section_count", 2},
                       {"bonus_count", 1},
                       {"free_node_count", 2}};
}

// One of three by default, which agrees with the nodes of roadmapJson: n1 completed, n2 and n3
// still open.
QJsonObject enrollmentJson(int completed = 1, int required = 3) {
    return QJsonObject{{"id", "e1"},
                       {"course_id", courseId},
                       {"completed_count", completed},
                       {"required_count", required}};
}

// Titles are built from the keys, so key n1 in section s1 gives "Lesson n1" and "Section s1", the
// texts the hero rows expect.
QJsonObject node(const char* key, const char* section, const char* state, int order,
                 const char* kind = "required") {
    QJsonObject made{{"key", key},
                     {"title", QStringLiteral("Lesson %1").arg(QLatin1String(key))},
                     {"section_key", section},
                     {"section_title", QStringLiteral("Section %1").arg(QLatin1String(section))},
                     {"state", state},
                     {"kind", kind}};
    // An order of 0 leaves the field out of the object altogether instead of sending a zero.
    if (order > 0)
        made.insert("required_order", order);
    return made;
}

// The defaults describe an exam without an attempt; a passed one is given its score and attempts,
// such as 85 and 1.
QJsonObject exam(const char* section, const char* state, int best = 0, int attempts = 0) {
    return QJsonObject{{"section_key", section},
                       {"title", QStringLiteral("Exam %1").arg(QLatin1String(section))},
                       {"state", state},
                       {"best_score", best},
                       {"attempts", attempts}};
}

// Two sections: the first with a completed and a current lesson and a passed exam, the second
// locked.
QJsonObject roadmapJson() {
    // The second section has no exam. The score of 85 returns in the summary that
    // sectionSummaryAndRows expects.
    return QJsonObject{
        {"enrollment", enrollmentJson(1, 3)},
        {"nodes", QJsonArray{node("n1", "s1", "completed", 1), node("n2", "s1", "current", 2),
                             node("n3", "s2", "locked", 3)}},
        {"exams", QJsonArray{exam("s1", "passed", 85, 1)}},
        {"placement_state", "available"}};
}

// Signs the fixture's client in, as a sign-in stores the tokens.
struct ApiAccess : CoreApi {
    // Naming the member through the derived class gives access to it even if it is protected,
    // while the pointer's type still fits a plain CoreApi. So it can be applied to the fixture's
    // client, which is no ApiAccess.
    static void signIn(CoreApi& api) {
        await((api.*(&ApiAccess::_saveTokens))(
            QJsonObject{{"access_token", "a1"}, {"refresh_token", "r1"}}));
    }
};

// What the learner has: the catalogue, the enrolments and the plus plan.
struct World {
    // Independent of enrolled, because each pairing leads to its own page: listed without an
    // enrolment is the preview, and neither of them is "not found".
    bool listed = true;
    bool enrolled = true;
    // Three cases: unset puts no plan into the canned state, while true and false both put one
    // there.
    std::optional<bool> plus{};
    QString title = QStringLiteral("Swedish");
};

// The course page over canned holders and a fake service that answers the catalogue, the
// enrolments and the roadmap as the world has them.
struct CoursePage {
    // Stands before the fixture because the fixture's state needs its address. Members are
    // destroyed in reverse, so the service also outlives the client that talks to it.
    FakeService fake;
    World world;
    ScreenFixture fixture;
    // Made by the fixture at the end of the constructor and not deleted here.
    CourseScreen* screen = nullptr;

    // The defaults are a wide window, a good roadmap and right to left, so a test names just what
    // it varies. The order in the body matters: answers and tokens first, then the direction and
    // address, then the screen, so that its first load finds them all in place.
    explicit CoursePage(World given, QSize size = QSize(1440, 900),
                        FakeReply roadmap = FakeReply::json(roadmapJson()),
                        Qt::LayoutDirection direction = Qt::RightToLeft)
        : world(given)
        , fixture(stateOf(given, fake.baseUrl())) {
        fake.set("GET", roadmapPath, std::move(roadmap));
        // A 401 that the renewal cannot mend signs the learner out.
        fake.set("POST", paths::refresh, paths::failure(401));
        // Replaces nothing the first load shows, since that starts from the canned state; these
        // answers serve the reloads.
        answerCatalogue();
        ApiAccess::signIn(fixture.api);
        fixture.setDirection(direction);
        // Gives the router the page's address, so that a test can tell a route that changed from
        // one that stayed.
        fixture.router->go(MivoLinks::course(courseId));
        screen = fixture.make<CourseScreen>(courseId);
        fixture.show(size);
        // Holds the constructor until the load has ended, well or badly, so tests can read the
        // outcome at once.
        settle([this] { return loaded(); }, "the first load");
    }

    // Runs before the members go, so a request still under way ends while the screen, client and
    // service exist. This also covers a test that returned early on a failed check.
    ~CoursePage() {
        settle([this] { return loaded(); }, "the requests' end");
    }

    // Static, since it runs in the initialiser list before the page is complete; what it needs
    // comes in as arguments.
    static CannedState stateOf(const World& world, const QString& service) {
        CannedState state;
        if (world.listed)
            state.courses = {CourseSummary::fromJson(courseJson(world.title))};
        // Holds the default one of three, whatever counts the test's roadmap carries.
        if (world.enrolled)
            state.enrollments = {LearnerEnrollment::fromJson(enrollmentJson())};
        // Asks whether a plan was given, not which one: a World with plus = false still enters
        // here and gets a plan without plus.
        if (world.plus)
            state.plus = plan(*world.plus);
        state.service = service;
        return state;
    }

    // Reads the world when called. A test that changes the world afterwards has to call this
    // again, or the service keeps its old answers. The courses are a bare array, the enrolments a
    // list under "items".
    void answerCatalogue() {
        fake.set(
            "GET", paths::courses,
            FakeReply::json(world.listed ? QJsonArray{courseJson(world.title)} : QJsonArray{}));
        fake.set("GET", paths::enrollments,
                 FakeReply::json(QJsonObject{
                     {"items", world.enrolled ? QJsonArray{enrollmentJson()} : QJsonArray{}}}));
    }

    // Both halves are needed. A reload behind a visible roadmap does not set isLoading, so the
    // screen's flag alone would report the end too early.
    bool loaded() const { return noOutstandingReply(fixture.api) && !screen->isLoading(); }
    void settleLoad() {
        settle([this] { return loaded(); }, "the load");
    }
    // Marks the course data stale, as another page does, and waits for the reload.
    void invalidate() {
        // Counted before the signal, because loaded() can still be true from the last load. The
        // wait ends only after a further roadmap request, so this suits an enrolled world: a page
        // showing the preview asks for no roadmap and the condition would not come true.
        const qsizetype asked = roadmapRequests();
        fixture.session->invalidate();
        settle([&] { return roadmapRequests() > asked && loaded(); }, "the reload");
    }

    const AppStrings& strings() const { return persian(); }
    // Looks in the Persian table whatever the page's direction is; a test of the English page
    // picks its own table.
    QString text(const char* key, const AppStrings::Values& values = {}) const {
        return strings().text(QLatin1String(key), values);
    }
    qsizetype roadmapRequests() const { return fake.requestsTo(roadmapPath).size(); }

    // Collected from the widget tree, so comparing the whole list also catches a toast too many.
    QStringList toasts() const {
        QStringList messages;
        for (const MivoToast* toast : fixture.window.findChildren<MivoToast*>())
            messages << toast->message();
        return messages;
    }
    // A route on its way out may still be in the tree, so closing ones are passed over. Null means
    // that no question is open, which leaving waits for after the answer.
    MivoModalRoute* openRoute() const {
        for (MivoModalRoute* route : fixture.window.findChildren<MivoModalRoute*>()) {
            if (!route->isClosing())
                return route;
        }
        return nullptr;
    }
    // The page's state, as one word.
    QString shown() const {
        // The order decides. Signing out wins over whatever the screen still holds, loading over
        // old content, and a notice beside the columns counts as a roadmap with an error, not as
        // an error page.
        if (fixture.session->phase() == SessionPhase::signedOut)
            return QStringLiteral("signed out");
        if (screen->isLoading())
            return QStringLiteral("loading");
        if (screen->preview())
            return QStringLiteral("preview");
        if (screen->columns())
            return screen->notice() ? QStringLiteral("roadmap with error")
                                    : QStringLiteral("roadmap");
        if (screen->notice() && screen->notice()->isError())
            return QStringLiteral("error");
        if (screen->notice())
            return QStringLiteral("not found");
        return QStringLiteral("nothing");
    }
};

// A failed QVERIFY returns from this helper alone. A null target is recorded as a failure and not
// clicked, but the calling test goes on to its next line.
void press(MivoPressable* pressable) {
    QVERIFY(pressable);
    QTest::mouseClick(pressable, Qt::LeftButton, {}, pressable->rect().center());
}

// Matches the whole label in the page's language. With no match it returns null, which press then
// reports. The widget to search in must not be null.
MivoButton* buttonIn(const QWidget* within, const QString& label) {
    for (MivoButton* button : within->findChildren<MivoButton*>()) {
        if (button->label() == label)
            return button;
    }
    return nullptr;
}

// Where one widget stands in another's coordinates.
QRect placeOf(const QWidget* widget, const QWidget* in) {
    // mapTo needs the second widget to be an ancestor of the first, so the arguments cannot be
    // swapped.
    return QRect(widget->mapTo(in, QPoint(0, 0)), widget->size());
}

// A block of a fixed height for the column layout.
class Block : public QWidget {
public:
    // The height is what the column test counts with: 300 for the main block and 120 for the side
    // one.
    explicit Block(int height)
        : _height(height) {}
    // The width of 100 is a mere hint; the test expects blocks as wide as their column.
    QSize sizeHint() const override { return {100, _height}; }

private:
    int _height;
};

// Sets the feed's study statistics, as a load of the feed does.
struct FeedAccess : FeedController {
    // Reaches the member in the same way as ApiAccess does. The signal has to follow the
    // assignment, since listeners read the new figures when they hear it.
    static void setStudy(FeedController& feed, const StudyStats& stats) {
        feed.*(&FeedAccess::_study) = stats;
        emit feed.changed();
    }
};

} // namespace

// Each test builds its own CoursePage or host widget, so no page state passes from one to the
// next. A slot ending in _data fills the table for the slot it is named after, which then runs
// once for each row.
class TestCourseScreen : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row. The motion setting is static
    // and outlives the page, so a test that reduced motion would otherwise change the ones after
    // it.
    void cleanup() { MivoMotion::setReduced(false); }

    void loadOutcomes_data();
    void loadOutcomes();
    void mixedTitleInTheTopBar_data();
    void mixedTitleInTheTopBar();
    void notFoundGoesToLearn();
    void tryAgainAfterAFailedFirstLoad();
    void failedReloadKeepsTheRoadmap();
    void reloadsOnlyOnANewRevision();
    void enrolShowsTheRoadmap();
    void failedEnrolmentKeepsThePreview();
    void leaving_data();
    void leaving();
    void hero_data();
    void hero();
    void heroFollowsTheWindowWidth();
    void columnsSplitAt980_data();
    void columnsSplitAt980();
    void pageColumnsFollowTheWindow();
    void sectionOpensAndClosesByHand();
    void sectionSummaryAndRows();
    void backReturnsWhereTheLearnerCameFrom_data();
    void backReturnsWhereTheLearnerCameFrom();
    void placementEntry_data();
    void placementEntry();
    void emptyRoadmap();
    void plansFollowThePlusPlan_data();
    void plansFollowThePlusPlan();
    void studiedTimeFollowsTheFeed();
};

// The status is that of the roadmap's answer. It has no effect in the rows without an enrolment,
// where the expected number of roadmap requests is 0.
void TestCourseScreen::loadOutcomes_data() {
    QTest::addColumn<bool>("listed");
    QTest::addColumn<bool>("enrolled");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("roadmapRequests");
    QTest::newRow("enrolled") << true << true << 200 << "roadmap" << 1;
    QTest::newRow("not enrolled: preview, no roadmap asked")
        << true << false << 200 << "preview" << 0;
    QTest::newRow("not in the catalogue") << false << false << 200 << "not found" << 0;
    // The catalogue has the course here too, yet the frame is expected to carry no title, because
    // the page shows an error.
    QTest::newRow("roadmap refused") << true << true << 500 << "error" << 1;
    // The token renewal is answered with 401 as well, so the session ends. The count stays at 1:
    // the roadmap is not asked for a second time.
    QTest::newRow("roadmap 401 signs out") << true << true << 401 << "signed out" << 1;
}

void TestCourseScreen::loadOutcomes() {
    QFETCH(bool, listed);
    QFETCH(bool, enrolled);
    QFETCH(int, status);
    QFETCH(QString, shown);
    QFETCH(int, roadmapRequests);
    // A status of 200 stands for the full roadmap; other values become a failure with that status.
    CoursePage page({.listed = listed, .enrolled = enrolled}, QSize(1440, 900),
                    status == 200 ? FakeReply::json(roadmapJson()) : paths::failure(status));
    QCOMPARE(page.shown(), shown);
    QCOMPARE(page.roadmapRequests(), roadmapRequests);
    // The failed first load has to leave both a message and a way to repeat it.
    if (status == 500) {
        QCOMPARE(page.screen->error(), page.text("unexpectedError"));
        QCOMPARE(page.screen->noticeLink()->label(), page.text("tryAgain"));
    }
    if (status == 401) // signed out without a word
        QVERIFY(!page.screen->error());
    // The window title of a course page is the application's name alone; the frame names the
    // course once it is known.
    QCOMPARE(page.screen->frame()->options().title.has_value(),
             shown == "roadmap" || shown == "preview");
}

// A course's title of both directions in the top bar reads as on every other screen.
void TestCourseScreen::mixedTitleInTheTopBar_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("fa") << Qt::RightToLeft;
    QTest::newRow("en") << Qt::LeftToRight;
}

void TestCourseScreen::mixedTitleInTheTopBar() {
    QFETCH(Qt::LayoutDirection, direction);
    // Latin first, then Persian, with a colon between them: a neutral character whose place
    // depends on the direction the text is given.
    const QString title = QStringLiteral("Svenska: سوئدی برای فارسی‌زبانان");
    World world;
    world.title = title;
    CoursePage page(world, QSize(420, 800), FakeReply::json(roadmapJson()), direction);
    // The table has to follow the page's direction, since displayTitle takes it into account along
    // with the title.
    const AppStrings& strings = direction == Qt::RightToLeft ? persian() : english();
    // Compared with the shared helper's result, not a literal, so the top bar is held to whatever
    // that helper does.
    QCOMPARE(page.screen->frame()->options().title, std::optional(displayTitle(title, strings)));
}

void TestCourseScreen::notFoundGoesToLearn() {
    CoursePage page({.listed = false, .enrolled = false});
    // The same link as on the error page, but with another label and target: repeating the load
    // would not bring the course into the catalogue.
    QCOMPARE(page.screen->noticeLink()->label(), page.text("goToLearn"));
    press(page.screen->noticeLink());
    QCOMPARE(page.fixture.uri(), MivoLinks::home());
}

void TestCourseScreen::tryAgainAfterAFailedFirstLoad() {
    CoursePage page({}, QSize(1440, 900), paths::failure(503));
    QCOMPARE(page.shown(), QStringLiteral("error"));
    // Replaced before the tap, so that the request the tap sends gets the good roadmap.
    page.fake.set("GET", roadmapPath, FakeReply::json(roadmapJson()));
    press(page.screen->noticeLink());
    page.settleLoad();
    QCOMPARE(page.shown(), QStringLiteral("roadmap"));
    QVERIFY(!page.screen->error());
}

void TestCourseScreen::failedReloadKeepsTheRoadmap() {
    CoursePage page({});
    QCOMPARE(page.shown(), QStringLiteral("roadmap"));

    // The reload keeps the roadmap on screen, without a spinner, while it runs.
    page.fake.set("GET", roadmapPath, paths::failure(500).parked());
    // Called on the session directly. The page's own invalidate() waits for the load to end, which
    // cannot happen while the answer is parked.
    page.fixture.session->invalidate();
    settle([&] { return page.fake.heldCount() == 1; }, "the held roadmap");
    // The reload is under way at this point, as the held request shows, but the loading flag
    // belongs to a page without content.
    QVERIFY(!page.screen->isLoading());
    QCOMPARE(page.shown(), QStringLiteral("roadmap"));
    page.fake.releaseHeld();
    page.settleLoad();
    QCOMPARE(page.shown(), QStringLiteral("roadmap with error"));
    QCOMPARE(page.screen->error(), page.text("unexpectedError"));
    QVERIFY(page.screen->notice()->isError());
    // The failure adds a notice and takes nothing away: the hero from the earlier load is still
    // there.
    QVERIFY(page.screen->hero());

    // The next successful load clears it.
    page.fake.set("GET", roadmapPath, FakeReply::json(roadmapJson()));
    // Waits for a further roadmap request, so the old content cannot be mistaken for the result.
    page.invalidate();
    QCOMPARE(page.shown(), QStringLiteral("roadmap"));
}

void TestCourseScreen::reloadsOnlyOnANewRevision() {
    CoursePage page({});
    QCOMPARE(page.roadmapRequests(), 1);
    // The screen's own note of the revision it last loaded for. Comparing it with the session's is
    // what separates stale data from a mere notification.
    const int revision = page.screen->seenRevision();

    // Notifications without a new revision (a plan arriving, the enrolments changing) only
    // rebuild the page.
    emit page.fixture.session->changed();
    emit page.fixture.feed->changed();
    page.fixture.window.setLocale(QLocale(QLocale::English));
    // If one of the signals did start a load, it would have ended by now and be in the counts
    // below.
    page.settleLoad();
    QCOMPARE(page.roadmapRequests(), 1);
    // Zero even after the first load, because the catalogue was already in the canned state and
    // the page asked for the roadmap alone.
    QCOMPARE(page.fake.requestsTo(paths::courses).size(), 0);

    // Stale course data loads the catalogue and the roadmap again.
    page.invalidate();
    QCOMPARE(page.screen->seenRevision(), revision + 1);
    QCOMPARE(page.roadmapRequests(), 2);
    QCOMPARE(page.fake.requestsTo(paths::courses).size(), 1);
    QCOMPARE(page.shown(), QStringLiteral("roadmap"));
}

void TestCourseScreen::enrolShowsTheRoadmap() {
    CoursePage page({.enrolled = false});
    QCOMPARE(page.shown(), QStringLiteral("preview"));
    const int revision = page.fixture.session->revision();

    // Parked, so that the busy state lasts until releaseHeld() and can be examined in between.
    page.fake.set("POST", enrolPath, FakeReply::json(enrollmentJson(0, 3)).parked());
    page.world.enrolled = true;
    // In place before the enrolment is answered: the reload that follows must find the enrolment
    // listed, or the page would fall back to the preview.
    page.answerCatalogue();
    MivoButton* start = page.screen->preview()->startButton();
    QCOMPARE(start->label(), page.text("coursePreviewStart"));
    press(start);
    settle([&] { return page.fake.heldCount() == 1; }, "the enrolment request");
    QVERIFY(page.screen->isBusy());
    // While busy the button shows its spinner and takes no second tap.
    QVERIFY(!page.screen->preview()->startButton()->pressState().enabled);
    // The button is fetched from the preview again, since the page may have been rebuilt on
    // becoming busy. That this tap did nothing shows in the request count below.
    press(page.screen->preview()->startButton());

    page.fake.releaseHeld();
    page.settleLoad();
    // Counted after the release and the reload, when a request from the second tap would have
    // arrived too.
    QCOMPARE(page.fake.requestsTo(enrolPath).size(), 1);
    // One step for the whole enrolment, which is what makes the page load the roadmap.
    QCOMPARE(page.fixture.session->revision(), revision + 1);
    QVERIFY(!page.screen->isBusy());
    QCOMPARE(page.shown(), QStringLiteral("roadmap"));
}

void TestCourseScreen::failedEnrolmentKeepsThePreview() {
    CoursePage page({.enrolled = false});
    const int revision = page.fixture.session->revision();
    page.fake.set("POST", enrolPath, paths::failure(500));
    press(page.screen->preview()->startButton());
    settle([&] { return !page.screen->isBusy(); }, "the refusal");
    // A toast, not the page's notice, so the preview keeps its place.
    QCOMPARE(page.toasts(), QStringList{page.text("unexpectedError")});
    // Nothing changed on the service, so there is no new revision and no reload.
    QCOMPARE(page.fixture.session->revision(), revision);
    QCOMPARE(page.shown(), QStringLiteral("preview"));
    // Enabled again, so the learner can repeat the attempt.
    QVERIFY(page.screen->preview()->startButton()->pressState().enabled);
}

// The answer and the toast are keys into the string table; the test looks up their texts.
void TestCourseScreen::leaving_data() {
    QTest::addColumn<QString>("answer"); // the dialog's button pressed
    QTest::addColumn<int>("status");     // of the delete request
    QTest::addColumn<bool>("left");
    QTest::addColumn<QString>("toast");
    // The status of 200 plays no part here, because this answer sends no delete request.
    QTest::newRow("kept") << "courseRemoveKeep" << 200 << false << "";
    QTest::newRow("confirmed") << "courseRemoveConfirm" << 200 << true << "courseRemoved";
    QTest::newRow("refused") << "courseRemoveConfirm" << 500 << false << "unexpectedError";
}

void TestCourseScreen::leaving() {
    QFETCH(QString, answer);
    QFETCH(int, status);
    QFETCH(bool, left);
    QFETCH(QString, toast);
    CoursePage page({});
    page.fake.set("DELETE", leavePath,
                  status < 300 ? FakeReply::json(QJsonObject{}, status) : paths::failure(status));
    // Once left, the service lists the course without the enrolment.
    page.world.enrolled = false;
    // Set in the kept and refused rows as well. A reload made there by mistake would find no
    // enrolment and fail the enrollmentFor check below.
    page.answerCatalogue();
    const int revision = page.fixture.session->revision();
    // The address to compare with when the learner stays on the page.
    const QString before = page.fixture.uri();

    QCOMPARE(page.screen->leaveButton()->label(), page.text("courseRemove"));
    press(page.screen->leaveButton());
    settle([&] { return page.openRoute() != nullptr; }, "the question");
    press(buttonIn(page.openRoute(), page.strings().text(answer)));
    // Three things end at different times: the dialog closes, the requests finish and a toast
    // appears. The toast is waited for only in rows that expect one, or the kept row would wait
    // for something that does not come.
    settle(
        [&] {
            return !page.openRoute() && noOutstandingReply(page.fixture.api) &&
                   (toast.isEmpty() || !page.toasts().isEmpty());
        },
        "the answer");

    // The refused row also counts 1: the request was sent and then turned down.
    QCOMPARE(page.fake.requestsTo(leavePath).size(), answer == "courseRemoveKeep" ? 0 : 1);
    QCOMPARE(page.toasts(),
             toast.isEmpty() ? QStringList() : QStringList{page.text(qPrintable(toast))});
    QCOMPARE(page.fixture.uri(), left ? MivoLinks::home() : before);
    QCOMPARE(page.fixture.session->revision(), left ? revision + 1 : revision);
    // Asks the session, not the page, so the enrolment has to be gone from the shared state too.
    QCOMPARE(page.fixture.session->enrollmentFor(courseId).has_value(), !left);
    // Leaving refreshes the feed.
    QCOMPARE(!page.fake.requestsTo("/api/v1/me/notifications").isEmpty(), left);
}

void TestCourseScreen::hero_data() {
    QTest::addColumn<QJsonObject>("roadmap");
    QTest::addColumn<QString>("headline");
    QTest::addColumn<QString>("section"); // empty: none
    QTest::addColumn<QString>("button");  // empty: none
    QTest::addColumn<QString>("percent");
    QTest::addColumn<QString>("route"); // the button's, empty for none
    QTest::addColumn<bool>("allDone");
    // Leaves out the placement state, which the hero does not need. The counts and the nodes are
    // given separately, so a row can show which of them a text comes from.
    const auto roadmap = [](int completed, int required, QJsonArray nodes, QJsonArray exams) {
        return QJsonObject{{"enrollment", enrollmentJson(completed, required)},
                           {"nodes", nodes},
                           {"exams", exams}};
    };
    const AppStrings& fa = persian();
    // With nothing completed the button says "start", and 0 of 2 gives 0 percent.
    QTest::newRow("first lesson")
        << roadmap(0, 2, {node("n1", "s1", "current", 1), node("n2", "s1", "locked", 2)}, {})
        << "Lesson n1"
        << fa.text("courseHeroSection", {{"n", 1}, {"title", QStringLiteral("Section s1")}})
        << fa.text("start") << fa.text("percent", {{"percent", 0}})
        << MivoLinks::lesson(courseId, "n1") << false;
    // One of three is 33.3 and shows as 33. The section number is the place of s2 among the
    // sections, hence 2.
    QTest::newRow("after a lesson, in the second section")
        << roadmap(1, 3,
                   {node("n1", "s1", "completed", 1), node("n2", "s2", "current", 2),
                    node("n3", "s2", "locked", 3)},
                   {})
        << "Lesson n2"
        << fa.text("courseHeroSection", {{"n", 2}, {"title", QStringLiteral("Section s2")}})
        << fa.text("continueLearning") << fa.text("percent", {{"percent", 33}})
        << MivoLinks::lesson(courseId, "n2") << false;
    // One of eight is 12.5 and has to show as 13; rounding halves to even would give 12. The list
    // holds a single node, so the 8 can come only from the enrolment. One completed lesson also
    // turns "start" into "continue", although n1 is the current one.
    QTest::newRow("halves round away from zero")
        << roadmap(1, 8, {node("n1", "s1", "current", 1)}, {}) << "Lesson n1"
        << fa.text("courseHeroSection", {{"n", 1}, {"title", QStringLiteral("Section s1")}})
        << fa.text("continueLearning") << fa.text("percent", {{"percent", 13}})
        << MivoLinks::lesson(courseId, "n1") << false;
    // The lessons are at 100 percent, but an exam that can be taken keeps the course from counting
    // as done and becomes the button's target.
    QTest::newRow("an exam to take")
        << roadmap(2, 2, {node("n1", "s1", "completed", 1), node("n2", "s1", "completed", 2)},
                   {exam("s1", "available")})
        << fa.text("courseHeroExam", {{"title", QStringLiteral("Exam s1")}})
        << fa.text("courseHeroSection", {{"n", 1}, {"title", QStringLiteral("Section s1")}})
        << fa.text("pathExamStart") << fa.text("percent", {{"percent", 100}})
        << MivoLinks::exam(courseId, "s1") << false;
    // The same lessons as in the row above; the passed exam alone makes the difference.
    QTest::newRow("finished") << roadmap(2, 2,
                                         {node("n1", "s1", "completed", 1),
                                          node("n2", "s1", "completed", 2)},
                                         {exam("s1", "passed", 90, 1)})
                              << fa.text("courseHeroDone") << ""
                              << "" << fa.text("percent", {{"percent", 100}}) << "" << true;
    // Neither a current lesson nor an open exam, so there is nothing to lead to: no section line
    // and no button, yet not done either.
    QTest::newRow("waiting") << roadmap(0, 2, {node("n1", "s1", "locked", 1)}, {})
                             << fa.text("courseHeroWait") << ""
                             << "" << fa.text("percent", {{"percent", 0}}) << "" << false;
}

void TestCourseScreen::hero() {
    QFETCH(QJsonObject, roadmap);
    QFETCH(QString, headline);
    QFETCH(QString, section);
    QFETCH(QString, button);
    QFETCH(QString, percent);
    QFETCH(QString, route);
    QFETCH(bool, allDone);
    CoursePage page({}, QSize(1440, 900), FakeReply::json(roadmap));
    CourseHero* hero = page.screen->hero();
    QVERIFY(hero);
    QCOMPARE(hero->headline()->text(), headline);
    // Section line and button may be null. Both map to an empty string, so one column states the
    // text as well as the absence.
    QCOMPARE(hero->sectionText() ? hero->sectionText()->text() : QString(), section);
    QCOMPARE(hero->button() ? hero->button()->label() : QString(), button);
    QCOMPARE(hero->percentText()->text(), percent);
    QCOMPARE(hero->doneText() != nullptr, allDone);
    // Comes last, because the press changes the route.
    if (hero->button()) {
        press(hero->button());
        QCOMPARE(page.fixture.uri(), route);
    }
}

void TestCourseScreen::heroFollowsTheWindowWidth() {
    CoursePage page({}, QSize(1440, 900));
    // Judges by where the texts stand, so it checks isCompact() against the real layout. The hero
    // is fetched on each call in case a resize has replaced it.
    const auto compactNow = [&] {
        CourseHero* hero = page.screen->hero();
        const QRect headline = placeOf(hero->headline(), hero);
        const QRect percent = placeOf(hero->percentText(), hero);
        // Compact: the figures below the texts. Wide: at the end of the row (the left, right
        // to left), beside them.
        if (percent.top() >= headline.bottom())
            return QStringLiteral("compact");
        if (percent.right() < headline.left())
            return QStringLiteral("wide");
        return QStringLiteral("overlapping");
    };
    QCOMPARE(compactNow(), QStringLiteral("wide"));
    QVERIFY(!page.screen->hero()->isCompact());

    // The window, not the column, decides: 800 is one column with the full hero.
    page.fixture.show(QSize(800, 900));
    QVERIFY(!page.screen->columns()->isSplit());
    QCOMPARE(compactNow(), QStringLiteral("wide"));

    // The last compact width; 640 below is the first with the full hero.
    page.fixture.show(QSize(639, 900));
    QVERIFY(page.screen->hero()->isCompact());
    QCOMPARE(compactNow(), QStringLiteral("compact"));

    page.fixture.show(QSize(640, 900));
    QVERIFY(!page.screen->hero()->isCompact());
    QCOMPARE(compactNow(), QStringLiteral("wide"));
}

void TestCourseScreen::columnsSplitAt980_data() {
    QTest::addColumn<bool>("rightToLeft");
    QTest::newRow("left to right") << false;
    QTest::newRow("right to left") << true;
}

// Lays out the columns without a page, so exact widths can be set and both directions measured.
void TestCourseScreen::columnsSplitAt980() {
    QFETCH(bool, rightToLeft);
    QWidget host;
    host.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    auto* main = new Block(300);
    auto* side = new Block(120);
    // The host is their parent and stands on the stack, so it deletes them when the test ends.
    auto* columns = new CourseColumns({main}, {side}, &host);
    host.resize(1200, 900);
    host.show();
    // No layout manages the columns here, so the height is asked for the given width first, as a
    // layout would do.
    const auto layOut = [&](int width) {
        columns->setGeometry(0, 0, width, columns->heightForWidth(width));
    };
    // One column up to 979, the side blocks below the main ones; two from 980; and back.
    for (const int width : {979, 980, 979, 1100}) {
        // Returning to 979 after 980 shows that the split is undone as well as made.
        layOut(width);
        const bool split = width >= CourseColumns::splitWidth;
        QCOMPARE(columns->isSplit(), split);
        if (!split) {
            // Stacked: the side block starts below the main one's 300 plus the gap and keeps its
            // own height of 120.
            QCOMPARE(side->geometry(), QRect(0, 300 + CourseColumns::mainGap, width, 120));
            QCOMPARE(main->width(), width);
            QCOMPARE(columns->height(), 300 + CourseColumns::mainGap + 120);
            continue;
        }
        // The side column has a fixed width, so the main one takes what remains after it and the
        // gap.
        const int mainWidth = width - CourseColumns::columnGap - CourseColumns::sideWidth;
        QCOMPARE(main->width(), mainWidth);
        QCOMPARE(side->width(), CourseColumns::sideWidth);
        QCOMPARE(side->y(), 0);
        // The side column stands at the end of the line: at the right edge from left to right, at
        // 0 from right to left, with the main column at the opposite edge.
        QCOMPARE(side->x(), rightToLeft ? 0 : width - CourseColumns::sideWidth);
        QCOMPARE(main->x(), rightToLeft ? width - mainWidth : 0);
        // Side by side the taller column sets the height: 300 against 120, not their sum.
        QCOMPARE(columns->height(), 300);
    }
}

void TestCourseScreen::pageColumnsFollowTheWindow() {
    CoursePage page({}, QSize(1440, 900));
    // Kept across the resize further down, which lays the same columns out anew.
    CourseColumns* columns = page.screen->columns();
    QVERIFY(columns->width() >= CourseColumns::splitWidth);
    QVERIFY(columns->isSplit());
    // Beside the hero, at the end side (the left, right to left), 340 wide.
    const QRect hero = placeOf(page.screen->hero(), columns);
    const QRect about = placeOf(page.screen->aboutCard(), columns);
    QCOMPARE(about.top(), hero.top());
    QCOMPARE(about.width(), CourseColumns::sideWidth);
    QVERIFY(about.right() < hero.left());

    page.fixture.show(QSize(800, 900));
    QVERIFY(!columns->isSplit());
    const QRect below = placeOf(page.screen->aboutCard(), columns);
    QVERIFY(below.top() > placeOf(page.screen->hero(), columns).bottom());
    QCOMPARE(below.width(), columns->width());
    // The leave button stays centred below the card.
    const QRect leave = placeOf(page.screen->leaveButton(), columns);
    QVERIFY(leave.top() > below.bottom());
    // One pixel of play for whole numbers: QRect's centre of a 100 wide span from 0 is 49, while
    // half of 100 is 50.
    QVERIFY(qAbs(leave.center().x() - columns->width() / 2) <= 1);
}

void TestCourseScreen::sectionOpensAndClosesByHand() {
    CoursePage page({});
    // The current lesson is n2 in s1, so the first card is the one expected to be open.
    QList<CourseSectionCard*> cards = page.screen->sectionCards();
    QCOMPARE(cards.size(), 2);
    // The section of the current lesson is open on first view.
    QVERIFY(cards[0]->isExpanded());
    QVERIFY(!cards[1]->isExpanded());
    QVERIFY(cards[0]->body()->isVisible());
    QVERIFY(!cards[1]->body()->isVisible());
    // A screen reader hears each header as one that opens and closes, and which it is now.
    const auto heard = [](CourseSectionCard* card) {
        const QAccessible::State state =
            QAccessible::queryAccessibleInterface(card->header())->state();
        return QStringLiteral("%1 %2 %3")
            .arg(state.expandable ? "expandable" : "-", state.expanded ? "expanded" : "-",
                 state.collapsed ? "collapsed" : "-");
    };
    QCOMPARE(heard(cards[0]), QStringLiteral("expandable expanded -"));
    QCOMPARE(heard(cards[1]), QStringLiteral("expandable - collapsed"));

    // Closing it animates the height over 220 ms.
    MivoMotion::setReduced(false);
    AnimationClock clock;
    // Taken before the press, as the measure for the shrinking card.
    const int open = cards[0]->height();
    press(cards[0]->header());
    clock.advance(std::chrono::milliseconds(110));
    // Half of the 220 ms have passed. The check asks only for a value between the ends, so it does
    // not depend on the easing curve.
    QVERIFY(cards[0]->openness() > 0 && cards[0]->openness() < 1);
    QVERIFY(cards[0]->height() < open);
    // Together 230 ms, a little past the end of the animation.
    clock.advance(std::chrono::milliseconds(120));
    QCOMPARE(cards[0]->openness(), 0.0);
    // Fully closed, the card is exactly its header, with no margin left over from the body.
    QCOMPARE(cards[0]->height(), cards[0]->header()->height());
    QVERIFY(!cards[0]->body()->isVisible());
    // The choice is kept by the section's key on the screen, not in the card, and so survives when
    // the cards are built again.
    QCOMPARE(page.screen->expandedByHand().value(QStringLiteral("s1")), false);
    QCOMPARE(heard(cards[0]), QStringLiteral("expandable - collapsed"));

    // The learner's choice outlives reloads, although the section is still the active one.
    MivoMotion::setReduced(true);
    page.invalidate();
    // Fetched again, since the reload may have replaced the cards behind the old pointers.
    cards = page.screen->sectionCards();
    QVERIFY(!cards[0]->isExpanded());
    // With motion reduced the card opens at once, so the clock need not be moved on.
    press(cards[1]->header());
    QVERIFY(cards[1]->isExpanded());
    QVERIFY(cards[1]->body()->isVisible());
    QCOMPARE(heard(cards[1]), QStringLiteral("expandable expanded -"));
}

void TestCourseScreen::sectionSummaryAndRows() {
    CoursePage page({});
    const QList<CourseSectionCard*> cards = page.screen->sectionCards();
    // Section s1 has n1 completed and n2 current, so one of two; n3 belongs to s2 and is not
    // counted.
    const QString lessons = page.text("countOf", {{"done", 1}, {"total", 2}}) + QLatin1Char(' ') +
                            page.text("courseLessonsWord");
    QCOMPARE(cards[0]->header()->inputs().summary,
             lessons + QStringLiteral(" · ") + page.text("courseExamPassed", {{"score", 85}}));
    QCOMPARE(cards[0]->header()->inputs().state, RoadmapSectionState::active);
    QCOMPARE(cards[1]->header()->inputs().state, RoadmapSectionState::upcoming);

    // A tap on the current lesson opens it.
    const QList<MivoPathRow*> rows = cards[0]->body()->findChildren<MivoPathRow*>();
    // Index 1 is n2, the current lesson, which the press below opens.
    QCOMPARE(rows.size(), 2);
    press(rows[1]);
    QCOMPARE(page.fixture.uri(), MivoLinks::lesson(courseId, "n2"));
    // The placement entry opens the placement test.
    QCOMPARE(page.screen->placementEntry()->inputs().subtitle, page.text("placementAvailable"));
    // The fixture made the screen, not the router, so it is still there after the route changed
    // and can take another press.
    press(page.screen->placementEntry());
    QCOMPARE(page.fixture.uri(), MivoLinks::placement(courseId));
}

// Without a page to return to, back leads to the catalogue, not to home.
void TestCourseScreen::backReturnsWhereTheLearnerCameFrom_data() {
    QTest::addColumn<QString>("from"); // empty: the course's address was opened by itself
    QTest::addColumn<QString>("back");
    QTest::newRow("from home") << MivoLinks::home() << MivoLinks::home();
    QTest::newRow("from the catalogue") << MivoLinks::courses() << MivoLinks::courses();
    QTest::newRow("opened by its address") << "" << MivoLinks::courses();
}

void TestCourseScreen::backReturnsWhereTheLearnerCameFrom() {
    QFETCH(QString, from);
    QFETCH(QString, back);
    CoursePage page({});
    MivoRouterDelegate& router = *page.fixture.router;
    if (from.isEmpty()) {
        // Sets the address as if opened directly and leaves no earlier page behind, although the
        // constructor had already gone to the course.
        router.setNewRoutePath(QUrl(MivoLinks::course(courseId)));
    } else {
        router.setNewRoutePath(QUrl(from));
        // Going on from the first address puts it into the history, where the back button finds
        // it.
        router.go(MivoLinks::course(courseId));
    }
    press(page.screen->frame()->topBar()->backButton());
    QCOMPARE(page.fixture.uri(), back);
    // Back takes the entry out of the history; going to the old address as a new step would leave
    // one there.
    QVERIFY(router.history().isEmpty());
}

void TestCourseScreen::placementEntry_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("subtitle"); // empty: no entry
    QTest::addColumn<QString>("route");    // empty: not tappable
    QTest::newRow("available") << "available"
                               << "placementAvailable" << MivoLinks::placement(courseId);
    QTest::newRow("waiting for confirmation")
        << "pending_confirmation"
        << "placementPending" << MivoLinks::placement(courseId);
    // The one state with another target: a confirmed placement leads to the retake.
    QTest::newRow("confirmed: a retake") << "confirmed"
                                         << "placementConfirmed" << MivoLinks::retake(courseId);
    // Any state without a meaning of its own, "locked" here, still shows the entry with a reason
    // but does not open.
    QTest::newRow("another state") << "locked"
                                   << "placementAfterFree"
                                   << "";
    QTest::newRow("disabled") << "disabled"
                              << ""
                              << "";
}

void TestCourseScreen::placementEntry() {
    QFETCH(QString, state);
    QFETCH(QString, subtitle);
    QFETCH(QString, route);
    QJsonObject roadmap = roadmapJson();
    // insert replaces the "available" that roadmapJson put under this key.
    roadmap.insert("placement_state", state);
    CoursePage page({}, QSize(1440, 900), FakeReply::json(roadmap));
    CoursePlacementEntry* entry = page.screen->placementEntry();
    QCOMPARE(entry != nullptr, !subtitle.isEmpty());
    // Ends the "disabled" row, for which the absence of the entry was the whole check.
    if (!entry)
        return;
    QCOMPARE(entry->inputs().subtitle, page.strings().text(subtitle));
    QCOMPARE(entry->label(), page.text("placementTest"));
    // Heard with its state line: why it cannot be opened, when it cannot.
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(entry);
    QCOMPARE(node->state().disabled, route.isEmpty());
    QCOMPARE(node->text(QAccessible::Name), page.text("placementTest"));
    QCOMPARE(node->text(QAccessible::Description), page.strings().text(subtitle));
    // Where no route is expected, the press has to leave the address as it was.
    const QString before = page.fixture.uri();
    press(entry);
    QCOMPARE(page.fixture.uri(), route.isEmpty() ? before : route);
}

// The answer has no nodes, exams or placement state, and 0 of 0 lessons leaves the percentage
// without a divisor. The page must still build its hero and columns.
void TestCourseScreen::emptyRoadmap() {
    CoursePage page({}, QSize(1440, 900),
                    FakeReply::json(QJsonObject{{"enrollment", enrollmentJson(0, 0)}}));
    QCOMPARE(page.shown(), QStringLiteral("roadmap"));
    QVERIFY(page.screen->hero());
    QVERIFY(!page.screen->placementEntry());
    QVERIFY(page.screen->sectionCards().isEmpty());
    // Searches the texts in the columns for the message, wherever among them it stands.
    bool emptyNotice = false;
    for (const DirectedText* text : page.screen->columns()->findChildren<DirectedText*>())
        emptyNotice = emptyNotice || text->text() == page.text("emptyRoadmap");
    QVERIFY(emptyNotice);
    // The first fact counts the sections of the roadmap, 0 here, while the catalogue's entry says
    // 2.
    QCOMPARE(page.screen->aboutCard()->facts().at(0),
             (QStringList{page.text("courseFactSections"), page.strings().number(0)}));
}

void TestCourseScreen::plansFollowThePlusPlan_data() {
    QTest::addColumn<bool>("plus");
    QTest::newRow("with plus") << true;
    QTest::newRow("without plus") << false;
}

void TestCourseScreen::plansFollowThePlusPlan() {
    QFETCH(bool, plus);
    // Not enrolled, because the plan cards belong to the preview.
    CoursePage page({.enrolled = false, .plus = plus});
    CoursePreview* preview = page.screen->preview();
    // Exactly one of the two cards is there, and the link to the plans goes with the free one.
    QCOMPARE(preview->plusCard() != nullptr, plus);
    QCOMPARE(preview->freeCard() != nullptr, !plus);
    QCOMPARE(page.screen->plansLink() != nullptr, !plus);
    // The figures come from the catalogue's entry, as there is no roadmap yet; the order of the
    // pills counts as well.
    QCOMPARE(preview->pills(), (QStringList{page.text("coursePreviewLessons", {{"n", 3}}),
                                            page.text("coursePreviewSections", {{"n", 2}}),
                                            page.text("coursePreviewBonus", {{"n", 1}})}));
    if (!plus) {
        press(page.screen->plansLink());
        QCOMPARE(page.fixture.uri(), MivoLinks::plus());
    }
}

void TestCourseScreen::studiedTimeFollowsTheFeed() {
    CoursePage page({});
    // A fact is a label followed by its value. An empty result means the card has no such line.
    const auto studiedFact = [&] {
        for (const QStringList& fact : page.screen->aboutCard()->facts()) {
            if (fact.at(0) == page.text("courseFactStudied"))
                return fact.at(1);
        }
        return QString();
    };
    // No statistics have come yet, so the line is left out and no zero is shown.
    QCOMPARE(studiedFact(), QString());
    // The free note, without the plus plan.
    QVERIFY(page.screen->aboutCard()->freeNote());
    // The course has two entries, which are added up: 600 + 300 = 900 seconds. The entry of the
    // other course must stay out, or the sum would be 1800.
    FeedAccess::setStudy(
        *page.fixture.feed,
        StudyStats::fromJson(QJsonObject{
            {"by_course", QJsonArray{QJsonObject{{"course_id", "other"}, {"seconds", 900}},
                                     QJsonObject{{"course_id", courseId}, {"seconds", 600}},
                                     QJsonObject{{"course_id", courseId}, {"seconds", 300}}}}}));
    // Read straight after the signal with no settle between, so the card has to follow the feed
    // without a request.
    QCOMPARE(studiedFact(), studyDuration(page.strings(), 900));
}

// The include below brings in what moc generates. It is needed because the Q_OBJECT class is
// declared in this source file and not in a header, and it has to come after the class.
MIVO_GUARDED_TEST_MAIN(TestCourseScreen)
#include "tst_course_screen.moc"
