/*
 * Checks the page frame, MivoScreen, with its top bar, side bar, tab bar and plus invitation, by
 * laying it out in a test window and reading positions, colours, selection and focus. A test fills
 * MivoScreenOptions, builds a Framed from them, sets plans and direction, and calls show() with a
 * size, which settles whether the wide or the narrow form appears; 960 px is the border. Later
 * changes go through setOptions, setBody or setActions on the same screen. Those that take effect
 * after the call need processEvents or a QTRY macro before they are checked. The focus tests also
 * need the keyboard's state, so the order of clicks, keys and rebuilds matters in them.
 */
#include "app/mivo_avatar_button.h"
#include "app/mivo_layout.h"
#include "app/mivo_profile_entry.h"
#include "app/mivo_screen.h"
#include "app/mivo_side_bar.h"
#include "app/mivo_side_bar_entry.h"
#include "app/mivo_side_bar_plus_card.h"
#include "app/mivo_tab_bar.h"
#include "app/mivo_tab_item.h"
#include "app/mivo_top_bar.h"
#include "app/profile_names.h"
#include "focus_guard.h"
#include "frame_host.h"
#include "ui/bell_button.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/kit/mivo_upsell.h"
#include "ui/mivo_media_padding.h"
#include "ui/update_badge.h"

#include "../ui/kit/accessibility_walk.h"
#include "../ui/kit/kit_rendering.h"
#include "ui/kit/drop_later.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_dialogs.h"
#include "ui/kit/mivo_modal_route.h"
#include "ui/kit/mivo_overlay.h"

#include <QScrollBar>
#include <QVBoxLayout>

using namespace mivo;
using namespace mivo::test;

namespace {

// A page in the frame, filling the host's window.
struct Framed : FrameHost {
    // The first body only. After setBody this pointer no longer names the page shown, so tests
    // that replace the body use screen->body() or their own pointer.
    QWidget* body = new QWidget;
    MivoScreen* screen;

    explicit Framed(MivoScreenOptions options, QJsonObject account = {})
        : FrameHost(std::move(account)) {
        auto* layout = new QVBoxLayout(&window);
        // Without margins the frame starts at the window's corner, and the fixed positions
        // expected in the tests rely on that.
        layout->setContentsMargins(0, 0, 0, 0);
        screen = new MivoScreen(body, std::move(options), &window);
        layout->addWidget(screen);
    }

    // The widget must be inside the window, as mapTo needs an ancestor to map to.
    QRect inWindow(const QWidget* widget) const {
        return QRect(widget->mapTo(&window, QPoint()), widget->size());
    }
};

MivoScreenOptions withTabs(MivoDest dest) {
    MivoScreenOptions options;
    options.dest = dest;
    options.showTabs = true;
    return options;
}

// The flags follow the order of the entries, so comparing the list checks both which entry is
// selected and that no other is.
QList<bool> selection(const MivoSideBar& bar) {
    QList<bool> selected;
    for (const MivoSideBarEntry* entry : bar.entries())
        selected.append(entry->isSelected());
    return selected;
}

} // namespace

class TestMivoScreen : public QObject {
    Q_OBJECT

private slots:
    void sideBarFromNineHundredSixty_data();
    void sideBarFromNineHundredSixty();
    void barHeights_data();
    void barHeights();
    void floatingBarPadsTheBody();
    void floatingStripShowsTheContentDimmed();
    void scrollingPageFollowsTheBar();
    void plusInvitation_data();
    void plusInvitation();
    void tutoringListedOnlyWithAccess();
    void destinationIsMarked();
    void sideBarPaddingIsPhysical();
    void barsNavigate();
    void updateBadgeFollowsTheOffer();
    void profileNames_data();
    void profileNames();
    void frameForScreenReaders_data();
    void frameForScreenReaders();
    void tabFollowsReadingOrder_data();
    void tabFollowsReadingOrder();
    void pointerShowsNoRing();
    void keyboardFocusStaysOnTheRebuiltPage();
    void aReplacedBodyLeavesTheKeyboardInThePage_data();
    void aReplacedBodyLeavesTheKeyboardInThePage();
    void aBodyThatCameUnderADialogTakesTheKeyboardAfterIt_data();
    void aBodyThatCameUnderADialogTakesTheKeyboardAfterIt();
    void bareFrameKeepsClearOfTheWindowButtons_data();
    void bareFrameKeepsClearOfTheWindowButtons();
    void bellCountKeepsClearOfTheActions_data();
    void bellCountKeepsClearOfTheActions();
};

void TestMivoScreen::sideBarFromNineHundredSixty_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    // One pixel on either side of the border, in both directions.
    QTest::newRow("959 left to right") << 959 << Qt::LeftToRight;
    QTest::newRow("959 right to left") << 959 << Qt::RightToLeft;
    QTest::newRow("960 left to right") << 960 << Qt::LeftToRight;
    QTest::newRow("960 right to left") << 960 << Qt::RightToLeft;
}

