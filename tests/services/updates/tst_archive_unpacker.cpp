/*
 * Checks unpackArchive and readBundleValue on real files in temporary folders. For unpacking, a
 * table row describes an archive, the test writes it, unpacks it into a staging folder and then
 * looks at the disk, because a refusal alone does not show that nothing was written elsewhere.
 * Refusals must arrive as UpdateException; another exception type would escape the handlers and
 * fail the test. For bundle values, a row gives the bytes of a property list and the text expected
 * from it.
 */
#include "archive_fixtures.h"
#include "scratch_files.h"
#include "services/updates/platform/archive_unpacker.h"
#include "services/updates/platform/bundle_info.h"
#include "services/updates/update_exception.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <plist/plist.h>

#include <cstdlib>

#include <sys/stat.h>

using namespace mivo;
using namespace mivo::test;

namespace {

// "@OUT@" in a path or link target stands for the absolute path of a folder beside the staging
// folder, which nothing may reach.
QList<ArchiveEntry> placed(QList<ArchiveEntry> entries, const QString& outside) {
    // The list was taken by value, so the rows of the table keep their markers. The real path is
    // known only once the test has made its temporary folder.
    for (ArchiveEntry& entry : entries) {
        entry.path.replace("@OUT@", QFile::encodeName(outside));
        entry.content.replace("@OUT@", QFile::encodeName(outside));
    }
    return entries;
}

QString xmlPlist(const QString& body) {
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>%1</dict></plist>
)")
        .arg(body);
}

QByteArray binaryPlist(const char* key, const char* value) {
    // The dictionary takes over the string node, so freeing the root frees both. The serialised
    // bytes are a separate allocation and need their own free, after QByteArray has copied them.
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, key, plist_new_string(value));
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    const QByteArray result(bytes, qsizetype(length));
    free(bytes);
    plist_free(root);
    return result;
}

// Whether everything below the folder is a regular file, a folder or a symbolic link.
bool onlyPlainEntries(const QString& folder) {
    // Links are listed but not followed, so the walk stays below the folder. The System flag
    // matters: without it Qt leaves out pipes, devices and broken links, the very entries this
    // check looks for.
    QDirIterator entries(folder,
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        struct stat status {};
        // lstat judges the link itself; stat would judge its target and fail on a broken link.
        if (lstat(QFile::encodeName(entries.next()).constData(), &status) != 0)
            return false;
        if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode) && !S_ISLNK(status.st_mode))
            return false;
    }
    return true;
}

} // namespace

class TestArchiveUnpacker : public QObject {
    Q_OBJECT

private slots:
    void unpacksWithinTheFolder_data();
    void unpacksWithinTheFolder();
    void unpacksZipArchives();
    void keepsWithinTheLimits_data();
    void keepsWithinTheLimits();
    void refusesWhatIsNotAnArchive();
    void readsBundleValues_data();
    void readsBundleValues();
};

