/*
 * Runs a FeedController over an AppSession and a fake service, and checks what the feed loads,
 * when it loads again, what it keeps after a failure and what it drops when the learner leaves. A
 * Feed sets up the replies and by default waits for the first full load; a test then replaces
 * replies, calls the controller and compares its state, its change signals and the number of
 * requests per path. Counts include the first load, so one further load brings a path to 2.
 * Replies that the first load must see need Feed(false) and a later start(), and parked replies
 * keep a load pending until releaseHeld().
 */
#include "app/app_session.h"
#include "app/current_course.h"
#include "app/feed_controller.h"
#include "await.h"
#include "focus_guard.h"
#include "message_capture.h"
#include "services/core_api_exception.h"
#include "settle.h"
#include "signed_in_client.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace mivo;
using namespace mivo::test;

namespace {

// The paths come before everyPart, which copies them: objects in one source file are initialised
// in the order of their definition.
const QByteArray notificationsPath = "/api/v1/me/notifications";
const QByteArray activityPath = "/api/v1/me/activity";
const QByteArray badgesPath = "/api/v1/me/badges";
const QByteArray studyPath = "/api/v1/me/study-stats";
const QByteArray tutoringPath = "/api/v1/me/tutoring";
// Belongs to the enrolment "e1" that the fixture's service returns. Changing that id there means
// changing it here.
const QByteArray roadmapPath = "/api/v1/enrollments/e1/roadmap";
const QByteArray subscriptionPath = "/api/v1/me/subscription";

// The requests of one full load that do not depend on the catalogue or the library.
const QList<QByteArray> everyPart{notificationsPath, activityPath, badgesPath,
                                  studyPath,         tutoringPath, roadmapPath};

// Both moments are fixed, and read_at is present only on a read notification. markAllRead relies
// on the date, 2 December 2026, to see that an earlier reading moment is not overwritten.
QJsonObject notification(const QString& id, const QString& kind, bool read) {
    QJsonObject item{{"id", id}, {"kind", kind}, {"created_at", "2026-12-01T10:00:00Z"}};
    if (read)
        item.insert("read_at", "2026-12-02T10:00:00Z");
    return item;
}

// The unread count is given apart from the items and need not agree with them. Tests use this to
// send a count of 0 beside items that have not been read.
QJsonObject notificationsOf(int unread, const QJsonArray& items = {}) {
    return QJsonObject{{"items", items}, {"unread_count", unread}};
}

// The reply carries its own date for today, and the second day matches it, so the figures do not
// depend on the clock of the machine. The day before has a fixed 60 seconds, which shows whether a
// change touched the wrong day.
QJsonObject studyOf(int goal, int todaySeconds) {
    return QJsonObject{
        {"goal_minutes", goal},
        {"today", "2026-12-14"},
        {"days", QJsonArray{QJsonObject{{"date", "2026-12-13"}, {"seconds", 60}},
                            QJsonObject{{"date", "2026-12-14"}, {"seconds", todaySeconds}}}}};
}

// A book of the library in the formats given.
QJsonObject ownedBook(const QString& id, const QJsonArray& formats) {
    return QJsonObject{{"book", QJsonObject{{"id", id}, {"title", id}, {"formats", formats}}}};
}

// A reading state whose position was saved at the given minute of a fixed hour.
FakeReply positionAt(double progress, int minute) {
    // The minute is padded to two digits to keep the timestamp valid: 5 gives
    // "2026-12-10T10:05:00Z". A greater minute is a later position, and that is all the tests
    // compare.
    return FakeReply::json(QJsonObject{
        {"position", QJsonObject{{"locator", "1"},
                                 {"progress", progress},
                                 {"updated_at", QStringLiteral("2026-12-10T10:%1:00Z")
                                                    .arg(minute, 2, 10, QLatin1Char('0'))}}}});
}

// A feed over a session that signs in as a learner when asked. The service knows one course
// "sv" with the enrolment "e1", both plans with access, and answers every part of the feed.
struct Feed : SignedInClient {
    QTemporaryDir folder;
    QSettings preferences{folder.filePath(QStringLiteral("p.ini")), QSettings::IniFormat};
    // Read by the subscription handler at the time of each request. A test that changes it has to
    // load the catalogue again before the session and the feed can notice. The handler does not
    // look at the query, so both plans follow this one flag.
    bool tutoringAccess = true;
    // The feed is built on a reference to the session and is declared after it, so it is destroyed
    // first. The client and the fake service belong to the base and outlive both.
    std::unique_ptr<AppSession> session;
    std::unique_ptr<FeedController> feed;

    explicit Feed(bool start = true) {
        fake.on("GET", "/api/v1/me",
                FakeReply::json(QJsonObject{{"id", "u1"}, {"profile_complete", true}}));
        fake.on("GET", "/api/v1/courses",
                FakeReply::json(QJsonArray{QJsonObject{{"id", "sv"}, {"title", "Svenska"}}}));
        fake.on("GET", "/api/v1/me/enrollments",
                FakeReply::json(
                    QJsonObject{{"items", QJsonArray{QJsonObject{{"id", "e1"},
                                                                 {"course_id", "sv"},
                                                                 {"completed_count", 1},
                                                                 {"required_count", 10}}}}}));
        fake.on("GET", subscriptionPath, [this](const FakeRequest&) {
            return FakeReply::json(QJsonObject{{"status", "active"}, {"access", tutoringAccess}});
        });
        fake.on("GET", "/api/v1/me/library", FakeReply::json(QJsonObject{{"items", QJsonArray{}}}));
        // Two of the three notifications are unread, in line with the count. Two are exam results,
        // the unread "n1" first and the read "n3" last, so a test can tell which one latestExam()
        // picks.
        fake.set("GET", notificationsPath,
                 FakeReply::json(
                     notificationsOf(2, QJsonArray{notification("n1", "exam_result", false),
                                                   notification("n2", "badge_earned", false),
                                                   notification("n3", "exam_result", true)})));
        fake.set("GET", activityPath, FakeReply::json(QJsonObject{{"current_streak", 4}}));
        fake.set("GET", badgesPath,
                 FakeReply::json(QJsonObject{
                     {"items", QJsonArray{QJsonObject{{"code", "first"},
                                                      {"earned_at", "2024-03-01T10:00:00Z"},
                                                      {"unseen", true}}}}}));
        fake.set("GET", studyPath, FakeReply::json(studyOf(15, 120)));
        fake.set("GET", tutoringPath,
                 FakeReply::json(QJsonObject{{"balance", QJsonObject{{"available_minutes", 90}}},
                                             {"active", true}}));
        fake.set("GET", roadmapPath,
                 FakeReply::json(QJsonObject{
                     {"enrollment", QJsonObject{{"id", "e1"}, {"current_node_key", "k2"}}},
                     {"nodes",
                      QJsonArray{
                          QJsonObject{{"key", "k1"}, {"title", "Hej"}, {"state", "completed"}},
                          QJsonObject{{"key", "k2"}, {"title", "Tack"}, {"state", "current"}}}}}));
        // With the refresh refused, a 401 on a part of the feed cannot be repaired with a new
        // token and ends in a sign-out.
        fake.on("POST", "/api/v1/auth/refresh",
                FakeReply::json(QJsonObject{{"code", "invalid_session"}}, 401));
        if (start)
            this->start();
    }

