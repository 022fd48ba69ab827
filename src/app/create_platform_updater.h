#pragma once

#include "services/updates/platform_updater.h"

#include <memory>

namespace mivo {

// The updater of the system the application runs on, or none where it cannot update itself.
std::unique_ptr<PlatformUpdater> createPlatformUpdater();

} // namespace mivo
