/*
 * Reads an install folder's identity file and accepts it only as a whole: both the id and the
 * dotted version must hold, else the caller gets none. The checks on the file itself come before
 * it is opened.
 */
#include "services/updates/platform/install_identity.h"

#include "services/updates/versions.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace mivo {

namespace {

// The file holds two short values; anything far larger is not one.
constexpr qint64 largestIdentity = 16 * 1024;

} // namespace

std::optional<InstallIdentity> readInstallIdentity(const QString& folder) {
    const QString path = folder + QLatin1Char('/') + QString::fromLatin1(identityFileName);
    const QFileInfo info(path);
    // isFile follows links, so a link to a regular file would pass without the isSymLink test.
    if (info.isSymLink() || !info.isFile() || info.size() > largestIdentity)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.read(largestIdentity));
    if (!document.isObject())
        return std::nullopt;
    // toString gives empty text for a value that is not text, so a version written as the number
    // 1.2 is refused like a missing one.
    const QString id = document.object().value(QLatin1String("id")).toString().trimmed();
    const QString version = document.object().value(QLatin1String("version")).toString().trimmed();
    if (id.isEmpty() || !isDottedVersion(version))
        return std::nullopt;
    return InstallIdentity{id, version};
}

} // namespace mivo
