/*
 * Checks how release notes are picked for a language, cut to size, gathered from a folder of JSON
 * files and sorted by version, and when the notes of a new version are shown. notesFor is tested
 * on JSON values alone, while loadReleaseNotes reads files that a test writes into a temporary
 * folder first. One test reads the project's real assets, so a broken notes file there fails here
 * too.
 */
#include "await.h"
#include "services/updates/release_notes.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace mivo;
using namespace mivo::test;

namespace {

// A folder of release-note assets, read as the bundle would be.
struct NotesFolder {
    QTemporaryDir root;

    // The subfolder is made up front because opening a file for writing does not create missing
    // folders.
    NotesFolder() { QDir(root.path()).mkpath(QStringLiteral("release-notes")); }

    // Takes the full file name, so tests can write broken content or another extension. A failed
    // QVERIFY here marks the test as failed but returns only from this helper; the caller carries
    // on. The file is closed when the function ends, so its bytes are on disk before load reads
    // them.
    void add(const QString& name, const QByteArray& content) {
        QFile file(root.filePath(QStringLiteral("release-notes/") + name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Takes a version without its extension and adds .json; the type of the second argument
    // chooses between the two overloads.
    void add(const QString& version, const QJsonObject& notes) {
        add(version + QStringLiteral(".json"), QJsonDocument(notes).toJson());
    }

    QList<ReleaseEntry> load(const QString& language) {
        return await(loadReleaseNotes(AssetSource(root.path()), language));
    }
};

QStringList versionsOf(const QList<ReleaseEntry>& entries) {
    QStringList versions;
    for (const ReleaseEntry& entry : entries)
        versions << entry.version();
    return versions;
}

} // namespace

class TestReleaseNotes : public QObject {
    Q_OBJECT

private slots:
    void linesForALanguage_data();
    void linesForALanguage();
    void longLinesAndManyLinesAreCut();
    void entriesNewestFirstWithoutBrokenOnes();
    void entriesInTheLanguage();
    void noFolderNoEntries();
    void shippedNotesHaveBothLanguages();
    void whatsNewOnlyAfterAnUpdate_data();
    void whatsNewOnlyAfterAnUpdate();
};

void TestReleaseNotes::linesForALanguage_data() {
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("lines");
    const QJsonArray english{"Faster", "Fixes"};
    QTest::newRow("own language") << QJsonValue(QJsonObject{{"fa", QJsonArray{"سریع‌تر"}},
                                                            {"en", english}})
                                  << "fa" << QStringList{"سریع‌تر"};
    // Falling back needs the language to be absent or null. A member that is present but empty, or
    // not a list, gives no lines.
    QTest::newRow("absent language falls back to English")
        << QJsonValue(QJsonObject{{"en", english}}) << "fa" << QStringList{"Faster", "Fixes"};
    QTest::newRow("null language falls back to English")
        << QJsonValue(QJsonObject{{"fa", QJsonValue::Null}, {"en", english}}) << "fa"
        << QStringList{"Faster", "Fixes"};
    // A present member is taken even when it has nothing to show.
    QTest::newRow("empty language does not fall back")
        << QJsonValue(QJsonObject{{"fa", QJsonArray{}}, {"en", english}}) << "fa" << QStringList{};
    QTest::newRow("wrong type does not fall back")
        << QJsonValue(QJsonObject{{"fa", "سریع‌تر"}, {"en", english}}) << "fa"
        << QStringList{};
    // English is the one language fallen back to; lines in another are not used.
    QTest::newRow("neither language")
        << QJsonValue(QJsonObject{{"sv", english}}) << "fa" << QStringList{};
    QTest::newRow("not an object") << QJsonValue(QJsonArray{"Faster"}) << "en" << QStringList{};
    QTest::newRow("items trimmed, blanks and non-texts dropped")
        << QJsonValue(QJsonObject{{"en", QJsonArray{"  Faster \n", "", "   ", 3, QJsonObject{},
                                                    QJsonValue::Null, "Fixes"}}})
        << "en" << QStringList{"Faster", "Fixes"};
}

void TestReleaseNotes::linesForALanguage() {
    QFETCH(QJsonValue, value);
    QFETCH(QString, language);
    QFETCH(QStringList, lines);
    QCOMPARE(notesFor(value, language), lines);
}

void TestReleaseNotes::longLinesAndManyLinesAreCut() {
    QJsonArray items{QString(250, QLatin1Char('x'))};
    for (int i = 2; i <= 10; ++i)
        items << QStringLiteral("line %1").arg(i);
    const QStringList lines = notesFor(QJsonObject{{"en", items}}, QStringLiteral("en"));
    QCOMPARE(lines.size(), 8);
    QCOMPARE(lines.first(), QString(200, QLatin1Char('x')));
    QCOMPARE(lines.last(), QStringLiteral("line 8"));

    // Blank items do not take a place among the eight.
    QJsonArray spaced;
    for (int i = 1; i <= 8; ++i)
        spaced << QStringLiteral(" ") << QStringLiteral("line %1").arg(i);
    QCOMPARE(notesFor(QJsonObject{{"en", spaced}}, QStringLiteral("en")).last(),
             QStringLiteral("line 8"));
}

void TestReleaseNotes::entriesNewestFirstWithoutBrokenOnes() {
    NotesFolder folder;
    // Compared as numbers, 1.10.0 is newer than 1.9.0; sorting the names as text would put it
    // below 1.2.0. The files are added out of order, so the result cannot come from the order of
    // writing.
    folder.add(QStringLiteral("1.9.0"), QJsonObject{{"en", QJsonArray{"Nine"}}});
    folder.add(QStringLiteral("1.10.0"), QJsonObject{{"en", QJsonArray{"Ten"}}});
    folder.add(QStringLiteral("1.2.0"), QJsonObject{{"en", QJsonArray{"Two"}}});
    // The unusable entries from here on have higher versions than the good ones, so if one were
    // let in it would push 1.10.0 from first place.
    folder.add(QStringLiteral("2.0.0"), QJsonObject{{"en", QJsonArray{"  ", ""}}}); // all blank
    folder.add(QStringLiteral("2.1.0.json"), QByteArray("{\"en\": [\"cut off"));    // broken
    folder.add(QStringLiteral("2.2.0.json"), QByteArray("[\"a list\"]"));           // no object
    folder.add(QStringLiteral("3.0.0.txt"), QByteArray("{\"en\": [\"Not notes\"]}"));
    // A folder whose name ends like a notes file must be passed over too.
    QDir(folder.root.path()).mkpath(QStringLiteral("release-notes/4.0.0.json")); // a folder

    const QList<ReleaseEntry> entries = folder.load(QStringLiteral("en"));
    QCOMPARE(versionsOf(entries), (QStringList{"1.10.0", "1.9.0", "1.2.0"}));
    QCOMPARE(entries.first().notes(), QStringList{"Ten"});
}

void TestReleaseNotes::entriesInTheLanguage() {
    NotesFolder folder;
    folder.add(QStringLiteral("1.0.0"), QJsonObject{{"en", QJsonArray{"First"}}});
    folder.add(QStringLiteral("1.1.0"),
               QJsonObject{{"fa", QJsonArray{}}, {"en", QJsonArray{"English only"}}});
    folder.add(QStringLiteral("1.2.0"),
               QJsonObject{{"fa", QJsonArray{"تازه"}}, {"en", QJsonArray{"New"}}});

    const QList<ReleaseEntry> persian = folder.load(QStringLiteral("fa"));
    // 1.1.0 has a Persian list with no lines: no entry, no English instead.
    QCOMPARE(versionsOf(persian), (QStringList{"1.2.0", "1.0.0"}));
    QCOMPARE(persian[0].notes(), QStringList{"تازه"});
    QCOMPARE(persian[1].notes(), QStringList{"First"});
    QCOMPARE(versionsOf(folder.load(QStringLiteral("en"))),
             (QStringList{"1.2.0", "1.1.0", "1.0.0"}));
}

void TestReleaseNotes::noFolderNoEntries() {
    QTemporaryDir empty;
    // The root exists but holds no release-notes folder; that gives an empty list, not an error.
    QVERIFY(await(loadReleaseNotes(AssetSource(empty.path()), QStringLiteral("en"))).isEmpty());
}

void TestReleaseNotes::shippedNotesHaveBothLanguages() {
    // The notes that ship with the application, read the way the application reads them.
    const QString shipped = QStringLiteral(MIVO_SOURCE_DIR "/assets");
    for (const QString& language : {QStringLiteral("fa"), QStringLiteral("en")}) {
        const QList<ReleaseEntry> entries = await(loadReleaseNotes(AssetSource(shipped), language));
        QVERIFY(!entries.isEmpty());
        QVERIFY(versionsOf(entries).contains(QStringLiteral("0.1.0")));
    }
    // An unreadable file would become an empty object here, and both counts would be 0 and equal.
    // The loop above has already shown that 0.1.0 yields an entry, so the comparison works on real
    // lines.
    const QJsonObject notes =
        QJsonDocument::fromJson(AssetSource(shipped)
                                    .read(QStringLiteral("release-notes/0.1.0.json"))
                                    .value_or(QByteArray()))
            .object();
    QCOMPARE(notesFor(notes, QStringLiteral("fa")).size(),
             notesFor(notes, QStringLiteral("en")).size());
}

void TestReleaseNotes::whatsNewOnlyAfterAnUpdate_data() {
    QTest::addColumn<std::optional<QString>>("previous");
    QTest::addColumn<QString>("installed");
    QTest::addColumn<bool>("shown");
    // No previous version means the application has not run before, so there is no update to tell
    // about.
    QTest::newRow("first start") << std::optional<QString>() << "1.0.0" << false;
    QTest::newRow("same version") << std::optional<QString>("1.0.0") << "1.0.0" << false;
    QTest::newRow("update") << std::optional<QString>("1.0.0") << "1.0.1" << true;
    QTest::newRow("downgrade") << std::optional<QString>("1.0.1") << "1.0.0" << false;
    // By number 10 is greater than 2, so this is an update, though as text "1.10.0" sorts before
    // "1.2.0".
    QTest::newRow("numbers, not text") << std::optional<QString>("1.2.0") << "1.10.0" << true;
    // A missing last part counts as zero, so 1.2 and 1.2.0 are the same version.
    QTest::newRow("shorter same version") << std::optional<QString>("1.2") << "1.2.0" << false;
}

void TestReleaseNotes::whatsNewOnlyAfterAnUpdate() {
    QFETCH(std::optional<QString>, previous);
    QFETCH(QString, installed);
    QFETCH(bool, shown);
    QCOMPARE(shouldShowWhatsNew(previous, installed), shown);
}

QTEST_GUILESS_MAIN(TestReleaseNotes)
#include "tst_release_notes.moc"
