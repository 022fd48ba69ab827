// Reading state edited while one kind of request keeps failing, with a restart in between: once
// the service answers again, every edit is on it exactly once and nothing deleted comes back.

#include "await.h"
#include "message_capture.h"
#include "reading_service.h"
#include "settle.h"
#include "signed_in_client.h"

#include "services/memory_preferences.h"
#include "services/reading/reading_sync.h"

#include <QJsonDocument>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace mivo;
using namespace mivo::test;
using namespace std::chrono_literals;

// Registered at global scope, because the macro must stand outside any namespace. Without it the
// two enums could not travel through addColumn and QFETCH, which store their values as QVariant.
Q_DECLARE_METATYPE(mivo::test::ReadingService::Kind)
Q_DECLARE_METATYPE(mivo::test::ReadingService::Failure)

namespace {

using Kind = ReadingService::Kind;
using Failure = ReadingService::Failure;

QJsonObject bookmarkJson(const QString& id, const QString& locator) {
    return {{"id", id},
            {"locator", locator},
            {"label", "L" + locator},
            {"created_at", "2026-03-01T10:00:00Z"}};
}

QJsonObject highlightJson(const QString& id, const QString& locator) {
    return {{"id", id},          {"locator", locator}, {"quote", "Q" + locator},
            {"color", "yellow"}, {"note", ""},         {"chapter", "C"}};
}

QStringList locatorsOf(const QList<ReadingBookmark>& bookmarks) {
    QStringList locators;
    for (const ReadingBookmark& bookmark : bookmarks)
        locators.append(bookmark.locator());
    return locators;
}

QStringList locatorsOf(const QList<ReadingAnnotation>& annotations) {
    QStringList locators;
    for (const ReadingAnnotation& annotation : annotations)
        locators.append(annotation.locator());
    return locators;
}

} // namespace

class TestReadingSyncRecovery : public QObject {
    Q_OBJECT

private slots:
    void editsArriveOnceAfterFailures_data();
    void editsArriveOnceAfterFailures();
};

void TestReadingSyncRecovery::editsArriveOnceAfterFailures_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Failure>("failure");

    // Each kind matches one of the edits made in the test body, so whichever kind is broken, one
    // of those edits runs into it.
    const QList<QPair<const char*, Kind>> kinds{{"position", Kind::position},
                                                {"bookmark deletion", Kind::bookmarkDelete},
                                                {"highlight deletion", Kind::highlightDelete},
                                                {"highlight edit", Kind::highlightEdit},
                                                {"new highlight", Kind::highlightAdd},
                                                {"new bookmark", Kind::bookmarkAdd}};
    const QList<QPair<const char*, Failure>> failures{{"500", Failure::serverError},
                                                      {"time-out", Failure::timeout},
                                                      {"404", Failure::notFound},
                                                      {"dropped", Failure::dropped}};
    // The full cross of six kinds and four failures gives 24 rows, named like "position, 500" or
    // "new bookmark, dropped".
    for (const auto& [kindName, kind] : kinds) {
        for (const auto& [failureName, failure] : failures)
            QTest::addRow("%s, %s", kindName, failureName) << kind << failure;
    }
}

