/*
 * Builds every link through MivoLinks and checks that the builders, the router's parent rule, the
 * route table and the course roadmap agree on it. Qt Test runs a slot ending in _data first and
 * then its partner once for each row, with QFETCH reading the columns by name. A link is compared
 * as text, then parsed as a QUrl for parentOf and buildPages, and read back with uriSegments and
 * queryValue. Nothing is shared between rows, since a fixture is made anew wherever pages are
 * built.
 */
#include "app/mivo_links.h"
#include "app/mivo_router_delegate.h"
#include "app/route_table.h"
#include "app/uri_segments.h"
#include "focus_guard.h"
#include "models/course_roadmap_rules.h"
#include "screen_fixture.h"

#include <QTest>

using namespace mivo;
using namespace mivo::test;

class TestLinks : public QObject {
    Q_OBJECT

private slots:
    void everyPath_data();
    void everyPath();
    void identifiersAndValuesArriveUnchanged_data();
    void identifiersAndValuesArriveUnchanged();
    void queryValues_data();
    void queryValues();
    void roadmapRoutesAreTheLinks_data();
    void roadmapRoutesAreTheLinks();
};

void TestLinks::everyPath_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("parent"); // where back leads without history
    QTest::addColumn<QString>("page");   // the top page the route table shows for it

    // The last three arguments have the same type, so a swapped parent and page would compile; the
    // order is link, path, parent, page, as in the columns.
    const auto row = [](const char* name, const QString& link, const char* path, const char* parent,
                        const char* page) {
        QTest::newRow(name) << link << QString::fromUtf8(path) << QString::fromUtf8(parent)
                            << QString::fromUtf8(page);
    };
    // Home is its own parent, so going back from it without history stays at "/".
    row("home", MivoLinks::home(), "/", "/", "home");
    row("sign-in", MivoLinks::signIn(), "/sign-in", "/", "home");
    row("sample", MivoLinks::sample(), "/sample", "/", "sample");
    // Progress and courses have addresses of their own, but the page on top is still the one named
    // "home".
    row("progress", MivoLinks::progress(), "/progress", "/", "home");
    row("courses", MivoLinks::courses(), "/courses", "/", "home");
    row("course", MivoLinks::course("sv"), "/courses/sv", "/courses", "courses/sv");
    // Back skips the "lessons" step: the parent is the course itself, not "/courses/sv/lessons".
    // Practice and exams follow the same rule.
    row("lesson", MivoLinks::lesson("sv", "n1"), "/courses/sv/lessons/n1", "/courses/sv",
        "courses/sv/lessons/n1");
    row("practice", MivoLinks::practice("sv", "n1"), "/courses/sv/practice/n1", "/courses/sv",
        "courses/sv/practice/n1");
    row("exam", MivoLinks::exam("sv", "s1"), "/courses/sv/exams/s1", "/courses/sv",
        "courses/sv/exams/s1");
    row("placement", MivoLinks::placement("sv"), "/courses/sv/placement", "/courses/sv",
        "courses/sv/placement");
    row("retake", MivoLinks::retake("sv"), "/courses/sv/retake", "/courses/sv",
        "courses/sv/retake");
    row("library", MivoLinks::library(), "/library", "/", "library");
    // The highlights lie under "/library" in the path, yet back leads to "/", unlike the reader
    // below, which goes back to "/library".
    row("highlights", MivoLinks::highlights(), "/library/highlights", "/", "library/highlights");
    // The page name ends with the format and the place, each after its own slash. Both are missing
    // here, which leaves "read//"; a place alone gives "read//12".
    row("reader", MivoLinks::bookReader("b1"), "/library/b1/read", "/library", "library/b1/read//");
    // A slash inside a value is written as %2F in the query, while the page name carries the
    // decoded value.
    row("reader with format and place", MivoLinks::bookReader("b1", "epub", "epubcfi(/6/4)"),
        "/library/b1/read?format=epub&at=epubcfi(%2F6%2F4)", "/library",
        "library/b1/read/epub/epubcfi(/6/4)");
    row("reader with a place only", MivoLinks::bookReader("b1", std::nullopt, "12"),
        "/library/b1/read?at=12", "/library", "library/b1/read//12");
    row("store", MivoLinks::store(), "/store", "/", "store");
    row("store browse", MivoLinks::storeBrowse(), "/store/books", "/store", "store/books");
    // Designated initializers must follow the order in which the fields are declared. The space
    // becomes a plus and a true flag becomes 1. The page name leaves the query out, so a changed
    // filter still names the same page.
    row("store browse, every value",
        MivoLinks::storeBrowse({.query = "red fox",
                                .category = "novels",
                                .sale = true,
                                .free = true,
                                .sort = "newest"}),
        "/store/books?q=red+fox&category=novels&sale=1&free=1&sort=newest", "/store",
        "store/books");
    row("store browse, offers", MivoLinks::storeBrowse({.sale = true, .sort = "biggest_discount"}),
        "/store/books?sale=1&sort=biggest_discount", "/store", "store/books");
    row("store book", MivoLinks::storeBook("the-book"), "/store/book/the-book", "/store",
        "store/book/the-book");
    row("cart", MivoLinks::cart(), "/store/cart", "/store", "store/cart");
    row("orders", MivoLinks::orders(), "/store/orders", "/store", "store/orders");
    row("order", MivoLinks::order("o1"), "/store/orders/o1", "/store", "store/orders/o1");
    row("plus", MivoLinks::plus(), "/plus", "/", "plus");
    row("tutor", MivoLinks::tutor(), "/tutor", "/", "tutor");
    // The parent is "/", not "/tutor", although the path suggests otherwise.
    row("submission", MivoLinks::submission("s1"), "/tutor/submissions/s1", "/",
        "tutor/submissions/s1");
    row("account", MivoLinks::account(), "/account", "/", "account");
    row("profile", MivoLinks::profile(), "/account/profile", "/account", "account/profile");
    row("notifications", MivoLinks::notifications(), "/notifications", "/", "notifications");
    row("badges", MivoLinks::badges(), "/badges", "/", "badges");
    row("about", MivoLinks::about(), "/about", "/", "about");
}

