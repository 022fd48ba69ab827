/*
 * Runs the notifications page against a fake service at a set moment and checks what it shows,
 * what it announces, where it leads and which requests it sends. A test tells Page what the
 * service shall answer, opens the page, which signs in and waits for the list, and then clicks or
 * measures. The order matters: answers to the first load must be set before open(), and the screen
 * exists only after it. Changes made by a tap show at once while the request is still on its way,
 * so the tests check the page first and wait for the request afterwards.
 */
#include "accessibility_walk.h"
#include "app/mivo_screen.h"
#include "app/mivo_top_bar.h"
#include "await.h"
#include "fake_service.h"
#include "focus_guard.h"
#include "language_tables.h"
#include "screen_fixture.h"
#include "screens/feed_row.h"
#include "screens/notifications_screen.h"
#include "services/clock.h"
#include "settle.h"
#include "ui/bell_button.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/home_section_title.h"
#include "ui/kit/mivo_badge_medal.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/kit/mivo_toast.h"

#include <QAccessible>
#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <algorithm>

using namespace mivo;
using namespace mivo::test;

namespace {

const QByteArray notificationsPath = "/api/v1/me/notifications";

QJsonObject item(const QString& id, const QDateTime& created, bool read = false,
                 const QString& kind = QStringLiteral("session_booked"),
                 const QJsonObject& payload = {}) {
    // Builds one item as the service sends it. Times go out in UTC with milliseconds, so a local
    // moment survives the trip in any time zone. An unread item has read_at as an explicit null; a
    // read one repeats its creation time there.
    return QJsonObject{{"id", id},
                       {"kind", kind},
                       {"payload", payload},
                       {"created_at", created.toUTC().toString(Qt::ISODateWithMs)},
                       {"read_at", read ? QJsonValue(created.toUTC().toString(Qt::ISODateWithMs))
                                        : QJsonValue(QJsonValue::Null)}};
}

QJsonObject badge(const QString& code) {
    // Only the code differs between badges made here; the rest is the same filling, with progress
    // equal to the threshold and a time of earning.
    return QJsonObject{{"code", code},          {"family", "reader"},
                       {"category", "reading"}, {"glyph", "books"},
                       {"tier", "gold"},        {"threshold", 1},
                       {"progress", 1},         {"earned_at", "2026-03-01T10:00:00Z"},
                       {"name_en", "Reader"},   {"name_fa", "کتاب‌خوان"}};
}

// The notifications page over canned holders whose feed loads from a fake service at a fixed
// moment; the service answers the notifications and badges, and nothing else.
struct Page {
    // Members are destroyed from the last to the first: the fixture goes before the clock and the
    // service it was working with, so keep this order.
    FakeService fake;
    std::unique_ptr<Clock::Fixed> clock;
    std::unique_ptr<ScreenFixture> fixture;
    // Null until open() has made it, as is the fixture; the helpers below that read the screen
    // must not be called earlier.
    NotificationsScreen* screen = nullptr;

    explicit Page(const QDateTime& now = QDateTime(QDate(2026, 3, 10), QTime(12, 0)))
        : clock(std::make_unique<Clock::Fixed>(now)) {
        // Empty answers stand ready from the start, so a test that sets nothing gets an empty
        // feed. Calling serve() again before open() puts another answer in their place.
        serve(QJsonArray{}, 0);
        fake.set("GET", "/api/v1/me/badges", FakeReply::json(QJsonObject{{"items", QJsonArray{}}}));
    }
    ~Page() {
        // Requests may still be under way when a test ends, and their replies need the client and
        // the service, so they are waited out before the members go. A page that was never opened
        // has no fixture and nothing to wait for.
        if (fixture)
            settle([this] { return noOutstandingReply(fixture->api); }, "the page's requests");
    }

