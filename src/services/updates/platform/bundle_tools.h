#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace mivo {

// The operations on application bundles that installing an update needs. Every failure is an
// UpdateException "install".
class BundleTools {
public:
    virtual ~BundleTools() = default;

    // Unpacks the archive into the folder, which exists. Nothing may land outside the folder.
    virtual QCoro::Task<> unpack(QString archive, QString folder) = 0;
    // A text value of the bundle's Info.plist ("CFBundleIdentifier"); a value that cannot be
    // read, or is empty, fails.
    virtual QString value(const QString& bundle, const QString& key) = 0;
    // Fails unless the bundle's code signature is intact.
    virtual QCoro::Task<> checkSignature(QString bundle) = 0;
};

} // namespace mivo