void TestLinks::everyPath() {
    QFETCH(QString, link);
    QFETCH(QString, path);
    QFETCH(QString, parent);
    QFETCH(QString, page);
    // The text is compared before any parsing, so a difference in the encoding alone fails the
    // row.
    QCOMPARE(link, path);
    QCOMPARE(MivoRouterDelegate::parentOf(QUrl(link)), QUrl(parent));
    ScreenFixture ready;
    // The last page in the list is the one on top; the list must not be empty, since last() needs
    // an element.
    QCOMPARE(buildPages(&ready.window, QUrl(link)).last().name, page);
}

// The awkward ids hold characters with a meaning of their own in a URL, or ones outside ASCII. The
// roadmap test uses these rows again.
void TestLinks::identifiersAndValuesArriveUnchanged_data() {
    QTest::addColumn<QString>("id");
    QTest::newRow("plain") << "sv-1";
    QTest::newRow("slash") << "a/b";
    QTest::newRow("space and plus") << "a b+c";
    QTest::newRow("query characters") << "x?y=1&z#w";
    // The id is the literal text "100%25"; decoding it once too often would give "100%".
    QTest::newRow("percent") << "100%25";
    QTest::newRow("Persian") << "سیب‌زمینی";
}

void TestLinks::identifiersAndValuesArriveUnchanged() {
    // Each id stays one segment, and back from below a course returns to that same course.
    QFETCH(QString, id);
    const QUrl lesson(MivoLinks::lesson(id, id));
    // With "a/b" there must be four segments: courses, a/b, lessons, a/b. An unencoded slash would
    // make six.
    QCOMPARE(uriSegments(lesson), (QStringList{"courses", id, "lessons", id}));
    ScreenFixture ready;
    // Page names hold the decoded ids, so "a/b" shows here as "courses/a/b/lessons/a/b".
    QCOMPARE(buildPages(&ready.window, lesson).last().name, "courses/" + id + "/lessons/" + id);
    QCOMPARE(MivoRouterDelegate::parentOf(lesson), QUrl(MivoLinks::course(id)));
    QCOMPARE(uriSegments(QUrl(MivoLinks::bookReader(id))), (QStringList{"library", id, "read"}));
    QCOMPARE(uriSegments(QUrl(MivoLinks::storeBook(id))), (QStringList{"store", "book", id}));

    const QUrl reader(MivoLinks::bookReader("b1", id, id));
    QCOMPARE(MivoLinks::queryValue(reader, MivoQueryName::format), std::optional(id));
    QCOMPARE(MivoLinks::queryValue(reader, MivoQueryName::at), std::optional(id));
    // The sale flag is left unset, and the last check of this test expects the name to be absent
    // rather than present with a false value.
    const QUrl browse(MivoLinks::storeBrowse({.query = id, .category = id, .sort = id}));
    QCOMPARE(MivoLinks::queryValue(browse, MivoQueryName::query), std::optional(id));
    QCOMPARE(MivoLinks::queryValue(browse, MivoQueryName::category), std::optional(id));
    QCOMPARE(MivoLinks::queryValue(browse, MivoQueryName::sort), std::optional(id));
    QVERIFY(!MivoLinks::queryValue(browse, MivoQueryName::sale));
}

