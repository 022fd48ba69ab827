/*
 * Checks how a session phase and a URI become a stack of pages, and which screen ends up on top.
 * One half calls buildPages() on a bare widget whose session has been brought into a chosen phase,
 * and compares keys and titles from the bottom up. The other half drives the router of a whole
 * AppRoot and reads the class and the values of the top screen. The table rows share their
 * sessions and one root, so a test that changes the locale or needs its own history builds a
 * separate one.
 */
#include "app/route_table.h"
#include "app/session_scope.h"
#include "app_root.h"
#include "focus_guard.h"
#include "screens/billing_screen.h"
#include "screens/course_screen.h"
#include "screens/store_book_screen.h"
#include "screens/store_browse_screen.h"
#include "screens/store_order_screen.h"
#include "screens/tutor_practice_screen.h"
#include "screens/tutor_submission_screen.h"
#include "settle.h"

#include <QJsonObject>

#include <map>
#include <memory>

using namespace mivo;
using namespace mivo::test;

namespace {

// A session brought into a phase through a fake service of its own, provided to a widget in
// English. Held requests stay held while it lives.
struct PhaseHost : SignedInClient {
    // The order of the members matters. The settings file lies in the folder, so the folder is
    // made first and removed after the settings are gone.
    QTemporaryDir folder;
    QSettings preferences{folder.filePath(QStringLiteral("p.ini")), QSettings::IniFormat};
    std::unique_ptr<AppSession> session;
    // Declared after the session and therefore destroyed before it, so the widget does not outlive
    // the session provided to it.
    QWidget context;

    // The replies are set before the session is made, because the session starts asking for the
    // account on its own. The constructor returns once the phase has been reached or the request
    // that keeps the session in it is held.
    explicit PhaseHost(SessionPhase phase) {
        // Held requests have to stay unanswered for as long as the host lives. With a short limit
        // they would time out and push the session out of its phase in the middle of the table.
        api.setTimeouts(allTimeouts(std::chrono::minutes(10)));
        context.setLocale(QLocale(QLocale::English));
        const QJsonObject complete{{"profile_complete", true}};
        switch (phase) {
        // Start-up asks for the account twice. Holding the first answer keeps the session at
        // restoring; the second is there for when the destructor lets the first one go.
        case SessionPhase::restoring:
            fake.on("GET", "/api/v1/me", FakeReply::json(complete).parked());
            fake.on("GET", "/api/v1/me", FakeReply::json(complete));
            break;
        // The first answer is given and the second held, so the session gets past restoring and
        // stops at loading the account.
        case SessionPhase::loadingAccount:
            fake.on("GET", "/api/v1/me", FakeReply::json(complete));
            fake.on("GET", "/api/v1/me", FakeReply::json(complete).parked());
            break;
        // Emptying the store before the session is made leaves it no sign-in to restore.
        case SessionPhase::signedOut:
            store->clear();
            break;
        // Starts like a ready session; the error is brought about further down.
        case SessionPhase::accountError:
        case SessionPhase::ready:
            fake.on("GET", "/api/v1/me", FakeReply::json(complete));
            break;
        // The empty object lacks profile_complete, which counts as a profile that still has to be
        // filled in.
        case SessionPhase::needsProfile:
            fake.on("GET", "/api/v1/me", FakeReply::json(QJsonObject{}));
            break;
        }
        session = std::make_unique<AppSession>(api, preferences);
        SessionScope::provide(&context, session.get());
        // For the two loading phases the wait is for the held request, not for the phase itself.
        // pagesOfPhaseAndUri() compares the phase before it uses the host.
        if (phase == SessionPhase::restoring || phase == SessionPhase::loadingAccount) {
            settle([this] { return fake.heldCount() == 1; }, "the held account request");
        } else {
            const SessionPhase settled =
                phase == SessionPhase::accountError ? SessionPhase::ready : phase;
            settle([this, settled] { return session->phase() == settled; }, "the session's phase");
        }
        // The account error is reached from a ready session: the service starts to answer 500 and
        // a reload is awaited, so the phase has changed by the time the constructor returns.
        if (phase == SessionPhase::accountError) {
            fake.set("GET", "/api/v1/me", FakeReply::json(QJsonObject{{"error", "down"}}, 500));
            await(session->reloadAccount());
        }
    }

