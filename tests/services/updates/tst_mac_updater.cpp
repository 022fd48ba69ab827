/*
 * Tests an updater that replaces an installed macOS application bundle, with the outside world
 * behind fakes: the running program, the download source, the browser and the runner that starts
 * command line tools. Each test builds its own Installation in a temporary folder, adjusts the
 * fakes, hands them to a MacUpdater through parts(), and then checks the returned code, the
 * recorded tool calls and the files on disk. The fakes are shared pointers, so a test can still
 * change or inspect them after the updater has been built. Refusals come first, then the install
 * sequence step by step, then one install that really unpacks and swaps, and last downloading,
 * quitting and the browser.
 */
#include "archive_fixtures.h"
#include "await.h"
#include "scratch_files.h"
#include "services/updates/mac_updater.h"
#include "services/updates/platform/mac_bundle_tools.h"
#include "services/updates/platform/portable_bundle_tools.h"
#include "updater_fakes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace mivo;
using namespace mivo::test;

namespace {

// Both values go into one arg() call, so a percent sign inside the identifier cannot be taken for
// the second placeholder.
QByteArray infoPlist(const QString& identifier, const QString& version) {
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>CFBundleIdentifier</key><string>%1</string>
<key>CFBundleShortVersionString</key><string>%2</string>
</dict></plist>
)")
        .arg(identifier, version)
        .toUtf8();
}

// The file on disk and the hash and size in offer() all come from these bytes, so an untouched
// Installation matches its offer.
const QByteArray archiveBytes = QByteArrayLiteral("the signed archive");

// An application bundle in a folder of applications, a downloaded archive in the user's cache
// and an updater over fakes.
struct Installation {
    // Deletes the whole tree when the Installation goes out of scope, so everything a test writes
    // must lie below it.
    QTemporaryDir root;
    QString bundle;
    // A sibling of the bundle, for example Applications/Mivo.app.update-new. Creating it therefore
    // needs write access to the folder that holds the bundle.
    QString staging;
    QString archive;
    std::shared_ptr<FakeProgram> program = std::make_shared<FakeProgram>();
    std::shared_ptr<FakeSource> source = std::make_shared<FakeSource>();
    std::shared_ptr<FakeBrowser> browser = std::make_shared<FakeBrowser>();
    std::shared_ptr<ScriptedRunner> runner = std::make_shared<ScriptedRunner>();

    // bundleFolder is relative to the temporary root and need not end in .app, which lets a test
    // place the program outside a bundle. The executable path is built the same way in either
    // case.
    explicit Installation(const QString& bundleFolder = QStringLiteral("Applications/Mivo.app")) {
        bundle = root.filePath(bundleFolder);
        staging = bundle + QStringLiteral(".update-new");
        program->executable = bundle + QStringLiteral("/Contents/MacOS/Mivo");
        program->cache = root.filePath(QStringLiteral("cache"));
        archive = program->cache + QStringLiteral("/mivo-update/Mivo.zip");
        if (QDir().mkpath(QFileInfo(program->executable).absolutePath()))
            writeFile(program->executable, "program");
        writeFile(archive, archiveBytes);
    }

    // Without an argument the bundle tools use the same runner as the updater, so unpacking,
    // checks and the swap script land in one ordered list of calls. The short swap timing, 5 tries
    // 20 ms apart, is compared again with the written script in installsStepByStep.
    UpdaterParts parts(std::shared_ptr<BundleTools> tools = {}) {
        return UpdaterParts{
            .manifest = QUrl(QStringLiteral("https://downloads.example/latest.json")),
            .keys = {QStringLiteral("key")},
            .program = program,
            .source = source,
            .browser = browser,
            .tools = tools ? tools : std::make_shared<MacBundleTools>(runner),
            .runner = runner,
            .swapTiming = {.tries = 5, .intervalMs = 20},
        };
    }

