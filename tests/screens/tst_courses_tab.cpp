// The courses tab: which courses it lists where, the skill filter, the grids' columns and the
// cards of the learner's own courses.

#include "app/mivo_screen.h"
#include "await.h"
#include "fake_service.h"
#include "focus_guard.h"
#include "kit_rendering.h"
#include "language_tables.h"
#include "screen_fixture.h"
#include "screens/home/course_grid.h"
#include "screens/home/course_lists.h"
#include "screens/home/courses_tab.h"
#include "screens/home/home_course_card.h"
#include "screens/home/my_course.h"
#include "screens/home/skill_filter.h"
#include "screens/home_screen.h"
#include "settle.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_filter_chip.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_loading.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_progress_bar.h"
#include "ui/kit/mivo_section_list.h"
#include "ui/kit/mivo_section_row.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QTest>

using namespace mivo;
using namespace mivo::test;

namespace {

// "id:skill" to catalogue courses.
QList<CourseSummary> catalogue(const QStringList& entries) {
    QList<CourseSummary> courses;
    for (const QString& entry : entries) {
        // Only the first colon splits an entry, and the rest is the skill name. "b:" therefore
        // gives a course whose skill name is empty, which some rows below rely on.
        const QString id = entry.section(':', 0, 0);
        courses.append(CourseSummary::fromJson(
            QJsonObject{{"id", id},
                        {"code", id.toUpper()},
                        {"title", "Course " + id},
                        {"skill", QJsonObject{{"name", entry.section(':', 1)}}},
                        {"lesson_count", 4}}));
    }
    return courses;
}

// "courseId:completed/required" to enrolments with the ids "e-" + course id.
QList<LearnerEnrollment> enrolments(const QStringList& entries) {
    QList<LearnerEnrollment> enrollments;
    for (const QString& entry : entries) {
        const QString courseId = entry.section(':', 0, 0);
        // For "b:1/3" the counts are "1/3", so 1 lesson is completed of 3 required. The numbers go
        // in unchecked, so a row may hold 0/0 or more completed than required.
        const QString counts = entry.section(':', 1);
        enrollments.append(LearnerEnrollment::fromJson(
            QJsonObject{{"id", "e-" + courseId},
                        {"course_id", courseId},
                        {"completed_count", counts.section('/', 0, 0).toInt()},
                        {"required_count", counts.section('/', 1).toInt()}}));
    }
    return enrollments;
}

// The ids keep the order of the list, so comparing them with an expected list checks the order as
// well as the membership.
QStringList idsOf(const QList<CourseSummary>& courses) {
    QStringList ids;
    for (const CourseSummary& course : courses)
        ids.append(course.id());
    return ids;
}

QStringList idsOf(const QList<CourseLists::Enrolled>& pairs) {
    QStringList ids;
    for (const CourseLists::Enrolled& pair : pairs)
        ids.append(pair.first.id());
    return ids;
}

// Gives the ids in card order, and an empty list when there is no grid, so an absent grid compares
// equal to an empty one. A card of another type would be skipped without a trace.
// keyboardStaysWithItsCourse uses an index in this list as an index in cards(), which holds only
// while every card is one of the two types.
QStringList cardIds(const CourseGrid* grid) {
    QStringList ids;
    if (!grid)
        return ids;
    for (QWidget* card : grid->cards()) {
        if (auto* mine = qobject_cast<MyCourse*>(card))
            ids.append(mine->course().id());
        else if (auto* more = qobject_cast<HomeCourseCard*>(card))
            ids.append(more->course().id());
    }
    return ids;
}

// An absent filter gives an empty list, so a test row can expect "no chips" without telling
// whether the filter was made at all.
QStringList chipLabels(const SkillFilter* filter) {
    QStringList labels;
    if (!filter)
        return labels;
    for (const MivoFilterChip* chip : filter->chips())
        labels.append(chip->label());
    return labels;
}

// The pending events are processed after the click, so that work the click posted has run before
// the caller checks its effect. The pressable must not be null, since its rect is read here.
void tap(MivoPressable* pressable) {
    QTest::mouseClick(pressable, Qt::LeftButton, {}, pressable->rect().center());
    QCoreApplication::processEvents();
}

// A roadmap of one section with two lessons, the first completed and the second current.
QJsonObject roadmapJson(const QString& enrollmentId) {
    // Both nodes get the same section key and title, so they fall into one section.
    // sectionsFollowTheRoadmaps counts on that when it expects a single row.
    const auto node = [](const char* key, const char* state, int order) {
        return QJsonObject{{"key", key},          {"title", QString::fromLatin1(key)},
                           {"section_key", "s1"}, {"section_title", "Greetings"},
                           {"state", state},      {"required_order", order}};
    };
    return QJsonObject{{"enrollment", QJsonObject{{"id", enrollmentId}}},
                       {"nodes", QJsonArray{node("n1", "completed", 1), node("n2", "current", 2)}}};
}

LearnerRoadmap roadmap(const QString& enrollmentId) {
    return LearnerRoadmap::fromJson(roadmapJson(enrollmentId));
}

// The service behind the tab's roadmap requests: it signs the learner in and has a roadmap for
// the enrolment "e-a" alone; the others are not found.
struct RoadmapService {
    FakeService server;