    ~Feed() {
        // The wait runs before any member is destroyed, while replies that are still coming in can
        // be received. A test that parks replies has to release them first, or there is nothing to
        // end this wait.
        settle([this] { return noOutstandingReply(api); }, "the feed's requests to end");
    }

    // The session and the feed, once the first full load has ended.
    void start() {
        // The feed's constructor starts the load by itself when the session becomes ready; no call
        // to refresh() is needed. Replies set after this point reach only later loads.
        session = std::make_unique<AppSession>(api, preferences);
        feed = std::make_unique<FeedController>(*session);
        settle([this] { return feed->loaded(); }, "the feed's first load");
    }

    qsizetype requests(const QByteArray& path) const { return fake.requestsTo(path).size(); }

    // Each path's count of requests.
    QList<qsizetype> counts(const QList<QByteArray>& paths) const {
        QList<qsizetype> counted;
        for (const QByteArray& path : paths)
            counted.append(requests(path));
        return counted;
    }
};

} // namespace

// Lets a FakeReply be a column of test data, which QtTest stores by metatype. The macro has to
// stand outside every namespace and before the first use of the type as a column.
Q_DECLARE_METATYPE(mivo::test::FakeReply)

class TestFeedController : public QObject {
    Q_OBJECT

private slots:
    void loadsEveryPartForAReadyLearner();
    void refreshIsSharedByEveryCaller();
    void failedPartFollowsTheRules_data();
    void failedPartFollowsTheRules();
    void tutoringFollowsThePlansAccess();
    void accountReloadStartsAfresh();
    void loadOfALearnerWhoLeftFillsNothing();
    void roadmapsAndShelfOfALearnerWhoLeftAreDropped();
    void readingRowOrder();
    void readingProgressPicksTheLatestPosition_data();
    void readingProgressPicksTheLatestPosition();
    void aReadersPositionReachesTheShelfAtOnce();
    void currentCourseChoice_data();
    void currentCourseChoice();
    void nextLessonTitle_data();
    void nextLessonTitle();
    void loadRoadmapsLeavesOutFailedOnes();
    void markReadIsOptimistic_data();
    void markReadIsOptimistic();
    void markReadSendsNothingForReadOnes();
    void markAllRead_data();
    void markAllRead();
    void badgesSeenAtOnceWhateverTheService_data();
    void badgesSeenAtOnceWhateverTheService();
    void studyGoalRollsBackOnFailure();
    void localStudyTimeAndStudyReload();
    void disposedFeedStoresSilently();
};

// After the first load each part has its value and each path has been asked once. The title "Tack"
// comes from the roadmap's current lesson, and the latest exam is "n1", the first exam result in
// the list.
void TestFeedController::loadsEveryPartForAReadyLearner() {
    Feed feed;
    const FeedController& state = *feed.feed;
    QCOMPARE(state.notifications().unreadCount(), 2);
    QCOMPARE(state.activity().currentStreak(), 4);
    QCOMPARE(state.badges().unseen().size(), 1);
    QCOMPARE(state.study().goalMinutes(), 15);
    QVERIFY(state.tutoring().has_value());
    QCOMPARE(state.tutoring()->balance().availableMinutes(), 90);
    QCOMPARE(state.nextLessonTitle(), std::optional<QString>(QStringLiteral("Tack")));
    QVERIFY(state.reading().isEmpty());
    QCOMPARE(state.latestExam()->id(), QStringLiteral("n1"));
    QCOMPARE(feed.counts(everyPart), QList<qsizetype>(everyPart.size(), 1));
    // The timer is found as a child of the feed. The pointer is used again after the sign-out,
    // where the timer is expected to be stopped, not deleted.
    const QTimer* timer = feed.feed->findChild<QTimer*>();
    QVERIFY(timer->isActive());
    QCOMPARE(timer->intervalAsDuration(), FeedController::refreshInterval);

    // The same learner with the same plans: nothing is asked again.
    feed.session->invalidate();
    QCoreApplication::processEvents();
    // Gives a wrongly started load time to send its requests. Comparing the counts at once could
    // miss it.
    QTest::qWait(50);
    QCOMPARE(feed.counts(everyPart), QList<qsizetype>(everyPart.size(), 1));

    // Signed out: the feed forgets, and no timer runs.
    feed.session->_forget();
    // No event loop turn lies between forgetting and these checks: the feed clears itself while
    // the session is still announcing the change. The study goal falls back from the loaded 15 to
    // the default 10.
    QVERIFY(!timer->isActive());
    QVERIFY(!feed.feed->loaded());
    QCOMPARE(feed.feed->notifications().unreadCount(), 0);
    QVERIFY(!feed.feed->tutoring());
    QCOMPARE(feed.feed->nextLessonTitle(), std::nullopt);
    QCOMPARE(feed.feed->study().goalMinutes(), 10);
}