    ~PhaseHost() {
        // Held loads end before the client goes.
        fake.releaseHeld();
        // Releasing lets the answers go, but the client still has to handle them. The wait does
        // that while the session and the client are both alive.
        settle([this] { return noOutstandingReply(api); }, "the session's requests to end");
    }

    // "key|title" of each page, bottom first.
    QStringList pages(const QString& uri) {
        // Asks the route table directly, with no router involved. The session and the language
        // come from the context widget, so changing its locale is enough to change the titles.
        QStringList shown;
        for (const MivoRoutePage& page : buildPages(&context, QUrl(uri)))
            shown.append(page.name + u'|' + page.title);
        return shown;
    }
};

} // namespace

class TestRouteTable : public QObject {
    Q_OBJECT

private slots:
    // The hosts and the root hold widgets and sessions. They are freed here, while the test
    // application is still running, instead of being left to the destructor of the test object.
    void cleanupTestCase() {
        _hosts.clear();
        _app.reset();
    }

    void pagesOfPhaseAndUri_data();
    void pagesOfPhaseAndUri();
    void titlesInPersian();
    void everyUriShowsItsScreen_data();
    void everyUriShowsItsScreen();
    void pagesAboveHomeKeepTheirKeys();

private:
    // The route table reads only the session's phase: one session per phase serves every row.
    PhaseHost& host(SessionPhase phase) {
        // Looking up a new phase puts an empty pointer into the map, and the reference lets the
        // next lines fill that same entry. The host is then kept until cleanupTestCase(), so the
        // returned reference stays good for the whole table.
        std::unique_ptr<PhaseHost>& host = _hosts[phase];
        if (!host)
            host = std::make_unique<PhaseHost>(phase);
        return *host;
    }

    std::map<SessionPhase, std::unique_ptr<PhaseHost>> _hosts;
    // The signed-in root every row of everyUriShowsItsScreen routes.
    std::unique_ptr<AppRoot> _app;
};

