/*
 * Drives LinuxUpdater through checking, deciding, staging and starting the swap, with fakes for
 * the running program, the network, the browser and the process runner, while archives and folders
 * are real files. The `Linux` fixture has no keys and no install folder, so it covers the manifest
 * and the way through the browser. `InstallFolder` lays out an installed 1.2.0 and packs offers
 * for it, so it covers installing. The tests configure the shared fakes first, call the updater,
 * and then read from the fakes and the disk what it did. The last tests use the real SystemProgram
 * and the updater's download folder.
 */
#include "archive_fixtures.h"
#include "await.h"
#include "build_config.h"
#include "scratch_files.h"
#include "services/updates/linux_updater.h"
#include "services/updates/platform/swap_script.h"
#include "services/updates/update_manifest.h"
#include "updater_fakes.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/fsuid.h>
#include <unistd.h>

using namespace mivo;
using namespace mivo::test;

namespace {

const QUrl manifestAddress(QStringLiteral("https://downloads.example/app/latest/latest.json"));
// 64 hexadecimal digits, the length of a SHA-256 in text form.
const QString hash = QString(64, QLatin1Char('a'));

// The macOS entry carries the higher version 9.0.0, so reading the wrong entry would show at once.
// The Linux entry has no version of its own and takes the 1.3.0 at the top. One argument fills
// both places marked %1.
QString manifestText() {
    return QStringLiteral(R"({
  "version": "1.3.0",
  "files": {
    "macos": {"version": "9.0.0", "url": "Mivo-9.0.0.zip", "sha256": "%1"},
    "linux": {"url": "Mivo-1.3.0.tar.gz", "sha256": "%1", "size": 2048}
  }
})")
        .arg(hash);
}

// The updater is declared last because its initialiser copies the three fakes, and members are
// initialised in the order of declaration. Tests keep their own pointers to the fakes and can
// change them after the updater exists.
struct Linux {
    std::shared_ptr<FakeProgram> program = std::make_shared<FakeProgram>();
    std::shared_ptr<FakeSource> source = std::make_shared<FakeSource>();
    std::shared_ptr<FakeBrowser> browser = std::make_shared<FakeBrowser>();
    LinuxUpdater updater{UpdaterParts{
        .manifest = manifestAddress,
        .keys = {},
        .program = program,
        .source = source,
        .browser = browser,
    }};
};

const QString appId = QStringLiteral("com.tarvoli.mivo");
const QString programName = QStringLiteral("Mivo_Tarvoli");

QByteArray identityOf(const QString& id, const QString& version) {
    return QStringLiteral(R"({"id": "%1", "version": "%2"})").arg(id, version).toUtf8();
}

// The entries of an update archive: the install folder "Mivo" of a version.
QList<ArchiveEntry> installEntries(const QString& version, const QString& id = appId) {
    // The order matters to checksTheStagedFolder_data, which removes the program by its index 1
    // and the identity file as the last entry.
    return {folderEntry("Mivo/"), programEntry("Mivo/Mivo_Tarvoli", "#!/bin/sh\n"),
            folderEntry("Mivo/lib/"), fileEntry("Mivo/lib/libmivo_app.so"),
            fileEntry("Mivo/identity.json", identityOf(id, version))};
}

// While it lives, this thread touches files as a user without any rights of its own (root
// would be let in anywhere).
class AsAnotherUser {
public:
    AsAnotherUser() {
        // Without root there are no extra rights to give up, so nothing changes. The effective
        // user stays as it is either way, which is why the destructor can ask the same question
        // again.
        if (geteuid() == 0) {
            setfsgid(65534);
            // This changes the user for file access alone, and for this thread alone. Moving it
            // away from 0 also takes away root's power to pass over permission bits.
            setfsuid(65534);
        }
    }
    ~AsAnotherUser() {
        if (geteuid() == 0) {
            setfsuid(0);
            setfsgid(0);
        }
    }
    // A copy would restore root's rights when it is destroyed, while the first object is still
    // meant to hold them back.
    AsAnotherUser(const AsAnotherUser&) = delete;
    AsAnotherUser& operator=(const AsAnotherUser&) = delete;
};

