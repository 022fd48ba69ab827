#include "services/updates/update_manifest.h"

#include "build_config.h"
#include "services/updates/update_exception.h"

namespace mivo {

// Placeholders until the manifest is read for real.

QCoro::Task<QString> fetchManifest(QUrl) {
    throw UpdateException(QStringLiteral("network"));
    co_return QString();
}

std::optional<UpdateOffer> parseManifest(const QString&, const QString&, const QString&,
                                         const QUrl&, const QString&, const QStringList&) {
    throw UpdateException(QStringLiteral("manifest"));
}

QString signedMessage(const QString& platform, const QString& version, const QString& sha256) {
    return QStringLiteral("mivo-update-v1\n%1\n%2\n%3").arg(platform, version, sha256);
}

bool verifySignature(const QStringList&, const QString&, const QString&, const QString&,
                     const QString&) {
    return false;
}

QStringList parseKeys() {
    QStringList keys;
    for (const QString& piece : QString::fromUtf8(build::updatePublicKeys).split(u',')) {
        const QString key = piece.trimmed();
        if (!key.isEmpty())
            keys << key;
    }
    return keys;
}

} // namespace mivo
