/*
 * Checks how library books, reading states and annotations are read from JSON, and how positions,
 * bookmarks and annotations are written back. Reading is covered by the rows of reads_data(),
 * which reads() runs under a fixed clock. The other tests build records directly or from small
 * JSON texts and cover the round trip, the ordering of undated positions and copying with changes.
 * The render functions serve both kinds of test, and the expected local times rely on
 * initTestCase() having set the zone.
 */
#include "record_fixtures.h"
#include "services/clock.h"
#include "services/records/book_annotation.h"
#include "services/records/library_book.h"
#include "services/records/reading_state.h"

#include <QTest>

using namespace mivo;
using namespace mivo::test;

namespace {

// The 250 milliseconds show that a time taken from the clock keeps its fraction: an undated
// bookmark is expected at 15:30:00.250 local.
const QDateTime readingTime(QDate(2025, 1, 10), QTime(12, 0, 0, 250), Qt::UTC);

// A missing progress must stay distinct from 0, so it is shown as a word.
QString progress(const std::optional<double>& value) {
    return value ? QString::number(*value) : QStringLiteral("none");
}

QString book(const QJsonObject& json) {
    const LibraryBook b = LibraryBook::fromJson(json);
    return QStringList{b.id(),
                       b.title(),
                       b.author(),
                       b.categories().join(','),
                       b.coverUrl(),
                       b.formats().join(','),
                       b.pageCount() ? QString::number(*b.pageCount()) : "none",
                       b.hasPdf() ? "pdf" : "no pdf",
                       b.hasEpub() ? "epub" : "no epub"}
        .join('|');
}

QString position(const ReadingPosition& p) {
    return QStringList{p.locator(), progress(p.progress()), describe(p.updatedAt())}.join('|');
}

QString bookmark(const ReadingBookmark& b) {
    return QStringList{b.id(), b.locator(), b.label(), progress(b.progress()),
                       describe(b.createdAt())}
        .join('|');
}

QString annotation(const ReadingAnnotation& a) {
    return QStringList{a.id(), a.locator(), a.quote(), a.color(), a.note(), a.chapter()}.join('|');
}

// The position comes first, followed by bookmarks and then annotations. A missing position is
// spelled out so that the parts after it cannot be mistaken for one.
QString state(const QJsonObject& json) {
    const ReadingState s = ReadingState::fromJson(json);
    QStringList parts{s.position() ? position(*s.position()) : QStringLiteral("no position")};
    for (const ReadingBookmark& b : s.bookmarks())
        parts.append(bookmark(b));
    for (const ReadingAnnotation& a : s.annotations())
        parts.append(annotation(a));
    return parts.join(" / ");
}

QString bookAnnotation(const QJsonObject& json) {
    const BookAnnotation b = BookAnnotation::fromJson(json);
    return QStringList{annotation(b.annotation()), b.bookId(), b.bookTitle(), b.coverUrl()}.join(
        " / ");
}

// QJsonObject keeps its keys sorted, so the expected texts list them alphabetically and not in the
// order in which they were written.
QByteArray compact(const QJsonObject& json) {
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

} // namespace

class TestReadingRecords : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useTestTimeZone(); }
    void reads_data();
    void reads();
    void writingAndReadingBackKeepsTheRecord();
    void undatedPositionIsOlderThanAnyDatedOne();
    void copyWithChangesOnlyWhatItIsGiven();
};