    RoadmapService() {
        server.on("POST", "/api/v1/auth/verify",
                  FakeReply::json(QJsonObject{{"access_token", "a"}, {"refresh_token", "r"}}));
        // Answers by path: "e-a" gets its roadmap and another enrolment, such as "e-b", gets a
        // 404. One tab can so hold both a loaded and a failed roadmap.
        server.setFallback([](const FakeRequest& request) {
            if (request.path() == "/api/v1/enrollments/e-a/roadmap")
                return FakeReply::json(roadmapJson("e-a"));
            return FakeReply::json(QJsonObject{{"code", "not_found"}}, 404);
        });
    }

    CannedState state(const QStringList& courses, const QStringList& enrollments) const {
        return {.courses = catalogue(courses),
                .enrollments = enrolments(enrollments),
                .service = server.baseUrl()};
    }
};

// The fixture's client holds a learner's tokens, so the requests the tab makes reach the service.
void signIn(ScreenFixture& fixture) {
    // The reply to the verify request is fixed, so the phone number and the code may be any text.
    // This has to come before the tab is shown, because showing it sends the roadmap requests.
    await(fixture.api.verifyOtp(QStringLiteral("09120000000"), QStringLiteral("000000")));
}

// A shown courses tab with its own service, for tests that need not look at the tab before it
// appears. The order of the members matters: the service is made before the fixture, whose state
// needs the service's address, and is destroyed after it.
struct Tab {
    RoadmapService service;
    ScreenFixture fixture;
    CoursesTab* tab = nullptr;

    Tab(const QStringList& courses, const QStringList& enrollments,
        std::optional<QString> error = std::nullopt, QSize size = QSize(1280, 800))
        : fixture(service.state(courses, enrollments)) {
        // Signing in comes first and showing last: the tab asks for the roadmaps as it shows, and
        // by then the client must hold its tokens.
        signIn(fixture);
        tab = fixture.make<CoursesTab>(std::move(error));
        fixture.setDirection(Qt::LeftToRight);
        fixture.show(size);
    }
    ~Tab() {
        // The body of a destructor runs before the members are destroyed, so the service can still
        // answer here. Without the wait, replies could be outstanding while the fixture and the
        // service go away.
        settle([this] { return noOutstandingReply(fixture.api); }, "the roadmap requests");
    }
};

} // namespace

// Qt Test runs each private slot as a test of its own, and a slot ending in _data fills the rows
// for the test of the same name. A new test has to be declared here to be run.
class TestCoursesTab : public QObject {
    Q_OBJECT

private slots:
    void listsGroupAndFilter_data();
    void listsGroupAndFilter();
    void filterNarrowsOnlyTheCatalogue_data();
    void filterNarrowsOnlyTheCatalogue();
    void emptyAndFullyEnrolled();
    void errorNoticeComesFirst();
    void gridColumns_data();
    void gridColumns();
    void myCourseCard_data();
    void myCourseCard();
    void sectionsFollowTheRoadmaps();
    void keyboardStaysWithItsCourse_data();
    void keyboardStaysWithItsCourse();
    void everyCourseOpensItsPage();
    void signedOutWhileRoadmapsLoad();
    void homeScreenHostsTheTab();
};

