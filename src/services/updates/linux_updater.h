#pragma once

#include "services/updates/manifest_updater.h"

namespace mivo {

// The updater on Linux: reads the manifest's "linux" entry and replaces its own install folder
// (the folder of the program, with the identity file beside it, that the release build installs).
// It unpacks the archive beside the folder, checks the new folder's identity, version and
// program, and leaves the swap to a script that runs once the application has quit and starts
// the new version. When it cannot replace itself, the browser gets the download.
class LinuxUpdater : public ManifestUpdater {
public:
    explicit LinuxUpdater(UpdaterParts parts);

    // Fails with "mismatch" when the archive is gone or no longer has the offer's hash, with
    // "permission" when the folder cannot be written after all, and with "install" otherwise.
    QCoro::Task<> install(UpdateOffer offer, QString archivePath) override;
    // Only a signed offer, for a program that runs from an install folder which the learner may
    // write, as well as the folder that holds it. (From the build tree, or a folder the learner
    // cannot write, the browser installs.)
    bool installsItself(const UpdateOffer& offer) const override;
    bool downloadsInBackground() const override { return true; }

    // The folder the running program is in.
    QString installFolder() const;
};

} // namespace mivo
