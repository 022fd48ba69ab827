#pragma once

#include <QString>

#include <optional>

namespace mivo {

// Unpacks a zip or tar archive into the folder, which exists, with libarchive's safe extraction:
// an entry with an absolute path, with "..", or reached through a symbolic link is refused, and
// so is an archive that leaves a link pointing out of the folder. Fails with UpdateException
// "install" on any refusal or read failure; what was unpacked before it stays.
void unpackArchive(const QString& archive, const QString& folder);

// The first symbolic link below the folder whose target lies outside it, or none.
std::optional<QString> linkLeavingFolder(const QString& folder);

} // namespace mivo