void TestLinks::queryValues_data() {
    QTest::addColumn<QString>("uri");
    QTest::addColumn<std::optional<QString>>("q");
    // An absent name gives no value at all, which differs from the empty string of the next two
    // rows.
    QTest::newRow("absent") << "/store/books?sale=1" << std::optional<QString>();
    QTest::newRow("empty") << "/store/books?q=" << std::optional<QString>("");
    QTest::newRow("without a value") << "/store/books?q" << std::optional<QString>("");
    // A plus means a space and %2B a real plus. The pluses must be replaced before the percent
    // decoding, or "%2B1" would end as a space and a 1.
    QTest::newRow("form encoded") << "/store/books?q=red+fox%2B1"
                                  << std::optional<QString>("red fox+1");
    QTest::newRow("first of two") << "/store/books?q=a&q=b" << std::optional<QString>("a");
    // %71 is the letter q, so names are decoded before they are compared.
    QTest::newRow("encoded name") << "/store/books?%71=a" << std::optional<QString>("a");
}

void TestLinks::queryValues() {
    QFETCH(QString, uri);
    QFETCH(std::optional<QString>, q);
    QCOMPARE(MivoLinks::queryValue(QUrl(uri), MivoQueryName::query), q);
}

void TestLinks::roadmapRoutesAreTheLinks_data() {
    // Called first because it adds the "id" column, which the extra row below needs.
    identifiersAndValuesArriveUnchanged_data();
    QTest::newRow("dots") << "..";
}

// The course roadmap's rules live below the links and write their routes themselves: in the very
// shape of the links, for any course id and key.
void TestLinks::roadmapRoutesAreTheLinks() {
    QFETCH(QString, id);
    // The id serves as both the node's key and the course id, so each route has to encode it in
    // both places.
    const auto node = [&id](const char* kind, const char* state) {
        return RoadmapNode::fromJson({{"key", id}, {"kind", kind}, {"state", state}});
    };
    // The kind and the state decide together: a required node opens its lesson, a tutor bonus
    // opens its practice even while locked, and a node that needs a subscription leads to the plus
    // page instead of the lesson.
    QCOMPARE(roadmapNodeRoute(node("required", "current"), id),
             std::optional(MivoLinks::lesson(id, id)));
    QCOMPARE(roadmapNodeRoute(node("tutor_bonus", "locked"), id),
             std::optional(MivoLinks::practice(id, id)));
    QCOMPARE(roadmapNodeRoute(node("required", "subscription_required"), id),
             std::optional(MivoLinks::plus()));
    const RoadmapExam exam = RoadmapExam::fromJson({{"section_key", id}, {"state", "available"}});
    QCOMPARE(roadmapExamGate(exam, id).route, std::optional(MivoLinks::exam(id, id)));
    // The result is dereferenced without a check, so both states must give an entry: "available"
    // leads to the placement and "confirmed" to the retake.
    QCOMPARE(placementEntry("available", id)->route, std::optional(MivoLinks::placement(id)));
    QCOMPARE(placementEntry("confirmed", id)->route, std::optional(MivoLinks::retake(id)));
}

MIVO_GUARDED_TEST_MAIN(TestLinks)
#include "tst_links.moc"
