// The progress tab: its summary figures, the activity calendar, the latest results, the badges
// strip, its two layouts and the loads it starts.

#include "await.h"
#include "fake_service.h"
#include "focus_guard.h"
#include "home_feed.h"
#include "l10n/persian_digits.h"
#include "language_tables.h"
#include "screen_fixture.h"
#include "screens/home/activity_calendar.h"
#include "screens/home/activity_card.h"
#include "screens/home/course_grid.h"
#include "screens/home/home_badges.h"
#include "screens/home/home_columns.h"
#include "screens/home/notification_row.h"
#include "screens/home/progress_results.h"
#include "screens/home/progress_summary.h"
#include "screens/home/progress_view.h"
#include "screens/home/study_chart_card.h"
#include "screens/home/study_insights.h"
#include "settle.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_notice.h"
#include "ui/mivo_colors.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace mivo;
using namespace mivo::test;

namespace {

// "courseId:completed" to enrolments with the ids "e-" + course id.
QList<LearnerEnrollment> enrolments(const QStringList& entries) {
    // An entry splits at its first colon: "a:3" becomes an enrolment with id "e-a", course "a" and
    // 3 of 10 lessons completed. Text after the colon that is no number, or an entry without a
    // colon, gives 0, because toInt falls back to it.
    QList<LearnerEnrollment> enrollments;
    for (const QString& entry : entries) {
        const QString courseId = entry.section(':', 0, 0);
        enrollments.append(LearnerEnrollment::fromJson(
            QJsonObject{{"id", "e-" + courseId},
                        {"course_id", courseId},
                        {"completed_count", entry.section(':', 1).toInt()},
                        {"required_count", 10}}));
    }
    return enrollments;
}

// Holds nothing but the exams. They all share the section key "s", so a test can tell them apart
// by state alone; an empty list gives an empty exams array.
QJsonObject roadmapJson(const QStringList& examStates) {
    QJsonArray exams;
    for (const QString& state : examStates)
        exams.append(QJsonObject{{"section_key", "s"}, {"state", state}});
    return QJsonObject{{"exams", exams}};
}

// "streak/longest" and the days as "+" (active) and "-" (not), the last being 2026-12-15; a
// "?" is a day whose date cannot be read.
LearnerActivity activity(const QString& streaks, const QString& days) {
    QJsonArray list;
    // A fixed date instead of the current one, because the weekday letters expected by the
    // calendar tests depend on where the list of days starts.
    const QDate today(2026, 12, 15);
    for (qsizetype i = 0; i < days.size(); ++i) {
        // The last index always lands on the fixed day. With ten days, index 0 is moved by 0 - 10
        // + 1 = -9 to 2026-12-06 and index 9 by 0 to 2026-12-15.
        const QDate date = today.addDays(i - days.size() + 1);
        list.append(QJsonObject{
            {"date", days[i] == u'?' ? QStringLiteral("someday") : date.toString(Qt::ISODate)},
            {"active", days[i] == u'+'}});
    }
    // "2/5" gives a current streak of 2 and a longest of 5. Both are handed over as they stand and
    // are not worked out from the days, so a test may combine any streak with any days.
    return LearnerActivity::fromJson(
        QJsonObject{{"current_streak", streaks.section('/', 0, 0).toInt()},
                    {"longest_streak", streaks.section('/', 1).toInt()},
                    {"days", list}});
}

// The payload and the creation time are the same for every notification; only id, kind and read
// state vary. read_at is left out altogether for an unread one, so that readAt() has no value.
AppNotification notification(const QString& id, const QString& kind, bool read = false) {
    QJsonObject json{{"id", id},
                     {"kind", kind},
                     {"payload", QJsonObject{{"score", 75}, {"section", "Greetings"}}},
                     {"created_at", "2026-12-10T10:00:00Z"}};
    if (read)
        json.insert("read_at", "2026-12-11T10:00:00Z");
    return AppNotification::fromJson(json);
}

// Progress 1 stays below the threshold 3, which makes this a badge the learner has not earned yet.
BadgeCollection oneBadge() {
    return BadgeCollection::fromJson(QJsonObject{
        {"items", QJsonArray{QJsonObject{{"code", "first"}, {"threshold", 3}, {"progress", 1}}}}});
}

// Keeps the order of the figures, so that one comparison checks both the values and their places.
QStringList valuesOf(const QList<ProgressFigure>& figures) {
    QStringList values;
    for (const ProgressFigure& figure : figures)
        values << figure.value;
    return values;
}

// Brings the widget, not the window, to the given width. Each pass adds the difference to the
// window: at a window of 1400 with the widget at 1300 and 980 wanted, the window becomes 1080. The
// space around the widget may change with the window, hence up to four passes. It gives up
// silently after them, so the caller has to check the width.
void widen(ScreenFixture& fixture, QWidget* widget, int width) {
    for (int attempt = 0; attempt < 4 && widget->width() != width; ++attempt) {
        fixture.window.resize(fixture.window.width() + width - widget->width(),
                              fixture.window.height());
        // The window's direct children are given its whole rectangle by hand, so that the page
        // follows the new size before the events are processed and the widget is measured again.
        for (QWidget* child : fixture.window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->setGeometry(fixture.window.rect());
        QCoreApplication::processEvents();
    }
}

// The fixture's client holds a learner's tokens, so that its requests reach the service.
void signIn(FakeService& service, ScreenFixture& fixture) {
    // Must run before a view is made, since a view starts its loads on creation. The fixture has
    // to be built with this service's base URL, or the request for the tokens would not arrive
    // here.
    service.on("POST", "/api/v1/auth/verify",
               FakeReply::json(QJsonObject{{"access_token", "a"}, {"refresh_token", "r"}}));
    await(fixture.api.verifyOtp(QStringLiteral("09120000000"), QStringLiteral("000000")));
}

// Gives the widget's rectangle in the coordinates of the other widget, which must be one of its
// ancestors for mapTo to work.
QRect placeIn(const QWidget* widget, const QWidget* in) {
    return QRect(widget->mapTo(in, QPoint(0, 0)), widget->size());
}

} // namespace

// Each slot whose name ends in _data fills the table for the slot it is named after, and Qt Test
// runs that slot once per row. Every test builds its own widgets, so rows share no state.
class TestProgressView : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test and every row, so that events still queued by one are delivered before
    // the next begins.
    void cleanup() { QCoreApplication::processEvents(); }
    void summaryFigures_data();
    void summaryFigures();
    void summaryColumns_data();
    void summaryColumns();
    void activityCalendar_data();
    void activityCalendar();
    void calendarMirrors();
    void streakAndClosingLine();
    void results_data();
    void results();
    void badgesStripOnlyWithBadges();
    void layouts_data();
    void layouts();
    void loadsOnCreationAndCountsExams();
};

