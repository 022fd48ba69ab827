/*
 * Runs ReadingSync, which keeps the position, bookmarks and highlights of one learner in one book,
 * against an in-memory service and in-memory preferences. SyncFixture joins the three: a test
 * seeds the service or the stored document, loads a sync, edits through it, then compares what was
 * sent, what the service holds and what was written. Edits are stored on the device first and
 * pushed afterwards, so many tests break, delay or cut off the push and check that nothing is lost
 * or doubled. A fixture must outlive the syncs made from it.
 */
#include "await.h"
#include "message_capture.h"
#include "reading_service.h"
#include "settle.h"
#include "signed_in_client.h"

#include "services/clock.h"
#include "services/memory_preferences.h"
#include "services/reading/reading_sync.h"
#include "services/settings_preferences.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace mivo;
using namespace mivo::test;
using namespace std::chrono_literals;

namespace {

const QString account = QStringLiteral("u1");
const QString book = QStringLiteral("b1");
const QByteArray bookPath = "/api/v1/me/library/b1";
// A fixed moment for what the service holds. Tests state local times as seconds from it, so their
// outcome does not hang on the machine's clock.
const QDateTime serverTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);

// Milliseconds and UTC give the form in which times are expected in the stored document, such as
// 2026-03-01T10:00:00.000Z.
QString iso(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODateWithMs);
}

QJsonObject positionJson(const QString& locator, const QDateTime& at) {
    return {{"locator", locator}, {"progress", 0.25}, {"updated_at", iso(at)}};
}

// The label follows from the locator, "3" giving "L3", and the progress is a JSON null, so a
// loaded bookmark also covers an absent progress.
QJsonObject bookmarkJson(const QString& id, const QString& locator) {
    return {{"id", id},
            {"locator", locator},
            {"label", "L" + locator},
            {"progress", QJsonValue()},
            {"created_at", iso(serverTime)}};
}

QJsonObject highlightJson(const QString& id, const QString& locator, const QString& color) {
    return {{"id", id},       {"locator", locator}, {"quote", "Q" + locator},
            {"color", color}, {"note", ""},         {"chapter", "C"}};
}

QStringList idsOf(const QList<ReadingBookmark>& bookmarks) {
    QStringList ids;
    for (const ReadingBookmark& bookmark : bookmarks)
        ids.append(bookmark.id());
    return ids;
}

// Joins id and colour, as in "h2:green", so that one comparison checks the order, the identity and
// the colour of the highlights.
QStringList idsOf(const QList<ReadingAnnotation>& annotations) {
    QStringList ids;
    for (const ReadingAnnotation& annotation : annotations)
        ids.append(annotation.id() + u':' + annotation.color());
    return ids;
}

// A row for each kind of item a learner adds: a bookmark and a highlight.
void itemKindRows() {
    QTest::addColumn<bool>("highlight");
    QTest::newRow("bookmark") << false;
    QTest::newRow("highlight") << true;
}

// Preferences that count the writes that reach them.
class CountingPreferences : public MemoryPreferences {
public:
    // Only setText() is counted, and the value is still stored. Writes made by a test itself count
    // too, so a test sets writes back to 0 before the part it measures.
    void setText(const QString& key, const QString& value) override {
        ++writes;
        MemoryPreferences::setText(key, value);
    }

    int writes = 0;
};

// One book's reading sync against a reading service kept in memory.
struct SyncFixture {
    // The service is installed into this client's fake. Members are destroyed in reverse order, so
    // the client outlives the service and the preferences.
    SignedInClient client;
    ReadingService service;
    std::shared_ptr<CountingPreferences> preferences = std::make_shared<CountingPreferences>();

    SyncFixture() { service.install(client.fake); }
    // A sync declared after the fixture is destroyed before it and can leave a push under way.
    // Waiting here keeps the client, service and preferences alive until no reply is outstanding.
    ~SyncFixture() {
        settle([this] { return noOutstandingReply(client.api); }, "the last push");
    }

    std::unique_ptr<ReadingSync> make(const QString& learner = account) {
        auto sync = std::make_unique<ReadingSync>(client.api, preferences, learner, book,
                                                  QStringLiteral("pdf"));
        // A short delay lets a test see the timed position push without a long wait. A test that
        // needs the timer out of the way sets a longer one.
        sync->setPositionPushDelay(100ms);
        return sync;
    }

    // Returns once load() has finished, including the push it makes: callers look at sent()
    // straight away and find the requests there.
    std::unique_ptr<ReadingSync> loaded(const QString& learner = account) {
        auto sync = make(learner);
        await(sync->load());
        return sync;
    }

    QString key(const QString& learner = account) const {
        return ReadingSync::documentKey(learner, book, QStringLiteral("pdf"));
    }
    std::optional<QString> document() const { return preferences->text(key()); }
    // An absent or unreadable document gives an empty object. A comparison with a JSON false then
    // fails, because a missing member is undefined and not false.
    QJsonObject documentJson() const {
        return QJsonDocument::fromJson(document().value_or(QString()).toUtf8()).object();
    }
    // Goes round ReadingSync, so a test can plant text that the sync would not write itself.
    void storeDocument(const QByteArray& json) {
        preferences->setText(key(), QString::fromUtf8(json));
    }

    // Adds a highlight or a bookmark at "5" whose upload the service stores but whose answer
    // never arrives; gives its local id.
    QString loseTheAnswerOfAnUpload(ReadingSync& sync, bool highlight) {
        // The short timeouts make the client give up soon on the answer that never comes. They
        // stay set for the rest of the test.
        client.api.setTimeouts(allTimeouts(300ms));
        service.broken =
            highlight ? ReadingService::Kind::highlightAdd : ReadingService::Kind::bookmarkAdd;
        service.failure = ReadingService::Failure::timeout;
        QString localId;
        // The two calls differ in when they finish. addAnnotation() gives the new item back
        // without waiting for its upload, while addBookmark() ends with its push, so the
        // bookmark's id has to be read from the list. That list must have been empty before.
        if (highlight) {
            localId = await(sync.addAnnotation("C", "yellow", "5", "quote")).id();
        } else {
            await(sync.addBookmark(QStringLiteral("5"), QStringLiteral("five"), 0.5));
            localId = sync.bookmarks().first().id();
        }
        // Waits until the request has timed out, so the caller starts with an upload of unknown
        // outcome and not with one still running.
        settle([this] { return noOutstandingReply(client.api); }, "the lost answer");
        return localId;
    }