    // Reads the clock set in the constructor, so items placed relative to it get the same age and
    // day on every run.
    QDateTime now() const { return Clock::now(); }
    // The unread count is sent as given and not counted from the items, which lets a test make
    // them differ. With held the reply is parked until releaseHeld(), which keeps the page in its
    // loading state.
    void serve(const QJsonArray& items, int unread, bool held = false) {
        const FakeReply reply =
            FakeReply::json(QJsonObject{{"items", items}, {"unread_count", unread}});
        fake.set("GET", notificationsPath, held ? reply.parked() : reply);
    }
    // Opens the page and waits for the feed's load.
    void open(QSize size = QSize(1280, 800), Qt::LayoutDirection direction = Qt::LeftToRight,
              bool wait = true) {
        fixture = std::make_unique<ScreenFixture>(CannedState{.service = fake.baseUrl()});
        // Signed in the way the sign-in page does it: the client holds the tokens from then on.
        fake.set("POST", "/api/v1/auth/verify",
                 FakeReply::json(QJsonObject{{"access_token", "a1"}, {"refresh_token", "r1"}}));
        // Signing in is finished before the screen is made, so the feed's first request already
        // goes out from a signed-in client.
        await(fixture->api.verifyOtp(QStringLiteral("09121234567"), QStringLiteral("123456")));
        // Set before the screen is made, so the page is built in its direction and language from
        // the start instead of being switched over.
        fixture->setDirection(direction);
        screen = fixture->make<NotificationsScreen>();
        fixture->show(size);
        // A test that holds the reply back must pass wait as false: laidOut() waits for loading to
        // end, which cannot happen while the reply is parked.
        if (wait)
            laidOut();
    }
    // The list shown and laid out.
    void laidOut() {
        settle(
            [this] {
                if (screen->isLoading())
                    return false;
                // Either the empty card or the first row stands for the whole list. A width above
                // 0 shows that the layout has reached it; being visible alone does not. If there
                // is neither, nothing is left to wait for.
                QWidget* first = screen->emptyCard();
                if (!first && !screen->rows().isEmpty())
                    first = screen->rows().first();
                return !first || (first->isVisible() && first->width() > 0);
            },
            "the list");
        QCoreApplication::processEvents();
    }

    // No value means that no subtitle is shown, which is different from an empty text; the page is
    // in that state while loading.
    std::optional<QString> subtitle() const { return screen->frame()->options().subtitle; }
    QStringList rowIds() const {
        QStringList ids;
        for (const FeedRow* row : screen->rows())
            ids << row->notification().id();
        return ids;
    }
    // Gives null for an id that is not shown. Most tests use the result without asking, so they
    // must pass an id they have served.
    FeedRow* row(const QString& id) const {
        for (FeedRow* row : screen->rows()) {
            if (row->notification().id() == id)
                return row;
        }
        return nullptr;
    }
    // Counts only POST requests, each comparison adding 0 or 1, so a GET to the same path does not
    // disturb the count.
    qsizetype posts(const QByteArray& path) const {
        qsizetype count = 0;
        for (const FakeRequest& request : fake.requestsTo(path))
            count += request.method == "POST";
        return count;
    }
    // The widget's rectangle in the window.
    QRect inWindow(const QWidget* widget) const {
        // mapTo needs the window to be an ancestor of the widget. Widgets from different parents,
        // such as a row and the bell, can only be compared in these shared coordinates.
        return QRect(widget->mapTo(&fixture->window, QPoint(0, 0)), widget->size());
    }
};

// The click is handled before this returns, so what the page changes at once can be checked on the
// next line. Only requests and their replies have to be waited for.
void click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

} // namespace

class TestNotificationsScreen : public QObject {
    Q_OBJECT

private slots:
    void firstHeadingStandsClearOfTheCount_data();
    void firstHeadingStandsClearOfTheCount();
    void loadingUntilTheFeedHasLoaded();
    void emptyFeed();
    void emptyFeedIsHeardAsItShows_data();
    void emptyFeedIsHeardAsItShows();
    void groupsAroundMidnight_data();
    void groupsAroundMidnight();
    void groupsKeepTheFeedOrder();
    void openingMarksReadAndGoes_data();
    void openingMarksReadAndGoes();
    void markAllReadsEveryRow();
    void markAllFromTheKeyboardKeepsItInThePage();
    void screenReadersHearWhichRowsAreUnread_data();
    void screenReadersHearWhichRowsAreUnread();
    void refusedMarkAllSaysSo();
    void serviceCountRulesTheHeader();
    void badgeNotificationsShowTheMedal_data();
    void badgeNotificationsShowTheMedal();
    void breakpointsAndDirection_data();
    void breakpointsAndDirection();
};