// The expected values stand in the order of the figures: lessons, exams, current streak, longest
// streak.
void TestProgressView::summaryFigures_data() {
    QTest::addColumn<QStringList>("enrollments");
    QTest::addColumn<QString>("streaks");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QList<QStringList>>("roadmaps");
    QTest::addColumn<QStringList>("values");
    // The roadmap holds a passed exam, yet the figure must be the dot and not 1, because the
    // roadmaps are not marked as loaded. The lessons are 3 + 2 = 5 all the same, as they come from
    // the enrolments.
    QTest::newRow("roadmaps not loaded")
        << QStringList{"a:3", "b:2"} << "2/5" << false << QList<QStringList>{{"passed"}}
        << QStringList{"5", "·", "2", "5"};
    // Once loaded, having no roadmaps is a real zero and no longer a dot.
    QTest::newRow("loaded, no exams") << QStringList{} << "0/0" << true << QList<QStringList>{}
                                      << QStringList{"0", "0", "0", "0"};
    // One passed exam in the first roadmap, one placed and one passed in the second make 3. The
    // states available, pending_review and locked add nothing.
    QTest::newRow("passed and placed count, over every roadmap")
        << QStringList{"a:1", "b:0"} << "1/1" << true
        << QList<QStringList>{{"passed", "available", "pending_review"},
                              {"placed", "locked", "passed"}}
        << QStringList{"1", "3", "1", "1"};
}

