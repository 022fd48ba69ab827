#include "app/app_session.h"
#include "app/feed_controller.h"
#include "app/host_menu.h"
#include "app/mivo_app.h"
#include "app/mivo_channel.h"
#include "app/mivo_navigator.h"
#include "app/mivo_router_delegate.h"
#include "app/mivo_screen.h"
#include "app/mivo_side_bar.h"
#include "app/mivo_side_bar_entry.h"
#include "app/mivo_tab_bar.h"
#include "app/mivo_tab_item.h"
#include "app/mivo_top_bar.h"
#include "app/mivo_window_frame.h"
#include "app/window_menu_bar.h"
#include "await.h"
#include "focus_guard.h"
#include "frame_of.h"
#include "in_sight.h"
#include "l10n/app_strings.h"
#include "message_capture.h"
#include "screens/home/home_badges.h"
#include "screens/home/progress_view.h"
#include "screens/library/library_tile.h"
#include "screens/library_screen.h"
#include "screens/store_book_screen.h"
#include "settle.h"
#include "signed_in_client.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/home_section_title.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_dialogs.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_focus_scope.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/kit/mivo_modal_route.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/mivo_colors.h"
#include "ui/motion.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <signal.h>

using namespace mivo;
using namespace mivo::test;

Q_DECLARE_METATYPE(QList<mivo::WindowPart>)

namespace {

using Parts = QList<WindowPart>;

// Records what the window asks of the windowing system, and takes it all (or, when it refuses,
// none of the moves and resizes).
class RecordingPlatform : public WindowPlatform {
public:
    RecordingPlatform(QStringList& calls, bool composites, bool refuses = false)
        : _calls(calls)
        , _composites(composites)
        , _refuses(refuses) {}

    bool startSystemMove(QWindow&) override {
        _calls << QStringLiteral("move");
        return !_refuses;
    }
    bool startSystemResize(QWindow&, Qt::Edges edges) override {
        _calls << QStringLiteral("resize %1").arg(int(edges));
        return !_refuses;
    }
    bool composites() const override { return _composites; }

private:
    QStringList& _calls;
    bool _composites;
    bool _refuses;
};

// Puts the content into the title-less window with the host's menu, as the program does, over
// a platform that records into `calls`, and shows it.
MivoWindowFrame* showFramed(QMainWindow& window, QWidget* content, MivoChannel& channel,
                            QStringList& calls, bool composites, QSize size, QAction*& about,
                            bool refuses = false) {
    window.setCentralWidget(content);
    about = addHostAboutMenu(window, channel, QStringLiteral("Mivo"), QStringLiteral("About Mivo"));
    mivoFitWindowMenuBar(window);
    MivoWindowFrame* frame = MivoWindowFrame::install(
        window, std::make_unique<RecordingPlatform>(calls, composites, refuses));
    window.resize(size);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qWarning("The window was not shown.");
    return frame;
}

// Stands in for the screen frame's top bar: a title area with a label that leaves the pointer to
// it and a button that takes it.
class TitleArea : public QWidget {
public:
    explicit TitleArea(QWidget* parent)
        : QWidget(parent)
        , title(new QLabel(QStringLiteral("Learn"), this))
        , control(new MivoIconButton(MivoIcon::search, QStringLiteral("Search"), this)) {
        title->setGeometry(20, 10, 200, 30);
        control->move(400, 8);
    }

    QLabel* title;
    MivoIconButton* control;

protected:
    bool event(QEvent* event) override {
        return MivoWindowFrame::titleAreaEvent(this, event) || QWidget::event(event);
    }
};

// A title-less main window with the host's menu, a page in the interface's language with a
// title area below the strip and a field, and the frame over a recording platform.
struct FramedWindow {
    QStringList calls;
    QStringList asked; // what the channel was asked
    MivoChannel channel;
    QMainWindow window;
    QWidget* page = new QWidget;
    TitleArea* titleArea = new TitleArea(page);
    QLineEdit* field = new QLineEdit(page);
    QAction* about;
    MivoWindowFrame* frame;

    explicit FramedWindow(QSize size = QSize(1200, 800),
                          QLocale::Language language = QLocale::Persian, bool composites = false,
                          bool refuses = false) {
        channel.setHandler([this](const QString& method) { asked << method; });
        page->setLocale(QLocale(language));
        page->setLayoutDirection(language == QLocale::Persian ? Qt::RightToLeft : Qt::LeftToRight);
        titleArea->setGeometry(0, MivoWindowFrame::stripHeight, 800, 60);
        field->setGeometry(20, 200, 200, 30);
        field->setAccessibleName(QStringLiteral("field"));
        frame = showFramed(window, page, channel, calls, composites, size, about, refuses);
    }

    QWindow* handle() const { return window.windowHandle(); }

    QRect inWindow(const QWidget* widget) const {
        return QRect(widget->mapTo(&window, QPoint()), widget->size());
    }

    // A drag from the point, or a click when not dragged.
    void drag(const QPoint& from, bool moved = true) {
        const QPoint to = moved ? from + QPoint(30, 8) : from;
        QTest::mousePress(handle(), Qt::LeftButton, {}, from);
        if (moved) {
            QTest::mouseMove(handle(), from + QPoint(10, 2));
            QTest::mouseMove(handle(), to);
        }
        QTest::mouseRelease(handle(), Qt::LeftButton, {}, to);
    }

    // A press at a point of the window, the pointer then moved on the screen by each offset from
    // the press in turn and let go: the window may follow it meanwhile.
    void dragOnScreen(const QPoint& from, const QList<QPoint>& offsets) {
        const QPoint pressed = handle()->mapToGlobal(from);
        QTest::mousePress(handle(), Qt::LeftButton, {}, from);
        for (const QPoint& offset : offsets)
            QTest::mouseMove(handle(), handle()->mapFromGlobal(pressed + offset));
        // Where the pointer is now, after the window followed it.
        QTest::mouseRelease(handle(), Qt::LeftButton, {},
                            handle()->mapFromGlobal(pressed + offsets.value(offsets.size() - 1)));
    }
};

// The application in its title-less window as the program makes it: the root in a main window,
// the host's menu, over a signed-in learner on the home page.
struct FramedApp : SignedInClient {
    QTemporaryDir folder;
    QSettings preferences{folder.filePath(QStringLiteral("p.ini")), QSettings::IniFormat};
    MivoChannel channel;
    QStringList calls;
    QMainWindow window;
    MivoApp* root;
    MivoWindowFrame* frame;
    QAction* about;

    explicit FramedApp(QSize size = QSize(1200, 800), bool composites = false) {
        MivoMotion::setReduced(true);
        fake.on("GET", "/api/v1/me",
                FakeReply::json(QJsonObject{{"id", "u1"}, {"profile_complete", true}}));
        root = new MivoApp(api, preferences, channel);
        frame = showFramed(window, root, channel, calls, composites, size, about);
        settle([this] { return root->session().phase() == SessionPhase::ready; },
               "the session to restore");
        settle([this] { return root->feed().loaded(); }, "the feed's first refresh");
    }

    ~FramedApp() {
        QCoreApplication::processEvents();
        settle([this] { return noOutstandingReply(api); }, "the root's requests to end");
        MivoMotion::setReduced(false);
    }

    void speak(QLocale::Language language) {
        await(root->session().changeLocale(QLocale(language)));
    }

    QWindow* handle() const { return window.windowHandle(); }

    QWidget* topPage() const {
        const QStringList names = root->navigator().pageNames();
        return names.isEmpty() ? nullptr : root->navigator().content(names.last());
    }

    MivoTopBar* topBar() const {
        for (MivoTopBar* bar : window.findChildren<MivoTopBar*>()) {
            if (bar->isVisible())
                return bar;
        }
        return nullptr;
    }

    // A point of the window where the widget lies and none of its children.
    QPoint bareSpotOf(const QWidget* widget) const {
        for (int y = widget->height() / 2; y < widget->height(); y += 4) {
            for (int x = widget->width() / 2; x < widget->width(); x += 4) {
                if (!widget->childAt(x, y))
                    return widget->mapTo(&window, QPoint(x, y));
            }
        }
        return {};
    }

    QRect inWindow(const QWidget* widget) const {
        return QRect(widget->mapTo(&window, QPoint()), widget->size());
    }
};

// Where the keyboard starts in a page: the first stop of its body, which the learner came for;
// of its top bar while the body has none (it waits for its data). The side bar and the tab bar
// only lead elsewhere.
QWidget* entryOf(QWidget* page) {
    MivoScreen* screen = frameOf(page);
    if (!screen)
        return nullptr;
    const QList<QWidget*> body = mivoTabStops(screen->body());
    return body.isEmpty() ? mivoTabStops(screen->topBar()).value(0) : body.first();
}

// The learner enrolled in "sv" or in nothing, its course's sections held until the page has taken
// the keyboard, and the catalogue loaded.
void serveEnrolment(FramedApp& app, bool enrolled) {
    QJsonArray enrollments;
    if (enrolled)
        enrollments.append(QJsonObject{
            {"id", "e1"}, {"course_id", "sv"}, {"completed_count", 1}, {"required_count", 10}});
    app.fake.set("GET", "/api/v1/me/enrollments",
                 FakeReply::json(QJsonObject{{"items", enrollments}}));
    app.fake.set(
        "GET", "/api/v1/enrollments/e1/roadmap",
        FakeReply::json(
            QJsonObject{{"enrollment", QJsonObject{{"id", "e1"}, {"current_node_key", "k1"}}},
                        {"nodes", QJsonArray{QJsonObject{
                                      {"key", "k1"}, {"title", "Hej"}, {"state", "current"}}}}})
            .parked());
    await(app.root->session().loadCatalog(true));
}

} // namespace