void TestArchiveUnpacker::unpacksWithinTheFolder_data() {
    QTest::addColumn<QList<ArchiveEntry>>("entries");
    QTest::addColumn<bool>("accepted");

    // Both links stay inside. `Current` leads to its neighbour `A`, and `Top`, seen from
    // Mivo.app/Contents, climbs two levels to the staging folder and comes back down into
    // Mivo.app.
    QTest::newRow("bundle with a link inside")
        << QList<ArchiveEntry>{folderEntry("Mivo.app/"), fileEntry("Mivo.app/Contents/Info.plist"),
                               fileEntry("Mivo.app/Contents/Frameworks/A/lib"),
                               linkEntry("Mivo.app/Contents/Frameworks/Current", "A"),
                               linkEntry("Mivo.app/Contents/Top", "../../Mivo.app")}
        << true;
    QTest::newRow("absolute path") << QList<ArchiveEntry>{fileEntry("@OUT@/evil")} << false;
    // The good first entry makes sure that every path is checked, not just the first one.
    QTest::newRow("absolute path after good entries")
        << QList<ArchiveEntry>{fileEntry("Mivo.app/ok"), fileEntry("@OUT@/evil")} << false;
    // The staging folder and `outside` share a parent, so one step up from staging reaches the
    // folder being watched.
    QTest::newRow("dot dot") << QList<ArchiveEntry>{fileEntry("../outside/evil")} << false;
    // The path starts harmlessly: Mivo.app/.. is the staging folder, the second .. is its parent,
    // and from there it enters `outside`.
    QTest::newRow("dot dot inside the path")
        << QList<ArchiveEntry>{fileEntry("Mivo.app/../../outside/evil")} << false;
    // The second path looks harmless as text. It leads out because the entry before it turned its
    // first part into a link, so a check of path names alone would miss it.
    QTest::newRow("file through a link pointing out")
        << QList<ArchiveEntry>{linkEntry("Mivo.app", "@OUT@"), fileEntry("Mivo.app/evil")} << false;
    QTest::newRow("file through a relative link pointing out")
        << QList<ArchiveEntry>{linkEntry("up", "../outside"), fileEntry("up/evil")} << false;
    // No entry passes through the link, and the archive must still be refused: the link itself is
    // enough.
    QTest::newRow("link pointing out, nothing through it")
        << QList<ArchiveEntry>{fileEntry("Mivo.app/Contents/Info.plist"),
                               linkEntry("Mivo.app/Contents/Resources", "@OUT@")}
        << false;
    QTest::newRow("link climbing out")
        << QList<ArchiveEntry>{linkEntry("Mivo.app/data", "../../outside/victim")} << false;
    // The second entry has the same name as the link. If the link were made and the file then
    // written in place, the bytes would land in the victim outside, which the content check in the
    // test would show.
    QTest::newRow("hard link to a file outside")
        << QList<ArchiveEntry>{hardlinkEntry("victim", "@OUT@/victim"),
                               fileEntry("victim", "pwned")}
        << false;
    QTest::newRow("relative hard link to a file outside")
        << QList<ArchiveEntry>{hardlinkEntry("victim", "../outside/victim"),
                               fileEntry("victim", "pwned")}
        << false;
    QTest::newRow("named pipe") << QList<ArchiveEntry>{fileEntry("Mivo.app/ok"),
                                                       specialEntry(ArchiveEntry::fifo,
                                                                    "Mivo.app/pipe")}
                                << false;
    QTest::newRow("character device")
        << QList<ArchiveEntry>{specialEntry(ArchiveEntry::characterDevice, "Mivo.app/null")}
        << false;
    QTest::newRow("block device") << QList<ArchiveEntry>{specialEntry(ArchiveEntry::blockDevice,
                                                                      "Mivo.app/disk")}
                                  << false;
}

void TestArchiveUnpacker::unpacksWithinTheFolder() {
    QFETCH(QList<ArchiveEntry>, entries);
    QFETCH(bool, accepted);

    QTemporaryDir root;
    const QString staging = root.filePath(QStringLiteral("staging"));
    const QString outside = root.filePath(QStringLiteral("outside"));
    QVERIFY(QDir().mkpath(staging));
    // The file to watch: its name and its bytes are compared after the unpacking, so both a new
    // neighbour and an overwrite are noticed.
    writeFile(outside + QStringLiteral("/victim"), "safe");
    const QString archive = root.filePath(QStringLiteral("update.tar"));
    QVERIFY(writeArchive(archive, placed(entries, outside)));

    // One body serves accepted and refused rows, so the outcome is kept in a flag and compared
    // with the table afterwards.
    bool refused = false;
    try {
        unpackArchive(archive, staging);
    } catch (const UpdateException& failure) {
        QCOMPARE(failure.code(), QStringLiteral("install"));
        refused = true;
    }
    QCOMPARE(refused, !accepted);
    // This runs for refused rows too, since entries unpacked before the refusal may still be in
    // the folder.
    QVERIFY(onlyPlainEntries(staging));

    // Nothing outside the staging folder changed.
    QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("victim")});
    // An overwrite in place leaves the list of names unchanged, so the bytes are compared as well.
    QCOMPARE(readFile(outside + QStringLiteral("/victim")), QByteArray("safe"));
    // entryList sorts by name, which is why the expected names are in alphabetical order.
    QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{QStringLiteral("outside"), QStringLiteral("staging"),
                          QStringLiteral("update.tar")}));
    if (accepted) {
        // Reading through `Current` reaches Frameworks/A/lib, which shows that the link was
        // created and works; "data" is the default content of fileEntry.
        QCOMPARE(readFile(staging + QStringLiteral("/Mivo.app/Contents/Frameworks/Current/lib")),
                 QByteArray("data"));
        QVERIFY(QFileInfo(staging + QStringLiteral("/Mivo.app/Contents/Top")).isSymLink());
    }
    // The working folder is the test's own again.
    QVERIFY(!QDir::currentPath().startsWith(root.path()));
}