// While a load is running, further calls to refresh() join it. Each path is therefore asked twice
// in all, once for the first load and once for the three callers together.
void TestFeedController::refreshIsSharedByEveryCaller() {
    Feed feed;
    // One parked part is enough to keep the whole load open while the other five are answered.
    feed.fake.set("GET", notificationsPath, FakeReply::json(notificationsOf(5)).parked());
    Started<void> first(feed.feed->refresh());
    Started<void> second(feed.feed->refresh());
    Started<void> third(feed.feed->refresh());
    settle([&feed] { return feed.fake.heldCount() == 1; }, "the held notifications");
    QVERIFY(!first.isDone() && !second.isDone() && !third.isDone());

    feed.fake.releaseHeld();
    first.result();
    // Only the first caller is waited for. The other two have to be finished at the same moment,
    // as they wait on the same load.
    QVERIFY(second.isDone() && third.isDone());
    QCOMPARE(feed.counts(everyPart), QList<qsizetype>(everyPart.size(), 2));
    QCOMPARE(feed.feed->notifications().unreadCount(), 5);

    // Once it has ended, the next call loads anew.
    await(feed.feed->refresh());
    QCOMPARE(feed.requests(notificationsPath), 3);
}

// The rules by row: a part that the service refuses keeps its old value and logs nothing, one
// answered with the wrong shape keeps its value and logs one line, and a 401 on any part signs the
// learner out.
void TestFeedController::failedPartFollowsTheRules_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<bool>("signedOut");
    QTest::addColumn<bool>("diagnostic");

    const FakeReply refused = FakeReply::json(QJsonObject{{"message", "secret"}}, 500);
    QTest::newRow("activity 404") << activityPath
                                  << FakeReply::json(QJsonObject{{"code", "x"}}, 404) << false
                                  << false;
    QTest::newRow("study 500") << studyPath << refused << false << false;
    QTest::newRow("roadmap 500") << roadmapPath << refused << false << false;
    QTest::newRow("badges of the wrong shape")
        << badgesPath << FakeReply::json(QJsonObject{{"items", 3}}) << false << true;
    QTest::newRow("activity 401") << activityPath
                                  << FakeReply::json(QJsonObject{{"code", "unauthorized"}}, 401)
                                  << true << false;
    QTest::newRow("tutoring 401") << tutoringPath
                                  << FakeReply::json(QJsonObject{{"code", "unauthorized"}}, 401)
                                  << true << false;
}

void TestFeedController::failedPartFollowsTheRules() {
    QFETCH(QByteArray, path);
    QFETCH(FakeReply, reply);
    QFETCH(bool, signedOut);
    QFETCH(bool, diagnostic);
    Feed feed;
    // Every other part brings something new.
    feed.fake.set("GET", notificationsPath, FakeReply::json(notificationsOf(9)));
    // The second part to change must not be the one under test. For the activity rows it is the
    // badges, for the others the streak, which goes to 8.
    feed.fake.set("GET", path == activityPath ? badgesPath : activityPath,
                  path == activityPath ? FakeReply::json(QJsonObject{
                                             {"items", QJsonArray{QJsonObject{{"code", "two"}}}}})
                                       : FakeReply::json(QJsonObject{{"current_streak", 8}}));
    feed.fake.set("GET", path, reply);

    MessageCapture messages;
    QSignalSpy changes(feed.feed.get(), &FeedController::changed);
    await(feed.feed->refresh());
    QCoreApplication::processEvents();

    if (signedOut) {
        QCOMPARE(feed.session->phase(), SessionPhase::signedOut);
        // The new count of 9 was on offer in this load as well, but after the sign-out nothing of
        // it may remain.
        QCOMPARE(feed.feed->notifications().unreadCount(), 0);
        QVERIFY(!feed.feed->loaded());
        return;
    }
    QCOMPARE(feed.session->phase(), SessionPhase::ready);
    QCOMPARE(feed.feed->notifications().unreadCount(), 9);
    // The failed part kept what it had.
    if (path == activityPath)
        QCOMPARE(feed.feed->activity().currentStreak(), 4);
    if (path == studyPath)
        QCOMPARE(feed.feed->study().goalMinutes(), 15);
    // The title still comes from the first load, since a roadmap that fails does not clear it. An
    // answered roadmap without a next lesson does, as nextLessonTitle() checks.
    if (path == roadmapPath)
        QCOMPARE(feed.feed->nextLessonTitle(), std::optional<QString>(QStringLiteral("Tack")));
    if (path == badgesPath)
        QCOMPARE(feed.feed->badges().items().first().code(), QStringLiteral("first"));
    const QStringList lines = messages.messages().filter(QStringLiteral("Feed part failed: "));
    QCOMPARE(lines.size(), diagnostic ? 1 : 0);
    for (const QString& line : lines) {
        // filter() finds the text anywhere in a message, so the start is checked apart. The line
        // break shows that the message goes on after its first line.
        QVERIFY(line.startsWith(QStringLiteral("Feed part failed: ")));
        QVERIFY(line.contains(u'\n'));
    }
    QVERIFY(!changes.isEmpty());
}