void TestCoursesTab::listsGroupAndFilter_data() {
    QTest::addColumn<QStringList>("courses");
    QTest::addColumn<QStringList>("enrollments");
    QTest::addColumn<std::optional<QString>>("skill");
    QTest::addColumn<QStringList>("mine");
    QTest::addColumn<QStringList>("more");
    QTest::addColumn<QStringList>("skills");
    QTest::addColumn<QStringList>("shown");
    // An empty optional means that no skill is chosen, so the shown courses are the same as the
    // more courses.
    const std::optional<QString> all;
    QTest::newRow("no enrolments")
        << QStringList{"a:sv", "b:no"} << QStringList{} << all << QStringList{}
        << QStringList{"a", "b"} << QStringList{"sv", "no"} << QStringList{"a", "b"};
    // The learner's courses follow the order of the enrolments, not of the catalogue: b is
    // enrolled first and so comes before a.
    QTest::newRow("enrolled in every course")
        << QStringList{"a:sv", "b:no"} << QStringList{"b:0/2", "a:1/2"} << all
        << QStringList{"b", "a"} << QStringList{} << QStringList{} << QStringList{};
    // a is complete at 3/3 and moves behind b and c, although it was enrolled first. b and c keep
    // their order among themselves.
    QTest::newRow("finished after unfinished, each in enrolment order")
        << QStringList{"a:sv", "b:sv", "c:no"} << QStringList{"a:3/3", "b:1/3", "c:0/3"} << all
        << QStringList{"b", "c", "a"} << QStringList{} << QStringList{} << QStringList{};
    // At 0/0 the completed count reaches the required one, yet a counts as unfinished. It
    // therefore comes before b, which is finished at 2/2 and was enrolled earlier.
    QTest::newRow("nothing required is unfinished")
        << QStringList{"a:sv", "b:sv"} << QStringList{"b:2/2", "a:0/0"} << all
        << QStringList{"a", "b"} << QStringList{} << QStringList{} << QStringList{};
    QTest::newRow("more completed than required is finished")
        << QStringList{"a:sv", "b:sv"} << QStringList{"a:5/3", "b:0/1"} << all
        << QStringList{"b", "a"} << QStringList{} << QStringList{} << QStringList{};
    // There is no course to show for "gone", so its enrolment adds nothing to either list.
    QTest::newRow("enrolment outside the catalogue left out")
        << QStringList{"a:sv", "b:no"} << QStringList{"gone:1/2", "a:0/2"} << all
        << QStringList{"a"} << QStringList{"b"} << QStringList{"no"} << QStringList{"b"};
    // b stays among the more courses and is shown while no skill is chosen; it only adds no entry
    // to the skills.
    QTest::newRow("empty skill names are not skills")
        << QStringList{"a:sv", "b:", "c:sv"} << QStringList{} << all << QStringList{}
        << QStringList{"a", "b", "c"} << QStringList{"sv"} << QStringList{"a", "b", "c"};
    // "no" is the skill of b alone. Once b is the learner's own course, choosing "no" would leave
    // an empty list.
    QTest::newRow("skills of enrolled courses are not offered")
        << QStringList{"a:sv", "b:no", "c:de"} << QStringList{"b:0/1"} << all << QStringList{"b"}
        << QStringList{"a", "c"} << QStringList{"sv", "de"} << QStringList{"a", "c"};
    // The skills still hold "no" while "sv" is chosen, because they come from all the more courses
    // and not from the narrowed ones. Otherwise the learner could not switch from one skill to the
    // other.
    QTest::newRow("a skill narrows the more courses")
        << QStringList{"a:sv", "b:no", "c:sv", "d:no"} << QStringList{"d:0/1"}
        << std::optional<QString>("sv") << QStringList{"d"} << QStringList{"a", "b", "c"}
        << QStringList{"sv", "no"} << QStringList{"a", "c"};
}

