// The tutoring dashboard: the order of the reviews, the status tones, durations, the open times
// grouped by local day, the cancellation notice, which meeting addresses are opened, the layout
// breakpoint, booking (not enough time, a time taken meanwhile, booked) and reloading when the
// session's data goes stale.

#include "await.h"
#include "fake_service.h"
#include "focus_guard.h"
#include "focus_ring_cut.h"
#include "language_tables.h"
#include "screen_fixture.h"
#include "settle.h"
#include "ui/kit/directed_text.h"
#include "ui/mivo_text.h"

#include "app/mivo_screen.h"
#include "l10n/app_strings.h"
#include "l10n/direction_of.h"
#include "l10n/spoken_list.h"
#include "l10n/tutor_time_texts.h"
#include "screens/tutor/slot_picker.h"
#include "screens/tutor/tutor_status.h"
#include "screens/tutor_screen.h"
#include "services/updates/platform/browser_launcher.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_dialog_body.h"
#include "ui/kit/mivo_focus_highlight.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_modal_route.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/kit/mivo_toast.h"

#include <QAccessible>
#include <QJsonArray>
#include <QJsonObject>
#include <QScrollBar>
#include <QSet>
#include <QTest>

using namespace mivo;
using namespace mivo::test;
using namespace Qt::StringLiterals;

namespace {

// The same constants serve to register the fake replies and to count the requests, so a path
// changed here changes for both. An overview request counts as one load of the dashboard.
const QByteArray overviewPath = "/api/v1/me/tutoring";
const QByteArray slotsPath = "/api/v1/me/tutoring/slots";
const QByteArray bookPath = "/api/v1/me/tutoring/sessions";

// Deriving from CoreApi lets the pointer be named as &ApiAccess::_saveTokens, which passes the
// access check for a protected member. The pointer still has the type of a base class member, so
// it can be called on a plain CoreApi that is no ApiAccess.
struct ApiAccess : CoreApi {
    static void signIn(CoreApi& api) {
        // Waits until the tokens are saved, so that a screen made afterwards finds a signed-in
        // session.
        await((api.*(&ApiAccess::_saveTokens))(
            QJsonObject{{"access_token", "a1"}, {"refresh_token", "r1"}}));
    }
};

// "id:status" with a trailing "!" for an overdue one.
TutorSubmission submissionOf(const QString& spec) {
    // For "d:submitted!" the result has the id "d", the status "submitted", overdue set and the
    // title "Node d". A spec without a colon gives an empty status, as value(1) returns an empty
    // string past the end.
    const QStringList parts = spec.split(u':');
    QString status = parts.value(1);
    const bool overdue = status.endsWith(u'!');
    // The mark must go before the status reaches the JSON. With it left on, "submitted!" would be
    // read as a status of its own, and the rows for late submissions would test an unknown status
    // instead.
    if (overdue)
        status.chop(1);
    return TutorSubmission::fromJson(QJsonObject{{"id", parts.value(0)},
                                                 {"status", status},
                                                 {"overdue", overdue},
                                                 {"node_title", "Node " + parts.value(0)}});
}

// The base reply that the tests vary. Its single submission is what the checks for one review row
// count on, so adding another here breaks them. The available minutes are set on their own and are
// not worked out from the monthly and purchased ones.
QJsonObject overviewJson(int availableMinutes = 90, bool active = true) {
    return QJsonObject{
        {"active", active},
        {"tutor", QJsonObject{{"display_name", "Negar"}, {"bio", ""}, {"languages", QJsonArray{}}}},
        {"balance", QJsonObject{{"monthly_minutes", 120},
                                {"purchased_minutes", 30},
                                {"available_minutes", availableMinutes}}},
        {"settings", QJsonObject{{"cancel_notice_hours", 24}, {"review_target_hours", 48}}},
        {"upcoming_sessions", QJsonArray{}},
        {"recent_sessions", QJsonArray{}},
        {"submissions",
         QJsonArray{QJsonObject{{"id", "s1"}, {"status", "approved"}, {"node_title", "Hej"}}}}};
}

// The overview with the upcoming sessions ("id@instant") and the minutes left to book.
QJsonObject overviewWith(const QStringList& sessions, int availableMinutes) {
    QJsonObject overview = overviewJson(availableMinutes);
    QJsonArray upcoming;
    // "t1@2026-12-18T14:17:00Z" is cut at the first "@" into the id "t1" and the start time. The
    // separator cannot be a colon as in submissionOf, because the time holds colons itself.
    for (const QString& session : sessions)
        upcoming.append(QJsonObject{{"id", session.section(u'@', 0, 0)},
                                    {"starts_at", session.section(u'@', 1)},
                                    {"minutes", 120},
                                    {"status", "booked"}});
    // Inserting under a key that exists replaces its value, so the empty list of the base overview
    // gives way to this one.
    overview.insert("upcoming_sessions", upcoming);
    return overview;
}

// Notes each address in place of opening it. It reports success each time, so a false result from
// the code under test comes from that code's own refusal and not from a launcher that failed.
class RecordingLauncher : public BrowserLauncher {
public:
    bool open(const QUrl& address) override {
        opened << address;
        return true;
    }
    QList<QUrl> opened;
};

// The dashboard over the fake service.
struct Dashboard {
    // The service must stay declared before the fixture. Members are built in the order of
    // declaration, and the fixture's initialiser reads fake.baseUrl(). They are destroyed in
    // reverse, so the service also outlives the fixture that talks to it.
    FakeService fake;
    ScreenFixture fixture;
    TutorScreen* screen = nullptr;