// An install folder in a folder of programs, a downloaded archive in the user's cache and an
// updater over fakes.
struct InstallFolder {
    // Stands first because the paths below are built from it. It is also destroyed last, and the
    // whole tree goes with it.
    QTemporaryDir root;
    QString folder = root.filePath(QStringLiteral("programs/Mivo"));
    // The place where the tests expect the updater to unpack: beside the install folder, under the
    // same parent. The updater picks this path by itself, so the two must agree.
    QString staging = folder + QStringLiteral(".update-new");
    QString archive = root.filePath(QStringLiteral("cache/mivo-update/Mivo.zip"));
    std::shared_ptr<FakeProgram> program = std::make_shared<FakeProgram>();
    std::shared_ptr<FakeSource> source = std::make_shared<FakeSource>();
    std::shared_ptr<FakeBrowser> browser = std::make_shared<FakeBrowser>();
    std::shared_ptr<ScriptedRunner> runner = std::make_shared<ScriptedRunner>();

    InstallFolder() {
        program->executable = folder + QLatin1Char('/') + programName;
        program->cache = root.filePath(QStringLiteral("cache"));
        writeFile(program->executable, "#!/bin/sh\n");
        QFile::setPermissions(program->executable, QFile::ReadOwner | QFile::WriteOwner |
                                                       QFile::ExeOwner | QFile::ReadOther |
                                                       QFile::ExeOther);
        writeFile(folder + QStringLiteral("/identity.json"),
                  identityOf(appId, QStringLiteral("1.2.0")));
    }

    // Writes the update archive of the entries and gives the offer of it.
    UpdateOffer pack(const QList<ArchiveEntry>& entries,
                     const QString& version = QStringLiteral("1.3.0"), bool signatureValid = true) {
        // A failed write does not stop the test here. It gives an unsigned offer without an
        // address, and a test that expects an installation then fails on that.
        QDir().mkpath(QFileInfo(archive).absolutePath());
        if (!writeArchive(archive, entries, ArchiveFormat::tarGz))
            return UpdateOffer(version, {}, {}, std::nullopt, false);
        // The hash and the size come from the file just written, so the offer fits the archive
        // until a test changes one of them.
        const QByteArray bytes = readFile(archive);
        return UpdateOffer(version, sha256Of(bytes),
                           QUrl(QStringLiteral("https://downloads.example/mivo-linux.tar.gz")),
                           bytes.size(), signatureValid);
    }

    // The offers state for themselves whether their signature is valid, so the key is not put to a
    // check here. The swap timing has to match the script that checksTheStagedFolder expects.
    LinuxUpdater updater() {
        return LinuxUpdater(UpdaterParts{
            .manifest = manifestAddress,
            .keys = {QStringLiteral("key")},
            .program = program,
            .source = source,
            .browser = browser,
            .runner = runner,
            .swapTiming = {.tries = 5, .intervalMs = 20},
        });
    }
};

} // namespace

class TestLinuxUpdater : public QObject {
    Q_OBJECT

private slots:
    void offersTheLinuxEntry();
    void offersNothingWithoutANewerLinuxEntry_data();
    void offersNothingWithoutANewerLinuxEntry();
    void passesManifestFailuresOn_data();
    void passesManifestFailuresOn();
    void leavesInstallingToTheBrowser();
    void decidesWhetherItInstallsItself_data();
    void decidesWhetherItInstallsItself();
    void checksTheStagedFolder_data();
    void checksTheStagedFolder();
    void refusesBeforeTheSwap_data();
    void refusesBeforeTheSwap();
    void knowsTheRunningProgram();
    void flushesPreferencesBeforeItEnds();
    void removesPartialDownloadsOfAnEarlierRun();
};

