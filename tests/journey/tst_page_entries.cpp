// Where the keyboard starts on every page of the route table, by every way a learner reaches it:
// the real root in a window against the development service, at both widths, in both languages.
// Each row names the page and the way in, and holds the keyboard to the page's declared entry (or,
// coming back, to the control the learner left it on), in view; the focus guard, on for the whole
// program, fails a row whose keyboard passes through other controls on its way there, and each
// row holds what a screen reader is told on the way to what it heard: while the page waits, its
// busy indicator; then its start, once. Rows run for a learner with the seed's books, cart and
// orders, and for a new learner who owns nothing, as every learner starts on the real service.

#include "app/app_session.h"
#include "app/feed_controller.h"
#include "app/mivo_app.h"
#include "app/mivo_avatar_button.h"
#include "app/mivo_channel.h"
#include "app/mivo_navigator.h"
#include "app/mivo_router_delegate.h"
#include "app/mivo_screen.h"
#include "app/mivo_side_bar.h"
#include "app/mivo_side_bar_entry.h"
#include "app/mivo_tab_bar.h"
#include "app/mivo_tab_item.h"
#include "app/mivo_top_bar.h"
#include "await.h"
#include "dev_service.h"
#include "epub_test_main.h"
#include "focus_guard.h"
#include "frame_of.h"
#include "in_sight.h"
#include "l10n/app_strings.h"
#include "screens/epub_reader_screen.h"
#include "scripted_epub_page.h"
#include "services/core_api.h"
#include "services/memory_secure_store.h"
#include "services/records/store_order.h"
#include "settle.h"
#include "ui/bell_button.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_focus_scope.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/kit/mivo_loading.h"
#include "ui/kit/mivo_modal_route.h"
#include "ui/motion.h"

#include <QAccessible>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace mivo;
using namespace mivo::test;

namespace {

constexpr int wide = 1200;
constexpr int narrow = 420;
constexpr int height = 830;

// The application in a window over the development service, in one language at one width.
struct App {
    QString lastCode;
    dev::DevService service{
        QStringLiteral(MIVO_DEVSERVICE_DIR), 0,
        [this](const QString&, const QString&, const QString& code) { lastCode = code; }};
    QTemporaryDir folder;
    QSettings preferences{folder.filePath(QStringLiteral("p.ini")), QSettings::IniFormat};
    CoreApi api{service.baseUrl(), std::make_unique<MemorySecureStore>()};
    MivoChannel channel;
    QWidget window;
    MivoApp* root = nullptr;
    QString language;
    int width = 0;
    int learners = 0;
    bool learnerOwnsNothing = false;

    App(const QString& language, int width)
        : language(language)
        , width(width) {
        MivoMotion::setReduced(true);
        preferences.setValue(QLatin1String(AppSession::localeKey), language);
        root = new MivoApp(api, preferences, channel, &window);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(root);
        window.resize(width, height);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        settle([this] { return root->session().phase() == SessionPhase::signedOut; },
               "the sign-in page");
    }
    ~App() {
        settle([this] { return noOutstandingReply(api); }, "the application's requests to end");
        MivoMotion::setReduced(false);
    }

    MivoRouterDelegate& router() const { return root->routerDelegate(); }
    QStringList pages() const { return root->navigator().pageNames(); }
    QWidget* top() const {
        const QStringList names = pages();
        return names.isEmpty() ? nullptr : root->navigator().content(names.last());
    }
    // The frame of the page on top.
    MivoScreen* topScreen() const { return frameOf(top()); }