class TestWindowFrame : public QObject {
    Q_OBJECT

private slots:
    void layoutReadsTheDesktopsNotation_data();
    void layoutReadsTheDesktopsNotation();
    void layoutFromTheSettingsFile_data();
    void layoutFromTheSettingsFile();
    void desktopsAnswerEndsWithTheWindow_data();
    void desktopsAnswerEndsWithTheWindow();
    void windowIsTitleLess();
    void buttonsSitWhereTheDesktopPutsThem_data();
    void buttonsSitWhereTheDesktopPutsThem();
    void titleAreasMoveTheWindow_data();
    void titleAreasMoveTheWindow();
    void doubleClickMaximisesAndRestores();
    void edgesResizeTheWindow_data();
    void edgesResizeTheWindow();
    void refusedSystemMoveFollowsThePointer_data();
    void refusedSystemMoveFollowsThePointer();
    void buttonsAct();
    void buttonsAreNamedButNoTabStops_data();
    void buttonsAreNamedButNoTabStops();
    void menuButtonReachesAbout();
    void translucentOnlyWhereComposited_data();
    void translucentOnlyWhereComposited();
    // In the application's own frame.
    void topBarIsATitleArea_data();
    void topBarIsATitleArea();
    void windowMenuSpeaksTheInterfaceLanguage();
    void tabGoesRoundThePageWithoutTheButtons_data();
    void tabGoesRoundThePageWithoutTheButtons();
    void focusLeftByAControlStaysInThePage_data();
    void focusLeftByAControlStaysInThePage();
    void focusOnALeavingPageGoesToTheNewPage_data();
    void focusOnALeavingPageGoesToTheNewPage();
    void aNewPageTakesTheKeyboard_data();
    void aNewPageTakesTheKeyboard();
    void aPageChosenInTheBarsTakesTheKeyboard_data();
    void aPageChosenInTheBarsTakesTheKeyboard();
    void backOnTheLibraryTheKeyboardIsOnTheBook_data();
    void backOnTheLibraryTheKeyboardIsOnTheBook();
    void backFromTheBadgesTheKeyboardIsOnSeeAll_data();
    void backFromTheBadgesTheKeyboardIsOnSeeAll();
    void backFromABookTheKeyboardIsOnRead_data();
    void backFromABookTheKeyboardIsOnRead();
    void backFromAPracticePageNeverLeadsBackToIt_data();
    void backFromAPracticePageNeverLeadsBackToIt();
    void afterPayingTheKeyboardStaysOnThePlan_data();
    void afterPayingTheKeyboardStaysOnThePlan();
    void windowIsNamedByItsPage_data();
    void windowIsNamedByItsPage();
    void aPageLeftFromTheBarsComesBackInItsBody_data();
    void aPageLeftFromTheBarsComesBackInItsBody();
    void narrowWindowStaysUsable_data();
    void narrowWindowStaysUsable();
    void materialAroundThePanelIsTranslucent_data();
    void materialAroundThePanelIsTranslucent();
};

void TestWindowFrame::layoutReadsTheDesktopsNotation_data() {
    using enum WindowPart;
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<Parts>("left");
    QTest::addColumn<Parts>("right");
    QTest::newRow("nothing read") << "" << false << Parts{menu} << Parts{minimize, maximize, close};
    QTest::newRow("close only") << "appmenu:close" << false << Parts{menu} << Parts{close};
    QTest::newRow("on the left") << "close,minimize,maximize:" << false
                                 << Parts{close, minimize, maximize} << Parts{menu};
    QTest::newRow("no colon: all on the left")
        << "close,maximize" << false << Parts{close, maximize} << Parts{menu};
    QTest::newRow("icon, spacers and unknown names")
        << "icon:spacer,minimize,foo,maximize,close" << false << Parts{menu}
        << Parts{minimize, maximize, close};
    QTest::newRow("both sides, named twice") << "close:minimize,close,maximize" << false
                                             << Parts{close} << Parts{minimize, maximize, menu};
    QTest::newRow("names nothing known")
        << "spacer:foo" << false << Parts{menu} << Parts{minimize, maximize, close};
    QTest::newRow("desktop right to left") << "appmenu:minimize,maximize,close" << true
                                           << Parts{close, maximize, minimize} << Parts{menu};
}

void TestWindowFrame::layoutReadsTheDesktopsNotation() {
    QFETCH(QString, text);
    QFETCH(bool, rightToLeft);
    QFETCH(Parts, left);
    QFETCH(Parts, right);
    const WindowButtonLayout layout = WindowButtonLayout::parse(text, rightToLeft).withMenu();
    QCOMPARE(layout.left, left);
    QCOMPARE(layout.right, right);
    // Without a menu to show, the buttons keep their places.
    QVERIFY(!layout.withoutMenu().left.contains(WindowPart::menu));
    QVERIFY(!layout.withoutMenu().right.contains(WindowPart::menu));
}

void TestWindowFrame::layoutFromTheSettingsFile_data() {
    QTest::addColumn<QByteArray>("file"); // empty: no file
    QTest::addColumn<QString>("layout");
    QTest::newRow("no file") << QByteArray() << "";
    QTest::newRow("a list of names")
        << QByteArray("[Settings]\ngtk-theme-name=Breeze\n"
                      "gtk-decoration-layout=icon:minimize,maximize,close\n")
        << "icon:minimize,maximize,close";
    QTest::newRow("one name a side")
        << QByteArray("[Settings]\ngtk-decoration-layout=close:\n") << "close:";
    QTest::newRow("not set") << QByteArray("[Settings]\ngtk-theme-name=Breeze\n") << "";
}

