/*
 * Joins keys to the root folder unchanged and reads the files whole, so a key returned by `keys`
 * can be passed straight to `read`, provided both use the same root.
 */
#include "services/updates/asset_source.h"

#include <QDir>
#include <QFile>

namespace mivo {

AssetSource::AssetSource(QString root)
    : _root(std::move(root)) {}

QStringList AssetSource::keys(const QString& folder) const {
    const QDir dir(_root + QLatin1Char('/') + folder);
    QStringList keys;
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
        keys << folder + QLatin1Char('/') + name;
    return keys;
}

std::optional<QByteArray> AssetSource::read(const QString& key) const {
    QFile file(_root + QLatin1Char('/') + key);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace mivo