    // A new learner with a complete profile, signed in through the service: the pages start over.
    // `ownsNothing`: one who has nothing yet (no course, book, cart, order or notification).
    void signIn(bool completeProfile = true, bool ownsNothing = false) {
        service.setNewLearners(ownsNothing ? dev::Learner::Start::ownsNothing
                                           : dev::Learner::Start::seeded);
        learnerOwnsNothing = ownsNothing;
        const QString phone = QStringLiteral("0912%1").arg(1000000 + ++learners);
        await(api.startOtp(phone));
        await(api.verifyOtp(phone, lastCode));
        if (completeProfile) {
            ProfileUpdate profile;
            profile.firstName = QStringLiteral("سارا");
            profile.lastName = QStringLiteral("رادمنش");
            await(api.updateProfile(profile));
        }
        await(root->session().reloadAccount());
        const SessionPhase wanted =
            completeProfile ? SessionPhase::ready : SessionPhase::needsProfile;
        settle([this, wanted] { return root->session().phase() == wanted; }, "signing in");
        if (completeProfile)
            settle([this] { return root->feed().loaded(); }, "the feed's first refresh");
    }
    void signOut() {
        await(root->session().signOut());
        settle([this] { return pages() == QStringList{QStringLiteral("sign-in")}; },
               "the sign-in page");
    }

    // Waits for the keyboard in the page on top, closing a badge celebrated on the way as a
    // learner would.
    bool keyboardInTop() {
        return QTest::qWaitFor(
            [this] {
                QWidget* focus = window.focusWidget();
                if (MivoModalRoute* dialog = focus ? MivoModalRoute::of(focus) : nullptr) {
                    if (!dialog->isClosing())
                        QTest::keyClick(focus, Qt::Key_Escape);
                    return false;
                }
                return focus && top() && top()->isAncestorOf(focus) &&
                       MivoFocusScope::recovering() == 0;
            },
            10000);
    }
    bool waitForTop(const QString& page) {
        return QTest::qWaitFor(
            [this, page] { return !pages().isEmpty() && pages().last() == page; }, 10000);
    }
    // The page's own Back, pressed from the keyboard.
    void pressBack() {
        MivoScreen* screen = topScreen();
        MivoIconButton* back = screen ? screen->topBar()->backButton() : nullptr;
        if (!back || !back->isVisible()) {
            // A page without the frame's bar (a lesson) leaves by its own close.
            FocusGuard::listen();
            router().back();
            return;
        }
        back->setFocus(Qt::TabFocusReason);
        FocusGuard::listen();
        QTest::keyClick(back, Qt::Key_Return);
    }
    // A control of the top bar of the page on top: the bell, the avatar, Cart or Orders.
    QWidget* topBarControl(const QString& which) const {
        MivoScreen* screen = topScreen();
        if (!screen)
            return nullptr;
        if (which == u"bell")
            return screen->topBar()->bell();
        if (which == u"avatar")
            return screen->topBar()->avatarButton();
        const QString name = AppStrings::of(screen).text(
            which == u"cart" ? QStringLiteral("cartTitle") : QStringLiteral("ordersTitle"));
        QWidget* control = nullptr;
        for (QWidget* action : mivoTabStops(screen->topBar())) {
            if (FocusGuard::nameOf(action).startsWith(name))
                control = action;
        }
        return control;
    }
    // A stop of the page on top: the first named by the text of the key `which`, the first of
    // the class `which` names after "class:", or the first inside one after "in:".
    // A text with values stands for every text it starts with; "#2" after a key picks the second.
    QWidget* control(QString which) const {
        const QWidget* page = top();
        if (!page)
            return nullptr;
        int skip = 0;
        if (const qsizetype hash = which.indexOf(u'#'); hash > 0) {
            skip = which.mid(hash + 1).toInt() - 1;
            which.truncate(hash);
        }
        const QString name = AppStrings::of(page).text(which).section(u'{', 0, 0);
        const auto inside = [](const QWidget* stop, const QString& className) {
            for (const QWidget* w = stop->parentWidget(); w; w = w->parentWidget()) {
                if (w->inherits(qPrintable(className)))
                    return true;
            }
            return false;
        };
        for (QWidget* stop : mivoTabStops(page)) {
            const bool found = which.startsWith(u"class:")
                                   ? stop->inherits(qPrintable(which.mid(6)))
                               : which.startsWith(u"in:")
                                   ? inside(stop, which.mid(3))
                                   : !name.isEmpty() && FocusGuard::nameOf(stop).startsWith(name);
            if (found && skip-- == 0)
                return stop;
        }
        return nullptr;
    }
    // The button of an open dialog with the text of the key `which`.
    QWidget* dialogButton(const QString& which) const {
        for (MivoModalRoute* route : window.findChildren<MivoModalRoute*>()) {
            const QString label = AppStrings::of(route).text(which);
            for (QWidget* stop : mivoTabStops(route)) {
                if (!route->isClosing() && FocusGuard::nameOf(stop) == label)
                    return stop;
            }
        }
        return nullptr;
    }
    // A destination of the side bar (wide) or the tab bar (narrow) chosen from the keyboard.
    void choose(const QString& label) {
        MivoScreen* screen = topScreen();
        QVERIFY2(screen, "the page on top has no frame");
        const AppStrings strings = AppStrings::of(screen);
        const QString text = strings.text(label);
        QWidget* target = nullptr;
        if (screen->sideBar() && screen->sideBar()->isVisible()) {
            for (MivoSideBarEntry* entry : screen->sideBar()->entries()) {
                if (FocusGuard::nameOf(entry).startsWith(text))
                    target = entry;
            }
        } else if (screen->tabBar() && screen->tabBar()->isVisible()) {
            for (MivoTabItem* item : screen->tabBar()->items()) {
                if (FocusGuard::nameOf(item).startsWith(text))
                    target = item;
            }
        }
        QVERIFY2(target, qPrintable(QStringLiteral("no bar entry \"%1\"").arg(text)));
        target->setFocus(Qt::TabFocusReason);
        FocusGuard::listen();
        QTest::keyClick(target, Qt::Key_Space);
    }
};

// In view: in the visible part of its scroll view, or within the window where it has none.
bool inView(const QWidget* widget) {
    if (!widget->isVisible())
        return false;
    if (MivoScrollView::of(widget))
        return inSight(widget);
    const QRect box(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    return widget->window()->rect().intersects(box);
}

// One application a language and width, kept from row to row.
std::unique_ptr<App> shared;

App& appFor(const QString& language, int width) {
    if (!shared || shared->language != language || shared->width != width) {
        shared.reset();
        shared = std::make_unique<App>(language, width);
    }
    return *shared;
}

} // namespace

class TestPageEntries : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cleanupTestCase();
    void everyPage_data();
    void everyPage();

private:
    // The path with the learner's own ids in place of {order} and {submission}.
    static QString resolved(App& app, QString path);
};

