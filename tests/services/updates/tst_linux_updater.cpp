#include "await.h"
#include "build_config.h"
#include "scratch_files.h"
#include "services/updates/linux_updater.h"
#include "services/updates/update_manifest.h"
#include "updater_fakes.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace mivo;
using namespace mivo::test;

namespace {

const QUrl manifestAddress(QStringLiteral("https://downloads.example/app/latest/latest.json"));
const QString hash = QString(64, QLatin1Char('a'));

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
    QVERIFY(!offer->signatureValid());
    QVERIFY(!fixture.updater.installsItself(*offer));
    QCOMPARE(fixture.source->manifestRequests, QList<QUrl>{manifestAddress});
}

void TestLinuxUpdater::offersNothingWithoutANewerLinuxEntry_data() {
    QTest::addColumn<QString>("manifest");
    QTest::addColumn<QString>("installed");
    QTest::newRow("same version") << manifestText() << "1.3.0";
    QTest::newRow("newer running") << manifestText() << "2.0.0";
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
    fixture.source->manifestFailure = code;
    const std::optional<UpdateException> failure =
        failureOf<UpdateException>(fixture.updater.check(QStringLiteral("fa")));
    QVERIFY(failure);
    QCOMPARE(failure->code(), code);
}

void TestLinuxUpdater::leavesInstallingToTheBrowser() {
    Linux fixture;
    const UpdateOffer signedOffer(QStringLiteral("1.3.0"), hash,
                                  QUrl(QStringLiteral("https://downloads.example/Mivo.tar.gz")),
                                  std::nullopt, true);
    QVERIFY(!fixture.updater.installsItself(signedOffer));
    QVERIFY(!fixture.updater.downloadsInBackground());
    const std::optional<UpdateException> failure = failureOf<UpdateException>(
        fixture.updater.install(signedOffer, QStringLiteral("/nowhere/Mivo.zip")));
    QVERIFY(failure);
    QCOMPARE(failure->code(), QStringLiteral("install"));

    await(fixture.updater.openDownload(signedOffer));
    QCOMPARE(fixture.browser->opened, QList<QUrl>{signedOffer.url()});
}

void TestLinuxUpdater::knowsTheRunningProgram() {
    SystemProgram program;
    QCOMPARE(program.version(), QString::fromUtf8(build::appVersion));
    QCOMPARE(program.executablePath(), QCoreApplication::applicationFilePath());
    QCOMPARE(program.processId(), QCoreApplication::applicationPid());

    qputenv("MIVO_TEST_EMPTY", "");
    qunsetenv("MIVO_TEST_UNSET");
    QCOMPARE(program.environment(QStringLiteral("MIVO_TEST_EMPTY")),
             std::optional<QString>(QString()));
    QCOMPARE(program.environment(QStringLiteral("MIVO_TEST_UNSET")), std::nullopt);

    Linux fixture;
    QCOMPARE(await(fixture.updater.installedVersion()), QStringLiteral("1.2.0"));
}

void TestLinuxUpdater::flushesPreferencesBeforeItEnds() {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("MivoTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_linux_updater"));
    QSettings preferences;
    const QString file = preferences.fileName();
    QFile::remove(file);
    auto onDisk = [&file] {
        QFile stored(file);
        return stored.open(QIODevice::ReadOnly) ? stored.readAll() : QByteArray();
    };

    preferences.setValue(QStringLiteral("mivo-last-run-version"), QStringLiteral("1.2.0"));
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
    writeFile(folder + QStringLiteral("/Mivo.zip.part"), "cut short");
    writeFile(folder + QStringLiteral("/Mivo.zip"), "a verified archive");

    const LinuxUpdater updater(UpdaterParts{.program = program});
    QCOMPARE(updater.downloadFolder(), folder);
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/Mivo.zip.part")));
    QCOMPARE(readFile(folder + QStringLiteral("/Mivo.zip")), QByteArray("a verified archive"));
}

QTEST_GUILESS_MAIN(TestLinuxUpdater)
#include "tst_linux_updater.moc"