void TestWindowFrame::layoutFromTheSettingsFile() {
    QFETCH(QByteArray, file);
    QFETCH(QString, layout);
    QTemporaryDir config;
    if (!file.isEmpty()) {
        QVERIFY(QDir(config.path()).mkpath(QStringLiteral("gtk-3.0")));
        QFile settings(config.filePath(QStringLiteral("gtk-3.0/settings.ini")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(file);
    }
    QCOMPARE(desktopButtonLayoutFromSettingsFile(config.path()), layout);
}

void TestWindowFrame::desktopsAnswerEndsWithTheWindow_data() {
    QTest::addColumn<QByteArray>("answer"); // what the stand-in for GNOME's tool does
    QTest::addColumn<bool>("answers");
    QTest::newRow("answers") << QByteArray("echo \"'close,minimize:maximize'\"") << true;
    QTest::newRow("never answers") << QByteArray("exec sleep 60") << false;
}

// GNOME's layout is asked of a process of its own. An answer moves the buttons; a process that
// has not answered when the window goes ends with it, at once and without a word in the log,
// rather than running on after the application.
void TestWindowFrame::desktopsAnswerEndsWithTheWindow() {
#ifndef Q_OS_LINUX
    QSKIP("GNOME's settings tool.");
#else
    QFETCH(QByteArray, answer);
    QFETCH(bool, answers);
    QTemporaryDir bin;
    const QString pidFile = bin.filePath(QStringLiteral("pid"));
    {
        QFile script(bin.filePath(QStringLiteral("gsettings")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho $$ > '" + pidFile.toLocal8Bit() + "'\n" + answer + "\n");
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    const QByteArray desktop = qgetenv("XDG_CURRENT_DESKTOP");
    qputenv("PATH", bin.path().toLocal8Bit() + ':' + path);
    qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    const auto restore = qScopeGuard([&] {
        qputenv("PATH", path);
        qputenv("XDG_CURRENT_DESKTOP", desktop);
    });

    std::optional<FramedWindow> framed(std::in_place);
    framed->frame->askDesktopButtonLayout();
    QTRY_VERIFY(QFile(pidFile).size() > 0);
    QFile noted(pidFile);
    QVERIFY(noted.open(QIODevice::ReadOnly));
    const pid_t pid = pid_t(noted.readAll().trimmed().toLongLong());
    QVERIFY(pid > 0);
    if (answers)
        QTRY_VERIFY(framed->frame->buttonLayout().left.contains(WindowPart::close));

    MessageCapture log;
    QElapsedTimer going;
    going.start();
    framed.reset();
    QVERIFY2(going.elapsed() < 2000, qPrintable(QString::number(going.elapsed())));
    QCOMPARE(log.messages(), QStringList());
    QVERIFY2(::kill(pid, 0) != 0, "the tool still runs");
#endif
}

void TestWindowFrame::windowIsTitleLess() {
    FramedWindow framed;
    QVERIFY(framed.window.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(MivoWindowFrame::of(framed.field), framed.frame);
    // The strip lies over the padding the pages keep clear, above everything in the window.
    QCOMPARE(framed.frame->geometry(), QRect(0, 0, 1200, MivoWindowFrame::stripHeight));
    QCOMPARE(framed.window.childAt(QPoint(600, 10)), framed.frame);
    // The toolkit's menu bar no longer stands above the page.
    QVERIFY(framed.window.menuBar()->isHidden());
    QCOMPARE(framed.page->mapTo(&framed.window, QPoint()), QPoint(0, 0));
    framed.window.resize(900, 700);
    QCOMPARE(framed.frame->geometry(), QRect(0, 0, 900, MivoWindowFrame::stripHeight));
}

void TestWindowFrame::buttonsSitWhereTheDesktopPutsThem_data() {
    QTest::addColumn<QLocale::Language>("language");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("closeOnTheRight");
    for (const QLocale::Language language : {QLocale::Persian, QLocale::English}) {
        const QString name = QLocale::languageToString(language);
        QTest::addRow("%s, right", qPrintable(name))
            << language << "appmenu:minimize,maximize,close" << true;
        QTest::addRow("%s, left", qPrintable(name))
            << language << "close,minimize,maximize:appmenu" << false;
    }
}

void TestWindowFrame::buttonsSitWhereTheDesktopPutsThem() {
    QFETCH(QLocale::Language, language);
    QFETCH(QString, layout);
    QFETCH(bool, closeOnTheRight);
    FramedWindow framed(QSize(1200, 800), language);
    framed.frame->setButtonLayout(WindowButtonLayout::parse(layout));

    // The interface's direction moves nothing: close at the desktop's end, 8 px in, the others
    // in the desktop's order beside it.
    const QRect close = framed.inWindow(framed.frame->button(WindowPart::close));
    QCOMPARE(close.size(), QSize(24, 24));
    QCOMPARE(close.top(), 4);
    QCOMPARE(closeOnTheRight ? 1200 - 1 - close.right() : close.left(), 8);
    const int minimize = framed.inWindow(framed.frame->button(WindowPart::minimize)).left();
    const int maximize = framed.inWindow(framed.frame->button(WindowPart::maximize)).left();
    QVERIFY(closeOnTheRight ? minimize < maximize && maximize < close.left()
                            : close.left() < minimize && minimize < maximize);
    // The host's menu at the other end.
    const QRect menu = framed.inWindow(framed.frame->button(WindowPart::menu));
    QCOMPARE(closeOnTheRight ? menu.left() : 1200 - 1 - menu.right(), 8);
    // A layout that leaves a button out shows none.
    framed.frame->setButtonLayout(WindowButtonLayout::parse(QStringLiteral("appmenu:close")));
    QVERIFY(!framed.frame->button(WindowPart::minimize));
    for (MivoIconButton* button : framed.frame->findChildren<MivoIconButton*>())
        QCOMPARE(button->isVisible(), button == framed.frame->button(WindowPart::close) ||
                                          button == framed.frame->button(WindowPart::menu));
}

void TestWindowFrame::titleAreasMoveTheWindow_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("drag");
    QTest::addColumn<QStringList>("calls");
    const QStringList move{"move"};
    QTest::newRow("strip, dragged") << "strip" << true << move;
    QTest::newRow("strip, clicked") << "strip" << false << QStringList();
    QTest::newRow("title area, dragged") << "title area" << true << move;
    QTest::newRow("title area's label, dragged") << "label" << true << move;
    QTest::newRow("control in the title area, dragged") << "control" << true << QStringList();
    QTest::newRow("window button, dragged") << "button" << true << QStringList();
    QTest::newRow("page, dragged") << "page" << true << QStringList();
}

void TestWindowFrame::titleAreasMoveTheWindow() {
    QFETCH(QString, where);
    QFETCH(bool, drag);
    QFETCH(QStringList, calls);
    FramedWindow framed;
    const QHash<QString, QPoint> places{
        {"strip", QPoint(600, 16)},
        {"title area", framed.inWindow(framed.titleArea).topLeft() + QPoint(300, 30)},
        {"label", framed.inWindow(framed.titleArea->title).center()},
        {"control", framed.inWindow(framed.titleArea->control).center()},
        {"button", framed.inWindow(framed.frame->button(WindowPart::maximize)).center()},
        {"page", QPoint(600, 400)},
    };
    framed.drag(places.value(where), drag);
    QCOMPARE(framed.calls, calls);
    QVERIFY(!framed.window.isMaximized());
}

void TestWindowFrame::doubleClickMaximisesAndRestores() {
    FramedWindow framed;
    for (const QPoint at : {QPoint(600, 16), framed.inWindow(framed.titleArea->title).center()}) {
        QTest::mouseDClick(framed.handle(), Qt::LeftButton, {}, at);
        QTRY_VERIFY(framed.window.isMaximized());
        QTest::mouseDClick(framed.handle(), Qt::LeftButton, {}, at);
        QTRY_VERIFY(!framed.window.isMaximized());
    }
    QVERIFY(framed.calls.isEmpty());
}

void TestWindowFrame::edgesResizeTheWindow_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("edges"); // 0: none, the press reaches the page
    QTest::addColumn<bool>("maximized");
    QTest::newRow("left") << QPoint(2, 400) << int(Qt::LeftEdge) << false;
    QTest::newRow("right") << QPoint(1197, 400) << int(Qt::RightEdge) << false;
    QTest::newRow("top, in the strip") << QPoint(600, 1) << int(Qt::TopEdge) << false;
    QTest::newRow("bottom") << QPoint(600, 798) << int(Qt::BottomEdge) << false;
    QTest::newRow("top left corner, along the top")
        << QPoint(12, 2) << int(Qt::TopEdge | Qt::LeftEdge) << false;
    QTest::newRow("bottom right corner, along the side")
        << QPoint(1198, 788) << int(Qt::BottomEdge | Qt::RightEdge) << false;
    QTest::newRow("top right corner")
        << QPoint(1199, 0) << int(Qt::TopEdge | Qt::RightEdge) << false;
    QTest::newRow("inside") << QPoint(600, 400) << 0 << false;
    QTest::newRow("just past the grip") << QPoint(6, 400) << 0 << false;
    QTest::newRow("maximised: no edges") << QPoint(2, 300) << 0 << true;
}

void TestWindowFrame::edgesResizeTheWindow() {
    QFETCH(QPoint, at);
    QFETCH(int, edges);
    QFETCH(bool, maximized);
    FramedWindow framed;
    if (maximized) {
        framed.window.showMaximized();
        QTRY_VERIFY(framed.window.isMaximized());
    }
    QTest::mousePress(framed.handle(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(framed.handle(), Qt::LeftButton, {}, at);
    QCOMPARE(framed.calls,
             edges ? QStringList{QStringLiteral("resize %1").arg(edges)} : QStringList());
    // Hovering there shows the resize cursor the edges call for, and leaving gives it back.
    QTest::mouseMove(framed.handle(), at);
    const QHash<int, Qt::CursorShape> shapes{
        {Qt::LeftEdge, Qt::SizeHorCursor},
        {Qt::RightEdge, Qt::SizeHorCursor},
        {Qt::TopEdge, Qt::SizeVerCursor},
        {Qt::BottomEdge, Qt::SizeVerCursor},
        {Qt::TopEdge | Qt::LeftEdge, Qt::SizeFDiagCursor},
        {Qt::BottomEdge | Qt::RightEdge, Qt::SizeFDiagCursor},
        {Qt::TopEdge | Qt::RightEdge, Qt::SizeBDiagCursor},
    };
    if (edges)
        QCOMPARE(framed.handle()->cursor().shape(), shapes.value(edges));
    else
        QVERIFY(!shapes.values().contains(framed.handle()->cursor().shape()));
    QTest::mouseMove(framed.handle(), framed.inWindow(framed.field).center());
    QCOMPARE(framed.handle()->cursor().shape(), Qt::IBeamCursor);
}

void TestWindowFrame::refusedSystemMoveFollowsThePointer_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("refuses");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QMargins>("moved"); // how far each edge of the window moves
    QTest::newRow("strip") << "strip" << true << QStringList{"move"} << QMargins(50, 20, 50, 20);
    QTest::newRow("title area") << "title area" << true << QStringList{"move"}
                                << QMargins(50, 20, 50, 20);
    QTest::newRow("right edge") << "right" << true << QStringList{"resize 4"}
                                << QMargins(0, 0, 50, 0);
    QTest::newRow("top left corner")
        << "top left" << true << QStringList{"resize 3"} << QMargins(50, 20, 0, 0);
    QTest::newRow("bottom edge") << "bottom" << true << QStringList{"resize 8"}
                                 << QMargins(0, 0, 0, 20);
    QTest::newRow("move taken by the system")
        << "strip" << false << QStringList{"move"} << QMargins();
    QTest::newRow("resize taken by the system")
        << "right" << false << QStringList{"resize 4"} << QMargins();
}

void TestWindowFrame::refusedSystemMoveFollowsThePointer() {
    QFETCH(QString, where);
    QFETCH(bool, refuses);
    QFETCH(QStringList, calls);
    QFETCH(QMargins, moved);
    FramedWindow framed(QSize(1200, 800), QLocale::Persian, false, refuses);
    framed.window.move(200, 150);
    QTRY_COMPARE(framed.window.pos(), QPoint(200, 150));
    const QRect before = framed.window.geometry();
    const QHash<QString, QPoint> places{
        {"strip", QPoint(600, 16)},
        {"title area", framed.inWindow(framed.titleArea).topLeft() + QPoint(300, 30)},
        {"right", QPoint(1197, 400)},
        {"top left", QPoint(12, 2)},
        {"bottom", QPoint(600, 798)},
    };
    // The pointer moves on the screen; where the system took the drag over, it moves the window.
    framed.dragOnScreen(places.value(where), {{10, 2}, {30, 8}, {50, 20}});
    QCOMPARE(framed.calls, calls);
    const QRect expected =
        before.adjusted(moved.left(), moved.top(), moved.right(), moved.bottom());
    QTRY_COMPARE(framed.window.geometry(), expected);
    // Let go, the pointer moves the window no more.
    QTest::mouseMove(framed.handle(), places.value(where) + QPoint(80, 40));
    QCOMPARE(framed.window.geometry(), expected);
    QCOMPARE(framed.calls, calls);
}

void TestWindowFrame::buttonsAct() {
    FramedWindow framed;
    MivoIconButton* maximize = framed.frame->button(WindowPart::maximize);
    QTest::mouseClick(maximize, Qt::LeftButton);
    QTRY_VERIFY(framed.window.isMaximized());
    QCOMPARE(maximize->label(), QStringLiteral("بازگرداندن اندازهٔ پنجره"));
    QTest::mouseClick(maximize, Qt::LeftButton);
    QTRY_VERIFY(!framed.window.isMaximized());
    QCOMPARE(maximize->label(), QStringLiteral("بزرگ‌کردن پنجره"));

    QTest::mouseClick(framed.frame->button(WindowPart::minimize), Qt::LeftButton);
    QTRY_VERIFY(framed.window.isMinimized());
    framed.window.showNormal();

    QTest::mouseClick(framed.frame->button(WindowPart::close), Qt::LeftButton);
    QTRY_VERIFY(!framed.window.isVisible());
    QVERIFY(framed.calls.isEmpty());
}

void TestWindowFrame::buttonsAreNamedButNoTabStops_data() {
    QTest::addColumn<QLocale::Language>("language");
    QTest::addColumn<QStringList>("names"); // menu, minimise, maximise, close
    QTest::newRow("Persian") << QLocale::Persian
                             << QStringList{"میوو", "کوچک‌کردن پنجره",
                                            "بزرگ‌کردن پنجره", "بستن پنجره"};
    QTest::newRow("English") << QLocale::English
                             << QStringList{"Mivo", "Minimise", "Maximise", "Close"};
}

void TestWindowFrame::buttonsAreNamedButNoTabStops() {
    QFETCH(QLocale::Language, language);
    QFETCH(QStringList, names);
    // The window opens in the other language and then changes to this one.
    FramedWindow framed(QSize(1200, 800),
                        language == QLocale::English ? QLocale::Persian : QLocale::English);
    framed.page->setLocale(QLocale(language));
    const QList<WindowPart> parts{WindowPart::menu, WindowPart::minimize, WindowPart::maximize,
                                  WindowPart::close};
    QStringList heard;
    for (const WindowPart part : parts) {
        QAccessibleInterface* node =
            QAccessible::queryAccessibleInterface(framed.frame->button(part));
        QVERIFY(node);
        QCOMPARE(node->role(), QAccessible::Button);
        heard << node->text(QAccessible::Name);
    }
    QCOMPARE(heard, names);

    // As a desktop title bar's, the buttons are no Tab stops: Tab and Shift+Tab stay in the page,
    // where one Return could otherwise close the window. The menu opens with its key, its first
    // item ready for the arrows.
    framed.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&framed.window));
    framed.field->setFocus(Qt::TabFocusReason);
    for (const int key :
         {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Backtab, Qt::Key_Backtab}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QVERIFY(QApplication::focusWidget());
        QVERIFY2(framed.page->isAncestorOf(QApplication::focusWidget()),
                 QApplication::focusWidget()->metaObject()->className());
    }
    QTest::mouseClick(framed.frame->button(WindowPart::minimize), Qt::LeftButton);
    framed.window.showNormal();
    QVERIFY(!framed.frame->isAncestorOf(framed.window.focusWidget()));
    QMenu* menu = qobject_cast<QMenu*>(framed.about->associatedObjects().value(0));
    QVERIFY(menu);
    framed.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&framed.window));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->activeAction(), framed.about);
    menu->close();
}

