#include "services/updates/verified_download.h"

#include "services/updates/update_exception.h"

namespace mivo {

// Placeholder until archives are downloaded for real.
QCoro::Task<> downloadVerified(UpdateOffer, QString, PlatformUpdater::Progress) {
    throw UpdateException(QStringLiteral("network"));
    co_return;
}

} // namespace mivo
