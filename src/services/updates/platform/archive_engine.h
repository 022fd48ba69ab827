#pragma once

#include "services/updates/platform/archive_unpacker.h"

namespace mivo {

// The archive engine library (libmivo_archive_engine beside the application's library, see
// services/engine_module.h): libarchive, with the compression and XML libraries under it, is
// loaded with the first update instead of at every start. unpackArchive() goes through it.
inline constexpr char archiveEngineModule[] = "mivo_archive_engine";
inline constexpr char archiveEngineEntry[] = "mivo_unpack_archive";

// The entry's type: unpacks the archive (an absolute path) into the folder (the canonical path of
// a folder that exists) within the limits, with the safe extraction unpackArchive() describes.
// False, with the reason logged, on any refusal or read failure; nothing is thrown across it.
using ArchiveEngineEntry = bool (*)(const QString& archive, const QString& folder,
                                    UnpackLimits limits);

// What the entry runs (the engine library's side).
bool unpackWithLibarchive(const QString& archive, const QString& folder, UnpackLimits limits);

} // namespace mivo