void TestProgressView::summaryFigures() {
    QFETCH(QStringList, enrollments);
    QFETCH(QString, streaks);
    QFETCH(bool, loaded);
    QFETCH(QList<QStringList>, roadmaps);
    QFETCH(QStringList, values);
    // No course of the catalogue: enrolments outside it count all the same.
    ScreenFixture fixture({.enrollments = enrolments(enrollments)});
    HomeFeed& feed = homeFeed(fixture);
    // The single day is not active, whatever the streak says: the two streak figures have to come
    // from the activity's own numbers.
    feed.setActivity(activity(streaks, "-"));
    // The keys are plain positions, "0" and "1", and match no enrolment id. The exam count
    // therefore has to run over the roadmaps themselves rather than look them up by enrolment.
    QHash<QString, LearnerRoadmap> loadedRoadmaps;
    for (qsizetype i = 0; i < roadmaps.size(); ++i)
        loadedRoadmaps.insert(QString::number(i),
                              LearnerRoadmap::fromJson(roadmapJson(roadmaps[i])));
    feed.setRoadmaps(loadedRoadmaps, loaded);
    const QList<ProgressFigure> figures =
        ProgressSummary::figuresOf(*fixture.session, feed, english());
    QCOMPARE(valuesOf(figures), values);
    QCOMPARE(figures[0].label, english().text(QStringLiteral("progressLessons")));
    QCOMPARE(figures[1].label, english().text(QStringLiteral("progressExams")));
    QCOMPARE(figures[2].label, english().text(QStringLiteral("progressStreakLabel")));
    QCOMPARE(figures[3].label, english().text(QStringLiteral("progressBest")));
    // Persian digits in the Persian interface.
    QCOMPARE(ProgressSummary::figuresOf(*fixture.session, feed, persian()).first().value,
             persianDigits(values.first()));
}

void TestProgressView::summaryColumns_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    // The two rows stand on either side of the switch from two columns to four.
    QTest::newRow("519") << 519 << 2;
    QTest::newRow("520") << 520 << 4;
}

void TestProgressView::summaryColumns() {
    QFETCH(int, width);
    QFETCH(int, columns);
    QWidget host;
    // Set explicitly because the positions below are measured from the left.
    host.setLayoutDirection(Qt::LeftToRight);
    const QList<ProgressFigure> figures{{"1", "a"}, {"2", "b"}, {"3", "c"}, {"4", "d"}};
    auto* summary = new ProgressSummary(figures, &host, &host);
    host.show();
    // The grid inside the card's padding gets the width.
    const int padding = summary->width() - summary->grid()->width();
    // The switch depends on the grid's width, so the card is resized to that width plus its own
    // padding, and to the height it asks for at that size.
    summary->resize(width + padding, summary->heightForWidth(width + padding));
    QCoreApplication::processEvents();
    QCOMPARE(summary->grid()->width(), width);
    QCOMPARE(summary->grid()->columns(), columns);
    const QList<QWidget*> cells = summary->grid()->cards();
    // The gaps between the columns are taken off before the division: one gap at two columns,
    // three at four. The cell stays fractional here and is cut to whole pixels only in the
    // comparisons.
    const qreal cell = (width - (columns - 1) * ProgressSummary::gap) / qreal(columns);
    QCOMPARE(cells[1]->x(), int(cell + ProgressSummary::gap));
    QCOMPARE(cells[1]->width(), int(cell));
    // With two columns the third figure opens the second row below the first; with four even the
    // last figure is still in the top row.
    if (columns == 2)
        QCOMPARE(cells[2]->y(), cells[0]->height() + ProgressSummary::rowGap);
    else
        QCOMPARE(cells[3]->y(), 0);
}

void TestProgressView::activityCalendar_data() {
    QTest::addColumn<QString>("days");
    QTest::addColumn<QStringList>("letters");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QColor>("today");
    QTest::addColumn<bool>("outlined");
    // 2026-12-06 is a Sunday.
    QTest::newRow("ten days, today not active")
        << "+-++-+--+-" << QStringList{"S", "M", "T", "W", "T", "F", "S"} << 2
        << QColor(MivoColors::warm) << true;
    // Three days start on 2026-12-13, again a Sunday, so there are just three letters and one row.
    QTest::newRow("today active") << "--+" << QStringList{"S", "M", "T"} << 1
                                  << QColor(MivoColors::gold) << false;
    // The four days start on Saturday 2026-12-12. The unreadable second one keeps its place with
    // an empty letter, so that Monday and Tuesday stay above their own squares.
    QTest::newRow("an unreadable date")
        << "-?-+" << QStringList{"S", "", "M", "T"} << 1 << QColor(MivoColors::gold) << false;
}

