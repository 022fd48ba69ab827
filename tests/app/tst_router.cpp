/*
 * Drives a router delegate through lists of short text steps and checks where it ends up and what
 * it remembers. The step tables start from a fresh router at "/" with an empty history, and their
 * rows state the resulting URI and the history, oldest first. Two static helpers, the one that
 * finds a URI's parent and the one that splits a path, are checked apart from any router. The
 * remaining tests cover the change signal, a page taken away by the navigator, and paths that
 * cannot be parsed.
 */
#include "app/app_session.h"
#include "app/mivo_route_parser.h"
#include "app/mivo_router_delegate.h"
#include "app/uri_segments.h"
#include "focus_guard.h"
#include "services/core_api.h"
#include "services/memory_secure_store.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace mivo;

namespace {

// A router over a signed-out session that never reaches the network; its pages are one page
// named after the URI.
struct Router {
    // Declaration order matters: the settings need the folder's path, the session holds on to the
    // client and the settings, and the delegate uses the session. Destruction runs the other way,
    // so nothing outlives what it refers to.
    QTemporaryDir folder;
    QSettings preferences{folder.filePath(QStringLiteral("p.ini")), QSettings::IniFormat};
    CoreApi api{QStringLiteral("http://127.0.0.1:9/api/v1"), std::make_unique<MemorySecureStore>()};
    AppSession session{api, preferences};
    // The URI text is the page's first field, and it is the name that pageRemoved is given later.
    MivoRouterDelegate delegate{session, [](QWidget*, const QUrl& uri) {
                                    return QList<MivoRoutePage>{{uri.toString(), {}, {}, {}}};
                                }};

    // Runs the steps ("go /a", "replace /b", "back", "platform /c") one by one.
    void run(const QStringList& steps) {
        // The argument is everything after the first space, so "back" has none and "platform "
        // yields an empty one. "back" is matched as a whole word, which keeps it apart from
        // "backTo /x".
        for (const QString& step : steps) {
            const QString argument = step.section(u' ', 1);
            if (step.startsWith(u"go "))
                delegate.go(argument);
            else if (step.startsWith(u"replace "))
                delegate.replace(argument);
            else if (step == u"back")
                delegate.back();
            else if (step.startsWith(u"backTo "))
                delegate.backTo(argument);
            else if (step.startsWith(u"platform "))
                delegate.setNewRoutePath(MivoRouteParser::parseRouteInformation(argument));
        }
    }

    // Joined with single spaces so that a row can state the whole history as one string; an empty
    // history gives "". The current URI is not part of it.
    QString history() const {
        QStringList uris;
        for (const QUrl& uri : delegate.history())
            uris.append(uri.toString());
        return uris.join(u' ');
    }
};

} // namespace

// Qt Test calls each slot whose name ends in _data to fill a table, then runs the slot of the same
// name once per row. The class is defined in a .cpp file, so the .moc include at the end is
// needed.
class TestRouter : public QObject {
    Q_OBJECT

private slots:
    void navigationSteps_data();
    void navigationSteps();
    void notifications_data();
    void notifications();
    void parentOf_data();
    void parentOf();
    void segmentsAreSplitBeforeDecoding_data();
    void segmentsAreSplitBeforeDecoding();
    void topPageRemovedByTheNavigatorGoesBack();
    void unparsablePathChangesNothing();
};

