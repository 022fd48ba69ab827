/*
 * Opens the lesson, exam, reading and retake routes against a fake service and checks where each
 * loader page ends: loaded with a screen, failed or missing with a notice, or still loading. A
 * test builds a signed-in host, sets replies by method and path, adds the page that a route
 * function makes, and waits until its state leaves loading. It then reads the state, the screen's
 * values, the notice or the requests that the service received. Replies have to be set before the
 * page is made or retried, because the load takes whatever answer is there. Two tests go below the
 * pages, to the choice of a reading format and to the load of a book's data.
 */
#include "app/mivo_links.h"
#include "app/route_loader_frame.h"
#include "app/route_loader_pages.h"
#include "app/route_loads.h"
#include "focus_guard.h"
#include "frame_host.h"
#include "l10n/app_strings.h"
#include "screens/billing_screen.h"
#include "screens/epub_reader_screen.h"
#include "screens/lesson_player_screen.h"
#include "screens/section_exam_screen.h"
#include "scripted_epub_page.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_notice.h"

#include <QAccessible>
#include <QApplication>
#include <QJsonArray>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace mivo;
using namespace mivo::test;
using namespace std::chrono_literals;

namespace {

// The title is derived from the key, so a test can tell from a title alone which node was chosen:
// the key "n2" gives "n2 title". The defaults describe a node that may be offered as the next
// lesson, and a row overrides just the field it is about.
QJsonObject node(const QString& key, const QString& kind = QStringLiteral("required"),
                 const QString& state = QStringLiteral("available")) {
    return {
        {"key", key}, {"title", key + QStringLiteral(" title")}, {"kind", kind}, {"state", state}};
}

// A signed-in learner enrolled in the course "sv" (enrolment e1), whose lesson "n1" and roadmap
// the service has; the catalogue is loaded unless asked not to be. Loader pages are put into the
// window.
struct Loaders : FrameHost {
    // The window owns the layout. The window belongs to the base, which is built first, so it
    // exists when this initialiser runs.
    QVBoxLayout* layout = new QVBoxLayout(&window);

    // The courses reply is set before enrolled() runs, because enrolled() waits for a catalogue
    // load that needs it. With false no load is asked for here and the enrolments get no reply, so
    // a test can first put a failing catalogue in place.
    explicit Loaders(bool catalogueLoaded = true) {
        setDirection(Qt::LeftToRight);
        // The code is in lower case so that the subtitle check can tell whether it was converted:
        // "sv-a1" has to come out as "SV-A1".
        fake.set("GET", "/api/v1/courses",
                 FakeReply::json(QJsonArray{
                     QJsonObject{{"id", "sv"},
                                 {"code", "sv-a1"},
                                 {"skill", QJsonObject{{"id", "sk1"}, {"name", "Swedish"}}}}}));
        if (catalogueLoaded)
            enrolled(true);
        fake.set("GET", "/api/v1/enrollments/e1/nodes/n1", lesson("interactive"));
        // The second key holds a slash, which shows whether a key is encoded when it becomes part
        // of a path.
        fake.set("GET", "/api/v1/enrollments/e1/roadmap",
                 FakeReply::json(QJsonObject{{"nodes", QJsonArray{node("n1"), node("n/2")}}}));
        show(QSize(1200, 700));
    }

    // The pages go before the host settles the requests, so that the pushes of a closed reader
    // end before the client goes.
    ~Loaders() { qDeleteAll(window.findChildren<RouteLoaderFrame*>(Qt::FindDirectChildrenOnly)); }

    // Changes the enrolment reply and then loads the catalogue again. The wait matters: a page
    // added before the load has ended could still work from the earlier enrolments. With false the
    // list is empty, which is a valid answer and not an error.
    void enrolled(bool yes) {
        const QJsonArray items =
            yes ? QJsonArray{QJsonObject{{"id", "e1"}, {"course_id", "sv"}}} : QJsonArray{};
        fake.set("GET", "/api/v1/me/enrollments", FakeReply::json(QJsonObject{{"items", items}}));
        await(session->loadCatalog(true));
    }

    // A well-formed lesson without activities, enough for the player to open. Callers vary just
    // the access mode, and "view_only" is what makes the player report isViewOnly().
    static FakeReply lesson(const QString& access) {
        return FakeReply::json(QJsonObject{{"enrollment_id", "e1"},
                                           {"node", QJsonObject{{"title", "Greetings"}}},
                                           {"access_mode", access}});
    }

    // The layout makes the page a direct child of the window, which is where the destructor looks
    // for pages to delete. The page is returned so that the call can be passed straight to
    // settled().
    RouteLoaderFrame* add(RouteLoaderFrame* page) {
        layout->addWidget(page);
        page->show();
        return page;
    }