void TestWindowFrame::menuButtonReachesAbout() {
    FramedWindow framed;
    // The menu button opens the host's menu, whose About asks the application once.
    MivoIconButton* menuButton = framed.frame->button(WindowPart::menu);
    QVERIFY(menuButton && menuButton->isVisible());
    menuButton->activate();
    QMenu* menu = qobject_cast<QMenu*>(framed.about->associatedObjects().value(0));
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->palette().color(QPalette::Window), QColor(MivoColors::surface));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(framed.about).center());
    QTRY_COMPARE(framed.asked, QStringList{"showAbout"});
    QTRY_VERIFY(!menu->isVisible());
}

void TestWindowFrame::translucentOnlyWhereComposited_data() {
    QTest::addColumn<bool>("composites");
    QTest::newRow("compositor") << true;
    QTest::newRow("none") << false;
}

void TestWindowFrame::translucentOnlyWhereComposited() {
    QFETCH(bool, composites);
    FramedWindow framed(QSize(1200, 800), QLocale::Persian, composites);
    QCOMPARE(framed.window.testAttribute(Qt::WA_TranslucentBackground), composites);
}

// ----- In the application's own frame.

void TestWindowFrame::topBarIsATitleArea_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("bare part") << "bar" << QStringList{"move"};
    QTest::newRow("title") << "title" << QStringList{"move"};
}

void TestWindowFrame::topBarIsATitleArea() {
    QFETCH(QString, where);
    QFETCH(QStringList, calls);
    FramedApp app;
    MivoTopBar* bar = app.topBar();
    QVERIFY(bar);
    const QPoint at =
        where == u"bar" ? app.bareSpotOf(bar) : app.inWindow(bar->titleText()).center();
    QVERIFY(at.y() >= MivoWindowFrame::stripHeight);
    QTest::mousePress(app.handle(), Qt::LeftButton, {}, at);
    QTest::mouseMove(app.handle(), at + QPoint(10, 2));
    QTest::mouseMove(app.handle(), at + QPoint(30, 8));
    QTest::mouseRelease(app.handle(), Qt::LeftButton, {}, at + QPoint(30, 8));
    QCOMPARE(app.calls, calls);
}

void TestWindowFrame::windowMenuSpeaksTheInterfaceLanguage() {
    FramedApp app;
    MivoIconButton* menuButton = app.frame->button(WindowPart::menu);
    QMenu* menu = qobject_cast<QMenu*>(app.about->associatedObjects().value(0));
    QVERIFY(menu);
    struct Words {
        QLocale::Language language;
        QString about;
        QString name;
        Qt::LayoutDirection direction;
    };
    for (const Words& words : {Words{QLocale::Persian, QStringLiteral("دربارهٔ میوو"),
                                     QStringLiteral("میوو"), Qt::RightToLeft},
                               Words{QLocale::English, QStringLiteral("About Mivo"),
                                     QStringLiteral("Mivo"), Qt::LeftToRight},
                               Words{QLocale::Persian, QStringLiteral("دربارهٔ میوو"),
                                     QStringLiteral("میوو"), Qt::RightToLeft}}) {
        app.speak(words.language);
        QCOMPARE(app.about->text(), words.about);
        QCOMPARE(menuButton->label(), words.name);
        menuButton->activate();
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->layoutDirection(), words.direction);
        menu->close();
        QTRY_VERIFY(!menu->isVisible());
    }
}

void TestWindowFrame::tabGoesRoundThePageWithoutTheButtons_data() {
    QTest::addColumn<QString>("page"); // a plain page, one made after the frame, the application
    QTest::addColumn<QLocale::Language>("language");
    QTest::addColumn<bool>("backwards");
    for (const char* page : {"plain", "made after", "application"}) {
        for (const QLocale::Language language : {QLocale::Persian, QLocale::English}) {
            const char* name = language == QLocale::Persian ? "Persian" : "English";
            QTest::addRow("%s, %s, Tab", page, name)
                << QString::fromLatin1(page) << language << false;
            QTest::addRow("%s, %s, Shift+Tab", page, name)
                << QString::fromLatin1(page) << language << true;
        }
    }
}