void TestLinuxUpdater::offersTheLinuxEntry() {
    Linux fixture;
    fixture.source->manifest = manifestText();

    const std::optional<UpdateOffer> offer = await(fixture.updater.check(QStringLiteral("fa")));
    QVERIFY(offer);
    QCOMPARE(offer->version(), QStringLiteral("1.3.0"));
    QCOMPARE(offer->url(),
             QUrl(QStringLiteral("https://downloads.example/app/latest/Mivo-1.3.0.tar.gz")));
    QCOMPARE(offer->sha256(), hash);
    QCOMPARE(offer->size(), std::optional<qint64>(2048));
    // The manifest is unsigned and the fixture has no keys. The update is offered all the same,
    // but the updater must not install it by itself.
    QVERIFY(!offer->signatureValid());
    QVERIFY(!fixture.updater.installsItself(*offer));
    QCOMPARE(fixture.source->manifestRequests, QList<QUrl>{manifestAddress});
}

void TestLinuxUpdater::offersNothingWithoutANewerLinuxEntry_data() {
    QTest::addColumn<QString>("manifest");
    QTest::addColumn<QString>("installed");
    QTest::newRow("same version") << manifestText() << "1.3.0";
    QTest::newRow("newer running") << manifestText() << "2.0.0";
    // 9.0.0 is newer than 1.2.0 but belongs to another platform, so it must not be offered.
    QTest::newRow("only a macOS entry")
        << QStringLiteral(R"({"files": {"macos": {"version": "9.0.0", "url": "a.zip",
                             "sha256": "%1"}}})")
               .arg(hash)
        << "1.2.0";
}

void TestLinuxUpdater::offersNothingWithoutANewerLinuxEntry() {
    QFETCH(QString, manifest);
    QFETCH(QString, installed);
    Linux fixture;
    fixture.source->manifest = manifest;
    fixture.program->running = installed;
    QVERIFY(!await(fixture.updater.check(QStringLiteral("en"))));
}

void TestLinuxUpdater::passesManifestFailuresOn_data() {
    QTest::addColumn<QString>("code");
    QTest::newRow("network") << "network";
    QTest::newRow("manifest") << "manifest";
}

void TestLinuxUpdater::passesManifestFailuresOn() {
    QFETCH(QString, code);
    Linux fixture;
    // The fake source fails with this code, and the check has to hand it on unchanged instead of
    // replacing it with one of its own.
    fixture.source->manifestFailure = code;
    const std::optional<UpdateException> failure =
        failureOf<UpdateException>(fixture.updater.check(QStringLiteral("fa")));
    QVERIFY(failure);
    QCOMPARE(failure->code(), code);
}

void TestLinuxUpdater::leavesInstallingToTheBrowser() {
    Linux fixture;
    // The signature is marked valid so that the missing install folder is the reason for the
    // refusal.
    const UpdateOffer signedOffer(QStringLiteral("1.3.0"), hash,
                                  QUrl(QStringLiteral("https://downloads.example/Mivo.tar.gz")),
                                  std::nullopt, true);
    // Not run from an install folder.
    QVERIFY(!fixture.updater.installsItself(signedOffer));
    // install is called although installsItself has said no: it has to refuse by itself and not
    // rely on its caller having asked.
    const std::optional<UpdateException> failure = failureOf<UpdateException>(
        fixture.updater.install(signedOffer, QStringLiteral("/nowhere/Mivo.zip")));
    QVERIFY(failure);
    QCOMPARE(failure->code(), QStringLiteral("install"));

    await(fixture.updater.openDownload(signedOffer));
    QCOMPARE(fixture.browser->opened, QList<QUrl>{signedOffer.url()});
}

void TestLinuxUpdater::decidesWhetherItInstallsItself_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("signatureValid");
    QTest::addColumn<bool>("installsItself");

    // This row has everything in order, and each row below spoils one thing, so a wrong decision
    // points to its cause.
    QTest::newRow("writable install folder") << "install folder" << true << true;
    QTest::newRow("unsigned offer") << "install folder" << false << false;
    QTest::newRow("build tree") << "no identity file" << true << false;
    QTest::newRow("identity file that says nothing") << "empty identity file" << true << false;
    QTest::newRow("read-only install folder") << "read-only folder" << true << false;
    // Write access to the install folder is not enough. Staging happens beside it, so the parent
    // has to be writable too.
    QTest::newRow("install folder in a read-only folder") << "read-only parent" << true << false;
}