    // Passing false changes the signature flag alone; version, hash, address and size stay
    // correct, so a refusal can only come from the flag.
    UpdateOffer offer(bool signatureValid = true) const {
        return UpdateOffer(QStringLiteral("1.3.0"), sha256Of(archiveBytes),
                           QUrl(QStringLiteral("https://downloads.example/Mivo-1.3.0.zip")),
                           archiveBytes.size(), signatureValid);
    }
};

} // namespace

// Qt Test runs the private slots in the order declared and calls a slot once per row of its _data
// partner. No state is kept here between tests.
class TestMacUpdater : public QObject {
    Q_OBJECT

private slots:
    void refusesBeforeUnpacking_data();
    void refusesBeforeUnpacking();
    void installsStepByStep_data();
    void installsStepByStep();
    void readsBundleValuesWithPlistBuddy_data();
    void readsBundleValuesWithPlistBuddy();
    void installsARealArchive();
    void downloadsIntoAFolderOfTheUsersOwn();
    void replacesALinkWhereTheDownloadFolderGoes();
    void downloadNeedsACacheFolder();
    void quitsWithStatusZero();
    void opensTheDownloadInTheBrowser();
};

// An empty variable means no environment variable is set, and an empty archiveHeld means the
// archive is deleted. The code column is the failure that install() must report.
void TestMacUpdater::refusesBeforeUnpacking_data() {
    QTest::addColumn<QString>("bundleFolder");
    QTest::addColumn<bool>("signatureValid");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("archiveHeld");
    QTest::addColumn<QString>("code");

    const QString bundle = QStringLiteral("Applications/Mivo.app");
    QTest::newRow("unsigned offer") << bundle << false << ""
                                    << "" << archiveBytes << "install";
    // The variable is present with an empty value, so the updater has to test for its presence and
    // not for its content.
    QTest::newRow("sandboxed, even with an empty container id")
        << bundle << true << "APP_SANDBOX_CONTAINER_ID"
        << "" << archiveBytes << "install";
    QTest::newRow("home inside a container")
        << bundle << true << "HOME"
        << "/Users/a/Library/Containers/com.tarvoli.mivo/Data" << archiveBytes << "install";
    // The executable becomes build/debug/Contents/MacOS/Mivo: the inner layout is right, but the
    // outer folder is not named as an application.
    QTest::newRow("not run from a bundle") << "build/debug" << true << ""
                                           << "" << archiveBytes << "install";
    QTest::newRow("archive gone") << bundle << true << ""
                                  << "" << QByteArray() << "mismatch";
    // Replaces the 18 bytes the offer describes with 8 others, so neither the size nor the hash
    // fits.
    QTest::newRow("archive changed since the download")
        << bundle << true << ""
        << "" << QByteArray("tampered") << "mismatch";
    // The folder that should hold the bundle is removed by the test, so there is nowhere to create
    // the staging folder.
    QTest::newRow("folder not writable") << "missing folder/Mivo.app" << true << ""
                                         << "" << archiveBytes << "permission";
}

void TestMacUpdater::refusesBeforeUnpacking() {
    QFETCH(QString, bundleFolder);
    QFETCH(bool, signatureValid);
    QFETCH(QString, variable);
    QFETCH(QString, value);
    QFETCH(QByteArray, archiveHeld);
    QFETCH(QString, code);

    Installation installation(bundleFolder);
    // The Installation constructor has just created this folder along with the executable, so it
    // must be removed again to get the wanted state.
    if (bundleFolder.startsWith(QStringLiteral("missing")))
        QVERIFY(
            QDir(installation.root.filePath(QStringLiteral("missing folder"))).removeRecursively());
    if (!variable.isEmpty())
        installation.program->variables.insert(variable, value);
    if (archiveHeld.isEmpty())
        QVERIFY(QFile::remove(installation.archive));
    else
        writeFile(installation.archive, archiveHeld);

    MacUpdater updater(installation.parts());
    const UpdateOffer offer = installation.offer(signatureValid);
    // The "install" rows are refusals known from the offer and the surroundings alone. For
    // "mismatch" and "permission" the updater still says it can install, and the problem shows
    // only once install() looks at the archive or the folder.
    QCOMPARE(updater.installsItself(offer), code != QStringLiteral("install"));
    QCOMPARE(installOutcome(updater, offer, installation.archive), code);
    // A refusal must come before any tool runs and must leave no staging folder behind.
    QVERIFY(installation.runner->calls.isEmpty());
    QVERIFY(!QFileInfo::exists(installation.staging));
}