// The overview is asked for only while the tutoring plan gives access. The feed watches for that
// access to change and then loads once more, without being told to by the test.
void TestFeedController::tutoringFollowsThePlansAccess() {
    Feed feed;
    QVERIFY(feed.feed->tutoring());

    // Losing the access loads the feed once, without asking for the overview.
    feed.tutoringAccess = false;
    await(feed.session->loadCatalog(true));
    // The request count shows that the load has started, not that it has ended. The second wait is
    // for its result, the overview being dropped.
    settle([&feed] { return feed.requests(notificationsPath) == 2; }, "the second load");
    settle([&feed] { return !feed.feed->tutoring(); }, "the overview to go");
    await(feed.feed->refresh());
    // Still 1, from the first load: neither the load set off by the lost access nor the explicit
    // refresh asked for the overview.
    QCOMPARE(feed.requests(tutoringPath), 1);

    // Gaining it back loads it once more, overview included.
    feed.tutoringAccess = true;
    // Taken after the refresh above, so the comparison further down counts only the load that the
    // regained access sets off.
    const qsizetype before = feed.requests(notificationsPath);
    await(feed.session->loadCatalog(true));
    settle([&feed] { return feed.feed->tutoring().has_value(); }, "the overview to come back");
    // Leaves time for a second, unwanted load to show itself before the count is compared with
    // exactly one more.
    QTest::qWait(50);
    QCOMPARE(feed.requests(notificationsPath), before + 1);
    QCOMPARE(feed.requests(tutoringPath), 2);
}

void TestFeedController::accountReloadStartsAfresh() {
    Feed feed;
    // Started runs the reload up to its first wait, which already moves the session out of ready.
    // The feed is checked in that state, before the account has been answered.
    Started<void> reload(feed.session->reloadAccount());
    // Loading the account again is no ready phase: the feed forgets at once.
    QCOMPARE(feed.session->phase(), SessionPhase::loadingAccount);
    QVERIFY(!feed.feed->loaded());
    QCOMPARE(feed.feed->notifications().unreadCount(), 0);
    reload.result();
    settle([&feed] { return feed.feed->loaded(); }, "the load for the learner");
    // The learner is the same as before, yet the feed loads again in full: the memory of what was
    // loaded went with the phase. The count of 2 unread is new data and not a leftover.
    QCOMPARE(feed.requests(notificationsPath), 2);
    QCOMPARE(feed.feed->notifications().unreadCount(), 2);
}

// Two learners' loads overlap here. The first learner's must end without writing anything, and the
// second's must not be mistaken for the one still pending, or the new learner would wait on the
// other's replies.
void TestFeedController::loadOfALearnerWhoLeftFillsNothing() {
    // Started by hand, because start() waits for a finished load and the parked replies would keep
    // it from finishing.
    Feed feed(false);
    // The first learner's notifications and streak are held until the second learner is in.
    feed.fake.set("GET", notificationsPath, FakeReply::json(notificationsOf(7)).parked());
    feed.fake.set("GET", activityPath,
                  FakeReply::json(QJsonObject{{"current_streak", 70}}).parked());
    feed.session = std::make_unique<AppSession>(feed.api, feed.preferences);
    feed.feed = std::make_unique<FeedController>(*feed.session);
    settle([&feed] { return feed.fake.heldCount() == 2; }, "the first learner's held parts");
    // Joins the load that the constructor began, so the test has a task that ends when the first
    // learner's load does.
    Started<void> firstLoad(feed.feed->refresh());

    feed.session->_forget();
    QCOMPARE(feed.feed->notifications().unreadCount(), 0);
    feed.fake.set("GET", "/api/v1/me",
                  FakeReply::json(QJsonObject{{"id", "u2"}, {"profile_complete", true}}));
    feed.fake.set("GET", notificationsPath, FakeReply::json(notificationsOf(1)));
    feed.fake.set("GET", activityPath, FakeReply::json(QJsonObject{{"current_streak", 2}}));
    // _forget leaves the stored tokens, so the account can be loaded again straight from the
    // signed-out state. It now answers as "u2".
    await(feed.session->reloadAccount());
    // The second learner's load is a new one, not the first learner's still pending.
    settle([&feed] { return feed.feed->loaded(); }, "the second learner's load");
    QVERIFY(!firstLoad.isDone());
    // One request for each learner: the first learner's extra refresh() added none.
    QCOMPARE(feed.requests(notificationsPath), 2);

    // Only now do the counts 7 and 70 arrive. The values 1 and 2 of the second learner have to
    // stand afterwards.
    feed.fake.releaseHeld();
    firstLoad.result();
    settle([&feed] { return noOutstandingReply(feed.api); }, "the first learner's replies");
    QCOMPARE(feed.feed->notifications().unreadCount(), 1);
    QCOMPARE(feed.feed->activity().currentStreak(), 2);
}

void TestFeedController::roadmapsAndShelfOfALearnerWhoLeftAreDropped() {
    Feed feed;
    feed.fake.set("GET", roadmapPath, FakeReply::json(QJsonObject{}).parked());
    // The first load found an empty library, so a book has to be put in for the shelf to have a
    // position to ask for.
    feed.fake.set(
        "GET", "/api/v1/me/library",
        FakeReply::json(QJsonObject{{"items", QJsonArray{ownedBook("b1", QJsonArray{"pdf"})}}}));
    feed.fake.set("GET", "/api/v1/me/library/b1/reading", positionAt(0.5, 1).parked());
    feed.session->invalidate(); // the library is asked for again
    Started<void> roadmaps(feed.feed->loadRoadmaps());
    Started<void> shelf(feed.feed->loadShelf());
    // Both loads must be waiting on their replies when the learner leaves. Otherwise the test
    // would show only that nothing starts after a sign-out.
    settle([&feed] { return feed.fake.heldCount() == 2; }, "the held roadmap and position");

    feed.session->_forget();
    feed.fake.releaseHeld();
    roadmaps.result();
    shelf.result();
    QVERIFY(!feed.feed->roadmapsLoaded());
    QVERIFY(feed.feed->roadmaps().isEmpty());
    QVERIFY(feed.feed->shelf().isEmpty());
}

