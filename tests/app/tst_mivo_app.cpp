/*
 * Drives the application root with a fake server behind it and checks how its parts act together.
 * Tests with an AppRoot start it signed in or out, act through the router, the session, the feed
 * or the host channel, and then read the pages, the address, the title and the open dialogs. The
 * menu and geometry tests use plain windows instead, with preferences kept in a temporary folder.
 * Server answers must be set before the sign-in or refresh that asks for them, and whatever
 * finishes later is waited for with the QTRY macros.
 */
#include "app/host_menu.h"
#include "app/store_controller.h"
#include "app/update_controller.h"
#include "app/window_geometry.h"
#include "app/window_menu_bar.h"
#include "app_root.h"
#include "focus_guard.h"
#include "screens/home_screen.h"
#include "services/preference_writer.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_context_menu.h"
#include "ui/kit/mivo_keyboard_inset.h"
#include "ui/kit/mivo_modal_route.h"
#include "ui/mivo_colors.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

using namespace mivo;
using namespace mivo::test;

namespace {

// The code also serves as the name in both languages, so tests vary just the code and whether the
// badge is unseen.
QJsonObject badge(const QString& code, bool unseen) {
    return {{"code", code},
            {"name_en", code},
            {"name_fa", code},
            {"earned_at", "2024-03-01T10:00:00Z"},
            {"unseen", unseen}};
}

QJsonObject badges(const QJsonArray& items) {
    return {{"items", items}};
}

// findChildren searches the whole widget tree and finds a dialog until it is destroyed or moved
// elsewhere. A dialog that is still closing therefore counts, which is why the tests wait for the
// list to become empty.
QList<MivoModalRoute*> openDialogs(const QWidget& window) {
    return window.findChildren<MivoModalRoute*>();
}

} // namespace

class TestMivoApp : public QObject {
    Q_OBJECT

private slots:
    void pagesFollowThePhase();
    void homeStaysAcrossItsTabs();
    void showAboutOnlyWhenReady_data();
    void showAboutOnlyWhenReady();
    void languageSwitchMirrorsTheInterface();
    void topPaddingClearsTheWindowButtons_data();
    void topPaddingClearsTheWindowButtons();
    void pagesStandAboveTheKeyboard();
    void scrollAreasDragWithTheMouse();
    void contextMenusKeepClearOfTheWindowButtons();
    void holdersAreDisposedInOrder();
    void newBadgesAreCelebratedOnce();
    void celebrationSeeAllOpensBadges();
    void menuBarInTheWindowTakesItsColours();
    void aboutItemAsksTheApplication_data();
    void aboutItemAsksTheApplication();
    void aboutItemBringsTheWindowForward();
    void windowGeometryIsKept_data();
    void windowGeometryIsKept();
    void aWindowWhereItWasLeavesTheFileAlone();
};

void TestMivoApp::pagesFollowThePhase() {
    AppRoot app(false);
    QCOMPARE(app.pages(), QStringList{"sign-in"});
    // Going somewhere while signed out does not change the pages, but the place is remembered:
    // after signing in, the library lies on top of home.
    app.root->routerDelegate().go(QStringLiteral("/library"));
    QCOMPARE(app.pages(), QStringList{"sign-in"});

    app.signIn();
    QCOMPARE(app.pages(), (QStringList{"home", "library"}));
}

void TestMivoApp::homeStaysAcrossItsTabs() {
    AppRoot app(true);
    // The application starts in Persian; English is chosen here so that the titles below can be
    // compared in English.
    await(app.root->session().changeLocale(QLocale(QLocale::English)));
    auto* home = qobject_cast<HomeScreen*>(app.top());
    QVERIFY(home);
    QCOMPARE(app.window.windowTitle(), QStringLiteral("Learn · Mivo"));

    app.root->routerDelegate().go(QStringLiteral("/courses"));
    // The same pointer means that the page was kept and only its tab changed; a rebuilt page would
    // lose its state.
    QCOMPARE(app.top(), home);
    QCOMPARE(home->tab(), HomeTab::courses);
    QCOMPARE(app.window.windowTitle(), QStringLiteral("Courses · Mivo"));

    app.root->routerDelegate().go(QStringLiteral("/about"));
    // Home now lies under the about page, so it is looked up by its page name. The address no
    // longer names a tab, and home falls back to the learn tab.
    QCOMPARE(app.root->navigator().content(QStringLiteral("home")), home);
    QCOMPARE(home->tab(), HomeTab::learn);
    QCOMPARE(app.window.windowTitle(), QStringLiteral("About Mivo · Mivo"));
}

