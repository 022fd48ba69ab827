/*
 * Prepares the whole update offer in the constructor and then only serves it from memory. The
 * archives are read first, because the manifest needs their hashes and sizes, and each platform's
 * entry is signed with the key. An empty manifest marks that there is no offer, and addTo then
 * adds no routes.
 */
#include "update_operations.h"

#include "dev_router.h"
#include "update_key.h"

#include "services/updates/platform/archive_unpacker.h"
#include "services/updates/platform/install_identity.h"
#include "services/updates/update_exception.h"
#include "services/updates/update_manifest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

namespace mivo::dev {

using test::FakeReply;
using Access = DevRouter::Access;

namespace {

// Beside the manifest, so that the manifest names it by a relative address.
const QString seedArchiveName =
    QStringLiteral("mivo-%1.tar.gz").arg(QString::fromLatin1(UpdateOperations::offeredVersion));

// Being marked as not returning lets callers use a checked value afterwards without an else
// branch.
[[noreturn]] void fail(const QString& message) {
    throw std::runtime_error(message.toStdString());
}

QByteArray readArchive(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return file.readAll();
}

// The version that the install folder in the archive names, read as the application reads it.
QString versionIn(const QString& archive) {
    // The folder is deleted when the function ends, also by an exception, so the identity has to
    // be read before that.
    const QTemporaryDir unpacked;
    try {
        unpackArchive(archive, unpacked.path());
    } catch (const UpdateException&) {
        // Turned into the std::runtime_error that the constructor promises its callers.
        fail(QStringLiteral("%1 is not an update archive").arg(archive));
    }
    const QStringList folders = QDir(unpacked.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Exactly one top-level folder is accepted; none or several leave it unclear which to read and
    // count as no identity.
    const std::optional<InstallIdentity> identity =
        folders.size() == 1 ? readInstallIdentity(QDir(unpacked.path()).filePath(folders.front()))
                            : std::nullopt;
    if (!identity)
        fail(QStringLiteral("%1 holds no install folder with an identity file").arg(archive));
    return identity->version;
}

} // namespace

UpdateOperations::UpdateOperations(const QString& directory, const QString& keyFolder,
                                   const QString& linuxArchive) {
    if (keyFolder.isEmpty())
        return;
    const UpdateKey key = UpdateKey::read(keyFolder);
    const QString seedVersion = QString::fromLatin1(offeredVersion);
    // Read even when a Linux archive is given, since the macOS entry still uses it. It must stay
    // first in the list.
    _archives << Offered{seedArchiveName, readArchive(QDir(directory).filePath(
                                              QStringLiteral("files/updates/") + seedArchiveName))};
    QString linuxVersion = seedVersion;
    if (!linuxArchive.isEmpty()) {
        linuxVersion = versionIn(linuxArchive);
        // The suffix keeps the two names, and so their routes, distinct even when both versions
        // are equal.
        _archives << Offered{QStringLiteral("mivo-%1-linux.tar.gz").arg(linuxVersion),
                             readArchive(linuxArchive)};
    }

    QJsonObject files;
    for (const char* platform : {macPlatform, linuxPlatform}) {
        const QString name = QString::fromLatin1(platform);
        const bool packaged = name == QLatin1String(linuxPlatform) && !linuxArchive.isEmpty();
        // With a Linux archive the list holds two entries, the last being for Linux; without one
        // both platforms share the only entry.
        const Offered& offered = packaged ? _archives.back() : _archives.front();
        const QString version = packaged ? linuxVersion : seedVersion;
        const QString sha256 = QString::fromLatin1(
            QCryptographicHash::hash(offered.bytes, QCryptographicHash::Sha256).toHex());
        // The address is a bare file name, resolved against the manifest's own, so addTo must
        // serve the archives in that folder. The signature covers platform, version and hash
        // together, so a change to one of them needs a new signature.
        files.insert(name, QJsonObject{{"version", version},
                                       {"url", offered.name},
                                       {"sha256", sha256},
                                       {"size", offered.bytes.size()},
                                       {"signature", key.sign(name, version, sha256)}});
    }
    _manifest = QJsonObject{{"files", files}};
}

void UpdateOperations::addTo(DevRouter& router) {
    if (_manifest.isEmpty())
        return;
    router.add("GET", manifestPath, Access::Public,
               [this](DevCall&) { return FakeReply::json(_manifest); });
    // Adding 1 keeps the slash: "/downloads/app/latest/latest.json" gives
    // "/downloads/app/latest/".
    const QByteArray manifestFolder =
        QByteArray(manifestPath).left(QByteArray(manifestPath).lastIndexOf('/') + 1);
    for (qsizetype i = 0; i < _archives.size(); ++i) {
        // The handler looks the archive up by index on each request, so the list must stay
        // unchanged and this object must outlive the routes.
        router.add("GET", manifestFolder + _archives[i].name.toLatin1(), Access::Public,
                   [this, i](DevCall&) {
                       return FakeReply::text(200, "application/gzip", _archives[i].bytes);
                   });
    }
}

} // namespace mivo::dev