void TestMivoScreen::sideBarFromNineHundredSixty() {
    QFETCH(int, width);
    QFETCH(Qt::LayoutDirection, direction);
    const bool wide = width >= 960;
    Framed page(withTabs(MivoDest::library));
    page.setDirection(direction);
    page.show(QSize(width, 700));

    QCOMPARE(mivoIsWide(page.body), wide);
    // The gutter is the page's space at its sides: 28 px in the wide form and 16 px in the narrow
    // one.
    QCOMPARE(mivoGutter(page.body), wide ? 28 : 16);
    QCOMPARE(page.screen->sideBar()->isVisible(), wide);
    QCOMPARE(page.screen->tabBar()->isVisible(), !wide);
    QCOMPARE(page.screen->topBar()->height(), wide ? 78 : 64);
    // The avatar button belongs to narrow windows with tabs.
    QCOMPARE(page.screen->topBar()->avatarButton()->isVisible(), !wide);

    const QImage shot = page.window.grab().toImage();
    const bool rtl = direction == Qt::RightToLeft;
    if (wide) {
        // The side bar at the start side on the shaded row; the panel inset at the end side.
        const QRect side = page.inWindow(page.screen->sideBar());
        QCOMPARE(side.width(), 248);
        // The start side is the right one in Persian: at 960 px the side bar begins at 960 - 248 =
        // 712.
        QCOMPARE(side.left(), rtl ? width - 248 : 0);
        const QRect panel = page.inWindow(page.screen->topBar()->parentWidget());
        QCOMPARE(panel.top(), 8);
        // QRect::right() is the last column inside the rectangle, so the gap on the right is width
        // - 1 - right().
        QCOMPARE(rtl ? panel.left() : width - 1 - panel.right(), 8);
        // Around the panel the row stands on a stand-in for the window's material: without
        // translucency it must still be clearly lighter than the panel, so that the edge reads.
        const QColor surround = shot.pixelColor(rtl ? width - 3 : 2, 690);
        // This point lies 3 px in from the end side, within the panel's 8 px inset, and must have
        // the same colour as the row near the start edge.
        QCOMPARE(shot.pixelColor(rtl ? 3 : width - 3, 350), surround);
        const QColor inside = shot.pixelColor(panel.center());
        QCOMPARE(inside, QColor(MivoColors::ink));
        // The difference is measured in grey levels, so it must hold in lightness and not merely
        // in hue.
        QVERIFY2(qGray(surround.rgb()) - qGray(inside.rgb()) >= 12, qPrintable(surround.name()));
    } else {
        // The tab bar across the foot, its items from the start side.
        const QRect tabs = page.inWindow(page.screen->tabBar());
        QCOMPARE(tabs, QRect(0, 700 - 64, width, 64));
        // Sampled in the bottom left corner. The bar is translucent: the field colour at 86 % over
        // the page's ink, compared with a tolerance for the rounding in the blend.
        QVERIFY(near(shot.pixelColor(3, 700 - 3),
                     over(mivoFaded(MivoColors::field, 0.86), MivoColors::ink)));
        const QList<MivoTabItem*> items = page.screen->tabBar()->items();
        QCOMPARE(items.size(), 4);
        // The list keeps its order in both directions; it is the positions that are mirrored.
        QVERIFY(rtl ? items[0]->x() > items[1]->x() : items[0]->x() < items[1]->x());
        QVERIFY(items[2]->isSelected()); // library
        // The union of the first and the last item spans the whole group whichever of them is on
        // the left. The group stays 520 px wide in a 959 px window instead of stretching across
        // it.
        QCOMPARE(items.last()->geometry().united(items.first()->geometry()).width(), 520);
    }
}

void TestMivoScreen::barHeights_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("title");
    QTest::addColumn<bool>("back");
    QTest::addColumn<bool>("largeTitle");
    QTest::addColumn<bool>("subtitle");
    QTest::addColumn<int>("height");
    // Asking for a large title has no effect without a title, so the bar keeps its normal 78 px.
    QTest::newRow("no title, large asked") << 1200 << false << false << true << false << 78;
    // With a title and no back button the bar becomes large without being asked.
    QTest::newRow("title without back is large") << 1200 << true << false << false << false << 100;
    // A back button brings the normal height back, and a subtitle does not make a normal bar
    // taller.
    QTest::newRow("title with back is normal") << 1200 << true << true << false << true << 78;
    // An explicit large title wins over the back button, and its subtitle adds 24 px: 100 + 24 =
    // 124. The narrow form adds the same to its own height: 74 + 24 = 98.
    QTest::newRow("large kept with back and subtitle")
        << 1200 << true << true << true << true << 124;
    QTest::newRow("narrow normal") << 800 << true << true << false << false << 64;
    QTest::newRow("narrow large") << 800 << true << false << false << false << 74;
    QTest::newRow("narrow large with subtitle") << 800 << true << false << false << true << 98;
}