void TestLinuxUpdater::decidesWhetherItInstallsItself() {
    QFETCH(QString, layout);
    QFETCH(bool, signatureValid);
    QFETCH(bool, installsItself);

    InstallFolder installation;
    if (layout == QLatin1String("no identity file"))
        QVERIFY(QFile::remove(installation.folder + QStringLiteral("/identity.json")));
    if (layout == QLatin1String("empty identity file"))
        writeFile(installation.folder + QStringLiteral("/identity.json"), "{}");
    // Every folder on the way can be entered by anyone, and written as the layout says.
    const auto openTo = [](const QString& path, bool writable) {
        QFile::Permissions permissions = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                         QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        if (writable)
            permissions |= QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
        QVERIFY(QFile::setPermissions(path, permissions));
    };
    // QTemporaryDir makes its folder for the owner alone. Without this, the other user could not
    // even enter it and every row would be decided as false.
    openTo(installation.root.path(), true);
    openTo(installation.folder, layout != QLatin1String("read-only folder"));
    openTo(QFileInfo(installation.folder).absolutePath(),
           layout != QLatin1String("read-only parent"));
    const UpdateOffer offer = installation.pack(installEntries(QStringLiteral("1.3.0")),
                                                QStringLiteral("1.3.0"), signatureValid);

    LinuxUpdater updater = installation.updater();
    // These two answers hold in all the layouts; the decision below is what varies.
    QVERIFY(updater.downloadsInBackground());
    QCOMPARE(updater.installFolder(), installation.folder);
    bool decided = false;
    {
        // Only the decision runs without root's rights. The inner scope ends before the checks, so
        // the test has its own access back for the rest.
        const AsAnotherUser user;
        decided = updater.installsItself(offer);
    }
    QCOMPARE(decided, installsItself);
    if (!installsItself) {
        // The browser gets the offer instead.
        await(updater.openDownload(offer));
        QCOMPARE(installation.browser->opened, QList<QUrl>{offer.url()});
    }
    // The write permission comes back so that the temporary folder can be deleted at the end.
    openTo(installation.folder, true);
    openTo(QFileInfo(installation.folder).absolutePath(), true);
}
void TestLinuxUpdater::checksTheStagedFolder_data() {
    QTest::addColumn<QList<ArchiveEntry>>("entries");
    QTest::addColumn<QString>("running");
    QTest::addColumn<QString>("code");

    // Both lists lose one entry of a complete archive: index 1 is the program, and the last one is
    // the identity file.
    QList<ArchiveEntry> noProgram = installEntries(QStringLiteral("1.3.0"));
    noProgram.removeAt(1);
    QList<ArchiveEntry> noIdentity = installEntries(QStringLiteral("1.3.0"));
    noIdentity.removeLast();

    // An empty code stands for an installation that went through.
    QTest::newRow("installs") << installEntries(QStringLiteral("1.3.0")) << "1.2.0"
                              << "";
    QTest::newRow("another application")
        << installEntries(QStringLiteral("1.3.0"), QStringLiteral("com.other.app")) << "1.2.0"
        << "install";
    QTest::newRow("no identity file") << noIdentity << "1.2.0"
                                      << "install";
    // pack offers 1.3.0 by default while the identity file in the archive says 1.4.0. A matching
    // hash and signature do not make up for that.
    QTest::newRow("another version than offered")
        << installEntries(QStringLiteral("1.4.0")) << "1.2.0"
        << "install";
    // The offer and the archive agree on 1.3.0, but 1.4.0 is running. The version is compared
    // again at install time, so an update cannot lead backwards.
    QTest::newRow("older than the running version")
        << installEntries(QStringLiteral("1.3.0")) << "1.4.0"
        << "install";
    QTest::newRow("the running version") << installEntries(QStringLiteral("1.3.0")) << "1.3.0"
                                         << "install";
    QTest::newRow("no program") << noProgram << "1.2.0"
                                << "install";
    // The archive has to hold exactly one folder at its top, even if the second one is empty.
    QTest::newRow("two folders") << installEntries(QStringLiteral("1.3.0")) +
                                        QList<ArchiveEntry>{folderEntry("Other/")}
                                 << "1.2.0"
                                 << "install";
}