    // With `withPlan`, the learner's tutoring plan is open, so the feed holds an overview.
    explicit Dashboard(const QJsonObject& overview, QSize size = QSize(420, 800),
                       bool withPlan = false, Qt::LayoutDirection direction = Qt::RightToLeft)
        : fixture(CannedState{.tutoring = withPlan ? std::optional(plan(true)) : std::nullopt,
                              .service = fake.baseUrl()}) {
        // The reply and the tokens are put in place before the screen exists, so that its first
        // load finds both. The direction is set before that too, and the screen starts out in it.
        fake.set("GET", overviewPath, FakeReply::json(overview));
        ApiAccess::signIn(fixture.api);
        fixture.setDirection(direction);
        screen = fixture.make<TutorScreen>();
        fixture.show(size);
        // Waits for the overview to be held and for the last reply to be in. A test therefore
        // starts from a finished load, and the number from loads() is a steady baseline to compare
        // with later.
        settle([this] { return idle() && screen->overview(); }, "the overview");
    }
    ~Dashboard() {
        // The members are destroyed after this body has run. Waiting here means that no reply is
        // still outstanding when the fixture and then the service go.
        settle([this] { return idle(); }, "the requests' end");
    }

    // Covers requests through the API and nothing else. It can hold just before a request is sent
    // or while the screen is still busy, so the tests join it with a count of requests, a toast or
    // isBusy().
    bool idle() const { return noOutstandingReply(fixture.api); }
    // One open time, "slot-9" at `at`, which books as session "t9".
    void offerOneTime(const QString& at) {
        fake.set("GET", slotsPath,
                 FakeReply::json(QJsonObject{
                     {"items", QJsonArray{QJsonObject{{"id", "slot-9"}, {"starts_at", at}}}}}));
        // Books with the same start that the list offered and answers 201, the status for
        // something created. The id "t9" differs from the ids of the sessions the tests begin
        // with, so the new session can be told apart.
        fake.set("POST", bookPath,
                 FakeReply::json(QJsonObject{{"id", "t9"}, {"starts_at", at}}, 201));
    }
    // The constructor's own load is counted here as well. Tests take the number first and compare
    // the difference, such as loads + 1 after one reload.
    qsizetype loads() const { return fake.requestsTo(overviewPath).size(); }
    QStringList toasts() const {
        QStringList messages;
        // Collects the message of each toast found under the window, not just the latest.
        // Comparing the whole list therefore also catches a toast that was shown twice.
        for (const MivoToast* toast : fixture.window.findChildren<MivoToast*>())
            messages << toast->message();
        return messages;
    }
    MivoModalRoute* openRoute() const {
        // A route that is closing is still a child of the window for a while. Skipping it keeps
        // the sheet that has just been left from being taken for the dialog that follows it. The
        // result is null when no route is open, so callers check it before use.
        for (MivoModalRoute* route : fixture.window.findChildren<MivoModalRoute*>()) {
            if (!route->isClosing())
                return route;
        }
        return nullptr;
    }
    // Presses the button of the open dialog with the label.
    void answer(const QString& label) {
        // An open route is not enough, as the sheet with the open times is a route too. Waiting
        // for a MivoDialogBody inside it makes sure that the question itself is up before its
        // buttons are searched.
        settle([this] { return openRoute() && openRoute()->findChild<MivoDialogBody*>(); },
               "the question");
        for (MivoButton* button : openRoute()->findChildren<MivoButton*>()) {
            if (button->label() == label) {
                // QVERIFY and QFAIL return from this method and not from the test that called it.
                // The failure is recorded, and the caller goes on with its next line.
                QVERIFY(button->activate());
                return;
            }
        }
        QFAIL("no such answer");
    }
};

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot whose name ends in
// _data is not run as a test: it fills the table for the slot of the same name, which then runs
// once for each row and reads the columns by name with QFETCH. A renamed column must be renamed in
// both.
class TestTutorScreen : public QObject {
    Q_OBJECT

private slots:
    void laterSessionDatesStayOnOneLine_data();
    void laterSessionDatesStayOnOneLine();
    void eachSessionsButtonsNameTheirSession_data();
    void eachSessionsButtonsNameTheirSession();
    void reviewOrder_data();
    void reviewOrder();
    void submissionTone_data();
    void submissionTone();
    void minutes_data();
    void minutes();
    void slotsGroupByLocalDay_data();
    void slotsGroupByLocalDay();
    void sessionStatus_data();
    void sessionStatus();
    void cancelNotice_data();
    void cancelNotice();
    void joinOpensOnlyWebAddresses_data();
    void joinOpensOnlyWebAddresses();
    void twoColumnsFromBreakpoint();
    void oneColumnTabsFromTheTop_data();
    void oneColumnTabsFromTheTop();
    void booking_data();
    void booking();
    void keyboardStaysInThePageAfterBooking_data();
    void keyboardStaysInThePageAfterBooking();
    void openTimesShowTheirWholeFocusRing_data();
    void openTimesShowTheirWholeFocusRing();
    void changesReachTheFeed_data();
    void changesReachTheFeed();
    void staleSessionReloads();
    void failedLoadOffersRetry();
    void reviewRowMixedTitles();
};

void TestTutorScreen::reviewOrder_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("shown");
    // Shows the whole ranking in one row: changes requested first, then overdue ones, then those
    // waiting, then unknown statuses and approved ones last. So "c", "d", "b", "e", "a".
    QTest::newRow("every kind") << "a:approved b:submitted c:changes_requested d:submitted! e:other"
                                << "c d b e a";
    // Being overdue lifts an unknown status as high as a submitted one. "x" and "d" then rank the
    // same and keep their order, while "b", which is not late, falls behind both.
    QTest::newRow("late ones ahead, others unmoved") << "x:other! b:submitted d:submitted!"
                                                     << "x d b";
    // Equal ranks must keep the order of the reply, which calls for a stable sort: "c" stays
    // before "d" and "a" before "b".
    QTest::newRow("ties keep the reply's order") << "a:approved b:approved c:changes_requested "
                                                    "d:changes_requested"
                                                 << "c d a b";
    QTest::newRow("none") << ""
                          << "";
}

