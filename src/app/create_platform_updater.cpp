/*
 * Picks the updater at compile time: macOS and Linux fill the same set of parts and move it into
 * their own updater, while other systems get a null pointer that callers have to expect.
 */
#include "app/create_platform_updater.h"

#include "build_config.h"
#include "services/updates/linux_updater.h"
#include "services/updates/mac_updater.h"
#include "services/updates/platform/mac_bundle_tools.h"
#include "services/updates/platform/tool_runner.h"
#include "services/updates/update_manifest.h"
#include "ui/desktop_browser_launcher.h"

namespace mivo {

std::unique_ptr<PlatformUpdater> createPlatformUpdater() {
#if defined(Q_OS_MACOS) || defined(Q_OS_LINUX)
    UpdaterParts parts{
        .manifest = QUrl(QString::fromUtf8(build::updateManifestUrl)),
        .keys = parseKeys(),
        .program = std::make_shared<SystemProgram>(),
        .source = std::make_shared<NetworkUpdateSource>(),
        .browser = std::make_shared<DesktopBrowserLauncher>(),
    };
#endif
#if defined(Q_OS_MACOS)
    parts.runner = std::make_shared<ProcessToolRunner>();
    // The tools share the runner stored just above, so that one must be set first; in the other
    // order they would be given a null pointer.
    parts.tools = std::make_shared<MacBundleTools>(parts.runner);
    return std::make_unique<MacUpdater>(std::move(parts));
#elif defined(Q_OS_LINUX)
    parts.runner = std::make_shared<ProcessToolRunner>();
    return std::make_unique<LinuxUpdater>(std::move(parts));
#else
    return nullptr;
#endif
}

} // namespace mivo