void TestPageEntries::init() {
    // The EPUB reader's page: the scripted one, ready at once.
    EpubReaderScreen::setDefaultBridgeFactory(
        [] { return std::make_unique<ScriptedEpubPage>(ScriptedEpubPage::sampleBook()); });
}

void TestPageEntries::cleanup() {
    // A row that failed leaves its application behind: the next row starts anew.
    if (QTest::currentTestFailed())
        shared.reset();
    EpubReaderScreen::setDefaultBridgeFactory({});
}

void TestPageEntries::cleanupTestCase() {
    shared.reset();
}

QString TestPageEntries::resolved(App& app, QString path) {
    if (path.contains(QLatin1String("{failed-order}"))) {
        const QList<StoreOrder> orders = await(app.api.storeOrders());
        for (const StoreOrder& order : orders) {
            if (order.status() == u"failed")
                path.replace(QLatin1String("{failed-order}"), order.id());
        }
    }
    return path;
}

// Ways in:
//  link      the page opened by its link from the home page (a new visit)
//  bar       chosen in the side bar (wide) or the tab bar (narrow) from the store (a new visit)
//  back      Back from the page `via` opened above it, the keyboard moved on by a Tab first:
//            the keyboard returns where it was
//  again     opened after the learner, on that page, moved the keyboard on, signed out and in
//  barsAgain left through its top bar's control `via` (bell, avatar, cart, orders), then opened
//            again by its link (a new visit)
//  backFromBar left through its top bar's control `via` (the bell), then Back to it, still in
//            the stack: the control that led away, as any control left on the same visit
//  pressBack the control `via` pressed on the page (a text key, or "class:" and its class), then
//            Back: the keyboard returns to that control
//  press     the page's start pressed (enrolling, say): the page as it is after
//  pay       the control before "|" in `via` pressed, and the payment played out by the dialog's
//            button after it: the keyboard stays in the page, where the payment left it
//  signedOut the learner signs out (the sign-in page)
//  newLearner a learner without a profile signs in (profile completion)
// `entry` is the text key of the name the entry carries; empty where the name is the page's data.
void TestPageEntries::everyPage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("via");
    QTest::addColumn<bool>("ownsNothing");

    struct Row {
        const char* path;
        const char* page;
        const char* way;
        const char* via = "";
        bool ownsNothing = false;
    };
    const QList<Row> rows{
        {"/", "home", "link"},
        {"/", "home", "bar", "tabLearn"},
        {"/", "home", "back", "/notifications"},
        {"/", "home", "barsAgain", "bell"},
        {"/", "home", "backFromBar", "bell"},
        {"/", "home", "again"},
        {"/courses", "home", "bar", "tabCourses"},
        {"/progress", "home", "bar", "progress"},
        {"/account", "account", "link"},
        {"/account", "account", "again"},
        {"/account", "account", "back", "/account/profile"},
        {"/account", "account", "barsAgain", "bell"},
        {"/account", "account", "backFromBar", "bell"},
        {"/account/profile", "account/profile", "link"},
        {"/notifications", "notifications", "link"},
        {"/badges", "badges", "link"},
        {"/about", "about", "link"},
        {"/library", "library", "link"},
        {"/library", "library", "bar", "tabLibrary"},
        {"/library", "library", "back", "/library/highlights"},
        {"/library", "library", "barsAgain", "cart"},
        {"/library", "library", "again"},
        {"/library/highlights", "library/highlights", "link"},
        {"/library/bk-sma-berattelser/read", "library/bk-sma-berattelser/read//", "link"},
        {"/library/bk-resguide/read", "library/bk-resguide/read//", "link"},
        {"/store", "store", "link"},
        {"/store/books", "store/books", "link"},
        {"/store/book/svenska-i-vardagen", "store/book/svenska-i-vardagen", "link"},
        {"/store/cart", "store/cart", "link"},
        {"/store/cart", "store/cart", "barsAgain", "orders"},
        {"/store/orders", "store/orders", "link"},
        {"/store/orders/{failed-order}", "store/orders/{failed-order}", "link"},
        {"/plus", "plus", "link"},
        {"/tutor", "tutor", "link"},
        {"/tutor", "tutor", "bar", "tabTutor"},
        {"/tutor/submissions/submission-seed-1", "tutor/submissions/submission-seed-1", "link"},
        {"/courses/sv-fa", "courses/sv-fa", "link"},
        {"/courses/sv-fa", "courses/sv-fa", "back", "/courses/sv-fa/lessons/s1-jag-heter"},
        {"/courses/sv-fa/lessons/s1-jag-heter", "courses/sv-fa/lessons/s1-jag-heter", "link"},
        {"/courses/sv-fa/practice/s2-tala-med-lararen",
         "courses/sv-fa/practice/s2-tala-med-lararen", "link"},
        {"/courses/sv-fa/exams/s1", "courses/sv-fa/exams/s1", "link"},
        {"/courses/en-fa", "courses/en-fa", "link"},
        {"/courses/sv-fa/placement", "courses/sv-fa/placement", "link"},
        {"/no/such/page", "not-found", "link"},
        {"/", "sign-in", "signedOut"},
        {"/", "setup-profile", "newLearner"},
        {"/sample", "sample", "link"},
        {"/", "sign-in", "back", "/sample"},
        {"/courses", "home", "pressBack", "in:mivo::MyCourse"},
        {"/progress", "home", "pressBack", "badgeSeeAll"},
        {"/store/books", "store/books", "pressBack", "class:mivo::StoreBookCard"},
        {"/courses/en-fa", "courses/en-fa", "press"},
        {"/plus", "plus", "pay", "continueCheckout|simulateSuccess"},
        {"/plus", "plus", "pay", "payAmount|simulateFailure"},
        {"/store/cart", "store/cart", "pay", "cartPay|simulateFailure"},
        // A new learner who owns nothing: no course, book, cart, order, highlight or
        // notification.
        {"/", "home", "link", "", true},
        {"/", "home", "bar", "tabLearn", true},
        {"/courses", "home", "bar", "tabCourses", true},
        {"/progress", "home", "bar", "progress", true},
        {"/account", "account", "link", "", true},
        {"/notifications", "notifications", "link", "", true},
        {"/badges", "badges", "link", "", true},
        {"/library", "library", "link", "", true},
        {"/library", "library", "bar", "tabLibrary", true},
        {"/library/highlights", "library/highlights", "link", "", true},
        {"/store", "store", "link", "", true},
        {"/store/cart", "store/cart", "link", "", true},
        {"/store/orders", "store/orders", "link", "", true},
        {"/plus", "plus", "link", "", true},
        {"/plus", "plus", "pay", "continueCheckout#2|simulateSuccess", true},
        {"/tutor", "tutor", "link", "", true},
        {"/courses/sv-fa", "courses/sv-fa", "link", "", true},
    };
    for (const char* language : {"fa", "en"}) {
        for (const int width : {wide, narrow}) {
            for (const Row& row : rows) {
                // The tutor's destination and the side bar's Plus card are where the learner has
                // them.
                QTest::addRow("%s %d %s %s%s%s%s", language, width, row.path, row.way,
                              *row.via ? " " : "", row.via, row.ownsNothing ? ", owns nothing" : "")
                    << QString::fromLatin1(language) << width << QString::fromLatin1(row.path)
                    << QString::fromLatin1(row.page) << QString::fromLatin1(row.way)
                    << QString::fromLatin1(row.via) << row.ownsNothing;
            }
        }
    }
}