void TestTutorScreen::reviewOrder() {
    QFETCH(QString, given);
    QFETCH(QString, shown);
    QList<TutorSubmission> submissions;
    // Splitting an empty string gives one empty part. Skipping it makes the "none" row test an
    // empty list and not a list with one blank submission.
    for (const QString& spec : given.split(u' ', Qt::SkipEmptyParts))
        submissions << submissionOf(spec);
    QStringList ids;
    // The namespace has to be written out, since inside this class the plain name finds the test
    // slot of the same name first.
    for (const TutorSubmission& submission : mivo::reviewOrder(submissions))
        ids << submission.id();
    QCOMPARE(ids.join(u' '), shown);
}

void TestTutorScreen::submissionTone_data() {
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QString>("key");
    QTest::addColumn<uint>("background");
    QTest::addColumn<uint>("foreground");
    // The colours are written as 0xAARRGGBB, the form that QColor::rgba() returns, and FF makes
    // them opaque. A change of the palette has to be repeated in these rows.
    QTest::newRow("approved") << "a:approved"
                              << "statusApproved" << 0xFF123233u << 0xFF4CC4C4u;
    // An approved submission keeps its tone even when it is marked overdue, because there is
    // nothing left to wait for.
    QTest::newRow("approved, late") << "a:approved!"
                                    << "statusApproved" << 0xFF123233u << 0xFF4CC4C4u;
    // Requested changes win over being overdue as well. This row has the mark and still expects
    // the tone for changes.
    QTest::newRow("changes") << "a:changes_requested!"
                             << "statusChangesRequested" << 0xFF3A2D16u << 0xFFF3C878u;
    QTest::newRow("waiting") << "a:submitted"
                             << "statusSubmitted" << 0xFF2C2A27u << 0xFFF5F3F0u;
    QTest::newRow("late") << "a:submitted!"
                          << "statusOverdue" << 0xFF3D1F1Cu << 0xFFF0857Cu;
    // A status the client does not know falls through to the overdue check, so a late one is shown
    // as late.
    QTest::newRow("unknown status, late") << "a:reopened!"
                                          << "statusOverdue" << 0xFF3D1F1Cu << 0xFFF0857Cu;
}

void TestTutorScreen::submissionTone() {
    QFETCH(QString, spec);
    QFETCH(QString, key);
    QFETCH(uint, background);
    QFETCH(uint, foreground);
    const SubmissionTone tone = mivo::submissionTone(persian(), submissionOf(spec));
    QCOMPARE(tone.text, persian().text(key));
    // The tone's text is also compared with submissionStatus, so that the two ways to the label
    // cannot drift apart.
    QCOMPARE(tone.text, submissionStatus(persian(), submissionOf(spec)));
    QCOMPARE(tone.background.rgba(), background);
    QCOMPARE(tone.foreground.rgba(), foreground);
}

void TestTutorScreen::minutes_data() {
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("m");
    // 74 minutes are one full hour and 14 left over. The next rows hold the edges: 60 drops the
    // minutes part, 59 has no hours part, and 0 still reads as minutes and not as an empty text.
    QTest::newRow("74") << 74 << "durationHoursMinutes" << 1 << 14;
    QTest::newRow("60") << 60 << "durationHours" << 1 << 0;
    QTest::newRow("0") << 0 << "durationMinutes" << 0 << 0;
    QTest::newRow("59") << 59 << "durationMinutes" << 0 << 59;
}

void TestTutorScreen::minutes() {
    QFETCH(int, minutes);
    QFETCH(QString, key);
    QFETCH(int, h);
    QFETCH(int, m);
    QCOMPARE(tutorMinutes(english(), minutes), english().text(key, {{"h", h}, {"m", m}}));
}

void TestTutorScreen::slotsGroupByLocalDay_data() {
    QTest::addColumn<bool>("persianInterface");
    QTest::newRow("Jalali") << true;
    QTest::newRow("Gregorian") << false;
}

void TestTutorScreen::slotsGroupByLocalDay() {
    QFETCH(bool, persianInterface);
    // The night the Jalali year turns: 29 Esfand 1404 ends at midnight into 1 Farvardin 1405.
    const QDate eve(2026, 3, 20);
    // Qt::ISODate writes no offset for a local date and time, so the strings hold plain local
    // times. The test therefore does not depend on the time zone of the machine it runs on.
    const auto at = [](QDate day, int hour, int minute) {
        return QDateTime(day, QTime(hour, minute)).toString(Qt::ISODate);
    };
    QList<TutorSlot> openSlots;
    // The starts are out of order on purpose: 23:30 on the eve, 00:15 on the day after, then 23:59
    // on the eve again. Grouping only neighbours would give three days here.
    for (const QString& start : {at(eve, 23, 30), at(eve.addDays(1), 0, 15), at(eve, 23, 59)})
        openSlots << TutorSlot::fromJson(QJsonObject{{"id", start}, {"starts_at", start}});
    // The groups hold positions in openSlots and not the slots themselves. Positions 0 and 2 share
    // the eve, and position 1 stands alone on the next day.
    QCOMPARE(slotDays(openSlots), (QList<QList<qsizetype>>{{0, 2}, {1}}));

    ScreenFixture fixture;
    fixture.setDirection(persianInterface ? Qt::RightToLeft : Qt::LeftToRight);
    fixture.show(QSize(420, 800));
    const AppStrings& strings = persianInterface ? persian() : english();
    // The picker lives on the stack though it has a parent. Being declared after the fixture, it
    // is destroyed first and leaves the window's children, so the window does not delete it a
    // second time.
    SlotPicker picker(openSlots, &fixture.window);
    QCOMPARE(picker.dayTitles(), (QStringList{tutorDay(strings, openSlots.at(0).startsAt()),
                                              tutorDay(strings, openSlots.at(1).startsAt())}));
    // 23:59 and 00:15 are just 16 minutes apart, yet they need different titles. Without this
    // check, a title that left out the day could satisfy the comparison above.
    QVERIFY(picker.dayTitles().at(0) != picker.dayTitles().at(1));
    QStringList times;
    for (const MivoButton* button : picker.timeButtons())
        times << button->label();
    // The buttons run day by day, so the order is 0, 2, 1 and not that of the list handed in: both
    // times of the eve come first, then the one after midnight.
    QCOMPARE(times, (QStringList{tutorTime(strings, openSlots.at(0).startsAt()),
                                 tutorTime(strings, openSlots.at(2).startsAt()),
                                 tutorTime(strings, openSlots.at(1).startsAt())}));
    // Heard one by one, each time names its day: times of different days may read the same.
    const QList<qsizetype> order{0, 2, 1};
    for (qsizetype i = 0; i < order.size(); ++i) {
        const QDateTime start = openSlots.at(order.at(i)).startsAt();
        QAccessibleInterface* node =
            QAccessible::queryAccessibleInterface(picker.timeButtons().at(i));
        QCOMPARE(
            node->text(QAccessible::Name),
            spokenList(picker.locale(), {tutorDay(strings, start), tutorTime(strings, start)}));
    }
}