void TestNotificationsScreen::loadingUntilTheFeedHasLoaded() {
    Page page;
    page.serve(QJsonArray{item("n1", page.now().addSecs(-600))}, 1, true);
    page.open(QSize(1280, 800), Qt::LeftToRight, false);
    // Opening the page asks the feed to load; until it has, the placeholder and no subtitle.
    settle([&page] { return page.fake.heldCount() == 1; }, "the held notifications");
    // Checked only after the request has reached the service and is parked there, so these lines
    // surely see the page during its load and not before it.
    QVERIFY(page.screen->isLoading());
    QVERIFY(!page.subtitle());
    QCOMPARE(page.screen->frame()->options().title, QStringLiteral("Notifications"));
    QVERIFY(!page.screen->markAllButton());
    QVERIFY(page.screen->rows().isEmpty());

    page.fake.releaseHeld();
    page.laidOut();
    QCOMPARE(page.rowIds(), QStringList{"n1"});
    QCOMPARE(page.subtitle(), QStringLiteral("1 unread"));
    QVERIFY(page.screen->markAllButton());
    // One request in all: neither opening the page nor the arriving answer made it ask a second
    // time.
    QCOMPARE(page.fake.requestsTo(notificationsPath).size(), 1);
}

void TestNotificationsScreen::emptyFeed() {
    Page page;
    // Uses the empty answer that Page sets up by itself.
    page.open();
    QVERIFY(page.screen->emptyCard());
    QVERIFY(page.screen->emptyCard()->isVisible());
    // With nothing unread the sentence takes the place of the count in the subtitle, so the
    // subtitle is present here, unlike during loading.
    QCOMPARE(page.subtitle(), QStringLiteral("You're all caught up"));
    QVERIFY(!page.screen->markAllButton());
    QVERIFY(!page.screen->todayHeading());
    QVERIFY(!page.screen->earlierHeading());
    QVERIFY(page.screen->rows().isEmpty());
}

void TestNotificationsScreen::emptyFeedIsHeardAsItShows_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("empty");
    QTest::newRow("none, English, wide") << Qt::LeftToRight << QSize(1280, 800) << true;
    QTest::newRow("none, Persian, narrow") << Qt::RightToLeft << QSize(420, 800) << true;
    QTest::newRow("a notification") << Qt::LeftToRight << QSize(1280, 800) << false;
}

// With no notification the page has nothing for the keyboard to land on, so nothing would be
// read out of it: its sentence is said as it shows, once, also when the feed tells of itself
// again with nothing new; a page with notifications says nothing by itself. The keyboard starts
// where it did: on the top bar when there is none, else on the first notification.
void TestNotificationsScreen::emptyFeedIsHeardAsItShows() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QSize, size);
    QFETCH(bool, empty);
    Page page;
    if (!empty)
        page.serve(QJsonArray{item("n1", page.now().addSecs(-60))}, 1);
    // Must exist before the page opens, as the sentence is announced while the page first shows.
    EventRecorder recorder;
    page.open(size, direction);
    // Loaded again with nothing new.
    [[maybe_unused]] QCoro::Task<> refresh = page.fixture->feed->refresh();
    settle([&page] { return noOutstandingReply(page.fixture->api); }, "the feed's refresh");
    // A second announcement that must not come cannot be waited for, so the event loop gets a few
    // turns in which it could appear.
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    // Looked up through the screen, so it comes in the language of the case and the same check
    // serves Persian and English.
    const QString sentence = AppStrings::of(page.screen).text(QStringLiteral("homeCaughtUp"));
    QStringList alerts;
    // Other accessibility events are recorded too; only an alert message being shown counts as the
    // page speaking by itself. Comparing whole lists below also catches a sentence said twice.
    for (const RecordedEvent& event : EventRecorder::events()) {
        if (event.type == QAccessible::ObjectShow && event.role == QAccessible::AlertMessage)
            alerts << event.name;
    }
    QCOMPARE(alerts, empty ? QStringList{sentence} : QStringList());
    // The widget at which the keyboard enters the page. For the empty page it only has to lie
    // somewhere in the top bar; otherwise it must be the row itself, cast because QCOMPARE wants
    // both sides of one type.
    QWidget* entry = mivoEntryStop(page.screen);
    QVERIFY(entry);
    if (empty)
        QVERIFY(page.screen->frame()->topBar()->isAncestorOf(entry));
    else
        QCOMPARE(entry, static_cast<QWidget*>(page.row("n1")));
}

