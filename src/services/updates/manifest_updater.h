#pragma once

#include "services/updates/platform/browser_launcher.h"
#include "services/updates/platform/bundle_tools.h"
#include "services/updates/platform/running_program.h"
#include "services/updates/platform/swap_script.h"
#include "services/updates/platform/tool_runner.h"
#include "services/updates/platform/update_source.h"
#include "services/updates/platform_updater.h"

#include <QStringList>
#include <QUrl>

#include <memory>

namespace mivo {

// What an updater is made of. The parts are shared so that work still running when the updater
// goes keeps them.
struct UpdaterParts {
    // The manifest's address and the public keys whose signatures make an offer self-installable.
    QUrl manifest{};
    QStringList keys{};
    std::shared_ptr<RunningProgram> program{};
    std::shared_ptr<UpdateSource> source{};
    std::shared_ptr<BrowserLauncher> browser{};
    // Only for updaters that install themselves.
    std::shared_ptr<BundleTools> tools{};
    std::shared_ptr<ToolRunner> runner{};
    SwapTiming swapTiming{};
};

// An updater that learns of new versions from the signed manifest's entry for its platform,
// downloads into a folder of the user's own and hands the download to the browser.
class ManifestUpdater : public PlatformUpdater {
public:
    // Removes the partial downloads that an earlier run left in the download folder.
    ManifestUpdater(UpdaterParts parts, QString platform);

    QCoro::Task<QString> installedVersion() override;
    QCoro::Task<std::optional<UpdateOffer>> check(QString language) override;
    // Into the download folder ("mivo-update" in the user's cache folder, readable by the user
    // alone), emptied first. A folder that cannot be prepared fails with "install".
    QCoro::Task<QString> download(UpdateOffer offer, Progress progress) override;
    QCoro::Task<> quitForUpdate() override;
    QCoro::Task<> openDownload(UpdateOffer offer) override;

    // The folder downloads go to.
    QString downloadFolder() const;

protected:
    std::shared_ptr<const UpdaterParts> _parts;
    QString _platform;
};

} // namespace mivo
