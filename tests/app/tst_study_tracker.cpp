/*
 * Drives a study tracker with a clock moved by hand and checks which seconds it counts, when it
 * reports them to the service and how today's total follows. Each test builds its own Tracking,
 * which loads a session and a feed over a fake service, provides both to a window and places a
 * tracker there. Moving the pulse makes the tracker count; its reports show up as POST requests in
 * the fake and as added seconds in the feed. A total is correct only once the outstanding replies
 * have ended, so tests call settleReports before they read what an answer changes.
 */
#include "app/app_session.h"
#include "app/feed_controller.h"
#include "app/feed_scope.h"
#include "app/session_scope.h"
#include "app/study_pulse.h"
#include "app/study_tracker.h"
#include "await.h"
#include "focus_guard.h"
#include "services/clock.h"
#include "services/records/local_date_key.h"
#include "settle.h"
#include "signed_in_client.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace mivo;
using namespace mivo::test;

namespace {

// The tracker posts its chunks to the first path; the feed reads the daily statistics from the
// second. Requests are counted per path, so reports and reloads can be told apart.
const QByteArray studyTimePath = "/api/v1/me/study-time";
const QByteArray studyStatsPath = "/api/v1/me/study-stats";

// A clock the test moves by hand, ticking once per second it moves.
class FakePulse : public StudyPulse {
public:
    // The date is that of the one statistics row the fixture serves.
    QDateTime at = QDateTime(QDate(2026, 12, 14), QTime(10, 0));

    QDateTime now() const override { return at; }

    // Moves the clock one second at a time, ticking after each.
    void run(int seconds) {
        // The time moves before the signal goes out, so a slot that calls now() sees the new
        // second. The loop is synchronous: replies from the service are not handled between two
        // ticks unless a slot runs an event loop.
        for (int second = 0; second < seconds; ++second) {
            at = at.addSecs(1);
            emit ticked();
        }
    }
    // Moves the clock without ticking, then ticks once.
    void jumpAndTick(int seconds) {
        // The last second is left to run(), so the whole step is `seconds` long. For example,
        // jumpAndTick(120) moves 119 seconds in silence and one with a tick: the tracker sees a
        // single tick with 120 seconds gone since the last input.
        at = at.addSecs(seconds - 1);
        run(1);
    }
};

// A ready learner with the enrolment "e1" in the course "sv", the feed over it, and a window that
// provides both; trackers are made inside `window` around a content of a button and a field.
struct Tracking : SignedInClient {
    // Declared before the preferences, whose file path is taken from it during construction.
    // Members are destroyed in reverse, so the settings are gone before the folder is removed.
    QTemporaryDir folder;
    QSettings preferences{folder.filePath(QStringLiteral("p.ini")), QSettings::IniFormat};
    // The feed is built on the session and must be destroyed first, hence this order of the two
    // members.
    std::unique_ptr<AppSession> session;
    std::unique_ptr<FeedController> feed;
    QWidget window;
    FakePulse pulse;
    // Becomes null when a test deletes the tracker itself, which turns the delete in the
    // destructor into a no-op.
    QPointer<StudyTracker> tracker;
    QWidget* content = nullptr;
    QLineEdit* field = nullptr;

    Tracking() {
        fake.on("GET", "/api/v1/me",
                FakeReply::json(QJsonObject{{"id", "u1"}, {"profile_complete", true}}));
        fake.on("GET", "/api/v1/courses", FakeReply::json(QJsonArray{QJsonObject{{"id", "sv"}}}));
        fake.on("GET", "/api/v1/me/enrollments",
                FakeReply::json(QJsonObject{
                    {"items", QJsonArray{QJsonObject{{"id", "e1"}, {"course_id", "sv"}}}}}));
        // These 100 seconds are the base of every expected total for today: a chunk of 30 makes
        // 130.
        fake.set("GET", studyStatsPath,
                 FakeReply::json(QJsonObject{
                     {"days", QJsonArray{QJsonObject{{"date", "2026-12-14"}, {"seconds", 100}}}}}));
        fake.set("POST", studyTimePath, FakeReply::json(QJsonObject{}));
        session = std::make_unique<AppSession>(api, preferences);
        feed = std::make_unique<FeedController>(*session);
        // The first load has to finish before a test starts, or the statistics could arrive later
        // and disturb the totals it compares.
        settle([this] { return feed->loaded(); }, "the feed's first load");
        await(session->loadCatalog());
        // Both scopes are on the window before a tracker is made, so one created under it has a
        // session to report through at once.
        FeedScope::provide(&window, feed.get());
        SessionScope::provide(&window, session.get());
        new QVBoxLayout(&window);
    }