void TestProgressView::activityCalendar() {
    QFETCH(QString, days);
    QFETCH(QStringList, letters);
    QFETCH(int, rows);
    QFETCH(QColor, today);
    QFETCH(bool, outlined);
    const LearnerActivity learner = activity("1/1", days);
    ActivityCalendar calendar(learner.days(), english().list(QStringLiteral("weekdayNames")));
    calendar.setLayoutDirection(Qt::LeftToRight);
    calendar.resize(316, calendar.heightForWidth(316));
    QCOMPARE(calendar.letters(), letters);
    // Seven squares share the width less six gaps of 6: (316 - 36) / 7 = 40.
    const qreal side = (316 - 36) / 7.0;
    QCOMPARE(ActivityCalendar::squareSide(316), side);
    const int last = int(days.size()) - 1;
    // A row is 40 + 6 = 46 high. Of ten days the last has index 9, which is one row down and in
    // column 9 % 7 = 2, so its left edge is at 92.
    QCOMPARE(calendar.squareRect(last).top(),
             calendar.squareRect(0).top() + (rows - 1) * (side + 6));
    QCOMPARE(calendar.squareRect(last).left(), (last % 7) * (side + 6));
    QCOMPARE(calendar.squareColor(last), today);
    QCOMPARE(calendar.hasOutline(last), outlined);
    // The outline and the warm colour belong to today alone; an earlier day is gold or raised,
    // according to its activity.
    for (int i = 0; i < last; ++i) {
        QCOMPARE(calendar.squareColor(i),
                 QColor(days[i] == u'+' ? MivoColors::gold : MivoColors::raised));
        QVERIFY(!calendar.hasOutline(i));
    }
    QCOMPARE(calendar.heightForWidth(316), int(std::ceil(calendar.squareRect(last).bottom())));
}

void TestProgressView::calendarMirrors() {
    const LearnerActivity learner = activity("1/1", "+--------");
    ActivityCalendar calendar(learner.days(), persian().list(QStringLiteral("weekdayNames")));
    calendar.setLayoutDirection(Qt::RightToLeft);
    calendar.resize(316, calendar.heightForWidth(316));
    // The first day at the right, the eighth at the right of the second row.
    QCOMPARE(calendar.squareRect(0).right(), 316.0);
    QCOMPARE(calendar.squareRect(7).right(), 316.0);
    // The seventh square ends the row at the left edge: 316 - 6 * 46 - 40 = 0. The comparison
    // leaves room for a rounding difference.
    QVERIFY(calendar.squareRect(6).left() < 1);
    // Persian weekday letters: 2026-12-07 is a Monday, then Tuesday.
    QCOMPARE(calendar.letters().mid(0, 2), (QStringList{QStringLiteral("د"), QStringLiteral("س")}));
    // Painted: the active first day in amber at the right.
    calendar.setAttribute(Qt::WA_DontShowOnScreen);
    const QImage image = calendar.grab().toImage();
    const QPoint centre = calendar.squareRect(0).center().toPoint();
    QCOMPARE(image.pixelColor(centre), QColor(MivoColors::gold));
}

void TestProgressView::streakAndClosingLine() {
    // The streaks 0 and 1 are the two sides of the colour change. The active days in the closing
    // line are counted from "+-+-+", which gives 3, while the 4 is the longest streak.
    for (const auto& [streaks, colour] :
         {std::pair{QStringLiteral("0/4"), QColor(MivoColors::muted)},
          std::pair{QStringLiteral("1/4"), QColor(MivoColors::goldLabel)}}) {
        QWidget context;
        context.setLocale(QLocale(QLocale::English));
        const LearnerActivity learner = activity(streaks, "+-+-+");
        ActivityCard card(learner, english(), &context);
        QCOMPARE(card.streakColor(), colour);
        QCOMPARE(card.streakText()->text(), streaks.section('/', 0, 0));
        QCOMPARE(card.closingText()->text(),
                 QStringLiteral("3 active days · Longest streak: 4 days"));
    }
    // Without days: neither header nor squares.
    QWidget context;
    ActivityCard empty(activity("0/0", ""), english(), &context);
    QVERIFY(!empty.calendar());
}