void TestMivoApp::showAboutOnlyWhenReady_data() {
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("uri");
    // Signed out, the request is dropped and the address stays "/".
    QTest::newRow("signed out") << false << "/";
    QTest::newRow("ready") << true << "/about";
}

void TestMivoApp::showAboutOnlyWhenReady() {
    QFETCH(bool, signedIn);
    QFETCH(QString, uri);
    AppRoot app(signedIn);
    if (!signedIn) // the sign-in page's catalogue load ends before the client goes
        QTRY_VERIFY(!app.fake.requestsTo("/api/v1/courses").isEmpty());
    app.channel.invoke(QStringLiteral("showAbout"));
    QCOMPARE(app.uri(), uri);
    // An unknown method must leave the address as the previous call left it.
    app.channel.invoke(QStringLiteral("somethingElse"));
    QCOMPARE(app.uri(), uri);
}

void TestMivoApp::languageSwitchMirrorsTheInterface() {
    AppRoot app(true);
    QCOMPARE(app.root->layoutDirection(), Qt::RightToLeft);
    // The page is checked as well as the root, since the direction has to reach the widgets inside
    // it.
    QCOMPARE(app.top()->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(app.window.windowTitle(), QStringLiteral("یادگیری · میوو"));

    await(app.root->session().changeLocale(QLocale(QLocale::English)));
    QCOMPARE(app.root->layoutDirection(), Qt::LeftToRight);
    QCOMPARE(app.top()->layoutDirection(), Qt::LeftToRight);
    QCOMPARE(app.top()->locale().language(), QLocale::English);
    QCOMPARE(app.window.windowTitle(), QStringLiteral("Learn · Mivo"));
}

void TestMivoApp::topPaddingClearsTheWindowButtons_data() {
    QTest::addColumn<QMargins>("padding");
    QTest::addColumn<QMargins>("clear");
    // The top becomes the larger of the given padding and 32: 0 and 12 both give 32, while 40
    // stays. The other three sides pass through unchanged.
    QTest::newRow("none") << QMargins() << QMargins(0, 32, 0, 0);
    QTest::newRow("taller") << QMargins(4, 40, 6, 8) << QMargins(4, 40, 6, 8);
    QTest::newRow("shorter") << QMargins(0, 12, 0, 20) << QMargins(0, 32, 0, 20);
}

void TestMivoApp::topPaddingClearsTheWindowButtons() {
    QFETCH(QMargins, padding);
    QFETCH(QMargins, clear);
    QCOMPARE(MivoApp::clearOfTrafficLights(padding), clear);
}

void TestMivoApp::pagesStandAboveTheKeyboard() {
    AppRoot app(true, QSize(1000, 1000));
    // The remembered height is reset through a static function, so it does not belong to this
    // application object; clearing it keeps an earlier keyboard from deciding the result.
    MivoKeyboardInset::forgetRememberedHeight();
    QCOMPARE(app.root->navigator().height(), 1000);
    // A keyboard opening: the pages stand above 38 % of the window at once.
    app.root->keyboardInset().setReportedInset(120);
    // The reported 120 is less than 38 % of 1000, so 380 is what the pages give up.
    QCOMPARE(app.root->navigator().height(), 1000 - 380);
    app.root->keyboardInset().setReportedInset(0);
    QCOMPARE(app.root->navigator().height(), 1000);
}

void TestMivoApp::scrollAreasDragWithTheMouse() {
    AppRoot app(true);
    // A plain QScrollArea with no set-up of its own: the dragging has to come from the
    // application.
    auto* area = new QScrollArea(app.top());
    auto* content = new QWidget;
    content->setFixedSize(280, 2000);
    area->setWidget(content);
    area->setGeometry(0, 0, 300, 200);
    area->show();
    QWidget* viewport = area->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(100, 150));
    QTest::mouseMove(viewport, QPoint(100, 100));
    QTest::mouseMove(viewport, QPoint(100, 30));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(100, 30));
    // The pointer went from 150 up to 30 in two moves, 50 and then 70 px. The value is the full
    // 120, so no part of the way is lost to a starting threshold.
    QCOMPARE(area->verticalScrollBar()->value(), 120);
}