// The calendar day decides the group and the elapsed time decides the age, so the two can seem to
// disagree: the cases stand on both sides of midnight to keep them apart.
void TestNotificationsScreen::groupsAroundMidnight_data() {
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("created");
    QTest::addColumn<bool>("today");
    QTest::addColumn<QString>("age");
    const QDate day(2026, 3, 10);
    // 8 hours and 10 minutes have passed, rounded down to 8 h. It has the same age text as the
    // next case, yet it belongs to the day before.
    QTest::newRow("23:50 the day before, seen at 08:00")
        << QDateTime(day, QTime(8, 0)) << QDateTime(day.addDays(-1), QTime(23, 50)) << false
        << "8 h ago";
    QTest::newRow("midnight, seen at 08:00")
        << QDateTime(day, QTime(8, 0)) << QDateTime(day, QTime(0, 0)) << true << "8 h ago";
    // Ninety seconds make 1 min, but midnight lies between, so it is not today's.
    QTest::newRow("a minute before midnight, seen just after it")
        << QDateTime(day, QTime(0, 0, 30)) << QDateTime(day.addDays(-1), QTime(23, 59)) << false
        << "1 min ago";
    // An hour and a half in the future: the negative age becomes "Just now", and the day is still
    // the same.
    QTest::newRow("later today: the service's clock ahead")
        << QDateTime(day, QTime(8, 0)) << QDateTime(day, QTime(9, 30)) << true << "Just now";
    // Ten minutes ahead but on the next date. The group is for the very same day, so a date after
    // today falls under the earlier heading as well.
    QTest::newRow("just after midnight tomorrow")
        << QDateTime(day, QTime(23, 55)) << QDateTime(day.addDays(1), QTime(0, 5)) << false
        << "Just now";
    // Exactly seven days is already too old for an age text.
    QTest::newRow("a week ago: no age")
        << QDateTime(day, QTime(8, 0)) << QDateTime(day.addDays(-7), QTime(8, 0)) << false << "";
}

void TestNotificationsScreen::groupsAroundMidnight() {
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, created);
    QFETCH(bool, today);
    QFETCH(QString, age);
    Page page(now);
    page.serve(QJsonArray{item("n1", created)}, 1);
    page.open();
    // One item fills one group, so exactly one heading may exist: a group without rows has none.
    QCOMPARE(page.screen->todayHeading() != nullptr, today);
    QCOMPARE(page.screen->earlierHeading() != nullptr, !today);
    QCOMPARE(page.screen->rows().size(), 1);
    QCOMPARE(page.screen->rows().at(0)->age(), age);
}

void TestNotificationsScreen::groupsKeepTheFeedOrder() {
    Page page;
    const QDateTime now = page.now();
    // Today's and older items are mixed on purpose. Grouping must pull a and c together ahead of b
    // and d while each pair keeps the order in which it was served.
    page.serve(QJsonArray{item("a", now.addSecs(-60)), item("b", now.addDays(-2)),
                          item("c", now.addSecs(-3600)), item("d", now.addDays(-3))},
               4);
    page.open();
    // The extra parentheses are needed because braces do not keep the commas of a list from
    // splitting the macro's arguments.
    QCOMPARE(page.rowIds(), (QStringList{"a", "c", "b", "d"}));
    // Today's heading, its rows, then the earlier heading and its rows, top to bottom.
    const int todayTop = page.inWindow(page.screen->todayHeading()).top();
    const int earlierTop = page.inWindow(page.screen->earlierHeading()).top();
    // Strict comparisons from top to bottom, so overlapping rows or headings would fail as well as
    // swapped ones.
    QVERIFY(todayTop < page.inWindow(page.row("a")).top());
    QVERIFY(page.inWindow(page.row("a")).bottom() < page.inWindow(page.row("c")).top());
    QVERIFY(page.inWindow(page.row("c")).bottom() < earlierTop);
    QVERIFY(earlierTop < page.inWindow(page.row("b")).top());
    QVERIFY(page.inWindow(page.row("b")).bottom() < page.inWindow(page.row("d")).top());
}