// Rows of phase, URI and the expected stack, written as "key|title" from the bottom page to the
// top one.
void TestRouteTable::pagesOfPhaseAndUri_data() {
    QTest::addColumn<SessionPhase>("phase");
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QStringList>("pages");

    const QString home = QStringLiteral("home|Learn · Mivo");
    const auto row = [](const char* name, SessionPhase phase, const char* uri,
                        const QStringList& pages) {
        QTest::newRow(name) << phase << QString::fromUtf8(uri) << pages;
    };
    const SessionPhase ready = SessionPhase::ready;

    // In these rows the phase decides and the URI is not followed: "/library" gives the boot page
    // while restoring and the error page after a failed account load. The sample lesson is the
    // exception, as it opens above the sign-in page.
    row("restoring", SessionPhase::restoring, "/library", {"boot|Mivo"});
    row("loading the account", SessionPhase::loadingAccount, "/", {"boot|Mivo"});
    row("signed out keeps its path", SessionPhase::signedOut, "/library",
        {"sign-in|Sign in with your phone · Mivo"});
    row("signed out sample", SessionPhase::signedOut, "/sample",
        {"sign-in|Sign in with your phone · Mivo", "sample|Sample lesson · Mivo"});
    row("signed out below sample", SessionPhase::signedOut, "/sample/more",
        {"sign-in|Sign in with your phone · Mivo"});
    row("account error", SessionPhase::accountError, "/library", {"account-error|Mivo"});
    row("needs profile", SessionPhase::needsProfile, "/store",
        {"setup-profile|Set up your profile · Mivo"});

    row("root", ready, "/", {home});
    // The tabs share the key "home" and differ in the title alone, so a change of tab is a change
    // within one page and not a new page on the stack.
    row("progress tab", ready, "/progress", {"home|Progress · Mivo"});
    row("courses tab", ready, "/courses", {"home|Courses · Mivo"});
    row("sign-in when ready", ready, "/sign-in", {home});
    row("continue", ready, "/continue", {home});
    row("account", ready, "/account", {home, "account|Your profile · Mivo"});
    row("account profile", ready, "/account/profile",
        {home, "account|Your profile · Mivo", "account/profile|Update your details · Mivo"});
    row("unknown account page", ready, "/account/other", {home, "not-found|Page not found · Mivo"});
    row("notifications", ready, "/notifications", {home, "notifications|Notifications · Mivo"});
    row("badges", ready, "/badges", {home, "badges|Badges · Mivo"});
    row("library", ready, "/library", {home, "library|Library · Mivo"});
    row("about", ready, "/about", {home, "about|About Mivo · Mivo"});
    row("highlights", ready, "/library/highlights",
        {home, "library|Library · Mivo", "library/highlights|All highlights · Mivo"});
    // The format and the location are part of the key: "format=pdf&at=12" ends it with "/pdf/12".
    // Without a query both parts are empty, which leaves the two slashes at the end of the next
    // row's key.
    row("reading with a query", ready, "/library/b1/read?format=pdf&at=12",
        {home, "library|Library · Mivo", "library/b1/read/pdf/12|Mivo"});
    row("reading without a query", ready, "/library/b1/read",
        {home, "library|Library · Mivo", "library/b1/read//|Mivo"});
    row("store", ready, "/store", {home, "store|Store · Mivo"});
    // Unlike the reader's key, this one leaves the query out. pagesAboveHomeKeepTheirKeys() shows
    // what follows from that.
    row("store browse", ready, "/store/books?q=x&sale=true",
        {home, "store|Store · Mivo", "store/books|All books · Mivo"});
    row("store book with a Persian slug", ready, "/store/book/%D8%B4%D8%A7%D8%B2%D8%AF%D9%87",
        {home, "store|Store · Mivo", "store/book/شازده|Store · Mivo"});
    row("cart", ready, "/store/cart", {home, "store|Store · Mivo", "store/cart|Cart · Mivo"});
    row("orders", ready, "/store/orders",
        {home, "store|Store · Mivo", "store/orders|Orders · Mivo"});
    row("order", ready, "/store/orders/o1",
        {home, "store|Store · Mivo", "store/orders/o1|Orders · Mivo"});
    // Unknown pages below the account, the tutor and a course end in a not-found page; below the
    // store, home is shown alone.
    row("unknown store page shows home alone", ready, "/store/gifts", {home});
    row("plus", ready, "/plus", {home, "plus|Mivo Plus · Mivo"});
    row("tutor", ready, "/tutor", {home, "tutor|Your tutor · Mivo"});
    row("submission", ready, "/tutor/submissions/s1",
        {home, "tutor|Your tutor · Mivo", "tutor/submissions/s1|Practice with a tutor · Mivo"});
    row("unknown tutor page", ready, "/tutor/sessions/s1",
        {home, "not-found|Page not found · Mivo"});
    row("sample when ready", ready, "/sample", {home, "sample|Sample lesson · Mivo"});
    row("course", ready, "/courses/sv", {home, "courses/sv|Mivo"});
    row("lesson", ready, "/courses/sv/lessons/n1",
        {home, "courses/sv|Mivo", "courses/sv/lessons/n1|Mivo"});
    // The path is split before its segments are decoded. "a%2Fb" is therefore one segment and
    // means the course "a/b"; decoded first, it would fall into "a" and "b" and name another page.
    row("encoded slash stays in its segment", ready, "/courses/a%2Fb/lessons/x%20y",
        {home, "courses/a/b|Mivo", "courses/a/b/lessons/x y|Mivo"});
    row("practice", ready, "/courses/sv/practice/n1",
        {home, "courses/sv|Mivo", "courses/sv/practice/n1|Practice with a tutor · Mivo"});
    row("section exam", ready, "/courses/sv/exams/s1",
        {home, "courses/sv|Mivo", "courses/sv/exams/s1|Section exam · Mivo"});
    row("placement", ready, "/courses/sv/placement",
        {home, "courses/sv|Mivo", "courses/sv/placement|Placement test · Mivo"});
    row("retake", ready, "/courses/sv/retake",
        {home, "courses/sv|Mivo", "courses/sv/retake|Retake · Mivo"});
    // The not-found page lies directly on home. Going back from it leads there and not to the
    // course named in the path.
    row("unknown course page drops the course", ready, "/courses/sv/notes",
        {home, "not-found|Page not found · Mivo"});
    // Empty segments are dropped, so "/courses//sv//" reads as "courses" and "sv" and gives the
    // same key as the plain path.
    row("doubled slashes", ready, "/courses//sv//", {home, "courses/sv|Mivo"});
    row("unknown path", ready, "/nowhere", {home, "not-found|Page not found · Mivo"});
}

