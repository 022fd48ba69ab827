/*
 * Carries out the bundle operations inside the process, with no tool to await. Unpacking runs to
 * its end before the coroutine finishes, and a value that readBundleValue cannot give becomes the
 * "install" exception.
 */
#include "services/updates/platform/portable_bundle_tools.h"

#include "services/updates/platform/archive_unpacker.h"
#include "services/updates/platform/bundle_info.h"
#include "services/updates/update_exception.h"

namespace mivo {

QCoro::Task<> PortableBundleTools::unpack(QString archive, QString folder) {
    unpackArchive(archive, folder);
    co_return;
}

QString PortableBundleTools::value(const QString& bundle, const QString& key) {
    const std::optional<QString> value = readBundleValue(bundle, key);
    if (!value)
        throw UpdateException(QStringLiteral("install"));
    return *value;
}

QCoro::Task<> PortableBundleTools::checkSignature(QString) {
    co_return;
}

} // namespace mivo