// The programs column is the exact sequence of tools. Each failing row lists the beginning of the
// full sequence, up to and including the step that fails, which proves that no later step runs. An
// empty code means success.
void TestMacUpdater::installsStepByStep_data() {
    QTest::addColumn<int>("unpackStatus");
    QTest::addColumn<QStringList>("bundles");
    QTest::addColumn<QString>("freshIdentifier");
    QTest::addColumn<QString>("runningIdentifier");
    QTest::addColumn<QString>("freshVersion");
    QTest::addColumn<int>("signatureStatus");
    QTest::addColumn<bool>("scriptStarts");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("programs");

    const QString ditto = QStringLiteral("/usr/bin/ditto");
    const QString plistBuddy = QStringLiteral("/usr/libexec/PlistBuddy");
    const QString codesign = QStringLiteral("/usr/bin/codesign");
    const QString bash = QStringLiteral("/bin/bash");
    const QStringList one{QStringLiteral("Mivo.app")};
    const QString id = QStringLiteral("com.tarvoli.mivo");

    QTest::newRow("installs") << 0 << one << id << id << "1.3.0" << 0 << true << ""
                              << QStringList{ditto,      plistBuddy, plistBuddy,
                                             plistBuddy, codesign,   bash};
    QTest::newRow("unpacking fails")
        << 1 << one << id << id << "1.3.0" << 0 << true << "install" << QStringList{ditto};
    // The unpacked folder is called Mivo without the .app ending, so it does not count as a
    // bundle.
    QTest::newRow("no bundle") << 0 << QStringList{QStringLiteral("Mivo")} << id << id << "1.3.0"
                               << 0 << true << "install" << QStringList{ditto};
    QTest::newRow("two bundles") << 0
                                 << QStringList{QStringLiteral("A.app"), QStringLiteral("B.app")}
                                 << id << id << "1.3.0" << 0 << true << "install"
                                 << QStringList{ditto};
    QTest::newRow("another application")
        << 0 << one << "com.other.app" << id << "1.3.0" << 0 << true << "install"
        << QStringList{ditto, plistBuddy, plistBuddy};
    // Both identifiers are empty and would compare equal. The sequence ends after the first
    // PlistBuddy call, so an unreadable value has to be an error by itself rather than reach the
    // comparison.
    QTest::newRow("identifiers that cannot be read")
        << 0 << one << ""
        << ""
        << "1.3.0" << 0 << true << "install" << QStringList{ditto, plistBuddy};
    QTest::newRow("another version") << 0 << one << id << id << "1.4.0" << 0 << true << "install"
                                     << QStringList{ditto, plistBuddy, plistBuddy, plistBuddy};
    QTest::newRow("broken signature")
        << 0 << one << id << id << "1.3.0" << 1 << true << "install"
        << QStringList{ditto, plistBuddy, plistBuddy, plistBuddy, codesign};
    // The start is attempted, so bash is still recorded although the runner reports that it
    // failed.
    QTest::newRow("script does not start")
        << 0 << one << id << id << "1.3.0" << 0 << false << "install"
        << QStringList{ditto, plistBuddy, plistBuddy, plistBuddy, codesign, bash};
}