void TestProgressView::results_data() {
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("no exam result")
        << QStringList{"badge_earned", "session_reminder"} << QStringList{};
    // Ids follow the position in the list, so the badge takes n1 and drops out, and n4 is left out
    // as the fourth exam result.
    QTest::newRow("the first three of four")
        << QStringList{"exam_result", "badge_earned", "exam_result", "exam_result", "exam_result"}
        << QStringList{"n0", "n2", "n3"};
}

void TestProgressView::results() {
    QFETCH(QStringList, kinds);
    QFETCH(QStringList, shown);
    ScreenFixture fixture;
    HomeFeed& feed = homeFeed(fixture);
    QList<AppNotification> items;
    // Only the item at index 2 is read already, so the results shown hold both read and unread
    // notifications.
    for (qsizetype i = 0; i < kinds.size(); ++i)
        items.append(notification(QStringLiteral("n%1").arg(i), kinds[i], i == 2));
    feed.setNotifications(NotificationFeed(items, 3));
    auto* view = fixture.make<ProgressView>(std::nullopt);
    fixture.show(QSize(1280, 800));
    if (shown.isEmpty()) {
        QVERIFY(!view->results());
        return;
    }
    QVERIFY(view->results());
    QVERIFY(view->results()->isVisible());
    QStringList ids;
    for (const NotificationRow* row : view->results()->rows()) {
        ids << row->notification().id();
        QVERIFY(!row->isUnread()); // read look here ...
    }
    QCOMPARE(ids, shown);
    QVERIFY(!feed.notifications().items().first().readAt()); // ... and unread elsewhere
    // The unread first result is shown as a copy whose reading time is its creation time, while
    // the feed's own item, checked just before, still has none.
    QCOMPARE(*view->results()->rows().first()->notification().readAt(),
             feed.notifications().items().first().createdAt());
}

void TestProgressView::badgesStripOnlyWithBadges() {
    ScreenFixture fixture;
    HomeFeed& feed = homeFeed(fixture);
    auto* view = fixture.make<ProgressView>(std::nullopt);
    fixture.show(QSize(1280, 800));
    QVERIFY(!view->badges());
    // The view already exists when the badges arrive, and the strip must be there as soon as the
    // setter returns, as nothing is waited for.
    feed.setBadges(oneBadge()); // not earned, but a badge
    QVERIFY(view->badges());
    QVERIFY(!view->badges()->isHidden());
}

void TestProgressView::layouts_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("979") << 979 << Qt::LeftToRight;
    QTest::newRow("980") << 980 << Qt::LeftToRight;
    QTest::newRow("980 right to left") << 980 << Qt::RightToLeft;
}

