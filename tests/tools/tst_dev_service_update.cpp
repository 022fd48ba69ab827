// The development service's update offer: the key that signs it, and a manifest whose entries
// the application can check against the archive it is served.

#include "archive_fixtures.h"
#include "await.h"
#include "build_config.h"
#include "dev_service.h"
#include "install_folder_fixture.h"
#include "services/updates/update_manifest.h"
#include "services/updates/versions.h"
#include "update_key.h"

#include <QCoro/QCoroNetworkReply>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

using namespace mivo;
using namespace mivo::test;
using namespace std::chrono_literals;

namespace {

// status stays 0 when no HTTP answer arrived, because the missing attribute converts to 0. A
// failed connection therefore can't pass for a 200 or a 404.
struct Answer {
    int status = 0;
    QByteArray body;
};

// url is taken by value so that the coroutine keeps its own copy across the suspension. network is
// only a pointer, and the manager must live until the task has finished.
QCoro::Task<Answer> get(QNetworkAccessManager* network, QUrl url) {
    QNetworkReply* reply = network->get(QNetworkRequest(url));
    // The wait ends after ten seconds even without an answer; the attribute and body are then read
    // as they stand.
    co_await qCoro(reply).waitForFinished(10s);
    const Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                        reply->readAll()};
    // Status and body are copied out before this, since the reply goes away once the event loop
    // gets to the deletion.
    reply->deleteLater();
    co_return answer;
}

// An address on the service's origin.
QUrl at(const dev::DevService& service, const char* path) {
    // A path with a leading slash, such as /downloads/app/latest/mivo-0.2.0.tar.gz, replaces the
    // whole path of the base address and keeps its scheme, host and port.
    return QUrl(service.baseUrl()).resolved(QUrl(QString::fromLatin1(path)));
}

QString keyFolder(const QTemporaryDir& directory) {
    // This only names a place inside the temporary directory. Nothing exists there until
    // UpdateKey::create or writeSecret makes it, which is what the "missing" row relies on.
    return directory.filePath(QStringLiteral("update-key"));
}

// Puts arbitrary text where UpdateKey::read looks for the secret, going around UpdateKey::create,
// which would only write a proper key. The file is flushed and closed when the helper returns, so
// the caller can read it at once.
void writeSecret(const QString& folder, const QByteArray& text) {
    QVERIFY(QDir().mkpath(folder));
    QFile file(QDir(folder).filePath(QString::fromLatin1(dev::UpdateKey::secretFileName)));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Owner bits are left out, so masking with this gives 0 exactly when neither the group nor others
// have any right. An owner-only file, mode 0600, gives 0, while mode 0640 leaves ReadGroup set and
// fails.
constexpr QFile::Permissions othersMay = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                         QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

} // namespace

// Each slot sets up its keys and service as locals, so no key passes from one test to the next and
// the tests can run singly or in any order.
class TestDevServiceUpdate : public QObject {
    Q_OBJECT

private slots:
    void keyIsMadeOnceAndKeptFromOthers();
    // Qt Test pairs a slot with its table by the _data suffix and runs the test once for each row,
    // so the two names have to change together.
    void malformedKeysAreRefused_data();
    void malformedKeysAreRefused();
    void signingTakesOnlyWhatTheApplicationChecks_data();
    void signingTakesOnlyWhatTheApplicationChecks();
    void manifestEntryVerifiesAgainstServedArchive_data();
    void manifestEntryVerifiesAgainstServedArchive();
    void offersAPackagedLinuxArchive();
    void installFolderUpdatesItselfFromTheService();
    void withoutKeyNoUpdateIsOffered();
};

void TestDevServiceUpdate::keyIsMadeOnceAndKeptFromOthers() {
    QTemporaryDir directory;
    const QString folder = keyFolder(directory);
    // create returns true when it has made a key and false when it found one, which the second
    // call further down depends on.
    QVERIFY(dev::UpdateKey::create(folder));
    const QString secret =
        QDir(folder).filePath(QString::fromLatin1(dev::UpdateKey::secretFileName));
    QCOMPARE((QFile::permissions(secret) & othersMay).toInt(), 0);
    // A file that doesn't exist reports no permissions at all and would pass the mask check above;
    // asking for the owner's read right rules that out.
    QVERIFY(QFile::permissions(secret).testFlag(QFile::ReadOwner));
    QCOMPARE((QFile::permissions(folder) & othersMay).toInt(), 0);

    const QString publicKey = dev::UpdateKey::read(folder).publicKey();
    // A 32-byte key takes 44 Base64 characters: ten groups of 3 bytes give 40, and the last 2
    // bytes give 3 characters and one "=". The decoded size is checked too, because other lengths
    // can also encode to 44 characters.
    QCOMPARE(publicKey.size(), 44);
    QCOMPARE(QByteArray::fromBase64(publicKey.toLatin1()).size(), 32);

    // A second run keeps the key that builds already trust.
    QVERIFY(!dev::UpdateKey::create(folder));
    QCOMPARE(dev::UpdateKey::read(folder).publicKey(), publicKey);

    // A key made in a second folder has to differ, which shows that create generates keys and
    // doesn't hand out a fixed one.
    QTemporaryDir other;
    QVERIFY(dev::UpdateKey::create(keyFolder(other)));
    QVERIFY(dev::UpdateKey::read(keyFolder(other)).publicKey() != publicKey);
}