void TestTutorScreen::sessionStatus_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("returned");
    QTest::addColumn<QStringList>("keys");
    // The returned flag is set here, yet a single text is expected. The label for a tutor who did
    // not come stands alone, without the separate note on returned time that the cancelled row
    // has.
    QTest::newRow("tutor missed it, time back")
        << "tutor_no_show" << true << QStringList{"sessionTutorMissed"};
    QTest::newRow("cancelled, time back")
        << "cancelled" << true << QStringList{"sessionCancelledLabel", "timeReturned"};
    QTest::newRow("learner missed it")
        << "learner_no_show" << false << QStringList{"sessionMissed"};
    // A status the client does not know is shown as a booked session, so the learner never sees an
    // empty status.
    QTest::newRow("unknown status") << "moved" << false << QStringList{"sessionBookedLabel"};
}

void TestTutorScreen::sessionStatus() {
    QFETCH(QString, status);
    QFETCH(bool, returned);
    QFETCH(QStringList, keys);
    const TutorSession session =
        TutorSession::fromJson(QJsonObject{{"id", "t1"},
                                           {"starts_at", "2026-03-20T18:00:00Z"},
                                           {"status", status},
                                           {"time_returned", returned}});
    QStringList texts;
    for (const QString& key : keys)
        texts << persian().text(key);
    // _sessionStatus is called without any screen. The expected text is built with the separator
    // of the same language, so the row with two keys checks the joining as well.
    QCOMPARE(TutorScreen::_sessionStatus(persian(), session), texts.join(persian().separator()));
}

void TestTutorScreen::cancelNotice_data() {
    QTest::addColumn<qint64>("secondsAhead");
    QTest::addColumn<bool>("returns");
    // The limit is inclusive: 24 hours are 86400 seconds, and a session exactly that far ahead
    // still gives the time back. At 86399 seconds it does not, and neither does a session that
    // began a minute ago.
    QTest::newRow("exactly the notice") << qint64(24 * 3600) << true;
    QTest::newRow("a second less") << qint64(24 * 3600 - 1) << false;
    QTest::newRow("started") << qint64(-60) << false;
}

void TestTutorScreen::cancelNotice() {
    QFETCH(qint64, secondsAhead);
    QFETCH(bool, returns);
    const QDateTime now(QDate(2026, 3, 20), QTime(12, 0));
    // The current time is passed in, so the boundary can be checked to the second without
    // depending on the clock.
    QCOMPARE(TutorScreen::_returnsTime(now.addSecs(secondsAhead), 24, now), returns);
}

void TestTutorScreen::joinOpensOnlyWebAddresses_data() {
    QTest::addColumn<QString>("meetingUrl");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https") << "https://meet.example.com/room-1" << true;
    QTest::newRow("http") << "http://meet.example.com/room-1" << true;
    QTest::newRow("local file") << "file:///etc/passwd" << false;
    QTest::newRow("script") << "javascript:alert(1)" << false;
    // Refusal goes by what is allowed and not by a list of bad schemes: this made-up scheme is
    // turned down just like file and javascript.
    QTest::newRow("another program") << "meeting-app://join?id=1" << false;
    // The scheme is right here but the host is empty, so checking the scheme alone would not be
    // enough to pass this row.
    QTest::newRow("no host") << "https://" << false;
    QTest::newRow("empty") << "" << false;
}

void TestTutorScreen::joinOpensOnlyWebAddresses() {
    QFETCH(QString, meetingUrl);
    QFETCH(bool, opened);
    const TutorSession session = TutorSession::fromJson(QJsonObject{
        {"id", "t1"}, {"starts_at", "2026-03-20T18:00:00Z"}, {"meeting_url", meetingUrl}});
    RecordingLauncher launcher;
    QCOMPARE(TutorScreen::_join(session, launcher), opened);
    // The result alone does not tell whether the launcher was called. A refused address must not
    // reach it at all, and an accepted one must reach it once.
    QCOMPARE(launcher.opened.size(), opened ? 1 : 0);
    if (opened)
        QCOMPARE(launcher.opened.first(), QUrl(meetingUrl));
}