    // Reads of the state are left out, so the list shows changes alone. The book's path is cut
    // off: a position push reads "PUT /position". Order and repeats are kept, which lets tests
    // check both.
    QList<QByteArray> sent() const {
        QList<QByteArray> requests;
        for (const FakeRequest& request : client.fake.requests()) {
            if (ReadingService::kindOf(request) != ReadingService::Kind::state)
                requests.append(request.method + ' ' + request.path().mid(bookPath.size()));
        }
        return requests;
    }
};

} // namespace

class TestReadingSync : public QObject {
    Q_OBJECT

private slots:
    void emptyLoadWritesNothing();
    void unchangedStateIsNotWrittenAgain_data();
    void unchangedStateIsNotWrittenAgain();
    void documentKeepsItsMemberOrder();
    void loadMergesPositions_data();
    void loadMergesPositions();
    void loadMergesListsAndPushesInOrder();
    void readLocalIsLenient_data();
    void readLocalIsLenient();
    void positionPushIsDebounced();
    void positionTimerIsNotRestarted();
    void bookmarks();
    void highlightEditsMerge();
    void uploadRaces_data();
    void uploadRaces();
    void failedUploadKeepsFinishedWork();
    void lostAnswersAreNotUploadedTwice_data();
    void lostAnswersAreNotUploadedTwice();
    void overlappingPushesSettleOnce_data();
    void overlappingPushesSettleOnce();
    void editsThroughAReplacedLocalId_data();
    void editsThroughAReplacedLocalId();
    void createCutOffBeforeItsAnswer_data();
    void createCutOffBeforeItsAnswer();
    void editsAreOnDiskAtOnce_data();
    void editsAreOnDiskAtOnce();
    void checkRemote_data();
    void checkRemote();
    void adoptTakesThePositionClean();
    void disposeSendsTheLastPositionQuietly();
    void learnersKeepTheirOwnState();
    void settingsKeepDocuments();
};

void TestReadingSync::emptyLoadWritesNothing() {
    SyncFixture fixture;
    // Only the reading of the state fails. load() must still finish, announce itself once and
    // leave an explanation in the log.
    fixture.service.broken = ReadingService::Kind::state;
    MessageCapture messages;
    auto sync = fixture.make();
    QSignalSpy changed(sync.get(), &ReadingSync::changed);
    await(sync->load());
    QVERIFY(!sync->position());
    QVERIFY(sync->bookmarks().isEmpty());
    QCOMPARE(changed.size(), 1);
    // Nothing to keep: the book stays without a document.
    QCOMPARE(fixture.document(), std::nullopt);
    QVERIFY(
        messages.messages().join('\n').contains("Reading state stays on this device for now: "));
}

void TestReadingSync::unchangedStateIsNotWrittenAgain_data() {
    QTest::addColumn<bool>("reading");
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<QString>("moveTo");
    QTest::newRow("service unreachable") << true << false << QString();
    QTest::newRow("service holds the same") << true << true << QString();
    QTest::newRow("a move is written") << true << true << QStringLiteral("9");
    QTest::newRow("a book never read, service unreachable") << false << false << QString();
    QTest::newRow("a book never read anywhere") << false << true << QString();
    QTest::newRow("a first move in a book never read") << false << true << QStringLiteral("9");
}

// Opening a book writes the reading state only where the opening changed it: rewriting the
// preferences file holds up the screen that opens.
void TestReadingSync::unchangedStateIsNotWrittenAgain() {
    QFETCH(bool, reading);
    QFETCH(bool, reachable);
    QFETCH(QString, moveTo);
    SyncFixture fixture;
    if (reading) {
        fixture.service.position = positionJson("4.50", serverTime);
        fixture.service.bookmarks = {bookmarkJson("s1", "3")};
        // A first opening writes the document, and the sync is then dropped. The counter starts
        // from 0 afterwards, so the second opening is measured alone.
        fixture.loaded().reset();
        fixture.preferences->writes = 0;
    }
    // Stays empty for a book never read. The comparison below then also checks that opening such a
    // book creates no document.
    const std::optional<QString> stored = fixture.document();

    MessageCapture messages;
    if (!reachable)
        fixture.service.broken = ReadingService::Kind::state;
    auto sync = fixture.loaded();
    QCOMPARE(sync->position().has_value(), reading);
    QCOMPARE(fixture.preferences->writes, 0);
    QCOMPARE(fixture.document(), stored);
    if (!moveTo.isEmpty()) {
        // The count is read before the event loop runs again, so this one write comes from
        // savePosition() itself and not from the push that clears the dirty mark later.
        sync->savePosition(moveTo, 0.9);
        QCOMPARE(fixture.preferences->writes, 1);
        QCOMPARE(fixture.documentJson().value("position").toObject().value("locator"),
                 QJsonValue(moveTo));
    }
}

void TestReadingSync::documentKeepsItsMemberOrder() {
    SyncFixture fixture;
    fixture.service.position = positionJson("4.50", serverTime);
    fixture.service.bookmarks = {bookmarkJson("s1", "3")};
    fixture.service.annotations = {highlightJson("h1", "5", "blue")};
    auto sync = fixture.loaded();
    // Compared as text because QJsonObject sorts its keys, so documentJson() would hide a change
    // of order. The text also shows that "unconfirmed" is left out when no upload is in doubt.
    QCOMPARE(
        fixture.document(),
        QStringLiteral(
            R"({"position":{"locator":"4.50","progress":0.25,"updated_at":"2026-03-01T10:00:00.000Z"},)"
            R"("position_dirty":false,)"
            R"("bookmarks":[{"id":"s1","locator":"3","label":"L3","progress":null,"created_at":"2026-03-01T10:00:00.000Z"}],)"
            R"("annotations":[{"id":"h1","locator":"5","quote":"Q5","color":"blue","note":"","chapter":"C"}],)"
            R"("deleted":[],"annotation_deletes":[],"annotation_edits":{}})"));
}

void TestReadingSync::loadMergesPositions_data() {
    QTest::addColumn<int>("localAge"); // seconds after the server's time; -1000: no local one
    QTest::addColumn<bool>("onServer");
    QTest::addColumn<QString>("locator");
    QTest::addColumn<bool>("pushed");

    // The stored document carries no dirty mark, so the newer time alone decides: a local position
    // from 10:00:01 beats the service's from 10:00:00 and is sent. On equal times the service
    // wins, which avoids a needless push.
    QTest::newRow("local a second newer stays and is sent") << 1 << true << "local" << true;
    QTest::newRow("equal times take the server's") << 0 << true << "server" << false;
    QTest::newRow("older local takes the server's") << -60 << true << "server" << false;
    QTest::newRow("no local position") << -1000 << true << "server" << false;
    QTest::newRow("only a local position is sent") << -60 << false << "local" << true;
}