    // The page once its load has ended.
    static RouteLoaderFrame* settled(RouteLoaderFrame* page) {
        // Loaded, failed and missing all end the wait, so a caller that needs one of them has to
        // check for it. A page that has already ended meets the condition too: after a retry, the
        // state must be back at loading before this is called, or the end of the first load would
        // pass for that of the second.
        settle([page] { return page->state() != RouteLoaderFrame::State::loading; },
               "the page's load to end");
        return page;
    }

    // Turns the reader's values into "name=value" strings, so that a data row can list what it
    // expects. Just the EPUB reader is described: another screen, or no screen at all, gives an
    // empty list, which is what the PDF row and the row without a readable format expect.
    static QStringList arguments(const RouteLoaderFrame* page) {
        if (const auto* reader = qobject_cast<const EpubReaderScreen*>(page->screen())) {
            return {"location=" + reader->at().value_or("none"), "book=" + reader->book().id(),
                    "bytes=" + QString::number(reader->data().size())};
        }
        return {};
    }

    // The name comes from the meta-object and includes the namespace, as in "mivo::BillingScreen".
    // A page without a screen gives an empty string, so a comparison fails with a readable message
    // instead of following a null pointer.
    static QString screenName(const RouteLoaderFrame* page) {
        return page->screen() ? QString::fromLatin1(page->screen()->metaObject()->className())
                              : QString();
    }

    // The notice's text and link; empty when there is none.
    static QStringList notice(const RouteLoaderFrame* page) {
        // A page may keep a notice that is hidden, so the first visible one counts. A widget is
        // visible only when its ancestors are shown as well, so this needs the window that the
        // host's constructor has shown. The order of the list is text, link label, kind, and the
        // rows of failures_data() follow it.
        for (const MivoNotice* shown : page->findChildren<MivoNotice*>()) {
            if (!shown->isVisible())
                continue;
            return {shown->findChild<DirectedText*>()->text(),
                    shown->findChild<MivoLink*>()->label(),
                    shown->isError() ? QStringLiteral("error") : QStringLiteral("info")};
        }
        return {};
    }
};

} // namespace

// Qt Test runs a slot ending in _data first and then its partner once for each row. The tests that
// need the service build their own Loaders, so replies, session and router start afresh each time.
// The bridge factory is the one thing set up for the whole run.
class TestRouteLoaders : public QObject {
    Q_OBJECT

private slots:
    // The EPUB reader made by its route talks to a scripted page: these tests are about the
    // routes, not the web engine.
    void initTestCase() {
        // The route makes the reader itself, which leaves a test no place to hand in a bridge, so
        // the default is replaced for the class. Each call makes a new page, so one reader's page
        // is not shared with the next.
        EpubReaderScreen::setDefaultBridgeFactory([] {
            return std::make_unique<test::ScriptedEpubPage>(test::ScriptedEpubPage::sampleBook());
        });
    }
    void cleanupTestCase() { EpubReaderScreen::setDefaultBridgeFactory({}); }
    void lessonAndItsNext_data();
    void lessonAndItsNext();
    void nextActionOpensTheNextLesson();
    void lessonEnrolsOnce();
    void failures_data();
    void failures();
    void retryRunsTheLoadAgain();
    void theLoadedScreenTakesTheKeyboardOn_data();
    void theLoadedScreenTakesTheKeyboardOn();
    void timeOutShowsAnErrorAndDropsTheLateResult();
    void signedOutOnUnauthorized();
    void failedCatalogueIsAnErrorNotMissing();
    void exams_data();
    void exams();
    void readingFormat_data();
    void readingFormat();
    void readingOpensItsReader_data();
    void readingOpensItsReader();
    void aBookComesWithTheFileItWasReadFrom();
    void retakeNeedsNoEnrolment();
    void pageGoneBeforeTheResult();
};

// The rows pin down which node is offered next: a required one after the open lesson, passing over
// bonus nodes, and only if it is available. When the following required node needs a subscription
// or is for tutors, nothing is offered.
void TestRouteLoaders::lessonAndItsNext_data() {
    QTest::addColumn<QString>("nodeKey");
    QTest::addColumn<QJsonArray>("roadmap"); // empty: the roadmap request fails
    QTest::addColumn<QString>("next");
    const QJsonArray path{node("n1"), node("n2")};
    QTest::newRow("next required node") << "n1" << path << "next=n2 title";
    QTest::newRow("last required node") << "n2" << path << "next=none";
    QTest::newRow("next needs a subscription")
        << "n1" << QJsonArray{node("n1"), node("n2", "required", "subscription_required")}
        << "next=none";
    QTest::newRow("next is for tutors")
        << "n1" << QJsonArray{node("n1"), node("n2", "required", "tutor_only")} << "next=none";
    // The required and available n2 comes after p1 in the list, yet nothing is offered: the open
    // node is itself not a required one, so it has no next step.
    QTest::newRow("practice node is off the path")
        << "p1" << QJsonArray{node("n1"), node("p1", "practice"), node("n2")} << "next=none";
    // From n1 the direct neighbour is b1, which is passed over, and n2 is offered. Taking simply
    // the following entry of the list would give "b1 title".
    QTest::newRow("bonus nodes are skipped")
        << "n1" << QJsonArray{node("n1"), node("b1", "bonus"), node("n2")} << "next=n2 title";
    // A lost roadmap costs the learner just the way to the next lesson. The lesson itself still
    // has to load, as the state check in the test demands of this row too.
    QTest::newRow("roadmap fails") << "n1" << QJsonArray{} << "next=none";
}