void TestReadingRecords::reads_data() {
    addReadColumns();

    QTest::newRow("book defaults")
        << QByteArray("{}") << Render(book) << "||||||none|no pdf|no epub";
    // The number among the formats is dropped and 320.6 pages are cut to 320. Formats match by
    // exact case, so "PDF" stays in the list but does not count as having a PDF.
    QTest::newRow("book formats compare whole texts")
        << QByteArray(R"({"id":"b1","title":"Röda rummet","author":"Strindberg",
            "cover_url":"https://c/1.jpg","formats":["epub",3,"PDF"],"page_count":320.6})")
        << Render(book) << "b1|Röda rummet|Strindberg||https://c/1.jpg|epub,PDF|320|no pdf|epub";
    // Of the four entries only the first has a text slug. The others are skipped without a
    // failure, although a categories value that is not a list does fail.
    QTest::newRow("book categories take text slugs of objects")
        << QByteArray(R"({"categories":[{"slug":"novel"},{},null,{"slug":5}],
            "formats":["pdf"]})")
        << Render(book) << "|||novel||pdf|none|pdf|no epub";
    QTest::newRow("book categories as text")
        << QByteArray(R"({"categories":"novel"})") << Render(book) << typeFailure;

    // A position that is not an object is treated as absent, while its neighbour bookmarks must be
    // a list, as a later row shows.
    QTest::newRow("state position of wrong type is ignored")
        << QByteArray(R"({"position":"none","bookmarks":[{"id":"k1","locator":"12",
            "created_at":"2025-01-09T08:00:00Z"}]})")
        << Render(state) << "no position / k1|12||none|utc 2025-01-09 08:00:00.000";
    // The raw string needs the delimiter j because the JSON contains )" after the locator, which
    // would end a plain R"( string early. The missing date becomes the epoch, 03:30 in the test
    // zone.
    QTest::newRow("state position without date dates from the epoch")
        << QByteArray(R"j({"position":{"locator":"epubcfi(/6/4)","progress":0.25}})j")
        << Render(state) << "epubcfi(/6/4)|0.25|local 1970-01-01 03:30:00.000";
    QTest::newRow("state position with unreadable date")
        << QByteArray(R"({"position":{"updated_at":"later"}})") << Render(state)
        << "|none|local 1970-01-01 03:30:00.000";
    // Once the position is an object, its fields are checked strictly, in contrast to the ignored
    // text position above.
    QTest::newRow("state position field of wrong type")
        << QByteArray(R"({"position":{"progress":"half"}})") << Render(state) << typeFailure;
    // An undated bookmark gets the current time, whereas an undated position gets the epoch.
    QTest::newRow("bookmark without date is made now")
        << QByteArray(R"({"bookmarks":[null,{"id":"k1","label":"Kapitel 2","progress":0.5}]})")
        << Render(state) << "no position / k1||Kapitel 2|0.5|local 2025-01-10 15:30:00.250";
    QTest::newRow("annotation defaults to yellow")
        << QByteArray(R"({"annotations":[{"id":"h1","locator":"3.40","quote":"hej"}]})")
        << Render(state) << "no position / h1|3.40|hej|yellow||";
    QTest::newRow("state bookmarks as object")
        << QByteArray(R"({"bookmarks":{}})") << Render(state) << typeFailure;
    QTest::newRow("state annotation field of wrong type")
        << QByteArray(R"({"annotations":[{"note":false}]})") << Render(state) << typeFailure;

    // The annotation's own fields lie in the same flat object as the book's fields, not in a
    // nested one. The date is not rendered, but the next row shows that its type is checked.
    QTest::newRow("book annotation shares its object")
        << QByteArray(R"({"id":"h1","locator":"4","quote":"q","color":"green","note":"n",
            "chapter":"Ett","book_id":"b1","book_title":"Röda rummet","cover_url":"u",
            "updated_at":"2025-01-09T08:00:00Z"})")
        << Render(bookAnnotation) << "h1|4|q|green|n|Ett / b1 / Röda rummet / u";
    QTest::newRow("book annotation date as number")
        << QByteArray(R"({"id":"h1","updated_at":1736409600})") << Render(bookAnnotation)
        << typeFailure;
}

void TestReadingRecords::reads() {
    const Clock::Fixed now(readingTime);
    QTEST(currentReadOutcome(), "expected");
}