void TestCoursesTab::listsGroupAndFilter() {
    QFETCH(QStringList, courses);
    QFETCH(QStringList, enrollments);
    QFETCH(std::optional<QString>, skill);
    QFETCH(QStringList, mine);
    QFETCH(QStringList, more);
    QFETCH(QStringList, skills);
    QFETCH(QStringList, shown);
    // The grouping is checked on plain data, without a widget, so a failure here points at
    // CourseLists and not at the tab.
    const CourseLists lists = CourseLists::of(catalogue(courses), enrolments(enrollments));
    QCOMPARE(idsOf(lists.mine), mine);
    QCOMPARE(idsOf(lists.more), more);
    QCOMPARE(lists.skills, skills);
    QCOMPARE(idsOf(lists.shown(skill)), shown);
}

void TestCoursesTab::filterNarrowsOnlyTheCatalogue_data() {
    QTest::addColumn<QStringList>("courses");
    QTest::addColumn<QStringList>("chips");
    // The chips come only with a real choice. "sv" is the one named skill here, so the list is
    // expected empty, without even an "All" chip.
    QTest::newRow("one skill and an empty one")
        << QStringList{"a:sv", "b:", "c:sv"} << QStringList{};
    QTest::newRow("two skills, first seen first")
        << QStringList{"a:no", "b:sv", "c:no"} << QStringList{"All", "no", "sv"};
}

void TestCoursesTab::filterNarrowsOnlyTheCatalogue() {
    QFETCH(QStringList, courses);
    QFETCH(QStringList, chips);
    // The added course is enrolled and has the skill "no". In the first row that would make a
    // second skill beside "sv" and bring up the chips if enrolled courses counted.
    Tab shown(courses + QStringList{"mine:no"}, {"mine:0/2"});
    CoursesTab* tab = shown.tab;
    QCOMPARE(chipLabels(tab->skillFilter()), chips);
    QCOMPARE(cardIds(tab->catalogue()), QStringList({"a", "b", "c"}));
    if (chips.isEmpty())
        return;

    // The mark is an optional, and the fallbacks are picked so that a missing mark fails: false
    // where the chip must be checked, true where it must not be.
    QVERIFY(tab->skillFilter()->chips().first()->checkedMark().value_or(false));
    // The chips are "All", "no" and "sv", so index 2 is "sv". They are asked for again at each
    // step rather than kept, since a tap may replace them.
    tap(tab->skillFilter()->chips()[2]); // "sv"
    QCOMPARE(tab->skill(), std::optional<QString>("sv"));
    QCOMPARE(cardIds(tab->catalogue()), QStringList({"b"}));
    QCOMPARE(cardIds(tab->myCourses()), QStringList({"mine"})); // never filtered
    QVERIFY(tab->skillFilter()->chips()[2]->checkedMark().value_or(false));
    QVERIFY(!tab->skillFilter()->chips().first()->checkedMark().value_or(true));

    tap(tab->skillFilter()->chips().first()); // "All"
    QCOMPARE(tab->skill(), std::nullopt);
    QCOMPARE(cardIds(tab->catalogue()), QStringList({"a", "b", "c"}));
}