// The row takes started books first, the latest read in front, and fills up with books not
// started. It holds five, and positions are asked for only for the first twelve books of the
// library.
void TestFeedController::readingRowOrder() {
    Feed feed(false);
    // Twenty books: b01 to b20, each in PDF. b03, b07 and b11 are started, b07 read last and b11
    // and b03 at the same moment; b05 was opened but is at 0; b15 is started but beyond the 12.
    QJsonArray library;
    for (int number = 1; number <= 20; ++number)
        library.append(ownedBook(QStringLiteral("b%1").arg(number, 2, 10, QLatin1Char('0')),
                                 QJsonArray{"pdf"}));
    feed.fake.set("GET", "/api/v1/me/library", FakeReply::json(QJsonObject{{"items", library}}));
    // Answers the requests that have no reply of their own, here the reading state of each book. A
    // null position stands for a book that was never opened.
    feed.fake.setFallback([](const FakeRequest& request) {
        const QByteArray path = request.path();
        if (path.endsWith("/b03/reading") || path.endsWith("/b11/reading"))
            return positionAt(0.3, 5);
        if (path.endsWith("/b07/reading"))
            return positionAt(0.1, 9);
        if (path.endsWith("/b05/reading"))
            return positionAt(0, 20);
        if (path.endsWith("/b15/reading"))
            return positionAt(0.9, 30);
        return FakeReply::json(QJsonObject{{"position", QJsonValue()}});
    });
    feed.start();

    QStringList row;
    for (const BookProgress& book : feed.feed->reading())
        row.append(book.book().id());
    // b07 was read at minute 9, b03 and b11 both at minute 5, where the library's order decides.
    // b01 and b02 fill the last two places. b05 has the later minute 20 but a progress of 0, so it
    // does not count as started.
    QCOMPARE(row, (QStringList{"b07", "b03", "b11", "b01", "b02"}));
    qsizetype asked = 0;
    for (const FakeRequest& request : feed.fake.requests())
        asked += request.path().endsWith("/reading");
    // Each book has one format and so one request. b15 would lead the row with its minute 30, but
    // as the fifteenth book it is not asked about.
    QCOMPARE(asked, 12);
}

// Progress 0.1 is the EPUB's and 0.2 the PDF's, so the expected text also tells which format won.
// On equal minutes the EPUB stays, a failing format leaves the other one to count, and a book in
// neither format is not asked about.
void TestFeedController::readingProgressPicksTheLatestPosition_data() {
    QTest::addColumn<QJsonArray>("formats");
    QTest::addColumn<int>("epubMinute"); // -1: no position, -2: the request fails
    QTest::addColumn<int>("pdfMinute");
    QTest::addColumn<QString>("expected"); // progress@minute, "none", and the request count
    QTest::newRow("pdf newer") << QJsonArray{"epub", "pdf"} << 1 << 2 << "0.2@2 asked 2";
    QTest::newRow("epub newer") << QJsonArray{"epub", "pdf"} << 3 << 2 << "0.1@3 asked 2";
    QTest::newRow("equal keeps epub") << QJsonArray{"epub", "pdf"} << 2 << 2 << "0.1@2 asked 2";
    QTest::newRow("epub failing") << QJsonArray{"epub", "pdf"} << -2 << 2 << "0.2@2 asked 2";
    QTest::newRow("no position") << QJsonArray{"pdf"} << 0 << -1 << "none asked 1";
    QTest::newRow("neither format") << QJsonArray{"mobi"} << 1 << 1 << "none asked 0";
}

void TestFeedController::readingProgressPicksTheLatestPosition() {
    QFETCH(QJsonArray, formats);
    QFETCH(int, epubMinute);
    QFETCH(int, pdfMinute);
    QFETCH(QString, expected);
    Feed feed;
    feed.fake.set("GET", "/api/v1/me/library",
                  FakeReply::json(QJsonObject{{"items", QJsonArray{ownedBook("b1", formats)}}}));
    feed.fake.on("GET", "/api/v1/me/library/b1/reading",
                 [epubMinute, pdfMinute](const FakeRequest& request) {
                     const bool epub = request.query() == "format=epub";
                     const int minute = epub ? epubMinute : pdfMinute;
                     if (minute == -2)
                         return FakeReply::json(QJsonObject{}, 500);
                     if (minute == -1)
                         return FakeReply::json(QJsonObject{});
                     return positionAt(epub ? 0.1 : 0.2, minute);
                 });
    // The first load already holds an empty library. Without this the shelf would be built from
    // that one and stay empty.
    feed.session->invalidate();
    await(feed.feed->loadShelf());

    QCOMPARE(feed.feed->shelf().size(), 1);
    const BookProgress& progress = *feed.feed->shelf().constFind(QStringLiteral("b1"));
    // Folds progress and minute into one text that can be compared with the row: a PDF at minute 2
    // gives "0.2@2". The moment is read only when there is progress.
    const QString described = progress.progress() ? QStringLiteral("%1@%2")
                                                        .arg(*progress.progress())
                                                        .arg(progress.updatedAt()->time().minute())
                                                  : QStringLiteral("none");
    QCOMPARE(described + QStringLiteral(" asked ") +
                 QString::number(feed.requests("/api/v1/me/library/b1/reading")),
             expected);
}

// Checks that noteReading changes the shelf directly, with one signal and no request, and that it
// takes a position only if it has progress, is later than the one shown and belongs to a book on
// the shelf.
void TestFeedController::aReadersPositionReachesTheShelfAtOnce() {
    Feed feed;
    feed.fake.set(
        "GET", "/api/v1/me/library",
        FakeReply::json(QJsonObject{{"items", QJsonArray{ownedBook("b1", QJsonArray{"pdf"})}}}));
    feed.fake.on("GET", "/api/v1/me/library/b1/reading", positionAt(0.2, 5));
    feed.session->invalidate();
    await(feed.feed->loadShelf());
    const auto shown = [&feed] {
        return *feed.feed->shelf().constFind(QStringLiteral("b1"))->progress();
    };
    QCOMPARE(shown(), 0.2);
    QSignalSpy changed(feed.feed.get(), &FeedController::changed);
    // Two minutes after the position the service gave, 10:05, so it counts as newer.
    const QDateTime at(QDate(2026, 12, 10), QTime(10, 7), Qt::UTC);

    // Back from reading: the tile shows where the reader left, with no request.
    const qsizetype asked = feed.fake.requests().size();
    feed.feed->noteReading(QStringLiteral("b1"), ReadingPosition(QStringLiteral("4"), 0.6, at));
    QCOMPARE(shown(), 0.6);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(feed.fake.requests().size(), asked);
    // An older position, one without progress, or another book's change nothing.
    feed.feed->noteReading(QStringLiteral("b1"),
                           ReadingPosition(QStringLiteral("2"), 0.3, at.addSecs(-60)));
    // The first of these, at 10:06, is later than the service's position but earlier than the
    // 10:07 noted here, so the comparison must be with the noted one. The second is later, but has
    // no progress to show.
    feed.feed->noteReading(QStringLiteral("b1"),
                           ReadingPosition(QStringLiteral("5"), std::nullopt, at.addSecs(60)));
    feed.feed->noteReading(QStringLiteral("b9"), ReadingPosition(QStringLiteral("1"), 0.9, at));
    feed.feed->noteReading(QStringLiteral("b1"), std::nullopt);
    QCOMPARE(shown(), 0.6);
    QCOMPARE(changed.size(), 1);
}