    ~Tracking() {
        // The tracker goes first because it uses the pulse, which is declared after the window and
        // would otherwise be destroyed before the window deletes its children. Deleting it can
        // send one last report, so the wait for open replies comes afterwards, while the client
        // still exists.
        delete tracker;
        settle([this] { return noOutstandingReply(api); }, "the reports to end");
    }

    // Only a tracker made under the window is laid out and shown. With a null parent it stays a
    // lone widget outside the scopes, and the test places it later.
    StudyTracker* track(StudyTracker::Inputs inputs, QWidget* parent) {
        content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        field = new QLineEdit;
        field->setAccessibleName(QStringLiteral("answer"));
        layout->addWidget(field);
        tracker = new StudyTracker(std::move(inputs), content, parent, &pulse);
        if (parent == &window) {
            window.layout()->addWidget(tracker);
            window.resize(300, 200);
            window.show();
            // Lets the show and layout events run, so that the field has its geometry before a
            // test clicks on it.
            QCoreApplication::processEvents();
        }
        return tracker;
    }

    StudyTracker* track(const QString& source) {
        return track(StudyTracker::Inputs{.source = source, .courseId = QStringLiteral("sv")},
                     &window);
    }

    // The seconds of every report the service has received, in order.
    QList<int> reported() const {
        QList<int> seconds;
        for (const FakeRequest& request : fake.requestsTo(studyTimePath))
            seconds.append(request.json()["seconds"].toInt());
        return seconds;
    }

    // `count` is the total since the fixture was made, not the number of new reports: after a
    // first settleReports(1), the next report is awaited with 2. The comparison is exact, so a
    // surplus report does not satisfy it either.
    void settleReports(qsizetype count) {
        settle([this, count] { return fake.requestsTo(studyTimePath).size() == count; },
               "the reports");
        // A request being received is not enough: whether its seconds stay pending is decided by
        // the answer.
        settle([this] { return noOutstandingReply(api); }, "the reports' answers");
        QCoreApplication::processEvents();
    }

    int today() const { return feed->study().todaySeconds(); }
};

} // namespace

class TestStudyTracker : public QObject {
    Q_OBJECT

private slots:
    void idleLimitByKindOfStudy_data();
    void idleLimitByKindOfStudy();
    void inputInsideTheContentOnly();
    void reportsEvery30CountedSeconds();
    void courseOfTheChunk_data();
    void courseOfTheChunk();
    void failedReportIsResentButCountedOnce();
    void chunksAreClampedTo900();
    void leavingTheForegroundReports();
    void nothingCountsWhileInactive();
    void goingAwayReportsTheRestAndReloadsStudy();
};

// The limits are inclusive: 120 idle seconds still count for a lesson and 121 do not, while
// reading allows 300. `counted` is 1 and not 120 because a tick adds one second, however far the
// clock has jumped.
void TestStudyTracker::idleLimitByKindOfStudy_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("idle");
    QTest::addColumn<int>("counted");
    QTest::newRow("lesson at the limit") << "lesson" << 120 << 1;
    QTest::newRow("lesson beyond it") << "lesson" << 121 << 0;
    QTest::newRow("exam beyond it") << "exam" << 121 << 0;
    QTest::newRow("reading at its limit") << "reading" << 300 << 1;
    QTest::newRow("reading beyond it") << "reading" << 301 << 0;
}

void TestStudyTracker::idleLimitByKindOfStudy() {
    QFETCH(QString, source);
    QFETCH(int, idle);
    QFETCH(int, counted);
    Tracking tracking;
    StudyTracker* tracker = tracking.track(source);
    // There has been no input yet, so the idle time is measured from the making of the tracker.
    tracking.pulse.jumpAndTick(idle);
    QCOMPARE(tracker->pendingSeconds(), counted);
}