void TestArchiveUnpacker::unpacksZipArchives() {
    QTemporaryDir root;
    const QString staging = root.filePath(QStringLiteral("staging"));
    QVERIFY(QDir().mkpath(staging));
    const QString archive = root.filePath(QStringLiteral("Mivo.zip"));
    QVERIFY(writeArchive(archive,
                         {folderEntry("Mivo.app/"), fileEntry("Mivo.app/Contents/Info.plist", "p")},
                         ArchiveFormat::zip));
    unpackArchive(archive, staging);
    QCOMPARE(readFile(staging + QStringLiteral("/Mivo.app/Contents/Info.plist")), QByteArray("p"));

    const QString evil = root.filePath(QStringLiteral("evil.zip"));
    QVERIFY(writeArchive(evil, {fileEntry("../escaped")}, ArchiveFormat::zip));
    // The same rule holds for the zip format: seen from the staging folder, "../escaped" would
    // land directly in the temporary root, where the next line looks for it.
    QVERIFY_THROWS_EXCEPTION(UpdateException, unpackArchive(evil, staging));
    QVERIFY(!QFileInfo::exists(root.filePath(QStringLiteral("escaped"))));
}

void TestArchiveUnpacker::keepsWithinTheLimits_data() {
    QTest::addColumn<QList<ArchiveEntry>>("entries");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("accepted");

    // The sizes are counted in these blocks. In the first row 2 + 1 + 1 blocks make exactly 4096
    // bytes, and a folder with three files makes exactly 4 entries, so reaching a limit is still
    // allowed.
    const QByteArray kilobyte(1024, 'k');
    const auto tar = int(ArchiveFormat::tar);
    // The limits: 4 KiB in all, 4 entries.
    QTest::newRow("at both limits")
        << QList<ArchiveEntry>{folderEntry("Mivo/"), fileEntry("Mivo/a", kilobyte.repeated(2)),
                               fileEntry("Mivo/b", kilobyte), fileEntry("Mivo/c", kilobyte)}
        << tar << true;
    QTest::newRow("one entry past the size")
        << QList<ArchiveEntry>{fileEntry("Mivo/a", kilobyte.repeated(5))} << tar << false;
    // Neither file is too large alone, 3 and 2 KiB, but together they make 5 KiB. The size has to
    // be added up over the entries.
    QTest::newRow("entries together past the size")
        << QList<ArchiveEntry>{fileEntry("Mivo/a", kilobyte.repeated(3)),
                               fileEntry("Mivo/b", kilobyte.repeated(2))}
        << tar << false;
    // A megabyte of zeros shrinks to very little, so the size of the archive file says nothing
    // here; the unpacked bytes have to be counted.
    QTest::newRow("compressed zeros past the size")
        << QList<ArchiveEntry>{fileEntry("Mivo/zeros", QByteArray(1024 * 1024, '\0'))}
        << int(ArchiveFormat::tarGz) << false;
    QTest::newRow("zip past the size")
        << QList<ArchiveEntry>{fileEntry("Mivo/zeros", QByteArray(64 * 1024, '\0'))}
        << int(ArchiveFormat::zip) << false;
    // A folder, three files and a link make 5 entries with 12 bytes of data, so only the entry
    // limit can refuse this row. The link counts although it has no data.
    QTest::newRow("one entry too many")
        << QList<ArchiveEntry>{folderEntry("Mivo/"), fileEntry("Mivo/a"), fileEntry("Mivo/b"),
                               fileEntry("Mivo/c"), linkEntry("Mivo/d", "a")}
        << tar << false;
}