void TestFeedController::currentCourseChoice_data() {
    QTest::addColumn<QJsonArray>("enrollments");
    QTest::addColumn<QString>("expected");
    const QString yesterday = QDateTime::currentDateTimeUtc().addDays(-1).toString(Qt::ISODate);
    const QString today = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    // A is started, 3 of 10, and was last used yesterday. B is not started but was used today, and
    // C is finished. The three separate the two grounds for a choice, being under way and being
    // recent.
    const QJsonObject a{{"id", "A"},
                        {"course_id", "a"},
                        {"completed_count", 3},
                        {"required_count", 10},
                        {"last_activity_at", yesterday}};
    const QJsonObject b{{"id", "B"},
                        {"course_id", "b"},
                        {"completed_count", 0},
                        {"required_count", 10},
                        {"last_activity_at", today}};
    const QJsonObject c{
        {"id", "C"}, {"course_id", "c"}, {"completed_count", 10}, {"required_count", 10}};
    QJsonObject laterA = a;
    laterA.insert("id", "A2");
    laterA.insert("last_activity_at", today);
    QJsonObject sameTimeA = a;
    sameTimeA.insert("id", "A3");
    // Names a course that is not in the list the test passes. With 4 lessons completed it would
    // win if it were not skipped.
    const QJsonObject unknown{{"id", "X"}, {"course_id", "x"}, {"completed_count", 4}};

    // B comes first in the list and is the more recent, so A can be chosen only for being started
    // and unfinished.
    QTest::newRow("started wins over recent") << QJsonArray{b, a, c} << "A/a";
    QTest::newRow("only finished: the fallback") << QJsonArray{c} << "C/c";
    QTest::newRow("later activity wins") << QJsonArray{a, laterA} << "A2/a";
    QTest::newRow("ties keep the earlier") << QJsonArray{a, sameTimeA} << "A/a";
    QTest::newRow("unknown courses are skipped") << QJsonArray{unknown, b} << "B/b";
    QTest::newRow("no known course") << QJsonArray{unknown} << "none";
    QTest::newRow("no enrolment") << QJsonArray{} << "none";
}

// Tests currentCourse() alone, from lists built out of JSON, with no session, feed or service. The
// result is written as enrolment and course, such as "A/a", because two enrolments of one course
// differ only in the first half.
void TestFeedController::currentCourseChoice() {
    QFETCH(QJsonArray, enrollments);
    QFETCH(QString, expected);
    QList<CourseSummary> courses;
    for (const char* id : {"a", "b", "c"})
        courses.append(CourseSummary::fromJson(QJsonObject{{"id", id}}));
    QList<LearnerEnrollment> records;
    for (const QJsonValue& enrollment : std::as_const(enrollments))
        records.append(LearnerEnrollment::fromJson(enrollment.toObject()));
    const std::optional<CurrentCourse> current = currentCourse(courses, records);
    QCOMPARE(current ? current->enrollment.id() + u'/' + current->course.id()
                     : QStringLiteral("none"),
             expected);
}

void TestFeedController::nextLessonTitle_data() {
    QTest::addColumn<QString>("currentKey");
    QTest::addColumn<QJsonArray>("nodes");
    QTest::addColumn<QJsonArray>("exams");
    QTest::addColumn<QString>("expected"); // empty: none

    const auto node = [](const char* key, const char* title, const char* state,
                         const char* kind = "required") {
        // All nodes share the section "s1", which lets the exam row tie its open exam to the
        // lessons' section.
        return QJsonObject{{"key", key},
                           {"title", title},
                           {"state", state},
                           {"kind", kind},
                           {"section_key", "s1"}};
    };
    // Two lessons are current, so this also checks that the first one wins. "k3" is locked and
    // must not be returned even when the enrolment names it.
    const QJsonArray lessons{node("k1", "One", "completed"), node("k2", "Two", "current"),
                             node("k3", "Three", "locked"), node("k4", "Four", "current")};
    QTest::newRow("the first current lesson") << "k2" << lessons << QJsonArray{} << "Two";
    QTest::newRow("not a locked node the enrolment names")
        << "k3" << lessons << QJsonArray{} << "Two";
    // After placement the service points the enrolment at the optional tutoring practice; the
    // lesson placement recommended comes next, as on the course page.
    QTest::newRow("after placement: the recommended lesson, not the optional practice")
        << "p1"
        << QJsonArray{node("k1", "Hej", "placed"), node("p1", "Practice", "current", "tutor_bonus"),
                      node("k2", "Klockan", "current")}
        << QJsonArray{} << "Klockan";
    // The only lesson is completed and the section's exam is available, so the next step is the
    // exam. The title is then empty and not the name of the exam.
    QTest::newRow("an open exam is next: no lesson")
        << "k1" << QJsonArray{node("k1", "One", "completed")}
        << QJsonArray{QJsonObject{{"section_key", "s1"}, {"state", "available"}}} << "";
    QTest::newRow("past the free lessons: the one that waits for the plan")
        << "k2"
        << QJsonArray{node("k1", "One", "completed"), node("k2", "Two", "subscription_required")}
        << QJsonArray{} << "Two";
}

