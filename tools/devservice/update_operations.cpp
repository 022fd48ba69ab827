#include "update_operations.h"

#include "dev_router.h"
#include "update_key.h"

#include "services/updates/update_manifest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <stdexcept>

namespace mivo::dev {

using test::FakeReply;
using Access = DevRouter::Access;

namespace {

// Beside the manifest, so that the manifest names it by a relative address.
const QString archiveName =
    QStringLiteral("mivo-%1.tar.gz").arg(QString::fromLatin1(UpdateOperations::offeredVersion));

} // namespace

UpdateOperations::UpdateOperations(const QString& directory, const QString& keyFolder) {
    if (keyFolder.isEmpty())
        return;
    const UpdateKey key = UpdateKey::read(keyFolder);
    QFile file(QDir(directory).filePath(QStringLiteral("files/updates/") + archiveName));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot read %1: %2")
                                     .arg(file.fileName(), file.errorString())
                                     .toStdString());
    _archive = file.readAll();

    const QString version = QString::fromLatin1(offeredVersion);
    const QString sha256 =
        QString::fromLatin1(QCryptographicHash::hash(_archive, QCryptographicHash::Sha256).toHex());
    QJsonObject files;
    for (const char* platform : {macPlatform, linuxPlatform}) {
        const QString name = QString::fromLatin1(platform);
        files.insert(name, QJsonObject{{"version", version},
                                       {"url", archiveName},
                                       {"sha256", sha256},
                                       {"size", _archive.size()},
                                       {"signature", key.sign(name, version, sha256)}});
    }
    _manifest = QJsonObject{{"files", files}};
}

void UpdateOperations::addTo(DevRouter& router) {
    if (_manifest.isEmpty())
        return;
    router.add("GET", manifestPath, Access::Public,
               [this](DevCall&) { return FakeReply::json(_manifest); });
    const QByteArray manifestFolder =
        QByteArray(manifestPath).left(QByteArray(manifestPath).lastIndexOf('/') + 1);
    router.add("GET", manifestFolder + archiveName.toLatin1(), Access::Public,
               [this](DevCall&) { return FakeReply::text(200, "application/gzip", _archive); });
}

} // namespace mivo::dev