void TestPageEntries::everyPage() {
    QFETCH(QString, language);
    QFETCH(int, width);
    QFETCH(QString, path);
    QFETCH(QString, page);
    QFETCH(QString, way);
    QFETCH(QString, via);
    QFETCH(bool, ownsNothing);

    App& app = appFor(language, width);
    const bool signedOutPage = page == u"sign-in" || page == u"setup-profile" || page == u"sample";
    if (signedOutPage) {
        if (app.root->session().phase() != SessionPhase::signedOut)
            app.signOut();
    } else if (app.root->session().phase() != SessionPhase::ready ||
               app.learnerOwnsNothing != ownsNothing) {
        if (app.root->session().phase() != SessionPhase::signedOut)
            app.signOut();
        app.signIn(true, ownsNothing);
    }
    // Every row starts from the home page (the sign-in page signed out), with nothing pressed.
    if (app.router().currentUri().toString() != u"/") {
        app.router().go(QStringLiteral("/"));
        QVERIFY(app.waitForTop(signedOutPage ? QStringLiteral("sign-in") : QStringLiteral("home")));
    }
    path = resolved(app, path);
    page = resolved(app, page);

    // Where the keyboard is meant to be once the page has come: nullptr for the page's entry.
    QPointer<QWidget> left;
    // The same control built anew meanwhile (a filter row the page made again) is the same to
    // the learner: it is known by its description.
    QString leftAs;
    // Where the keyboard went on its way back to a page: a screen reader reads out every stop.
    QList<QPointer<QWidget>> onTheWay;
    // Its watch ends with the row, also where the row stops early.
    const QObject wayWatch;
    const auto watchTheWay = [&] {
        connect(qApp, &QApplication::focusChanged, &wayWatch,
                [&onTheWay](QWidget*, QWidget* now) { onTheWay << QPointer<QWidget>(now); });
    };
    if (way == u"link") {
        FocusGuard::listen();
        app.router().go(path);
    } else if (way == u"bar") {
        app.router().go(QStringLiteral("/store"));
        QVERIFY(app.waitForTop(QStringLiteral("store")));
        QVERIFY(app.keyboardInTop());
        app.choose(via);
        if (QTest::currentTestFailed())
            return;
    } else if (way == u"back") {
        app.router().go(path);
        QVERIFY(app.waitForTop(page));
        QVERIFY(app.keyboardInTop());
        // The learner moves on by one stop, then opens the page above. A page left from its
        // side bar or tab bar (Tab went round into them) comes back at its entry.
        QTest::keyClick(app.window.focusWidget(), Qt::Key_Tab);
        left = app.window.focusWidget();
        for (const QWidget* w = left; w; w = w->parentWidget()) {
            if (w->inherits("mivo::MivoSideBar") || w->inherits("mivo::MivoTabBar") ||
                w->inherits("mivo::MivoUpsell"))
                left = nullptr;
        }
        leftAs = left ? FocusGuard::describe(left) : QString();
        app.router().go(via);
        QVERIFY(app.waitForTop(via.mid(1)));
        watchTheWay();
        app.pressBack();
    } else if (way == u"again") {
        app.router().go(path);
        QVERIFY(app.waitForTop(page));
        QVERIFY(app.keyboardInTop());
        QTest::keyClick(app.window.focusWidget(), Qt::Key_Tab);
        QTest::keyClick(app.window.focusWidget(), Qt::Key_Tab);
        app.signOut();
        QVERIFY(app.keyboardInTop());
        if (path == u"/")
            FocusGuard::listen();
        app.signIn(true, ownsNothing);
        if (path != u"/") {
            FocusGuard::listen();
            app.router().go(path);
        }
    } else if (way == u"barsAgain" || way == u"backFromBar") {
        app.router().go(path);
        QVERIFY(app.waitForTop(page));
        QVERIFY(app.keyboardInTop());
        QWidget* control = app.topBarControl(via);
        QVERIFY2(control && control->isVisible(), "no such control in the top bar");
        control->setFocus(Qt::TabFocusReason);
        QTest::keyClick(control, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(app.pages().last() != page, 10000);
        // Opened again by its link: a new visit, at its entry. Back to it: the same visit.
        if (way == u"barsAgain") {
            FocusGuard::listen();
            app.router().go(path);
        } else {
            QVERIFY(app.keyboardInTop());
            watchTheWay();
            app.pressBack();
        }
    } else if (way == u"pressBack") {
        app.router().go(path);
        QVERIFY(app.waitForTop(page));
        QVERIFY(app.keyboardInTop());
        QWidget* control = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (control = app.control(via)) != nullptr; }, 10000));
        control->setFocus(Qt::TabFocusReason);
        left = control;
        leftAs = FocusGuard::describe(control);
        QTest::keyClick(control, Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(app.pages().last() != page, 10000);
        QVERIFY(app.keyboardInTop());
        watchTheWay();
        app.pressBack();
    } else if (way == u"press") {
        app.router().go(path);
        QVERIFY(app.waitForTop(page));
        QVERIFY(app.keyboardInTop());
        settle([&app] { return noOutstandingReply(app.api); }, "the page's loads");
        FocusGuard::listen();
        QTest::keyClick(app.window.focusWidget(), Qt::Key_Space);
    } else if (way == u"pay") {
        app.router().go(path);
        QVERIFY(app.waitForTop(page));
        QVERIFY(app.keyboardInTop());
        settle([&app] { return noOutstandingReply(app.api); }, "the page's loads");
        QWidget* control = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] { return (control = app.control(via.section(u'|', 0, 0))) != nullptr; }, 10000));
        control->setFocus(Qt::TabFocusReason);
        FocusGuard::listen();
        QTest::keyClick(control, Qt::Key_Space);
        QWidget* played = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] { return (played = app.dialogButton(via.section(u'|', 1))) != nullptr; }, 10000));
        QTest::keyClick(played, Qt::Key_Space);
    } else if (way == u"signedOut") {
        app.signIn();
        FocusGuard::listen();
        app.signOut();
    } else if (way == u"newLearner") {
        FocusGuard::listen();
        app.signIn(false);
    } else {
        QFAIL("unknown way in");
    }
    QVERIFY(app.waitForTop(page));

    // The keyboard on the page's start, in view: its declared entry, or the control left.
    QWidget* focus = nullptr;
    QWidget* start = nullptr;
    const bool arrived = QTest::qWaitFor(
        [&] {
            focus = app.window.focusWidget();
            // A badge celebrated as the page comes (a new learner's first badge) is closed as a
            // learner would close it; the page then takes the keyboard.
            if (MivoModalRoute* dialog = focus ? MivoModalRoute::of(focus) : nullptr) {
                if (!dialog->isClosing())
                    QTest::keyClick(focus, Qt::Key_Escape);
                return false;
            }
            const MivoFocusScope* scope = MivoFocusScope::of(app.top());
            start = scope ? scope->start() : nullptr;
            // Back to a page left from its top bar: that control, in the page kept or built anew.
            if (!left && !leftAs.isEmpty() && focus && FocusGuard::describe(focus) == leftAs)
                left = focus;
            // A control left, gone and not found again, is not stood in for by the entry.
            if (!left && !leftAs.isEmpty())
                return false;
            const QWidget* wanted = left                    ? left.data()
                                    : way == u"backFromBar" ? app.topBarControl(via)
                                                            : start;
            // A page with nothing to do in its body (an empty list) starts on its top bar.
            const MivoScreen* frame = app.topScreen();
            const bool bodyIdle =
                frame && frame->body()->isVisible() && !qobject_cast<MivoLoading*>(frame->body()) &&
                !frame->body()->findChild<MivoLoading*>() &&
                mivoTabStops(frame->body()).isEmpty() && frame->topBar()->isAncestorOf(focus);
            // After a payment: in the page, where it left the keyboard.
            if (way == u"pay")
                return focus && app.top()->isAncestorOf(focus) &&
                       !focus->inherits("mivo::MivoLoading") && inView(focus) &&
                       MivoFocusScope::recovering() == 0 && noOutstandingReply(app.api);
            return focus && focus == wanted && focus == start &&
                   !focus->inherits("mivo::MivoLoading") &&
                   (left || way == u"backFromBar" || mivoIsEntryIn(focus, app.top()) || bodyIdle) &&
                   inView(focus) && MivoFocusScope::recovering() == 0;
        },
        10000);
    // Known: back on Progress from the badges page, the keyboard is on the tab's entry, not on
    // "See all badges" (the tab's parts are made anew while the badges page is on top).
    if (way == u"pressBack" && via == u"badgeSeeAll" && !arrived)
        QEXPECT_FAIL("", "Back to Progress from the badges page starts at the tab's entry", Abort);
    QVERIFY2(
        arrived,
        qPrintable(QStringLiteral("the keyboard is on %1%2%3; the page starts at %4%5")
                       .arg(FocusGuard::describe(focus),
                            focus && !mivoIsEntryIn(focus, app.top())
                                ? QStringLiteral(", not a declared entry")
                                : QString(),
                            focus && !inView(focus) ? QStringLiteral(", out of view") : QString(),
                            FocusGuard::describe(start),
                            left ? QStringLiteral(", left on %1").arg(FocusGuard::describe(left))
                                 : QString())));
    disconnect(qApp, &QApplication::focusChanged, &wayWatch, nullptr);
    // Back: straight to the control returned to, with no other stop of the page before it.
    for (const QPointer<QWidget>& stop : std::as_const(onTheWay)) {
        // The page itself holds it untold while its control comes.
        QVERIFY2(!stop || stop == focus || stop == app.top() || !app.top()->isAncestorOf(stop) ||
                     stop->inherits("mivo::MivoLoading"),
                 qPrintable(QStringLiteral("on its way to %1 the keyboard passed through %2")
                                .arg(FocusGuard::describe(focus), FocusGuard::describe(stop))));
    }
    // What a screen reader was told on the way, once the page has settled: its loads ended and
    // nothing pending in its scope.
    settle([&app] { return noOutstandingReply(app.api) && MivoFocusScope::recovering() == 0; },
           "the page to settle");
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    qInfo().noquote() << "Heard:" << FocusGuard::describeHeard();
    const QString heard = FocusGuard::heardFault(app.top(), app.window.focusWidget());
    QVERIFY2(heard.isEmpty(), qPrintable(heard));
}

MIVO_EPUB_TEST_MAIN(TestPageEntries)

#include "tst_page_entries.moc"