void TestReadingSync::loadMergesPositions() {
    QFETCH(int, localAge);
    QFETCH(bool, onServer);
    QFETCH(QString, locator);
    QFETCH(bool, pushed);
    SyncFixture fixture;
    if (onServer)
        fixture.service.position = positionJson("server", serverTime);
    // -1000 stands for no stored document at all, so it must not be used as a real age in a row.
    if (localAge != -1000)
        fixture.storeDocument(
            QJsonDocument(
                QJsonObject{{"position", positionJson("local", serverTime.addSecs(localAge))}})
                .toJson());
    auto sync = fixture.loaded();
    QCOMPARE(sync->position()->locator(), locator);
    QCOMPARE(fixture.sent(), pushed ? QList<QByteArray>{"PUT /position"} : QList<QByteArray>());
    // The mark is false whether the position was pushed or taken from the service. Both ways leave
    // the device and the service with the same position.
    QCOMPARE(fixture.documentJson().value("position_dirty"), QJsonValue(false));
    if (pushed)
        QCOMPARE(fixture.service.position.toObject().value("locator"), QJsonValue(locator));
}

void TestReadingSync::loadMergesListsAndPushesInOrder() {
    SyncFixture fixture;
    fixture.service.bookmarks = {bookmarkJson("s1", "1"), bookmarkJson("s2", "2")};
    fixture.service.annotations = {highlightJson("h1", "1", "yellow"),
                                   highlightJson("h2", "2", "yellow"),
                                   highlightJson("h3", "3", "yellow")};
    // One document with something of each kind pending: a newer position, one deletion per list,
    // two edits, and a bookmark and a highlight with local ids. The colour 7 is not text, so of
    // the h3 edit only the note may take effect.
    fixture.storeDocument(
        R"({"position":{"locator":"7","progress":0.5,"updated_at":"2026-03-02T00:00:00Z"},
        "position_dirty":true,
        "bookmarks":[{"id":"s2","locator":"2"},{"id":"local-5","locator":"9","label":"mine"}],
        "annotations":[{"id":"local-6","locator":"8","quote":"q","color":"pink"}],
        "deleted":["s1"],"annotation_deletes":["h1"],
        "annotation_edits":{"h2":{"color":"green"},"h3":{"note":"n","color":7}}})");
    auto sync = fixture.loaded();
    // The order is part of the expectation: position first, then deletions, edits and, last, new
    // items. An upload that fails therefore comes after the deletions and edits have been sent.
    QCOMPARE(fixture.sent(),
             (QList<QByteArray>{"PUT /position", "DELETE /bookmarks/s1", "DELETE /annotations/h1",
                                "PUT /annotations/h2", "PUT /annotations/h3", "POST /annotations",
                                "POST /bookmarks"}));
    // The deleted s1 does not return although the service still listed it at load. The uploaded
    // items trade their local ids for the service's: local-5 becomes bm-2 and local-6 becomes
    // hl-1.
    QCOMPARE(idsOf(sync->bookmarks()), (QStringList{"s2", "bm-2"}));
    QCOMPARE(idsOf(sync->annotations()), (QStringList{"h2:green", "h3:yellow", "hl-1:pink"}));
    QCOMPARE(sync->annotations()[1].note(), "n");
    const QJsonObject document = fixture.documentJson();
    QCOMPARE(document.value("deleted").toArray().size(), 0);
    QCOMPARE(document.value("annotation_deletes").toArray().size(), 0);
    QCOMPARE(document.value("annotation_edits").toObject().size(), 0);
    // Index 1 is h3 here, because h1 has been deleted from the service's list by now.
    QCOMPARE(fixture.service.annotations[1].value("note"), QJsonValue("n"));
}

void TestReadingSync::readLocalIsLenient_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("position"); // locator, or empty for none
    QTest::addColumn<QStringList>("bookmarks");
    QTest::addColumn<bool>("complaint");

    QTest::newRow("dirty only when JSON true")
        << QByteArray(R"({"position":{"locator":"3"},"position_dirty":"true"})") << "3"
        << QStringList() << false;
    QTest::newRow("a position that is not an object")
        << QByteArray(R"({"position":"3","bookmarks":[{"id":"local-1","locator":"2"}]})")
        << QString() << QStringList{"local-1"} << false;
    QTest::newRow("items that are not objects are skipped")
        << QByteArray(
               R"({"bookmarks":[3,"x",null,{"id":"local-1","locator":"2"}],"deleted":[1,"s9"]})")
        << QString() << QStringList{"local-1"} << false;
    // The label 5 has the wrong type, so reading stops with a complaint. The position "5" was read
    // before it and stays, while the faulty bookmark is dropped.
    QTest::newRow("a wrong type keeps what was read before it")
        << QByteArray(R"({"position":{"locator":"5"},"bookmarks":[{"id":"local-1","label":5}]})")
        << "5" << QStringList() << true;
    QTest::newRow("a list of the wrong type")
        << QByteArray(R"({"position":{"locator":"5"},"bookmarks":{}})") << "5" << QStringList()
        << true;
    QTest::newRow("not JSON") << QByteArray("{\"position\":") << QString() << QStringList() << true;
}

void TestReadingSync::readLocalIsLenient() {
    QFETCH(QByteArray, stored);
    QFETCH(QString, position);
    QFETCH(QStringList, bookmarks);
    QFETCH(bool, complaint);
    SyncFixture fixture;
    // With the service's state out of reach, whatever the sync shows can only come from the stored
    // document.
    fixture.service.broken = ReadingService::Kind::state;
    fixture.storeDocument(stored);
    MessageCapture messages;
    auto sync = fixture.loaded();
    QCOMPARE(sync->position() ? sync->position()->locator() : QString(), position);
    QCOMPARE(idsOf(sync->bookmarks()), bookmarks);
    QCOMPARE(messages.messages().join('\n').contains("Could not read the saved reading state: "),
             complaint);
    // No stored text in the table has a JSON false for this member, and one is not JSON at all.
    // The comparison therefore also shows that load() wrote a well-formed document back.
    QCOMPARE(fixture.documentJson().value("position_dirty"), QJsonValue(false));
}