void TestCoursesTab::emptyAndFullyEnrolled() {
    {
        // Each case has its own block, so the first tab has settled its requests and is gone
        // before the second one is made.
        Tab none({"a:sv", "b:no"}, {});
        QVERIFY(none.tab->emptyCard() && none.tab->emptyCard()->isVisible());
        QVERIFY(!none.tab->myCourses());
        QVERIFY(none.tab->moreTitle() && none.tab->moreTitle()->isVisible());
        QCOMPARE(cardIds(none.tab->catalogue()), QStringList({"a", "b"}));
        // The empty card stands above the more courses.
        QVERIFY(none.tab->emptyCard()->mapTo(none.tab, QPoint()).y() <
                none.tab->moreTitle()->mapTo(none.tab, QPoint()).y());
    }
    {
        Tab every({"a:sv", "b:no"}, {"a:1/2", "b:2/2"});
        QVERIFY(!every.tab->emptyCard());
        QVERIFY(!every.tab->moreTitle());
        QVERIFY(!every.tab->catalogue());
        // With no more courses there is nothing to narrow, so the filter goes together with the
        // title and the grid.
        QVERIFY(!every.tab->skillFilter());
        QCOMPARE(cardIds(every.tab->myCourses()), QStringList({"a", "b"}));
    }
}

void TestCoursesTab::errorNoticeComesFirst() {
    Tab failed({"a:sv"}, {"a:0/1"}, QStringLiteral("No internet connection"));
    MivoNotice* notice = failed.tab->errorNotice();
    QVERIFY(notice && notice->isVisible() && notice->isError());
    // Both positions are mapped to the tab, because y() alone is relative to each widget's own
    // parent and could not be compared.
    QVERIFY(notice->mapTo(failed.tab, QPoint()).y() <
            failed.tab->myCourses()->mapTo(failed.tab, QPoint()).y());
    // What the session still holds is listed under it.
    QCOMPARE(cardIds(failed.tab->myCourses()), QStringList({"a"}));

    failed.tab->setError(std::nullopt);
    QVERIFY(!failed.tab->errorNotice());
}

// The widths stand on both sides of each change of columns: the learner's courses get a second
// column at 900, the catalogue a second at 340 and a third at 700. A single course of the
// learner's keeps one column at any of the tested widths.
void TestCoursesTab::gridColumns_data() {
    QTest::addColumn<bool>("mine");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("cards");
    QTest::addColumn<int>("columns");
    QTest::newRow("mine 899") << true << 899 << 3 << 1;
    QTest::newRow("mine 900") << true << 900 << 3 << 2;
    QTest::newRow("mine 900, one course") << true << 900 << 1 << 1;
    QTest::newRow("mine 1600, one course") << true << 1600 << 1 << 1;
    QTest::newRow("catalogue 339") << false << 339 << 4 << 1;
    QTest::newRow("catalogue 340") << false << 340 << 4 << 2;
    QTest::newRow("catalogue 699") << false << 699 << 4 << 2;
    QTest::newRow("catalogue 700") << false << 700 << 4 << 3;
}