// Loads one lesson with the row's roadmap and checks what the loader handed to the player: the
// lesson, the client, the enrolment, the node, the subtitle, the access mode and the next lesson.
void TestRouteLoaders::lessonAndItsNext() {
    QFETCH(QString, nodeKey);
    QFETCH(QJsonArray, roadmap);
    QFETCH(QString, next);
    Loaders host;
    host.fake.set("GET", "/api/v1/enrollments/e1/nodes/" + nodeKey.toUtf8(),
                  Loaders::lesson(QStringLiteral("view_only")));
    // Replaces the roadmap that the host set. Both replies have to be in place before
    // lessonRoute() makes the page, or the load could meet the default ones.
    host.fake.set("GET", "/api/v1/enrollments/e1/roadmap",
                  roadmap.isEmpty() ? FakeReply::json(QJsonObject{{"error", "x"}}, 500)
                                    : FakeReply::json(QJsonObject{{"nodes", roadmap}}));
    RouteLoaderFrame* page = Loaders::settled(host.add(lessonRoute("sv", nodeKey, &host.window)));
    QCOMPARE(page->state(), RouteLoaderFrame::State::loaded);
    QCOMPARE(Loaders::screenName(page), QStringLiteral("mivo::LessonPlayerScreen"));
    auto* player = qobject_cast<LessonPlayerScreen*>(page->screen());
    QVERIFY(player);
    QCOMPARE(player->lesson().title(), QStringLiteral("Greetings"));
    // The player needs the client for its own requests once the lesson is open.
    QVERIFY(player->api());
    QCOMPARE(player->enrollmentId(), std::optional<QString>("e1"));
    QCOMPARE(player->nodeKey(), std::optional(nodeKey));
    // The code as the course page writes it, whatever case the service gave.
    QCOMPARE(player->subtitle(), QStringLiteral("Swedish · SV-A1"));
    QVERIFY(player->isViewOnly());
    // A missing title becomes "none", so one column covers both outcomes: the bonus row compares
    // "next=n2 title", the last node "next=none".
    QCOMPARE(QStringLiteral("next=") + player->nextTitle().value_or(QStringLiteral("none")), next);
    // Title and action have to come and go together. A title without an action would offer a step
    // that does nothing, and an action without a title would have no label.
    QCOMPARE(bool(player->onNext()), player->nextTitle().has_value());
}

// Uses the host's own roadmap, n1 followed by "n/2", so the action has to build a path from a key
// with a slash in it.
void TestRouteLoaders::nextActionOpensTheNextLesson() {
    Loaders host;
    RouteLoaderFrame* page = Loaders::settled(host.add(lessonRoute("sv", "n1", &host.window)));
    auto* player = qobject_cast<LessonPlayerScreen*>(page->screen());
    QVERIFY(player && player->onNext());
    QCOMPARE(player->nextTitle(), std::optional<QString>("n/2 title"));
    // The page was put into the window by hand, which does not move the router. The two steps
    // build the history a learner would have, home, course and lesson, so that the action has a
    // lesson entry to replace.
    host.router->go(MivoLinks::course("sv"));
    host.router->go(MivoLinks::lesson("sv", "n1"));
    // onNext() returns the function to run, and the second pair of parentheses runs it.
    player->onNext()();
    // The key is one segment of the path.
    QCOMPARE(host.uri(), QStringLiteral("/courses/sv/lessons/n%2F2"));
    // The next lesson takes the finished one's place: back leads to the roadmap.
    QCOMPARE(host.router->history(), QList<QUrl>({QUrl("/"), QUrl("/courses/sv")}));
}