void TestReadingSync::positionPushIsDebounced() {
    SyncFixture fixture;
    fixture.service.position = positionJson("2", serverTime);
    auto sync = fixture.loaded();
    const QString before = *fixture.document();

    // Neither call may touch the document: a null locator names no place, and "2" is where the
    // reader already is, even though the progress differs.
    sync->savePosition(QString(), 0.5);
    sync->savePosition(QStringLiteral("2"), 0.5);
    QCOMPARE(*fixture.document(), before);

    for (int page = 3; page <= 12; ++page)
        sync->savePosition(QString::number(page), page / 100.0);
    // The loop ran without returning to the event loop, so no timer could fire. The document
    // already holds the last position and its dirty mark, which would let a restart send it.
    QCOMPARE(fixture.documentJson().value("position_dirty"), QJsonValue(true));
    QCOMPARE(fixture.documentJson().value("position").toObject().value("locator"),
             QJsonValue("12"));
    // Waiting for the mark, and not just for the request, makes sure that the push was answered
    // and its result written down.
    settle([&] { return fixture.documentJson().value("position_dirty") == QJsonValue(false); },
           "the clean position");
    QCOMPARE(fixture.sent(), QList<QByteArray>{"PUT /position"});
    QCOMPARE(fixture.service.position.toObject().value("locator"), QJsonValue("12"));
    // Nothing is pending any more: a push sends nothing.
    await(sync->flush());
    QCOMPARE(fixture.sent().size(), 1);
}

void TestReadingSync::positionTimerIsNotRestarted() {
    SyncFixture fixture;
    auto sync = fixture.loaded();
    // A reader that keeps scrolling: a new position every 20 ms. A timer restarted by each of
    // them would never push.
    int page = 3;
    QTimer scrolling;
    // The sync is the context object of the connection, so the lambda is no longer called once the
    // sync is gone.
    connect(&scrolling, &QTimer::timeout, sync.get(),
            [&] { sync->savePosition(QString::number(page++), 0.5); });
    scrolling.start(20);
    // Scrolling goes on during this wait. With a delay of 100 ms and a move every 20 ms, a push
    // can only appear if the timer keeps running through the moves.
    QVERIFY(QTest::qWaitFor([&] { return !fixture.sent().isEmpty(); }, 3000));
    scrolling.stop();
    settle([&] { return noOutstandingReply(fixture.client.api); }, "the position push");
    // The timed push may have carried an earlier page than the last one scrolled to. The flush
    // sends what was saved since, and page - 1 is that last page because the lambda increments
    // after use.
    await(sync->flush());
    QCOMPARE(fixture.service.position.toObject().value("locator"),
             QJsonValue(QString::number(page - 1)));
}

void TestReadingSync::bookmarks() {
    SyncFixture fixture;
    fixture.service.bookmarks = {bookmarkJson("s1", "1")};
    auto sync = fixture.loaded();
    QSignalSpy changed(sync.get(), &ReadingSync::changed);

    // Locator "1" is already bookmarked, so the call adds nothing, even with another label. It
    // neither signals a change nor sends a request.
    await(sync->addBookmark(QStringLiteral("1"), QStringLiteral("again"), std::nullopt));
    QCOMPARE(changed.size(), 0);
    QVERIFY(fixture.sent().isEmpty());

    // A local bookmark removed before it is uploaded sends nothing.
    fixture.service.broken = ReadingService::Kind::bookmarkAdd;
    await(sync->addBookmark(QStringLiteral("4"), QStringLiteral("four"), 0.4));
    // One signal for the new bookmark. The failed upload brings no second one, since the list
    // shown to the learner did not change.
    QCOMPARE(changed.size(), 1);
    const QString localId = sync->bookmarks().last().id();
    QVERIFY(localId.startsWith("local-"));
    // Drops the failed upload from the log, so that the check below sees only what the removal
    // sends.
    fixture.client.fake.clearLog();
    await(sync->removeBookmark(localId));
    QVERIFY(fixture.sent().isEmpty());
    fixture.service.broken.reset();

    // A service bookmark is deleted once; a 404 counts as done.
    fixture.service.bookmarks.clear();
    await(sync->removeBookmark(QStringLiteral("s1")));
    // The service no longer has s1 and answers 404. That counts as deleted; if it stayed queued,
    // the deletion would be sent again with later pushes.
    QCOMPARE(fixture.sent(), QList<QByteArray>{"DELETE /bookmarks/s1"});
    QVERIFY(sync->bookmarks().isEmpty());
    QCOMPARE(fixture.documentJson().value("deleted").toArray().size(), 0);
    await(sync->flush());
    QCOMPARE(fixture.sent().size(), 1);
}

void TestReadingSync::highlightEditsMerge() {
    SyncFixture fixture;
    fixture.service.annotations = {highlightJson("h1", "1", "yellow")};
    auto sync = fixture.loaded();
    fixture.service.broken = ReadingService::Kind::highlightEdit;
    // The service refuses edits here, so both calls stay queued. An absent argument means "leave
    // as it is": the second call must add the note without dropping the green colour of the first.
    await(sync->updateAnnotation(QStringLiteral("h1"), QStringLiteral("green"), std::nullopt));
    await(sync->updateAnnotation(QStringLiteral("h1"), std::nullopt, QStringLiteral("a note")));
    QCOMPARE(fixture.documentJson().value("annotation_edits"),
             QJsonValue(QJsonObject{{"h1", QJsonObject{{"color", "green"}, {"note", "a note"}}}}));
    fixture.service.broken.reset();
    await(sync->flush());
    QCOMPARE(fixture.service.annotations[0].value("color"), QJsonValue("green"));
    QCOMPARE(fixture.service.annotations[0].value("note"), QJsonValue("a note"));
    QCOMPARE(fixture.documentJson().value("annotation_edits").toObject().size(), 0);

    // A local highlight carries its values in its upload: nothing is queued for it.
    fixture.service.broken = ReadingService::Kind::highlightAdd;
    const ReadingAnnotation local = await(sync->addAnnotation("C", "yellow", "9", "quote", "note"));
    // addAnnotation() returned before its upload ended. The failure has to be over before the
    // colour changes, or this would test a race instead of an edit to an item that is not uploaded
    // yet.
    settle([&] { return noOutstandingReply(fixture.client.api); }, "the failed upload");
    await(sync->updateAnnotation(local.id(), QStringLiteral("blue"), std::nullopt));
    QCOMPARE(fixture.documentJson().value("annotation_edits").toObject().size(), 0);
    QCOMPARE(sync->annotationById(local.id())->color(), "blue");
    fixture.service.broken.reset();
    await(sync->flush());
    QCOMPARE(fixture.service.annotations.last().value("color"), QJsonValue("blue"));
    // h1 and the new highlight: the retry after the failed upload made one copy, not two.
    QCOMPARE(fixture.service.annotations.size(), 2);
}