void TestRouter::navigationSteps_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("history");

    // The first go puts "/" on the history and the second puts "/courses" there; the page being
    // shown stays off it.
    QTest::newRow("go remembers") << QStringList{"go /courses", "go /courses/sv"} << "/courses/sv"
                                  << "/ /courses";
    // Had the second go counted, the history would read "/ /library".
    QTest::newRow("go to the current URI adds nothing")
        << QStringList{"go /library", "go /library"} << "/library"
        << "/";
    QTest::newRow("another query is another URI")
        << QStringList{"go /store/books?q=a", "go /store/books?q=b"} << "/store/books?q=b"
        << "/ /store/books?q=a";
    QTest::newRow("replace never adds")
        << QStringList{"go /store", "replace /store/cart", "replace /store/orders"}
        << "/store/orders"
        << "/";
    // Only the go stored anything, namely "/". The replaces swapped the current URI, so back skips
    // both /store and /store/cart.
    QTest::newRow("back after replaces returns before them")
        << QStringList{"go /store", "replace /store/cart", "replace /store/orders", "back"} << "/"
        << "";
    QTest::newRow("back uses the history first")
        << QStringList{"go /badges", "go /about", "back"} << "/badges"
        << "/";
    // "Next lesson" puts the next lesson in the finished one's place.
    QTest::newRow("a chain of lessons goes back to the roadmap")
        << QStringList{"go /courses",
                       "go /courses/sv",
                       "go /courses/sv/lessons/n1",
                       "replace /courses/sv/lessons/n2",
                       "replace /courses/sv/lessons/n3",
                       "back"}
        << "/courses/sv"
        << "/ /courses";
    // The parent of /courses/sv is /courses, so ending at "/" shows that the history wins over the
    // parent.
    QTest::newRow("back from a course opened from home goes home")
        << QStringList{"go /courses/sv", "back"} << "/"
        << "";
    // A platform route leaves no history, so back falls to parentOf. The lesson that was left is
    // not remembered either.
    QTest::newRow("back without history goes to the parent")
        << QStringList{"platform /courses/sv/lessons/n1", "back"} << "/courses/sv"
        << "";
    QTest::newRow("platform route clears the history")
        << QStringList{"go /library", "platform /store/books", "back"} << "/store"
        << "";
    // A page's own Back to its course: the page left is not remembered, the course is taken off
    // the history when the learner came from it.
    QTest::newRow("back to where the learner came from")
        << QStringList{"go /courses", "go /courses/sv", "go /courses/sv/practice/n1",
                       "backTo /courses/sv"}
        << "/courses/sv"
        << "/ /courses";
    // Before backTo the history is "/ /tutor /tutor/submissions/s1". The course is not its last
    // entry, so nothing is taken off and the practice page is simply dropped; back then takes the
    // submission.
    QTest::newRow("back to elsewhere, then back again")
        << QStringList{"go /tutor", "go /tutor/submissions/s1", "go /courses/sv/practice/n1",
                       "backTo /courses/sv", "back"}
        << "/tutor/submissions/s1"
        << "/ /tutor";
    // After the replace, /courses/sv is both the current URI and the last history entry. backTo
    // removes that entry, leaving "/", and stays on the page.
    QTest::newRow("back to the current URI only drops it from the history")
        << QStringList{"go /courses/sv", "go /about", "replace /courses/sv", "backTo /courses/sv"}
        << "/courses/sv"
        << "/";
    QTest::newRow("back at the root stays") << QStringList{"back"} << "/"
                                            << "";
    QTest::newRow("platform route without path") << QStringList{"platform "} << "/"
                                                 << "";
}

void TestRouter::navigationSteps() {
    QFETCH(QStringList, steps);
    QFETCH(QString, current);
    QFETCH(QString, history);
    Router router;
    router.run(steps);
    QCOMPARE(router.delegate.currentUri().toString(), current);
    QCOMPARE(router.history(), history);
}

void TestRouter::notifications_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("notifications");
    QTest::newRow("go to the current URI") << QStringList{"go /"} << 0;
    QTest::newRow("replace with the current URI") << QStringList{"replace /"} << 0;
    QTest::newRow("go elsewhere") << QStringList{"go /about"} << 1;
    // The URI stays "/", yet the signal is sent, unlike for a go or replace to the current URI.
    QTest::newRow("back at the root still rebuilds") << QStringList{"back"} << 1;
    QTest::newRow("platform route") << QStringList{"platform /about"} << 0;
}

void TestRouter::notifications() {
    QFETCH(QStringList, steps);
    QFETCH(int, notifications);
    Router router;
    // Attached before the steps run, so only their signals are counted.
    QSignalSpy changes(&router.delegate, &MivoRouterDelegate::changed);
    router.run(steps);
    QCOMPARE(changes.size(), notifications);
}

