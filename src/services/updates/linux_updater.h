#pragma once

#include "services/updates/manifest_updater.h"

namespace mivo {

// The updater on Linux: reads the manifest's "linux" entry and offers what it finds, but never
// installs itself; installing opens the offer's address in the browser.
class LinuxUpdater : public ManifestUpdater {
public:
    explicit LinuxUpdater(UpdaterParts parts);

    // Never called, as nothing installs itself; fails with "install".
    QCoro::Task<> install(UpdateOffer offer, QString archivePath) override;
    bool installsItself(const UpdateOffer&) const override { return false; }
    bool downloadsInBackground() const override { return false; }
};

} // namespace mivo