void TestNotificationsScreen::openingMarksReadAndGoes_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("route");
    // A kind the app does not know is still marked read, and the location is then the home route.
    QTest::newRow("an unknown kind, unread") << "mystery" << false << "/";
    QTest::newRow("a session booked, unread") << "session_booked" << false << "/tutor";
    QTest::newRow("a badge, read already") << "badge_earned" << true << "/badges";
    QTest::newRow("an exam result, read already") << "exam_result" << true << "/progress";
}

void TestNotificationsScreen::openingMarksReadAndGoes() {
    QFETCH(QString, kind);
    QFETCH(bool, read);
    QFETCH(QString, route);
    Page page;
    const QDateTime now = page.now();
    // n2 is always unread, so the count is 2 when n1 is unread too and 1 when it is not. Either
    // way 1 must be left after the tap: 2 goes down by one, while 1 stays as it is.
    page.serve(QJsonArray{item("n1", now.addSecs(-60), read, kind), item("n2", now, false)},
               read ? 1 : 2);
    page.fake.set("POST", "/api/v1/me/notifications/n1/read", FakeReply::json(QJsonObject{}));
    page.open();
    FeedRow* row = page.row("n1");
    // Makes sure that the row starts in the state the case is about, as otherwise the check after
    // the click would prove nothing.
    QCOMPARE(row->isUnread(), !read);

    click(row);
    // Read in the list at once, in place, and the notification's page opened.
    QCOMPARE(page.row("n1"), row);
    QVERIFY(!row->isUnread());
    QVERIFY(page.row("n2")->isUnread());
    QCOMPARE(page.fixture->uri(), route);
    QCOMPARE(page.subtitle(), QStringLiteral("1 unread"));
    if (read) {
        // There is no event to wait for when no request is expected, so a wrong one gets 50 ms to
        // arrive before the count is taken.
        QTest::qWait(50);
        QCOMPARE(page.posts("/api/v1/me/notifications/n1/read"), 0);
    } else {
        // The request reaches the service only after the page has changed, so it has to be waited
        // for. Asking for exactly one would also reveal a repeated one that came along with it.
        settle([&page] { return page.posts("/api/v1/me/notifications/n1/read") == 1; },
               "the mark read");
    }
}

void TestNotificationsScreen::markAllReadsEveryRow() {
    Page page;
    const QDateTime now = page.now();
    // n3 is read from the start, so the count is 2 for three rows, and marking all must leave it
    // read.
    page.serve(QJsonArray{item("n1", now.addSecs(-60)), item("n2", now.addDays(-1)),
                          item("n3", now.addDays(-2), true)},
               2);
    page.fake.set("POST", "/api/v1/me/notifications/read-all", FakeReply::json(QJsonObject{}));
    page.open();
    MivoPressable* markAll = page.screen->markAllButton();
    QVERIFY(markAll);
    QCOMPARE(markAll->label(), QStringLiteral("Mark all as read"));
    QVERIFY(markAll->isVisible());

    // Row states, subtitle and button are checked before any waiting, so they must change without
    // the service's answer. The button goes away with this click: markAll must not be used after
    // it.
    click(markAll);
    for (const FeedRow* row : page.screen->rows())
        QVERIFY(!row->isUnread());
    QCOMPARE(page.subtitle(), QStringLiteral("You're all caught up"));
    QVERIFY(!page.screen->markAllButton());
    settle([&page] { return page.posts("/api/v1/me/notifications/read-all") == 1; },
           "the mark all");
}

// The button goes once everything is read: the keyboard stays in the page, on its list.
void TestNotificationsScreen::markAllFromTheKeyboardKeepsItInThePage() {
    Page page;
    const QDateTime now = page.now();
    page.serve(QJsonArray{item("n1", now.addSecs(-60)), item("n2", now.addDays(-1))}, 2);
    page.fake.set("POST", "/api/v1/me/notifications/read-all", FakeReply::json(QJsonObject{}));
    page.open();
    // Without an active window the application has no focus widget, and the checks on the
    // keyboard's place would fail whatever the page does.
    page.fixture->window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page.fixture->window));
    MivoPressable* markAll = page.screen->markAllButton();
    QVERIFY(markAll);
    markAll->setFocus(Qt::TabFocusReason);
    // Space presses the button while it holds the focus. It is then removed, and the focus would
    // be lost if the page did not hand it on.
    QTest::keyClick(markAll, Qt::Key_Space);
    QVERIFY(!page.screen->markAllButton());
    const auto inList = [&page] {
        const QWidget* focus = QApplication::focusWidget();
        const QList<FeedRow*> rows = page.screen->rows();
        // The focus may be on a row or on something inside one; both count as being in the list. A
        // null focus widget does not.
        return focus && std::any_of(rows.begin(), rows.end(), [focus](const FeedRow* row) {
                   return row == focus || row->isAncestorOf(focus);
               });
    };
    // The focus may be moved a little after the button has gone, so this tries again for a while.
    // The further turns after it make sure that nothing takes the focus away later.
    QTRY_VERIFY(inList());
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    QVERIFY(inList());
    settle([&page] { return page.posts("/api/v1/me/notifications/read-all") == 1; },
           "the mark all");
}

