#pragma once

#include "services/updates/platform_updater.h"

namespace mivo {

// Downloads the offer's archive into `file` while hashing it. Fails with UpdateException
// "network" (transfer failed or stalled) or "mismatch" (hash differs: the file is deleted).
QCoro::Task<> downloadVerified(UpdateOffer offer, QString file, PlatformUpdater::Progress progress);

} // namespace mivo