// Round the page's stops and back to the first, whichever way, never on a window button.
void TestWindowFrame::tabGoesRoundThePageWithoutTheButtons() {
    QFETCH(QString, page);
    QFETCH(QLocale::Language, language);
    QFETCH(bool, backwards);
    std::unique_ptr<FramedWindow> framed;
    std::unique_ptr<FramedApp> app;
    QMainWindow* window = nullptr;
    MivoWindowFrame* frame = nullptr;
    QWidget* content = nullptr;
    if (page == u"application") {
        app = std::make_unique<FramedApp>();
        app->speak(language);
        window = &app->window;
        frame = app->frame;
        content = app->root;
    } else {
        framed = std::make_unique<FramedWindow>(QSize(1200, 800), language);
        window = &framed->window;
        frame = framed->frame;
        content = framed->page;
        if (page == u"made after") {
            // As a screen that replaces the first one after the window is shown.
            auto* field = new QLineEdit(framed->page);
            field->setAccessibleName(QStringLiteral("made after"));
            field->setGeometry(20, 300, 200, 30);
            field->show();
            window->resize(1100, 760);
            QCoreApplication::processEvents();
        }
    }
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QCoreApplication::processEvents();
    const QList<QWidget*> stops = mivoTabStops(content);
    QVERIFY(!stops.isEmpty());
    QWidget* first = stops.first();
    first->setFocus(Qt::TabFocusReason);
    // Past the page's last stop (or before its first) the keyboard comes round, never onto
    // the buttons.
    bool round = false;
    for (int step = 0; step < 400 && !round; ++step) {
        QTest::keyClick(QApplication::focusWidget(), backwards ? Qt::Key_Backtab : Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QVERIFY2(!frame->isAncestorOf(focus), qPrintable(frame->accessibleName()));
        QVERIFY2(content->isAncestorOf(focus), focus->metaObject()->className());
        round = focus == first;
    }
    QVERIFY(round);
}

void TestWindowFrame::focusLeftByAControlStaysInThePage_data() {
    QTest::addColumn<bool>("hide"); // else disabled, as a button busy with its work
    QTest::newRow("disabled") << false;
    QTest::newRow("hidden") << true;
}

void TestWindowFrame::focusLeftByAControlStaysInThePage() {
    QFETCH(bool, hide);
    FramedWindow framed;
    // One stop made after the page's first ones, and the last of those (the field), after which
    // the window's chain goes on to the window buttons.
    auto* later = new QPushButton(QStringLiteral("Next"), framed.page);
    later->setGeometry(20, 300, 120, 30);
    later->show();
    framed.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&framed.window));
    QWidget* busy = framed.field;
    busy->setFocus(Qt::TabFocusReason);
    QVERIFY(busy->hasFocus());
    // The focus Qt hands on must not land on a window button, where Enter closes the window.
    if (hide)
        busy->hide();
    else
        busy->setEnabled(false);
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QVERIFY2(framed.page->isAncestorOf(focus), focus->metaObject()->className());
}

void TestWindowFrame::focusOnALeavingPageGoesToTheNewPage_data() {
    QTest::addColumn<bool>("back");   // else a page opened over the focused one
    QTest::addColumn<bool>("dialog"); // the page changes while a dialog holds the focus
    QTest::newRow("opened") << false << false;
    QTest::newRow("back") << true << false;
    QTest::newRow("opened under a dialog") << false << true;
}

// Enter on a control that opens another page (or goes back) leaves the focus on a page that goes
// away; while no page shows, Qt hands it on to a window button, where the next Enter closes the
// window. It goes to the page that comes instead.
void TestWindowFrame::focusOnALeavingPageGoesToTheNewPage() {
    QFETCH(bool, back);
    QFETCH(bool, dialog);
    FramedWindow framed;
    framed.field->hide(); // the application's root holds no stop of its own, only pages
    auto* navigator = new MivoNavigator(framed.page);
    navigator->setGeometry(0, 100, 800, 600);
    navigator->show();
    QHash<QString, QPointer<QPushButton>> buttons;
    const auto page = [&buttons](const QString& name) {
        return MivoRoutePage{name,
                             name,
                             [&buttons, name](QWidget* parent) {
                                 auto* content = new QWidget(parent);
                                 auto* button = new QPushButton(name, content);
                                 button->setGeometry(10, 10, 120, 30);
                                 buttons[name] = button;
                                 return content;
                             },
                             {}};
    };
    navigator->setPages({page(QStringLiteral("first"))});
    if (back)
        navigator->setPages({page(QStringLiteral("first")), page(QStringLiteral("second"))});
    framed.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&framed.window));
    const QPointer<QPushButton> pressed =
        buttons.value(back ? QStringLiteral("second") : QStringLiteral("first"));
    pressed->setFocus(Qt::TabFocusReason);
    QVERIFY(pressed->hasFocus());
    QPointer<QPushButton> inDialog;
    if (dialog) {
        // A payment window, say, whose answer opens the next page before it closes.
        auto* content = new QWidget;
        inDialog = new QPushButton(QStringLiteral("Pay"), content);
        [[maybe_unused]] QCoro::Task<std::optional<bool>> shown =
            showMivoDialog<bool>(pressed, content);
        QTRY_COMPARE(QApplication::focusWidget(), inDialog.data());
    }

    const QString shown = back ? QStringLiteral("first") : QStringLiteral("third");
    navigator->setPages(back ? QList<MivoRoutePage>{page(QStringLiteral("first"))}
                             : QList<MivoRoutePage>{page(QStringLiteral("third"))});
    QTRY_VERIFY(!pressed); // the page that went is gone
    if (dialog)
        MivoModalRoute::close(inDialog, QVariant(true));
    QTRY_COMPARE(QApplication::focusWidget(), buttons.value(shown).data());
}

void TestWindowFrame::aNewPageTakesTheKeyboard_data() {
    QTest::addColumn<QLocale::Language>("language");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("steps"); // "go <path>", "back", "rebuild", "focus one"
    QTest::newRow("start, Persian, wide") << QLocale::Persian << 1200 << QStringList{};
    QTest::newRow("start, English, narrow") << QLocale::English << 420 << QStringList{};
    QTest::newRow("page pushed, English, wide")
        << QLocale::English << 1200 << QStringList{"go /notifications"};
    QTest::newRow("page pushed, Persian, narrow")
        << QLocale::Persian << 420 << QStringList{"go /about"};
    QTest::newRow("page popped, Persian, wide")
        << QLocale::Persian << 1200 << QStringList{"go /about", "back"};
    QTest::newRow("same page rebuilt, Persian, wide")
        << QLocale::Persian << 1200 << QStringList{"rebuild"};
    // Back on a page, the keyboard is where the learner left it, on what opened the page above.
    QTest::newRow("back where it was, Persian, wide")
        << QLocale::Persian << 1200 << QStringList{"focus one", "go /about", "back"};
    QTest::newRow("back where it was, English, narrow")
        << QLocale::English << 420 << QStringList{"focus one", "go /notifications", "back"};
    QTest::newRow("back through two pages, Persian, narrow")
        << QLocale::Persian << 420
        << QStringList{"focus one", "go /notifications", "go /about", "back", "back"};
}

void TestWindowFrame::aNewPageTakesTheKeyboard() {
    QFETCH(QLocale::Language, language);
    QFETCH(int, width);
    QFETCH(QStringList, steps);
    FramedApp app(QSize(width, 800));
    app.speak(language);
    app.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&app.window));
    // A refresh of the same page leaves the focus where the learner put it.
    QPointer<QWidget> kept;
    QString keptAs; // what names it: the page may have built it anew meanwhile
    for (const QString& step : steps) {
        if (step == u"back") {
            app.root->routerDelegate().back();
        } else if (step == u"rebuild" || step == u"focus one") {
            if (step == u"focus one") {
                // The page's data come and its parts shown: a part of its waiting goes.
                QTRY_VERIFY(noOutstandingReply(app.api));
                QCoreApplication::processEvents();
            }
            // A control of the page's own, at its top: one in the bars only leads to other
            // pages, and a page left from there is entered anew; one further down may go out of
            // sight under a failure shown above it, which then takes the keyboard.
            MivoScreen* screen = frameOf(app.topPage());
            const QList<QWidget*> stops = mivoTabStops(screen ? screen->body() : app.topPage());
            kept = stops.value(std::min<qsizetype>(1, stops.size() - 1));
            kept->setFocus(Qt::TabFocusReason);
            keptAs = FocusGuard::describe(kept);
            if (step == u"rebuild")
                app.root->rebuild();
        } else {
            app.root->routerDelegate().go(step.section(u' ', 1));
        }
    }
    // The parts of a page just built show on the next turn of the event loop.
    QCoreApplication::processEvents();
    // Once the page's scope has put the keyboard right: on the control kept (or the same one
    // built anew), else the page's entry; nothing focused would send the first Tab to the
    // window's buttons.
    const auto held = [&app, &kept, &keptAs] {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || !focus->isVisible() || MivoFocusScope::recovering() > 0)
            return false;
        // A load that failed on a slow machine (a reply past its time) shows its notice, which
        // takes the keyboard by design when what held it went out of sight.
        if (qobject_cast<MivoNotice*>(focus) && app.topPage()->isAncestorOf(focus))
            return true;
        if (keptAs.isEmpty())
            return focus == entryOf(app.topPage());
        return focus == kept.data() || FocusGuard::describe(focus) == keptAs;
    };
    QTRY_VERIFY2(held(), qPrintable(FocusGuard::describe(QApplication::focusWidget())));
}