void TestNotificationsScreen::screenReadersHearWhichRowsAreUnread_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QString>("unread");
    QTest::newRow("Persian") << Qt::RightToLeft << QStringLiteral("خوانده‌نشده");
    QTest::newRow("English") << Qt::LeftToRight << QStringLiteral("Unread");
}

void TestNotificationsScreen::screenReadersHearWhichRowsAreUnread() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QString, unread);
    Page page;
    const QDateTime now = page.now();
    page.serve(QJsonArray{item("n1", now.addSecs(-60)), item("n2", now.addSecs(-120), true)}, 1);
    page.fake.set("POST", "/api/v1/me/notifications/n1/read", FakeReply::json(QJsonObject{}));
    page.open(QSize(1280, 800), direction);
    // The dot and the brighter row are seen only: the row says so in words.
    const auto description = [&page](const char* id) {
        // Looks the row up by id on every call, so the answer after a click comes from the row
        // shown then and not from one remembered earlier.
        return QAccessible::queryAccessibleInterface(page.row(QString::fromLatin1(id)))
            ->text(QAccessible::Description);
    };
    QCOMPARE(description("n1"), unread);
    QCOMPARE(description("n2"), QString());
    click(page.row("n1"));
    // Once read, the row must stop calling itself unread, without waiting for the service.
    QCOMPARE(description("n1"), QString());
    settle([&page] { return page.posts("/api/v1/me/notifications/n1/read") == 1; },
           "the mark read");
}

// The rows come back unread and a toast says the marking failed.
void TestNotificationsScreen::refusedMarkAllSaysSo() {
    Page page;
    const QDateTime now = page.now();
    page.serve(QJsonArray{item("n1", now.addSecs(-60)), item("n2", now.addDays(-1))}, 2);
    // The service refuses with status 500, which is what turns the marking back.
    page.fake.set("POST", "/api/v1/me/notifications/read-all", FakeReply::text(500, "", ""));
    page.open();
    click(page.screen->markAllButton());
    // The toast comes only after the refusal has travelled back, so it is waited for, and only
    // then is its message read. Page opens from left to right by default, hence the English text.
    settle([&page] { return page.fixture->window.findChild<MivoToast*>() != nullptr; },
           "the toast");
    QCOMPARE(page.fixture->window.findChild<MivoToast*>()->message(),
             english().text(QStringLiteral("markAllReadFailed")));
    // The button is there only while something is counted as unread, so its return shows that the
    // count has been restored.
    settle([&page] { return page.screen->markAllButton() != nullptr; }, "the unread rows");
}

void TestNotificationsScreen::serviceCountRulesTheHeader() {
    Page page;
    // Every row read, yet the service counts two.
    page.serve(QJsonArray{item("n1", page.now(), true), item("n2", page.now(), true)}, 2);
    // Subtitle, mark-all button and the bell in the top bar must all show the service's 2,
    // although counting the rows would give 0.
    page.open();
    QCOMPARE(page.subtitle(), QStringLiteral("2 unread"));
    QVERIFY(page.screen->markAllButton());
    QCOMPARE(page.screen->frame()->topBar()->bell()->count(), 2);
}

