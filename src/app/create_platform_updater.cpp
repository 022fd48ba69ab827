#include "app/create_platform_updater.h"

namespace mivo {

std::unique_ptr<PlatformUpdater> createPlatformUpdater() {
    return nullptr;
}

} // namespace mivo