void TestWindowFrame::aPageChosenInTheBarsTakesTheKeyboard_data() {
    QTest::addColumn<QLocale::Language>("language");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("from");    // the page the learner is on; empty: the home page
    QTest::addColumn<int>("destination"); // learn, courses, library, progress
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("enrolled"); // in the course, whose sections come after the page
    QTest::newRow("library in the side bar, Persian")
        << QLocale::Persian << 1200 << "" << 2 << "/library" << false;
    QTest::newRow("library in the tab bar, English")
        << QLocale::English << 420 << "" << 2 << "/library" << false;
    // Another tab of the home page: the page and its bars stay.
    QTest::newRow("courses in the side bar, English")
        << QLocale::English << 1200 << "" << 1 << "/courses" << false;
    QTest::newRow("progress in the tab bar, Persian")
        << QLocale::Persian << 420 << "" << 3 << "/progress" << false;
    // The learner's course card is made again once its sections land.
    QTest::newRow("courses with a course of one's own in the side bar, Persian")
        << QLocale::Persian << 1200 << "" << 1 << "/courses" << true;
    QTest::newRow("courses with a course of one's own in the tab bar, English")
        << QLocale::English << 420 << "" << 1 << "/courses" << true;
    // From a page over the store, whose pages go, or from another destination: the keyboard
    // is not left on the top bar's bell while the page's courses show.
    QTest::newRow("courses in the side bar from the orders, Persian")
        << QLocale::Persian << 1200 << "/store/orders" << 1 << "/courses" << false;
    QTest::newRow("courses in the side bar from the orders, English")
        << QLocale::English << 980 << "/store/orders" << 1 << "/courses" << false;
    QTest::newRow("library in the side bar from the orders, English")
        << QLocale::English << 1200 << "/store/orders" << 2 << "/library" << false;
    QTest::newRow("courses in the side bar from a store book, English")
        << QLocale::English << 1200 << "/store/book/the-book" << 1 << "/courses" << false;
    QTest::newRow("courses in the side bar from the library, English")
        << QLocale::English << 1200 << "/library" << 1 << "/courses" << false;
    QTest::newRow("courses in the tab bar from the library, Persian")
        << QLocale::Persian << 420 << "/library" << 1 << "/courses" << false;
}

// A destination chosen from the keyboard in the side bar (wide) or the tab bar (narrow) gives
// the keyboard to the page chosen, its first stop, not to the top bar's bell or back to the bar:
// the next Tab goes on in the page.
void TestWindowFrame::aPageChosenInTheBarsTakesTheKeyboard() {
    // The service below holds back the roadmaps Home's hero waits for: meanwhile Home's keyboard
    // waits on the goal card, and goes on to the hero once it comes.
    const FocusGuard::PassingAllowed heroHeldBack("Home's hero waits for a held reply");
    QFETCH(QLocale::Language, language);
    QFETCH(int, width);
    QFETCH(QString, from);
    QFETCH(int, destination);
    QFETCH(QString, path);
    QFETCH(bool, enrolled);
    FramedApp app(QSize(width, 800));
    app.speak(language);
    // The pages the learner may start from: an order, a book of the store and one of theirs.
    app.fake.set("GET", "/api/v1/me/store/orders",
                 FakeReply::json(QJsonObject{
                     {"items", QJsonArray{QJsonObject{{"id", "o1"},
                                                      {"status", "paid"},
                                                      {"total", QJsonObject{{"toman", 50000}}},
                                                      {"items", QJsonArray{}}}}}}));
    app.fake.set("GET", "/api/v1/store/books/the-book",
                 FakeReply::json(QJsonObject{{"id", "b1"},
                                             {"slug", "the-book"},
                                             {"title", "Book"},
                                             {"price", QJsonObject{{"toman", 50000}}},
                                             {"formats", QJsonArray{"pdf"}}}));
    app.fake.set("GET", "/api/v1/store/books",
                 FakeReply::json(QJsonObject{{"items", QJsonArray{}}}));
    app.fake.set("GET", "/api/v1/me/cart", FakeReply::json(QJsonObject{{"items", QJsonArray{}}}));
    app.fake.set("GET", "/api/v1/me/library",
                 FakeReply::json(QJsonObject{
                     {"items", QJsonArray{QJsonObject{
                                   {"book", QJsonObject{{"id", "b2"},
                                                        {"title", "Mine"},
                                                        {"formats", QJsonArray{"pdf"}}}}}}}}));
    // A catalogue, so that the courses tab shows courses to open.
    app.fake.set("GET", "/api/v1/courses",
                 FakeReply::json(QJsonArray{
                     QJsonObject{{"id", "sv"},
                                 {"code", "SV1"},
                                 {"skill", QJsonObject{{"id", "sk1"}, {"name", "Swedish"}}}},
                     QJsonObject{{"id", "sv2"},
                                 {"code", "SV2"},
                                 {"skill", QJsonObject{{"id", "sk1"}, {"name", "Swedish"}}}}}));
    serveEnrolment(app, enrolled);
    app.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&app.window));
    const auto bodyStops = [&app] {
        MivoScreen* shown = frameOf(app.topPage());
        return shown ? mivoTabStops(shown->body()) : QList<QWidget*>();
    };
    if (!from.isEmpty()) {
        app.root->routerDelegate().go(from);
        QTRY_VERIFY(!bodyStops().isEmpty()); // its data came
        QTRY_VERIFY(noOutstandingReply(app.api));
    }
    MivoScreen* screen = frameOf(app.topPage());
    QVERIFY(screen);
    MivoPressable* item =
        width >= 960 ? static_cast<MivoPressable*>(screen->sideBar()->entries()[destination])
                     : screen->tabBar()->items()[destination];
    QVERIFY(item->isVisible());
    item->setFocus(Qt::TabFocusReason);
    QTest::keyClick(item, Qt::Key_Space);
    QCOMPARE(app.root->routerDelegate().currentUri().path(), path);

    QTRY_VERIFY(!bodyStops().isEmpty()); // the page's data came
    const auto focusName = [] {
        return FocusGuard::describe(QApplication::focusWidget()).toUtf8();
    };
    // The page's entry: the control it declares, past a switch that only leads to another page
    // (the library's shelf and store switch), never its search field below the cards.
    const auto entry = [&app]() -> QWidget* {
        MivoScreen* shown = frameOf(app.topPage());
        return shown ? mivoEntryStop(shown->body()) : nullptr;
    };
    QTRY_VERIFY2(QApplication::focusWidget() == entry(), focusName().constData());
    if (!enrolled)
        return;
    // The sections land and the card is made again: the keyboard stays on it, and Tab goes on
    // in the page.
    QTRY_VERIFY(app.fake.heldCount() > 0);
    app.fake.releaseHeld();
    QTRY_VERIFY(app.root->feed().roadmapsLoaded() && noOutstandingReply(app.api));
    QCoreApplication::processEvents();
    QTRY_VERIFY2(QApplication::focusWidget() == entry(), focusName().constData());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_VERIFY2(QApplication::focusWidget() == bodyStops().value(bodyStops().indexOf(entry()) + 1),
                 focusName().constData());
}

void TestWindowFrame::windowIsNamedByItsPage_data() {
    QTest::addColumn<QLocale::Language>("language");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("about, English") << QLocale::English << "/about"
                                    << "About Mivo · Mivo";
    QTest::newRow("notifications, English") << QLocale::English << "/notifications"
                                            << "Notifications · Mivo";
    QTest::newRow("notifications, Persian") << QLocale::Persian << "/notifications"
                                            << "اعلان‌ها · میوو";
    // Both order pages are titled by the orders.
    QTest::newRow("order, English") << QLocale::English << "/store/orders/o1"
                                    << "Orders · Mivo";
}

// The window is heard by the page it shows, whichever way the page came.
void TestWindowFrame::windowIsNamedByItsPage() {
    QFETCH(QLocale::Language, language);
    QFETCH(QString, path);
    QFETCH(QString, name);
    FramedApp app;
    app.speak(language);
    app.root->routerDelegate().go(path);
    QCOMPARE(app.window.windowTitle(), name);
    QCOMPARE(QAccessible::queryAccessibleInterface(&app.window)->text(QAccessible::Name), name);
}

void TestWindowFrame::aPageLeftFromTheBarsComesBackInItsBody_data() {
    QTest::addColumn<QLocale::Language>("language");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("destination"); // another tab of the home page
    QTest::addColumn<QString>("path");
    QTest::newRow("progress in the side bar, Persian")
        << QLocale::Persian << 1200 << 3 << "/progress";
    QTest::newRow("progress in the tab bar, English")
        << QLocale::English << 420 << 3 << "/progress";
    // The courses tab is laid out a turn after it is made: the top bar's bell holds the
    // keyboard meanwhile.
    QTest::newRow("courses in the side bar, English")
        << QLocale::English << 1200 << 1 << "/courses";
    QTest::newRow("courses in the tab bar, Persian") << QLocale::Persian << 420 << 1 << "/courses";
    // A course of one's own, whose sections come a while after the tab.
    QTest::newRow("courses of one's own in the side bar, Persian")
        << QLocale::Persian << 1200 << 1 << "/courses enrolled";
}