void TestStudyTracker::inputInsideTheContentOnly() {
    Tracking tracking;
    // Declared after the fixture, so it is destroyed first and leaves the window by itself. The
    // other way round, the window would delete a widget that lives on the stack.
    QWidget outside(&tracking.window);
    tracking.window.layout()->addWidget(&outside);
    StudyTracker* tracker = tracking.track(QStringLiteral("lesson"));
    // A widget added to the content later counts as well.
    auto* later = new QWidget;
    tracking.content->layout()->addWidget(later);
    // A plain widget has no size hint; the minimum size gives the click an area to land on.
    later->setMinimumSize(40, 40);
    QCoreApplication::processEvents();

    // Jumps exactly the lesson's limit, so the tick counts only if there was input at the very
    // moment before the jump. After 200 idle seconds without input the tick comes at 320 and adds
    // nothing; after a click it comes at 120 and adds one.
    const auto countsAfterIdle = [&] {
        const int before = tracker->pendingSeconds();
        tracking.pulse.jumpAndTick(120);
        return tracker->pendingSeconds() > before;
    };
    tracking.pulse.jumpAndTick(200); // idle by now
    QCOMPARE(tracker->pendingSeconds(), 0);

    QTest::mouseMove(tracking.field); // hovering is no input
    QVERIFY(!countsAfterIdle());
    QTest::mouseClick(&outside, Qt::LeftButton); // outside the content
    QVERIFY(!countsAfterIdle());
    QTest::mouseClick(tracking.field, Qt::LeftButton);
    QVERIFY(countsAfterIdle());

    // The check before ended right at the limit, 120 seconds after its input. Another 200 make the
    // learner idle again, so the next success can only come from the next input.
    tracking.pulse.jumpAndTick(200);
    QTest::mouseClick(later, Qt::LeftButton);
    QVERIFY(countsAfterIdle());

    tracking.pulse.jumpAndTick(200);
    QTest::keyClick(tracking.field, Qt::Key_A);
    QVERIFY(countsAfterIdle());

    tracking.pulse.jumpAndTick(200);
    QWheelEvent wheel(QPointF(5, 5), tracking.field->mapToGlobal(QPointF(5, 5)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(tracking.field, &wheel);
    QVERIFY(countsAfterIdle());

    tracking.pulse.jumpAndTick(200);
    // A move event names no button of its own; the held one is in the button state. That held left
    // button is what sets this drag apart from the hovering above, which does not count.
    QMouseEvent drag(QEvent::MouseMove, QPointF(5, 5), tracking.field->mapToGlobal(QPointF(5, 5)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(later, &drag);
    QVERIFY(countsAfterIdle());
}

void TestStudyTracker::reportsEvery30CountedSeconds() {
    Tracking tracking;
    tracking.track(QStringLiteral("lesson"));
    tracking.pulse.run(29);
    QVERIFY(tracking.reported().isEmpty());
    // The thirtieth counted second triggers the report within the tick itself.
    tracking.pulse.run(1);
    // Added to today at once, before the service has answered.
    QCOMPARE(tracking.today(), 130);
    tracking.settleReports(1);
    // The whole object is compared, so a missing or additional key fails as well.
    const QJsonObject chunk = tracking.fake.requestsTo(studyTimePath).first().json().toObject();
    QCOMPARE(chunk, (QJsonObject{{"day", localDateKey(Clock::now())},
                                 {"source", "lesson"},
                                 {"course_id", "sv"},
                                 {"seconds", 30}}));
    tracking.pulse.run(30);
    tracking.settleReports(2);
    QCOMPARE(tracking.reported(), (QList<int>{30, 30}));
    QCOMPARE(tracking.today(), 160);
}

// A course given directly wins over the one of the enrolment, even though "fr" is not among the
// session's courses. Without it, "e1" is looked up and gives "sv"; an unknown enrolment gives an
// empty course and the report is still sent.
void TestStudyTracker::courseOfTheChunk_data() {
    QTest::addColumn<QString>("courseId");
    QTest::addColumn<QString>("enrollmentId");
    QTest::addColumn<QString>("expected");
    QTest::newRow("its own course") << "fr"
                                    << "e1"
                                    << "fr";
    QTest::newRow("the enrolment's course") << ""
                                            << "e1"
                                            << "sv";
    QTest::newRow("an enrolment not in the session") << ""
                                                     << "e9"
                                                     << "";
    QTest::newRow("neither") << ""
                             << ""
                             << "";
}

void TestStudyTracker::courseOfTheChunk() {
    QFETCH(QString, courseId);
    QFETCH(QString, enrollmentId);
    QFETCH(QString, expected);
    Tracking tracking;
    tracking.track(StudyTracker::Inputs{.source = QStringLiteral("exam"),
                                        .courseId = courseId,
                                        .enrollmentId = enrollmentId},
                   &tracking.window);
    tracking.pulse.run(30);
    tracking.settleReports(1);
    QCOMPARE(tracking.fake.requestsTo(studyTimePath).first().json()["course_id"].toString(),
             expected);
}

void TestStudyTracker::failedReportIsResentButCountedOnce() {
    Tracking tracking;
    StudyTracker* tracker = tracking.track(QStringLiteral("lesson"));
    tracking.fake.set("POST", studyTimePath, FakeReply::json(QJsonObject{}, 500));
    tracking.pulse.run(30);
    tracking.settleReports(1);
    // The refused 30 seconds return to the pending ones, but today keeps them: 100 + 30 = 130.
    QCOMPARE(tracker->pendingSeconds(), 30);
    QCOMPARE(tracking.today(), 130);

    tracking.fake.set("POST", studyTimePath, FakeReply::json(QJsonObject{}));
    // The retry waits for the next 30 counted seconds instead of going out at the next tick, which
    // would have sent 31. It carries 30 old and 30 new seconds in one chunk.
    tracking.pulse.run(30);
    tracking.settleReports(2);
    QCOMPARE(tracking.reported(), (QList<int>{30, 60}));
    QCOMPARE(tracker->pendingSeconds(), 0);
    // The resent seconds were counted here the first time already.
    QCOMPARE(tracking.today(), 160);
}

void TestStudyTracker::chunksAreClampedTo900() {
    Tracking tracking;
    // Made before it is placed under the scopes: without a session the seconds wait.
    StudyTracker* tracker =
        tracking.track(StudyTracker::Inputs{.source = QStringLiteral("reading")}, nullptr);
    // Sixteen minutes make 960 seconds, more than one chunk may hold. The key press in each minute
    // keeps the idle time far below the 300 seconds of reading; without it the count would stop
    // there.
    for (int minute = 0; minute < 16; ++minute) {
        tracking.pulse.run(59);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
        QCoreApplication::sendEvent(tracking.field, &press);
        tracking.pulse.run(1);
    }
    QCOMPARE(tracker->pendingSeconds(), 960);
    QVERIFY(tracking.reported().isEmpty());

    tracker->setParent(&tracking.window);
    // Leaving the foreground asks for a report at once. Of the 960 seconds 900 are sent and 60
    // stay pending, and today grows only by the part sent: 100 + 900.
    emit tracking.pulse.lifecycleChanged(Qt::ApplicationInactive);
    tracking.settleReports(1);
    QCOMPARE(tracking.reported(), QList<int>{900});
    QCOMPARE(tracker->pendingSeconds(), 60);
    QCOMPARE(tracking.today(), 1000);
}

void TestStudyTracker::leavingTheForegroundReports() {
    Tracking tracking;
    StudyTracker* tracker = tracking.track(QStringLiteral("lesson"));
    tracking.pulse.run(12);
    emit tracking.pulse.lifecycleChanged(Qt::ApplicationInactive);
    tracking.settleReports(1);
    QCOMPARE(tracking.reported(), QList<int>{12});

    // Nothing counts in the background.
    tracking.pulse.run(5);
    // A second step away from the foreground with nothing pending sends no empty report, as the
    // final list of 12 and 30 shows.
    emit tracking.pulse.lifecycleChanged(Qt::ApplicationHidden);
    QCOMPARE(tracker->pendingSeconds(), 0);

    // Back in front, the next report comes 30 counted seconds later.
    emit tracking.pulse.lifecycleChanged(Qt::ApplicationActive);
    QTest::mouseClick(tracking.field, Qt::LeftButton);
    // The early report restarted the interval: counted from the beginning, 12 + 29 would already
    // have passed 30.
    tracking.pulse.run(29);
    QCOMPARE(tracking.reported(), QList<int>{12});
    tracking.pulse.run(1);
    tracking.settleReports(2);
    QCOMPARE(tracking.reported(), (QList<int>{12, 30}));
}

void TestStudyTracker::nothingCountsWhileInactive() {
    Tracking tracking;
    StudyTracker* tracker = tracking.track(QStringLiteral("lesson"));
    tracking.pulse.run(10);
    // Switching to inactive keeps the 10 seconds counted so far but neither adds to them nor
    // reports them; 10 + 40 would have reached a report.
    tracker->setInputs(StudyTracker::Inputs{.source = QStringLiteral("lesson"), .active = false});
    tracking.pulse.run(40);
    QCOMPARE(tracker->pendingSeconds(), 10);
    QVERIFY(tracking.reported().isEmpty());
}

void TestStudyTracker::goingAwayReportsTheRestAndReloadsStudy() {
    Tracking tracking;
    tracking.track(QStringLiteral("lesson"));
    tracking.pulse.run(7);
    // The fixture has already loaded the statistics, so the reload is measured against this
    // number.
    const qsizetype statsLoads = tracking.fake.requestsTo(studyStatsPath).size();
    // The remaining 7 seconds are sent as the tracker goes away; the request and the feed's total
    // must outlive it.
    delete tracking.tracker;
    tracking.settleReports(1);
    QCOMPARE(tracking.reported(), QList<int>{7});
    QCOMPARE(tracking.today(), 107);
    // The feed asks for the statistics once more, two seconds later.
    QCOMPARE(tracking.fake.requestsTo(studyStatsPath).size(), statsLoads);
    settle([&] { return tracking.fake.requestsTo(studyStatsPath).size() == statsLoads + 1; },
           "the study reload");
}

MIVO_GUARDED_TEST_MAIN(TestStudyTracker)
#include "tst_study_tracker.moc"
