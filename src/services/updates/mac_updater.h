#pragma once

#include "services/updates/manifest_updater.h"

namespace mivo {

// The macOS updater: reads the manifest's "macos" entry and replaces its own application
// bundle. It unpacks the archive beside the bundle, checks the new bundle's identity, version
// and code signature, and leaves the swap to a script that runs once the application has quit
// and reopens the new version. When it cannot replace itself, the browser gets the download.
class MacUpdater : public ManifestUpdater {
public:
    explicit MacUpdater(UpdaterParts parts);

    // Fails with "mismatch" when the archive is gone or no longer has the offer's hash, with
    // "permission" when the bundle's folder is not writable, and with "install" otherwise.
    QCoro::Task<> install(UpdateOffer offer, QString archivePath) override;
    // Only a signed offer, outside a sandbox, for a program that runs from a bundle.
    bool installsItself(const UpdateOffer& offer) const override;
    bool downloadsInBackground() const override { return true; }

    // The bundle the running program is in: three folders above the executable.
    QString bundlePath() const;
    // Whether the program runs in the system's sandbox, where it never installs itself.
    bool sandboxed() const;
    // Whether the folder that holds `path` accepts a new file.
    static bool folderWritable(const QString& path);
};

} // namespace mivo