// The home page stays under the library. Left from its bar for the library, and chosen again
// (another of its tabs) from the library's bar, it takes the keyboard in its body: not on the
// bar entry it was left from, where the keyboard would seem not to have moved.
void TestWindowFrame::aPageLeftFromTheBarsComesBackInItsBody() {
    // The service below holds back the roadmaps Home's hero waits for: meanwhile Home's keyboard
    // waits on the goal card, and goes on to the hero once it comes.
    const FocusGuard::PassingAllowed heroHeldBack("Home's hero waits for a held reply");
    QFETCH(QLocale::Language, language);
    QFETCH(int, width);
    QFETCH(int, destination);
    QFETCH(QString, path);
    FramedApp app(QSize(width, 800));
    app.speak(language);
    // A catalogue, so that the courses tab shows courses to open.
    app.fake.set("GET", "/api/v1/courses",
                 FakeReply::json(QJsonArray{
                     QJsonObject{{"id", "sv"},
                                 {"code", "SV1"},
                                 {"skill", QJsonObject{{"id", "sk1"}, {"name", "Swedish"}}}}}));
    const bool enrolled = path.endsWith(u" enrolled");
    path = path.section(u' ', 0, 0);
    serveEnrolment(app, enrolled);
    app.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&app.window));
    const auto choose = [&app, width](int destination) {
        MivoScreen* screen = frameOf(app.topPage());
        QVERIFY(screen);
        MivoPressable* item =
            width >= 960 ? static_cast<MivoPressable*>(screen->sideBar()->entries()[destination])
                         : screen->tabBar()->items()[destination];
        item->setFocus(Qt::TabFocusReason);
        QTest::keyClick(item, Qt::Key_Space);
    };
    const auto bodyStops = [&app] {
        MivoScreen* shown = frameOf(app.topPage());
        return shown ? mivoTabStops(shown->body()) : QList<QWidget*>();
    };
    const auto focusName = [] { return FocusGuard::describe(QApplication::focusWidget()); };
    choose(2); // the library
    QCOMPARE(app.root->routerDelegate().currentUri().path(), QStringLiteral("/library"));
    QTRY_VERIFY(!bodyStops().isEmpty());
    choose(destination); // a tab of the home page under it
    QCOMPARE(app.root->routerDelegate().currentUri().path(), path);
    if (!enrolled) {
        QTRY_VERIFY(!bodyStops().isEmpty());
        QTRY_VERIFY2(QApplication::focusWidget() == bodyStops().value(0), qPrintable(focusName()));
        return;
    }
    // While the sections load the tab has nothing to take the keyboard and the top bar holds it;
    // once they come, the card is made again and takes it.
    QTRY_VERIFY(app.fake.heldCount() > 0);
    app.fake.releaseHeld();
    QTRY_VERIFY(app.root->feed().roadmapsLoaded() && noOutstandingReply(app.api));
    QCoreApplication::processEvents();
    QTRY_VERIFY2(QApplication::focusWidget() == bodyStops().value(0), qPrintable(focusName()));
}

void TestWindowFrame::narrowWindowStaysUsable_data() {
    QTest::addColumn<QLocale::Language>("language");
    QTest::newRow("Persian") << QLocale::Persian;
    QTest::newRow("English") << QLocale::English;
}

void TestWindowFrame::narrowWindowStaysUsable() {
    QFETCH(QLocale::Language, language);
    FramedApp app(QSize(420, 760));
    app.speak(language);
    QCOMPARE(app.window.width(), 420);
    // Every button whole inside the strip, apart from the others and clear of the resize grip.
    QList<QRect> taken;
    for (const WindowPart part :
         {WindowPart::menu, WindowPart::minimize, WindowPart::maximize, WindowPart::close}) {
        const QRect place = app.inWindow(app.frame->button(part));
        QVERIFY(app.frame->button(part)->isVisible());
        QVERIFY(QRect(MivoWindowFrame::edgeGrip, 0, 420 - 2 * MivoWindowFrame::edgeGrip,
                      MivoWindowFrame::stripHeight)
                    .contains(place));
        for (const QRect& other : std::as_const(taken))
            QVERIFY(!other.intersects(place));
        taken << place;
    }
    // The page's own controls start below the strip, so none lies under a window button.
    MivoTopBar* bar = app.topBar();
    QVERIFY(bar);
    for (QWidget* part : bar->focusParts()) {
        if (part->isVisible())
            QVERIFY2(app.inWindow(part).top() >= MivoWindowFrame::stripHeight,
                     part->metaObject()->className());
    }
    // A drag on the narrow top bar still moves the window.
    const QPoint at = app.bareSpotOf(bar);
    QTest::mousePress(app.handle(), Qt::LeftButton, {}, at);
    QTest::mouseMove(app.handle(), at + QPoint(20, 0));
    QTest::mouseRelease(app.handle(), Qt::LeftButton, {}, at + QPoint(20, 0));
    QCOMPARE(app.calls, QStringList{"move"});
}

void TestWindowFrame::materialAroundThePanelIsTranslucent_data() {
    QTest::addColumn<bool>("composites");
    QTest::newRow("compositor") << true;
    QTest::newRow("none") << false;
}

void TestWindowFrame::materialAroundThePanelIsTranslucent() {
    QFETCH(bool, composites);
    FramedApp app(QSize(1200, 800), composites);
    // The material around the panel lets the desktop through; the page itself stays opaque.
    const QImage shot = app.window.grab().toImage();
    MivoTopBar* bar = app.topBar();
    QVERIFY(bar);
    const QRect panel = app.inWindow(bar->parentWidget());
    QCOMPARE(shot.pixelColor(panel.center()).alpha(), 255);
    const int material = shot.pixelColor(panel.left() - 4, 700).alpha();
    QVERIFY2(composites ? material > 200 && material < 255 : material == 255,
             qPrintable(QString::number(material)));
}

void TestWindowFrame::backOnTheLibraryTheKeyboardIsOnTheBook_data() {
    QTest::addColumn<QLocale::Language>("language");
    QTest::addColumn<int>("width");
    QTest::newRow("Persian, wide") << QLocale::Persian << 1200;
    QTest::newRow("English, narrow") << QLocale::English << 420;
}

// The library builds its shelf anew as a page goes over it and again as it comes back: the
// keyboard comes back to the tile the learner left, not to the top of the page.
void TestWindowFrame::backOnTheLibraryTheKeyboardIsOnTheBook() {
    QFETCH(QLocale::Language, language);
    QFETCH(int, width);
    FramedApp app(QSize(width, 800));
    const auto owned = [](const char* id, const char* title) {
        return QJsonObject{
            {"book", QJsonObject{{"id", id}, {"title", title}, {"formats", QJsonArray{"pdf"}}}}};
    };
    app.fake.on(
        "GET", "/api/v1/me/library",
        FakeReply::json(QJsonObject{{"items", QJsonArray{owned("b1", "Alpha"), owned("b2", "Beta"),
                                                         owned("b3", "Gamma")}}}));
    await(app.root->session().loadLibrary(true));
    app.speak(language);
    app.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&app.window));
    app.root->routerDelegate().go(QStringLiteral("/library"));
    const auto tileOf = [&app](const QString& id) -> QWidget* {
        auto* library = qobject_cast<LibraryScreen*>(app.topPage());
        for (LibraryTile* tile : library ? library->tiles() : QList<LibraryTile*>()) {
            if (tile->bookId() == id && tile->coverButton()->isVisible())
                return tile->coverButton();
        }
        return nullptr;
    };
    QTRY_VERIFY(tileOf(QStringLiteral("b2")));
    tileOf(QStringLiteral("b2"))->setFocus(Qt::TabFocusReason);
    // A page over the library, as a book is.
    app.root->routerDelegate().go(QStringLiteral("/library/highlights"));
    QTRY_VERIFY(!qobject_cast<LibraryScreen*>(app.topPage()));
    app.root->routerDelegate().back();
    QTRY_VERIFY(tileOf(QStringLiteral("b2")));
    QTRY_COMPARE(QApplication::focusWidget(), tileOf(QStringLiteral("b2")));
}

void TestWindowFrame::backFromTheBadgesTheKeyboardIsOnSeeAll_data() {
    QTest::addColumn<QLocale::Language>("language");
    QTest::addColumn<int>("width");
    QTest::newRow("Persian, narrow") << QLocale::Persian << 420;
    QTest::newRow("English, wide") << QLocale::English << 1200;
}

// Down the progress tab to its badges, the learner opens them all from the keyboard and comes
// back: the keyboard is on "see all" again, and the tab is scrolled so that it shows.
void TestWindowFrame::backFromTheBadgesTheKeyboardIsOnSeeAll() {
    QFETCH(QLocale::Language, language);
    QFETCH(int, width);
    FramedApp app(QSize(width, 800));
    const auto earned = [](const char* code) {
        return QJsonObject{{"code", code},
                           {"name_en", code},
                           {"name_fa", code},
                           {"earned_at", "2024-03-01T10:00:00Z"},
                           {"unseen", false}};
    };
    app.fake.set("GET", "/api/v1/me/badges",
                 FakeReply::json(QJsonObject{{"items", QJsonArray{earned("first")}}}));
    await(app.root->feed().refresh());
    // The catalogue is in, so that the home page shows its tab again, not a spinner, as it comes
    // back.
    app.fake.set("GET", "/api/v1/courses", FakeReply::json(QJsonArray{}));
    app.fake.set("GET", "/api/v1/me/enrollments",
                 FakeReply::json(QJsonObject{{"items", QJsonArray{}}}));
    await(app.root->session().loadCatalog(true));
    app.speak(language);
    app.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&app.window));
    app.root->routerDelegate().go(QStringLiteral("/progress"));
    const auto seeAll = [&app]() -> QWidget* {
        QWidget* page = app.topPage();
        for (const ProgressView* progress :
             page ? page->findChildren<ProgressView*>() : QList<ProgressView*>()) {
            const HomeBadges* badges = progress->isVisible() ? progress->badges() : nullptr;
            const HomeSectionTitle* title = badges ? badges->title() : nullptr;
            if (title && title->action()->isVisible())
                return title->action();
        }
        return nullptr;
    };
    QTRY_VERIFY(seeAll());
    MivoScrollView::of(seeAll())->keepVisible(seeAll());
    seeAll()->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(inSight(seeAll()));
    QTest::keyClick(seeAll(), Qt::Key_Space);
    QTRY_VERIFY(app.root->navigator().pageNames().endsWith(QStringLiteral("badges")));
    QCoreApplication::processEvents(); // the badges page's parts shown

    app.root->routerDelegate().back();
    QTRY_VERIFY(seeAll());
    const auto where = [] {
        QWidget* focus = QApplication::focusWidget();
        return FocusGuard::describe(focus) +
               (focus && !inSight(focus) ? QStringLiteral(", out of sight") : QString());
    };
    QTRY_VERIFY2(QApplication::focusWidget() == seeAll() && inSight(seeAll()), qPrintable(where()));
}