void TestMivoScreen::barHeights() {
    QFETCH(int, width);
    QFETCH(bool, title);
    QFETCH(bool, back);
    QFETCH(bool, largeTitle);
    QFETCH(bool, subtitle);
    QFETCH(int, height);
    MivoScreenOptions options;
    // Without a title the option stays unset instead of being given an empty string, and the bar
    // must then show an empty text.
    if (title)
        options.title = QStringLiteral("Courses");
    if (subtitle)
        options.subtitle = QStringLiteral("Swedish");
    options.showBack = back;
    options.largeTitle = largeTitle;
    Framed page(options);
    page.show(QSize(width, 700));
    QCOMPARE(page.screen->topBar()->height(), height);
    QCOMPARE(page.screen->topBar()->backButton()->isVisible(), back);
    QCOMPARE(page.screen->topBar()->titleText()->text(),
             title ? QStringLiteral("Courses") : QString());
    // The back button's focus ring (5 px around it) stays clear of the title.
    if (back && title) {
        const QRect ring = page.screen->topBar()->backButton()->geometry().adjusted(-5, -5, 5, 5);
        QVERIFY(!ring.intersects(page.screen->topBar()->titleText()->geometry()));
    }
}

void TestMivoScreen::floatingBarPadsTheBody() {
    MivoScreenOptions options;
    options.title = QStringLiteral("Library");
    Framed floating(options);
    floating.show(QSize(1200, 700));
    QCOMPARE(floating.body->geometry().top(), 0);
    // The body starts at the very top, under the bar, so the padding has to hold its content back:
    // 4 + 100 for the large bar. The sides are the wide gutter of 28.
    QCOMPARE(mivoPagePadding(floating.body), QMargins(28, 4 + 100, 28, 56));

    options.floatingBar = false;
    Framed above(options);
    above.show(QSize(1200, 700));
    QCOMPARE(above.body->geometry().top(), 100);
    // Below a bar that does not float, the content keeps clear of a normal one.
    QCOMPARE(mivoPagePadding(above.body).top(), 4 + 78);
}

void TestMivoScreen::floatingStripShowsTheContentDimmed() {
    MivoScreenOptions options;
    // With no title and no bell, the middle of the strip shows only the dimmed page.
    options.showBell = false;
    Framed page(options);
    QPalette white = page.body->palette();
    white.setColor(QPalette::Window, Qt::white);
    page.body->setPalette(white);
    // The palette colour alone is not painted on a plain widget; filling has to be switched on as
    // well.
    page.body->setAutoFillBackground(true);
    page.show(QSize(1200, 700));
    const QImage shot = page.window.grab().toImage();
    const QPoint inStrip = page.inWindow(page.screen->topBar()).center();
    // Ink at 72 % over the white body, the strip's own colour laid over what passes beneath it.
    QVERIFY(near(shot.pixelColor(inStrip), over(mivoFaded(MivoColors::ink, 0.72), Qt::white)));
    // The bar is 78 px high, so a point 100 px below its middle is well clear of it and shows the
    // body undimmed.
    QVERIFY(near(shot.pixelColor(inStrip + QPoint(0, 100)), Qt::white));
}

void TestMivoScreen::scrollingPageFollowsTheBar() {
    Framed page(MivoScreenOptions{});
    page.setDirection(Qt::LeftToRight);
    auto* content = new QWidget;
    // Taller than the 700 px window, so that there is something to scroll.
    content->setFixedHeight(2000);
    page.screen->setBody(mivoScrollPage(content, MivoPageWidth::compact));
    page.show(QSize(1200, 700));
    const QRect panel = page.inWindow(page.screen->body());
    // Below the normal bar, in a column of the width centred in the panel.
    QCOMPARE(page.inWindow(content).top() - panel.top(), 78 + 4);
    QCOMPARE(page.inWindow(content).width(), MivoPageWidth::compact);
    // One pixel of tolerance, as an odd remainder cannot be split evenly.
    QVERIFY(std::abs(page.inWindow(content).center().x() - panel.center().x()) <= 1);

    // A large title makes the bar taller, and the page follows it.
    MivoScreenOptions titled;
    titled.title = QStringLiteral("Orders");
    page.screen->setOptions(titled);
    // The padding follows the bar in a later step of the layout, so the new position is waited
    // for.
    QTRY_COMPARE(page.inWindow(content).top() - panel.top(), 100 + 4);

    // Scrolled, the content passes under the bar, which shows it.
    auto* view = qobject_cast<MivoScrollView*>(page.screen->body());
    QVERIFY(view);
    view->verticalScrollBar()->setValue(300);
    // The content's top is now at 104 - 300 = -196, far above the panel's edge: the view scrolls
    // beneath the bar and does not stop at it.
    QCOMPARE(page.inWindow(content).top() - panel.top(), 100 + 4 - 300);
}