void TestFeedController::nextLessonTitle() {
    QFETCH(QString, currentKey);
    QFETCH(QJsonArray, nodes);
    QFETCH(QJsonArray, exams);
    QFETCH(QString, expected);
    Feed feed;
    // The fixture's first load has already set "Tack", so the expected title, or its absence, must
    // come from the refresh below.
    feed.fake.set("GET", roadmapPath,
                  FakeReply::json(QJsonObject{
                      {"enrollment", QJsonObject{{"id", "e1"}, {"current_node_key", currentKey}}},
                      {"nodes", nodes},
                      {"exams", exams}}));
    await(feed.feed->refresh());
    QCOMPARE(feed.feed->nextLessonTitle(),
             expected.isEmpty() ? std::nullopt : std::optional<QString>(expected));

    // Neither: no title, which replaces the one shown.
    feed.fake.set("GET", roadmapPath,
                  FakeReply::json(QJsonObject{
                      {"nodes", QJsonArray{QJsonObject{{"key", "k1"}, {"title", "One"}}}}}));
    // The node has no state and the enrolment is missing. As the service did answer, the old title
    // goes, unlike after a failed roadmap request, which keeps it.
    await(feed.feed->refresh());
    QCOMPARE(feed.feed->nextLessonTitle(), std::nullopt);
}

void TestFeedController::loadRoadmapsLeavesOutFailedOnes() {
    Feed feed;
    // The second id contains a slash. In the path it has to appear as "e%2F2", or it would be read
    // as two segments.
    feed.fake.set("GET", "/api/v1/me/enrollments",
                  FakeReply::json(QJsonObject{
                      {"items", QJsonArray{QJsonObject{{"id", "e1"}, {"course_id", "sv"}},
                                           QJsonObject{{"id", "e/2"}, {"course_id", "sv"}}}}}));
    feed.fake.set("GET", "/api/v1/enrollments/e%2F2/roadmap", FakeReply::json(QJsonObject{}, 503));
    feed.session->invalidate();
    QSignalSpy changes(feed.feed.get(), &FeedController::changed);
    await(feed.feed->loadRoadmaps());
    // The roadmaps count as loaded although one was answered with 503. The failed one is left out
    // of the map and does not turn the whole call into a failure.
    QVERIFY(feed.feed->roadmapsLoaded());
    QCOMPARE(feed.feed->roadmaps().keys(), QList<QString>{"e1"});
    QCOMPARE(feed.feed->roadmaps().constFind("e1")->nodes().size(), 2);
    QCOMPARE(feed.requests("/api/v1/enrollments/e%2F2/roadmap"), 1);
    QCOMPARE(changes.size(), 2); // the roadmap that landed, then the new map
}

// The expected count is the one shown before the service has answered: 2 becomes 1 even in the
// refused row. In the last row the service claims 0 while the items are unread, and the count must
// stay at 0.
void TestFeedController::markReadIsOptimistic_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("serviceUnread");
    QTest::addColumn<int>("expectedUnread");
    QTest::newRow("accepted") << 204 << 2 << 1;
    QTest::newRow("refused: the feed is loaded again") << 500 << 2 << 1;
    QTest::newRow("never below zero") << 204 << 0 << 0;
}

void TestFeedController::markReadIsOptimistic() {
    QFETCH(int, status);
    QFETCH(int, serviceUnread);
    QFETCH(int, expectedUnread);
    Feed feed(false);
    feed.fake.set("GET", notificationsPath,
                  FakeReply::json(notificationsOf(
                      serviceUnread, QJsonArray{notification("n1", "exam_result", false),
                                                notification("n2", "badge_earned", false)})));
    feed.start();
    feed.fake.set("POST", "/api/v1/me/notifications/n2/read", FakeReply::text(status, "", ""));
    // A copy taken before the call, as a view would hold it. The feed's own list is checked
    // afterwards through the same index.
    const AppNotification unread = feed.feed->notifications().items().at(1);

    QSignalSpy changes(feed.feed.get(), &FeedController::changed);
    Started<void> marking(feed.feed->markRead(unread));
    // The call has been started but not waited for. The signal, the count and the reading moment
    // must already be there, with the other notification untouched.
    QCOMPARE(changes.size(), 1);
    QCOMPARE(feed.feed->notifications().unreadCount(), expectedUnread);
    QVERIFY(feed.feed->notifications().items().at(1).readAt().has_value());
    QVERIFY(!feed.feed->notifications().items().at(0).readAt().has_value());
    marking.result();
    QCOMPARE(feed.requests("/api/v1/me/notifications/n2/read"), 1);
    // A refusal makes the feed load again to get back to the service's state. An accepted mark
    // leaves the count at the one request of the first load.
    if (status >= 300)
        settle([&feed] { return feed.requests(notificationsPath) == 2; }, "the reload");
    else
        QCOMPARE(feed.requests(notificationsPath), 1);
}

void TestFeedController::markReadSendsNothingForReadOnes() {
    Feed feed;
    // Read by the service, and a stale copy of one marked read here already.
    const AppNotification read = feed.feed->notifications().items().at(2);
    // Copied while "n1" was unread, so it still says so after the first call. The feed must go by
    // its own list; going by the copy would lower the count to 0 and send a second request.
    const AppNotification stale = feed.feed->notifications().items().at(0);
    await(feed.feed->markRead(stale));
    QCOMPARE(feed.feed->notifications().unreadCount(), 1);
    await(feed.feed->markRead(read));
    await(feed.feed->markRead(stale));
    QCOMPARE(feed.feed->notifications().unreadCount(), 1);
    QCOMPARE(feed.requests("/api/v1/me/notifications/n1/read"), 1);
    QCOMPARE(feed.requests("/api/v1/me/notifications/n3/read"), 0);
}