void TestLinuxUpdater::checksTheStagedFolder() {
    QFETCH(QList<ArchiveEntry>, entries);
    QFETCH(QString, running);
    QFETCH(QString, code);

    InstallFolder installation;
    // The running version comes from the program, not from the identity file on disk, which says
    // 1.2.0 in every row.
    installation.program->running = running;
    const UpdateOffer offer = installation.pack(entries);
    LinuxUpdater updater = installation.updater();
    // True for the broken archives as well: this decision is made from the offer and the install
    // folder, and the contents are judged once they are unpacked.
    QVERIFY(updater.installsItself(offer));
    QCOMPARE(installOutcome(updater, offer, installation.archive), code);

    // The running folder is never touched here: the swap script replaces it later.
    QCOMPARE(readFile(installation.folder + QStringLiteral("/identity.json")),
             identityOf(appId, QStringLiteral("1.2.0")));
    if (!code.isEmpty()) {
        // A refused archive must leave no trace: no script was started, and the staging folder is
        // gone again.
        QVERIFY(installation.runner->calls.isEmpty());
        QVERIFY(!QFileInfo::exists(installation.staging));
        return;
    }
    // The archive's top folder "Mivo" lies inside the staging folder, next to the script that will
    // move it into place.
    const QString fresh = installation.staging + QStringLiteral("/Mivo");
    const QString script = installation.staging + QStringLiteral("/swap.sh");
    QCOMPARE(readFile(fresh + QStringLiteral("/identity.json")),
             identityOf(appId, QStringLiteral("1.3.0")));
    QCOMPARE(QString::fromUtf8(readFile(script)), folderSwapScript({.tries = 5, .intervalMs = 20}));
    QCOMPARE(installation.runner->calls.size(), 1);
    const ScriptedRunner::Call& call = installation.runner->calls.front();
    // The script has to outlive the program it replaces, so it must not be started as a process
    // the updater waits for.
    QVERIFY(call.detached);
    QCOMPARE(call.program, QStringLiteral("/bin/bash"));
    // The arguments go by position: the script, the id of the running process (4242 in the fake),
    // the installed folder, the new folder, the staging folder and the program's file name.
    QCOMPARE(call.arguments, (QStringList{script, QStringLiteral("4242"), installation.folder,
                                          fresh, installation.staging, programName}));
}

// `stagingStays` tells whether the staging folder is still there after the refusal. It is when the
// unpacking itself fails, and it is not when the refusal comes before or after that step.
void TestLinuxUpdater::refusesBeforeTheSwap_data() {
    QTest::addColumn<QString>("trouble");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("stagingStays");

    QTest::newRow("unsigned offer") << "unsigned"
                                    << "install" << false;
    // The hash is compared before anything is unpacked, so this row has a code of its own and no
    // staging folder.
    QTest::newRow("archive changed since the download") << "tampered"
                                                        << "mismatch" << false;
    QTest::newRow("not an archive") << "garbage"
                                    << "install" << true;
    QTest::newRow("named pipe in the archive") << "pipe"
                                               << "install" << true;
    // Everything is unpacked and checked here, and the failure comes at the very last step. The
    // staging folder has to be removed again.
    QTest::newRow("the script cannot start") << "no start"
                                             << "install" << false;
}