void TestMivoScreen::plusInvitation_data() {
    QTest::addColumn<std::optional<bool>>("access");
    QTest::addColumn<bool>("invited");
    // While it is not yet known whether the learner has access, nothing is offered, so an
    // invitation cannot flash up for someone who already has it.
    QTest::newRow("unknown") << std::optional<bool>() << false;
    QTest::newRow("no access") << std::optional<bool>(false) << true;
    QTest::newRow("access") << std::optional<bool>(true) << false;
}

void TestMivoScreen::plusInvitation() {
    QFETCH(std::optional<bool>, access);
    QFETCH(bool, invited);
    Framed page(withTabs(MivoDest::learn));
    page.plans(access, false);
    page.show(QSize(800, 700));
    QCOMPARE(page.screen->upsell()->isVisible(), invited);
    if (invited) {
        // Above the tab bar, centred and at most 696 wide, 12 px in from each side.
        QCOMPARE(page.inWindow(page.screen->upsell()), QRect(52, 700 - 64 - 50, 696, 50));
        // At 700 px the limit no longer applies: 700 - 24 = 676, starting at 12.
        page.show(QSize(700, 700));
        QCOMPARE(page.inWindow(page.screen->upsell()), QRect(12, 700 - 64 - 50, 676, 50));
        // The page stops above it: scrolled to its end, nothing of it lies under the invitation.
        auto* content = new QWidget;
        content->setFixedHeight(2000);
        page.screen->setBody(mivoScrollPage(content));
        auto* view = qobject_cast<MivoScrollView*>(page.screen->body());
        QVERIFY(view);
        // Scrolled as far as it goes, because the last rows are the ones the invitation could
        // cover.
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        const int invitationTop = page.inWindow(page.screen->upsell()).top();
        QVERIFY(page.inWindow(view->viewport()).bottom() < invitationTop);
        QVERIFY(page.inWindow(content).bottom() < invitationTop);
        QCOMPARE(
            page.screen->upsell()->label(),
            QStringLiteral("همهٔ درس‌ها را با میوو پلاس باز کنید"));
    }
    // In the wide form the same offer moves to the side bar's card, and the invitation at the foot
    // is hidden whatever the access is.
    page.show(QSize(1200, 700));
    QVERIFY(!page.screen->upsell()->isVisible());
    QCOMPARE(page.screen->sideBar()->plusCard()->isVisible(), invited);
}

void TestMivoScreen::tutoringListedOnlyWithAccess() {
    Framed page(withTabs(MivoDest::learn));
    page.plans(true, true);
    page.show(QSize(800, 700));
    // Tutoring adds a fifth tab to the usual four. Both bars can be asked for their items at this
    // width, although just one of them is visible.
    QCOMPARE(page.screen->tabBar()->items().size(), 5);
    QCOMPARE(page.screen->sideBar()->entries().size(), 6); // the plus plan in the side bar only

    // The plans change while the page is open, and both bars must drop the tutoring entry without
    // being shown again.
    page.plans(true, false);
    QCOMPARE(page.screen->tabBar()->items().size(), 4);
    QCOMPARE(page.screen->sideBar()->entries().size(), 5);
}

void TestMivoScreen::destinationIsMarked() {
    Framed page(withTabs(MivoDest::progress), QJsonObject{{"first_name", "Sara"}});
    page.show(QSize(1200, 700));
    MivoSideBar& bar = *page.screen->sideBar();
    // Progress is the fourth entry of the side bar.
    QCOMPARE(selection(bar), (QList<bool>{false, false, false, true, false}));
    QVERIFY(!bar.profileEntry()->selectedMark().value());

    // These options name no destination, as on a page outside the bars, so the earlier mark must
    // be cleared and not left behind.
    MivoScreenOptions notifications;
    notifications.showBack = true;
    page.screen->setOptions(notifications);
    QCOMPARE(selection(bar), (QList<bool>{false, false, false, false, false}));

    MivoScreenOptions account;
    // The account is not among the entries; the profile entry carries its mark instead.
    account.dest = MivoDest::account;
    page.screen->setOptions(account);
    QCOMPARE(selection(bar), (QList<bool>{false, false, false, false, false}));
    QVERIFY(bar.profileEntry()->selectedMark().value());
    QCOMPARE(bar.profileEntry()->label(), QStringLiteral("نمایهٔ شما، Sara"));
}