void TestMacUpdater::installsStepByStep() {
    QFETCH(int, unpackStatus);
    QFETCH(QStringList, bundles);
    QFETCH(QString, freshIdentifier);
    QFETCH(QString, runningIdentifier);
    QFETCH(QString, freshVersion);
    QFETCH(int, signatureStatus);
    QFETCH(bool, scriptStarts);
    QFETCH(QString, code);
    QFETCH(QStringList, programs);

    Installation installation;
    // What an earlier attempt left goes first.
    writeFile(installation.staging + QStringLiteral("/Stale.app/x"), "stale");
    const QString staging = installation.staging;
    installation.runner->detachedStarts = scriptStarts;
    // Plays the part of the real tools. It captures local variables by reference, so the runner
    // may use it only while this function is running.
    installation.runner->answer = [&](const QString& program, const QStringList& arguments) {
        if (program.endsWith(QStringLiteral("ditto"))) {
            // Argument 3 is the folder to unpack into, after -x, -k and the archive. The bundles
            // are created even when the status reports failure, like an unpack that stops halfway.
            for (const QString& bundle : bundles)
                QDir().mkpath(arguments.at(3) + QLatin1Char('/') + bundle + "/Contents");
            return ToolResult{.exitStatus = unpackStatus};
        }
        if (program.endsWith(QStringLiteral("PlistBuddy"))) {
            // The staging path is the bundle path plus a suffix, so it begins with the bundle
            // path. Testing for the bundle path instead would match both property lists.
            const bool fresh = arguments.at(2).startsWith(staging);
            const bool version = arguments.at(1).endsWith(QStringLiteral("VersionString"));
            const QString value = version ? freshVersion
                                  : fresh ? freshIdentifier
                                          : runningIdentifier;
            // The trailing newline imitates printed output, so the comparisons pass only if the
            // value is trimmed.
            return ToolResult{.exitStatus = 0, .output = value.toUtf8() + '\n'};
        }
        // Reached by codesign, whose exit status alone decides whether the signature holds.
        return ToolResult{.exitStatus = signatureStatus};
    };

    MacUpdater updater(installation.parts());
    QCOMPARE(installOutcome(updater, installation.offer(), installation.archive), code);
    QCOMPARE(installation.runner->programs(), programs);
    // Only a failed unpack leaves the staging folder; a started swap needs it.
    QCOMPARE(QFileInfo::exists(staging), code.isEmpty() || unpackStatus != 0);
    // A leftover Stale.app would also be a second bundle beside the new one, and the "installs"
    // row would then be refused just as "two bundles" is.
    QVERIFY(!QFileInfo::exists(staging + QStringLiteral("/Stale.app")));
    // The updater never touches the installed program itself. Replacing it is left to the script,
    // which is recorded here but not run, so the old content stays even on success.
    QCOMPARE(readFile(installation.program->executable), QByteArray("program"));
    if (!code.isEmpty())
        return;

    const QString fresh = staging + QStringLiteral("/Mivo.app");
    const QString script = staging + QStringLiteral("/swap.sh");
    const QList<ScriptedRunner::Call>& calls = installation.runner->calls;
    QCOMPARE(calls.at(0).arguments, (QStringList{QStringLiteral("-x"), QStringLiteral("-k"),
                                                 installation.archive, staging}));
    QCOMPARE(calls.at(1).arguments,
             (QStringList{QStringLiteral("-c"), QStringLiteral("Print :CFBundleIdentifier"),
                          fresh + QStringLiteral("/Contents/Info.plist")}));
    // The second identifier is read from the installed bundle, to compare with that of the
    // unpacked one.
    QCOMPARE(calls.at(2).arguments.at(2),
             installation.bundle + QStringLiteral("/Contents/Info.plist"));
    QCOMPARE(calls.at(3).arguments.at(1), QStringLiteral("Print :CFBundleShortVersionString"));
    QCOMPARE(calls.at(4).arguments,
             (QStringList{QStringLiteral("--verify"), QStringLiteral("--deep"),
                          QStringLiteral("--strict"), fresh}));
    // The swap is started detached so that it can outlive the program it replaces. Its arguments
    // are the process id, the installed bundle, the new bundle and the staging folder.
    QVERIFY(calls.at(5).detached);
    QCOMPARE(calls.at(5).arguments,
             (QStringList{script, QStringLiteral("4242"), installation.bundle, fresh, staging}));
    QCOMPARE(QString::fromUtf8(readFile(script)), swapScript({.tries = 5, .intervalMs = 20}));
}