void TestWindowFrame::backFromAPracticePageNeverLeadsBackToIt_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("afterTheCourse");
    QTest::addColumn<int>("width");
    QTest::newRow("from the course, narrow") << "/courses/sv"
                                             << "/courses" << 420;
    QTest::newRow("from a submission, wide") << "/tutor/submissions/s1"
                                             << "/tutor/submissions/s1" << 1200;
}

// A practice page's Back leads to its course page; the course page's Back then leads to where
// the learner was before the practice page, never into it again: at 420 neither page has the tab
// bar, so the two Backs would hold the learner between them.
void TestWindowFrame::backFromAPracticePageNeverLeadsBackToIt() {
    QFETCH(QString, from);
    QFETCH(QString, afterTheCourse);
    QFETCH(int, width);
    FramedApp app(QSize(width, 800));
    serveEnrolment(app, true);
    MivoRouterDelegate& router = app.root->routerDelegate();
    router.go(QStringLiteral("/courses"));
    router.go(from);
    router.go(QStringLiteral("/courses/sv/practice/k1"));
    const auto backButton = [&app]() -> QWidget* {
        MivoTopBar* bar = app.topBar();
        return bar && bar->backButton()->isVisible() ? bar->backButton() : nullptr;
    };
    QTRY_VERIFY(
        app.root->navigator().pageNames().endsWith(QStringLiteral("courses/sv/practice/k1")));
    QTRY_VERIFY(backButton());
    QTest::keyClick(backButton(), Qt::Key_Space);
    QTRY_COMPARE(router.currentUri().toString(), QStringLiteral("/courses/sv"));
    QTRY_VERIFY(backButton());
    QTest::keyClick(backButton(), Qt::Key_Space);
    QTRY_COMPARE(router.currentUri().toString(), afterTheCourse);
}

void TestWindowFrame::afterPayingTheKeyboardStaysOnThePlan_data() {
    QTest::addColumn<QLocale::Language>("language");
    QTest::addColumn<int>("width");
    QTest::newRow("Persian, wide") << QLocale::Persian << 1200;
    QTest::newRow("English, narrow") << QLocale::English << 420;
}

// Paid for with the keyboard, Plus shows itself held: the plan's card keeps the keyboard, on the
// control that took the pay button's place, not the top bar the page fell back on while it loaded
// again.
void TestWindowFrame::afterPayingTheKeyboardStaysOnThePlan() {
    QFETCH(QLocale::Language, language);
    QFETCH(int, width);
    FramedApp app(QSize(width, 800));
    const auto plan = [](const char* id, bool access) {
        return QJsonObject{{"id", id},
                           {"status", "active"},
                           {"access", access},
                           {"auto_renew", access},
                           {"current_period_end", "2026-12-30T10:00:00Z"}};
    };
    bool paid = false;
    app.fake.on("GET", "/api/v1/me/subscription", [&paid, &plan](const FakeRequest& request) {
        return FakeReply::json(request.query().contains("mivo_plus") ? plan("sub-plus", paid)
                                                                     : plan("sub-tutor", false));
    });
    app.fake.set("GET", "/api/v1/billing/prices",
                 FakeReply::json(QJsonObject{
                     {"items", QJsonArray{QJsonObject{{"product_code", "mivo_plus_monthly"},
                                                      {"title", "Plus"},
                                                      {"amount_rial", 1490000},
                                                      {"amount_toman", 149000},
                                                      {"active", true},
                                                      {"checkout_available", true},
                                                      {"automatic_discount_bps", 0},
                                                      {"automatic_amount_toman", 149000}}}}}));
    app.fake.set("POST", "/api/v1/me/billing/orders",
                 FakeReply::json(QJsonObject{{"id", "bo-1"}, {"amount_toman", 149000}}, 201));
    app.fake.on("POST", "/api/v1/me/billing/orders/bo-1/simulate", [&paid](const FakeRequest&) {
        paid = true;
        return FakeReply::json(QJsonObject{{"id", "bo-1"}, {"status", "paid"}});
    });
    app.speak(language);
    app.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&app.window));
    // The payment's dialog leaves as it does for the learner, while the page loads again.
    MivoMotion::setReduced(false);
    app.root->routerDelegate().go(QStringLiteral("/plus"));
    const auto button = [&app](const char* key) -> MivoButton* {
        QWidget* page = app.topPage();
        const QString label = AppStrings::of(app.root).text(QLatin1String(key));
        for (MivoButton* button : page ? page->findChildren<MivoButton*>() : QList<MivoButton*>()) {
            if (button->isVisible() && button->label() == label)
                return button;
        }
        return nullptr;
    };
    QTRY_VERIFY(button("continueCheckout"));
    MivoScrollView::of(button("continueCheckout"))->keepVisible(button("continueCheckout"));
    button("continueCheckout")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button("continueCheckout"), Qt::Key_Space);
    MivoModalRoute* route = nullptr;
    QTRY_VERIFY((route = app.window.findChild<MivoModalRoute*>()));
    const QString pay = AppStrings::of(app.root).text(QStringLiteral("simulateSuccess"));
    for (MivoButton* answer : route->findChildren<MivoButton*>()) {
        if (answer->label() == pay)
            QTest::keyClick(answer, Qt::Key_Space);
    }
    QTRY_VERIFY(paid);
    QTRY_VERIFY(button("cancelRenewal"));
    settle([&app] { return noOutstandingReply(app.api); }, "the page and the session to load");
    const auto where = [] {
        QWidget* focus = QApplication::focusWidget();
        return FocusGuard::describe(focus) +
               (focus && !inSight(focus) ? QStringLiteral(", out of sight") : QString());
    };
    QTRY_VERIFY2(QApplication::focusWidget() == button("cancelRenewal"), qPrintable(where()));
}

void TestWindowFrame::backFromABookTheKeyboardIsOnRead_data() {
    QTest::addColumn<QLocale::Language>("language");
    QTest::addColumn<int>("width");
    QTest::newRow("Persian, narrow") << QLocale::Persian << 420;
    QTest::newRow("English, wide") << QLocale::English << 1200;
}

// "Read" pressed on a book of the store opens it among the library's pages; back on the book's
// page, built anew, the keyboard is on "Read" again once the book is shown, in sight.
void TestWindowFrame::backFromABookTheKeyboardIsOnRead() {
    QFETCH(QLocale::Language, language);
    QFETCH(int, width);
    FramedApp app(QSize(width, 800));
    const QJsonObject book{{"id", "b1"},
                           {"slug", "the-book"},
                           {"title", "Book"},
                           {"price", QJsonObject{{"toman", 50000}}},
                           {"formats", QJsonArray{"pdf"}}};
    app.fake.set("GET", "/api/v1/store/books/the-book", FakeReply::json(book));
    app.fake.set("GET", "/api/v1/store/books",
                 FakeReply::json(QJsonObject{{"items", QJsonArray{}}}));
    app.fake.set("GET", "/api/v1/me/cart", FakeReply::json(QJsonObject{{"items", QJsonArray{}}}));
    app.fake.set("GET", "/api/v1/me/library",
                 FakeReply::json(QJsonObject{{"items", QJsonArray{QJsonObject{{"book", book}}}}}));
    app.speak(language);
    app.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&app.window));
    app.root->routerDelegate().go(QStringLiteral("/store/book/the-book"));
    const auto read = [&app]() -> MivoButton* {
        for (StoreBookScreen* page : app.window.findChildren<StoreBookScreen*>()) {
            const QString label = AppStrings::of(page).text(QStringLiteral("storeRead"));
            const QList<MivoButton*> buttons =
                page->isVisible() ? page->actionButtons() : QList<MivoButton*>();
            for (MivoButton* button : buttons) {
                if (button->label() == label && button->isVisible())
                    return button;
            }
        }
        return nullptr;
    };
    QTRY_VERIFY(noOutstandingReply(app.api));
    QTRY_VERIFY(read());
    QTRY_VERIFY(noOutstandingReply(app.api));
    QCoreApplication::processEvents();
    read()->setFocus(Qt::TabFocusReason);
    const QStringList onTheBook = app.root->navigator().pageNames();
    QTest::keyClick(read(), Qt::Key_Space);
    QTRY_VERIFY(app.root->navigator().pageNames() != onTheBook);
    QTRY_VERIFY(noOutstandingReply(app.api));
    QCoreApplication::processEvents();

    app.root->routerDelegate().back();
    QTRY_COMPARE(app.root->navigator().pageNames(), onTheBook);
    QTRY_VERIFY(read());
    const auto where = [] {
        QWidget* focus = QApplication::focusWidget();
        return FocusGuard::describe(focus) +
               (focus && !inSight(focus) ? QStringLiteral(", out of sight") : QString());
    };
    QTRY_VERIFY2(QApplication::focusWidget() == read() && inSight(read()), qPrintable(where()));
}

MIVO_GUARDED_TEST_MAIN(TestWindowFrame)
#include "tst_window_frame.moc"
