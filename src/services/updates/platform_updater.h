#pragma once

#include "services/updates/update_offer.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace mivo {

// What the update controller needs of the system it runs on: finding, fetching and installing
// a newer version. Every failure is an `UpdateException` with the code named below.
class PlatformUpdater {
public:
    using Progress = std::function<void(double)>;

    virtual ~PlatformUpdater() = default;

    // The running application's version (dotted numbers).
    virtual QCoro::Task<QString> installedVersion() = 0;
    // A newer version, or none. Fails with "manifest" or "network".
    virtual QCoro::Task<std::optional<UpdateOffer>> check(QString language) = 0;
    // The path of the downloaded archive, whose SHA-256 equals the offer's; `progress` gets
    // values from 0 to 1 while it runs. Fails with "network" or "mismatch".
    virtual QCoro::Task<QString> download(UpdateOffer offer, Progress progress) = 0;
    // Prepares and starts the replacement of the running application. Fails with "install" or
    // "permission".
    virtual QCoro::Task<> install(UpdateOffer offer, QString archivePath) = 0;
    // Ends the process so that the replacement can proceed.
    virtual QCoro::Task<> quitForUpdate() = 0;
    // Opens the offer's address in the default browser. Fails with "install".
    virtual QCoro::Task<> openDownload(UpdateOffer offer) = 0;
    // Whether this offer can be installed without the learner's help.
    virtual bool installsItself(const UpdateOffer& offer) const = 0;
    // Whether self-installable offers are downloaded as soon as they are found.
    virtual bool downloadsInBackground() const = 0;
};

} // namespace mivo