// Starts without an enrolment, so opening the lesson has to create one. The exam page that follows
// in the same session has to find it instead of asking again.
void TestRouteLoaders::lessonEnrolsOnce() {
    Loaders host;
    host.enrolled(false);
    // The id in the reply leads on to the next request: with "e1" the lesson is fetched from
    // /api/v1/enrollments/e1/nodes/n1, which the host has set.
    host.fake.set("POST", "/api/v1/courses/sv/enrollments",
                  FakeReply::json(QJsonObject{{"id", "e1"}, {"course_id", "sv"}}));
    QCOMPARE(Loaders::settled(host.add(lessonRoute("sv", "n1", &host.window)))->state(),
             RouteLoaderFrame::State::loaded);
    QCOMPARE(Loaders::settled(host.add(examRoute("sv", std::nullopt, &host.window)))->state(),
             RouteLoaderFrame::State::failed); // no placement test scripted; enrolled all the same
    // Two pages needed an enrolment and one request was made. A second request here would mean
    // that the exam page did not see the enrolment made for the lesson.
    QCOMPARE(host.fake.requestsTo("/api/v1/courses/sv/enrollments").size(), 1);
}

// Each row holds the course asked for, the reply to the lesson request, and the notice expected as
// text, link label and kind.
void TestRouteLoaders::failures_data() {
    QTest::addColumn<QString>("courseId");
    QTest::addColumn<FakeReply>("lesson");
    QTest::addColumn<QStringList>("notice");
    // Shared by the rows whose cause has no message of its own: the learner sees the same text
    // whether the service failed or its answer could not be read.
    const QStringList unexpected{"Something went wrong. Please try again.", "Try again", "error"};
    // The catalogue holds just "sv", so "de" is not found there. The lesson reply of this row is a
    // good one, so the notice can come from the course alone. It is information with a way out,
    // not an error with a retry, since asking again would not help.
    QTest::newRow("unknown course") << "de" << Loaders::lesson("interactive")
                                    << QStringList{"Page not found", "Go to Learn", "info"};
    QTest::newRow("service error")
        << "sv" << FakeReply::json(QJsonObject{{"error", "x"}}, 500) << unexpected;
    // The status is a success and the body is valid JSON, but "node" holds a string. The failure
    // therefore has to come from reading the lesson, not from the request.
    QTest::newRow("reply of the wrong shape")
        << "sv" << FakeReply::json(QJsonObject{{"node", "not an object"}}) << unexpected;
    // Every step is read while the lesson opens: one that could not be shown fails it here.
    const QJsonObject badLaterStep{
        {"activities",
         QJsonArray{
             QJsonObject{
                 {"blocks", QJsonArray{QJsonObject{{"type", "text"},
                                                   {"payload", QJsonObject{{"text", "Hej"}}}}}}},
             QJsonObject{{"sequence", 2},
                         {"blocks", QJsonArray{QJsonObject{
                                        {"type", "exercise"},
                                        {"payload", QJsonObject{{"question_type", "true_false"},
                                                                {"is_true", "yes"}}}}}}}}}};
    // The first step is a good text block and the second has the string "yes" for is_true. If
    // steps were read when the learner reaches them, this lesson would load and break at step two;
    // here it has to fail before it opens.
    QTest::newRow("exercise of the wrong type on a later step")
        << "sv"
        << FakeReply::json(QJsonObject{
               {"enrollment_id", "e1"}, {"node", badLaterStep}, {"access_mode", "interactive"}})
        << unexpected;
    // A code the app knows chooses its own message, unlike the 500 with an unknown body above. The
    // link and the kind stay those of an error that can be retried.
    QTest::newRow("service error with a known code")
        << "sv" << FakeReply::json(QJsonObject{{"code", "too_many_checks"}}, 429)
        << QStringList{"You've checked a lot of answers in a short time. Please wait a moment.",
                       "Try again", "error"};
}

void TestRouteLoaders::failures() {
    QFETCH(QString, courseId);
    QFETCH(FakeReply, lesson);
    QFETCH(QStringList, notice);
    Loaders host;
    // Replaces the lesson reply alone. Catalogue, enrolment and roadmap stay good, so the notice
    // is due to the row's course or reply.
    host.fake.set("GET", "/api/v1/enrollments/e1/nodes/n1", lesson);
    RouteLoaderFrame* page = Loaders::settled(host.add(lessonRoute(courseId, "n1", &host.window)));
    QCOMPARE(Loaders::notice(page), notice);
    // A page that fails must leave the session as it was: the learner stays signed in and other
    // pages keep working.
    QCOMPARE(host.session->phase(), SessionPhase::ready);
}