void TestProgressView::layouts() {
    QFETCH(int, width);
    QFETCH(Qt::LayoutDirection, direction);
    ScreenFixture fixture;
    fixture.setDirection(direction);
    HomeFeed& feed = homeFeed(fixture);
    // The activity and one exam result are set before the view is made, because the results
    // section is null without an exam result and its place is measured below.
    feed.setActivity(activity("2/3", "-++"));
    feed.setNotifications(NotificationFeed({notification("n1", "exam_result")}));
    auto* view = fixture.make<ProgressView>(QStringLiteral("The catalogue failed"));
    fixture.show(QSize(1400, 900));
    // The width of a row is that of the columns, not of the window, since that is where the switch
    // at 980 is measured.
    widen(fixture, view->columns(), width);
    QCOMPARE(view->columns()->width(), width);
    const QRect notice = placeIn(view->errorNotice(), view->columns());
    const QRect summary = placeIn(view->summary(), view->columns());
    const QRect activity = placeIn(view->activity(), view->columns());
    const QRect results = placeIn(view->results(), view->columns());
    QVERIFY(view->errorNotice()->isError());
    QCOMPARE(notice.top(), 0);
    // Each part stands the gap below the one before it that takes any room.
    const auto stacked = [&](const QList<QWidget*>& parts, int gap) {
        // -1 means that nothing has been placed yet, so the first part may start anywhere.
        // QRect::bottom() is the last row inside the rectangle, hence the extra 1: after a bottom
        // of 99 and with a gap of 22 the next part starts at 122. The warning names the part that
        // is out of place.
        int bottom = -1;
        for (QWidget* part : parts) {
            const QRect box = placeIn(part, view->columns());
            if (part->isHidden() || box.height() == 0)
                continue;
            if (bottom >= 0 && box.top() != bottom + 1 + gap) {
                qWarning() << part->metaObject()->className() << box << "after" << bottom;
                return false;
            }
            bottom = box.bottom();
        }
        return true;
    };
    if (width >= 980) {
        // The side column is 340 wide and stands at the end side: at 980 it starts at 640 from
        // left to right and at 0 from right to left. The main column keeps 980 - 340 - 28 = 612.
        const int sideX = direction == Qt::LeftToRight ? width - 340 : 0;
        QCOMPARE(activity.x(), sideX);
        QCOMPARE(activity.top(), 0);
        QCOMPARE(results.x(), sideX);
        QCOMPARE(results.top(), activity.bottom() + 1 + 28);
        QCOMPARE(summary.width(), width - 340 - 28);
        QVERIFY(
            stacked({view->errorNotice(), view->chart(), view->insights(), view->summary()}, 22));
    } else {
        // One column: the chart, the activity, the insights, the figures, then the results.
        QVERIFY(stacked(QList<QWidget*>{view->errorNotice(), view->chart(), view->activity(),
                                        view->insights(), view->summary(), view->results()},
                        24));
        QCOMPARE(summary.width(), width);
    }
}

void TestProgressView::loadsOnCreationAndCountsExams() {
    FakeService service;
    // Parked replies are held by the service until the test releases them, which keeps the view in
    // its loading state. Of the three exams, passed and placed count.
    service.on("GET", "/api/v1/enrollments/e-a/roadmap",
               FakeReply::json(roadmapJson({"passed", "placed", "available"})).parked());
    service.on("GET", "/api/v1/enrollments/e-b/roadmap",
               FakeReply::json(QJsonObject{{"code", "not_found"}}, 404).parked());
    // Every other request the feed makes is answered with a 404, so that each one ends and the
    // last wait can finish.
    service.setFallback([](const FakeRequest&) {
        return FakeReply::json(QJsonObject{{"code", "nope"}}, 404);
    });
    ScreenFixture fixture(
        {.enrollments = enrolments({"a:2", "b:1"}), .service = service.baseUrl()});
    signIn(service, fixture);
    fixture.setDirection(Qt::LeftToRight);
    auto* view = fixture.make<ProgressView>(std::nullopt);
    fixture.show(QSize(1280, 800));
    settle([&] { return service.heldCount() == 2; }, "the roadmap requests");
    // The lessons, 2 + 1 = 3, are known from the session at once, while the exams stay a dot as
    // long as both roadmaps are held.
    QCOMPARE(valuesOf(view->summary()->figures()), (QStringList{"3", "·", "0", "0"}));
    // The feed is refreshed too.
    settle([&] { return !service.requestsTo("/api/v1/me/activity").isEmpty(); },
           "the feed's refresh");

    service.releaseHeld();
    // One of the two replies is a 404, and the roadmaps still have to count as loaded; otherwise
    // the dot would stay for good.
    settle([&] { return fixture.feed->roadmapsLoaded(); }, "the roadmaps");
    // A roadmap that failed counts no exams.
    QCOMPARE(valuesOf(view->summary()->figures()), (QStringList{"3", "2", "0", "0"}));
    // Waits for the remaining replies, so that none is on its way when the fixture and then the
    // service are destroyed.
    settle([&] { return noOutstandingReply(fixture.api); }, "the feed's requests");
}

MIVO_GUARDED_TEST_MAIN(TestProgressView)
#include "tst_progress_view.moc"