void TestMivoApp::contextMenusKeepClearOfTheWindowButtons() {
    // 8 px clear of the window's edges and of the 32 px its buttons take at the top.
    AppRoot app(true, QSize(900, 700));
    const QPoint origin = app.window.mapToGlobal(QPoint(0, 0));
    // The area is in screen coordinates. Its top is 32 + 8 = 40, its height 700 - 40 - 8 = 652 and
    // its width 900 - 2 * 8 = 884.
    QCOMPARE(MivoContextMenu::area(app.top()),
             QRect(origin + QPoint(8, 40), QSize(900 - 16, 700 - 48)));
}

void TestMivoApp::holdersAreDisposedInOrder() {
    AppRoot app(true);
    QStringList gone;
    // The name is captured by value because the holder is already being destroyed when the signal
    // comes, and can no longer be asked.
    const auto record = [&gone](QObject* holder, const QString& name) {
        QObject::connect(holder, &QObject::destroyed, [&gone, name] { gone.append(name); });
    };
    record(&app.root->updates(), QStringLiteral("update"));
    record(&app.root->feed(), QStringLiteral("feed"));
    record(&app.root->store(), QStringLiteral("store"));
    record(&app.root->routerDelegate(), QStringLiteral("router"));
    record(&app.root->session(), QStringLiteral("session"));
    // Deleted by hand while the list still exists: as the later local, the list would be destroyed
    // before the application at the end of the test.
    delete app.root;
    QCOMPARE(gone, (QStringList{"update", "feed", "store", "router", "session"}));
}

void TestMivoApp::newBadgesAreCelebratedOnce() {
    // Starts signed out so that the badges are in place before signing in loads them.
    AppRoot app(false);
    // Two badges arrive but only "streak-3" is unseen, so one dialog opens.
    app.fake.set("GET", "/api/v1/me/badges",
                 FakeReply::json(badges({badge("streak-3", true), badge("first", false)})));
    app.signIn();
    QCOMPARE(openDialogs(app.window).size(), 1);
    QVERIFY(app.root->feed().badges().unseen().isEmpty()); // marked seen before the dialog
    QTRY_COMPARE(app.fake.requestsTo("/api/v1/me/badges/seen").size(), 1);

    // Earned while the dialog is open: kept for later.
    app.fake.set("GET", "/api/v1/me/badges", FakeReply::json(badges({badge("streak-7", true)})));
    // The second badge arrives while a dialog is open. No second dialog is stacked on it, and the
    // badge stays unseen, because marking goes with showing.
    await(app.root->feed().refresh());
    QCOMPARE(openDialogs(app.window).size(), 1);
    QCOMPARE(app.root->feed().badges().unseen().size(), 1);

    MivoModalRoute::close(openDialogs(app.window).first());
    QTRY_VERIFY(openDialogs(app.window).isEmpty());
    // The next refresh finds no dialog open and celebrates the badge that was held back, which
    // sends the second "seen" request.
    await(app.root->feed().refresh());
    QCOMPARE(openDialogs(app.window).size(), 1);
    QTRY_COMPARE(app.fake.requestsTo("/api/v1/me/badges/seen").size(), 2);
    MivoModalRoute::close(openDialogs(app.window).first());
    QTRY_VERIFY(openDialogs(app.window).isEmpty());
}