// A medal needs three things at once: the badge_earned kind, a code that is a text, and a badge
// with that code among those the service lists. Each case without a medal breaks exactly one of
// them.
void TestNotificationsScreen::badgeNotificationsShowTheMedal_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QJsonObject>("payload");
    QTest::addColumn<bool>("medal");
    QTest::newRow("a badge that is known")
        << "badge_earned" << QJsonObject{{"code", "reader_1"}} << true;
    QTest::newRow("a code no badge has")
        << "badge_earned" << QJsonObject{{"code", "nobody"}} << false;
    QTest::newRow("no code") << "badge_earned" << QJsonObject{} << false;
    QTest::newRow("a code that is not a text")
        << "badge_earned" << QJsonObject{{"code", 7}} << false;
    QTest::newRow("another kind with a known code")
        << "course_completed" << QJsonObject{{"code", "reader_1"}} << false;
}

void TestNotificationsScreen::badgeNotificationsShowTheMedal() {
    QFETCH(QString, kind);
    QFETCH(QJsonObject, payload);
    QFETCH(bool, medal);
    Page page;
    // The badge looked for stands second in the list, so taking just the first one would give
    // streak_3 and fail.
    page.fake.set(
        "GET", "/api/v1/me/badges",
        FakeReply::json(QJsonObject{{"items", QJsonArray{badge("streak_3"), badge("reader_1")}}}));
    page.serve(QJsonArray{item("n1", page.now(), false, kind, payload)}, 1);
    page.open();
    FeedRow* row = page.row("n1");
    // The medal widget and the badge behind it must come and go together.
    QCOMPARE(row->medal() != nullptr, medal);
    QCOMPARE(row->badge().has_value(), medal);
    if (medal) {
        QCOMPARE(row->badge()->code(), QStringLiteral("reader_1"));
        QCOMPARE(row->medal()->size(), QSize(FeedRow::medalSize, FeedRow::medalSize));
        // The medal takes the very place of the mark, so the texts beside it stand as in a row
        // without one.
        QCOMPARE(QRectF(row->medal()->geometry()), row->markRect());
    }
    // Both kinds are good news: the circle, when there is one, holds the check mark.
    QCOMPARE(row->view().tone, NotificationTone::good);
    QCOMPARE(FeedRow::toneGlyph(row->view().tone), MivoIcon::circleCheck);
}

// 960 is the first wide width, so 959 and 960 test both sides of the border in both directions;
// 420 and 1280 lie well away from it.
void TestNotificationsScreen::breakpointsAndDirection_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("959, left to right") << 959 << Qt::LeftToRight;
    QTest::newRow("959, right to left") << 959 << Qt::RightToLeft;
    QTest::newRow("960, left to right") << 960 << Qt::LeftToRight;
    QTest::newRow("960, right to left") << 960 << Qt::RightToLeft;
    QTest::newRow("420, right to left") << 420 << Qt::RightToLeft;
    QTest::newRow("1280, left to right") << 1280 << Qt::LeftToRight;
}

