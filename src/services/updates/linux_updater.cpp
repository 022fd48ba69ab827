#include "services/updates/linux_updater.h"

#include "services/updates/update_exception.h"
#include "services/updates/update_manifest.h"

namespace mivo {

LinuxUpdater::LinuxUpdater(UpdaterParts parts)
    : ManifestUpdater(std::move(parts), QString::fromLatin1(linuxPlatform)) {}

QCoro::Task<> LinuxUpdater::install(UpdateOffer, QString) {
    throw UpdateException(QStringLiteral("install"));
    co_return;
}

} // namespace mivo