void TestReadingSync::uploadRaces_data() {
    QTest::addColumn<QString>("race");
    QTest::newRow("highlight removed while it uploads") << "remove highlight";
    QTest::newRow("bookmark removed while it uploads") << "remove bookmark";
    QTest::newRow("highlight recoloured while it uploads") << "recolour highlight";
}

void TestReadingSync::uploadRaces() {
    QFETCH(QString, race);
    SyncFixture fixture;
    auto sync = fixture.loaded();
    const bool highlight = race.endsWith("highlight");
    const QByteArray path = bookPath + (highlight ? "/annotations" : "/bookmarks");
    // The upload is stored at once but answered only when released.
    fixture.client.fake.on("POST", path, [&fixture](const FakeRequest& request) {
        return fixture.service.answer(request).parked();
    });
    QString localId;
    std::optional<Started<void>> adding;
    if (highlight) {
        localId = await(sync->addAnnotation("C", "yellow", "5", "quote")).id();
    } else {
        // addBookmark() does not end before its push, which is held. Awaiting it would block the
        // test, so it is started here and its result collected after the release.
        adding.emplace(sync->addBookmark(QStringLiteral("5"), QStringLiteral("five"), 0.5));
        localId = sync->bookmarks().last().id();
    }
    settle([&] { return fixture.client.fake.heldCount() == 1; }, "the held upload");

    // The change is made at once; its push follows the one that holds the upload.
    std::optional<Started<bool>> removing;
    std::optional<Started<void>> changing;
    if (race == "remove highlight")
        removing.emplace(sync->removeAnnotation(localId));
    else if (race == "remove bookmark")
        changing.emplace(sync->removeBookmark(localId));
    else
        changing.emplace(sync->updateAnnotation(localId, QStringLiteral("pink"), std::nullopt));
    // The change was made while the answer was held, so its push cannot yet know the service's id.
    // Releasing the answer first lets the waits below come to an end.
    fixture.client.fake.releaseHeld();
    if (adding)
        adding->result();
    if (removing)
        QVERIFY(removing->result());
    if (changing)
        changing->result();
    settle([&] { return noOutstandingReply(fixture.client.api); }, "the upload's answer");

    if (race == "recolour highlight") {
        // The upload carried the old colour; the push that followed it sent the new one.
        QCOMPARE(idsOf(sync->annotations()), QStringList{"hl-1:pink"});
        // Flushing again must change nothing. An edit still queued, or the old colour taken from
        // the upload's answer, would show in the two checks that follow.
        await(sync->flush());
        QCOMPARE(fixture.service.annotations[0].value("color"), QJsonValue("pink"));
        QCOMPARE(fixture.documentJson().value("annotation_edits"), QJsonValue(QJsonObject()));
        return;
    }
    // The service's copy of the removed item goes with the push that follows the upload and
    // does not come back.
    QVERIFY(sync->bookmarks().isEmpty() && sync->annotations().isEmpty());
    await(sync->flush());
    QCOMPARE(fixture.service.countAt("5", highlight), 0);
    // A new sync merges the document with the service's lists. A removed item would reappear here
    // if either of them still held it.
    auto reopened = fixture.loaded();
    QVERIFY(reopened->bookmarks().isEmpty() && reopened->annotations().isEmpty());
}

void TestReadingSync::failedUploadKeepsFinishedWork() {
    SyncFixture fixture;
    fixture.service.bookmarks = {bookmarkJson("s1", "1")};
    fixture.service.annotations = {highlightJson("h1", "1", "yellow")};
    auto sync = fixture.loaded();
    fixture.service.broken = ReadingService::Kind::bookmarkAdd;
    await(sync->addBookmark(QStringLiteral("4"), QStringLiteral("four"), 0.4));
    fixture.service.broken = ReadingService::Kind::state; // the service is down from here
    await(sync->removeAnnotation(QStringLiteral("h1")));
    // From here adding a bookmark is all that fails, so deletions get through. Because a push
    // deletes before it adds, both deletions can finish before the upload of "4" fails.
    fixture.service.broken = ReadingService::Kind::bookmarkAdd;
    MessageCapture messages;
    await(sync->removeBookmark(QStringLiteral("s1")));
    QVERIFY(fixture.service.bookmarks.isEmpty() && fixture.service.annotations.isEmpty());
    // The finished deletions must have left the document even though the push as a whole failed.
    // The bookmark keeps its local id, both in memory and in the document, and is tried again
    // later.
    const QJsonObject document = fixture.documentJson();
    QCOMPARE(document.value("deleted").toArray().size(), 0);
    QCOMPARE(document.value("annotation_deletes").toArray().size(), 0);
    QVERIFY(idsOf(sync->bookmarks()).first().startsWith("local-"));
    QVERIFY(document.value("bookmarks")
                .toArray()[0]
                .toObject()
                .value("id")
                .toString()
                .startsWith("local-"));
    QVERIFY(messages.messages().join('\n').contains("Reading state will sync later: "));
}

void TestReadingSync::lostAnswersAreNotUploadedTwice_data() {
    QTest::addColumn<bool>("highlight");
    QTest::addColumn<bool>("removed");
    QTest::newRow("bookmark kept") << false << false;
    QTest::newRow("bookmark removed meanwhile") << false << true;
    QTest::newRow("highlight kept") << true << false;
    QTest::newRow("highlight removed meanwhile") << true << true;
}

void TestReadingSync::lostAnswersAreNotUploadedTwice() {
    QFETCH(bool, highlight);
    QFETCH(bool, removed);
    SyncFixture fixture;
    auto sync = fixture.loaded();
    const QString localId = fixture.loseTheAnswerOfAnUpload(*sync, highlight);
    // The service has the item although the sync saw a failure. Simply sending the upload again
    // would create a second copy.
    QCOMPARE(fixture.service.countAt("5", highlight), 1);
    // The document remembers that the outcome of this upload is unknown, so the doubt also
    // survives a restart.
    QCOMPARE(fixture.documentJson().value("unconfirmed").toArray().size(), 1);
    fixture.service.broken.reset();
    // The removal uses the local id, the only one the sync has at this point. The copy on the
    // service must go all the same.
    if (removed && highlight)
        await(sync->removeAnnotation(localId));
    else if (removed)
        await(sync->removeBookmark(localId));
    // The first flush settles the doubtful upload. The second would reveal an upload or deletion
    // that is wrongly repeated.
    await(sync->flush());
    await(sync->flush());

    QCOMPARE(fixture.service.countAt("5", highlight), removed ? 0 : 1);
    const qsizetype shown = highlight ? sync->annotations().size() : sync->bookmarks().size();
    QCOMPARE(shown, removed ? 0 : 1);
    if (!removed)
        QVERIFY(!(highlight ? sync->annotations().first().id() : sync->bookmarks().first().id())
                     .startsWith("local-"));
    // Once nothing is in doubt the member disappears, instead of staying behind as an empty list.
    QVERIFY(!fixture.documentJson().contains("unconfirmed"));
}