// A failed page has to recover in place: the same page object goes from failed to loading to
// loaded, with no new route.
void TestRouteLoaders::retryRunsTheLoadAgain() {
    Loaders host;
    host.fake.set("GET", "/api/v1/enrollments/e1/nodes/n1",
                  FakeReply::json(QJsonObject{{"error", "x"}}, 500));
    RouteLoaderFrame* page = Loaders::settled(host.add(lessonRoute("sv", "n1", &host.window)));
    QCOMPARE(page->state(), RouteLoaderFrame::State::failed);

    // The service recovers before the link is used, so the second load can end well.
    host.fake.set("GET", "/api/v1/enrollments/e1/nodes/n1", Loaders::lesson("interactive"));
    page->findChild<MivoLink*>()->activate();
    // The state has to be back at loading as soon as activate() returns. This also makes the next
    // wait meaningful, as settled() would accept the old failed state at once.
    QCOMPARE(page->state(), RouteLoaderFrame::State::loading);
    QCOMPARE(Loaders::settled(page)->state(), RouteLoaderFrame::State::loaded);
    // One failed request and one retry make two. A higher count would mean that the page repeated
    // the load by itself.
    QCOMPARE(host.fake.requestsTo("/api/v1/enrollments/e1/nodes/n1").size(), 2);
}

// The two rows guard opposite errors: losing the keyboard when the waiting view is replaced by the
// screen, and taking it away from a field the user has moved to while the page loads.
void TestRouteLoaders::theLoadedScreenTakesTheKeyboardOn_data() {
    QTest::addColumn<bool>("inWaitingPage"); // else a field beside the page has the focus
    QTest::newRow("focus in the waiting page") << true;
    QTest::newRow("focus elsewhere") << false;
}

// Holds the lesson's answer so that the page stays in its loading view while the focus is placed,
// then lets the load end and looks at where the focus is.
void TestRouteLoaders::theLoadedScreenTakesTheKeyboardOn() {
    QFETCH(bool, inWaitingPage);
    Loaders host;
    auto* field = new QLineEdit(&host.window);
    field->setAccessibleName(QStringLiteral("elsewhere"));
    host.layout->addWidget(field);
    // A widget gets the keyboard focus only in an active window; before that, focusWidget() could
    // not tell the two rows apart.
    host.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
    host.fake.set("GET", "/api/v1/enrollments/e1/nodes/n1",
                  Loaders::lesson("interactive").parked());
    RouteLoaderFrame* page = host.add(lessonRoute("sv", "n1", &host.window));
    // The request has to have arrived and be held before releaseHeld() is called, which releases
    // what is held at that moment.
    settle([&] { return host.fake.heldCount() == 1; }, "the lesson's request");
    if (inWaitingPage) {
        // The waiting page is entered on its loading view, heard as busy, not on the way back,
        // where a Space pressed at once would leave it.
        QVERIFY(mivoFocusEntry(page));
        QWidget* waiting = QApplication::focusWidget();
        QVERIFY2(waiting && waiting->inherits("mivo::MivoLoading"),
                 qPrintable(FocusGuard::describe(waiting)));
        // The loading view is checked through the accessibility interface, as a screen reader
        // would meet it: with the localised "loading" text as its name and the busy state set.
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(waiting);
        QCOMPARE(node->text(QAccessible::Name),
                 AppStrings::of(page).text(QStringLiteral("loading")));
        QVERIFY(node->state().busy);
    } else {
        // The Tab reason makes this look like a move by keyboard, the case in which losing the
        // focus would hurt most.
        field->setFocus(Qt::TabFocusReason);
    }
    host.fake.releaseHeld();
    QCOMPARE(Loaders::settled(page)->state(), RouteLoaderFrame::State::loaded);
    // Given once the screen's parts have shown.
    if (inWaitingPage)
        QTRY_VERIFY(QApplication::focusWidget() &&
                    page->screen()->isAncestorOf(QApplication::focusWidget()));
    // In the first row this is read after the wait above; in the second there was none, so it is
    // the focus as the load left it.
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    if (inWaitingPage) {
        QVERIFY2(page->screen()->isAncestorOf(focus), focus->metaObject()->className());
        // It is not enough that the focus is somewhere inside the screen: it has to be on the
        // first tab stop. value(0) gives null for an empty list, so a screen without stops fails
        // the comparison instead of crashing.
        QCOMPARE(focus, mivoTabStops(page->screen()).value(0));
    } else {
        QCOMPARE(focus, field);
    }
}