// An empty value column means that reading must throw.
void TestMacUpdater::readsBundleValuesWithPlistBuddy_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("value");

    QTest::newRow("value") << 0 << QByteArray("  com.tarvoli.mivo\n") << "com.tarvoli.mivo";
    // The tool prints its error message as output, so the exit status has to be checked before the
    // text is taken as a value.
    QTest::newRow("failed") << 1 << QByteArray("Print: Entry, \":X\", Does Not Exist\n") << "";
    QTest::newRow("printed nothing") << 0 << QByteArray("\n") << "";
    QTest::newRow("did not start") << -1 << QByteArray() << "";
}

void TestMacUpdater::readsBundleValuesWithPlistBuddy() {
    QFETCH(int, status);
    QFETCH(QByteArray, output);
    QFETCH(QString, value);

    auto runner = std::make_shared<ScriptedRunner>();
    runner->answer = [&](const QString&, const QStringList&) {
        return ToolResult{.exitStatus = status, .output = output};
    };
    MacBundleTools tools(runner);
    if (value.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(
            UpdateException,
            tools.value(QStringLiteral("/A/Mivo.app"), QStringLiteral("CFBundleIdentifier")));
    } else {
        QCOMPARE(tools.value(QStringLiteral("/A/Mivo.app"), QStringLiteral("CFBundleIdentifier")),
                 value);
    }
}

// Goes from archive to replaced bundle with the portable tools, which do not go through the
// scripted runner. That is why the swap is the one call recorded.
void TestMacUpdater::installsARealArchive() {
    Installation installation;
    writeFile(installation.bundle + QStringLiteral("/Contents/Info.plist"),
              infoPlist(QStringLiteral("com.tarvoli.mivo"), QStringLiteral("1.2.0")));
    // Exists only in the old bundle. Its absence at the end shows that the bundle is replaced as a
    // whole and not merged with the new one.
    writeFile(installation.bundle + QStringLiteral("/Contents/Resources/old"), "old");
    QVERIFY(writeArchive(
        installation.archive,
        {folderEntry("Mivo.app/"),
         fileEntry("Mivo.app/Contents/Info.plist",
                   infoPlist(QStringLiteral("com.tarvoli.mivo"), QStringLiteral("1.3.0"))),
         fileEntry("Mivo.app/Contents/MacOS/Mivo", "new program")},
        ArchiveFormat::zip));
    // The archive was overwritten with a real zip, so offer() would carry the wrong hash. This
    // offer also gives no size, which must not prevent the install.
    const QByteArray bytes = readFile(installation.archive);
    const UpdateOffer offer(QStringLiteral("1.3.0"), sha256Of(bytes),
                            QUrl(QStringLiteral("https://downloads.example/Mivo.zip")),
                            std::nullopt, true);

    MacUpdater updater(installation.parts(std::make_shared<PortableBundleTools>()));
    await(updater.install(offer, installation.archive));
    QCOMPARE(installation.runner->calls.size(), 1);
    const ScriptedRunner::Call swap = installation.runner->calls.front();
    QVERIFY(swap.detached);

    // The swap the updater asked for, run for real once the program has gone.
    QStringList arguments = swap.arguments;
    // Argument 1 is the process id the script is told about. Putting in that of an ended process
    // lets the swap go ahead while this test is still running.
    arguments[1] = QString::number(endedProcessId());
    QProcess script;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MIVO_UPDATE_NO_RELAUNCH"), QStringLiteral("1"));
    script.setProcessEnvironment(environment);
    script.start(swap.program, arguments);
    // Returns false on a timeout, here 20 seconds, so a script that hangs fails the test instead
    // of blocking it.
    QVERIFY(script.waitForFinished(20000));
    QCOMPARE(script.exitCode(), 0);
    QCOMPARE(readFile(installation.program->executable), QByteArray("new program"));
    QVERIFY(!QFileInfo::exists(installation.bundle + QStringLiteral("/Contents/Resources/old")));
    // The script itself lies in the staging folder, so a finished swap also clears away its own
    // file.
    QVERIFY(!QFileInfo::exists(installation.staging));
}

