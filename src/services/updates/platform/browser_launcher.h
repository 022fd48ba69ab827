#pragma once

#include <QUrl>

namespace mivo {

// Opens addresses in the system's default browser.
class BrowserLauncher {
public:
    virtual ~BrowserLauncher() = default;

    // False when nothing was opened.
    virtual bool open(const QUrl& address) = 0;
};

} // namespace mivo