void TestDevServiceUpdate::malformedKeysAreRefused_data() {
    QTest::addColumn<QByteArray>("secret"); // null: no file
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("not Base64") << QByteArray("not a key!");
    // 31 bytes also encode to 44 characters, the same as a proper key, so only the decoded length
    // gives this row away. The 64-byte row is valid Base64 as well, and too long.
    QTest::newRow("31 bytes") << QByteArray(31, 'k').toBase64();
    QTest::newRow("64 bytes") << QByteArray(64, 'k').toBase64();
}

void TestDevServiceUpdate::malformedKeysAreRefused() {
    QFETCH(QByteArray, secret);
    QTemporaryDir directory;
    const QString folder = keyFolder(directory);
    // The test is for null and not for empty, so that the "missing" row writes nothing and leaves
    // even the folder uncreated.
    if (!secret.isNull())
        writeSecret(folder, secret);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, dev::UpdateKey::read(folder));
    // The service does not start without the key it was given.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             dev::DevService(
                                 QStringLiteral(MIVO_DEVSERVICE_DIR), 0,
                                 [](const QString&, const QString&, const QString&) {}, folder));
}

void TestDevServiceUpdate::signingTakesOnlyWhatTheApplicationChecks_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("sha256");
    QTest::addColumn<bool>("accepted");
    // Any 64 hexadecimal digits will do, as sign sees only the text of a hash and no archive. Each
    // refused row pairs one bad value with one acceptable value, so it can fail for a single
    // reason.
    const QString hash = QString(64, u'a');
    QTest::newRow("four numbers") << "1.2.3.4" << hash << true;
    QTest::newRow("one number") << "1" << hash << false;
    QTest::newRow("five numbers") << "1.2.3.4.5" << hash << false;
    QTest::newRow("suffix") << "1.2.3-beta" << hash << false;
    // Unicode counts these characters as decimal digits, so a check built on QChar::isDigit would
    // accept them. The row pins the rule to ASCII digits.
    QTest::newRow("Persian digits") << QStringLiteral("۰.۲.۰") << hash << false;
    QTest::newRow("short hash") << "0.2.0" << QString(63, u'a') << false;
    QTest::newRow("not hexadecimal") << "0.2.0" << QString(64, u'g') << false;
}

void TestDevServiceUpdate::signingTakesOnlyWhatTheApplicationChecks() {
    QFETCH(QString, version);
    QFETCH(QString, sha256);
    QFETCH(bool, accepted);
    QTemporaryDir directory;
    QVERIFY(dev::UpdateKey::create(keyFolder(directory)));
    const dev::UpdateKey key = dev::UpdateKey::read(keyFolder(directory));
    if (!accepted) {
        // Bad arguments give std::invalid_argument, which is not a std::runtime_error, so they
        // stay distinct from the unreadable keys of the test above. The return is needed because
        // sign would throw again below.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, key.sign(linuxPlatform, version, sha256));
        return;
    }
    // sign takes the version before the hash, while verifySignature takes the hash, then the
    // signature, then the version. These are all strings, so a swapped pair would still compile.
    const QString signature = key.sign(linuxPlatform, version, sha256);
    QVERIFY(verifySignature({key.publicKey()}, QString::fromLatin1(linuxPlatform), sha256,
                            signature, version));
    // The application compares the hash in lower case, so an upper-case one is signed that way.
    QCOMPARE(key.sign(linuxPlatform, version, sha256.toUpper()), signature);
    // Only the platform differs from the accepted call, so a failure here means that the platform
    // is part of what is signed and a Linux signature can't serve a macOS entry.
    QVERIFY(!verifySignature({key.publicKey()}, QString::fromLatin1(macPlatform), sha256, signature,
                             version));
}