void TestTutorScreen::twoColumnsFromBreakpoint() {
    Dashboard page(overviewJson(), QSize(1280, 800));
    QVERIFY(page.screen->dashboard());
    QVERIFY(page.screen->twoColumns());
    QWidget* content = page.screen->dashboard();
    // The content is resized directly, so the breakpoint is tested on the dashboard's own width
    // and not on that of the window. One pixel below twoColumnWidth gives one column, and exactly
    // twoColumnWidth gives two.
    content->resize(TutorScreen::twoColumnWidth - 1, content->height());
    QVERIFY(!page.screen->twoColumns());
    content->resize(TutorScreen::twoColumnWidth, content->height());
    QVERIFY(page.screen->twoColumns());
    // Every block is still there after the moves.
    QCOMPARE(page.screen->reviewRows().size(), 1);
    QCOMPARE(page.screen->bookButtons().size(), 2);
    for (MivoButton* button : page.screen->bookButtons())
        QVERIFY(button->isVisibleTo(content));
}

void TestTutorScreen::oneColumnTabsFromTheTop_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("Persian") << Qt::RightToLeft;
    QTest::newRow("English") << Qt::LeftToRight;
}

// In one column the blocks stand in another order than in two: Tab goes down the page as it
// stands, the buttons for more time before the reviews below them.
void TestTutorScreen::oneColumnTabsFromTheTop() {
    QFETCH(Qt::LayoutDirection, direction);
    Dashboard page(overviewJson(), QSize(420, 1400));
    page.fixture.setDirection(direction);
    // Changing the direction can leave layout work in the event queue. It has to be done before
    // the positions are read below.
    QCoreApplication::processEvents();
    QWidget* content = page.screen->dashboard();
    QVERIFY(!page.screen->twoColumns());
    const QList<QWidget*> stops = mivoTabStops(content);
    // Keeps the loop from passing without comparing anything, as it would with no stop or a single
    // one.
    QVERIFY(stops.size() >= 3);
    for (int i = 1; i < stops.size(); ++i) {
        // The stops may have different parents, so each position is mapped to the shared content
        // first. Equal heights are allowed, since two stops can stand side by side in one row.
        const int before = stops.at(i - 1)->mapTo(content, QPoint()).y();
        const int after = stops.at(i)->mapTo(content, QPoint()).y();
        QVERIFY2(after >= before, qPrintable(QStringLiteral("stop %1 at y %2 after stop %3 at y %4")
                                                 .arg(i)
                                                 .arg(after)
                                                 .arg(i - 1)
                                                 .arg(before)));
    }
}

void TestTutorScreen::booking_data() {
    QTest::addColumn<int>("available");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<bool>("asksForSlots");
    QTest::addColumn<bool>("reloads");
    // 14 and 15 sit on either side of the least time needed to book. Below it the notice comes at
    // once: the open times are not even requested, and the status 0 stands for no reply from the
    // service.
    QTest::newRow("14 minutes") << 14 << 0 << "notEnoughTime" << false << false;
    // The time was free when listed and gone when booked. The learner is told so, and the overview
    // is not loaded again because nothing in it has changed.
    QTest::newRow("taken meanwhile") << 15 << 409 << "slotTaken" << true << false;
    QTest::newRow("booked") << 15 << 201 << "sessionBooked" << true << true;
}

void TestTutorScreen::booking() {
    QFETCH(int, available);
    QFETCH(int, status);
    QFETCH(QString, toast);
    QFETCH(bool, asksForSlots);
    QFETCH(bool, reloads);
    Dashboard page(overviewJson(available));
    page.fake.set("GET", slotsPath,
                  FakeReply::json(QJsonObject{
                      {"items", QJsonArray{QJsonObject{{"id", "slot-9"},
                                                       {"starts_at", "2026-03-20T10:00:00Z"}}}}}));
    page.fake.set(
        "POST", bookPath,
        status == 201
            ? FakeReply::json(QJsonObject{{"id", "t9"}, {"starts_at", "2026-03-20T10:00:00Z"}}, 201)
            : FakeReply::json(QJsonObject{{"code", "slot_unavailable"}}, status));
    // Taken after the first load and before the button is pressed, so the later comparison counts
    // just what the booking caused.
    const qsizetype loads = page.loads();

    QVERIFY(page.screen->bookButtons().first()->activate());
    if (asksForSlots) {
        settle([&] { return page.fixture.window.findChild<SlotPicker*>() != nullptr; },
               "the open times");
        SlotPicker* picker = page.fixture.window.findChild<SlotPicker*>();
        QCOMPARE(picker->timeButtons().size(), 1);
        QVERIFY(picker->timeButtons().first()->activate());
        page.answer(persian().text(QStringLiteral("book")));
        settle(
            [&] {
                // Idle alone would already be true before the booking is sent, so the request has
                // to be counted first. The wait then also covers the reload that follows a
                // successful booking.
                return page.fake.requestsTo(bookPath).size() == 1 && !page.screen->isBusy() &&
                       page.idle();
            },
            "the booking");
        // Makes sure that the id sent is the one of the time picked in the sheet.
        QCOMPARE(page.fake.requestsTo(bookPath).value(0).json().toObject().value("slot_id"),
                 QJsonValue("slot-9"));
    }
    QCOMPARE(page.fake.requestsTo(slotsPath).size(), asksForSlots ? 1 : 0);
    QCOMPARE(page.loads(), loads + (reloads ? 1 : 0));
    // The whole list is compared, so each outcome must show its own message and no second one.
    QCOMPARE(page.toasts(), QStringList{persian().text(toast)});
    QVERIFY(!page.screen->isBusy());
    // Whatever the outcome, the buttons must work again. One that stayed disabled after a 409
    // would keep the learner from picking another time.
    for (MivoButton* button : page.screen->bookButtons())
        QVERIFY(button->isEnabled());
}