void TestArchiveUnpacker::keepsWithinTheLimits() {
    QFETCH(QList<ArchiveEntry>, entries);
    QFETCH(int, format);
    QFETCH(bool, accepted);

    QTemporaryDir root;
    const QString staging = root.filePath(QStringLiteral("staging"));
    QVERIFY(QDir().mkpath(staging));
    // The name has no suffix, so the format of the three kinds of archive has to be recognised
    // from the bytes.
    const QString archive = root.filePath(QStringLiteral("update"));
    QVERIFY(writeArchive(archive, entries, ArchiveFormat(format)));

    bool refused = false;
    try {
        unpackArchive(archive, staging, {.totalBytes = 4 * 1024, .entries = 4});
    } catch (const UpdateException& failure) {
        QCOMPARE(failure.code(), QStringLiteral("install"));
        refused = true;
    }
    QCOMPARE(refused, !accepted);
    // What was written before the refusal stays within the limit.
    qint64 written = 0;
    // Refused rows are measured as well: the limit has to stop the writing, not just report it
    // afterwards.
    QDirIterator files(staging, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        written += QFileInfo(files.next()).size();
    QVERIFY2(written <= 4 * 1024, QByteArray::number(written).constData());
}

// Bytes in no archive format, an archive that does not exist and a folder that does not exist all
// have to end in the same exception type, so that a caller needs one handler.
void TestArchiveUnpacker::refusesWhatIsNotAnArchive() {
    QTemporaryDir root;
    const QString staging = root.filePath(QStringLiteral("staging"));
    QVERIFY(QDir().mkpath(staging));
    const QString garbage = root.filePath(QStringLiteral("garbage.zip"));
    writeFile(garbage, QByteArray(4096, 'x'));
    QVERIFY_THROWS_EXCEPTION(UpdateException, unpackArchive(garbage, staging));
    QVERIFY_THROWS_EXCEPTION(UpdateException,
                             unpackArchive(root.filePath(QStringLiteral("missing.zip")), staging));
    QVERIFY_THROWS_EXCEPTION(
        UpdateException, unpackArchive(garbage, root.filePath(QStringLiteral("no such folder"))));
}

// An empty `value` means that no value at all is expected, and empty `plist` bytes mean that the
// file is not written.
void TestArchiveUnpacker::readsBundleValues_data() {
    QTest::addColumn<QByteArray>("plist");
    QTest::addColumn<QString>("value");

    // The spaces around the text are part of the row: the value has to come back trimmed.
    QTest::newRow("xml") << xmlPlist(QStringLiteral("<key>CFBundleIdentifier</key>"
                                                    "<string> com.tarvoli.mivo </string>"))
                                .toUtf8()
                         << "com.tarvoli.mivo";
    QTest::newRow("binary") << binaryPlist("CFBundleIdentifier", "com.tarvoli.mivo")
                            << "com.tarvoli.mivo";
    QTest::newRow("missing key")
        << xmlPlist(QStringLiteral("<key>Other</key><string>x</string>")).toUtf8() << "";
    QTest::newRow("not text") << xmlPlist(QStringLiteral("<key>CFBundleIdentifier</key>"
                                                         "<integer>3</integer>"))
                                     .toUtf8()
                              << "";
    // Two spaces are nothing once trimmed, and that counts as a missing value, not as an empty
    // one.
    QTest::newRow("empty text") << xmlPlist(QStringLiteral("<key>CFBundleIdentifier</key>"
                                                           "<string>  </string>"))
                                       .toUtf8()
                                << "";
    QTest::newRow("not a plist") << QByteArray("{\"CFBundleIdentifier\": 1") << "";
    QTest::newRow("no file") << QByteArray() << "";
}

void TestArchiveUnpacker::readsBundleValues() {
    QFETCH(QByteArray, plist);
    QFETCH(QString, value);

    QTemporaryDir root;
    const QString bundle = root.filePath(QStringLiteral("Mivo.app"));
    // When this is skipped, the bundle folder does not exist either, since writeFile would have
    // made it.
    if (!plist.isEmpty())
        writeFile(bundle + QStringLiteral("/Contents/Info.plist"), plist);
    const std::optional<QString> read =
        readBundleValue(bundle, QStringLiteral("CFBundleIdentifier"));
    if (value.isEmpty())
        QVERIFY(!read);
    else
        QCOMPARE(read, std::optional<QString>(value));
}

QTEST_GUILESS_MAIN(TestArchiveUnpacker)
#include "tst_archive_unpacker.moc"