void TestNotificationsScreen::breakpointsAndDirection() {
    QFETCH(int, width);
    QFETCH(Qt::LayoutDirection, direction);
    const bool wide = width >= 960;
    const bool rtl = direction == Qt::RightToLeft;
    Page page;
    page.serve(QJsonArray{item("n1", page.now()), item("n2", page.now().addDays(-2), true)}, 1);
    page.open(QSize(width, 800), direction);

    // The back button only on narrow windows; no tab bar and nothing marked in the bars.
    MivoTopBar* bar = page.screen->frame()->topBar();
    // The back button exists in either form and is only hidden on wide windows, so its visibility
    // is checked and not its presence.
    QCOMPARE(bar->backButton()->isVisible(), !wide);
    QVERIFY(!page.screen->frame()->options().showTabs);
    QVERIFY(!page.screen->frame()->options().dest);
    QVERIFY(bar->bell()->isVisible());

    // The rows fill a column at most 760 wide at the start side of the page's column; each row's
    // mark stands at its start side, its unread dot at the end side.
    for (FeedRow* row : page.screen->rows()) {
        const QRect placed = page.inWindow(row);
        QVERIFY(placed.width() <= NotificationsScreen::columnWidth);
        // A lower bound as well, so a squeezed column cannot pass; even the 420 wide window must
        // leave its rows more than 300.
        QVERIFY(placed.width() > 300);
        if (rtl)
            QVERIFY(row->markRect().left() > row->titleRect().right());
        else
            QVERIFY(row->markRect().right() < row->titleRect().left());
    }
    // The gap on the start side may not be larger than the one on the end side. They are equal
    // when the column fills the whole body, as it can on narrow windows, hence <= and not <.
    const QRect first = page.inWindow(page.row("n1"));
    const QRect body = page.inWindow(page.screen->frame()->body());
    if (rtl)
        QVERIFY(body.right() - first.right() <= first.left() - body.left());
    else
        QVERIFY(first.left() - body.left() <= body.right() - first.right());
    FeedRow* unread = page.row("n1");
    // The dot lies in the right half from left to right and in the left half otherwise. A read row
    // keeps an empty rectangle for it.
    QCOMPARE(unread->dotRect().center().x() > unread->width() / 2, !rtl);
    QVERIFY(page.row("n2")->dotRect().isEmpty());

    // The mark-all action after the bell, towards the end side: its text on wide windows, its
    // glyph alone on narrow ones.
    QCOMPARE(qobject_cast<MivoButton*>(page.screen->markAllButton()) != nullptr, wide);
    QCOMPARE(page.screen->markAllButton()->label(),
             rtl ? QStringLiteral(
                       "علامت‌گذاری همه به‌عنوان خوانده‌شده")
                 : QStringLiteral("Mark all as read"));
    const QRect bell = page.inWindow(bar->bell());
    const QRect markAll = page.inWindow(page.screen->markAllButton());
    // Beyond the bell towards the end side, and overlapping it in height, which together mean that
    // they stand side by side in the bar.
    QCOMPARE(markAll.center().x() > bell.center().x(), !rtl);
    QVERIFY(markAll.top() < bell.bottom() && markAll.bottom() > bell.top());

    // Crossing the breakpoint brings the other form of both.
    page.fixture->show(QSize(wide ? 900 : 1000, 800));
    // The window has gone to 900 if it was wide and to 1000 if it was narrow, so the expectations
    // are the reverse of those above. The button is asked for anew because its other form is
    // another widget.
    QTRY_COMPARE(bar->backButton()->isVisible(), wide);
    QCOMPARE(qobject_cast<MivoButton*>(page.screen->markAllButton()) != nullptr, !wide);
}

// The count of unread notifications under the title leaves room above the first day's heading,
// beside a back button (narrow) as without one.
void TestNotificationsScreen::firstHeadingStandsClearOfTheCount_data() {
    // 420 is narrow and so has the back button beside the title; 1200 is wide and has none.
    QTest::addColumn<int>("width");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("narrow, Persian") << 420 << Qt::RightToLeft;
    QTest::newRow("narrow, English") << 420 << Qt::LeftToRight;
    QTest::newRow("wide, Persian") << 1200 << Qt::RightToLeft;
}

void TestNotificationsScreen::firstHeadingStandsClearOfTheCount() {
    QFETCH(int, width);
    QFETCH(Qt::LayoutDirection, direction);
    Page page;
    page.serve(QJsonArray{item("n1", page.now().addSecs(-600))}, 1);
    page.open(QSize(width, 800), direction);
    // The text comes from the page's options; it is then searched for among the texts of the top
    // bar to find the widget that really draws it. Hidden texts are skipped, as their place says
    // nothing about what is seen.
    const std::optional<QString> count = page.subtitle();
    QVERIFY(count);
    const QWidget* window = &page.fixture->window;
    const QWidget* subtitle = nullptr;
    for (const DirectedText* text : page.screen->frame()->topBar()->findChildren<DirectedText*>()) {
        if (text->text() == *count && text->isVisible())
            subtitle = text;
    }
    QVERIFY(subtitle);
    QVERIFY(page.screen->todayHeading());
    // The lower edge of the count and the upper edge of the heading, both in window coordinates
    // since the two sit in different parts of the page.
    const int below = subtitle->mapTo(window, QPoint(0, subtitle->height())).y();
    const int heading = page.screen->todayHeading()->mapTo(window, QPoint(0, 0)).y();
    // At least 16 pixels must be left between them. On failure the message gives both positions,
    // which a bare check would not show.
    QVERIFY2(heading - below >= 16,
             qPrintable(QStringLiteral("count ends at %1, heading at %2").arg(below).arg(heading)));
}

MIVO_GUARDED_TEST_MAIN(TestNotificationsScreen)
#include "tst_notifications_screen.moc"