void TestTutorScreen::keyboardStaysInThePageAfterBooking_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QSize>("size");
    QTest::newRow("Persian, wide") << Qt::RightToLeft << QSize(1200, 860);
    QTest::newRow("English, wide") << Qt::LeftToRight << QSize(1200, 860);
    QTest::newRow("Persian, narrow") << Qt::RightToLeft << QSize(420, 860);
    QTest::newRow("English, narrow") << Qt::LeftToRight << QSize(420, 860);
}

void TestTutorScreen::keyboardStaysInThePageAfterBooking() {
    // Booked from the keyboard: the page reloads with the new session, and the keyboard goes on
    // in it, not in the side bar or the top bar.
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QSize, size);
    Dashboard page(overviewJson(), size, false, direction);
    page.offerOneTime(u"2026-03-20T10:00:00Z"_s);
    // Replaced after the constructor's load, so the page starts without sessions and gets "t9"
    // with the reload. The body is then built anew, which is when the focus could get lost.
    page.fake.set("GET", overviewPath,
                  FakeReply::json(overviewWith({"t9@2026-03-20T10:00:00Z"}, 75)));

    // Goes through real focus and the Return key, unlike activate(). The way the keyboard is
    // handed on is the subject here, so a direct activation would miss it.
    const auto press = [](MivoButton* button) {
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Return);
    };
    press(page.screen->bookButtons().first());
    settle([&] { return page.fixture.window.findChild<SlotPicker*>() != nullptr; },
           "the open times");
    press(page.fixture.window.findChild<SlotPicker*>()->timeButtons().first());
    settle([&] { return page.openRoute() && page.openRoute()->findChild<MivoDialogBody*>(); },
           "the question");
    for (MivoButton* button : page.openRoute()->findChildren<MivoButton*>()) {
        // The label is looked up in the language of the screen, as half of the rows are in
        // English, whereas the tests that use answer() pass a Persian label.
        if (button->label() == AppStrings::of(page.screen).text(QStringLiteral("book")))
            press(button);
    }
    settle(
        [&] {
            return page.fake.requestsTo(bookPath).size() == 1 && !page.screen->isBusy() &&
                   page.idle();
        },
        "the booking");
    QCoreApplication::processEvents(); // the entry of a body just built
    // The window remembers its focus child even when it is not the active window, so this works
    // where the platform does not activate test windows. Null would mean that the focus was lost
    // altogether.
    QWidget* focus = page.fixture.window.focusWidget();
    QVERIFY(focus);
    QVERIFY2(page.screen->frame()->body()->isAncestorOf(focus),
             qPrintable(focus->accessibleName() + " " + focus->metaObject()->className()));
}

void TestTutorScreen::openTimesShowTheirWholeFocusRing_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QSize>("size");
    QTest::newRow("Persian, narrow") << Qt::RightToLeft << QSize(420, 800);
    QTest::newRow("English, narrow") << Qt::LeftToRight << QSize(420, 800);
    QTest::newRow("Persian, wide") << Qt::RightToLeft << QSize(1200, 860);
}

// The open times stand in a scrolling list: each, the first at the row's start included, shows
// its focus ring whole, not cut by the list's edges.
void TestTutorScreen::openTimesShowTheirWholeFocusRing() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QSize, size);
    Dashboard page(overviewJson(), size, false, direction);
    QJsonArray times;
    for (const QString& at : {u"2026-03-20T10:00:00Z"_s, u"2026-03-20T11:00:00Z"_s,
                              u"2026-03-20T12:00:00Z"_s, u"2026-03-21T10:00:00Z"_s})
        times.append(QJsonObject{{"id", at}, {"starts_at", at}});
    page.fake.set("GET", slotsPath, FakeReply::json(QJsonObject{{"items", times}}));
    QVERIFY(page.screen->bookButtons().first()->activate());
    settle([&] { return page.fixture.window.findChild<SlotPicker*>() != nullptr; },
           "the open times");
    SlotPicker* picker = page.fixture.window.findChild<SlotPicker*>();
    // The picker can exist before its sheet is shown. Rings and cuts can be measured only once it
    // is visible and has its buttons.
    settle([&] { return picker->isVisible() && !picker->timeButtons().isEmpty(); }, "the sheet");
    // Every time in sight at once: the list's edges, not its scrolling, are what is looked at.
    QCOMPARE(picker->findChild<MivoScrollView*>()->verticalScrollBar()->maximum(), 0);
    // The focus highlight is switched for the whole process and not for one widget. It is switched
    // back below, before any check can leave the test early, so that later tests do not inherit
    // it.
    MivoFocusHighlight::setKeyboard(true);
    QStringList cuts;
    for (MivoButton* time : picker->timeButtons()) {
        time->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        const QRect cut = focusRingCut(*time).boundingRect();
        // A ring that is not shown has nothing to cut, so the empty region alone would let it
        // pass. Both conditions are needed: the ring is there, and none of it is cut.
        if (!time->isFocusRingShown() || !cut.isEmpty())
            cuts << u"%1 cut at %2,%3 %4x%5"_s.arg(time->label())
                        .arg(cut.x())
                        .arg(cut.y())
                        .arg(cut.width())
                        .arg(cut.height());
    }
    MivoFocusHighlight::setKeyboard(false);
    // The findings are only collected in the loop. The sheet is closed and gone before the
    // verdict, so a failure does not end the test with the sheet still open.
    QVERIFY(picker->backButton()->activate());
    settle([&] { return !page.fixture.window.findChild<MivoModalRoute*>(); }, "the sheet gone");
    QVERIFY2(cuts.isEmpty(), qPrintable(cuts.join(u"; "_s)));
}

