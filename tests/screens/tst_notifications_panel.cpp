/*
 * Shows the notifications panel in a real window at a set moment and checks its rows, links,
 * texts, colours, accessibility descriptions and signals. Each test builds a NotificationFeed,
 * hands it to a Panel, which sets language and direction and lets the window lay out, and then
 * reads the panel back or clicks in it. Items and the unread count are given to the feed
 * separately, so several cases make the two disagree to show which of them a part of the panel
 * goes by. Clicks run their handlers before they return, so results can be checked on the next
 * line.
 */
#include "focus_guard.h"
#include "kit_input.h"
#include "kit_rendering.h"
#include "screens/home/notification_row.h"
#include "screens/home/notifications_panel.h"
#include "services/clock.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/home_section_title.h"
#include "ui/motion.h"

#include <QAccessible>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace mivo;

namespace {

// Ages are counted back from this moment, so the expected texts do not depend on when the tests
// run.
const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));

// A notification of the kind, created the minutes before `now`.
AppNotification notification(const QString& id, bool read, int minutesAgo = 5,
                             const QString& kind = QStringLiteral("session_booked")) {
    // With the default of 5 minutes the item is created at 11:55. A read item carries its creation
    // time as read time as well; an empty optional is what leaves it unread.
    const QDateTime created = now.addSecs(-60 * minutesAgo);
    return AppNotification(id, kind, QJsonObject{}, created,
                           read ? std::optional<QDateTime>(created) : std::nullopt);
}

// `count` notifications n1, n2, ..., the first `unreadItems` of them unread.
NotificationFeed feedOf(int count, int unreadItems, int unreadCount) {
    // feedOf(6, 2, 2) gives n1 and n2 unread and n3 to n6 read, created 11:59, 11:58 and so on,
    // newest first. unreadCount is passed on as it is and never derived from the items, so a
    // caller can make the two contradict each other.
    QList<AppNotification> items;
    for (int i = 1; i <= count; ++i)
        items << notification(QStringLiteral("n%1").arg(i), i > unreadItems, i);
    return NotificationFeed(items, unreadCount);
}

// The panel in a window of the language, 480 wide, at a fixed moment.
struct Panel {
    // Declared before the window so that it is set up first and destroyed last: the panel's rows
    // live entirely within the set time.
    Clock::Fixed clock{now};
    QWidget window;
    NotificationsPanel* panel;

    explicit Panel(NotificationFeed feed, Qt::LayoutDirection direction = Qt::LeftToRight) {
        // The switch is static and reaches beyond this object, so the destructor turns it off
        // again. It sets false rather than the earlier value, so two Panels should not be alive at
        // once.
        MivoMotion::setReduced(true);
        const bool persian = direction == Qt::RightToLeft;
        // The tests expect Persian texts from right to left and English ones otherwise, so the
        // locale is tied to the direction here and a test passes only the direction.
        window.setLocale(persian ? QLocale(QLocale::Persian, QLocale::Iran)
                                 : QLocale(QLocale::English));
        window.setLayoutDirection(direction);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // Made without a parent; addWidget then moves it into the window, which owns it from there
        // on. The panel therefore meets the window's locale and direction only after its
        // constructor has run.
        panel = new NotificationsPanel(std::move(feed));
        layout->addWidget(panel);
        // The stretch takes the spare height of the 900, so the panel stays at the top and is not
        // pulled apart.
        layout->addStretch(1);
        window.resize(480, 900);
        window.show();
        // Lets the show and layout events through; before that, positions and sizes are not ready
        // to be compared or clicked.
        QCoreApplication::processEvents();
    }
    ~Panel() { MivoMotion::setReduced(false); }

    QStringList rowIds() const {
        QStringList ids;
        for (const NotificationRow* row : panel->rows())
            ids << row->notification().id();
        return ids;
    }
};

// Press and release are delivered at once, so slots connected directly have run when this returns.
// The middle of the widget must belong to it, so the widget has to be laid out first.
void click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

} // namespace