void TestCoursesTab::gridColumns() {
    QFETCH(bool, mine);
    QFETCH(int, width);
    QFETCH(int, cards);
    QFETCH(int, columns);
    const int gap = mine ? 18 : 14;
    // The gaps are taken off before the width is shared out: 700 in 3 columns with a gap of 14
    // gives (700 - 28) / 3 = 224. The division drops a remainder, as for 699 in 2 columns (342.5),
    // so widths are compared with a tolerance of one pixel.
    const int cardWidth = (width - (columns - 1) * gap) / columns;
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QWidget host;
        host.setLayoutDirection(direction);
        auto* grid = new CourseGrid(
            gap, mine ? &CourseGrid::myCoursesColumns : &CourseGrid::catalogueColumns, &host);
        QList<QWidget*> made;
        for (int i = 0; i < cards; ++i) {
            auto* card = new QWidget;
            card->setFixedHeight(50 + 10 * i); // a row is as tall as its tallest card
            made.append(card);
        }
        // The cards go in before the height is asked for, since heightForWidth depends on their
        // heights. Showing the host and processing events then lets the layout run before any
        // geometry is read.
        grid->setCards(made);
        grid->setGeometry(0, 0, width, grid->heightForWidth(width));
        host.resize(width, grid->height());
        host.show();
        QCoreApplication::processEvents();

        QCOMPARE(grid->columns(), columns);
        QSet<int> lefts;
        for (QWidget* card : made) {
            QVERIFY(std::abs(card->width() - cardWidth) <= 1);
            lefts.insert(card->x());
        }
        // Counts the different left edges to see how many columns are really used. With 4 cards in
        // 3 columns there are 3, because the fourth card wraps to stand under the first.
        QCOMPARE(int(lefts.size()), std::min(columns, cards));
        // The first card stands at the start side, the next one after it with the gap.
        const QRect first = made.first()->geometry();
        if (direction == Qt::LeftToRight)
            QCOMPARE(first.left(), 0);
        else
            QVERIFY(std::abs(first.right() - (width - 1)) <= 1);
        if (columns > 1 && cards > 1) {
            const QRect second = made[1]->geometry();
            QCOMPARE(second.top(), first.top());
            // QRect::right() is the last pixel inside the rectangle, not the one after it, hence
            // the 1 taken off here and the width - 1 above.
            const int between = direction == Qt::LeftToRight ? second.left() - first.right() - 1
                                                             : first.left() - second.right() - 1;
            QVERIFY(std::abs(between - gap) <= 1);
        }
        // Rounds up, so a partly filled row counts. For 4 cards in 3 columns that is (4 + 2) / 3 =
        // 2 rows.
        const int rows = (cards + columns - 1) / columns;
        int expected = (rows - 1) * gap;
        // Card heights grow with the index, so the last card of a row is its tallest. In the
        // catalogue at 700 the rows are 70 and 80 high, which with one gap of 14 makes 164. The
        // min keeps a partly filled last row within the cards there are.
        for (int row = 0; row < rows; ++row)
            expected += 50 + 10 * std::min(cards - 1, row * columns + columns - 1);
        QCOMPARE(grid->heightForWidth(width), expected);
    }
}

void TestCoursesTab::myCourseCard_data() {
    QTest::addColumn<QString>("counts");
    QTest::addColumn<qreal>("progress");
    QTest::addColumn<bool>("done");
    // 0/0 must neither divide by zero nor count as done.
    QTest::newRow("nothing required") << "0/0" << 0.0 << false;
    QTest::newRow("started") << "1/4" << 0.25 << false;
    QTest::newRow("all done") << "4/4" << 1.0 << true;
    // Progress stops at 1.0 instead of reaching 1.25, so the bar stays within its range.
    QTest::newRow("more than required") << "5/4" << 1.0 << true;
}

void TestCoursesTab::myCourseCard() {
    QFETCH(QString, counts);
    QFETCH(qreal, progress);
    QFETCH(bool, done);
    const CourseSummary course = catalogue({"sv:Swedish"}).first();
    const LearnerEnrollment enrollment = enrolments({"sv:" + counts}).first();
    MyCourse card(course, enrollment, {}, false, english());
    QCOMPARE(MyCourse::progressOf(enrollment), progress);
    QCOMPARE(MyCourse::isDone(enrollment), done);
    QCOMPARE(card.progressBar()->value(), progress);
    // Only the label changes with the state; a course with nothing required is not done and keeps
    // the label for continuing.
    QCOMPARE(card.button()->label(), english().text(done ? "coursesOpen" : "homeContinueButton"));
    // A done course shows a fixed text in place of the counts, so 5/4 never appears as a count of
    // lessons.
    const QString status =
        done ? english().text("coursesDone")
             : english().text("lessonCount", {{"completed", enrollment.completedCount()},
                                              {"total", enrollment.requiredCount()}});
    // Searches all the texts on the card, so the check does not depend on where the status stands
    // in the layout.
    bool found = false;
    for (const DirectedText* text : card.findChildren<DirectedText*>())
        found = found || text->text() == status;
    QVERIFY(found);
    QVERIFY(!card.sectionList());
    QVERIFY(!card.loadingIndicator());
}

