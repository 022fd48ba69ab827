// The entry of the archive engine library (libmivo_archive_engine), which unpackArchive() loads
// with the first update.

#include "services/updates/platform/archive_engine.h"

extern "C" Q_DECL_EXPORT bool mivo_unpack_archive(const QString& archive, const QString& folder,
                                                  mivo::UnpackLimits limits) {
    return mivo::unpackWithLibarchive(archive, folder, limits);
}
