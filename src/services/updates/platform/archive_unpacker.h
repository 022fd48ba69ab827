#pragma once

#include <QString>

#include <optional>

namespace mivo {

// The most an archive may unpack to.
struct UnpackLimits {
    // The bytes of all files together.
    qint64 totalBytes = qint64(2) * 1024 * 1024 * 1024;
    // Files, folders and links together.
    qint64 entries = 100'000;
};

// Unpacks a zip or tar archive into the folder, which exists, with libarchive's safe extraction:
// an entry with an absolute path, with "..", or reached through a symbolic link is refused, and
// so is an archive that leaves a link pointing out of the folder, an entry that is not a regular
// file, a folder or a link (a named pipe, a device), and an archive past the limits. Fails with
// UpdateException "install" on any refusal or read failure; what was unpacked before it stays.
void unpackArchive(const QString& archive, const QString& folder, UnpackLimits limits = {});

// The first symbolic link below the folder whose target lies outside it, or none.
std::optional<QString> linkLeavingFolder(const QString& folder);

} // namespace mivo