// Covers both halves of a time-out: the page gives up and shows a notice, and the answer that
// arrives afterwards must not open the lesson behind the user's back.
void TestRouteLoaders::timeOutShowsAnErrorAndDropsTheLateResult() {
    Loaders host;
    // A good answer, but too late.
    host.fake.set("GET", "/api/v1/enrollments/e1/nodes/n1",
                  Loaders::lesson("interactive").parked());
    // Added behind the parked answer, not in its place: the first request takes the held one and
    // the retry takes this one.
    host.fake.on("GET", "/api/v1/enrollments/e1/nodes/n1", Loaders::lesson("interactive"));
    // The limit of 300 ms is given to the route so that the test need not sit out a longer one.
    // The parked answer makes sure that the limit is reached.
    RouteLoaderFrame* page =
        Loaders::settled(host.add(lessonRoute("sv", "n1", &host.window, 300ms)));
    QCOMPARE(Loaders::notice(page),
             (QStringList{"The server took too long to answer. Please try again.", "Try again",
                          "error"}));

    // The late answer, once handled, changes nothing; a retry asks again.
    host.fake.releaseHeld();
    // Until the client has no reply outstanding, the late answer may still be on its way, and the
    // two checks below would pass without having tested anything.
    QTRY_VERIFY(noOutstandingReply(host.api));
    QCOMPARE(page->state(), RouteLoaderFrame::State::failed);
    QVERIFY(!page->screen());
    page->findChild<MivoLink*>()->activate();
    QCOMPARE(Loaders::settled(page)->state(), RouteLoaderFrame::State::loaded);
    QCOMPARE(host.fake.requestsTo("/api/v1/enrollments/e1/nodes/n1").size(), 2);
}

void TestRouteLoaders::signedOutOnUnauthorized() {
    Loaders host;
    // The 401 on the lesson makes the client try to refresh its session, and the refusal of that
    // refresh is what signs the learner out. Both replies are needed to get there.
    host.fake.set("GET", "/api/v1/enrollments/e1/nodes/n1",
                  FakeReply::json(QJsonObject{{"code", "unauthorized"}}, 401));
    host.fake.set("POST", "/api/v1/auth/refresh",
                  FakeReply::json(QJsonObject{{"code", "invalid_session"}}, 401));
    // settled() is not used, because this page is expected to stay at loading and the wait would
    // run out. The session's phase shows when the work is done.
    RouteLoaderFrame* page = host.add(lessonRoute("sv", "n1", &host.window));
    QTRY_COMPARE(host.session->phase(), SessionPhase::signedOut);
    // No error is shown: the sign-in page follows.
    QCOMPARE(page->state(), RouteLoaderFrame::State::loading);
}

// When the catalogue could not be loaded, nobody knows whether the course exists. The page must
// therefore offer a retry and not claim that the course is missing.
void TestRouteLoaders::failedCatalogueIsAnErrorNotMissing() {
    Loaders host(false);
    host.fake.set("GET", "/api/v1/courses", FakeReply::json(QJsonObject{{"error", "x"}}, 503));
    // The enrolments get a good, empty answer, so the failure is due to the courses alone.
    host.fake.set("GET", "/api/v1/me/enrollments",
                  FakeReply::json(QJsonObject{{"items", QJsonArray{}}}));
    RouteLoaderFrame* page = Loaders::settled(host.add(retakeRoute("sv", &host.window)));
    QCOMPARE(page->state(), RouteLoaderFrame::State::failed);

    // The retry has to ask for the catalogue again, now with an answer. The course comes without a
    // skill this time, and the retake page has to load all the same.
    host.fake.set("GET", "/api/v1/courses",
                  FakeReply::json(QJsonArray{QJsonObject{{"id", "sv"}, {"code", "SV1"}}}));
    page->findChild<MivoLink*>()->activate();
    QCOMPARE(Loaders::settled(page)->state(), RouteLoaderFrame::State::loaded);
}

// The path column is encoded while the screen's value is not: the key "s 1" is requested as
// "s%201" and has to reach the screen as "s 1".
void TestRouteLoaders::exams_data() {
    QTest::addColumn<std::optional<QString>>("section");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("arguments");
    const QJsonObject pending{{"id", "a1"}};
    QTest::newRow("section exam") << std::optional<QString>("s 1")
                                  << "/api/v1/enrollments/e1/sections/s%201/exam"
                                  << QStringList{"enrollmentId=e1", "sectionKey=s 1",
                                                 "definition=pending_attempt,pending_review",
                                                 "placement=no", "pending=yes"};
    // Without a section the route opens the placement test and the section key is empty. The reply
    // is the same as in the row above, but its pending_attempt is null, so nothing pending is
    // shown.
    QTest::newRow("placement") << std::optional<QString>() << "/api/v1/enrollments/e1/placement"
                               << QStringList{"enrollmentId=e1", "sectionKey=",
                                              "definition=pending_attempt,pending_review",
                                              "placement=yes", "pending=no"};
}

