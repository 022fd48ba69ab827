#pragma once

#include "services/updates/platform/bundle_tools.h"

namespace mivo {

// Bundle tools made of libraries rather than system commands: libarchive unpacks, libplist
// reads Info.plist. There is no code-signature tool: the archive's hash, signed in the manifest,
// is the check.
class PortableBundleTools : public BundleTools {
public:
    QCoro::Task<> unpack(QString archive, QString folder) override;
    QString value(const QString& bundle, const QString& key) override;
    QCoro::Task<> checkSignature(QString bundle) override;
};

} // namespace mivo