void TestCoursesTab::sectionsFollowTheRoadmaps() {
    // Built by hand instead of with Tab, which shows the tab in its constructor: the first checks
    // need the card as it is before the roadmap requests go out.
    RoadmapService service;
    ScreenFixture fixture(service.state({"a:sv", "b:no"}, {"a:1/2", "b:0/2"}));
    signIn(fixture);
    auto* tab = fixture.make<CoursesTab>(std::nullopt);
    // Before the roadmaps are loaded every card of mine shows a spinner under its button.
    QVERIFY(!fixture.feed->roadmapsLoaded());
    QCOMPARE(tab->myCourses()->cards().size(), 2);
    for (QWidget* card : tab->myCourses()->cards()) {
        auto* mine = qobject_cast<MyCourse*>(card);
        QVERIFY(mine->loadingIndicator());
        QVERIFY(!mine->sectionList());
    }
    // The tab asks for them as it shows. The course whose roadmap came lists its sections; the
    // one whose load failed has none, and neither waits any more.
    fixture.show(QSize(1280, 800));
    // The feed counts as loaded once each request has ended, also when one of them failed, as the
    // one for "e-b" does.
    settle([&] { return fixture.feed->roadmapsLoaded(); }, "the roadmaps");
    QCoreApplication::processEvents();
    // The cards are read again, because the ones seen before the load were replaced when the
    // roadmaps landed.
    const QList<QWidget*> cards = tab->myCourses()->cards();
    QCOMPARE(cards.size(), 2);
    for (QWidget* card : cards) {
        auto* mine = qobject_cast<MyCourse*>(card);
        QVERIFY(!mine->loadingIndicator());
        QCOMPARE(mine->sectionList() != nullptr, mine->course().id() == u"a");
    }
    // A roadmap that is not found does not end the session.
    QCOMPARE(fixture.session->phase(), SessionPhase::ready);
    settle([&] { return noOutstandingReply(fixture.api); }, "the roadmap requests");

    // A card with sections lists them, and each row opens the course.
    const LearnerEnrollment enrollment = enrolments({"a:1/2"}).first();
    // This card is made outside the tab with its sections given directly, so its signal can be
    // counted without opening a page.
    MyCourse card(catalogue({"a:sv"}).first(), enrollment, PathSection::of(roadmap("e-a")), true,
                  english());
    QVERIFY(card.sectionList());
    QVERIFY(!card.loadingIndicator());
    int opened = 0;
    connect(&card, &MyCourse::opened, [&] { ++opened; });
    card.resize(400, 400);
    card.show();
    const QList<MivoSectionRow*> rows = card.sectionList()->findChildren<MivoSectionRow*>();
    QCOMPARE(rows.size(), 1);
    tap(rows.first());
    tap(card.button());
    // One tap on the section row and one on the button, both through the same signal.
    QCOMPARE(opened, 2);
}

// b and d are each the second card of their grid, so focus that merely went back to the first card
// would fail. Only a has a section to stand on, because the roadmap of b is not found.
void TestCoursesTab::keyboardStaysWithItsCourse_data() {
    QTest::addColumn<QString>("course");
    QTest::addColumn<bool>("onItsSection"); // else on the card's first stop
    QTest::newRow("my second course") << "b" << false;
    QTest::newRow("a section of my course") << "a" << true;
    QTest::newRow("a course of the catalogue") << "d" << false;
}

// Every card is made again when the tab's data changes (the roadmaps landing, a catalogue
// reloaded): a keyboard on one stays with its course, in the same place on its card, instead
// of falling to the page's scroll area, which has no name and from where Tab starts over.
void TestCoursesTab::keyboardStaysWithItsCourse() {
    QFETCH(QString, course);
    QFETCH(bool, onItsSection);
    Tab shown({"a:sv", "b:sv", "c:no", "d:no"}, {"a:1/2", "b:0/2"});
    // The wait lets the section of a appear, and keeps the landing roadmaps from remaking the
    // cards while the focus is being set.
    settle([&] { return shown.fixture.feed->roadmapsLoaded(); }, "the roadmaps");
    shown.fixture.window.activateWindow();
    // A widget only gets the application's focus while its window is active.
    QVERIFY(QTest::qWaitForWindowActive(&shown.fixture.window));
    // The course's card in the tab as it is now, and the stop on it.
    const auto stopOf = [&]() -> QWidget* {
        for (const CourseGrid* grid : {shown.tab->myCourses(), shown.tab->catalogue()}) {
            // In the grid that lacks the course, indexOf gives -1 and QList::value turns that into
            // null, so the search moves on to the next grid.
            const QWidget* card = grid->cards().value(cardIds(grid).indexOf(course));
            // Stop 1 is the section row, after the card's first stop at 0. A card without that
            // stop gives null rather than reading past the end of the list.
            if (card)
                return mivoTabStops(card).value(onItsSection ? 1 : 0);
        }
        return nullptr;
    };
    QTRY_VERIFY(stopOf());
    stopOf()->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), stopOf());
    shown.tab->rebuild();
    // stopOf looks the card up again, so the focus is compared with the stop on the new card and
    // not with the replaced one. The check is retried because the focus may arrive only after some
    // events.
    QTRY_COMPARE(QApplication::focusWidget(), stopOf());
}

