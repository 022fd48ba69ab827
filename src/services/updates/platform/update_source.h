#pragma once

#include "services/updates/platform_updater.h"

#include <QCoro/QCoroTask>
#include <QUrl>

namespace mivo {

// Where the self-updater's files come from: the manifest and the archives it offers.
class UpdateSource {
public:
    virtual ~UpdateSource() = default;

    // The manifest's text. Fails with UpdateException "manifest" or "network".
    virtual QCoro::Task<QString> fetchManifest(QUrl address) = 0;
    // Downloads the offer's archive into `file` and checks its hash. Fails with UpdateException
    // "network" or "mismatch".
    virtual QCoro::Task<> download(UpdateOffer offer, QString file,
                                   PlatformUpdater::Progress progress) = 0;
};

// The maker's download host over HTTPS.
class NetworkUpdateSource : public UpdateSource {
public:
    QCoro::Task<QString> fetchManifest(QUrl address) override;
    QCoro::Task<> download(UpdateOffer offer, QString file,
                           PlatformUpdater::Progress progress) override;
};

} // namespace mivo