// Qt Test runs a slot once for each line of the table that its _data slot fills, and QFETCH finds
// a column by name and type, so both must match. As the class is declared in a .cpp, its moc
// output is included at the end.
class TestNotificationsPanel : public QObject {
    Q_OBJECT

private slots:
    void rowsAndLinks_data();
    void rowsAndLinks();
    void actionsReachTheOwner();
    void ownerMayRebuildInsideATap();
    void rowsFollowTheirOwnReadMark();
    void screenReadersHearWhichRowsAreUnread_data();
    void screenReadersHearWhichRowsAreUnread();
    void agesAndDirection_data();
    void agesAndDirection();
};

// viewAll is expected from the sixth item on, whether or not the items are read. markAll follows
// unreadCount alone: two unread items with a count of 0 give no link, while two read ones with a
// count of 2 do.
void TestNotificationsPanel::rowsAndLinks_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("unreadItems");
    QTest::addColumn<int>("unreadCount");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("viewAll");
    QTest::addColumn<bool>("markAll");
    QTest::newRow("empty") << 0 << 0 << 0 << QStringList() << false << false;
    QTest::newRow("five") << 5 << 2 << 2 << QStringList{"n1", "n2", "n3", "n4", "n5"} << false
                          << true;
    QTest::newRow("six: the first five and the link")
        << 6 << 1 << 1 << QStringList{"n1", "n2", "n3", "n4", "n5"} << true << true;
    QTest::newRow("six read ones count too")
        << 6 << 0 << 0 << QStringList{"n1", "n2", "n3", "n4", "n5"} << true << false;
    QTest::newRow("unread items the service does not count")
        << 2 << 2 << 0 << QStringList{"n1", "n2"} << false << false;
    QTest::newRow("counted although every row is read")
        << 2 << 0 << 2 << QStringList{"n1", "n2"} << false << true;
}

void TestNotificationsPanel::rowsAndLinks() {
    QFETCH(int, count);
    QFETCH(int, unreadItems);
    QFETCH(int, unreadCount);
    QFETCH(QStringList, rows);
    QFETCH(bool, viewAll);
    QFETCH(bool, markAll);
    Panel shown(feedOf(count, unreadItems, unreadCount));
    QCOMPARE(shown.rowIds(), rows);
    QCOMPARE(shown.panel->viewAllLink() != nullptr, viewAll);
    QCOMPARE(shown.panel->markAllLink() != nullptr, markAll);
    // The caught-up sentence belongs to an empty feed, not to one whose items are all read: the
    // case with six read items must not show it.
    QCOMPARE(shown.panel->caughtUpText() != nullptr, count == 0);
    if (count == 0)
        QCOMPARE(shown.panel->caughtUpText()->text(), QStringLiteral("You're all caught up"));
    if (viewAll) {
        QCOMPARE(shown.panel->viewAllLink()->label(), QStringLiteral("View all"));
        // Heard alone, it says of what.
        QCOMPARE(QAccessible::queryAccessibleInterface(shown.panel->viewAllLink())
                     ->text(QAccessible::Description),
                 QStringLiteral("Notifications"));
        // At the start side, below the rows.
        QVERIFY(shown.panel->viewAllLink()->isVisible());
        QVERIFY(shown.panel->viewAllLink()->x() < 40);
        // Both positions are relative to the widget's parent, so the comparison holds while link
        // and rows share one.
        QVERIFY(shown.panel->viewAllLink()->y() > shown.panel->rows().last()->geometry().bottom());
    }
    if (markAll)
        QCOMPARE(shown.panel->markAllLink()->label(), QStringLiteral("Mark all as read"));
    // A feed that changes is shown anew: the same rules hold after setFeed.
    shown.panel->setFeed(feedOf(7, 0, 0));
    // Seven read items with a count of 0: five rows and the view-all link, but no mark-all link.
    // Coming from the empty case this also shows that the caught-up text is taken away.
    QCOMPARE(shown.rowIds().size(), 5);
    QVERIFY(shown.panel->viewAllLink());
    QVERIFY(!shown.panel->markAllLink());
    QVERIFY(!shown.panel->caughtUpText());
}