void TestReadingSync::overlappingPushesSettleOnce_data() {
    itemKindRows();
}

void TestReadingSync::overlappingPushesSettleOnce() {
    QFETCH(bool, highlight);
    SyncFixture fixture;
    auto sync = fixture.loaded();
    fixture.loseTheAnswerOfAnUpload(*sync, highlight);
    fixture.service.broken.reset();

    // A timer's push and a flush on leaving the window, side by side.
    Started<void> first(sync->flush());
    // Started before the first flush has finished, so both can find the same doubtful upload. Only
    // one of them may settle it.
    Started<void> second(sync->flush());
    first.result();
    second.result();
    await(sync->flush());

    // A count of 2 would mean that both pushes uploaded the item, and 0 that one of them removed
    // it.
    QCOMPARE(fixture.service.countAt("5", highlight), 1);
    const QStringList ids = highlight ? idsOf(sync->annotations()) : idsOf(sync->bookmarks());
    QCOMPARE(ids.size(), 1);
    QVERIFY(!ids.first().startsWith("local-"));
    const QJsonObject document = fixture.documentJson();
    // The item was kept, so no deletion of it may be left waiting. One left here would remove the
    // learner's item with a later push.
    QCOMPARE(document.value("deleted").toArray().size(), 0);
    QCOMPARE(document.value("annotation_deletes").toArray().size(), 0);
    QVERIFY(!document.contains("unconfirmed"));
}

void TestReadingSync::editsThroughAReplacedLocalId_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("restart");
    QTest::newRow("note") << "note" << false;
    QTest::newRow("colour") << "colour" << false;
    QTest::newRow("removal") << "remove" << false;
    QTest::newRow("removal after a restart") << "remove" << true;
    QTest::newRow("bookmark removal") << "remove bookmark" << false;
}

void TestReadingSync::editsThroughAReplacedLocalId() {
    QFETCH(QString, edit);
    QFETCH(bool, restart);
    SyncFixture fixture;
    auto sync = fixture.loaded();
    // The editor was opened on the new item while its upload was on the way.
    QString localId;
    if (edit == "remove bookmark") {
        // Started and not awaited, because the local id can be read from the list only until the
        // upload's answer replaces it.
        Started<void> adding(sync->addBookmark(QStringLiteral("5"), QStringLiteral("five"), 0.5));
        localId = sync->bookmarks().last().id();
        adding.result();
    } else {
        localId = await(sync->addAnnotation("C", "yellow", "5", "quote")).id();
    }
    // By now the service's id has taken the place of the local one, so localId is outdated in the
    // edits below, as it is for a caller that still holds it.
    settle([&] { return noOutstandingReply(fixture.client.api); }, "the upload");
    QCOMPARE(fixture.service.countAt("5", edit != "remove bookmark"), 1);
    if (restart) {
        // The old sync goes first. Assigning directly would load the new one while the old one
        // still exists, leaving two syncs on one document.
        sync.reset();
        sync = fixture.loaded();
    }

    if (edit == "note") {
        await(sync->updateAnnotation(localId, std::nullopt, QStringLiteral("later")));
        // A lookup by the old id finds the same highlight that the list shows under its new id.
        QCOMPARE(sync->annotationById(localId)->note(), "later");
        QCOMPARE(sync->annotations().first().note(), "later");
        QCOMPARE(fixture.service.annotations.first().value("note"), QJsonValue("later"));
    } else if (edit == "colour") {
        await(sync->updateAnnotation(localId, QStringLiteral("green"), std::nullopt));
        QCOMPARE(idsOf(sync->annotations()), QStringList{"hl-1:green"});
        QCOMPARE(fixture.service.annotations.first().value("color"), QJsonValue("green"));
    } else if (edit == "remove") {
        // After the restart this is a fresh ReadingSync, which must still know which item the old
        // local id belongs to.
        QVERIFY(await(sync->removeAnnotation(localId)));
        QVERIFY(sync->annotations().isEmpty());
        QCOMPARE(fixture.service.countAt("5", true), 0);
        // Nothing is left to remove: said so.
        QVERIFY(!await(sync->removeAnnotation(localId)));
        // The service's own id gives the same answer as the old local one: the highlight is gone
        // under both.
        QVERIFY(!await(sync->removeAnnotation(QStringLiteral("hl-1"))));
    } else {
        await(sync->removeBookmark(localId));
        QVERIFY(sync->bookmarks().isEmpty());
        QCOMPARE(fixture.service.countAt("5", false), 0);
    }
}

void TestReadingSync::createCutOffBeforeItsAnswer_data() {
    itemKindRows();
}

void TestReadingSync::createCutOffBeforeItsAnswer() {
    QFETCH(bool, highlight);
    SyncFixture fixture;
    auto sync = fixture.loaded();
    // The service stores the upload; the process ends before the answer arrives.
    const QByteArray path = bookPath + (highlight ? "/annotations" : "/bookmarks");
    // Answering and parking at once sets up the moment in question: the service has stored the
    // item, and the sync has heard nothing back.
    fixture.client.fake.on("POST", path, [&fixture](const FakeRequest& request) {
        return fixture.service.answer(request).parked();
    });
    std::optional<Started<void>> adding;
    // The highlight call ends while its upload is still held, so it can be awaited. The bookmark
    // call waits for the answer and is only started.
    if (highlight)
        await(sync->addAnnotation("C", "yellow", "5", "quote", "a note"));
    else
        adding.emplace(sync->addBookmark(QStringLiteral("5"), QStringLiteral("five"), 0.5));
    settle([&] { return fixture.client.fake.heldCount() == 1; }, "the upload on its way");
    // A snapshot taken while the request is under way. It has to show already that the upload may
    // have been stored; a mark made only after the answer would be missing from it.
    const QString onDisk = fixture.document().value_or(QString());

    // Started again from what was on disk at that moment.
    SyncFixture restarted;
    // The new service starts with the item stored by the first one, so the restarted sync finds
    // its own upload in the state it reads.
    restarted.service.bookmarks = fixture.service.bookmarks;
    restarted.service.annotations = fixture.service.annotations;
    restarted.preferences->setText(restarted.key(), onDisk);
    auto again = restarted.loaded();
    QCOMPARE(restarted.service.countAt("5", highlight), 1);
    // Nothing is sent: reading the state is enough to match the local item with the stored one, so
    // it is neither uploaded again nor deleted.
    QVERIFY(restarted.sent().isEmpty());
    const QStringList ids = highlight ? idsOf(again->annotations()) : idsOf(again->bookmarks());
    QCOMPARE(ids.size(), 1);
    QVERIFY(!ids.first().startsWith("local-"));
    if (highlight)
        QCOMPARE(again->annotations().first().note(), "a note");
    QVERIFY(!restarted.documentJson().contains("unconfirmed"));

    // The first fixture's destructor waits until no reply is outstanding, so the held answer has
    // to be let go before the test ends.
    fixture.client.fake.releaseHeld();
    if (adding)
        adding->result();
}