void TestLinuxUpdater::refusesBeforeTheSwap() {
    QFETCH(QString, trouble);
    QFETCH(QString, code);
    QFETCH(bool, stagingStays);

    InstallFolder installation;
    QList<ArchiveEntry> entries = installEntries(QStringLiteral("1.3.0"));
    if (trouble == QLatin1String("pipe"))
        entries << specialEntry(ArchiveEntry::fifo, "Mivo/pipe");
    UpdateOffer offer =
        installation.pack(entries, QStringLiteral("1.3.0"), trouble != QLatin1String("unsigned"));
    // Written after pack, so the offer still holds the hash of the archive as it was.
    if (trouble == QLatin1String("tampered"))
        writeFile(installation.archive, "tampered");
    if (trouble == QLatin1String("garbage")) {
        writeFile(installation.archive, "not an archive");
        // The new offer fits the garbage, with its hash and its length of 14 bytes. The hash check
        // passes, and it is the unpacking that refuses.
        offer = UpdateOffer(offer.version(), sha256Of("not an archive"), offer.url(), 14, true);
    }
    installation.runner->detachedStarts = trouble != QLatin1String("no start");

    LinuxUpdater updater = installation.updater();
    QCOMPARE(installOutcome(updater, offer, installation.archive), code);
    // The identity check below applies to all rows: whatever goes wrong, the installed version
    // stays in place.
    QCOMPARE(QFileInfo::exists(installation.staging), stagingStays);
    QCOMPARE(readFile(installation.folder + QStringLiteral("/identity.json")),
             identityOf(appId, QStringLiteral("1.2.0")));
}

void TestLinuxUpdater::knowsTheRunningProgram() {
    SystemProgram program;
    QCOMPARE(program.version(), QString::fromUtf8(build::appVersion));
    QCOMPARE(program.executablePath(), QCoreApplication::applicationFilePath());
    QCOMPARE(program.processId(), QCoreApplication::applicationPid());

    // A variable that is set but empty has to be told apart from one that is not set: the first
    // gives an empty string, the second no value.
    qputenv("MIVO_TEST_EMPTY", "");
    qunsetenv("MIVO_TEST_UNSET");
    QCOMPARE(program.environment(QStringLiteral("MIVO_TEST_EMPTY")),
             std::optional<QString>(QString()));
    QCOMPARE(program.environment(QStringLiteral("MIVO_TEST_UNSET")), std::nullopt);

    // The updater asks its program for the version, so the fake's 1.2.0 comes back and not the
    // version of this build.
    Linux fixture;
    QCOMPARE(await(fixture.updater.installedVersion()), QStringLiteral("1.2.0"));
}

void TestLinuxUpdater::flushesPreferencesBeforeItEnds() {
    // Test mode and the names set below keep the test away from the user's own preferences. They
    // have to be in place before the QSettings is made, since it takes its file from them.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("MivoTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_linux_updater"));
    QSettings preferences;
    const QString file = preferences.fileName();
    // A file left by an earlier run could already contain the key and spoil the first check.
    QFile::remove(file);
    // Reads the file itself each time, because asking QSettings would also show values that are
    // still in memory.
    auto onDisk = [&file] {
        QFile stored(file);
        return stored.open(QIODevice::ReadOnly) ? stored.readAll() : QByteArray();
    };

    preferences.setValue(QStringLiteral("mivo-last-run-version"), QStringLiteral("1.2.0"));
    // QSettings writes later, from the event loop or on a sync, and neither has happened yet. This
    // shows that the flush is what brings the value to the disk.
    QVERIFY(!onDisk().contains("mivo-last-run-version"));
    SystemProgram::flushPreferences();
    QVERIFY(onDisk().contains("mivo-last-run-version"));
    QFile::remove(file);
}

void TestLinuxUpdater::removesPartialDownloadsOfAnEarlierRun() {
    QTemporaryDir root;
    auto program = std::make_shared<FakeProgram>();
    program->cache = root.filePath(QStringLiteral("cache"));
    const QString folder = program->cache + QStringLiteral("/mivo-update");
    // Both files have to exist before the updater is made, as the test does not call anything that
    // asks for the cleaning.
    writeFile(folder + QStringLiteral("/Mivo.zip.part"), "cut short");
    writeFile(folder + QStringLiteral("/Mivo.zip"), "a verified archive");

    const LinuxUpdater updater(UpdaterParts{.program = program});
    QCOMPARE(updater.downloadFolder(), folder);
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/Mivo.zip.part")));
    // Only the partial file goes. A finished archive from an earlier run keeps its place and its
    // bytes.
    QCOMPARE(readFile(folder + QStringLiteral("/Mivo.zip")), QByteArray("a verified archive"));
}

QTEST_GUILESS_MAIN(TestLinuxUpdater)
#include "tst_linux_updater.moc"