void TestRouteTable::pagesOfPhaseAndUri() {
    QFETCH(SessionPhase, phase);
    QFETCH(QString, uri);
    QFETCH(QStringList, pages);
    PhaseHost& shown = host(phase);
    // The host may have served earlier rows. Checking the phase first tells a session that has
    // moved on from a wrong list of pages.
    QCOMPARE(shown.session->phase(), phase);
    QCOMPARE(shown.pages(uri), pages);
}

void TestRouteTable::titlesInPersian() {
    // A host of its own, since the locale is changed below: on the shared one, the change would
    // carry over into the rows of the table. The keys stay the same in both languages and just the
    // titles are translated.
    PhaseHost persian(SessionPhase::ready);
    persian.context.setLocale(QLocale(QLocale::Persian, QLocale::Iran));
    QCOMPARE(persian.pages(QStringLiteral("/courses/sv/exams/s1")),
             (QStringList{"home|یادگیری · میوو", "courses/sv|میوو",
                          "courses/sv/exams/s1|آزمون بخش · میوو"}));
}

// Rows of URI, class name without its namespace, and the values the screen should hold. The list
// is empty for screens that take nothing from the route.
void TestRouteTable::everyUriShowsItsScreen_data() {
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QStringList>("arguments");
    const QStringList none;
    QTest::newRow("learn") << "/"
                           << "HomeScreen" << QStringList{"tab=learn"};
    QTest::newRow("progress") << "/progress"
                              << "HomeScreen" << QStringList{"tab=progress"};
    QTest::newRow("account") << "/account"
                             << "AccountScreen" << none;
    QTest::newRow("profile") << "/account/profile"
                             << "ProfileCompletionScreen" << QStringList{"onboarding=no"};
    QTest::newRow("notifications") << "/notifications"
                                   << "NotificationsScreen" << none;
    QTest::newRow("badges") << "/badges"
                            << "BadgesScreen" << none;
    QTest::newRow("library") << "/library"
                             << "LibraryScreen" << none;
    QTest::newRow("about") << "/about"
                           << "AboutScreen" << none;
    QTest::newRow("highlights") << "/library/highlights"
                                << "HighlightsScreen" << none;
    QTest::newRow("store") << "/store"
                           << "StoreScreen" << none;
    // A flag is on when its value is "1": "sale=1" gives yes, while "free=true" gives no. The
    // search text arrives decoded.
    QTest::newRow("browse")
        << "/store/books?q=%D8%B3%DB%8C%D8%A8&category=c&sale=1&free=true&sort=new"
        << "StoreBrowseScreen"
        << QStringList{"query=سیب", "category=c", "saleOnly=yes", "freeOnly=no", "sort=new"};
    QTest::newRow("browse without a query")
        << "/store/books"
        << "StoreBrowseScreen"
        << QStringList{"query=", "category=", "saleOnly=no", "freeOnly=no", "sort="};
    QTest::newRow("store book") << "/store/book/a%2Fb"
                                << "StoreBookScreen" << QStringList{"slug=a/b"};
    QTest::newRow("cart") << "/store/cart"
                          << "StoreCartScreen" << none;
    QTest::newRow("orders") << "/store/orders"
                            << "StoreOrdersScreen" << none;
    QTest::newRow("order") << "/store/orders/o1"
                           << "StoreOrderScreen" << QStringList{"orderId=o1"};
    // The billing screen is opened here without a skill, so both values are absent and shown as
    // "none".
    QTest::newRow("plus") << "/plus"
                          << "BillingScreen" << QStringList{"skillId=none", "skillName=none"};
    QTest::newRow("tutor") << "/tutor"
                           << "TutorScreen" << none;
    QTest::newRow("submission") << "/tutor/submissions/s%201"
                                << "TutorSubmissionScreen" << QStringList{"submissionId=s 1"};
    QTest::newRow("course") << "/courses/a%2Fb"
                            << "CourseScreen" << QStringList{"courseId=a/b"};
    QTest::newRow("practice") << "/courses/sv/practice/n1"
                              << "TutorPracticeScreen" << QStringList{"courseId=sv", "nodeKey=n1"};
    QTest::newRow("sample") << "/sample"
                            << "LessonPlayerScreen"
                            << QStringList{QStringLiteral("lesson=سلام و احوال\u200cپرسی"),
                                           "client=no",
                                           "enrollmentId=none",
                                           "nodeKey=none",
                                           "subtitle=",
                                           "secondText=",
                                           "viewOnly=no",
                                           "next=none"};
    QTest::newRow("not found") << "/nowhere"
                               << "NotFound" << none;
}