void TestReadingSyncRecovery::editsArriveOnceAfterFailures() {
    QFETCH(Kind, kind);
    QFETCH(Failure, failure);

    SignedInClient client;
    // The client gives up after 600 ms while lateBy is 1500 ms, so an answer held back that long
    // comes after the client has stopped waiting. Keep lateBy the larger of the two, or a late
    // answer would still be in time.
    client.api.setTimeouts(allTimeouts(600ms));
    ReadingService service;
    service.lateBy = 1500ms;
    service.install(client.fake);
    service.position = QJsonObject{{"locator", "1"}, {"updated_at", "2026-03-01T10:00:00Z"}};
    // Each seeded item has its own fate: bookmark 1 and highlight 1 are deleted, highlight 2 is
    // edited, and bookmark 2 and highlight 3 stay untouched to show that nothing else is
    // disturbed.
    service.bookmarks = {bookmarkJson("s1", "1"), bookmarkJson("s2", "2")};
    service.annotations = {highlightJson("h1", "1"), highlightJson("h2", "2"),
                           highlightJson("h3", "3")};
    // Plays the device's storage: it outlives each ReadingSync made below, so what one instance
    // saved is there for the next after a restart.
    const auto preferences = std::make_shared<MemoryPreferences>();
    // The user, book and format must equal those given to documentKey below, or the pending check
    // would read a different document from the one being synced.
    const auto make = [&] {
        return std::make_unique<ReadingSync>(client.api, preferences, QStringLiteral("u1"),
                                             QStringLiteral("b1"), QStringLiteral("pdf"));
    };
    // Waits until the client has no reply outstanding, since requests may still be running when an
    // awaited edit has finished.
    const auto quiet = [&client] {
        settle([&client] { return noOutstandingReply(client.api); }, "the pushes' end");
    };
    MessageCapture messages; // the failures' debug lines

    auto first = make();
    await(first->load());
    // Broken only after the first load, so that load gets the seeded state. The other five kinds
    // keep working, which ties a row's result to a single kind.
    service.broken = kind;
    service.failure = failure;

    first->savePosition(QStringLiteral("50"), 0.5);
    await(first->flush());
    await(first->removeBookmark(QStringLiteral("s1")));
    await(first->removeAnnotation(QStringLiteral("h1")));
    await(first->updateAnnotation(QStringLiteral("h2"), QStringLiteral("green"),
                                  QStringLiteral("a note")));
    await(first->addAnnotation("C", "pink", "60", "Q60"));
    quiet();
    await(first->addBookmark(QStringLiteral("70"), QStringLiteral("seventy"), 0.7));
    quiet();

    // A restart while the service still fails.
    first.reset();
    // The client outlives the first instance, so replies still on their way are waited out before
    // the second one starts. Otherwise requests from before and after the restart would overlap.
    quiet();
    auto second = make();
    await(second->load());
    quiet();

    // Recovered. A busy machine may still let a request run late: push until nothing is left.
    service.broken.reset();
    // Parses the stored text afresh on each call, so a caller sees the latest save. The text is
    // dereferenced unchecked, so a document must have been stored by then.
    const auto documentOf = [&preferences] {
        return QJsonDocument::fromJson(
                   preferences->text(ReadingSync::documentKey("u1", "b1", "pdf"))->toUtf8())
            .object();
    };
    // True while the stored document holds unsent work. Missing fields read as false or empty and
    // count as done, but "unconfirmed" counts by its mere presence. An id starting with "local-"
    // marks an item still waiting for the service's own id.
    const auto pending = [&] {
        const QJsonObject document = documentOf();
        const auto local = [](const QJsonArray& items) {
            return std::any_of(items.begin(), items.end(), [](const QJsonValue& item) {
                return item.toObject().value("id").toString().startsWith("local-");
            });
        };
        return document.value("position_dirty").toBool() ||
               !document.value("deleted").toArray().isEmpty() ||
               !document.value("annotation_deletes").toArray().isEmpty() ||
               !document.value("annotation_edits").toObject().isEmpty() ||
               document.contains("unconfirmed") || local(document.value("bookmarks").toArray()) ||
               local(document.value("annotations").toArray());
    };
    // Stops as soon as nothing is pending and gives up after five rounds, so a sync that makes no
    // progress ends in the failed check below and not in an endless loop.
    for (int round = 0; round < 5 && pending(); ++round) {
        await(second->flush());
        quiet();
    }

    QCOMPARE(service.position.toObject().value("locator"), QJsonValue("50"));
    // The flag picks the list: false counts bookmarks, true highlights. Exact counts matter,
    // because an addition that was stored although its answer got lost, then sent again, would
    // show as 2.
    QCOMPARE(service.countAt("1", false), 0);
    QCOMPARE(service.countAt("2", false), 1);
    QCOMPARE(service.countAt("70", false), 1);
    QCOMPARE(service.countAt("1", true), 0);
    QCOMPARE(service.countAt("2", true), 1);
    QCOMPARE(service.countAt("3", true), 1);
    QCOMPARE(service.countAt("60", true), 1);
    // The counts above prove that highlights 2 and 60 exist, so these conditions cannot pass by
    // matching nothing.
    for (const QJsonObject& annotation : std::as_const(service.annotations)) {
        if (annotation.value("locator") == QJsonValue("2")) {
            QCOMPARE(annotation.value("color"), QJsonValue("green"));
            QCOMPARE(annotation.value("note"), QJsonValue("a note"));
        }
        if (annotation.value("locator") == QJsonValue("60"))
            QCOMPARE(annotation.value("color"), QJsonValue("pink"));
    }

    // Nothing is left pending on the device.
    QVERIFY(!pending());
    const QJsonObject document = documentOf();
    // Stricter than the pending check: a missing "position_dirty" would pass there but fails here,
    // as undefined does not equal false.
    QCOMPARE(document.value("position_dirty"), QJsonValue(false));
    QCOMPARE(document.value("deleted").toArray().size(), 0);
    QCOMPARE(document.value("annotation_deletes").toArray().size(), 0);
    QCOMPARE(document.value("annotation_edits").toObject().size(), 0);
    QVERIFY(!document.contains("unconfirmed"));
    // Order is compared too: the added items must come after the seeded ones.
    QCOMPARE(locatorsOf(second->bookmarks()), (QStringList{"2", "70"}));
    QCOMPARE(locatorsOf(second->annotations()), (QStringList{"2", "3", "60"}));
    for (const ReadingBookmark& bookmark : second->bookmarks())
        QVERIFY(!bookmark.id().startsWith("local-"));
    for (const ReadingAnnotation& annotation : second->annotations())
        QVERIFY(!annotation.id().startsWith("local-"));
    second.reset();
    quiet();

    // Opened again, the book shows what the service has; nothing deleted comes back.
    auto third = make();
    // Uses the same preferences as before, so a deleted item kept in the stored document would
    // show up here just as one kept by the service would.
    await(third->load());
    QCOMPARE(locatorsOf(third->bookmarks()), (QStringList{"2", "70"}));
    QCOMPARE(locatorsOf(third->annotations()), (QStringList{"2", "3", "60"}));
    QCOMPARE(third->position()->locator(), "50");
    third.reset();
    // The client and the service are locals of this function, so requests must end before they are
    // destroyed.
    quiet();
}

QTEST_GUILESS_MAIN(TestReadingSyncRecovery)
#include "tst_reading_sync_recovery.moc"