void TestDevServiceUpdate::manifestEntryVerifiesAgainstServedArchive_data() {
    QTest::addColumn<QString>("platform");
    QTest::newRow("macos") << QString::fromLatin1(macPlatform);
    QTest::newRow("linux") << QString::fromLatin1(linuxPlatform);
}

void TestDevServiceUpdate::manifestEntryVerifiesAgainstServedArchive() {
    QFETCH(QString, platform);
    QTemporaryDir directory;
    QVERIFY(dev::UpdateKey::create(keyFolder(directory)));
    // The public key is read from the key folder and not from the manifest, so the signature is
    // checked against a key the service's answer has no say in.
    const QString publicKey = dev::UpdateKey::read(keyFolder(directory)).publicKey();
    dev::DevService service(
        QStringLiteral(MIVO_DEVSERVICE_DIR), 0,
        [](const QString&, const QString&, const QString&) {}, keyFolder(directory));
    QVERIFY(service.port() != 0);
    QNetworkAccessManager network;

    const QUrl manifestAddress = at(service, dev::UpdateOperations::manifestPath);
    const Answer manifest = await(get(&network, manifestAddress));
    QCOMPARE(manifest.status, 200);
    // Missing members read as an empty object instead of failing, so the next line checks for that
    // and prints the whole body to show what was served.
    const QJsonObject entry = QJsonDocument::fromJson(manifest.body)["files"][platform].toObject();
    QVERIFY2(!entry.isEmpty(), manifest.body.constData());

    const QString version = entry["version"].toString();
    // The offered version must rank above the running build, or the reader further down would have
    // no update to offer.
    QCOMPARE(compareVersions(version, QString::fromLatin1(build::appVersion)), 1);
    const QString sha256 = entry["sha256"].toString();
    // Lower case is required because the digest computed below comes from toHex, which writes
    // lower-case letters, and the two are compared as text.
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(sha256).hasMatch());
    QVERIFY(verifySignature({publicKey}, platform, sha256, entry["signature"].toString(), version));
    // The application's own reader makes a self-installable offer of it.
    const std::optional<UpdateOffer> offer =
        parseManifest(QString::fromUtf8(manifest.body), QString::fromLatin1(build::appVersion),
                      QStringLiteral("en"), manifestAddress, platform, {publicKey});
    QVERIFY(offer);
    QCOMPARE(offer->version(), version);
    QVERIFY(offer->signatureValid());

    // The archive lies on the manifest's own origin, and is the one that was signed.
    const QUrl archiveAddress = manifestAddress.resolved(QUrl(entry["url"].toString()));
    // Scheme, host and port together make up an origin. The entry's url is resolved against the
    // manifest's address first, so a relative url works as well as a full one.
    QCOMPARE(archiveAddress.scheme(), manifestAddress.scheme());
    QCOMPARE(archiveAddress.host(), manifestAddress.host());
    QCOMPARE(archiveAddress.port(), manifestAddress.port());
    const Answer archive = await(get(&network, archiveAddress));
    QCOMPARE(archive.status, 200);
    QCOMPARE(QString::fromLatin1(
                 QCryptographicHash::hash(archive.body, QCryptographicHash::Sha256).toHex()),
             sha256);
    // The size is compared with the bytes that arrived, so the manifest can't announce a different
    // length from the one served.
    QCOMPARE(entry["size"].toInteger(), qint64(archive.body.size()));
    QVERIFY(archive.body.startsWith("\x1f\x8b")); // gzip
}