// The column for loads includes the first one, so 2 means one reload after the refusal. With a
// count of 0 nothing is sent and the call still reports success, although the item "n1" has no
// reading moment.
void TestFeedController::markAllRead_data() {
    QTest::addColumn<int>("serviceUnread");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("sent");
    QTest::addColumn<int>("loads");
    QTest::addColumn<bool>("taken");
    QTest::newRow("accepted") << 2 << 204 << 1 << 1 << true;
    QTest::newRow("refused: the feed is loaded again") << 2 << 500 << 1 << 2 << false;
    QTest::newRow("nothing unread") << 0 << 204 << 0 << 1 << true;
}

void TestFeedController::markAllRead() {
    QFETCH(int, serviceUnread);
    QFETCH(int, status);
    QFETCH(int, sent);
    QFETCH(int, loads);
    QFETCH(bool, taken);
    Feed feed(false);
    feed.fake.set("GET", notificationsPath,
                  FakeReply::json(notificationsOf(
                      serviceUnread, QJsonArray{notification("n1", "exam_result", false),
                                                notification("n2", "badge_earned", true)})));
    feed.start();
    feed.fake.set("POST", "/api/v1/me/notifications/read-all", FakeReply::text(status, "", ""));
    QCOMPARE(await(feed.feed->markAllRead()), taken);
    QCOMPARE(feed.requests("/api/v1/me/notifications/read-all"), sent);
    if (sent) {
        // Holds after a refusal too: the reload has been set off, but its answer, which still says
        // 2 unread, has not been taken in yet.
        QCOMPARE(feed.feed->notifications().unreadCount(), 0);
        QVERIFY(feed.feed->notifications().items().at(0).readAt().has_value());
        // One already read keeps its moment.
        QCOMPARE(feed.feed->notifications().items().at(1).readAt()->toUTC().date(),
                 QDate(2026, 12, 2));
    }
    // Lets the reload after a refusal get as far as its request before the fixture is taken down.
    settle([&feed, loads] { return feed.requests(notificationsPath) == loads; }, "the loads");
}

void TestFeedController::badgesSeenAtOnceWhateverTheService_data() {
    QTest::addColumn<int>("status");
    QTest::newRow("accepted") << 204;
    QTest::newRow("failed") << 500;
}

// The badges count as seen as soon as the call starts, and a failing service does not bring them
// back as unseen. They are only marked, so the list still has its one badge.
void TestFeedController::badgesSeenAtOnceWhateverTheService() {
    QFETCH(int, status);
    Feed feed;
    feed.fake.set("POST", "/api/v1/me/badges/seen", FakeReply::text(status, "", ""));
    QSignalSpy changes(feed.feed.get(), &FeedController::changed);
    Started<void> marking(feed.feed->badgesSeen());
    QCOMPARE(changes.size(), 1);
    QVERIFY(feed.feed->badges().unseen().isEmpty());
    marking.result();
    QCOMPARE(feed.requests("/api/v1/me/badges/seen"), 1);
    QVERIFY(feed.feed->badges().unseen().isEmpty());
    QCOMPARE(feed.feed->badges().items().size(), 1);
}

void TestFeedController::studyGoalRollsBackOnFailure() {
    Feed feed;
    feed.fake.set("PUT", "/api/v1/me/study-goal", FakeReply::json(QJsonObject{}, 422));
    // Collects the goal at every change signal, which shows the rollback as its own step: 30 when
    // the call starts, then 15 again when the service refuses it.
    QList<int> seen;
    connect(feed.feed.get(), &FeedController::changed,
            [&feed, &seen] { seen.append(feed.feed->study().goalMinutes()); });
    // The failure is also thrown to the caller, so a view can report it. The goal is already back
    // at its old value by then.
    const std::optional<CoreApiException> failure =
        failureOf<CoreApiException>(feed.feed->setStudyGoal(30));
    QVERIFY(failure);
    QCOMPARE(failure->statusCode(), 422);
    QCOMPARE(seen, (QList<int>{30, 15}));
    QCOMPARE(feed.fake.requestsTo("/api/v1/me/study-goal").first().json()["minutes"].toInt(), 30);

    // Accepted: the goal set here stays, whatever the service echoes.
    feed.fake.set("PUT", "/api/v1/me/study-goal",
                  FakeReply::json(QJsonObject{{"goal_minutes", 45}}));
    // The service echoes 45, but the goal chosen here, 20, is the one kept.
    await(feed.feed->setStudyGoal(20));
    QCOMPARE(feed.feed->study().goalMinutes(), 20);
}

void TestFeedController::localStudyTimeAndStudyReload() {
    Feed feed;
    // Adds to today's figure only: 120 and 30 make 150, and the 60 seconds of the day before stay.
    feed.feed->addStudyLocal(30);
    QCOMPARE(feed.feed->study().todaySeconds(), 150);
    QCOMPARE(feed.feed->study().days().first().seconds(), 60);

    feed.fake.set("GET", studyPath, FakeReply::json(studyOf(15, 400)));
    // Asks for the study figures alone, as the unchanged notifications count shows. The service's
    // 400 replaces the local 150 and is not added to it.
    await(feed.feed->refreshStudy());
    QCOMPARE(feed.feed->study().todaySeconds(), 400);
    QCOMPARE(feed.requests(notificationsPath), 1);
}

// After dispose() a load that was under way still ends and stores its result, but no change is
// signalled.
void TestFeedController::disposedFeedStoresSilently() {
    Feed feed;
    feed.fake.set("GET", notificationsPath, FakeReply::json(notificationsOf(6)).parked());
    Started<void> load(feed.feed->refresh());
    settle([&feed] { return feed.fake.heldCount() == 1; }, "the held notifications");
    feed.feed->dispose();
    QSignalSpy changes(feed.feed.get(), &FeedController::changed);
    feed.fake.releaseHeld();
    load.result();
    QCOMPARE(feed.feed->notifications().unreadCount(), 6);
    QVERIFY(changes.isEmpty());
    // Nor does it follow the session any more.
    feed.session->_forget();
    QCOMPARE(feed.feed->notifications().unreadCount(), 6);
}

MIVO_GUARDED_TEST_MAIN(TestFeedController)
#include "tst_feed_controller.moc"
