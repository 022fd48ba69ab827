#pragma once

#include "services/failure.h"

namespace mivo {

// The one failure of the self-updater. Its code says what went wrong:
//   "manifest"    the manifest could not be read or broke a rule
//   "network"     a transfer failed
//   "mismatch"    the archive's hash differs from the offer's
//   "install"     the archive could not be installed, or the browser not opened
//   "permission"  the application's folder is not writable
class UpdateException : public Failure {
public:
    explicit UpdateException(QString code);

    const QString& code() const { return _code; }

private:
    QString _code;
};

} // namespace mivo