void TestMivoApp::celebrationSeeAllOpensBadges() {
    AppRoot app(false);
    app.fake.set("GET", "/api/v1/me/badges", FakeReply::json(badges({badge("first", true)})));
    app.signIn();
    QCOMPARE(openDialogs(app.window).size(), 1);
    MivoButton* seeAll = nullptr;
    // The button is found by its Persian label, as the application was not switched to English.
    // Without a match the pointer stays null and the check below ends the test before it is used.
    for (MivoButton* button : openDialogs(app.window).first()->findChildren<MivoButton*>()) {
        if (button->label() == QStringLiteral("مشاهدهٔ همهٔ نشان‌ها"))
            seeAll = button;
    }
    QVERIFY(seeAll);
    seeAll->activate();
    // The address and the dialog may both change after activate() returns, so each is waited for.
    QTRY_COMPARE(app.uri(), QStringLiteral("/badges"));
    QTRY_VERIFY(openDialogs(app.window).isEmpty());
    QCOMPARE(app.pages(), (QStringList{"home", "badges"}));
}

void TestMivoApp::menuBarInTheWindowTakesItsColours() {
    QMainWindow window;
    window.setCentralWidget(new QWidget);
    QMenu* menu = window.menuBar()->addMenu(QStringLiteral("Mivo"));
    QAction* about = menu->addAction(QStringLiteral("About Mivo"));
    // With a global menu bar there is nothing inside the window to measure.
    if (window.menuBar()->isNativeMenuBar())
        QSKIP("The platform shows a global menu bar.");
    mivoFitWindowMenuBar(window);
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // No light strip above the page: the bar has the window's colour beside its items.
    const QImage shot = window.grab().toImage();
    const QRect bar = window.menuBar()->geometry();
    // The point lies 4 px in from the right end at half height, away from the single menu title on
    // the left.
    QCOMPARE(shot.pixelColor(bar.right() - 4, bar.center().y()), QColor(MivoColors::ink));
    // The About item stays at hand, and its menu opens in the dark colours too.
    QVERIFY(window.menuBar()->isVisible());
    QCOMPARE(menu->actions(), QList<QAction*>{about});
    QCOMPARE(menu->palette().color(QPalette::Window), QColor(MivoColors::surface));
}

void TestMivoApp::aboutItemAsksTheApplication_data() {
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("uri");
    QTest::newRow("signed out: ignored") << false << "/";
    QTest::newRow("ready: the about page") << true << "/about";
}

void TestMivoApp::aboutItemAsksTheApplication() {
    QFETCH(bool, signedIn);
    QFETCH(QString, uri);
    AppRoot app(signedIn);
    if (!signedIn) // the sign-in page's catalogue load ends before the client goes
        QTRY_VERIFY(!app.fake.requestsTo("/api/v1/courses").isEmpty());
    QMainWindow host;
    // The menu gets the same channel as the application, so triggering the item takes the path of
    // a "showAbout" call from the host.
    QAction* about =
        addHostAboutMenu(host, app.channel, QStringLiteral("Mivo"), QStringLiteral("About Mivo"));
    // The first item of the application menu, in the About role.
    QCOMPARE(host.menuBar()->actions().size(), 1);
    QCOMPARE(host.menuBar()->actions().first()->menu()->actions(), QList<QAction*>{about});
    // On macOS this role lets Qt place the item in the application menu.
    QCOMPARE(about->menuRole(), QAction::AboutRole);
    about->trigger();
    QCOMPARE(app.uri(), uri);
}

void TestMivoApp::aboutItemBringsTheWindowForward() {
    // A bare channel with a recording handler stands in for the application, so the test sees just
    // the window and the calls.
    MivoChannel channel;
    QStringList calls;
    channel.setHandler([&calls](const QString& method) { calls << method; });
    QMainWindow host;
    host.setCentralWidget(new QWidget);
    QAction* about =
        addHostAboutMenu(host, channel, QStringLiteral("Mivo"), QStringLiteral("About Mivo"));
    host.showMinimized();
    // Lets the minimised state settle, so that bringing the window back is really tested.
    QCoreApplication::processEvents();
    about->trigger();
    QVERIFY(!host.isMinimized());
    QVERIFY(host.isVisible());
    QCOMPARE(calls, QStringList{"showAbout"});
    // The window is already in front now, and the item must still ask once more.
    about->trigger();
    QCOMPARE(calls, (QStringList{"showAbout", "showAbout"}));
}