void TestMivoScreen::sideBarPaddingIsPhysical() {
    // The same numbers are expected in both directions: 14 px on the left and 6 px on the right,
    // where Qt's layouts would normally mirror them.
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        Framed page(withTabs(MivoDest::learn));
        page.setDirection(direction);
        page.show(QSize(1200, 700));
        const MivoSideBarEntry* first = page.screen->sideBar()->entries().first();
        QCOMPARE(first->x(), 14);
        // With a bar of 248 px this leaves the entry 248 - 14 - 6 = 228 px wide. The extra 1 is
        // there because right() is the last column inside.
        QCOMPARE(MivoSideBar::barWidth - first->geometry().right() - 1, 6);
    }
}

void TestMivoScreen::barsNavigate() {
    Framed page(withTabs(MivoDest::learn));
    page.show(QSize(1200, 700));
    // The third entry is the library; in the tab bar below, the second item is courses.
    page.screen->sideBar()->entries()[2]->activate();
    QCOMPARE(page.uri(), QStringLiteral("/library"));
    page.screen->topBar()->bell()->activate();
    QCOMPARE(page.uri(), QStringLiteral("/notifications"));

    page.show(QSize(800, 700));
    page.screen->tabBar()->items()[1]->activate();
    QCOMPARE(page.uri(), QStringLiteral("/courses"));
    page.screen->topBar()->avatarButton()->activate();
    QCOMPARE(page.uri(), QStringLiteral("/account"));

    MivoScreenOptions options;
    options.showBack = true;
    page.screen->setOptions(options);
    // Without a handler of its own the button goes back in the history: the account was opened
    // from "/courses", so that is where it leads.
    page.screen->topBar()->backButton()->activate();
    QCOMPARE(page.uri(), QStringLiteral("/courses"));
    int backs = 0;
    // A handler replaces the navigation altogether, so the count rises and the address stays as it
    // was. The counter is captured by reference and outlives the last press.
    options.onBack = [&backs] { ++backs; };
    page.screen->setOptions(options);
    page.screen->topBar()->backButton()->activate();
    QCOMPARE(backs, 1);
    QCOMPARE(page.uri(), QStringLiteral("/courses"));
}

void TestMivoScreen::updateBadgeFollowsTheOffer() {
    Framed page(MivoScreenOptions{});
    // The direction brings the language with it: frames in this document that set none show
    // Persian texts, while the label below is expected in English.
    page.setDirection(Qt::LeftToRight);
    page.show(QSize(1200, 700));
    UpdateBadge* badge = page.screen->topBar()->updateBadge();
    QVERIFY(!badge->isVisible());

    page.updates.offer(QStringLiteral("2.1.0"), UpdatePhase::available);
    QVERIFY(badge->isVisible());
    QVERIFY(badge->pressState().enabled);
    QCOMPARE(badge->label(), QStringLiteral("Version 2.1.0 is ready to install"));
    // After the bell, with 4 px to spare on each side.
    QCOMPARE(badge->x(), page.screen->topBar()->bell()->geometry().right() + 1 + 4);

    page.updates.offer(QStringLiteral("2.1.0"), UpdatePhase::downloading);
    QVERIFY(!badge->pressState().enabled);
    // A disabled badge also refuses to be activated from code and reports that with false.
    QVERIFY(!badge->activate());
    // Once the download has finished, the badge accepts a press again.
    page.updates.offer(QStringLiteral("2.1.0"), UpdatePhase::ready);
    QVERIFY(badge->activate());
}

void TestMivoScreen::profileNames_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("display");
    QTest::addColumn<std::optional<QString>>("initial");
    QTest::addColumn<QString>("name");
    // Spaces around a name are trimmed. The initial is made upper case while the name keeps its
    // own spelling, and the display name is not used as long as there is a real one.
    QTest::newRow("both names") << " sara "
                                << "Karimi"
                                << "S.K." << std::optional<QString>("S") << "sara Karimi";
    // An empty last name must not leave a space after the first.
    QTest::newRow("Persian") << "سارا"
                             << ""
                             << "" << std::optional<QString>("س") << "سارا";
    // A first name of spaces counts as missing: the last name is shown, but no initial is taken
    // from it.
    QTest::newRow("blank first name") << "  "
                                      << "Karimi"
                                      << "" << std::optional<QString>() << "Karimi";
    // The display name is the last resort for the name, and it gives no initial either.
    QTest::newRow("no names") << ""
                              << " "
                              << "learner-7" << std::optional<QString>() << "learner-7";
}

void TestMivoScreen::profileNames() {
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, display);
    QFETCH(std::optional<QString>, initial);
    QFETCH(QString, name);
    const AccountProfile account = AccountProfile::fromJson(
        QJsonObject{{"first_name", first}, {"last_name", last}, {"display_name", display}});
    QCOMPARE(profileInitial(account), initial);
    QCOMPARE(profileName(account), name);
}

void TestMivoScreen::frameForScreenReaders_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<int>("width");
    QTest::newRow("Persian, wide") << Qt::RightToLeft << 1200;
    QTest::newRow("Persian, narrow") << Qt::RightToLeft << 800;
    QTest::newRow("English, wide") << Qt::LeftToRight << 1200;
    QTest::newRow("English, narrow") << Qt::LeftToRight << 800;
}