void TestReadingSync::editsAreOnDiskAtOnce_data() {
    QTest::addColumn<QString>("edit");
    QTest::newRow("position") << "position";
    QTest::newRow("bookmark") << "bookmark";
    QTest::newRow("highlight") << "highlight";
    QTest::newRow("note") << "note";
    QTest::newRow("removal") << "remove";
}

void TestReadingSync::editsAreOnDiskAtOnce() {
    QFETCH(QString, edit);
    QTemporaryDir folder;
    const QString path = folder.filePath("preferences.ini");
    // The parts are set up by hand because SyncFixture keeps its preferences in memory, and this
    // test needs a real file.
    SignedInClient client;
    ReadingService service;
    service.install(client.fake);
    service.annotations = {highlightJson("h1", "1", "yellow")};
    const auto preferences = std::make_shared<SettingsPreferences>(path);
    auto sync = std::make_unique<ReadingSync>(client.api, preferences, account, book,
                                              QStringLiteral("pdf"));
    await(sync->load());

    // The edit, and the process ends in the same turn of the event loop: what is on disk?
    std::optional<Started<void>> pending;
    // The edits are started without awaiting them, so the event loop does not turn before the file
    // is copied. The removal gives a bool, which then() drops so that it fits the same holder as
    // the other edits.
    std::optional<Started<ReadingAnnotation>> adding;
    if (edit == "position")
        sync->savePosition(QStringLiteral("9"), 0.9);
    else if (edit == "bookmark")
        pending.emplace(sync->addBookmark(QStringLiteral("9"), QStringLiteral("nine"), 0.9));
    else if (edit == "highlight")
        adding.emplace(sync->addAnnotation("C", "pink", "9", "quote"));
    else if (edit == "note")
        pending.emplace(sync->updateAnnotation(QStringLiteral("h1"), std::nullopt, "n"));
    else
        pending.emplace(sync->removeAnnotation(QStringLiteral("h1")).then([](bool) {}));
    // Reading a copy under another path shows only what has reached the file. Values that the
    // first object still holds in memory cannot slip in.
    const QString copy = folder.filePath("copy.ini");
    QVERIFY(QFile::copy(path, copy));
    const QJsonObject document =
        QJsonDocument::fromJson(SettingsPreferences(copy)
                                    .text(ReadingSync::documentKey(account, book, "pdf"))
                                    .value_or(QString())
                                    .toUtf8())
            .object();

    if (edit == "position") {
        QCOMPARE(document.value("position").toObject().value("locator"), QJsonValue("9"));
        QCOMPARE(document.value("position_dirty"), QJsonValue(true));
    } else if (edit == "bookmark") {
        QCOMPARE(document.value("bookmarks").toArray().size(), 1);
    } else if (edit == "highlight") {
        QCOMPARE(document.value("annotations").toArray().size(), 2);
    } else if (edit == "note") {
        // Only the changed field is stored. A colour in this entry would overwrite, with the next
        // push, a colour chosen elsewhere.
        QCOMPARE(document.value("annotation_edits"),
                 QJsonValue(QJsonObject{{"h1", QJsonObject{{"note", "n"}}}}));
    } else {
        QCOMPARE(document.value("annotations").toArray().size(), 0);
        // The highlight leaves the list and its id is queued in the same write. Without the queued
        // id, the next load would bring h1 back from the service.
        QCOMPARE(document.value("annotation_deletes"), QJsonValue(QJsonArray{"h1"}));
    }
    if (pending)
        pending->result();
    if (adding)
        adding->result();
    // No fixture waits on this test's behalf, so the sync is let go and the replies are awaited
    // while the client and the service still exist.
    sync.reset();
    settle([&client] { return noOutstandingReply(client.api); }, "the last push");
}

void TestReadingSync::checkRemote_data() {
    QTest::addColumn<bool>("local");
    QTest::addColumn<int>("newerBy");
    QTest::addColumn<QString>("remoteLocator");
    QTest::addColumn<bool>("offered");

    // A position from elsewhere is offered only if it is clearly newer and at another place. A
    // lead of 2 s is too small and one of 4 s is enough, so the limit lies between them.
    QTest::newRow("2 s newer elsewhere") << true << 2 << "9" << false;
    QTest::newRow("4 s newer at the same place") << true << 4 << "3" << false;
    QTest::newRow("4 s newer elsewhere") << true << 4 << "9" << true;
    QTest::newRow("older elsewhere") << true << -100 << "9" << false;
    // With no local position there is nothing to compare with, so even one more than a day old is
    // offered.
    QTest::newRow("no local position") << false << -100000 << "9" << true;
}

void TestReadingSync::checkRemote() {
    QFETCH(bool, local);
    QFETCH(int, newerBy);
    QFETCH(QString, remoteLocator);
    QFETCH(bool, offered);
    SyncFixture fixture;
    if (local)
        fixture.service.position = positionJson("3", serverTime);
    auto sync = fixture.loaded();
    // Changed after loading, as if another device had moved on. Before the load, the merge would
    // have taken this position and left no difference to find.
    fixture.service.position = positionJson(remoteLocator, serverTime.addSecs(newerBy));
    const std::optional<ReadingPosition> remote = await(sync->checkRemote());
    QCOMPARE(remote.has_value(), offered);
    if (offered)
        QCOMPARE(remote->locator(), remoteLocator);
    QCOMPARE(sync->position().has_value(), local); // nothing changes

    // A failed read and a service without a position both give an empty result. The caller gets no
    // offer and no error.
    fixture.service.broken = ReadingService::Kind::state;
    QVERIFY(!await(sync->checkRemote()));
    fixture.service.broken.reset();
    fixture.service.position = QJsonValue();
    QVERIFY(!await(sync->checkRemote()));
}

