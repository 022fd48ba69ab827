#pragma once

#include "services/updates/platform/bundle_tools.h"
#include "services/updates/platform/tool_runner.h"

#include <memory>

namespace mivo {

// The bundle tools of macOS: ditto unpacks, PlistBuddy reads Info.plist, codesign checks the
// signature.
class MacBundleTools : public BundleTools {
public:
    explicit MacBundleTools(std::shared_ptr<ToolRunner> runner);

    QCoro::Task<> unpack(QString archive, QString folder) override;
    QString value(const QString& bundle, const QString& key) override;
    QCoro::Task<> checkSignature(QString bundle) override;

private:
    std::shared_ptr<ToolRunner> _runner;
};

} // namespace mivo
