/*
 * Connects the UpdateSource interface to the free functions that fetch the manifest and download a
 * verified archive, handing on their tasks unchanged.
 */
#include "services/updates/platform/update_source.h"

#include "services/updates/update_manifest.h"
#include "services/updates/verified_download.h"

namespace mivo {

QCoro::Task<QString> NetworkUpdateSource::fetchManifest(QUrl address) {
    // The qualified name is needed: inside the class, fetchManifest alone would find this method.
    return mivo::fetchManifest(std::move(address));
}

QCoro::Task<> NetworkUpdateSource::download(UpdateOffer offer, QString file,
                                            PlatformUpdater::Progress progress) {
    return downloadVerified(std::move(offer), std::move(file), std::move(progress));
}

} // namespace mivo