void TestMivoScreen::frameForScreenReaders() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(int, width);
    EventRecorder recorder;
    Framed page(withTabs(MivoDest::library), QJsonObject{{"first_name", "Sara"}});
    // No access to the plus plan, but access to tutoring: this brings in both the offer and the
    // extra destination, so the walk covers them too.
    page.plans(false, true);
    page.setDirection(direction);
    page.show(QSize(width, 700));

    const QStringList faults = accessibilityFaults(&page.window);
    // The faults are joined into the failure message, so one run names all that were found.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    // The destinations are page tabs, the page's one selected.
    QList<MivoPressable*> tabs;
    if (width >= 960) {
        for (MivoSideBarEntry* entry : page.screen->sideBar()->entries())
            tabs.append(entry);
        // In the wide form the profile entry is a page tab as well, so it belongs to the group in
        // which exactly one may be selected.
        tabs.append(page.screen->sideBar()->profileEntry());
    } else {
        for (MivoTabItem* item : page.screen->tabBar()->items())
            tabs.append(item);
    }
    int selected = 0;
    for (MivoPressable* tab : tabs) {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(tab);
        QCOMPARE(node->role(), QAccessible::PageTab);
        QVERIFY(node->state().selectable);
        // The state is a single bit, so adding it up counts the selected tabs.
        selected += node->state().selected;
    }
    QCOMPARE(selected, 1);
    // The library is third in both bars, so one index serves both widths.
    QVERIFY(QAccessible::queryAccessibleInterface(tabs[2])->state().selected); // the library
}

void TestMivoScreen::tabFollowsReadingOrder_data() {
    // The same four combinations of direction and width; the order expected is the reading order
    // in each.
    frameForScreenReaders_data();
}

void TestMivoScreen::tabFollowsReadingOrder() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(int, width);
    Framed page(withTabs(MivoDest::learn), QJsonObject{{"first_name", "Sara"}});
    // Without plus access the card or the invitation is one of the stops, and tutoring adds one
    // more destination.
    page.plans(false, true);
    page.setDirection(direction);
    auto* column = new QVBoxLayout(page.body);
    auto* first = new MivoButton(QStringLiteral("First"));
    column->addWidget(first);
    page.show(QSize(width, 700));
    // Made last, as a page's own rows often are.
    auto* action = new MivoButton(QStringLiteral("Action"));
    // The action is created after the first button but has to be reached before it: the position
    // in the page decides the order, not the time of creation.
    page.screen->setActions({action});
    auto* second = new MivoButton(QStringLiteral("Second"));
    column->addWidget(second);
    // Gives the frame the chance to put its focus order right after the late additions.
    QCoreApplication::processEvents();

    QList<QWidget*> expected;
    MivoTopBar& bar = *page.screen->topBar();
    if (width >= 960) {
        for (MivoSideBarEntry* entry : page.screen->sideBar()->entries())
            expected.append(entry);
        // Wide: the side bar with its card and profile comes first, then the top bar, then the
        // body.
        expected << page.screen->sideBar()->plusCard() << page.screen->sideBar()->profileEntry()
                 << bar.bell() << action << first << second;
    } else {
        // Narrow: the top bar comes first, with the avatar after the actions, then the body, the
        // invitation and at last the tabs.
        expected << bar.bell() << action << bar.avatarButton() << first << second
                 << page.screen->upsell();
        for (MivoTabItem* item : page.screen->tabBar()->items())
            expected.append(item);
    }
    expected.first()->setFocus(Qt::TabFocusReason);
    QList<QWidget*> forward = walkKeys(int(expected.size()));
    // The walk lists the stops after the starting one and comes round to it at the end. With three
    // stops A, B and C it gives B, C, A, and moving the last to the front makes A, B, C.
    forward.prepend(forward.takeLast()); // round to the first again
    QCOMPARE(forward, expected);
    QList<QWidget*> backward = walkKeys(int(expected.size()), Qt::ShiftModifier);
    // The focus is on the first stop again, so walking back gives C, B, A, which is turned round
    // before comparing.
    std::reverse(backward.begin(), backward.end());
    QCOMPARE(backward, expected);
}