void TestNotificationsPanel::actionsReachTheOwner() {
    Panel shown(feedOf(6, 2, 2));
    QStringList opened;
    QObject::connect(shown.panel, &NotificationsPanel::opened, shown.panel,
                     [&opened](const AppNotification& tapped) { opened << tapped.id(); });
    QSignalSpy markAll(shown.panel, &NotificationsPanel::markAllReadTapped);
    QSignalSpy viewAll(shown.panel, &NotificationsPanel::viewAllTapped);

    // The row at index 2 is n3, which is read already as only the first two are unread: a read row
    // still reports its tap.
    click(shown.panel->rows().at(2));
    QCOMPARE(opened, QStringList{"n3"});
    click(shown.panel->markAllLink());
    QCOMPARE(markAll.size(), 1);
    click(shown.panel->viewAllLink());
    QCOMPARE(viewAll.size(), 1);
    // Neither link has opened a notification besides doing its own work.
    QCOMPARE(opened, QStringList{"n3"});
}

void TestNotificationsPanel::ownerMayRebuildInsideATap() {
    // The Learn tab marks the tapped notification read, which hands the panel a new feed while
    // the row's tap is still running; then the list itself changes under a second tap.
    Panel shown(feedOf(3, 3, 3));
    QObject::connect(shown.panel, &NotificationsPanel::opened, shown.panel,
                     [&shown](const AppNotification& tapped) {
                         // A copy of the list, so changing its items leaves the panel's feed alone
                         // until setFeed. The new count is worked out before setFeed runs: from 3
                         // the first tap makes 2, and max keeps it from going below 0.
                         QList<AppNotification> items = shown.panel->feed().items();
                         for (AppNotification& item : items) {
                             if (item.id() == tapped.id())
                                 item = AppNotification(item.id(), item.kind(), item.payload(),
                                                        item.createdAt(), now);
                         }
                         shown.panel->setFeed(NotificationFeed(
                             items, std::max(0, shown.panel->feed().unreadCount() - 1)));
                     });
    // Kept to compare identity afterwards: the panel must update this very widget rather than put
    // another in its place.
    NotificationRow* first = shown.panel->rows().at(0);
    click(first);
    // Read in place: the same row, now read; the mark-all link stays while two are counted.
    QCOMPARE(shown.panel->rows().at(0), first);
    QVERIFY(!first->isUnread());
    QVERIFY(shown.panel->markAllLink());

    // Drops every receiver of the signal; otherwise the first handler would run beside the next
    // one and set a feed of its own.
    QObject::disconnect(shown.panel, &NotificationsPanel::opened, nullptr, nullptr);
    QObject::connect(shown.panel, &NotificationsPanel::opened, shown.panel,
                     [&shown] { shown.panel->setFeed(feedOf(1, 0, 0)); });
    QObject::connect(shown.panel, &NotificationsPanel::markAllReadTapped, shown.panel,
                     [&shown] { shown.panel->setFeed(feedOf(2, 0, 0)); });
    // The handler leaves a list of one, so the tapped second row goes away while its own click is
    // still being handled.
    click(shown.panel->rows().at(1));
    QCOMPARE(shown.rowIds(), QStringList{"n1"});
    QTest::qWait(0);
    // Carries out deletions put off with deleteLater here, so that trouble from a row deleted
    // after its tap shows in this test and not in a later one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A count of 1 brings the mark-all link back. Its handler then sets a count of 0, which
    // removes the link during its own tap.
    shown.panel->setFeed(feedOf(2, 1, 1));
    click(shown.panel->markAllLink());
    QVERIFY(!shown.panel->markAllLink());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestNotificationsPanel::rowsFollowTheirOwnReadMark() {
    // The first is unread although the service counts nothing, the second read although it
    // counts one: each row goes by its own mark.
    Panel shown(NotificationFeed({notification("a", false), notification("b", true)}, 0));
    const QList<NotificationRow*> rows = shown.panel->rows();
    QVERIFY(rows.at(0)->isUnread());
    QVERIFY(!rows.at(1)->isUnread());
    const auto background = [](NotificationRow* row) {
        // One pixel stands for the background: halfway across and four down from the top edge,
        // where no content of the row may be drawn.
        return paintedIn(*row, Qt::LeftToRight, row->size()).pixelColor(row->width() / 2, 4);
    };
    QCOMPARE(background(rows.at(0)), QColor(MivoColors::raised));
    QCOMPARE(background(rows.at(1)), QColor(MivoColors::ink));
    // Hovering a read row lays the raised colour at half strength over the ink. The result is a
    // blend, so it is compared with near and not for equality.
    hoverOver(rows.at(1));
    QVERIFY(
        near(background(rows.at(1)), over(mivoFaded(MivoColors::raised, 0.5), MivoColors::ink)));

    // The unread dot in the tone's colour (a booked session is news: soft blue).
    const QImage unread = paintedIn(*rows.at(0), Qt::LeftToRight, rows.at(0)->size());
    QCOMPARE(unread.pixelColor(rows.at(0)->dotRect().center().toPoint()),
             QColor(MivoColors::blueLight));
}

void TestNotificationsPanel::screenReadersHearWhichRowsAreUnread_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QString>("unread");
    QTest::newRow("Persian") << Qt::RightToLeft << QStringLiteral("خوانده‌نشده");
    QTest::newRow("English") << Qt::LeftToRight << QStringLiteral("Unread");
}