void TestRouteLoaders::exams() {
    QFETCH(std::optional<QString>, section);
    QFETCH(QString, path);
    QFETCH(QStringList, arguments);
    Loaders host;
    // The placement test shows its pending attempt, a section exam its pending review.
    host.fake.set("GET", path.toUtf8(),
                  FakeReply::json(QJsonObject{{"pending_attempt", QJsonValue::Null},
                                              {"pending_review", QJsonObject{{"id", "r1"}}}}));
    RouteLoaderFrame* page = Loaders::settled(host.add(examRoute("sv", section, &host.window)));
    QCOMPARE(Loaders::screenName(page), QStringLiteral("mivo::SectionExamScreen"));
    const auto* screen = qobject_cast<const SectionExamScreen*>(page->screen());
    QVERIFY(screen);
    // Flattens the screen's values into the form of the row. Listing both keys of the definition
    // shows that the whole reply reached the screen, the null entry included.
    const QStringList shown{"enrollmentId=" + screen->enrollmentId(),
                            "sectionKey=" + screen->sectionKey(),
                            "definition=" + screen->exam().keys().join(u','),
                            QStringLiteral("placement=") + (screen->isPlacement() ? "yes" : "no"),
                            QStringLiteral("pending=") + (screen->result() ? "yes" : "no")};
    QCOMPARE(shown, arguments);
}

// The rows spell out the rule: the asked format if the book has it, otherwise EPUB before PDF,
// otherwise nothing.
void TestRouteLoaders::readingFormat_data() {
    QTest::addColumn<QStringList>("formats");
    QTest::addColumn<std::optional<QString>>("asked");
    QTest::addColumn<std::optional<QString>>("chosen");
    const std::optional<QString> pdf("pdf");
    const std::optional<QString> epub("epub");
    const std::optional<QString> none;
    QTest::newRow("pdf asked and offered") << QStringList{"epub", "pdf"} << pdf << pdf;
    QTest::newRow("pdf asked, only epub") << QStringList{"epub"} << pdf << epub;
    // PDF is listed first here, so EPUB has to win by preference and not by its place in the list.
    QTest::newRow("nothing asked, both") << QStringList{"pdf", "epub"} << none << epub;
    QTest::newRow("epub asked, only pdf") << QStringList{"pdf"} << epub << pdf;
    // A book may have formats and still none that can be read. The answer is then empty and not
    // the format that was asked for.
    QTest::newRow("neither offered") << QStringList{"mobi"} << pdf << none;
}

void TestRouteLoaders::readingFormat() {
    QFETCH(QStringList, formats);
    QFETCH(std::optional<QString>, asked);
    QFETCH(std::optional<QString>, chosen);
    const LibraryBook book = LibraryBook::fromJson(
        QJsonObject{{"id", "b1"}, {"formats", QJsonArray::fromStringList(formats)}});
    // The namespace has to be written out: inside this slot the plain name means the slot itself,
    // which hides the function under test.
    QCOMPARE(mivo::readingFormat(book, asked), chosen);
}

void TestRouteLoaders::readingOpensItsReader_data() {
    QTest::addColumn<QStringList>("formats");
    QTest::addColumn<std::optional<QString>>("asked");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QStringList>("arguments");
    // The nine bytes are the file that the test serves, "%PDF-1.7" with eight characters and a
    // newline. The EPUB row gets the same file, which is enough because the reader's page is
    // scripted. No format is asked for, so EPUB is taken although PDF is listed first.
    QTest::newRow("epub at a location")
        << QStringList{"pdf", "epub"} << std::optional<QString>() << "EpubReaderScreen"
        << QStringList{"location=epubcfi(/6/4)", "book=b1", "bytes=9"};
    // The PDF reader is built: it shows no placeholder arguments.
    QTest::newRow("pdf asked") << QStringList{"pdf", "epub"} << std::optional<QString>("pdf")
                               << "BookReaderScreen" << QStringList{};
    // The empty screen name marks the row in which no reader may open.
    QTest::newRow("no readable format")
        << QStringList{} << std::optional<QString>() << "" << QStringList{};
}