void TestMivoScreen::pointerShowsNoRing() {
    Framed page(withTabs(MivoDest::learn));
    auto* column = new QVBoxLayout(page.body);
    auto* button = new MivoButton(QStringLiteral("Continue"));
    column->addWidget(button);
    page.show(QSize(1200, 700));
    // Focus set from code and then a real Tab key: the key press is what makes the ring appear,
    // and the body's button is the next stop after the bell.
    page.screen->topBar()->bell()->setFocus();
    QTest::keyClick(page.screen->topBar()->bell(), Qt::Key_Tab); // the keyboard: rings show
    QVERIFY(button->hasFocus());
    QVERIFY(button->isFocusRingShown());

    // A click, then the page replaced under the focus: the focus moves on, without a ring.
    QTest::mouseClick(page.screen->sideBar()->entries()[2], Qt::LeftButton);
    QVERIFY(!button->isFocusRingShown());
    // Replacing the body removes the button, so the frame must find a new place for any focus it
    // held without treating that as keyboard use.
    page.screen->setBody(new QWidget);
    QCoreApplication::processEvents();
    for (MivoPressable* pressable : page.window.findChildren<MivoPressable*>())
        QVERIFY2(!pressable->isFocusRingShown(), qPrintable(pressable->label()));
}

// Enter in a field rebuilds the part of the page that holds the focus (a coupon applied): the
// focus stays on the page, and no ring shows on the side bar, which nobody moved to.
void TestMivoScreen::keyboardFocusStaysOnTheRebuiltPage() {
    Framed page(withTabs(MivoDest::learn));
    auto* column = new QVBoxLayout(page.body);
    // The button sits in a part of its own, so that the part can go while the rest of the body
    // stays.
    auto* part = new QWidget;
    auto* partColumn = new QVBoxLayout(part);
    auto* button = new MivoButton(QStringLiteral("Apply"));
    partColumn->addWidget(button);
    column->addWidget(part);
    page.show(QSize(1200, 700));
    button->setFocus(Qt::TabFocusReason);
    // Shift counts as use of the keyboard but does not move the focus, so the ring shows on the
    // button itself.
    QTest::keyClick(button, Qt::Key_Shift); // the keyboard: rings show
    QVERIFY(button->isFocusRingShown());

    // The part holds the focus when it is dropped, and the body has no other control to take it.
    dropLater(part);
    // The page's entry takes the keyboard (its top bar, the body having no stop left), never the
    // side bar, and the one ring shown is the entry's.
    QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->isVisible());
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(page.screen->topBar()->isAncestorOf(focus));
    // Hidden controls and the one with the focus are passed over; a ring anywhere else would mean
    // that the focus had stopped there on its way.
    for (MivoPressable* pressable : page.window.findChildren<MivoPressable*>()) {
        if (pressable != focus && pressable->isVisible())
            QVERIFY2(!pressable->isFocusRingShown(), qPrintable(pressable->label()));
    }
}

void TestMivoScreen::aReplacedBodyLeavesTheKeyboardInThePage_data() {
    QTest::addColumn<int>("width");
    QTest::newRow("wide, beside the side bar") << 1200;
    QTest::newRow("narrow, above the tab bar") << 420;
}

void TestMivoScreen::aReplacedBodyLeavesTheKeyboardInThePage() {
    QFETCH(int, width);
    // A page that rebuilds its body (a new language, a reload) while a control of it has the
    // focus: the focus must stay in the page, not jump to the first destination of the bars.
    Framed page(withTabs(MivoDest::account));
    auto* old = new MivoButton(QStringLiteral("Language"));
    (new QVBoxLayout(page.body))->addWidget(old);
    page.show(QSize(width, 700));
    // Qt reports no focus widget while none of its windows is active, so the window has to be
    // active before the focus is checked.
    page.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page.window));
    // The focus arrives as if by Tab, the way a keyboard user would reach the control.
    old->setFocus(Qt::TabFocusReason);
    auto* body = new QWidget;
    (new QVBoxLayout(body))->addWidget(new MivoButton(QStringLiteral("Sprache")));
    page.screen->setBody(body);
    // Once the new body shows, its entry (the control has no namesake there).
    QTRY_VERIFY(QApplication::focusWidget() && body->isAncestorOf(QApplication::focusWidget()));
    QWidget* focus = QApplication::focusWidget();
    QVERIFY2(body->isAncestorOf(focus), focus->metaObject()->className());
}

void TestMivoScreen::aBodyThatCameUnderADialogTakesTheKeyboardAfterIt_data() {
    QTest::addColumn<int>("width");
    QTest::newRow("wide") << 1200;
    QTest::newRow("narrow") << 420;
}