void TestNotificationsPanel::screenReadersHearWhichRowsAreUnread() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QString, unread);
    // The panel is made before it is placed in the window, as the Learn tab makes it.
    Panel shown(NotificationFeed({notification("a", false), notification("b", true)}, 1),
                direction);
    const QList<NotificationRow*> rows = shown.panel->rows();
    const auto description = [](NotificationRow* row) {
        // The description is asked for, not the name: the unread state is told beside the row's
        // label. A read row has an empty description.
        return QAccessible::queryAccessibleInterface(row)->text(QAccessible::Description);
    };
    QCOMPARE(description(rows.at(0)), unread);
    QCOMPARE(description(rows.at(1)), QString());
}

// 7 * 24 * 60 is 10080 minutes, exactly a week, and at that point the age is already gone. Qt Test
// reads the plain literals as UTF-8 into the QString column, which the Persian text relies on.
void TestNotificationsPanel::agesAndDirection_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<int>("minutesAgo");
    QTest::addColumn<QString>("age");
    QTest::newRow("English, minutes") << Qt::LeftToRight << 5 << "5 min ago";
    QTest::newRow("Persian, minutes") << Qt::RightToLeft << 5 << "۵ دقیقه پیش";
    QTest::newRow("English, a week: no age") << Qt::LeftToRight << 7 * 24 * 60 << "";
    QTest::newRow("Persian, a week: no age") << Qt::RightToLeft << 7 * 24 * 60 << "";
}

void TestNotificationsPanel::agesAndDirection() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(int, minutesAgo);
    QFETCH(QString, age);
    Panel shown(NotificationFeed({notification("a", false, minutesAgo)}, 1), direction);
    NotificationRow* row = shown.panel->rows().at(0);
    QCOMPARE(row->age(), age);
    // Without an age text its rectangle must be empty too, so no room is kept for it.
    QCOMPARE(row->ageRect().isEmpty(), age.isEmpty());
    // The dot at the start side, the age at the end side.
    const bool rtl = direction == Qt::RightToLeft;
    // From right to left the start side is the right half, so the dot's centre lies beyond the
    // middle exactly when rtl is true; the age is checked the other way round.
    QCOMPARE(row->dotRect().center().x() > row->width() / 2, rtl);
    if (!age.isEmpty())
        QCOMPARE(row->ageRect().center().x() > row->width() / 2, !rtl);
    // The label joins title and body with a full stop and a space; the age is not part of it.
    QCOMPARE(row->label(), row->view().title + ". " + row->view().body);
}

MIVO_GUARDED_TEST_MAIN(TestNotificationsPanel)
#include "tst_notifications_panel.moc"