// The folder already holds a stale file and the archive from the constructor; afterwards it may
// contain the new download alone.
void TestMacUpdater::downloadsIntoAFolderOfTheUsersOwn() {
    Installation installation;
    const QString folder = installation.program->cache + QStringLiteral("/mivo-update");
    writeFile(folder + QStringLiteral("/stale"), "stale");
    double reported = 0;

    MacUpdater updater(installation.parts());
    QCOMPARE(updater.downloadFolder(), folder);
    const QString file = await(
        updater.download(installation.offer(), [&reported](double value) { reported = value; }));
    QCOMPARE(file, folder + QStringLiteral("/Mivo.zip"));
    QCOMPARE(installation.source->downloadedFiles, QStringList{file});
    QCOMPARE(reported, 1.0);
    // Hidden entries are listed too, so a leftover temporary file whose name starts with a dot
    // would be noticed.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("Mivo.zip")});
    // Masks out the owner's bits and expects nothing to remain: group and others may not read,
    // write or enter the folder.
    QCOMPARE(QFileInfo(folder).permissions() &
                 (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                  QFile::WriteOther | QFile::ExeOther),
             QFile::Permissions());
}

void TestMacUpdater::replacesALinkWhereTheDownloadFolderGoes() {
    Installation installation;
    const QString folder = installation.program->cache + QStringLiteral("/mivo-update");
    const QString elsewhere = installation.root.filePath(QStringLiteral("elsewhere"));
    writeFile(elsewhere + QStringLiteral("/keep"), "keep");
    // The constructor created a real folder at this path, and a link cannot be made where
    // something already exists.
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(QFile::link(elsewhere, folder));

    MacUpdater updater(installation.parts());
    // An empty progress callback is allowed.
    await(updater.download(installation.offer(), {}));
    QVERIFY(!QFileInfo(folder).isSymLink());
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Mivo.zip")));
    // Clearing the download folder must remove the link itself and not follow it to delete what it
    // points to.
    QCOMPARE(readFile(elsewhere + QStringLiteral("/keep")), QByteArray("keep"));
}

// An empty cache path must be refused before the source is asked for anything; otherwise the
// download path would start at /mivo-update.
void TestMacUpdater::downloadNeedsACacheFolder() {
    Installation installation;
    installation.program->cache.clear();
    MacUpdater updater(installation.parts());
    const std::optional<UpdateException> failure =
        failureOf<UpdateException>(updater.download(installation.offer(), {}));
    QVERIFY(failure);
    QCOMPARE(failure->code(), QStringLiteral("install"));
    QVERIFY(installation.source->downloadedFiles.isEmpty());
}

void TestMacUpdater::quitsWithStatusZero() {
    Installation installation;
    MacUpdater updater(installation.parts());
    await(updater.quitForUpdate());
    // The status is optional, so a program that was never asked to quit is told apart from one
    // that quit with zero.
    QCOMPARE(installation.program->exitStatus, std::optional<int>(0));
}

void TestMacUpdater::opensTheDownloadInTheBrowser() {
    Installation installation;
    MacUpdater updater(installation.parts());
    // The signature flag is false, so the updater would not install this offer itself, yet the
    // browser can still open its address.
    const UpdateOffer offer = installation.offer(false);
    await(updater.openDownload(offer));
    QCOMPARE(installation.browser->opened, QList<QUrl>{offer.url()});

    // The updater shares this fake, so the change takes effect without building a new one. A
    // browser that does not open must surface as an error.
    installation.browser->opens = false;
    const std::optional<UpdateException> failure =
        failureOf<UpdateException>(updater.openDownload(offer));
    QVERIFY(failure);
    QCOMPARE(failure->code(), QStringLiteral("install"));
}

// Supplies a main function with an event loop but no graphical interface. The moc output has to be
// included after it because the class with Q_OBJECT is declared in a source file and not in a
// header.
QTEST_GUILESS_MAIN(TestMacUpdater)
#include "tst_mac_updater.moc"