void TestMivoApp::windowGeometryIsKept_data() {
    QTest::addColumn<QByteArray>("kept"); // "last": what the last window left; "ended": the same
                                          // without a close or a quit (an update's relaunch)
    QTest::addColumn<bool>("restored");
    QTest::newRow("nothing kept") << QByteArray() << false;
    // "last" and "ended" are markers that make the test produce a real geometry with a window; the
    // unreadable row's bytes are stored as they stand.
    QTest::newRow("kept by the last run") << QByteArray("last") << true;
    QTest::newRow("last run ended by an update") << QByteArray("ended") << true;
    QTest::newRow("unreadable") << QByteArray("not a geometry") << false;
}

void TestMivoApp::windowGeometryIsKept() {
    QFETCH(QByteArray, kept);
    QFETCH(bool, restored);
    QTemporaryDir folder;
    QSettings preferences(folder.filePath(QStringLiteral("p.ini")), QSettings::IniFormat);
    const QRect last(40, 60, 520, 380);
    if (kept == "last" || kept == "ended") {
        QWidget before;
        // The same call also starts the keeping: nothing else ties this window to the preferences,
        // so it has to come before the geometry is changed.
        mivoRestoreWindowGeometry(before, preferences);
        before.setGeometry(last);
        before.show();
        // Delivers the pending move and resize events, since the "ended" row has no close to keep
        // the geometry.
        QCoreApplication::processEvents();
        // An update ends the process at once, with neither.
        if (kept == "last")
            before.close(); // keeps it
    } else if (!kept.isEmpty()) {
        preferences.setValue(QLatin1String(mivoWindowGeometryKey), kept);
    }

    QWidget window;
    mivoRestoreWindowGeometry(window, preferences);
    // The designed size is limited to the screen's free space, so the expectation also holds on a
    // small screen. Unreadable bytes must give the same size as nothing kept.
    const QSize designed = mivoWindowSize.boundedTo(window.screen()->availableSize());
    QCOMPARE(window.size(), restored ? last.size() : designed);
    // Moved and closed: the next run finds the new geometry.
    window.resize(300, 200);
    window.show();
    window.close();
    QWidget next;
    mivoRestoreWindowGeometry(next, preferences);
    QCOMPARE(next.size(), QSize(300, 200));
}

// A start shows the window where the last run left it: nothing is written then, so that the
// preferences' writer does not rewrite the file beside the start.
void TestMivoApp::aWindowWhereItWasLeavesTheFileAlone() {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("p.ini"));
    QSettings preferences(file, QSettings::IniFormat);
    {
        // The window lives in a block of its own, so it is gone before the file's time is read.
        QWidget before;
        mivoRestoreWindowGeometry(before, preferences);
        before.setGeometry(40, 60, 520, 380);
        before.show();
        QCoreApplication::processEvents();
        before.close();
    }
    // Writes may still be waiting in the shared writer; flushing first makes the time read below
    // that of the last write.
    PreferenceWriter::shared().flush();
    const QDateTime written = QFileInfo(file).lastModified();
    // A file that was never written has no valid time, and comparing such times later would prove
    // nothing.
    QVERIFY(written.isValid());
    QTest::qWait(20); // a rewrite would show in the file's time

    QWidget window;
    mivoRestoreWindowGeometry(window, preferences);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    // Flushed before looking, so that a write still waiting would reach the file and be noticed.
    PreferenceWriter::shared().flush();
    // A new QFileInfo is made for each reading, because one object may answer from its cached file
    // details.
    QCOMPARE(QFileInfo(file).lastModified(), written);

    // Moved: kept again.
    window.move(window.pos() + QPoint(30, 0));
    QCoreApplication::processEvents();
    PreferenceWriter::shared().flush();
    QVERIFY(QFileInfo(file).lastModified() > written);
}

MIVO_GUARDED_TEST_MAIN(TestMivoApp)
#include "tst_mivo_app.moc"