void TestCoursesTab::everyCourseOpensItsPage() {
    Tab shown({"sv-fa:sv", "no/fa:no", "de:de"}, {"sv-fa:0/3"});
    tap(qobject_cast<MyCourse*>(shown.tab->myCourses()->cards().first())->button());
    QCOMPARE(shown.fixture.uri(), QStringLiteral("/courses/sv-fa"));
    // An id is one segment of the path, whatever it holds.
    tap(qobject_cast<MivoPressable*>(shown.tab->catalogue()->cards().first()));
    // The slash of "no/fa" has to arrive as %2F; left as it is, it would split the id into two
    // segments.
    QCOMPARE(shown.fixture.uri(), QStringLiteral("/courses/no%2Ffa"));
}

void TestCoursesTab::signedOutWhileRoadmapsLoad() {
    // No token: the first roadmap request ends the session at once, while the load still walks
    // the enrolments the session just dropped.
    ScreenFixture fixture({.courses = catalogue({"a:sv", "b:no", "c:de"}),
                           .enrollments = enrolments({"a:1/2", "b:0/2", "c:0/1"})});
    auto* tab = fixture.make<CoursesTab>(std::nullopt);
    fixture.show(QSize(1280, 800));
    // Three enrolments are given so that some are still to be walked when the first request ends
    // the session.
    settle([&] { return fixture.session->phase() == SessionPhase::signedOut; }, "the sign-out");
    settle([&] { return noOutstandingReply(fixture.api); }, "the roadmap requests");
    // The load that was cut short must not count as finished, and the tab must follow the dropped
    // enrolments: no grid of the learner's courses, and the empty card in its place.
    QVERIFY(!fixture.feed->roadmapsLoaded());
    QVERIFY(!tab->myCourses());
    QVERIFY(tab->emptyCard());
}

void TestCoursesTab::homeScreenHostsTheTab() {
    RoadmapService service;
    ScreenFixture fixture(service.state({"a:sv"}, {}));
    signIn(fixture);
    auto* home = fixture.make<HomeScreen>(HomeTab::courses);
    fixture.show(QSize(420, 800));
    QVERIFY(home->coursesTab());
    QCOMPARE(home->frame()->body(), static_cast<QWidget*>(home->coursesTab()));
    // A skill is chosen only so that the last check can tell a new tab from one that was kept.
    home->coursesTab()->chooseSkill(QStringLiteral("sv"));

    home->setTab(HomeTab::learn);
    // Leaving the tab leaves no courses tab behind, so a pointer to it must not be kept across
    // setTab.
    QVERIFY(!home->coursesTab());
    // Coming back starts the tab afresh, with every skill.
    home->setTab(HomeTab::courses);
    QVERIFY(home->coursesTab());
    QCOMPARE(home->coursesTab()->skill(), std::nullopt);
    // The service and the fixture are locals here, so the replies are awaited before both go out
    // of scope.
    settle([&] { return noOutstandingReply(fixture.api); }, "the roadmap requests");
}

MIVO_GUARDED_TEST_MAIN(TestCoursesTab)
#include "tst_courses_tab.moc"
