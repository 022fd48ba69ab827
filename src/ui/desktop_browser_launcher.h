#pragma once

#include "services/updates/platform/browser_launcher.h"

namespace mivo {

// Opens addresses through the desktop's URL handler.
class DesktopBrowserLauncher : public BrowserLauncher {
public:
    bool open(const QUrl& address) override;
};

} // namespace mivo