void TestTutorScreen::changesReachTheFeed_data() {
    QTest::addColumn<QString>("change"); // "book" or "cancel"
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    // The new session is two days earlier than "t1", so the first upcoming one has to change from
    // "t1" to "t9". A later one would leave the first as it was and prove nothing.
    QTest::newRow("booked") << u"book"_s << QStringList{u"t1@2026-12-18T14:17:00Z"_s}
                            << QStringList{u"t9@2026-12-16T17:00:00Z"_s,
                                           u"t1@2026-12-18T14:17:00Z"_s};
    // Cancelling the first session moves "t2" up, so this row too changes which session comes
    // next.
    QTest::newRow("cancelled") << u"cancel"_s
                               << QStringList{u"t1@2026-12-18T14:17:00Z"_s,
                                              u"t2@2026-12-23T10:00:00Z"_s}
                               << QStringList{u"t2@2026-12-23T10:00:00Z"_s};
}

// The home's next session is the feed's: what the page shows after a booking or a cancellation
// is what the feed holds, without waiting for its next load.
void TestTutorScreen::changesReachTheFeed() {
    QFETCH(QString, change);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    // The plan is opened so that the feed holds an overview from the start. The balance begins at
    // 255 and the reload brings 135, so the figure alone tells the old state from the new.
    Dashboard page(overviewWith(before, 255), QSize(420, 800), true);
    page.offerOneTime(u"2026-12-16T17:00:00Z"_s);
    page.fake.set("POST", "/api/v1/me/tutoring/sessions/t1/cancel",
                  FakeReply::json(QJsonObject{{"id", "t1"},
                                              {"starts_at", "2026-12-18T14:17:00Z"},
                                              {"status", "cancelled"},
                                              {"time_returned", true}}));
    // Set after the first load, so the page starts from the old sessions and only the reload
    // brings the new ones.
    page.fake.set("GET", overviewPath, FakeReply::json(overviewWith(after, 135)));

    if (change == u"book") {
        QVERIFY(page.screen->bookButtons().first()->activate());
        settle([&] { return page.fixture.window.findChild<SlotPicker*>() != nullptr; },
               "the open times");
        QVERIFY(page.fixture.window.findChild<SlotPicker*>()->timeButtons().first()->activate());
        page.answer(persian().text(QStringLiteral("book")));
    } else {
        // The first cancel button belongs to the next session, "t1", which is the one whose cancel
        // address was given a reply above.
        QVERIFY(page.screen->cancelButtons().first()->activate());
        page.answer(persian().text(QStringLiteral("cancelSession")));
    }
    // The toast is asked for first because the screen may be neither busy nor loading before the
    // change has begun. Once it has been shown, the other two conditions wait for the reload to
    // end.
    settle([&] { return !page.toasts().isEmpty() && !page.screen->isBusy() && page.idle(); },
           "the change and the reload");

    const std::optional<TutoringOverview>& held = page.fixture.feed->tutoring();
    QVERIFY(held.has_value());
    QCOMPARE(held->balance().availableMinutes(), 135);
    // first() must not be called on an empty list, so this check has to stand before the
    // comparisons below.
    QVERIFY(!held->upcomingSessions().isEmpty());
    QCOMPARE(held->upcomingSessions().first().id(), after.first().section(u'@', 0, 0));
    // The feed and the page must agree with each other and not just with the expected id, as the
    // home shows the one and this screen the other.
    QCOMPARE(held->upcomingSessions().first().startsAt(),
             page.screen->overview()->upcomingSessions().first().startsAt());
}

void TestTutorScreen::staleSessionReloads() {
    Dashboard page(overviewJson());
    const qsizetype loads = page.loads();
    // Marks the session's data as stale without any action on the page. Exactly one more load must
    // follow, so a screen that reloaded twice would not settle on this count.
    page.fixture.session->invalidate();
    settle([&] { return page.loads() == loads + 1 && page.idle(); }, "the reload");
    // A rebuild without a new revision loads nothing.
    page.screen->rebuild();
    QCOMPARE(page.loads(), loads + 1);
}

void TestTutorScreen::failedLoadOffersRetry() {
    // Built by hand and not with Dashboard, whose constructor waits for an overview. The first
    // reply here is an error, so that wait would not end in time.
    FakeService fake;
    ScreenFixture fixture{CannedState{.service = fake.baseUrl()}};
    // The two replies for the same path are served one after the other: the first load gets the
    // 500, and the retry gets the overview.
    fake.on("GET", overviewPath, FakeReply::json(QJsonObject{{"code", "x"}}, 500));
    fake.on("GET", overviewPath, FakeReply::json(overviewJson()));
    ApiAccess::signIn(fixture.api);
    auto* screen = fixture.make<TutorScreen>();
    fixture.show(QSize(420, 800));
    settle([&] { return fixture.window.findChild<MivoNotice*>() != nullptr; }, "the error");
    MivoLink* retry = fixture.window.findChild<MivoNotice*>()->findChild<MivoLink*>();
    QVERIFY(retry);
    QVERIFY(retry->activate());
    settle([&] { return screen->overview() && noOutstandingReply(fixture.api); }, "the retry");
    // The single review row of the base overview shows that the retry built the page and did not
    // merely fetch the data.
    QCOMPARE(screen->reviewRows().size(), 1);
}

// The sessions after the next one: each date on one line, its links beside it or under it.
void TestTutorScreen::laterSessionDatesStayOnOneLine_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("narrow, Persian") << 420 << Qt::RightToLeft;
    QTest::newRow("narrow, English") << 420 << Qt::LeftToRight;
    QTest::newRow("wide, Persian") << 1200 << Qt::RightToLeft;
}