void TestRouter::parentOf_data() {
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("parent");
    QTest::newRow("lesson") << "/courses/sv/lessons/n1"
                            << "/courses/sv";
    // The escaped slash belongs to the course's id: the parent keeps "a%2Fb" as one segment.
    QTest::newRow("lesson of an encoded course") << "/courses/a%2Fb/lessons/n1"
                                                 << "/courses/a%2Fb";
    QTest::newRow("course") << "/courses/sv"
                            << "/courses";
    // Skips /library/b1 and drops the query, whereas /library/highlights goes straight to "/".
    QTest::newRow("reading") << "/library/b1/read?format=pdf"
                             << "/library";
    QTest::newRow("highlights") << "/library/highlights"
                                << "/";
    QTest::newRow("badges alone") << "/badges"
                                  << "/";
    QTest::newRow("under badges") << "/badges/streak"
                                  << "/progress";
    QTest::newRow("store page") << "/store/books?q=x"
                                << "/store";
    QTest::newRow("account page") << "/account/profile"
                                  << "/account";
    QTest::newRow("one segment") << "/notifications"
                                 << "/";
    // Empty segments do not count, so this is treated as /courses/sv.
    QTest::newRow("doubled slashes") << "/courses//sv//"
                                     << "/courses";
    QTest::newRow("anything else") << "/tutor/submissions/s1"
                                   << "/";
}

void TestRouter::parentOf() {
    QFETCH(QString, uri);
    QFETCH(QString, parent);
    QCOMPARE(MivoRouterDelegate::parentOf(QUrl(uri)).toString(QUrl::FullyEncoded), parent);
}

void TestRouter::segmentsAreSplitBeforeDecoding_data() {
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QStringList>("segments");
    QTest::newRow("empty ones dropped")
        << "/library//b1/read/" << QStringList{"library", "b1", "read"};
    // Decoding before splitting would turn "a%2Fb" into two segments, "a" and "b".
    QTest::newRow("encoded slash stays inside")
        << "/courses/a%2Fb/lessons/x%20y" << QStringList{"courses", "a/b", "lessons", "x y"};
    QTest::newRow("Persian slug") << "/store/book/%D8%B4%D8%A7%D8%B2%D8%AF%D9%87"
                                  << QStringList{"store", "book", "شازده"};
    QTest::newRow("root") << "/" << QStringList{};
}

void TestRouter::segmentsAreSplitBeforeDecoding() {
    QFETCH(QString, uri);
    QFETCH(QStringList, segments);
    QCOMPARE(uriSegments(QUrl(uri)), segments);
}

void TestRouter::topPageRemovedByTheNavigatorGoesBack() {
    Router router;
    // Leaves /library on top with "/" and /about in the history.
    router.run({"go /about", "go /library"});
    router.delegate.build(nullptr);
    router.delegate.pageRemoved(QStringLiteral("/about")); // not the top: a new list removed it
    QCOMPARE(router.delegate.currentUri().toString(), QStringLiteral("/library"));
    // Removing the top page acts as back. The parent of /library would be "/", so /about can only
    // come from the history.
    router.delegate.pageRemoved(QStringLiteral("/library"));
    QCOMPARE(router.delegate.currentUri().toString(), QStringLiteral("/about"));
}

void TestRouter::unparsablePathChangesNothing() {
    Router router;
    // "%zz" is no valid escape, and the address below lacks its closing bracket. Both calls report
    // false and must leave the URI and the history as they were.
    QVERIFY(!router.delegate.go(QStringLiteral("/courses/%zz")));
    QVERIFY(!router.delegate.replace(QStringLiteral("http://[::1")));
    QCOMPARE(router.delegate.currentUri().toString(), QStringLiteral("/"));
    QVERIFY(router.delegate.history().isEmpty());
}

MIVO_GUARDED_TEST_MAIN(TestRouter)
#include "tst_router.moc"