// Follows a book through the three requests of its load: the library for its formats, the link for
// the chosen format, and the file behind that link.
void TestRouteLoaders::readingOpensItsReader() {
    QFETCH(QStringList, formats);
    QFETCH(std::optional<QString>, asked);
    QFETCH(QString, screen);
    QFETCH(QStringList, arguments);
    Loaders host;
    host.fake.set(
        "GET", "/api/v1/me/library",
        FakeReply::json(QJsonObject{
            {"items",
             QJsonArray{QJsonObject{
                 {"book", QJsonObject{{"id", "b1"},
                                      {"formats", QJsonArray::fromStringList(formats)}}}}}}}));
    // The link leads back to the fake service's own origin, so the file is served by the reply
    // below and the download stays within the test.
    host.fake.set(
        "POST", "/api/v1/me/library/b1/download-link",
        FakeReply::json(QJsonObject{{"url", QString::fromUtf8(host.fake.origin() + "/files/b1")}}));
    host.fake.set("GET", "/files/b1",
                  FakeReply::text(200, "application/octet-stream", "%PDF-1.7\n"));
    RouteLoaderFrame* page = Loaders::settled(
        host.add(readRoute("b1", asked, QStringLiteral("epubcfi(/6/4)"), &host.window)));
    // The library alone settles this case, so the page has to end as missing before a download
    // link is asked for.
    if (screen.isEmpty()) {
        QCOMPARE(page->state(), RouteLoaderFrame::State::missing);
        QVERIFY(host.fake.requestsTo("/api/v1/me/library/b1/download-link").isEmpty());
        return;
    }
    QCOMPARE(Loaders::screenName(page), "mivo::" + screen);
    QCOMPARE(Loaders::arguments(page), arguments);
    // The format sent has to match the reader that opens, or a reader would be handed a file of
    // the other kind. first() needs a recorded request.
    const QJsonValue sent =
        host.fake.requestsTo("/api/v1/me/library/b1/download-link").first().json();
    QCOMPARE(sent[QStringLiteral("format")].toString(),
             screen == u"EpubReaderScreen" ? QStringLiteral("epub") : QStringLiteral("pdf"));
}

// The downloaded file stays open past its folder's removal, for the PDF reader's renderers to
// map: it holds the bytes.
void TestRouteLoaders::aBookComesWithTheFileItWasReadFrom() {
    Loaders host;
    host.fake.set(
        "GET", "/api/v1/me/library",
        FakeReply::json(QJsonObject{
            {"items", QJsonArray{QJsonObject{
                          {"book", QJsonObject{{"id", "b1"}, {"formats", QJsonArray{"pdf"}}}}}}}}));
    host.fake.set(
        "POST", "/api/v1/me/library/b1/download-link",
        FakeReply::json(QJsonObject{{"url", QString::fromUtf8(host.fake.origin() + "/files/b1")}}));
    host.fake.set("GET", "/files/b1",
                  FakeReply::text(200, "application/octet-stream", "%PDF-1.7\n%%EOF\n"));
    // Calls the load itself, with no page or screen around it, so that the data can be inspected
    // before a reader takes it over.
    const ReadRouteData data =
        await(loadReadRoute(host.session.get(), QStringLiteral("b1"), QStringLiteral("pdf")));
    QCOMPARE(data.bytes, QByteArray("%PDF-1.7\n%%EOF\n"));
    QVERIFY(data.file && data.file->isOpen());
    // The name has to be gone from the disk while the handle checked above is still open. Both
    // together show that the content lives on through the handle alone.
    QVERIFY(!QFile::exists(data.file->fileName()));
    // Reading starts at the current position, which the load may have moved, so the file is set
    // back to its start before the comparison.
    QVERIFY(data.file->seek(0));
    QCOMPARE(data.file->readAll(), data.bytes);
}

void TestRouteLoaders::retakeNeedsNoEnrolment() {
    Loaders host;
    // Takes the enrolment away and sets no reply for creating one. The skill on the billing
    // screen, "sk1" and "Swedish", then has to come from the catalogue's course entry.
    host.enrolled(false);
    RouteLoaderFrame* page = Loaders::settled(host.add(retakeRoute("sv", &host.window)));
    QCOMPARE(Loaders::screenName(page), QStringLiteral("mivo::BillingScreen"));
    const auto* billing = qobject_cast<const BillingScreen*>(page->screen());
    QVERIFY(billing);
    QCOMPARE(billing->skillId(), std::optional<QString>(QStringLiteral("sk1")));
    QCOMPARE(billing->skillName(), std::optional<QString>(QStringLiteral("Swedish")));
    QVERIFY(host.fake.requestsTo("/api/v1/courses/sv/enrollments").isEmpty());
}

// The user leaves while the lesson is still loading. The answer then arrives for a page that no
// longer exists and has to be dropped without touching it.
void TestRouteLoaders::pageGoneBeforeTheResult() {
    Loaders host;
    // The content of the answer does not matter, as no page is left to show it; it has to be held
    // until the page is gone.
    host.fake.set("GET", "/api/v1/enrollments/e1/nodes/n1", FakeReply().parked());
    QPointer<RouteLoaderFrame> page = host.add(lessonRoute("sv", "n1", &host.window));
    QTRY_COMPARE(host.fake.heldCount(), 1);
    // Deleting the page also takes it out of the window's children, so the host's destructor does
    // not meet it again.
    delete page;
    host.fake.releaseHeld();
    QTRY_VERIFY(noOutstandingReply(host.api));
    QCOMPARE(host.session->phase(), SessionPhase::ready);
}

MIVO_GUARDED_TEST_MAIN(TestRouteLoaders)
#include "tst_route_loaders.moc"