void TestRouteTable::everyUriShowsItsScreen() {
    QFETCH(QString, uri);
    QFETCH(QString, screen);
    QFETCH(QStringList, arguments);
    // Made by the first row and used by the rest, so each row starts from wherever the row before
    // it left the router.
    if (!_app)
        _app = std::make_unique<AppRoot>(true);
    // The browse page keeps the state of the query it was made with: each row makes it anew.
    _app->root->routerDelegate().go(QStringLiteral("/store"));
    // Both browse rows lead to the key "store/books". Without the step through the store, the
    // second row would find the page of the first one still there, with its old query.
    _app->root->routerDelegate().go(uri);
    QCOMPARE(QString::fromLatin1(_app->top()->metaObject()->className()),
             QStringLiteral("mivo::") + screen);
    // The pages that take values from the route hold them as the route gave them.
    const auto none = [](const std::optional<QString>& value) { return value.value_or("none"); };
    // Each cast gives null for a screen of another class, so a row compares its values just under
    // the branch of its own screen.
    if (const auto* book = qobject_cast<StoreBookScreen*>(_app->top()))
        QCOMPARE(QStringList{"slug=" + book->slug()}, arguments);
    if (const auto* order = qobject_cast<StoreOrderScreen*>(_app->top()))
        QCOMPARE(QStringList{"orderId=" + order->orderId()}, arguments);
    if (const auto* billing = qobject_cast<BillingScreen*>(_app->top())) {
        QCOMPARE((QStringList{"skillId=" + none(billing->skillId()),
                              "skillName=" + none(billing->skillName())}),
                 arguments);
    }
    if (const auto* submission = qobject_cast<TutorSubmissionScreen*>(_app->top()))
        QCOMPARE(QStringList{"submissionId=" + submission->submissionId()}, arguments);
    if (const auto* practice = qobject_cast<TutorPracticeScreen*>(_app->top())) {
        QCOMPARE(
            (QStringList{"courseId=" + practice->courseId(), "nodeKey=" + practice->nodeKey()}),
            arguments);
    }
    if (const auto* course = qobject_cast<CourseScreen*>(_app->top()))
        QCOMPARE(QStringList{"courseId=" + course->courseId()}, arguments);
    // The browse page took its query into its own state.
    if (const auto* browse = qobject_cast<StoreBrowseScreen*>(_app->top())) {
        const auto flag = [](bool on) { return QString::fromLatin1(on ? "yes" : "no"); };
        QCOMPARE((QStringList{"query=" + browse->searchText(), "category=" + browse->category(),
                              "saleOnly=" + flag(browse->saleOnly()),
                              "freeOnly=" + flag(browse->freeOnly()), "sort=" + browse->sort()}),
                 arguments);
    }
}

void TestRouteTable::pagesAboveHomeKeepTheirKeys() {
    // Uses a root of its own, so that the browse page is made by the first query below and not by
    // an earlier row.
    AppRoot app(true);
    app.root->routerDelegate().go(QStringLiteral("/store/books?q=a"));
    // The address of the widget is what is compared later: a page made anew for the second query
    // would be another object.
    QWidget* browse = app.top();
    // The browse page reads its query without folding it into its key: the page stays, and with
    // it the state it took from its first query (it writes every change back itself).
    app.root->routerDelegate().go(QStringLiteral("/store/books?q=b&sale=1"));
    // Both URIs have the key "store/books", so the router has to keep the widget it already shows.
    QCOMPARE(app.top(), browse);
    auto* screen = qobject_cast<StoreBrowseScreen*>(browse);
    QVERIFY(screen);
    // The second URI asked for "b" and for sale items. The text "a" and the sale filter still off
    // show that the page kept its own state and did not read the query again.
    QCOMPARE(screen->searchText(), QStringLiteral("a"));
    QVERIFY(!screen->saleOnly());
}

MIVO_GUARDED_TEST_MAIN(TestRouteTable)
#include "tst_route_table.moc"