void TestReadingSync::adoptTakesThePositionClean() {
    SyncFixture fixture;
    auto sync = fixture.loaded();
    // Leaves an unsent position with its timer running, which is what adopt() has to replace.
    sync->savePosition(QStringLiteral("3"), 0.3);
    sync->adopt(ReadingPosition(QStringLiteral("40"), 0.4, serverTime));
    // The adopted position came from the service, so sending it back would be pointless. The
    // unsent "3" is given up along with its dirty mark.
    QCOMPARE(fixture.documentJson().value("position_dirty"), QJsonValue(false));
    QCOMPARE(fixture.documentJson().value("position").toObject().value("locator"),
             QJsonValue("40"));
    await(sync->flush()); // the position timer's push, now: nothing to send
    QVERIFY(fixture.sent().isEmpty());
}

void TestReadingSync::disposeSendsTheLastPositionQuietly() {
    SyncFixture fixture;
    auto sync = fixture.loaded();
    // With a delay this long, a push that shows up soon comes from dispose() and not from the
    // timer.
    sync->setPositionPushDelay(10s);
    QSignalSpy changed(sync.get(), &ReadingSync::changed);
    sync->savePosition(QStringLiteral("8"), 0.8);
    sync->dispose();
    settle([&] { return fixture.sent().size() == 1; }, "the last position");
    // The request is out, but its answer may still be on the way. The push has to finish without
    // the sync object, since the clean mark is checked after it is gone.
    sync.reset(); // gone while nothing is pending
    settle([&] { return noOutstandingReply(fixture.client.api); }, "the push's end");
    QCOMPARE(fixture.sent(), QList<QByteArray>{"PUT /position"});
    // Saving a position and pushing it are both silent: changed() is not emitted for either.
    QCOMPARE(changed.size(), 0);
    QCOMPARE(fixture.documentJson().value("position_dirty"), QJsonValue(false));

    // A sync let go in the middle of an upload: the upload ends and is written down.
    auto other = fixture.loaded();
    fixture.client.fake.on("POST", bookPath + "/bookmarks", [&fixture](const FakeRequest& request) {
        return fixture.service.answer(request).parked();
    });
    auto pending = Started<void>(other->addBookmark(QStringLiteral("6"), QString(), 0.6));
    settle([&] { return fixture.client.fake.heldCount() == 1; }, "the held upload");
    // The sync is destroyed while its upload is held. The work under way must keep what it needs
    // alive, or the answer would reach a destroyed object.
    other.reset();
    fixture.client.fake.releaseHeld();
    pending.result();
    // The service's id is in the document although the sync was gone when the answer came. With a
    // local id here, the next load would still have an upload to settle.
    QCOMPARE(fixture.documentJson().value("bookmarks").toArray()[0].toObject().value("id"),
             QJsonValue("bm-1"));
}

void TestReadingSync::learnersKeepTheirOwnState() {
    SyncFixture fixture;
    // The service fails from the start, so all that the first learner enters stays on the device,
    // waiting to be sent.
    fixture.service.down = true;
    {
        auto first = fixture.loaded(QStringLiteral("ana"));
        first->savePosition(QStringLiteral("30"), 0.3);
        await(first->addBookmark(QStringLiteral("30"), QStringLiteral("mine"), 0.3));
        await(first->addAnnotation("C", "pink", "31", "private words", "my note"));
        // Even the last attempt, made on closing, fails. The data then exists only in this
        // learner's document.
        first->dispose();
        settle([&] { return noOutstandingReply(fixture.client.api); }, "the first learner's push");
    }
    QVERIFY(fixture.preferences->text(fixture.key(QStringLiteral("ana"))));

    // Another learner on the same machine, with the service back.
    fixture.service.down = false;
    // Forgets the first learner's failed requests, so anything in the log below was sent for the
    // second learner.
    fixture.client.fake.clearLog();
    auto second = fixture.loaded(QStringLiteral("bahar"));
    QVERIFY(!second->position());
    QVERIFY(second->bookmarks().isEmpty() && second->annotations().isEmpty());
    // Had the second sync picked up the other learner's document, its load would have pushed that
    // position, bookmark and highlight under the wrong learner.
    QVERIFY(fixture.sent().isEmpty());
    QVERIFY(fixture.service.bookmarks.isEmpty() && fixture.service.annotations.isEmpty());
    QVERIFY(fixture.service.position.isNull());

    // The first learner finds everything again and sends it.
    auto again = fixture.loaded(QStringLiteral("ana"));
    QCOMPARE(again->position()->locator(), "30");
    // Loading alone sends what was waiting, with no further edit or flush.
    QCOMPARE(fixture.service.bookmarks.size(), 1);
    QCOMPARE(fixture.service.annotations.size(), 1);

    // The learner follows an "@" at the end of the key. A "/" or "@" inside the learner's id is
    // percent-encoded, so a/b@c becomes a%2Fb%40c and the separator stays unambiguous. An empty
    // learner leaves out the whole suffix.
    QCOMPARE(ReadingSync::documentKey("ana", "b1", "epub"), "mivo-reading-b1-epub@ana");
    QCOMPARE(ReadingSync::documentKey("a/b@c", "b1", "pdf"), "mivo-reading-b1-pdf@a%2Fb%40c");
    QCOMPARE(ReadingSync::documentKey(QString(), "b1", "pdf"), "mivo-reading-b1-pdf");
}

void TestReadingSync::settingsKeepDocuments() {
    QTemporaryDir folder;
    const QString path = folder.filePath("preferences.ini");
    // The key itself contains percent signs and an "@", so the file format has to preserve unusual
    // keys as well as unusual values.
    const QString key = ReadingSync::documentKey("a/b@c", "b1", "pdf");
    // Commas, quotes, escapes and Persian text come back as they were written.
    const QString document = QStringLiteral(
        R"({"position":null,"position_dirty":false,"bookmarks":[{"label":"فصل ۲، \"نخست\"\n"}]})");
    {
        SettingsPreferences preferences(path);
        // A key never written gives an empty optional, which callers can tell apart from an empty
        // text.
        QVERIFY(!preferences.text(key));
        preferences.setText(key, document);
        preferences.setText("other", "x");
    }
    // A second object on the same path, made after the first is gone, so the text must have been
    // kept beyond that object's life.
    SettingsPreferences preferences(path);
    QCOMPARE(preferences.text(key), document);
    // Removing a document takes its own key alone; the neighbouring entry has to survive.
    preferences.remove(key);
    QVERIFY(!preferences.text(key));
    QCOMPARE(preferences.text("other"), "x");
}

// The core application started here provides the event loop that the timers, replies and futures
// in these tests depend on.
QTEST_GUILESS_MAIN(TestReadingSync)
#include "tst_reading_sync.moc"