void TestReadingRecords::writingAndReadingBackKeepsTheRecord() {
    // Local noon is 08:30 UTC in the test zone. The 5 milliseconds would be lost if times were
    // written in whole seconds.
    const QDateTime localNoon(QDate(2025, 1, 10), QTime(12, 0, 0, 5), Qt::LocalTime);

    // An absent progress is written as null, so the key stays in the JSON, and null must read back
    // as absent.
    const ReadingPosition position(QStringLiteral("12.05"), std::nullopt, localNoon);
    QCOMPARE(compact(position.toJson()),
             R"({"locator":"12.05","progress":null,"updated_at":"2025-01-10T08:30:00.005Z"})");
    const ReadingPosition positionBack = ReadingPosition::fromJson(position.toJson());
    QCOMPARE(positionBack.progress(), std::nullopt);
    // QDateTime compares instants, so local noon equals 08:30 UTC. The time spec therefore needs
    // its own check: what was written from a local time comes back in UTC.
    QCOMPARE(positionBack.updatedAt(), localNoon);
    QCOMPARE(positionBack.updatedAt().timeSpec(), Qt::UTC);

    // The bookmark below has no created_at and takes this time, which makes its written form
    // predictable.
    const Clock::Fixed now(localNoon);
    const ReadingBookmark bookmark = ReadingBookmark::fromJson(jsonObject(R"j({"id":"local-1",
        "locator":"epubcfi(/6/2)","label":"Start","progress":0.125})j"));
    QCOMPARE(compact(bookmark.toJson()),
             R"({"created_at":"2025-01-10T08:30:00.005Z","id":"local-1","label":"Start",)"
             R"j("locator":"epubcfi(/6/2)","progress":0.125})j");
    const ReadingBookmark bookmarkBack = ReadingBookmark::fromJson(bookmark.toJson());
    // The leading :: picks the render function, as the local variable of the same name hides it
    // here. The same goes for annotation below.
    QCOMPARE(::bookmark(bookmarkBack), "local-1|epubcfi(/6/2)|Start|0.125|utc 2025-01-10 "
                                       "08:30:00.005");

    const ReadingAnnotation annotation(QStringLiteral("h1"), QStringLiteral("3"),
                                       QStringLiteral("قول"), QStringLiteral("blue"),
                                       QStringLiteral("یادداشت"), QStringLiteral("فصل"));
    QCOMPARE(::annotation(ReadingAnnotation::fromJson(annotation.toJson())),
             ::annotation(annotation));
}

// An undated position dates from the epoch, so it loses against one dated just a second later.
// Were it given the current time, as bookmarks are, it would count as newer than saved positions.
void TestReadingRecords::undatedPositionIsOlderThanAnyDatedOne() {
    const ReadingPosition undated = ReadingPosition::fromJson(jsonObject(R"({"locator":"1"})"));
    const ReadingPosition dated =
        ReadingPosition::fromJson(jsonObject(R"({"updated_at":"1970-01-01T00:00:01Z"})"));
    QVERIFY(undated.updatedAt() < dated.updatedAt());
}

// Fields left out of the braces keep their old value. Designated initializers have to follow the
// order in which the members are declared.
void TestReadingRecords::copyWithChangesOnlyWhatItIsGiven() {
    const ReadingAnnotation annotation(QStringLiteral("local-7"), QStringLiteral("3"),
                                       QStringLiteral("q"), QStringLiteral("yellow"),
                                       QStringLiteral("old"), QStringLiteral("c"));
    QCOMPARE(::annotation(annotation.copyWith({.note = QStringLiteral("new")})),
             "local-7|3|q|yellow|new|c");
    // A null QString counts as given and clears the note. A copy that took an empty text for "not
    // given" would keep "old" here.
    QCOMPARE(::annotation(annotation.copyWith(
                 {.id = QStringLiteral("h9"), .color = QStringLiteral("pink"), .note = QString()})),
             "h9|3|q|pink||c");
}

QTEST_GUILESS_MAIN(TestReadingRecords)
#include "tst_reading_records.moc"