void TestDevServiceUpdate::offersAPackagedLinuxArchive() {
    QTemporaryDir directory;
    QVERIFY(dev::UpdateKey::create(keyFolder(directory)));
    const QString publicKey = dev::UpdateKey::read(keyFolder(directory)).publicKey();
    const QString archivePath = directory.filePath(QStringLiteral("mivo-linux.tar.gz"));
    // The version 7.1.2 stands only in this identity.json, so finding it in the offer below shows
    // that the service read it out of the archive. The folder entry makes Mivo/ the install
    // folder.
    QVERIFY(writeArchive(
        archivePath,
        {folderEntry("Mivo/"),
         fileEntry("Mivo/identity.json", R"({"id": "com.tarvoli.mivo", "version": "7.1.2"})")},
        ArchiveFormat::tarGz));
    dev::DevService service(
        QStringLiteral(MIVO_DEVSERVICE_DIR), 0,
        [](const QString&, const QString&, const QString&) {}, keyFolder(directory), archivePath);
    QNetworkAccessManager network;

    const QUrl manifestAddress = at(service, dev::UpdateOperations::manifestPath);
    const Answer manifest = await(get(&network, manifestAddress));
    const std::optional<UpdateOffer> offer = parseManifest(
        QString::fromUtf8(manifest.body), QString::fromLatin1(build::appVersion),
        QStringLiteral("en"), manifestAddress, QString::fromLatin1(linuxPlatform), {publicKey});
    QVERIFY(offer);
    QCOMPARE(offer->version(), QStringLiteral("7.1.2"));
    QVERIFY(offer->signatureValid());
    QFile packaged(archivePath);
    QVERIFY(packaged.open(QIODevice::ReadOnly));
    const Answer archive = await(get(&network, offer->url()));
    QCOMPARE(archive.status, 200);
    // The body has to equal the file byte for byte, since the signed hash holds only for an
    // archive served unchanged.
    QCOMPARE(archive.body, packaged.readAll());
    // The macOS entry keeps the seed's archive.
    QCOMPARE(QJsonDocument::fromJson(manifest.body)["files"]["macos"]["version"].toString(),
             QString::fromLatin1(dev::UpdateOperations::offeredVersion));

    // An archive without an install folder is refused at start.
    const QString empty = directory.filePath(QStringLiteral("empty.tar.gz"));
    QVERIFY(writeArchive(empty, {fileEntry("README.txt")}, ArchiveFormat::tarGz));
    // The key folder is the valid one used above, so the exception can come only from the archive.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             dev::DevService(
                                 QStringLiteral(MIVO_DEVSERVICE_DIR), 0,
                                 [](const QString&, const QString&, const QString&) {},
                                 keyFolder(directory), empty));
}

// The way a person watches it: an install folder of the running version, the service offering a
// newer one for Linux, signed with its development key, and the updater finding, downloading,
// checking and installing it in place through the real swap script.
void TestDevServiceUpdate::installFolderUpdatesItselfFromTheService() {
    // The fixture holds the key folder and the archive that the service is given, so it is
    // declared first and outlives both the service and the updater.
    InstallFolderUpdate install(QStringLiteral("99.0.0"));
    dev::DevService service(
        QStringLiteral(MIVO_DEVSERVICE_DIR), 0,
        [](const QString&, const QString&, const QString&) {}, install.keys, install.archive);
    const std::unique_ptr<LinuxUpdater> updater =
        install.updater(at(service, dev::UpdateOperations::manifestPath));

    const std::optional<UpdateOffer> offer = await(updater->check(QStringLiteral("fa")));
    QVERIFY(offer);
    QCOMPARE(offer->version(), QStringLiteral("99.0.0"));
    QVERIFY(updater->installsItself(*offer));
    const QString downloaded = await(updater->download(*offer, {}));
    // The swap script inherits the environment: the stand-in is not started.
    qputenv("MIVO_UPDATE_NO_RELAUNCH", "1");
    // A process receives its copy of the environment when it starts, so the variable is set before
    // this call and cleared afterwards, which keeps it out of later tests.
    const QString outcome = installOutcome(*updater, *offer, downloaded);
    qunsetenv("MIVO_UPDATE_NO_RELAUNCH");
    // An empty text means that the installation reported no problem. The check waits until the
    // variable is cleared because a failed QCOMPARE returns at once and would leave it set.
    QCOMPARE(outcome, QString());
    await(updater->quitForUpdate());
    // exitStatus is optional: an empty value would mean that the program was never asked to quit,
    // which is different from quitting with 0.
    QCOMPARE(install.program->exitStatus, std::optional<int>(0));
    // The swap is done by a separate script, so its result can't be awaited like the calls above.
    // The folder is polled for up to ten seconds while events keep running.
    QVERIFY(QTest::qWaitFor([&] { return install.swappedTo(QStringLiteral("99.0.0")); }, 10000));
}

void TestDevServiceUpdate::withoutKeyNoUpdateIsOffered() {
    dev::DevService service(QStringLiteral(MIVO_DEVSERVICE_DIR), 0,
                            [](const QString&, const QString&, const QString&) {});
    // The service still starts without a key folder, so the 404 answers below come from a running
    // service. A connection that failed would give status 0.
    QVERIFY(service.port() != 0);
    QNetworkAccessManager network;
    QCOMPARE(await(get(&network, at(service, dev::UpdateOperations::manifestPath))).status, 404);
    QCOMPARE(await(get(&network, at(service, "/downloads/app/latest/mivo-0.2.0.tar.gz"))).status,
             404);
}

QTEST_GUILESS_MAIN(TestDevServiceUpdate)
#include "tst_dev_service_update.moc"