void TestTutorScreen::laterSessionDatesStayOnOneLine() {
    QFETCH(int, width);
    QFETCH(Qt::LayoutDirection, direction);
    QJsonObject overview = overviewJson();
    QJsonArray upcoming;
    // The first of the three is the next session, which is shown in its own way. Only the other
    // two are checked below.
    for (const char* at : {"2026-03-20T18:00:00Z", "2026-03-24T09:30:00Z", "2026-03-27T14:00:00Z"})
        upcoming.append(QJsonObject{{"id", at},
                                    {"starts_at", at},
                                    {"minutes", 30},
                                    {"status", "booked"},
                                    {"meeting_url", "https://meet.example/x"}});
    overview.insert("upcoming_sessions", upcoming);
    Dashboard page(overview, QSize(width, 1400));
    page.fixture.setDirection(direction);
    QCoreApplication::processEvents();
    const AppStrings strings = AppStrings::of(page.screen);
    // The height of one line in the text style of the dates. A date that wraps takes two such
    // lines, so anything under twice this height is a single line. With a line of 24, a height of
    // 48 would fail.
    const qreal line = MivoText::bodyStrong().lineBoxHeight();
    int checked = 0;
    for (const char* at : {"2026-03-24T09:30:00Z", "2026-03-27T14:00:00Z"}) {
        // The expected text is made from local time in the screen's language, just as it is shown.
        // The labels are then found by comparing their text with it.
        const QString date =
            tutorDateTime(strings, QDateTime::fromString(at, Qt::ISODate).toLocalTime());
        for (const DirectedText* text : page.screen->findChildren<DirectedText*>()) {
            if (text->text() != date)
                continue;
            QVERIFY2(text->height() < 2 * line,
                     qPrintable(QStringLiteral("%1: %2 high").arg(date).arg(text->height())));
            ++checked;
        }
    }
    // Without this count the test would pass when no label matched at all. Two means that each
    // later date was found once.
    QCOMPARE(checked, 2);
}

void TestTutorScreen::eachSessionsButtonsNameTheirSession_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("Persian") << Qt::RightToLeft;
    QTest::newRow("English") << Qt::LeftToRight;
}

// Heard one by one, the next session's buttons and the later sessions' links would all read
// "Join" and "Cancel session": each names its session's date and time.
void TestTutorScreen::eachSessionsButtonsNameTheirSession() {
    QFETCH(Qt::LayoutDirection, direction);
    QJsonObject overview = overviewJson();
    QJsonArray upcoming;
    const QList<const char*> starts{"2026-03-20T18:00:00Z", "2026-03-24T09:30:00Z",
                                    "2026-03-27T14:00:00Z"};
    for (const char* at : starts)
        upcoming.append(QJsonObject{{"id", at},
                                    {"starts_at", at},
                                    {"minutes", 30},
                                    {"status", "booked"},
                                    {"meeting_url", "https://meet.example/x"}});
    overview.insert("upcoming_sessions", upcoming);
    Dashboard page(overview, QSize(1200, 1400));
    page.fixture.setDirection(direction);
    QCoreApplication::processEvents();
    const AppStrings strings = AppStrings::of(page.screen);
    // Reads the name that a screen reader gets, which may say more than the label shown on the
    // button.
    const auto heard = [](QWidget* widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    };
    const auto cancels = page.screen->cancelButtons();
    // Has to come before the loop, which reads cancels by the index of the session. It also fixes
    // that each session has exactly one cancel button.
    QCOMPARE(cancels.size(), starts.size());
    for (qsizetype i = 0; i < starts.size(); ++i) {
        const QString date =
            tutorDateTime(strings, QDateTime::fromString(starts[i], Qt::ISODate).toLocalTime());
        const QString name = heard(cancels[i]);
        // The name begins with the words that are seen, so that what is heard matches what is
        // shown, and the date that follows tells the sessions apart.
        QVERIFY2(name.startsWith(strings.text(u"cancelSession"_s)) && name.contains(date),
                 qPrintable(name));
    }
    // Equal names fall together in a set. Three buttons that all read "Join" would leave one
    // entry, so a size of three proves that the names differ.
    QSet<QString> joins;
    // The search goes by the common type because the next session has buttons and the later ones
    // have links. Both are found by the label they show.
    for (MivoPressable* pressable : page.screen->findChildren<MivoPressable*>())
        if (pressable->label() == strings.text(u"joinSession"_s))
            joins.insert(heard(pressable));
    QCOMPARE(joins.size(), starts.size());
}

// A review's lesson and course titles that mix Swedish and Persian are laid out as on every other
// screen (displayTitle), in both languages.
void TestTutorScreen::reviewRowMixedTitles() {
    const QString node = u"Prata med läraren: گفت‌وگو با استاد"_s;
    const QString course = u"Svenska: سوئدی برای فارسی‌زبانان"_s;
    QJsonObject overview = overviewJson();
    // Replaces the plain submission of the base overview with one whose two titles mix both
    // scripts.
    overview.insert(
        "submissions",
        QJsonArray{QJsonObject{
            {"id", "s1"}, {"status", "approved"}, {"node_title", node}, {"course_title", course}}});
    Dashboard page(overview);
    const auto shown = [&page](const QString& text) {
        for (const DirectedText* each : page.fixture.window.findChildren<DirectedText*>()) {
            if (each->text() == text)
                return true;
        }
        return false;
    };
    // One page is switched from one language to the other, so the titles must be laid out again
    // when the direction changes and not just when the page is built.
    for (const AppStrings* strings : {&persian(), &english()}) {
        // Comparing addresses is enough to tell the languages apart, since persian() returns a
        // reference to the same object that the list points to.
        page.fixture.setDirection(strings == &persian() ? Qt::RightToLeft : Qt::LeftToRight);
        QCoreApplication::processEvents();
        QVERIFY2(shown(displayTitle(node, *strings)), qPrintable(strings->languageCode()));
        QVERIFY2(shown(displayTitle(course, *strings)), qPrintable(strings->languageCode()));
    }
}

// The moc file included below holds the meta-object code for the test class. It is needed here
// because a class with Q_OBJECT is declared in a source file and not in a header.
MIVO_GUARDED_TEST_MAIN(TestTutorScreen)
#include "tst_tutor_screen.moc"