// A dialog opens by itself (a badge celebrated as the application starts) while the page waits
// for its data, the keyboard waiting on the top bar meanwhile. The body comes under the dialog:
// once the dialog closes, the keyboard enters the body, not the top bar's control again.
void TestMivoScreen::aBodyThatCameUnderADialogTakesTheKeyboardAfterIt() {
    QFETCH(int, width);
    Framed page(withTabs(MivoDest::learn));
    page.show(QSize(width, 700));
    page.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page.window));
    // The body has no control yet, so the page's entry is in the top bar; the next check confirms
    // this starting point.
    mivoFocusEntry(&page.window);
    QVERIFY(page.screen->topBar()->isAncestorOf(QApplication::focusWidget()));
    auto* content = new QWidget;
    // The guarded pointer becomes null when the dialog destroys its content, which is how the test
    // sees below that the dialog is really gone.
    const QPointer<MivoButton> great = new MivoButton(QStringLiteral("Great!"));
    (new QVBoxLayout(content))->addWidget(great);
    // The task is kept but not awaited: waiting for the answer here would hold the test up before
    // it could replace the body and close the dialog.
    [[maybe_unused]] QCoro::Task<std::optional<bool>> shown =
        showMivoDialog<bool>(&page.window, content);
    QTRY_COMPARE(QApplication::focusWidget(), great.data());

    auto* body = new QWidget;
    auto* next = new MivoButton(QStringLiteral("Continue"));
    (new QVBoxLayout(body))->addWidget(next);
    page.screen->setBody(body);
    // Gives a late move of the focus time to happen, so that the check below would catch it.
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), great.data()); // the dialog keeps it while it is open
    // The dialog is closed through a widget inside it, with the answer it is to return.
    MivoModalRoute::close(great, QVariant(true));
    QTRY_VERIFY(!great);
    // The keyboard must not return to the top bar, where it was when the dialog opened, but go to
    // the control that has come since.
    QTRY_COMPARE(QApplication::focusWidget(), next);
}

void TestMivoScreen::bareFrameKeepsClearOfTheWindowButtons_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("wide, left to right") << 1200 << Qt::LeftToRight;
    QTest::newRow("wide, right to left") << 1200 << Qt::RightToLeft;
    QTest::newRow("narrow") << 420 << Qt::RightToLeft;
}

// A frame without bars (a reader in focus mode) gives its page the window below the window's own
// buttons, which stand over the top 32 px: nothing of the page lies under them.
void TestMivoScreen::bareFrameKeepsClearOfTheWindowButtons() {
    QFETCH(int, width);
    QFETCH(Qt::LayoutDirection, direction);
    MivoScreenOptions options = MivoScreenOptions::reader();
    options.bare = true;
    Framed page(options);
    // Sets the padding on the window itself before it is shown, so that the frame inside it finds
    // the 32 px at its first layout.
    MivoMediaPadding::provide(&page.window, QMargins(0, 32, 0, 0));
    page.setDirection(direction);
    page.show(QSize(width, 700));
    const QRect body = page.inWindow(page.body);
    QCOMPARE(body.top(), 32);
    // bottom() is the last row inside the body, so 699 means that it reaches the foot of the 700
    // px window, 668 px high below the buttons.
    QCOMPARE(body.bottom(), 699);
    QCOMPARE(body.width(), width);
}

void TestMivoScreen::bellCountKeepsClearOfTheActions_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("wide, Persian") << 1200 << Qt::RightToLeft;
    QTest::newRow("narrow, Persian") << 420 << Qt::RightToLeft;
    QTest::newRow("narrow, English") << 420 << Qt::LeftToRight;
}

// The bell's count stands in its top end corner, next to the page's first action (the
// notifications page's "mark all as read"): the action, with its hover fill and the focus ring
// 5 px around it, keeps clear of it.
void TestMivoScreen::bellCountKeepsClearOfTheActions() {
    QFETCH(int, width);
    QFETCH(Qt::LayoutDirection, direction);
    MivoScreenOptions options;
    // The back button belongs to the narrow rows only, which leaves the bar less room there.
    options.showBack = width < 960;
    options.largeTitle = true;
    options.title = QStringLiteral("Notifications");
    Framed page(options);
    page.setDirection(direction);
    page.show(QSize(width, 700));
    auto* action = new MivoIconButton(MivoIcon::check, QStringLiteral("Mark all as read"));
    action->setDiameter(40);
    page.screen->setActions({action});
    MivoTopBar& bar = *page.screen->topBar();
    // The action has to be laid out before its position is measured.
    QCoreApplication::processEvents();
    // Two digits make the count wider than one would, which is the harder case for the space
    // beside it.
    bar.bell()->setCount(12);
    const QRect bell = page.inWindow(bar.bell());
    // The pill is given in the bell's own coordinates and is moved into the window's to be
    // compared with the action.
    const QRectF pill = bar.bell()->pillRect().translated(bell.topLeft());
    QVERIFY(!pill.isEmpty());
    const QRect mark = page.inWindow(action);
    // In Persian the action is to the left of the bell, otherwise to the right. The action is a
    // QRect, whose right() is one less than its edge, hence the + 1; the pill is a QRectF, whose
    // right() is the edge itself.
    const qreal apart = direction == Qt::RightToLeft ? pill.left() - (mark.right() + 1)
                                                     : mark.left() - pill.right();
    QVERIFY2(apart >= 5, qPrintable(QString::number(apart)));
}

MIVO_GUARDED_TEST_MAIN(TestMivoScreen)
#include "tst_mivo_screen.moc"
